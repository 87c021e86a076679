/*
 * Builds the layer around a plain skin, made in the initialiser list because the body already
 * needs it for the root panel.
 */
#include "zo/ui/UILayer.h"

#include "zo/ui/VBox.h"
#include "zo/ui/plain/PlainSkin.h"

namespace zo {
namespace ui {

UILayer::UILayer(const char* name) : scene2d::Scene2DLayer(nullptr, name), m_Skin(new plain::PlainSkin())
{
    SetRoot(m_Skin->Panel(Vbox(), String()));
}

UILayer::~UILayer() = default;

std::shared_ptr<Widget> UILayer::GetRootWidget() const
{
    return std::dynamic_pointer_cast<Widget>(GetRoot());
}

} // namespace ui
} // namespace zo
