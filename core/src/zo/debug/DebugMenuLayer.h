#pragma once
// The debug menu on screen: an overlay that F1 opens and closes, listing the open branch of
// the debug-menu registry in the menu's colours, branches with "..." and a pointer, items
// with their value. Up and Down move the selection, Return opens a branch or chooses an item,
// Backspace goes up a level, Left and Right step a number by a tenth of its range (and a
// choice to its neighbour), Escape closes. While open it takes these keys; closed, it takes
// only F1.
//
// Main thread.

#include "zo/SpriteGraphicsLayer.h"
#include "zo/debug/DebugMenuNavigator.h"

#include <memory>

namespace zo {

class IFont;

namespace debug {

class DebugMenuLayer : public SpriteGraphicsLayer
{
public:
    static constexpr float kFontSize = 14.0f;
    static constexpr float kMargin = 8.0f;
    static constexpr float kRowPadding = 2.0f;

    DebugMenuLayer();
    ~DebugMenuLayer() override;

    bool IsOpen() const { return m_Open; }
    void SetOpen(bool open);
    DebugMenuNavigator& GetNavigator() { return m_Navigator; }
    void SetFont(std::shared_ptr<IFont> font) { m_Font = std::move(font); }

    // Keys reach it closed too (F1 opens it).
    bool ReceivesEvents() const override { return true; }
    bool OnEvent(const Event& event) override;
    void OnDraw(SpriteGraphics& graphics) override;

    // The first row shown, so that the selection stays in view (for tests).
    int GetFirstShownRow() const { return m_FirstRow; }

private:
    // True when the key was the menu's.
    bool OnKey(int key);
    void DrawRow(SpriteGraphics& graphics, float top, float rowHeight, const String& name, const String& annotation,
                 bool selected);

    std::shared_ptr<IFont> m_Font;
    DebugMenuNavigator m_Navigator;
    bool m_Open = false;
    int m_FirstRow = 0;
};

} // namespace debug
} // namespace zo
