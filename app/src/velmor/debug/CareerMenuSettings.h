#pragma once
// The two settings of the developers' career menu (CareerEditor, "Debug Options/Career/"): the
// career side to use and whether a race returns to the menu after its results. They keep their
// last value for the whole run. The menu that sets them sits above the race scene; the race's
// result state and the results screens read them here.
//
// Main thread.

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

    static inline CareerType careerType = Racer;
    static inline bool returnToMenu = true;
};

} // namespace debug
} // namespace velmor
