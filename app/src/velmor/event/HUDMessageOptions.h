#pragma once
// What a poster says about a timed text on the race's HUD: the text, its points, how long it
// holds, its priority. The race's modes post them; the HUD's message queues show them.

#include "zo/String.h"

namespace velmor {
namespace event {

struct HUDMessageOptions
{
    // Display time "HUD/Message display time", priority 0, a text id.
    HUDMessageOptions(const zo::String& text = zo::String(), int points = 0);
    HUDMessageOptions(const zo::String& text, int points, bool hideBackground, float displayTime, int priority,
                      bool isLiteral);

    zo::String m_text;       // a text id, or the final text when m_isLiteral
    int m_points;            // shown as "+{0}" beside a profile action; 0 otherwise
    bool m_hideBackground;   // the event panel's background stays hidden for this message
    float m_displayTime;     // seconds at full strength
    int m_priority;          // only the same or a higher priority displaces it on screen
    bool m_isLiteral;
};

} // namespace event
} // namespace velmor
