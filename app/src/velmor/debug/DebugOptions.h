#pragma once
// The developer switches and overrides, bound into the debug menu under "Debug Options": two
// slow-motion scales of the game's time step, switches that hide parts of the race HUD or
// the tips, simplify or instrument the AI, override the ambient lighting or keep races from
// ending. Each is known by its menu path below the root (the developer option
// "HUD/Hide race hud" is HUDHideRaceHud). Options marked "nothing reads it" show in the menu
// and reset like the others but change nothing.
//
// Main thread only; readers load fields directly. A part of the process context
// (kDebugOptionsSlot), which the program makes before the game module initialises the menu and
// the engine's end destroys; fields keep their addresses until then (the menu points at them).

#include "zo/Forward.h"
#include "zo/ProcessContext.h"
#include "zo/String.h"

#include <cstdint>

namespace velmor {
namespace debug {

class DebugOptions
{
public:
    // The current process context's record; null once the engine's end destroyed it.
    static DebugOptions* GetInstance();
    // Every default back, at the same address.
    static void Reset();
    // Registers the items under root ("Debug Options").
    static void OnInitializeDebugMenu(const zo::String& root);

    // The step scaled by "Slow Motion/Global" (the application's frame step) or "Slow
    // Motion/In Event" (the race's steps): unchanged at exactly 1, otherwise the scaled
    // milliseconds truncated, never below 1 ms (0.5 makes 33 ms 16 ms, and 0 or 1 ms 1 ms).
    static zo::Timestep ApplyGlobalSlowMotionScale(const zo::Timestep& step);
    static zo::Timestep ApplyInEventSlowMotionScale(const zo::Timestep& step);

    bool operator==(const DebugOptions&) const = default;

    float SlowMotionGlobal = 1.0f;  // "Slow Motion/Global"
    float SlowMotionInEvent = 1.0f; // "Slow Motion/In Event"
    bool DriverActionsNearMissFloatyMessages = false; // nothing reads these seven
    bool DriverActionsEvadeFloatyMessages = false;
    bool DriverActionsPursuitFloatyMessages = false;
    bool DriverActionsAirTimeFloatyMessages = false;
    bool DriverActionsNudgeFloatyMessages = false;
    bool DriverActionsNitroFloatyMessages = false;
    bool DriverActionsGrindFloatyMessages = false;
    bool HUDHideRaceHud = false;                 // "HUD/Hide race hud": every mode's HUD skips its drawing
    bool HUDCarMarkers = true;                   // "HUD/Car Markers": markers over opponents
    bool AIUseSimpleAIOnly = false;              // "AI/Use simple AI only"
    bool InterceptorDisplayOpponentInfo = false; // "Interceptor/Display Opponent Info"
    bool InterceptorGroundRacer = false;         // "Interceptor/Ground Racer"
    bool AIDrawSteeringTarget = false;           // "AI/Draw steering target"
    // The ambient lighting's environment tint and its colour at a point, replaced by these
    // components (0 to 255) while the override is on.
    bool AmbientLightEnvironmentOverride = false;
    int32_t AmbientLightEnvironmentR = 255;
    int32_t AmbientLightEnvironmentG = 255;
    int32_t AmbientLightEnvironmentB = 255;
    bool AmbientLightPositionalOverride = false;
    int32_t AmbientLightPositionalR = 255;
    int32_t AmbientLightPositionalG = 255;
    int32_t AmbientLightPositionalB = 255;
    int32_t ScreenLightingAlpha = 100; // nothing reads the four screen-lighting values
    int32_t ScreenLightingR = 50;
    int32_t ScreenLightingG = 80;
    int32_t ScreenLightingB = 150;
    bool TutorialEnabled = false;     // nothing reads it
    bool TutorialShowTips = true;     // "Tutorial/Show Tips": off drops every pop-up tip
    bool UIShowDebugSwiping = false;  // "UI/Show Debug Swiping"
    bool LogCarColour = false;        // nothing reads it
    bool DisableAntialiasing = false; // nothing reads it
    bool InfiniteMode = false;        // "Infinite Mode": a race never completes
};

inline constinit const zo::ProcessSlot<DebugOptions> kDebugOptionsSlot{"developer options", "main thread"};

} // namespace debug
} // namespace velmor
