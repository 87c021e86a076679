// The race component's loading operations: the event modes build their cars and place their
// lines through these while the event loads (loader thread); respawns happen during the race.

#include "velmor/event/RaceComponent.h"

#include "velmor/cameras/CameraControllerManager.h"
#include "velmor/cameras/ChaseCameraController.h"
#include "velmor/car/ai/AICarController.h"
#include "velmor/car/ai/MultiplayerTestAIController.h"
#include "velmor/car/CarDescriptionComponent.h"
#include "velmor/car/LightsComponent.h"
#include "velmor/car/PlayerCarController.h"
#include "velmor/car/RaycastDriver.h"
#include "velmor/car/WheelEffectsComponent.h"
#include "velmor/debug/Tweaks.h"
#include "velmor/driveractions/DefaultActions.h"
#include "velmor/event/EventLoaderTask.h"
#include "velmor/event/RaceServices.h"
#include "velmor/event/RaceViews.h"
#include "velmor/gamedata/GameDescriptionComponent.h"
#include "velmor/gamedata/Options.h"
#include "velmor/gamedata/ProgressionManager.h"
#include "velmor/gamedata/QuickRaceEventsDescriptionComponent.h"
#include "velmor/multiplayer/Settings.h"
#include "velmor/powerups/PowerUpLoading.h"
#include "velmor/track/EnvironmentVariantComponent.h"
#include "velmor/track/PathComponent.h"
#include "velmor/track/TrackFixedPositionComponent.h"
#include "velmor/track/TrackPositionComponent.h"
#include "velmor/traffic/TrafficDriver.h"
#include "velmor/traffic/TrafficManager.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/Scene.h"
#include "zo/componentsold/SceneDeserializer.h"
#include "zo/componentsold/transforms/TransformComponent.h"
#include "zo/m3g/Loader.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velmor {
namespace event {

using zo::componentsold::Actor;
using zo::componentsold::Component;
using zo::componentsold::SceneDeserializer;
using zo::componentsold::component_ptr;
using Vectormath::Aos::Quat;
using Vectormath::Aos::Vector3;

namespace {

// A flare's turn towards the oncoming car, passed on as computed (not normalised).
const Quat kFlareRotation(-0.1736310f, std::sin(0.7853982f), 0.0f, std::cos(0.7853982f) + 0.9848108f);

} // namespace

// Nothing is registered until both the car and the scene are known, so a failed load leaves the
// driver list, the scene and the input listeners as they were. After that the order matters: the
// local driver is set before AddDriver, because LoadPowerUps compares each car with it, and the AI
// charge times come after AddDriver, whose OnDriverAdded hook gives the car its power-ups.
std::shared_ptr<car::RaycastDriver> RaceComponent::LoadRaycastDriver(EventLoaderTask& task, const zo::String& name,
                                                                     const Handle<car::CarDescriptionComponent>& car,
                                                                     const std::shared_ptr<car::Controller>& controller,
                                                                     bool player, bool cop, zo::Color colour)
{
    const std::shared_ptr<car::RaycastDriver> driver =
        task.LoadRaycastDriver(car, controller, name, player, cop, true, colour);
    const std::shared_ptr<RaceScene> scene = task.GetScene();
    if (!driver || !scene)
        return nullptr;
    if (player)
    {
        scene->SetPlayer(driver);
        m_Drivers.SetLocal(driver);
    }
    InitWheelSmoke(driver->GetVehicleActor(), player ? kLocalWheelSmoke : kEnemyWheelSmoke);
    // The controller's type decides here, not the player flag: the inner cast is null for any
    // other controller, and a dynamic_cast of null stays null. A player's car driven by the test
    // AI therefore gets no driving input.
    if (auto* input = dynamic_cast<zo::IEventListener*>(dynamic_cast<car::PlayerCarController*>(controller.get())))
    {
        if (DrivingInput* driving = task.GetDrivingInput())
            driving->AddEventListener(input);
    }
    AddDriver(driver);
    driver->InitDebug(name, driver);
    scene->AddDriver(driver);
    SetAiPowerupChargeTimes(driver);
    const auto lights =
        component_ptr<car::LightsComponent>(driver->GetVehicleActor()->GetComponent(car::LightsComponent::Type()));
    if (lights)
    {
        const auto& variant = scene->GetEnvironmentVariant();
        // Without an environment variant the lights are switched off explicitly rather than left
        // as the prefab has them.
        lights->EnableLights(variant && variant->enableRaycastCarLights);
    }
    return driver;
}

// The scene matters only to the test AI, which replaces the player's controller when the task is
// multiplayer and the setting asks for it. Without a scene that AI is made with a null traffic
// manager.
std::shared_ptr<car::Controller> RaceComponent::CreatePlayerController(EventLoaderTask& task) const
{
    const std::shared_ptr<RaceScene> scene = task.GetScene();
    if (task.IsMultiplayer() && multiplayer::Settings::GetInstance().testAIForLocalPlayer)
        return std::make_shared<car::MultiplayerTestAIController>(scene ? scene->GetTrafficManager() : nullptr);
    return std::make_shared<car::PlayerCarController>(RaceServices::Get().options);
}

std::shared_ptr<car::Controller> RaceComponent::CreateAIController(EventLoaderTask& task,
                                                                   const OpponentsComponent::OpponentDescription& opponent,
                                                                   int direction, bool mayTurnAround,
                                                                   bool branchPrediction) const
{
    const std::shared_ptr<RaceScene> scene = task.GetScene();
    auto controller =
        std::make_shared<car::AICarController>(scene ? scene->GetTrafficManager() : nullptr, direction, mayTurnAround);
    controller->SetOpponentDescription(opponent);
    // Set on the controller after construction, like the opponent's description;
    // SetAiPowerupChargeTimes later reads that description back from the car's default controller.
    controller->m_ForkChoiceEnabled = branchPrediction;
    return controller;
}

// m_QuickRace picks the source, so it has to be set before a mode asks for the car. A missing
// service gives an empty handle, which the caller must expect. In a career the selected car is
// looked up per career, so the same career value goes into both calls.
RaceComponent::Handle<car::CarDescriptionComponent> RaceComponent::GetPlayerCarDescription() const
{
    const RaceServices& services = RaceServices::Get();
    if (m_QuickRace)
        return services.quickRace ? services.quickRace->SelectedCar : Handle<car::CarDescriptionComponent>();
    if (!services.game || !services.progression)
        return {};
    const gamedata::CareerType career = services.progression->GetSelectedCareer();
    return services.game->GetCarDescription(services.progression->GetSelectedCar(career), career);
}

void RaceComponent::InitWheelSmoke(const std::shared_ptr<Actor>& car, const zo::String& prefab)
{
    if (!car || debug::Tweaks::UseReducedPhysics())
        return;
    // Collected first: loading the smoke adds children to the tree being walked.
    korvstl::vector<std::shared_ptr<Actor>> actors;
    car->ForEachActor([&actors](const std::shared_ptr<Actor>& actor) { actors.push_back(actor); });
    // Every actor is offered and WheelSmokeSetup picks by name. Actors that the smoke prefab
    // itself brings in are not in the list, so they are not visited in turn.
    for (const auto& actor : actors)
        WheelSmokeSetup(actor, prefab);
}

void RaceComponent::WheelSmokeSetup(const std::shared_ptr<Actor>& actor, const zo::String& prefab)
{
    if (!actor || actor->GetName() != kWheelSmokeActor)
        return;
    // The loading task's cache comes first when one is set; otherwise the loader's default cache
    // serves, and with neither the actor is left without smoke.
    zo::m3g::ObjectCache* cache = m_Cache ? m_Cache : zo::m3g::Loader::GetDefaultObjectCache();
    if (!cache)
        return;
    // The effects component is added only once the prefab is in place under the actor, so a failed
    // prefab leaves the actor unchanged.
    if (SceneDeserializer::DeserializePrefab(prefab, EventLoaderTask::kPrefabRoot, actor, *cache, {}))
        actor->AddComponent(component_ptr<Component>(new car::WheelEffectsComponent()));
}

std::shared_ptr<Actor>
RaceComponent::InstancePrefabAtPosition(const Handle<track::TrackFixedPositionComponent>& position,
                                        const zo::String& prefab)
{
    // The prefab goes into the race's own scene, so SetVLMScene or the set-up must have provided
    // one before any line or object is placed.
    const std::shared_ptr<RaceScene> scene = m_Scene.lock();
    zo::m3g::ObjectCache* cache = m_Cache ? m_Cache : zo::m3g::Loader::GetDefaultObjectCache();
    if (!scene || !scene->GetScene() || !position || !cache)
        return nullptr;
    const std::shared_ptr<Actor> actor =
        SceneDeserializer::DeserializePrefab(prefab, EventLoaderTask::kPrefabRoot, scene->GetScene(), *cache, {});
    // An actor without a transform cannot be placed; it is still returned, since it is already in
    // the scene.
    if (!actor || !actor->GetTransformComponent())
        return actor;
    const track::TrackSplinePointInfo point = position->GetSplinePointInfo();
    actor->GetTransformComponent()->SetLocalPosition(point.position);
    // The yaw that turns the prefab's +Z axis onto the reversed normal, ignoring the normal's
    // height so that the prefab stays upright. For a normal of (1, 0, 0) the angle is -90 degrees,
    // the quaternion is about (0, -0.707, 0, 0.707), and +Z ends up at (-1, 0, 0).
    // CreateCrossableLine relies on this when it sets the flares out along local Z.
    const float angle = std::atan2(-point.normal.getX(), -point.normal.getZ());
    actor->GetTransformComponent()->SetLocalRotation(Quat(0.0f, std::sin(angle / 2.0f), 0.0f, std::cos(angle / 2.0f)));
    return actor;
}

// The scene passed in is used only to extract the animators; the prefab itself is placed by
// InstancePrefabAtPosition in the scene the race holds.
std::shared_ptr<Actor> RaceComponent::CreateCrossableLine(const std::shared_ptr<RaceScene>& scene,
                                                          const zo::String& prefab,
                                                          const Handle<track::TrackFixedPositionComponent>& position)
{
    const std::shared_ptr<Actor> actor = InstancePrefabAtPosition(position, prefab);
    if (!actor)
        return nullptr;
    if (scene)
        scene->ExtractM3GAnimators(actor);
    const track::TrackSplinePointInfo point = position->GetSplinePointInfo();
    // Replaces the position InstancePrefabAtPosition set with the point on the spline, keeping its
    // rotation. The flare offsets below are measured from there, so the line must not stay at a
    // point off the centre.
    if (actor->GetTransformComponent())
        actor->GetTransformComponent()->SetLocalPosition(point.splinePosition);
    // The flares stand at the road's edges; an edge without width keeps the prefab's place.
    if (const std::shared_ptr<Actor> flare = actor->FindChild(u"flare1"); flare && flare->GetTransformComponent())
    {
        // The minimum width is the negative side: with -8 and 8 as the widths, flare1 stands at z
        // = -8 and flare2 at z = 8. The rotation is set even when the width is too small to move
        // the flare.
        if (point.minimumTrackWidth < -0.0001f)
            flare->GetTransformComponent()->SetLocalPosition(Vector3(0.0f, 0.0f, point.minimumTrackWidth));
        flare->GetTransformComponent()->SetLocalRotation(kFlareRotation);
    }
    if (const std::shared_ptr<Actor> flare = actor->FindChild(u"flare2"); flare && flare->GetTransformComponent())
    {
        if (point.maximumTrackWidth > 0.0001f)
            flare->GetTransformComponent()->SetLocalPosition(Vector3(0.0f, 0.0f, point.maximumTrackWidth));
        flare->GetTransformComponent()->SetLocalRotation(kFlareRotation);
    }
    return actor;
}

RaceComponent::Handle<track::TrackFixedPositionComponent>
RaceComponent::GetPositionOfLine(const zo::String& name, const std::shared_ptr<RaceScene>& scene)
{
    if (!scene || !scene->GetScene())
        return {};
    for (const auto& actor : scene->GetScene()->GetRootActors())
    {
        // The first actor with the name ends the search, even if it carries no fixed position; a
        // later actor of the same name is not tried. Children of root actors are not searched
        // either.
        if (actor && actor->GetName() == name)
            return Handle<track::TrackFixedPositionComponent>(actor->GetComponent(track::TrackFixedPositionComponent::Type()));
    }
    return {};
}

// The car is moved and straightened before the camera is reset, because the camera takes its
// direction from the car. The camera and the flash are not tied to the driver given, which is why
// PutBackOnRoad comes here only for the local driver.
void RaceComponent::RespawnDriver(const std::shared_ptr<car::RaycastDriver>& driver, const track::TrackSplinePointInfo& point)
{
    if (!driver)
        return;
    driver->SetCarPosition(point.position);
    driver->resetOrientation();
    const std::shared_ptr<RaceScene> scene = m_Scene.lock();
    if (scene && scene->GetCameraControllerManager() && scene->GetCameraControllerManager()->GetChaseCamera())
        scene->GetCameraControllerManager()->GetChaseCamera()->ResetToCarRotation();
    if (RaceDisplay* layer = RaceDisplay::GetCurrent())
        layer->PlayWhiteFlash(1.0f);
}

void RaceComponent::PutBackOnRoad(const std::shared_ptr<car::RaycastDriver>& raycast, int lane)
{
    if (!raycast || !raycast->IsOnTrack() || !raycast->GetTrackPositionComponent()->GetPath())
        return;
    // Back on the road at its place along the path, in a lane of its own so that cars stuck
    // together do not land on each other: its own lane (by its place in the field) while no other
    // car stands near it, else whichever of the three lanes is the farthest from every other car.
    const auto& position = raycast->GetTrackPositionComponent();
    const track::TrackSplinePointInfo& here = position->GetSplinePoint();
    // The farthest a car may stand from the centre, from the narrower side less a 1.5 margin.
    // Edges at -5 and 4 give 2.5, so the outer lanes move in from 3 to 2.5. The floor of 0 puts
    // all lanes on the centre of a very narrow road and keeps the bounds of std::clamp in order,
    // without which its result is undefined.
    const float half = std::max(0.0f, std::min(here.maximumRoadWidth, -here.minimumRoadWidth) - 1.5f);
    const float along = position->GetLocalPathCoordinate().distance;
    // Straight-line distance from a candidate spot to the nearest other enabled car among the
    // race's drivers. With no such car it is infinite, so the car keeps its own lane.
    auto clearance = [&](float offset) {
        const Vectormath::Aos::Vector3 at = position->GetPath()->GetSplinePointInfo({along, offset}).position;
        float nearest = std::numeric_limits<float>::infinity();
        for (const auto& other : GetDrivers())
        {
            const auto* car = dynamic_cast<const car::RaycastDriver*>(other.get());
            if (car && car != raycast.get() && car->IsEnabled())
                nearest = std::min(nearest, Vectormath::Aos::length(car->GetCarPosition() - at));
        }
        return nearest;
    };
    constexpr float kClear = 6.0f; // metres between the centres of two cars put side by side or in line
    // Lanes 0, 1 and 2 give -3, 0 and 3 before clamping, and higher numbers wrap: lane 5 gives 3.
    // The lane number must not be negative, since % would then keep the sign.
    float lateral = std::clamp(3.0f * float(lane % 3 - 1), -half, half);
    if (clearance(lateral) < kClear)
    {
        // Starts below any distance so that the first slot is always taken. Slots run from the
        // car's own lane and only a strictly larger clearance replaces it, so ties go to the
        // earlier slot. For lane 1 with clearances of 2 at 0, 5 at 3 and 5 at -3, the car goes to
        // 3. The winner may still be nearer than kClear.
        float best = -1.0f;
        for (const int slot : {0, 1, 2})
        {
            const float offset = std::clamp(3.0f * float((lane + slot) % 3 - 1), -half, half);
            const float clear = clearance(offset);
            if (clear > best)
            {
                best = clear;
                lateral = offset;
            }
        }
    }
    // The track position moves first, at the same distance along the path, and the car is then put
    // at the point it yields.
    position->UpdateFromSplineCoordinate(
        track::TrackSplineCoordinate(position->GetLocalPathCoordinate().distance, lateral));
    const track::TrackSplinePointInfo& point = position->GetSplinePoint();
    if (raycast == GetLocalDriver())
    {
        RespawnDriver(raycast, point);
    }
    else
    {
        raycast->SetCarPosition(point.position);
        raycast->resetOrientation();
    }
}

// ---- Power-ups and default actions ----------------------------------------------------------

std::function<bool(powerups::PowerUpID)> RaceComponent::OfferedPowerUps() const
{
    // An empty function means no restriction; calling one throws, so whoever receives it must test
    // it first.
    if (!m_RaceDescription)
        return {};
    // Holds its own copy of the handle, so a later SetRaceDescription does not change a function
    // already handed out.
    return [description = m_RaceDescription](powerups::PowerUpID id) { return description->IsPowerUpEnabled(id); };
}

void RaceComponent::LoadPowerUps(const std::shared_ptr<car::RaycastDriver>& driver, bool nitroOnly)
{
    powerups::PowerUpLoadOptions options;
    options.nitroOnly = nitroOnly;
    options.multiplayer = m_Multiplayer;
    // Until a local driver is set every car counts as local, so the player's car has to be loaded
    // before the others for them to be told apart.
    options.local = !m_Drivers.GetLocal() || driver == m_Drivers.GetLocal();
    options.offered = OfferedPowerUps();
    powerups::LoadPowerUps(driver, options);
}

void RaceComponent::SetAiPowerupChargeTimes(const std::shared_ptr<car::RaycastDriver>& driver)
{
    // Looks at the car's default controller, not the current one, so the result does not depend on
    // who is driving at the moment. Cars without an AI controller there are left alone.
    const auto* ai = driver ? dynamic_cast<const car::AICarController*>(driver->m_DefaultController.get()) : nullptr;
    if (!ai)
        return;
    // The opponent's ranges are kept in power-up order without the nitro.
    static constexpr powerups::PowerUpID kOrder[] = {powerups::PowerUpID::Overdrive, powerups::PowerUpID::OilSlick,
                                                     powerups::PowerUpID::Jammer,    powerups::PowerUpID::Roadblock,
                                                     powerups::PowerUpID::SpikeStrip, powerups::PowerUpID::EMP};
    powerups::AiChargeTimes times{};
    const auto& ranges = ai->GetOpponentDescription().ChargeTimes;
    // Moves each range from its place in the opponent's list to the slot of its power-up: the
    // third range, index 2, goes to the jammer. The nitro keeps its zero-initialised entry. The
    // list may hold at most as many ranges as kOrder has entries, and a change of order in one
    // must be made in the other.
    for (size_t i = 0; i < ranges.size(); ++i)
        times[static_cast<size_t>(kOrder[i])] = {ranges[i].first, ranges[i].second};
    powerups::SetAiPowerupChargeTimes(driver, times);
}

void RaceComponent::AddDefaultActions(EventLoaderTask& task)
{
    const std::shared_ptr<RaceScene> scene = task.GetScene();
    if (!scene || !task.GetDriverActionManager())
        return;
    // Traffic cars are passed as a list of their own, copied from the pool at this moment, and the
    // list stays empty without a traffic manager. Cars that join the pool later are not in it.
    korvstl::vector<std::shared_ptr<car::Driver>> traffic;
    if (scene->GetTrafficManager())
    {
        for (const auto& car : scene->GetTrafficManager()->GetPool())
            traffic.push_back(car);
    }
    driveractions::AddDefaultActions(scene, task.GetDriverActionManager(), m_Drivers.GetDrivers(), traffic);
}

} // namespace event
} // namespace velmor
