#pragma once
// Makes concrete, drawable buttons and panels.

#include "zo/String.h"

#include <memory>

namespace zo {
namespace ui {

class Button;
class ILayoutAlgorithm;
class Panel;

class Skin
{
public:
    virtual ~Skin() = default;
    virtual std::shared_ptr<ui::Button> Button(const String& name) = 0;
    virtual std::shared_ptr<ui::Panel> Panel(std::shared_ptr<ILayoutAlgorithm> layout, const String& name) = 0;
};

} // namespace ui
} // namespace zo
