/*
 * Runs a timed race in which the local driver's speed at each check line, taken in route order, is
 * added to a score that is rated when the last line is crossed. Loading builds the cinematic
 * states, one crossing record per driver and, if the event names one, a police car with its
 * spawner. During the race a per-step callback runs the clock, the bust countdown, the spawner and
 * the health warnings, while crossing events add to the score. The first trap enables the police
 * car, whose arrival and crash each interrupt the race with a cinematic and then return to it. A
 * finished route ends in the win outro; a wreck, a bust or an expired clock goes through one
 * shared losing path.
 */
#include "velmor/event/SpeedTrapComponent.h"

#include "general/components/EventsComponent.h"
#include "velmor/car/ai/CopSpawner.h"
#include "velmor/car/ai/InterceptorCopAIController.h"
#include "velmor/car/CarDescriptionComponent.h"
#include "velmor/car/CarSoundComponent.h"
#include "velmor/car/EngineComponent.h"
#include "velmor/car/HealthComponent.h"
#include "velmor/car/RaycastDriver.h"
#include "velmor/debug/Tweaks.h"
#include "velmor/driveractions/DriverActionManager.h"
#include "velmor/driveractions/RaceEventActions.h"
#include "velmor/event/CheckLineManager.h"
#include "velmor/event/description/CheckpointRaceDescriptionComponent.h"
#include "velmor/event/EventLoaderTask.h"
#include "velmor/event/FindComponent.h"
#include "velmor/event/Log.h"
#include "velmor/event/RaceEvents.h"
#include "velmor/event/RaceServices.h"
#include "velmor/event/RaceViews.h"
#include "velmor/event/RaceWarningEvents.h"
#include "velmor/event/state/CinematicComponent.h"
#include "velmor/event/state/CinematicStateComponent.h"
#include "velmor/event/TimerComponent.h"
#include "velmor/gamedata/GameDescriptionComponent.h"
#include "velmor/gamedata/ProgressionManager.h"
#include "velmor/physics/RigidBodyComponent.h"
#include "velmor/powerups/PowerUpManager.h"
#include "velmor/sound/Sound.h"
#include "velmor/track/CheckLineComponent.h"
#include "velmor/track/TrackPositionComponent.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/ComponentType.h"
#include "zo/componentsold/ComponentTypeDefinition.h"
#include "zo/componentsold/SceneDeserializer.h"
#include "zo/Format.h"
#include "zo/log/LogBuffer.h"
#include "zo/serialization/Handles.h"
#include "zo/TextManager.h"
#include "zo/Timer.h"

#include <cmath>

