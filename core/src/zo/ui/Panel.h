#pragma once
// A widget that arranges its children with a layout algorithm.

#include "zo/ui/Widget.h"

#include <memory>

namespace zo {
namespace ui {

class ILayoutAlgorithm;

class Panel : public Widget
{
public:
    Panel(std::shared_ptr<ILayoutAlgorithm> algorithm, const String& panelName)
        : Widget(panelName), layout(std::move(algorithm))
    {
    }

    void UpdateSizeConstraints() override;
    void OnRepack(const BaseRectangle<int>& rect) override;

protected:
    std::shared_ptr<ILayoutAlgorithm> layout;
};

} // namespace ui
} // namespace zo
