#pragma once
// The two settings of the developers' career menu (CareerEditor, "Debug Options/Career/"): the
// career side to use and whether a race returns to the menu after its results. They keep their
// last value for the whole run. The menu that sets them sits above the race scene; the race's
// result state and the results screens read them here.
//
// A part of the process context (kCareerMenuSettingsSlot), which the program makes. Main thread.

#include "zo/ProcessContext.h"

namespace velmor {
namespace debug {

struct CareerMenuSettings
{
    // The editor's own numbering, not the game data's career types.
    enum CareerType
    {
        Racer = 0,
        Cop = 1,
    };

    CareerType careerType = Racer;
    bool returnToMenu = true;

    // The current context's; null after the engine's end.
    static CareerMenuSettings* Get();
};

inline constinit const zo::ProcessSlot<CareerMenuSettings> kCareerMenuSettingsSlot{"the career menu's settings",
                                                                                   "main thread"};

inline CareerMenuSettings* CareerMenuSettings::Get()
{
    return zo::ProcessContext::GetCurrent().Get(kCareerMenuSettingsSlot);
}

} // namespace debug
} // namespace velmor
