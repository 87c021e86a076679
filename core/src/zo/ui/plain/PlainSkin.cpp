/*
 * Makes buttons and panels that look up their font, colours and margin through the skin each time
 * they size or draw, so a changed field shows at the next pass without rebuilding a widget. Sizing
 * must run before the parent places a button, since drawing only fills the bounds it was given and
 * never measures.
 */
#include "zo/ui/plain/PlainSkin.h"

#include "zo/IFont.h"
#include "zo/SpriteGraphics.h"

namespace zo {
namespace ui {
namespace plain {

PlainSkin::PlainSkin() : font(IFont::CreateDefaultFont(18.0f))
{
}

PlainSkin::~PlainSkin() = default;

std::shared_ptr<ui::Button> PlainSkin::Button(const String& name)
{
    return std::shared_ptr<ui::Button>(new PlainButton(this, name));
}

std::shared_ptr<ui::Panel> PlainSkin::Panel(std::shared_ptr<ILayoutAlgorithm> layout, const String& name)
{
    return std::shared_ptr<ui::Panel>(new PlainPanel(this, std::move(layout), name));
}

void PlainButton::UpdateSizeConstraints()
{
    // Without the default font the label measures nothing.
    const BaseRectangle<int> label = m_Skin->font ? m_Skin->font->MeasureStringBoundingBox(m_Text) : BaseRectangle<int>{};
    // A label 40 wide with a margin of 32 gives 72. Only the fixed part is written, so a stretch
    // set by the caller survives.
    size.horizontal.fixed = static_cast<uint16_t>(m_Skin->labelMargin + label.width);
    size.vertical.fixed = static_cast<uint16_t>(m_Skin->labelMargin + label.height);
}

void PlainButton::OnDraw(SpriteGraphics& graphics)
{
    graphics.SetFont(m_Skin->font);
    // DownOutside and Clicked draw like Up.
    const bool pressed = state == Down;
    graphics.SetColor(pressed ? m_Skin->pressedFillColor : m_Skin->fillColor);
    graphics.FillRect(bounds);
    graphics.SetColor(pressed ? m_Skin->pressedBorderColor : m_Skin->borderColor);
    graphics.DrawRect(bounds);
    graphics.SetColor(pressed ? m_Skin->pressedTextColor : m_Skin->textColor);
    graphics.DrawString(m_Text, static_cast<float>(bounds.x + bounds.width / 2),
                        static_cast<float>(bounds.y + bounds.height / 2),
                        TextAlignment(TextAlignment::HCenter, TextAlignment::VCenter));
}

void PlainPanel::OnDraw(SpriteGraphics& graphics)
{
    graphics.SetColor(m_Skin->panelColor);
    // Filled first, or the background would cover the children.
    graphics.FillRect(bounds);
    GroupBase::OnDraw(graphics);
}

} // namespace plain
} // namespace ui
} // namespace zo
