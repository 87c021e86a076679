/*
 * Shows the results screen that fits the race and ends when that screen reports it is finished.
 * Activation parks the cars, then picks and pushes a screen; frame updates poll it; the finish and
 * a reset both take it down through RemoveScreen.
 */
#include "velmor/event/state/ResultStateComponent.h"

#include "general/ui/ScreenFactory.h"
#include "velmor/car/RaycastDriver.h"
#include "velmor/debug/CareerMenuSettings.h"
#include "velmor/event/RaceComponent.h"
#include "velmor/event/RaceViews.h"
#include "velmor/sound/Sound.h"
#include "zo/componentsold/ComponentType.h"
#include "zo/componentsold/ComponentTypeDefinition.h"
#include "zo/Layer.h"
#include "zo/LayerStack.h"

namespace velmor {
namespace event {
namespace state {

using zo::componentsold::ComponentType;

ResultStateComponent::ResultStateComponent() = default;
ResultStateComponent::~ResultStateComponent() = default;

ZO_COMPONENT_TYPE(ResultStateComponent, RaceStateComponent, {});

void ResultStateComponent::OnActivate()
{
    sound::Sound::PlayFireAndForget(u"ui/unique/results/show");
    RaceDisplay* layer = GetRaceLayer();
    RaceComponent* race = layer ? layer->GetRaceComponent().get() : nullptr;
    if (!race || !layer->GetRaceLayer().GetStack())
        return;
    race->SetDriverStates(kParkedMod, kParkedMod, RaceComponent::kTrafficUnchanged);
    int32_t id = kEscapedScreen;
    // Multiplayer is tested first, so a cop there gets 41, not 46. A local driver that is missing
    // or is no RaycastDriver keeps the default 47.
    if (race->IsMultiplayer())
        id = kMultiplayerResultsScreen;
    else if (const auto local = std::dynamic_pointer_cast<car::RaycastDriver>(race->GetLocalDriver());
             local && local->IsPoliceCar())
        id = kBustedScreen;
    // Takes down a screen left from an earlier activation before its pointer is overwritten.
    RemoveScreen();
    general::ui::ScreenFactory* screens = general::ui::ScreenFactory::Get();
    m_Screen = screens ? screens->MakeScreen(id) : nullptr;
    if (m_Screen)
        layer->GetRaceLayer().GetStack()->Push(m_Screen);
    const debug::CareerMenuSettings* career = debug::CareerMenuSettings::Get();
    // The HUD stays visible only when career settings exist and have returnToMenu off.
    if ((!career || career->returnToMenu) && layer->GetRaceHUD())
        layer->GetRaceHUD()->SetVisible(false);
}

void ResultStateComponent::OnFrameUpdate(const zo::Timestep&)
{
    const auto* screen = dynamic_cast<const general::ui::FinishingScreen*>(m_Screen.get());
    if (!screen || !screen->IsFinished())
        return;
    // The screen leaves the stack before the state reports its end.
    RemoveScreen();
    Finish();
}

void ResultStateComponent::OnReset()
{
    RemoveScreen();
}

void ResultStateComponent::RemoveScreen()
{
    // The screen may already be off the stack, so membership is checked first; once the pointer is
    // reset, a repeated call does nothing.
    if (m_Screen && m_Screen->GetStack() && m_Screen->GetStack()->Contains(m_Screen))
        m_Screen->GetStack()->Remove(m_Screen);
    m_Screen.reset();
}

} // namespace state
} // namespace event
} // namespace velmor
