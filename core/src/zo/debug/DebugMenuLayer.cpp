/*
 * Feeds key presses to a navigator and paints the navigator's rows as a scrolling list under a
 * title row. A key event goes from OnEvent to OnKey, which changes the navigator or the open flag
 * and draws nothing itself. OnDraw then re-reads the rows, moves the scroll position so that the
 * selection is in view, and hands each visible row to DrawRow. Only the scroll position, the font
 * and the open flag live here; rows, selection and current branch belong to the navigator.
 */
#include "zo/debug/DebugMenuLayer.h"

#include "zo/Event.h"
#include "zo/IFont.h"
#include "zo/SpriteGraphics.h"
#include "zo/TextAlignment.h"
#include "zo/debug/IAction.h"
#include "zo/debug/MenuPresentation.h"

#include <KorvMCore/input/PhysicalKeyboard.h>

#include <algorithm>

namespace zo {
namespace debug {

namespace {

using Keys = Korv::Plarn::PhysicalKeyboard;

const String kTitle(u"Debug menu");
const String kBranchAnnotation(u"...");

} // namespace

DebugMenuLayer::DebugMenuLayer() : SpriteGraphicsLayer("DebugMenuLayer"), m_Font(IFont::CreateDefaultFont(kFontSize)) {}

DebugMenuLayer::~DebugMenuLayer() = default;

void DebugMenuLayer::SetOpen(bool open)
{
    m_Open = open;
    // Rows are read at once, so a key that arrives before the next draw acts on current entries.
    if (open)
        m_Navigator.Refresh();
}

bool DebugMenuLayer::OnEvent(const Event& event)
{
    if (event.GetId() != KeyPressEvent::kId)
        return false;
    return OnKey(static_cast<const KeyPressEvent&>(event).GetKey());
}

bool DebugMenuLayer::OnKey(int key)
{
    // Tested before the open check because this key has to work in both states.
    if (key == static_cast<int>(Keys::kKeyF1))
    {
        SetOpen(!m_Open);
        return true;
    }
    if (!m_Open)
        return false;
    switch (key)
    {
    case Keys::kKeyUp: m_Navigator.MoveUp(); return true;
    case Keys::kKeyDown: m_Navigator.MoveDown(); return true;
    case Keys::kKeyReturn: m_Navigator.Choose(); return true;
    case Keys::kKeyBackspace: m_Navigator.Back(); return true;
    case Keys::kKeyLeft: m_Navigator.Step(-1); return true;
    case Keys::kKeyRight: m_Navigator.Step(1); return true;
    case Keys::kKeyEscape: SetOpen(false); return true;
    default: return false;
    }
}

void DebugMenuLayer::OnDraw(SpriteGraphics& graphics)
{
    if (!m_Open || !m_Font)
        return;
    // Items come and go while the menu is open (loaders register theirs).
    m_Navigator.Refresh();
    const float rowHeight = m_Font->GetLineHeight() + 2.0f * kRowPadding;
    // With a layer 200 high and a line height of 16, a row is 20 high and 184 is available: 9
    // rows, less the title, leaves 8. The lower limit of 1 keeps a row in view on a very small
    // layer.
    const float available = static_cast<float>(GetHeight()) - 2.0f * kMargin;
    // One row for the title, the rest for the branch.
    const int shown = std::max(1, static_cast<int>(available / rowHeight) - 1);
    const auto& rows = m_Navigator.GetRows();
    const int selected = m_Navigator.GetSelection();
    // Scrolls by the least that shows the selection: with 8 rows shown from row 0, selecting row 8
    // gives 8 - 8 + 1 = 1.
    if (selected >= 0)
    {
        if (selected < m_FirstRow)
            m_FirstRow = selected;
        else if (selected >= m_FirstRow + shown)
            m_FirstRow = selected - shown + 1;
    }
    // Pulls the list back when rows have gone: 10 rows with 8 shown allow a first row of at most
    // 2. The inner max keeps the upper bound from dropping below 0, which std::clamp requires.
    m_FirstRow = std::clamp(m_FirstRow, 0, std::max(0, static_cast<int>(rows.size()) - shown));

    // Both early exits come before this push, so it is paired with the pop at the end.
    graphics.PushAppearance();
    graphics.SetBlending(SpriteGraphics::kBlendAlpha);
    graphics.SetFont(m_Font);
    float top = kMargin;
    DrawRow(graphics, top, rowHeight, m_Navigator.AtRoot() ? kTitle : m_Navigator.GetBranch(), String(), false);
    top += rowHeight;
    const int end = std::min(static_cast<int>(rows.size()), m_FirstRow + shown);
    for (int i = m_FirstRow; i < end; ++i)
    {
        const DebugMenuNavigator::Row& row = rows[static_cast<size_t>(i)];
        const String annotation = row.branch ? kBranchAnnotation + u" " + MenuItem::MENU_ANNOTATION : row.action->GetAnnotation();
        DrawRow(graphics, top, rowHeight, row.name, annotation, i == selected);
        top += rowHeight;
    }
    graphics.PopAppearance();
}

void DebugMenuLayer::DrawRow(SpriteGraphics& graphics, float top, float rowHeight, const String& name,
                             const String& annotation, bool selected)
{
    const float left = kMargin;
    const float right = static_cast<float>(GetWidth()) - kMargin;
    const float bottom = top + rowHeight;
    graphics.SetColor(Color(selected ? MenuItem::COLOR_PRESSED_BACKGROUND : MenuItem::COLOR_BACKGROUND));
    // Background first, then outline, then text, since each is painted over the one before.
    graphics.FillRect(left, top, right, bottom);
    graphics.SetColor(Color(selected ? MenuItem::COLOR_PRESSED_OUTLINE : MenuItem::COLOR_OUTLINE));
    graphics.DrawRect(left, top, right, bottom);
    graphics.SetColor(Color(selected ? MenuItem::COLOR_PRESSED_TEXT : MenuItem::COLOR_TEXT));
    const float middle = top + rowHeight * 0.5f;
    graphics.DrawString(name, left + 2.0f * kRowPadding, middle, TextAlignment(TextAlignment::Left, TextAlignment::VCenter));
    if (!annotation.empty())
        graphics.DrawString(annotation, right - 2.0f * kRowPadding, middle,
                            TextAlignment(TextAlignment::Right, TextAlignment::VCenter));
}

} // namespace debug
} // namespace zo
