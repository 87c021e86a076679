/*
 * Draws and updates the race HUD for the different kinds of race on top of the shared HUDLayer.
 * OnInsert casts the race to the mode's component and keeps a raw pointer into it, so the race
 * handle must outlive that pointer, and a failed cast leaves it null and switches the mode's own
 * read-outs off. Updates then advance the timers and the opponent's health state, and draws only
 * read them. The opponent's bar is placed by that car's marker, so it is drawn after the base HUD,
 * which draws the markers.
 */
#include "velmor/layers/ModeHUDLayers.h"

#include "velmor/car/ai/AICarController.h"
#include "velmor/car/Driver.h"
#include "velmor/car/HealthComponent.h"
#include "velmor/car/RaycastDriver.h"
#include "velmor/debug/DebugOptions.h"
#include "velmor/debug/Tweaks.h"
#include "velmor/event/CrackdownComponent.h"
#include "velmor/event/EliminatorComponent.h"
#include "velmor/event/InterceptorComponent.h"
#include "velmor/event/QuorvaneComponent.h"
#include "velmor/event/RaceComponent.h"
#include "velmor/event/RoadRaceComponent.h"
#include "velmor/event/SpeedTrapComponent.h"
#include "velmor/event/TimeAttackComponent.h"
#include "velmor/event/TimerComponent.h"
#include "velmor/event/description/CheckpointRaceDescriptionComponent.h"
#include "zo/Format.h"
#include "zo/SpriteGraphics.h"
#include "zo/TextAlignment.h"
#include "zo/TextManager.h"
#include "zo/TexturePack.h"
#include "zo/Timer.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/transforms/TransformComponent.h"
#include "zo/layout/Layout.h"
#include "zo/layout/LayoutData.h"
#include "zo/layout/MutableText.h"
#include "zo/layout/SubLayout.h"

#include <algorithm>
#include <cstdio>

