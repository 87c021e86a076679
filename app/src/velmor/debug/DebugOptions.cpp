/*
 * Scales time steps by the two slow-motion options and binds every option field to a debug menu
 * item. The menu gets pointers straight to the fields of the process context's record, so an edit
 * there is seen at the next read with no notification. Reset writes defaults into that same
 * record. Without a record, steps pass through unscaled and no items are registered.
 */
#include "velmor/debug/DebugOptions.h"

#include "general/DebugMenuItemNames.h"
#include "zo/Timer.h"
#include "zo/debug/DebugMenu.h"

#include <algorithm>

namespace velmor {
namespace debug {

namespace {

zo::Timestep Scale(const zo::Timestep& step, float scale)
{
    // Exact comparison is dependable here because 1 has an exact float value and is the default.
    // This early return also skips the 1 ms floor, so at normal speed a 0 ms step stays 0.
    if (scale == 1.0f)
        return step;
    // Single precision, as the frame step always was; a step never drops below 1 ms.
    const float scaled = std::max(scale * static_cast<float>(step.m_Milliseconds), 1.0f);
    // The cast drops the fraction after the floor was applied: 30 ms at 0.25 is 7.5 and becomes 7,
    // while 5 ms at 0.1 is 0.5, is raised to 1 and stays 1. A scale of 0 therefore slows time to 1
    // ms a step but does not stop it.
    return zo::Timestep{static_cast<int32_t>(scaled)};
}

} // namespace

DebugOptions* DebugOptions::GetInstance()
{
    return zo::ProcessContext::GetCurrent().Get(kDebugOptionsSlot);
}

void DebugOptions::Reset()
{
    // The defaults come from the member initialisers, so a newly added field is reset without a
    // change here. Some switches default to on, such as the car markers and the tips, and return
    // to on.
    if (DebugOptions* options = GetInstance())
        *options = DebugOptions();
}

zo::Timestep DebugOptions::ApplyGlobalSlowMotionScale(const zo::Timestep& step)
{
    const DebugOptions* options = GetInstance();
    return options ? Scale(step, options->SlowMotionGlobal) : step;
}

zo::Timestep DebugOptions::ApplyInEventSlowMotionScale(const zo::Timestep& step)
{
    const DebugOptions* options = GetInstance();
    return options ? Scale(step, options->SlowMotionInEvent) : step;
}

void DebugOptions::OnInitializeDebugMenu(const zo::String& root)
{
    using general::CombineDebugMenuItemNames;
    using zo::debug::DebugMenu;
    // The record must exist before the menu is built, because the addresses taken below are those
    // of its fields.
    DebugOptions* o = GetInstance();
    if (o == nullptr)
        return;
    // Captures root by reference, which is fine because the helper is used only during this call
    // and is not handed to the menu.
    auto path = [&root](const char16_t* name) { return CombineDebugMenuItemNames(root, name); };
    DebugMenu::Add(path(u"reset"), &DebugOptions::Reset);
    DebugMenu::Add(path(u"Screen Lighting/Alpha"), &o->ScreenLightingAlpha, 0, 255);
    DebugMenu::Add(path(u"Screen Lighting/R"), &o->ScreenLightingR, 0, 255);
    DebugMenu::Add(path(u"Screen Lighting/G"), &o->ScreenLightingG, 0, 255);
    DebugMenu::Add(path(u"Screen Lighting/B"), &o->ScreenLightingB, 0, 255);
    // The override switch and its three components are separate items, so a colour can be set up
    // first and switched on afterwards.
    DebugMenu::Add(path(u"Ambient Light/Environment/Override"), &o->AmbientLightEnvironmentOverride);
    DebugMenu::Add(path(u"Ambient Light/Environment/R"), &o->AmbientLightEnvironmentR, 0, 255);
    DebugMenu::Add(path(u"Ambient Light/Environment/G"), &o->AmbientLightEnvironmentG, 0, 255);
    DebugMenu::Add(path(u"Ambient Light/Environment/B"), &o->AmbientLightEnvironmentB, 0, 255);
    DebugMenu::Add(path(u"Ambient Light/Positional/Override"), &o->AmbientLightPositionalOverride);
    DebugMenu::Add(path(u"Ambient Light/Positional/R"), &o->AmbientLightPositionalR, 0, 255);
    DebugMenu::Add(path(u"Ambient Light/Positional/G"), &o->AmbientLightPositionalG, 0, 255);
    DebugMenu::Add(path(u"Ambient Light/Positional/B"), &o->AmbientLightPositionalB, 0, 255);
    // The range ends at 1, so the menu can slow the game but not speed it up; the top of the
    // slider gives the unscaled step.
    DebugMenu::Add(path(u"Slow Motion/Global"), &o->SlowMotionGlobal, 0.0f, 1.0f);
    DebugMenu::Add(path(u"Slow Motion/In Event"), &o->SlowMotionInEvent, 0.0f, 1.0f);
    DebugMenu::Add(path(u"Driver Actions/Near Miss/Floaty Messages"), &o->DriverActionsNearMissFloatyMessages);
    DebugMenu::Add(path(u"Driver Actions/Pursuit/Floaty Messages"), &o->DriverActionsPursuitFloatyMessages);
    DebugMenu::Add(path(u"Driver Actions/Evade/Floaty Messages"), &o->DriverActionsEvadeFloatyMessages);
    DebugMenu::Add(path(u"Driver Actions/Air Time/Floaty Messages"), &o->DriverActionsAirTimeFloatyMessages);
    DebugMenu::Add(path(u"Driver Actions/Nudge/Floaty Messages"), &o->DriverActionsNudgeFloatyMessages);
    DebugMenu::Add(path(u"Driver Actions/Nitro/Floaty Messages"), &o->DriverActionsNitroFloatyMessages);
    DebugMenu::Add(path(u"Driver Actions/Grind/Floaty Messages"), &o->DriverActionsGrindFloatyMessages);
    DebugMenu::Add(path(u"HUD/Hide race hud"), &o->HUDHideRaceHud);
    DebugMenu::Add(path(u"HUD/Car Markers"), &o->HUDCarMarkers);
    DebugMenu::Add(path(u"AI/Use simple AI only"), &o->AIUseSimpleAIOnly);
    DebugMenu::Add(path(u"AI/Draw steering target"), &o->AIDrawSteeringTarget);
    DebugMenu::Add(path(u"Interceptor/Display Opponent Info"), &o->InterceptorDisplayOpponentInfo);
    DebugMenu::Add(path(u"Interceptor/Ground Racer"), &o->InterceptorGroundRacer);
    DebugMenu::Add(path(u"Tutorial/Enabled"), &o->TutorialEnabled);
    DebugMenu::Add(path(u"Tutorial/Show Tips"), &o->TutorialShowTips);
    DebugMenu::Add(path(u"UI/Show Debug Swiping"), &o->UIShowDebugSwiping);
    DebugMenu::Add(path(u"Log Car Colour"), &o->LogCarColour);
    DebugMenu::Add(path(u"Disable Antialiasing"), &o->DisableAntialiasing);
    DebugMenu::Add(path(u"Infinite Mode"), &o->InfiniteMode);
}

} // namespace debug
} // namespace velmor
