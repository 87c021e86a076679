/*
 * Fills in the options of a HUD message and finds the makers that build what shows a race.
 */
#include "velmor/event/RaceViews.h"

#include "velmor/debug/Tweaks.h"

namespace velmor {
namespace event {

// Delegates with the defaults: background shown, priority 0, text not literal. The display time is
// read now, so a later change of the tweak does not reach this message.
HUDMessageOptions::HUDMessageOptions(const zo::String& text, int points)
    : HUDMessageOptions(text, points, false, debug::Tweaks::GetInstance()->HUDMessageDisplayTime, 0, false)
{
}

HUDMessageOptions::HUDMessageOptions(const zo::String& text, int points, bool hideBackground, float displayTime,
                                     int priority, bool isLiteral)
    : m_text(text),
      m_points(points),
      m_hideBackground(hideBackground),
      m_displayTime(displayTime),
      m_priority(priority),
      m_isLiteral(isLiteral)
{
}

RaceViewMakers& RaceViewMakers::Get()
{
    return *zo::ProcessContext::GetCurrent().Get(kRaceViewMakersSlot);
}

} // namespace event
} // namespace velmor