namespace velmor {
namespace event {

using Vectormath::Aos::Vector3;
using zo::componentsold::Actor;
using zo::componentsold::Component;
using zo::componentsold::ComponentType;
using zo::componentsold::component_ptr;
using zo::serialization::Object;

namespace {

// The spawn cinematic's camera piece, made by name: the pursuit modes register it.
constexpr const char16_t* kSpawnCinematicType = u"SpawnCrackdownOpponentCinematicComponent";

// With no text manager the id itself is returned, so callers have a string to format or show
// either way.
zo::String Localised(const char* id)
{
    const zo::TextManager* text = zo::TextManager::GetInstance();
    return text ? text->GetString(id) : zo::StringFromCString(id);
}

// Null when no race display is current, so callers test the result before each use.
RaceHUD* Hud()
{
    RaceDisplay* layer = RaceDisplay::GetCurrent();
    return layer ? layer->GetRaceHUD() : nullptr;
}

// Read from the tweaks on each call, so a changed value takes effect the next time the bust timer
// is refilled.
float CatchSeconds()
{
    return debug::Tweaks::GetInstance()->InterceptorRacerCatchTimerSeconds;
}

// The event is dropped silently when the driver has no car or the car has no events component.
void PassToCar(const std::shared_ptr<car::Driver>& driver, const zo::Event& event)
{
    if (!driver || !driver->GetVehicleActor())
        return;
    component_ptr<general::components::EventsComponent> events(
        driver->GetVehicleActor()->GetComponent(general::components::EventsComponent::Type()));
    if (events)
        events->OnEvent(event);
}

} // namespace

// Counted from the flags instead of being stored, so clearing the flags in OnReset is enough to
// bring it back to zero.
int SpeedTrapInfo::CountCrossed() const
{
    int crossed = 0;
    for (const auto& line : lines)
        crossed += line->crossed ? 1 : 0;
    return crossed;
}

// The bust timer must start full: LoseRace takes a value at or below zero to mean a bust, so
// starting at zero would turn a plain timeout into one.
SpeedTrapComponent::SpeedTrapComponent() : m_BustTimer(CatchSeconds()) {}

ZO_COMPONENT_TYPE(SpeedTrapComponent, CheckpointRaceComponent, {.loads = true});

int SpeedTrapComponent::WholeMph(float metresPerSecond)
{
    // The sign is dropped, so reversing over a trap still scores, and the cast cuts off the
    // fraction: a product of 87.9 gives 87.
    return static_cast<int>(std::fabs(metresPerSecond) * kMphPerMetrePerSecond);
}

// Tested from the highest score down, so the limits must satisfy gold >= silver >= bronze.
// Reaching a limit exactly earns it: with 300, 200 and 100, a score of 200 is silver, 199 is
// bronze and 99 is a loss with no rating.
RatedEventResult SpeedTrapComponent::RateScore(int score, int gold, int silver, int bronze)
{
    if (score >= gold)
        return {EventResult::kWin, Rating::Gold};
    if (score >= silver)
        return {EventResult::kWin, Rating::Silver};
    if (score >= bronze)
        return {EventResult::kWin, Rating::Bronze};
    return {EventResult::kLoss, Rating::None};
}

// ---- Loading --------------------------------------------------------------------------------

void SpeedTrapComponent::LoadData(zo::componentsold::ISceneLookup& lookup, const Object& record)
{
    // Must come first: the win and lose outros are used further down but are not loaded here.
    CheckpointRaceComponent::LoadData(lookup, record);
    const auto outro = [&](const char16_t* key) {
        return LoadCinematicState(record, lookup, key, state::kTargetRacer);
    };
    m_PlayerCrashOutro = outro(u"PlayerCrashOutroState");
    m_RacerBustedOutro = outro(u"RacerBustedOutroState");
    m_CopCrashOutro = outro(u"CopCrashOutroState");
    // The cop crash state is not in this list, because the race carries on after it.
    for (const auto& state : {m_PlayerCrashOutro, m_RacerBustedOutro, m_PlayerWinOutro, m_PlayerLoseOutro})
        state->m_HUDMessages = true;

    // LoseRace plays a red flash as it picks the busted outro; this timed piece, placed on the
    // outro's own actor, follows it with the blue one.
    auto blue = CreatePlaceholderState<state::TimedCallbackComponent>(m_RacerBustedOutro->GetActor().get());
    blue->SetTriggerTime(0.35f);
    blue->SetOnCompleteCallback([this] { PlayBlueFlash(); });

    // This state is built in code and not read from the record. If the camera piece's type is not
    // registered, the state simply goes without it and still carries the timed voice line.
    m_SpawnOpponentState = CreatePlaceholderState<state::CinematicStateComponent>();
    if (const ComponentType* spawn = ComponentType::GetComponentType(kSpawnCinematicType))
    {
        if (component_ptr<Component> piece = spawn->Create())
            m_SpawnOpponentState->GetActor()->AddComponent(piece);
    }
    auto vo = CreatePlaceholderState<state::TimedCallbackComponent>(m_SpawnOpponentState->GetActor().get());
    vo->SetTriggerTime(0.4f);
    vo->SetOnCompleteCallback([this] { PlaySpawnOpponentVO(); });

    // Entering the race sets up the player's car alone: the police car and the traffic stay as
    // the cinematics left them.
    if (auto* inRace = dynamic_cast<state::InRaceStateComponent*>(GetInRaceState().get()))
    {
        inRace->m_OthersDriverStateMod = 0;
        inRace->m_TrafficState = kTrafficUnchanged;
    }
}

void SpeedTrapComponent::Initialize(EventLoaderTask& task)
{
    // LoadEvent can return early from several places; reporting here covers all of those exits.
    LoadEvent(task);
    ReportRefusal(task);
}

void SpeedTrapComponent::LoadEvent(EventLoaderTask& task)
{
    TakeEventDescription(task);
    m_Description = FindOnActorOf<description::SpeedTrapDescriptionComponent>(task.GetRaceDescription());
    if (!m_Description)
    {
        // Its scores, clock and health are the event's rules: without them nothing is rated.
        Refuse(u"the speed trap has no speed trap description");
        return;
    }
    // The description is found before this call because OnDriverAdded takes the player's health
    // from it, and LoadCop its opponent.
    CheckpointRaceComponent::Initialize(task);
    const auto scene = task.GetScene();
    // The scene is tested before it is dereferenced, and a failure here stops loading before there
    // is a cop or any record.
    if (IsRefused() || !scene ||
        !SetCheckLineList(scene, FindCheckLineList(*scene, m_Description->GetCheckpointSequenceName())))
        return;
    // The cop is loaded before the outros are prepared, since two of them are handed the car
    // below.
    LoadCop(task);
    InitialiseCopTakedownAction(task);
    // Each driver gets its own crossed flags over the same check lines. Indexes start at 0 in
    // route order, and the HUD message shows them plus one.
    for (const auto& driver : GetDrivers())
    {
        auto record = std::make_shared<SpeedTrapInfo>(driver);
        int index = 0;
        for (const auto& line : GetCheckLineList()->GetCheckLines())
            record->lines.push_back(std::make_shared<SpeedTrapInfo::CheckLineInfo>(SpeedTrapInfo::CheckLineInfo{line, false, index++}));
        m_Records.push_back(record);
    }
    InitializeCinematic(m_PlayerCrashOutro);
    InitializeCinematic(m_RacerBustedOutro);
    InitializeCinematic(m_CopCrashOutro);
    // An event may run without a cop; the outros are then left without one.
    if (m_Cop)
    {
        m_CopCrashOutro->SetCop(m_Cop);
        m_RacerBustedOutro->SetCop(m_Cop);
    }
    // The first two outros end the event. The cop crash and spawn cinematics have their own
    // callbacks instead, which lead back into the race.
    m_PlayerCrashOutro->SetOnCompleteCallback([this] { OnOutroComplete(); });
    m_RacerBustedOutro->SetOnCompleteCallback([this] { OnOutroComplete(); });
    m_CopCrashOutro->SetOnCompleteCallback([this] { OnCopCrashCinematicComplete(); });
    m_SpawnOpponentState->SetOnCompleteCallback([this] { OnSpawnOpponentCinematicComplete(); });
    ResetDriver(GetLocalRaycastDriver());
    ResetDriver(m_Cop);
}

void SpeedTrapComponent::InitialiseCopTakedownAction(EventLoaderTask& task)
{
    if (const auto& manager = task.GetDriverActionManager())
        manager->AddDriverAction(std::make_shared<driveractions::CopTakedownAction>(
            task.GetScene(), manager, u"CopTakedownAction", driveractions::DriverAction::Standard));
}

void SpeedTrapComponent::InitializeMultiplayer(EventLoaderTask& task)
{
    CheckpointRaceComponent::InitializeMultiplayer(task);
}

// Gives every raycast driver that has a car a health component with its limits and damage
// settings. Drivers of another kind, or without a car, are left as the base class set them up.
void SpeedTrapComponent::OnDriverAdded(const std::shared_ptr<car::Driver>& driver)
{
    CheckpointRaceComponent::OnDriverAdded(driver);
    auto raycast = std::dynamic_pointer_cast<car::RaycastDriver>(driver);
    if (!raycast || !raycast->GetVehicleActor())
        return;
    const std::shared_ptr<Actor>& car = raycast->GetVehicleActor();
    Handle<car::HealthComponent> health(car->GetComponent(car::HealthComponent::Type()));
    // A component already on the car is reused. A new one is given to both the actor and the
    // driver, because the race code reads health through the driver.
    if (!health)
    {
        health = Handle<car::HealthComponent>(car::HealthComponent::Create());
        car->AddComponent(component_ptr<Component>(health));
        raycast->SetHealthComponent(health);
    }
    health->m_Invulnerable = false;
    debug::Tweaks& tweaks = *debug::Tweaks::GetInstance();
    const bool player = driver == GetLocalDriver();
    // The event's health value applies to the local player alone; other cars get 100, as does the
    // player when there is no description.
    health->SetMaxHealth(player ? (m_Description ? m_Description->PlayerHealth : 100.0f) : 100.0f);
    // These are pointers into the shared tweaks, not copies, so a value changed there reaches cars
    // that are already set up.
    health->m_CarDamage = player ? &tweaks.DamagePlayerCarCollisions : &tweaks.DamageAICarCollisions;
    health->m_TrafficDamage = player ? &tweaks.DamagePlayerTrafficCollisions : &tweaks.DamageAITrafficCollisions;
    health->m_WallDamage = player ? &tweaks.DamagePlayerWallCollisions : &tweaks.DamageAIWallCollisions;
    health->m_PlayerCar = player;
}

// An empty prefab name means an event without a cop. A named car that has no usable description is
// replaced by the career's selected cop car, and if that is missing too, the event also runs
// without a cop. On these exits the cop and its spawner stay null, which is why the race code
// tests them.
void SpeedTrapComponent::LoadCop(EventLoaderTask& task)
{
    const OpponentsComponent::OpponentDescription& opponent = m_Description->Opponent;
    const float health = opponent.Health;
    if (opponent.PrefabName.empty())
        return;
    const zo::String path = zo::String(kCarsFolder) + opponent.PrefabName;
    component_ptr<car::CarDescriptionComponent> description;
    // Held while its description is read.
    const std::shared_ptr<Actor> loaded = zo::componentsold::SceneDeserializer::DeserializePrefab(
        path, EventLoaderTask::kPrefabRoot, task.GetObjectCache(), {});
    if (loaded)
        description = component_ptr<car::CarDescriptionComponent>(loaded->GetComponent(car::CarDescriptionComponent::Type()));
    const std::shared_ptr<car::AICarController> controller = CreateCopAIController(task, opponent);
    if (!description)
    {
        if (logWarn.enabled)
            logWarn.stream << "speed trap: the cop car \"" << zo::StringToStdString(path)
                           << "\" has no car description; the selected cop car drives\n";
        const auto& services = RaceServices::Get();
        if (services.progression && services.game)
            description = services.game->GetCarDescription(services.progression->GetSelectedCar(gamedata::kCareerCop),
                                                           gamedata::kCareerCop);
    }
    if (!description)
    {
        if (logWarn.enabled)
            logWarn.stream << "speed trap: no cop car can be loaded; the event runs without a cop\n";
        return;
    }
    controller->SetTarget(GetLocalRaycastDriver());
    // Set before the driver is loaded, so that it is built from a description already marked as a
    // cop's.
    description->IsCopCar = true;
    m_Cop = LoadRaycastDriver(task, u"Cop", description, controller, false, true, zo::Color(0xFFFFFFFFu));
    if (!m_Cop)
        return;
    m_Cop->m_FlipHandling = car::RaycastDriver::kFlipDamage;
    m_CopHealth = m_Cop->GetHealth();
    // Kept so that OnSpawnOpponentCinematicComplete can hand the car back to its AI once the
    // arrival has played.
    m_CopController = m_Cop->GetCurrentController();
    // Applied after loading, so that the opponent's own health replaces the 100 that OnDriverAdded
    // gives to cars other than the player's.
    if (m_CopHealth)
        m_CopHealth->SetMaxHealth(health);
    // The first callback plays the crash cinematic and the second the arrival. Both capture this
    // component by raw pointer, so the spawner must not call them after it is destroyed.
    m_CopSpawner = std::make_shared<car::CopSpawner>(
        m_Cop, [this] { StartCopCrashCinematic(); }, [this] { OnSpawnCop(); }, IsPathBackwards());
}

std::shared_ptr<car::AICarController> SpeedTrapComponent::CreateCopAIController(
    EventLoaderTask& task, const OpponentsComponent::OpponentDescription& opponent)
{
    const auto scene = task.GetScene();
    auto controller = std::make_shared<car::InterceptorCopAIController>(scene ? scene->GetTrafficManager() : nullptr,
                                                                       IsPathBackwards() ? 1 : 0);
    controller->SetOpponentDescription(opponent);
    return controller;
}

// ---- Queries --------------------------------------------------------------------------------

std::shared_ptr<SpeedTrapInfo> SpeedTrapComponent::RecordOf(const car::Driver* driver) const
{
    // Records hold their drivers weakly and are matched by address. Callers must handle a null
    // result, which the value queries turn into zero.
    for (const auto& record : m_Records)
    {
        const auto owner = record->driver.lock();
        if (owner.get() == driver)
            return record;
    }
    return nullptr;
}

float SpeedTrapComponent::GetSpeedTrapValue(const std::shared_ptr<car::Driver>& driver) const
{
    const auto record = RecordOf(driver.get());
    return record ? record->total : 0.0f;
}

int SpeedTrapComponent::GetNumCheckLinesCrossed() const
{
    const auto record = GetLocalDriver() ? RecordOf(GetLocalDriver().get()) : nullptr;
    return record ? record->CountCrossed() : 0;
}

bool SpeedTrapComponent::IsCopSpawned() const
{
    // Only the chasing state counts, so the bust check stays off while the spawner is in any other
    // state.
    return m_CopSpawner && m_CopSpawner->GetState() == car::CopSpawner::Chasing;
}

// ---- Race -----------------------------------------------------------------------------------

void SpeedTrapComponent::OnStartRace()
{
    CheckpointRaceComponent::OnStartRace();
    // All the meshes are hidden before the next one is shown, so that a single trap is marked at a
    // time.
    DisableChecklineMeshes();
    EnableNextCheckline(GetLocalDriver());
    // The cop stays disabled until the first trap is crossed. Traffic is off as well, and comes
    // back when the arrival cinematic ends.
    if (m_CopSpawner)
        m_CopSpawner->DisableCop();
    DisableTraffic();
}

void SpeedTrapComponent::OnIntroComplete()
{
    CheckpointRaceComponent::OnIntroComplete();
    // The clock starts only now, so the intro costs the player no time. It counts down from the
    // event's limit.
    if (const auto& timer = GetRaceTimer())
    {
        timer->m_Running = true;
        timer->m_CountingDown = true;
        timer->SetSeconds(m_Description ? m_Description->TimeLimit : 0.0f);
    }
    // A mark of -1 means no warning is due: the race ends as soon as the clock drops below zero,
    // before the marks are compared.
    m_ThreeLeftTime = -1.0f;
    m_OneLeftTime = -1.0f;
}

void SpeedTrapComponent::EnableNextCheckline(const std::shared_ptr<car::Driver>& driver)
{
    const auto record = RecordOf(driver.get());
    // Nothing is shown when the driver has no record or no line is left to cross.
    if (const auto next = record ? NextLine(record->lines) : nullptr)
        EnableChecklineMesh(next->line);
}

// Scores a crossing only if it is by the local driver, in the route's direction, before the race
// is complete and at the next expected line. A trap taken out of order is ignored, so a missed one
// has to be crossed before later ones count.
void SpeedTrapComponent::OnCrossedCheckLine(const track::CrossedCheckLineEvent& event)
{
    const auto local = GetLocalDriver();
    if (!local || event.m_Driver != local)
        return;
    // On a forward route a backwards crossing compares true with false and is dropped; on a
    // backwards route the same crossing compares true with true and goes on.
    if ((event.m_Direction == track::CrossedCheckLineEvent::kBackwards) != IsPathBackwards())
        return;
    if (RaceCompleteFlagSet())
        return;
    const auto record = RecordOf(local.get());
    if (!record)
        return;
    const auto next = NextLine(record->lines);
    if (!next || next->line != event.m_CheckLine)
        return;

    // The score grows by whole miles per hour only.
    const int mph = WholeMph(local->GetScaledSpeed());
    // Marked before the count and the search for the next line below, which both rely on this
    // flag.
    next->crossed = true;
    record->total += static_cast<float>(mph);

    const debug::Tweaks& tweaks = *debug::Tweaks::GetInstance();
    // In the units the player chose on the HUD that shows it.
    const RaceHUD* hud = Hud();
    zo::String text = Localised("SPEEDTRAP_CHECKPOINT");
    // Without a HUD to name the player's units, the text falls back to miles per hour.
    text = zo::Format(zo::FormatOptions::Default, text, next->index + 1, hud ? hud->SpeedInShownUnits(float(mph)) : mph,
                      hud ? hud->ShownSpeedUnits() : Localised("UI_MPH"));
    m_CheckpointMessage = HUDMessageOptions(text, 0, false, tweaks.HUDEventMessageTime, 2, true);
    // A trap crossed during a cinematic is announced when the race resumes.
    if (IsInRaceState() || ShouldDrawHUDMessagesInOutro())
        PostCheckpointMessage();
    else
        m_MessagePending = true;

    const int crossed = record->CountCrossed();
    const int n = static_cast<int>(record->lines.size());
    const auto& timer = GetRaceTimer();
    if (crossed < n)
    {
        DisableChecklineMesh(event.m_CheckLine);
        EnableNextCheckline(local);
        PassToCar(local, event);
        // The clock counts down, so the warning is set for a lower reading, half a second after
        // the trap's own message should end. With a message time of 2 and 40 seconds on the clock,
        // the mark is 37.5. A mark below zero is not reached.
        const float delay = tweaks.HUDEventMessageTime + 0.5f;
        // On a route of six traps, the first mark is set after the third crossing and the second
        // after the fifth.
        if (crossed == n - 3)
            m_ThreeLeftTime = timer->GetSeconds() - delay;
        else if (crossed == n - 1)
            m_OneLeftTime = timer->GetSeconds() - delay;
        // The police car comes after the first trap on every route. (Made a third branch of the
        // warnings' choice, it would never come on a route of two or four traps, where the
        // first trap arms a warning.)
        if (crossed == 1 && m_CopSpawner)
            m_CopSpawner->EnableCop();
    }
    else
    {
        // The clock is stopped so that it cannot run out once the route is finished. Next state,
        // result and then CompleteRace is the order LoseRace follows too.
        timer->m_Running = false;
        SetNextState(StateHandle(m_PlayerWinOutro));
        // Below bronze the result is a failure, yet the win outro plays.
        const RatedEventResult result = RateScore(static_cast<int>(record->total), m_Description->GoldSpeedScore,
                                                  m_Description->SilverSpeedScore, m_Description->BronzeSpeedScore);
        SetEventResult(local, std::make_shared<RatedEventResult>(result));
        CompleteRace();
    }
    PlayCheckpointFlash();
    sound::Sound::PlayFireAndForget(u"effects/checkpoints/speedtrap");
}

void SpeedTrapComponent::PostCheckpointMessage()
{
    if (RaceHUD* hud = Hud())
        hud->PostEventMessage(m_CheckpointMessage);
    // Cleared even when there was no HUD to post to, so the message is not tried again later.
    m_MessagePending = false;
}

void SpeedTrapComponent::InRaceCallback(const zo::Timestep& step)
{
    CheckpointRaceComponent::InRaceCallback(step);
    const auto local = GetLocalRaycastDriver();
    // Nothing below runs during a cinematic, so the clock and the bust countdown stand still until
    // the race resumes.
    if (!IsInRaceState() || !local)
        return;
    const auto& timer = GetRaceTimer();
    const float before = timer->GetSeconds();
    timer->Update(step);
    const float after = timer->GetSeconds();
    // A reading of exactly zero still counts as time left.
    if (after < 0.0f)
    {
        LoseRace();
        return;
    }
    // Comparing the readings on both sides of the update fires each warning in the one step that
    // passes its mark: 60.01 to 59.99 fires, and the next step, starting at 59.99, does not.
    if (before > 60.0f && 60.0f >= after)
        local->PostEvent(OneMinuteLeftEvent());
    else if (before > 30.0f && 30.0f >= after)
        local->PostEvent(ThirtySecondsLeftEvent());
    if (before > m_ThreeLeftTime && m_ThreeLeftTime >= after)
        local->PostEvent(ThreeCheckpointsLeftEvent());
    if (before > m_OneLeftTime && m_OneLeftTime >= after)
        local->PostEvent(OneCheckpointLeftEvent());

    if (!local->IsPoliceCar() && local->GetHealth() && local->GetHealth()->GetHealth() <= 0.0f)
    {
        LoseRace();
        return;
    }
    UpdateBustCheck(step);
    // The bust check may just have ended the race; the spawner must not then run and start a
    // cinematic over the outro.
    if (RaceCompleteFlagSet())
        return;
    if (m_CopSpawner)
        m_CopSpawner->UpdateCop(step, *local);
    if (m_CopHealth)
        m_CopHealth->Update(step);
    UpdateHealthWarnings(step);
}

// Counts down while a chasing cop is close to a slow player, and loses the race at zero. When this
// first test fails, for instance because the cop is flipped, the timer keeps its value and is not
// refilled.
void SpeedTrapComponent::UpdateBustCheck(const zo::Timestep& step)
{
    if (!m_Cop || !m_Cop->IsEnabled() || !IsCopSpawned() || m_Cop->IsFlipped(zo::Timestep{}))
        return;
    const auto local = GetLocalRaycastDriver();
    const debug::Tweaks& tweaks = *debug::Tweaks::GetInstance();
    const float r = tweaks.InterceptorRacerCatchMaxDistance;
    const float v = tweaks.InterceptorRacerCatchMaxRacerSpeed;
    // Distance and speed are compared as squares, which saves the roots. With a limit of 10, a gap
    // of 6 by 8 gives 36 + 64 = 100, which is not below 100, so the timer is refilled.
    const float d2 = Vectormath::Aos::lengthSqr(local->GetCarPosition() - m_Cop->GetCarPosition());
    const auto& body = local->GetRigidBodyComponent();
    // A car without a rigid body counts as standing still.
    const float v2 = body ? Vectormath::Aos::lengthSqr(body->GetLinearVelocity()) : 0.0f;
    if (d2 >= r * r || v2 >= v * v)
    {
        m_BustTimer = CatchSeconds();
        HideBustCountdown();
        return;
    }
    // Steps come in milliseconds and the timer is in seconds: a 16 ms step takes off 0.016.
    m_BustTimer -= static_cast<float>(step.m_Milliseconds) * 0.001f;
    if (RaceHUD* hud = Hud())
    {
        // Held at zero for display, as the last step can take the timer below it. The text is kept
        // so that HideBustCountdown can recognise its own warning.
        m_BustText = zo::Format(zo::FormatOptions::Default, Localised("UI_BUSTED_COUNTDOWN"), std::max(m_BustTimer, 0.0f));
        hud->SetWarningMessageString(m_BustText);
        if (!hud->IsWarningShown())
            hud->SetWarningMessageVisible(true);
    }
    if (m_BustTimer <= 0.0f)
        LoseRace();
}

void SpeedTrapComponent::HideBustCountdown()
{
    // Only the countdown's own text is taken away; another warning stays.
    RaceHUD* hud = Hud();
    if (hud && !m_BustText.empty() && hud->IsWarningShown() && hud->GetWarningText() == m_BustText)
        hud->SetWarningMessageVisible(false);
    // Emptied so that the calls made each step while the player is out of reach do nothing until a
    // new countdown writes its text.
    m_BustText.clear();
}

void SpeedTrapComponent::UpdateHealthWarnings(const zo::Timestep& step)
{
    const auto local = GetLocalRaycastDriver();
    const auto& health = local ? local->GetHealth() : Handle<car::HealthComponent>();
    if (!health)
        return;
    health->Update(step);
    // Guards the division below.
    if (health->GetMaxHealth() <= 0.0f)
        return;
    const float p = health->GetHealth() / health->GetMaxHealth() * 100.0f;
    // A wrecked car gets no warning; InRaceCallback ends the race for it.
    if (p <= 0.0f)
        return;
    component_ptr<car::CarSoundComponent> sound(local->GetVehicleActor()->GetComponent(car::CarSoundComponent::Type()));
    // Each warning is given once until OnReset clears its flag. With a maximum of 150, a health of
    // 60 is 40 percent and gives the low warning, while 30 is 20 percent and gives the critical
    // one.
    if (p <= 25.0f && !m_CriticalHealthWarned)
    {
        if (sound)
            sound->PlayVOCareer(u"racer_health/critical", car::CarSoundComponent::VOPriority(1));
        local->PostEvent(QuarterHealthEvent());
        m_CriticalHealthWarned = true;
    }
    else if (p <= 50.0f && !m_LowHealthWarned)
    {
        if (sound)
            sound->PlayVOCareer(u"racer_health/low", car::CarSoundComponent::VOPriority(1));
        local->PostEvent(HalfHealthEvent());
        m_LowHealthWarned = true;
    }
}

void SpeedTrapComponent::LoseRace()
{
    // Time, wreck and bust can all come in one step; the race ends once.
    if (RaceCompleteFlagSet())
        return;
    const auto local = GetLocalRaycastDriver();
    // The outro is chosen by what is true now, not by who called: a wreck comes before a bust, and
    // a bust before running out of time.
    if (local && !local->IsPoliceCar() && local->GetHealth() && local->GetHealth()->GetHealth() <= 0.0f)
        SetNextState(StateHandle(m_PlayerCrashOutro));
    else if (m_BustTimer <= 0.0f)
    {
        SetNextState(StateHandle(m_RacerBustedOutro));
        if (RaceDisplay* layer = RaceDisplay::GetCurrent())
            layer->PlayColouredFlash(1.2f, 255.0f, 0.0f, 0.0f, 205.0f);
    }
    else
        SetNextState(StateHandle(m_PlayerLoseOutro));
    SetEventResult(GetLocalDriver(), std::make_shared<RatedEventResult>(EventResult::kLoss, Rating::None));
    CompleteRace();
    // A timeout leaves the clock slightly below zero; this sets it to exactly zero.
    if (const auto& timer = GetRaceTimer())
        timer->SetSeconds(0.0f);
}

void SpeedTrapComponent::PlayBlueFlash()
{
    if (RaceDisplay* layer = RaceDisplay::GetCurrent())
        layer->PlayColouredFlash(1.2f, 0.0f, 0.0f, 255.0f, 205.0f);
}

// The shared way back from both mid-race cinematics. It gives the player back the default
// controller that the cutscene one replaced, then posts a trap message that was held back
// meanwhile.
void SpeedTrapComponent::OnInRaceCinematicComplete()
{
    SetNextState(GetInRaceState());
    AdvanceState(false);
    if (const auto local = GetLocalDriver(); local && local->m_DefaultController)
        local->SetController(local->m_DefaultController);
    if (m_MessagePending)
        PostCheckpointMessage();
}

// ---- The police car -------------------------------------------------------------------------

void SpeedTrapComponent::OnSpawnCop()
{
    // LoadEvent does not initialise this state, so it is reset and prepared here each time the cop
    // arrives.
    m_SpawnOpponentState->Reset();
    InitializeCinematic(m_SpawnOpponentState);
    if (m_Cop)
    {
        m_SpawnOpponentState->SetRacer(GetLocalRaycastDriver());
        m_SpawnOpponentState->SetCop(m_Cop);
    }
    SetNextState(StateHandle(m_SpawnOpponentState));
    AdvanceState(true);
    if (const auto local = GetLocalDriver())
        local->CreateCutsceneControllerAndSetCurrent();
}

void SpeedTrapComponent::OnSpawnOpponentCinematicComplete()
{
    // The AI takes the wheel only once the arrival has played, so the chase does not begin during
    // the cinematic.
    if (m_Cop && m_CopController)
    {
        m_Cop->SetController(m_CopController);
        m_CopController->SetActive(true);
    }
    EnableTraffic();
    OnInRaceCinematicComplete();
}

void SpeedTrapComponent::StartCopCrashCinematic()
{
    // Used without a null test because the spawner itself makes this call.
    m_CopSpawner->OnStartCopCrashCinematic();
    const auto local = GetLocalRaycastDriver();
    if (local && local->GetPowerUpManager())
        local->GetPowerUpManager()->CancelPowerUpsTargettingDriver(m_Cop.get());
    // Reset first so that the cinematic can play again if the cop is wrecked more than once.
    m_CopCrashOutro->Reset();
    m_CopCrashOutro->SetRacer(local);
    if (m_Cop)
        m_CopCrashOutro->SetCop(m_Cop);
    // The bust check does not run outside the race state, so a countdown left on the HUD would
    // stay there through the cinematic.
    HideBustCountdown();
    SetNextState(StateHandle(m_CopCrashOutro));
    AdvanceState(true);
    if (local)
        local->CreateCutsceneControllerAndSetCurrent();
}

// Closes the crash on the spawner's side, resumes the race and only then rewards the player with
// full nitro and the takedown event. Traffic goes off again, as it was before the cop arrived.
void SpeedTrapComponent::OnCopCrashCinematicComplete()
{
    if (m_CopSpawner)
        m_CopSpawner->OnEndCopCrashCinematic();
    OnInRaceCinematicComplete();
    const auto local = GetLocalDriver();
    if (local && local->GetPowerUpManager())
        local->GetPowerUpManager()->SetNitroFullyCharged();
    PassToCar(local, QuorvaneCopTakedownEvent());
    DisableTraffic();
}

// ---- End and restart ------------------------------------------------------------------------

void SpeedTrapComponent::OnRaceEnded()
{
    CheckpointRaceComponent::OnRaceEnded();
    // The rest silences the cop's car, so there is nothing more to do without one.
    if (!m_Cop)
        return;
    m_Cop->SetCollisionEffectsOn(false);
    m_Cop->StopSirenSound();
    if (m_Cop->GetVehicleActor())
    {
        component_ptr<car::EngineComponent> engine(m_Cop->GetVehicleActor()->GetComponent(car::EngineComponent::Type()));
        if (engine)
            engine->DisableNitro();
    }
}

void SpeedTrapComponent::OnReset()
{
    CheckpointRaceComponent::OnReset();
    if (const auto& timer = GetRaceTimer())
    {
        // The limit is put back but the clock stays stopped; OnIntroComplete starts it.
        timer->m_Running = false;
        timer->SetSeconds(m_Description ? m_Description->TimeLimit : 0.0f);
    }
    // Hides whatever warning is showing, whereas HideBustCountdown removes only its own text.
    if (RaceHUD* hud = Hud())
        hud->SetWarningMessageVisible(false);
    for (const auto& record : m_Records)
    {
        // The score and the crossed flags are cleared together, since the next line and the final
        // rating are both worked out from the record.
        record->total = 0.0f;
        for (const auto& line : record->lines)
            line->crossed = false;
    }
    const auto local = GetLocalRaycastDriver();
    if (local && !local->IsPoliceCar() && local->GetHealth() && m_Description)
        local->GetHealth()->SetMaxHealth(m_Description->PlayerHealth);
    for (const auto& state : {m_PlayerCrashOutro, m_RacerBustedOutro, m_CopCrashOutro, m_SpawnOpponentState})
    {
        if (state)
            state->Reset();
    }
    m_LowHealthWarned = false;
    m_CriticalHealthWarned = false;
    m_MessagePending = false;
    if (m_Cop && m_CopHealth)
    {
        m_Cop->StopSirenSound();
        m_CopHealth->Restore();
        ResetDriver(m_Cop);
    }
    // Refilled so that a bust in the last run is not taken for the cause of a loss in the next
    // one.
    m_BustTimer = CatchSeconds();
}

} // namespace event
} // namespace velmor
