#pragma once
// The plain skin: flat rectangles with a border and centred labels in the default font. Its
// widgets keep a plain pointer to the skin and use it only when they size or draw themselves,
// so the skin must outlive those calls, not the widgets.

#include "zo/Color.h"
#include "zo/ui/Button.h"
#include "zo/ui/Panel.h"
#include "zo/ui/Skin.h"

namespace zo {

class IFont;

namespace ui {
namespace plain {

class PlainSkin : public Skin
{
public:
    PlainSkin();
    ~PlainSkin() override;

    std::shared_ptr<ui::Button> Button(const String& name) override;
    std::shared_ptr<ui::Panel> Panel(std::shared_ptr<ILayoutAlgorithm> layout, const String& name) override;

    std::shared_ptr<IFont> font;
    int labelMargin = 32; // pixels around a label, both sides together
    Color textColor = Color::WHITE;
    Color fillColor = Color::DARK_GRAY;
    Color borderColor = Color::BLACK;
    Color pressedTextColor = Color::BLACK;
    Color pressedFillColor = Color(0xFFC8FFFFu);
    Color pressedBorderColor = Color::BLACK;
    Color panelColor = Color(0xFFE6E6E6u);
};

class PlainButton : public ui::Button
{
public:
    PlainButton(PlainSkin* skin, const String& name) : ui::Button(name), m_Skin(skin), m_Text(name) {}

    // The label's size plus the skin's margin.
    void UpdateSizeConstraints() override;
    // A filled, bordered rectangle with the label centred; pressed colours only while Down.
    // Draws no children.
    void OnDraw(SpriteGraphics& graphics) override;

private:
    PlainSkin* m_Skin; // not owned
    String m_Text;
};

class PlainPanel : public ui::Panel
{
public:
    PlainPanel(PlainSkin* skin, std::shared_ptr<ILayoutAlgorithm> layout, const String& name)
        : ui::Panel(std::move(layout), name), m_Skin(skin)
    {
    }

    // The background, then the children over it (only while visible).
    void OnDraw(SpriteGraphics& graphics) override;

private:
    PlainSkin* m_Skin; // not owned
};

} // namespace plain
} // namespace ui
} // namespace zo