namespace velmor {
namespace layers {

namespace {

zo::String Localised(const char16_t* id)
{
    return zo::TextManager::GetInstance()->GetString(id);
}

// Without a DebugOptions instance the HUD counts as not hidden.
bool HideRaceHud()
{
    const debug::DebugOptions* developer = debug::DebugOptions::GetInstance();
    return developer && developer->HUDHideRaceHud;
}

// Returns an empty pointer when the driver, its vehicle or the health component is missing, so
// callers can pass a null driver and need to test only the result. Where a vehicle has several
// health components, the first one found is used.
zo::componentsold::component_ptr<car::HealthComponent> CarHealth(const car::Driver* driver)
{
    zo::componentsold::component_ptr<car::HealthComponent> none;
    if (!driver || !driver->GetVehicleActor())
        return none;
    korvstl::vector<zo::componentsold::component_ptr<car::HealthComponent>> health;
    driver->GetVehicleActor()->GetComponents<car::HealthComponent>(health);
    return health.empty() ? none : health.front();
}

// Negative seconds are not clamped here; callers whose timer can run below zero clamp first. A
// null text is ignored, which covers layouts without that entity.
void WriteTime(const std::shared_ptr<zo::layout::MutableText>& text, float seconds, zo::Color colour)
{
    if (!text)
        return;
    text->SetColor(colour);
    text->SetText(zo::Format(zo::FormatOptions(), u"{0}", zo::Timespan(seconds)));
}

} // namespace

// ---- the shared base ---------------------------------------------------------------------

RaceHUDLayer::RaceHUDLayer(const std::shared_ptr<VLMScene>& scene, const RaceHandle& race) : HUDLayer(scene, race) {}

RaceHUDLayer::~RaceHUDLayer() = default;

zo::Color RaceHUDLayer::BlinkingColour(float seconds)
{
    // The phase comes from the timer's own value, so no blink state is kept and a stopped timer
    // holds its colour. For example 9.5 s gives 9500 % 400 = 300, the warning colour, and 9.25 s
    // gives 50, white. A negative time has a remainder of zero or less and stays white.
    const int ms = int(seconds * 1000.0f);
    return ms % 400 >= 200 ? WarningTextColour() : zo::Color::WHITE;
}

const char16_t* RaceHUDLayer::CountdownLayoutName() const
{
    return IsLocalDriverCop() ? u"HUD_COUNTER_COP" : u"HUD_COUNTER_RACER";
}

// The type is written even when the result is false, so an override must set it on each path
// before returning.
bool RaceHUDLayer::CountdownRuns(CountdownLayoutType& type) const
{
    type = CountdownDigits;
    return GetRace() && GetRace()->IsInIntro();
}

// Runs the base update first, then moves the counter through its three phases: fetched on the
// first update of the intro, fed the remaining time while CountdownRuns holds, and ended on the
// first update where it doesn't.
void RaceHUDLayer::OnUpdateCountdown(const zo::Timestep& step)
{
    HUDLayer::OnUpdateCountdown(step);
    const RaceHandle& race = GetRace();
    if (!race)
        return;
    CountdownLayoutType type = CountdownDigits;
    if (!CountdownRuns(type))
    {
        EndCountdown();
        return;
    }
    // The layout is fetched only while none is held; fetching it on each update would replace the
    // running counter. It must be in place before the time is set below.
    if (!GetCountdownLayout())
        SetCountdownLayout(zo::layout::LayoutData::GetInstance()->GetLayout(CountdownLayoutName()));
    SetCountdownTimeLeftMillis(GetCountdownMillisecondsLeft(), type);
}

void RaceHUDLayer::DrawWarningTimer(const std::shared_ptr<zo::layout::Layout>& layout)
{
    // A race without a running timer value draws no timer and makes no sound.
    float seconds = 0.0f;
    if (!GetRaceTimerSeconds(seconds))
        return;
    // The colour has to be set before the base draws the text. The limit is exclusive: exactly 10
    // s is still white.
    if (GetTimerText())
        GetTimerText()->SetColor(seconds < 10.0f ? BlinkingColour(seconds) : zo::Color::WHITE);
    HUDLayer::DrawTimer(layout);
    UpdateRaceTimerSound(seconds);
}

// Called from the constructors of the modes that show an opponent bar. Without a texture pack both
// images stay null, while the layout's health bar entity is made visible all the same.
void RaceHUDLayer::LoadOpponentBarImages()
{
    if (const auto& pack = GetTexturePack())
    {
        m_healthBarEmptyImage = pack->GetImage(u"hud/hud_damage_straight_empty.tif");
        m_healthBarFullImage = pack->GetImage(u"hud/hud_damage_straight_full.tif");
    }
    if (const auto layout = GetHUDLayout())
        layout->SetEntityVisible(u"HUD_HEALTH_BAR", true);
}

// A call with a health component builds a new state and drops what the old one had accumulated, so
// call it when the opponent changes and not once per frame. An empty pointer removes the state,
// which also stops DrawOpponentBar.
void RaceHUDLayer::SetOpponentHealth(const zo::componentsold::component_ptr<car::HealthComponent>& health)
{
    if (health)
        m_opponentHealthBarState = std::make_unique<HealthBarState>(health);
    else
        m_opponentHealthBarState.reset();
}

void RaceHUDLayer::UpdateOpponentHealth(const zo::Timestep& step)
{
    if (m_opponentHealthBarState)
        m_opponentHealthBarState->Update(step);
}

// Call it after the base HUD has been drawn in the same frame, because position and scale come
// from the opponent's marker. The checks go from held state to view to marker, and a miss at one
// of them draws nothing.
void RaceHUDLayer::DrawOpponentBar(zo::SpriteGraphics& graphics, const car::Driver* opponent)
{
    if (!m_opponentHealthBarState || !opponent || !opponent->GetVehicleActor())
        return;
    auto* transform = opponent->GetVehicleActor()->GetTransformComponent();
    if (!transform)
        return;
    const carmarkers::MarkerView& view = GetMarkers().GetMarkerView();
    const Vectormath::Aos::Vector3 v = transform->GetWorldPosition() - view.cameraWorld.getTranslation();
    // The w of 0 makes the inverse camera matrix rotate the offset without translating it, since
    // the camera position is already subtracted. In camera space a negative z lies ahead.
    const Vectormath::Aos::Vector4 l = Vectormath::Aos::inverse(view.cameraWorld) * Vectormath::Aos::Vector4(v, 0.0f);
    const float d = T().HUDCarMarkerVisibleDistanceFront;
    const float v2 = float(Vectormath::Aos::lengthSqr(v));
    // Distances are compared squared, which spares a square root. A visible distance of 0 fails
    // the test too, so the division by d * d below can't divide by zero.
    if (!(float(l.getZ()) < 0.0f && v2 < d * d))
        return;
    // This is a fraction of the squared distance, not of the distance: a car at half the visible
    // distance gives 0.25, not 0.5.
    const float f = std::clamp(v2 / (d * d), 0.0f, 1.0f);
    const std::shared_ptr<CarMarker> marker = GetMarkers().FindMarker(opponent);
    if (!marker || !marker->m_drawnAbove || !marker->WasDrawn())
        return;
    // The bar follows the marker's size within the two tweak limits. std::clamp requires the
    // minimum not to exceed the maximum, so keep the tweaks in that order.
    const float scale =
        std::clamp(marker->m_scale, float(T().HUDOpponentCarHealthBarMinScale), float(T().HUDOpponentCarHealthBarMaxScale));
    // The threshold is in squared-distance terms like f. With a threshold of 0.8, an f of 0.82
    // gives (0.85 - 0.82) / 0.05 = 0.6, and from 0.85 on the bar is fully transparent.
    const float fadeOut = T().HUDOpponentCarHealthBarDistanceFactorFadeOut;
    // Fades out over a band of 0.05 of the squared-distance fraction.
    const float alpha = f > fadeOut ? std::clamp((fadeOut + 0.05f - f) / 0.05f, 0.0f, 1.0f) : 1.0f;
    DrawOpponentHealthBar(graphics, m_healthBarEmptyImage, m_healthBarFullImage, alpha, scale, *marker,
                          *m_opponentHealthBarState);
}

// ---- road race and eliminator --------------------------------------------------------------

void RoadRaceHUDLayer::OnDraw(zo::SpriteGraphics& graphics)
{
    // The line map is drawn first, so the rest of the HUD lies over it.
    m_lineMap.OnDraw(graphics);
    HUDLayer::OnDraw(graphics, true);
}

void RoadRaceHUDLayer::OnInsert()
{
    // Casting a null race also yields null, so a missing race needs no test of its own here.
    m_roadRaceComponent = dynamic_cast<event::RoadRaceComponent*>(GetRace().get());
    m_eliminatorComponent = dynamic_cast<event::EliminatorComponent*>(GetRace().get());
    const std::shared_ptr<car::Driver> local = GetLocalDriver();
    // Only a racer gets a player health bar in this mode; a cop, or a car without a health
    // component, leaves the base as it was.
    if (local && !IsLocalDriverCop())
        if (const auto health = CarHealth(local.get()))
            SetPlayerHealthBar(health);
    if (m_eliminatorComponent)
        m_carIconsHUD = CarIconsHUD(GetRace());
    // An empty race handle makes a line map that is bound to no race, for races of another class.
    m_lineMap = LineMap(m_roadRaceComponent ? GetRace() : RaceHandle(), GetTexturePack());
}

void RoadRaceHUDLayer::Reset()
{
    HUDLayer::Reset();
    m_lineMap = LineMap(m_roadRaceComponent ? GetRace() : RaceHandle(), GetTexturePack());
}

// Resets the layout the eliminator icons live in before the icons are built again, so they start
// from the layout's initial state. Other road races stop after the base reset.
void RoadRaceHUDLayer::ResetEntities(const std::shared_ptr<zo::layout::Layout>& layout)
{
    HUDLayer::ResetEntities(layout);
    if (!m_eliminatorComponent)
        return;
    layout->SetEntityVisible(u"HUD_ELIMINATOR", true);
    if (const auto icons = layout->GetSubLayout(u"HUD_ELIMINATOR"); icons && icons->GetReferencedLayout())
        icons->GetReferencedLayout()->Reset();
    m_carIconsHUD = CarIconsHUD(GetRace());
}

void RoadRaceHUDLayer::DrawInfo(const std::shared_ptr<zo::layout::Layout>& layout)
{
    const RaceHandle& race = GetRace();
    const std::shared_ptr<car::Driver> local = GetLocalDriver();
    if (!race || !local)
        return;
    // Eliminated drivers stay in the driver list, so they are subtracted: 6 drivers with 2
    // eliminated count as 4. The ranking starts at 0, so the leader then reads "1/4".
    int total = int(race->GetDrivers().size());
    if (m_eliminatorComponent)
        total -= m_eliminatorComponent->GetEliminatedCount();
    layout->SetMutableText(u"TEXT_INFO", zo::Format(zo::FormatOptions(), u"{0}/{1}", race->GetRanking(local) + 1, total));
    layout->SetMutableText(u"TEXT_INFO_TITLE", Localised(u"RACE_POSITION"));
    // The eliminator's lap has a slot of its own under the position: a reading that changes
    // its meaning in place is misread at speed.
    layout->SetEntityVisible(u"TEXT_INFO_2", m_eliminatorComponent != nullptr);
    layout->SetEntityVisible(u"TEXT_INFO_TITLE_2", m_eliminatorComponent != nullptr);
    if (m_eliminatorComponent)
    {
        // Completed laps plus one is the lap being driven. A driver without an entry is shown on
        // lap 1.
        const auto* info = m_eliminatorComponent->GetInfoForDriver(local);
        layout->SetMutableText(u"TEXT_INFO_2", zo::Format(zo::FormatOptions(), u"{0}/{1}", (info ? info->lapsCompleted : 0) + 1,
                                                          m_eliminatorComponent->GetNumLapsRequired()));
        layout->SetMutableText(u"TEXT_INFO_TITLE_2", Localised(u"RACE_LAP"));
    }
    m_carIconsHUD.DrawCarIcons();
}

// ---- time attack -------------------------------------------------------------------------

TimeAttackHUDLayer::TimeAttackHUDLayer(const std::shared_ptr<VLMScene>& scene, const RaceHandle& race)
    : RaceHUDLayer(scene, race)
{
    // The colours are looked up once here and kept, so the draw doesn't search the layout data by
    // name each frame.
    auto* data = zo::layout::LayoutData::GetInstance();
    m_timeAddedColour = data->GetColorByID(u"UI_GREEN");
    m_timerColour = data->GetColorByID(u"HUD_YELLOW");
    m_lowTimeColour = WarningTextColour();
}

zo::String TimeAttackHUDLayer::FormatTimer(float secondsRemaining, float secondsAdded, bool showAdded)
{
    // The clock stops at zero even if the rules run below it. The added seconds are cut to a whole
    // number, so 7.9 shows as "+7".
    const zo::Timespan remaining(std::max(secondsRemaining, 0.0f));
    if (showAdded)
        return zo::Format(zo::FormatOptions(), u"{0} +{1}", remaining, int(secondsAdded));
    return zo::Format(zo::FormatOptions(), u"{0}", remaining);
}

zo::Color TimeAttackHUDLayer::TimerColour(float secondsRemaining) const
{
    // The added-time colour wins over the low-time warning, so a check line crossed with little
    // time left is still confirmed.
    if (m_timeAddedDisplay > 0.0f)
        return m_timeAddedColour;
    return secondsRemaining < T().EventsTimeAttackLowTimeWarningThreshold ? m_lowTimeColour : m_timerColour;
}

void TimeAttackHUDLayer::OnDraw(zo::SpriteGraphics& graphics)
{
    m_lineMap.OnDraw(graphics);
    HUDLayer::OnDraw(graphics, true);
}

bool TimeAttackHUDLayer::OnUpdate(const zo::Timestep& step)
{
    // Compares the component's count with the one from the last update. A rise starts the 3 s
    // display again, and otherwise the display time runs down by the step: 16 ms takes off 0.016.
    // It may go below zero, as its readers only ask whether it is above 0.
    const int crossed = m_timeAttackComponent ? m_timeAttackComponent->GetNumCheckLinesCrossed() : 0;
    // Several lines crossed between two updates show the addition once.
    if (m_lastCheckLinesCrossed < crossed)
        m_timeAddedDisplay = 3.0f;
    else
        m_timeAddedDisplay -= float(step.m_Milliseconds) * 0.001f;
    // Stored on each update, also when the count has dropped, so that a later crossing is again
    // seen as a rise.
    m_lastCheckLinesCrossed = crossed;
    return HUDLayer::OnUpdate(step);
}

void TimeAttackHUDLayer::OnInsert()
{
    m_timeAttackComponent = dynamic_cast<event::TimeAttackComponent*>(GetRace().get());
    m_lineMap = LineMap(m_timeAttackComponent ? GetRace() : RaceHandle(), GetTexturePack());
    // The reference is kept for DrawTimer. Without a layout it stays null and DrawTimer leaves the
    // text out.
    if (const auto layout = GetHUDLayout())
        m_timeAttackTimerText = layout->GetEntityRef<zo::layout::MutableText>(u"TIMER_TIMEATTACK");
}

void TimeAttackHUDLayer::Reset()
{
    HUDLayer::Reset();
    m_lineMap = LineMap(m_timeAttackComponent ? GetRace() : RaceHandle(), GetTexturePack());
    // Both values go back with the race: an old count left in place would hide the new run's first
    // crossings, and an old display time would show an addition nobody earned.
    m_timeAddedDisplay = 0.0f;
    m_lastCheckLinesCrossed = 0;
}

// Uses a text entity of its own in place of the base timer, and so hides the getaway timer. A race
// of another class falls back to the base timer.
void TimeAttackHUDLayer::DrawTimer(const std::shared_ptr<zo::layout::Layout>& layout)
{
    if (!m_timeAttackComponent)
    {
        HUDLayer::DrawTimer(layout);
        return;
    }
    const float remaining = m_timeAttackComponent->GetTimeRemaining();
    layout->SetEntityVisible(u"TIMER_GETAWAY", false);
    if (m_timeAttackTimerText)
    {
        m_timeAttackTimerText->visible = true;
        m_timeAttackTimerText->SetColor(TimerColour(remaining));
        m_timeAttackTimerText->SetText(
            FormatTimer(remaining, m_timeAttackComponent->GetTimeAddedPerCheckpoint(), m_timeAddedDisplay > 0.0f));
    }
    UpdateRaceTimerSound(remaining);
}

void TimeAttackHUDLayer::DrawInfo(const std::shared_ptr<zo::layout::Layout>& layout)
{
    if (!m_timeAttackComponent)
        return;
    layout->SetMutableText(u"TEXT_INFO", zo::Format(zo::FormatOptions(), u"{0}/{1}", m_timeAttackComponent->GetNumCheckLinesCrossed(),
                                                    m_timeAttackComponent->GetNumCheckpoints()));
    layout->SetMutableText(u"TEXT_INFO_TITLE", Localised(u"RACE_CHECKPOINT_COUNT"));
}

// ---- speed trap --------------------------------------------------------------------------

SpeedTrapHUDLayer::SpeedTrapHUDLayer(const std::shared_ptr<VLMScene>& scene, const RaceHandle& race)
    : RaceHUDLayer(scene, race)
{
    LoadOpponentBarImages();
}

// Expects bronze, silver and gold in ascending order. With 100, 200 and 300, a score of 100 still
// aims at 100 because the medal must be beaten, 150 aims at 200, 250 passes both tests and aims at
// 300, and 400 stays at 300.
int SpeedTrapHUDLayer::NextMedalTarget(int score, int bronze, int silver, int gold)
{
    int target = bronze;
    if (score > target)
        target = silver;
    if (score > target)
        target = gold;
    return target;
}

void SpeedTrapHUDLayer::OnDraw(zo::SpriteGraphics& graphics)
{
    HUDLayer::OnDraw(graphics, true);
    if (HideRaceHud() || !IsHUDShown())
        return;
    m_lineMap.OnDraw(graphics);
    const RaceHandle& race = GetRace();
    // The component comes from a cast of this race, so testing it first also proves the race
    // non-null. The bar waits for the in-race state and for the cop to have spawned, though its
    // health state is held from insertion on.
    if (m_speedTrapComponent && race->GetCurrentState() && race->GetCurrentState().get() == race->GetInRaceState().get() &&
        m_speedTrapComponent->IsCopSpawned())
        DrawOpponentBar(graphics, m_speedTrapComponent->GetCop().get());
}

bool SpeedTrapHUDLayer::OnUpdate(const zo::Timestep& step)
{
    UpdateOpponentHealth(step);
    return HUDLayer::OnUpdate(step);
}

void SpeedTrapHUDLayer::OnInsert()
{
    m_speedTrapComponent = dynamic_cast<event::SpeedTrapComponent*>(GetRace().get());
    if (const std::shared_ptr<car::Driver> local = GetLocalDriver())
        if (const auto health = CarHealth(local.get()))
            SetPlayerHealthBar(health);
    // The cop's health is bound at insertion. A cop without a vehicle or health component leaves
    // no state, and then no bar is drawn.
    SetOpponentHealth(m_speedTrapComponent ? CarHealth(m_speedTrapComponent->GetCop().get())
                                           : zo::componentsold::component_ptr<car::HealthComponent>());
    m_lineMap = LineMap(m_speedTrapComponent ? GetRace() : RaceHandle(), GetTexturePack());
}

void SpeedTrapHUDLayer::Reset()
{
    HUDLayer::Reset();
    m_lineMap = LineMap(m_speedTrapComponent ? GetRace() : RaceHandle(), GetTexturePack());
}

void SpeedTrapHUDLayer::DrawTimer(const std::shared_ptr<zo::layout::Layout>& layout)
{
    DrawWarningTimer(layout);
}

void SpeedTrapHUDLayer::DrawInfo(const std::shared_ptr<zo::layout::Layout>& layout)
{
    if (!m_speedTrapComponent)
        return;
    layout->SetEntityVisible(u"TEXT_INFO_2", true);
    layout->SetEntityVisible(u"TEXT_INFO_TITLE_2", true);
    layout->SetMutableText(u"TEXT_INFO_2", zo::Format(zo::FormatOptions(), u"{0}/{1}", m_speedTrapComponent->GetNumCheckLinesCrossed(),
                                                      m_speedTrapComponent->GetNumCheckpoints()));
    layout->SetMutableText(u"TEXT_INFO_TITLE_2", Localised(u"RACE_CHECKPOINT_COUNT"));
    // The rules count in miles per hour; the player reads his own unit.
    const int score = MphToCurrentUnit(m_speedTrapComponent->GetSpeedTrapValue(GetLocalDriver()));
    // Without a description there are no medal limits, and the score is shown against itself.
    int target = score;
    if (const auto& description = m_speedTrapComponent->GetDescription())
        target = NextMedalTarget(score, MphToCurrentUnit(float(description->BronzeSpeedScore)),
                                 MphToCurrentUnit(float(description->SilverSpeedScore)),
                                 MphToCurrentUnit(float(description->GoldSpeedScore)));
    layout->SetMutableText(u"TEXT_INFO", zo::Format(zo::FormatOptions(), u"{0:n}/{1:n}", score, target));
    layout->SetMutableText(u"TEXT_INFO_TITLE", Localised(u"RACE_SPEED_SCORE"));
}

// ---- crackdown ---------------------------------------------------------------------------

CrackdownHUDLayer::CrackdownHUDLayer(const std::shared_ptr<VLMScene>& scene, const RaceHandle& race)
    : RaceHUDLayer(scene, race)
{
    LoadOpponentBarImages();
}

void CrackdownHUDLayer::OnDraw(zo::SpriteGraphics& graphics)
{
    if (HideRaceHud() || !IsHUDShown())
    {
        DrawMinimapStandIn(graphics);
        return;
    }
    // The race's answer goes to the base draw and also gates the opponent bar. A missing race
    // counts as no.
    const bool d = GetRace() && GetRace()->ShouldDrawHUD();
    HUDLayer::OnDraw(graphics, d);
    if (d && m_crackdownComponent && m_opponentHealthBarState)
    {
        const auto& opponent = m_crackdownComponent->GetOpponent();
        if (opponent && opponent->IsEnabled())
            DrawOpponentBar(graphics, opponent.get());
    }
}

bool CrackdownHUDLayer::OnUpdate(const zo::Timestep& step)
{
    // The bar follows the rules' current opponent; the same opponent keeps its state.
    if (m_crackdownComponent)
    {
        // Opponents are told apart by their vehicle's address, so the health state is rebuilt only
        // when that address changes. Rebuilding it on each update would lose the state's progress.
        // When the opponent or its vehicle is gone, both the state and the remembered address are
        // cleared, and the next opponent is bound afresh.
        const auto& opponent = m_crackdownComponent->GetOpponent();
        if (opponent && opponent->GetVehicleActor())
        {
            if (opponent->GetVehicleActor().get() != m_opponentActor)
            {
                m_opponentActor = opponent->GetVehicleActor().get();
                SetOpponentHealth(m_crackdownComponent->GetCurrentOpponentHealth());
            }
        }
        else if (m_opponentHealthBarState)
        {
            SetOpponentHealth({});
            m_opponentActor = nullptr;
        }
    }
    // Runs after the rebinding, so a new opponent's state gets its first step in the same update.
    UpdateOpponentHealth(step);
    return HUDLayer::OnUpdate(step);
}

void CrackdownHUDLayer::OnInsert()
{
    m_crackdownComponent = dynamic_cast<event::CrackdownComponent*>(GetRace().get());
    // Only the player's bar is bound here; the opponent's follows in the first OnUpdate that finds
    // an opponent with a vehicle.
    if (m_crackdownComponent)
        SetPlayerHealthBar(m_crackdownComponent->GetLocalDriverHealthComponent());
    m_carIconsHUD = CarIconsHUD(GetRace());
}

void CrackdownHUDLayer::ResetEntities(const std::shared_ptr<zo::layout::Layout>& layout)
{
    HUDLayer::ResetEntities(layout);
    m_carIconsHUD = CarIconsHUD(m_crackdownComponent ? GetRace() : RaceHandle());
}

void CrackdownHUDLayer::DrawTimer(const std::shared_ptr<zo::layout::Layout>& layout)
{
    DrawWarningTimer(layout);
}

void CrackdownHUDLayer::DrawInfo(const std::shared_ptr<zo::layout::Layout>& layout)
{
    // The car icons take the place of the position text, so both text entities are hidden before
    // the icons are drawn.
    layout->SetEntityVisible(u"TEXT_INFO", false);
    layout->SetEntityVisible(u"TEXT_INFO_TITLE", false);
    m_carIconsHUD.DrawCarIcons();
}

// ---- interceptor and Quorvane ------------------------------------------------------------

ChaseHUDLayer::ChaseHUDLayer(const std::shared_ptr<VLMScene>& scene, const RaceHandle& race) : RaceHUDLayer(scene, race)
{
    LoadOpponentBarImages();
}

const char16_t* ChaseHUDLayer::CountdownLayoutName() const
{
    const auto* chase = dynamic_cast<const event::InterceptorBaseComponent*>(GetRace().get());
    const std::shared_ptr<car::Driver> local = GetLocalDriver();
    // The side is decided by whether the local driver is the chase's cop object, not by the
    // driver's own type. A missing driver or a race of another class gets the racer counter.
    return chase && local && chase->GetCop().get() == local.get() ? u"HUD_COUNTER_COP" : u"HUD_COUNTER_RACER";
}

void ChaseHUDLayer::OnDraw(zo::SpriteGraphics& graphics)
{
    if (HideRaceHud() || !IsHUDShown())
    {
        DrawMinimapStandIn(graphics);
        return;
    }
    const bool d = GetRace() && GetRace()->ShouldDrawHUD();
    // The hook runs before the base HUD, so what a derived class draws in it ends up underneath.
    BeforeDraw(graphics);
    HUDLayer::OnDraw(graphics, d);
    if (!d || !m_chaseComponent)
        return;
    // The opponent may be null here: DrawOpponentBar accepts that, and the read-out below tests
    // for it.
    const auto& opponent = m_chaseComponent->GetOpponent();
    if (OpponentBarShown())
        DrawOpponentBar(graphics, opponent.get());
    const debug::DebugOptions* developer = debug::DebugOptions::GetInstance();
    if (developer && developer->InterceptorDisplayOpponentInfo && opponent)
    {
        char line[64];
        graphics.SetColor(zo::Color::WHITE);
        // The factor 3.6 turns metres per second into kilometres per hour, so a speed of 50 prints
        // as 180.00. snprintf cuts a longer line to the buffer and still terminates it.
        std::snprintf(line, sizeof line, "Opponent Speed: %.2f", double(opponent->GetSpeed() * 3.6f));
        graphics.DrawString(zo::StringFromCString(line), 0.0f, 0.0f, zo::TextAlignment());
        // The distance comes from the AI controller, so an opponent driven by another kind of
        // controller gets the speed line alone.
        if (const auto* ai = dynamic_cast<const car::AICarController*>(opponent->GetCurrentController().get()))
            if (const std::shared_ptr<car::Driver> local = GetLocalDriver())
            {
                std::snprintf(line, sizeof line, "Opponent Distance: %.2f", double(ai->GetSignedDistanceToDriver(*local)));
                graphics.DrawString(zo::StringFromCString(line), 0.0f, 20.0f, zo::TextAlignment());
            }
    }
}

bool ChaseHUDLayer::OnUpdate(const zo::Timestep& step)
{
    UpdateOpponentHealth(step);
    return HUDLayer::OnUpdate(step);
}

void ChaseHUDLayer::OnInsert()
{
    // A race of another class keeps the pointer null and binds no bars; OnDraw then ends after the
    // base HUD.
    m_chaseComponent = dynamic_cast<event::InterceptorBaseComponent*>(GetRace().get());
    if (!m_chaseComponent)
        return;
    SetPlayerHealthBar(m_chaseComponent->GetLocalDriverHealthComponent());
    SetOpponentHealth(m_chaseComponent->GetOpponentHealthComponent());
}

void ChaseHUDLayer::ResetEntities(const std::shared_ptr<zo::layout::Layout>& layout)
{
    HUDLayer::ResetEntities(layout);
    // No info panel in a chase.
    layout->SetEntityVisible(u"TEXT_INFO", false);
    layout->SetEntityVisible(u"TEXT_INFO_TITLE", false);
}

// The tutorial intro is tested first because it must report a running countdown with hidden
// digits; a plain false would end the countdown instead.
bool InterceptorHUDLayer::CountdownRuns(CountdownLayoutType& type) const
{
    type = CountdownDigits;
    const RaceHandle& race = GetRace();
    if (!race)
        return false;
    if (race->IsInTutorialIntro())
    {
        type = CountdownHidden;
        return true;
    }
    return race->IsInIntro();
}

// Picks one of three clocks: the tutorial's playing time, the escape timer or the race timer. The
// tutorial branch returns early, so the countdown sound never hears a clock that counts up.
void InterceptorHUDLayer::DrawTimer(const std::shared_ptr<zo::layout::Layout>&)
{
    const RaceHandle& race = GetRace();
    auto* interceptor = dynamic_cast<event::InterceptorComponent*>(race.get());
    float seconds = 0.0f;
    if (interceptor && interceptor->HasTutorialState())
    {
        // The tutorial has no time limit: its clock counts up.
        WriteTime(GetTimerText(), interceptor->GetRacePlayingTime(), zo::Color::WHITE);
        return;
    }
    if (!interceptor || !GetRaceTimerSeconds(seconds))
        return;
    zo::Color colour = zo::Color::WHITE;
    // The final countdown comes before the escape timer: while it runs, the race time stays on
    // show even if the racer is out of reach.
    if (interceptor->IsItTheFinalCountdown())
        colour = BlinkingColour(seconds);
    else if (interceptor->GetEscapeTimer() && interceptor->GetEscapeTimer()->m_Running)
    {
        // The racer is beyond the escape distance: the win timer runs.
        seconds = std::max(interceptor->GetEscapeTimer()->GetSeconds(), 0.0f);
        colour = WarningTextColour();
    }
    // Text and sound get the same value, so while the escape timer is shown the beeps follow it
    // and not the race timer.
    WriteTime(GetTimerText(), seconds, colour);
    UpdateRaceTimerSound(seconds);
}

void QuorvaneHUDLayer::OnInsert()
{
    // The base call binds m_chaseComponent and the health bars, and Reset later relies on that
    // pointer to decide whether the line map gets the race.
    ChaseHUDLayer::OnInsert();
    m_lineMap = LineMap(dynamic_cast<event::QuorvaneComponent*>(GetRace().get()) ? GetRace() : RaceHandle(), GetTexturePack());
}

void QuorvaneHUDLayer::Reset()
{
    HUDLayer::Reset();
    m_lineMap = LineMap(m_chaseComponent ? GetRace() : RaceHandle(), GetTexturePack());
}

bool QuorvaneHUDLayer::OpponentBarShown() const
{
    const RaceHandle& race = GetRace();
    const auto* quorvane = dynamic_cast<const event::QuorvaneComponent*>(race.get());
    // A successful cast proves the race non-null. The current state can still be empty and is
    // tested before it is compared with the in-race state.
    return quorvane && race->GetCurrentState() && race->GetCurrentState().get() == race->GetInRaceState().get() &&
           quorvane->IsCopSpawned();
}

void QuorvaneHUDLayer::DrawTimer(const std::shared_ptr<zo::layout::Layout>&)
{
    const RaceHandle& race = GetRace();
    const auto* quorvane = dynamic_cast<const event::QuorvaneComponent*>(race.get());
    if (!quorvane)
        return;
    // A running win timer replaces the race timer completely, even when the race timer has no
    // value to give.
    if (quorvane->GetWinTimer() && quorvane->GetWinTimer()->m_Running)
    {
        // The getaway timer: red whatever its value, never below 0.
        WriteTime(GetTimerText(), std::max(quorvane->GetWinTimer()->GetSeconds(), 0.0f), WarningTextColour());
        return;
    }
    float seconds = 0.0f;
    if (!GetRaceTimerSeconds(seconds))
        return;
    // The limit is inclusive: exactly 30 s is already in the warning colour, which is steady here
    // and doesn't blink.
    WriteTime(GetTimerText(), seconds, seconds <= 30.0f ? WarningTextColour() : zo::Color::WHITE);
}

} // namespace layers
} // namespace velmor
