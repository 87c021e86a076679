#pragma once
// A 2D layer that hosts a root panel (a plain vertical box) always filling the layer: every
// layer-resize event lays the panel out for the layer's new size. Layers that place their
// own widgets append them to the root and set their bounds after the resize was handled.

#include "zo/scene2d/Scene2DLayer.h"

#include <memory>

namespace zo {
namespace ui {

class Skin;
class Widget;

class UILayer : public scene2d::Scene2DLayer
{
public:
    explicit UILayer(const char* name);
    ~UILayer() override;

    // The root as a widget; empty when it is not one.
    std::shared_ptr<Widget> GetRootWidget() const;
    const std::shared_ptr<Skin>& GetSkin() const { return m_Skin; }

private:
    std::shared_ptr<Skin> m_Skin;
};

} // namespace ui
} // namespace zo
