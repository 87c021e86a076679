/*
 * Stages two endings around the cinematic state's target car: one watches it drive off, the other
 * plays its wreck in slow motion. Activation does the setup in both: it puts the drivers into
 * scripted states, then builds a track camera and hands it to the scene's camera manager. After
 * that the timed base classes count towards the trigger time, and reaching it calls OnFinish,
 * which undoes the sound fade or the slow motion. The explode piece also advances its crash
 * sequence and time scale on each fixed step until it finishes. Race, scene and target are looked
 * up afresh at each use and may be absent, so each step of the setup checks for what it needs.
 */
#include "velmor/event/state/CarCinematicComponents.h"

#include "velmor/cameras/CameraControllerManager.h"
#include "velmor/cameras/TrackPositionCameraController.h"
#include "velmor/car/CarCrashManager.h"
#include "velmor/car/CarFeedback.h"
#include "velmor/car/HealthComponent.h"
#include "velmor/car/RaycastDriver.h"
#include "velmor/debug/Tweaks.h"
#include "velmor/event/RaceComponent.h"
#include "velmor/event/RaceViews.h"
#include "velmor/event/state/CinematicStateComponent.h"
#include "velmor/physics/PhysicsWorld.h"
#include "velmor/physics/RigidBodyComponent.h"
#include "velmor/sound/SoundManager.h"
#include "velmor/track/TrackPositionComponent.h"
#include "velmor/traffic/TrafficDriver.h"
#include "velmor/traffic/TrafficManager.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/ComponentType.h"
#include "zo/componentsold/ComponentTypeDefinition.h"
#include "zo/serialization/Handles.h"
#include "zo/Timer.h"

#include <algorithm>

namespace velmor {
namespace event {
namespace state {

using zo::componentsold::ComponentType;
using zo::componentsold::component_ptr;

namespace {

// Escape: the player under its cutscene controller, enabled, dynamic, group 2; every other car
// disabled with its controller off; traffic off.
constexpr RaceComponent::DriverStateMod kEscapeLocalMod = 6545;
constexpr RaceComponent::DriverStateMod kEscapeOthersMod = 8194;
// Explode: the car on its inactive autopilot, dynamic, group 2.
constexpr RaceComponent::DriverStateMod kExplodeMod = 1418;

// The running race: the race layer's, or the one a race without a layer has declared.
RaceComponent* Race()
{
    // The returned pointer is not owned and may be null when neither source has a race, so callers
    // test it before use.
    RaceDisplay* layer = RaceDisplay::GetCurrent();
    return layer && layer->GetRaceComponent() ? layer->GetRaceComponent().get() : RaceComponent::GetRaceInProgress();
}

// A layer without a scene does not end the search: the scene of whatever Race() finds is tried
// next. The result can still be null.
std::shared_ptr<RaceScene> Scene()
{
    RaceDisplay* layer = RaceDisplay::GetCurrent();
    if (layer && layer->GetRaceScene())
        return layer->GetRaceScene();
    RaceComponent* race = Race();
    return race ? race->GetVLMScene() : nullptr;
}

std::shared_ptr<car::RaycastDriver> Target(CinematicComponent& piece)
{
    // The owner is set only when the state activates, so a piece asked before then gets no target.
    CinematicStateComponent* owner = piece.GetOwner();
    return owner ? owner->GetTargetDriver(kTargetOwn) : nullptr;
}

zo::componentsold::component_ptr<zo::componentsold::transforms::TransformComponent> TransformOf(
    const car::RaycastDriver& driver)
{
    // A driver without a vehicle actor yields an empty pointer instead of a dereferenced null.
    const auto& actor = driver.GetVehicleActor();
    return actor ? zo::componentsold::component_ptr<zo::componentsold::transforms::TransformComponent>(
                       actor->GetTransformComponent())
                 : zo::componentsold::component_ptr<zo::componentsold::transforms::TransformComponent>();
}

} // namespace

// ---- Escape car -----------------------------------------------------------------------------

EscapeCarCinematicComponent::EscapeCarCinematicComponent()
{
    // Holds for a piece made in code. One loaded from data takes its record's trigger time
    // instead, which is 0 if the key is missing.
    SetTriggerTime(2.0f);
}

EscapeCarCinematicComponent::~EscapeCarCinematicComponent() = default;

ZO_COMPONENT_TYPE(EscapeCarCinematicComponent, TimedCallbackComponent, {.loads = true});

void EscapeCarCinematicComponent::OnActivate()
{
    // The base call zeroes the clock. Without it a second activation would carry on from the old
    // time and finish almost at once.
    TimedCallbackComponent::OnActivate();
    if (RaceComponent* race = Race())
        race->SetDriverStates(kEscapeLocalMod, kEscapeOthersMod, RaceComponent::kTrafficOff);
    const auto scene = Scene();
    const auto target = Target(*this);
    if (scene && target && scene->GetCameraControllerManager())
    {
        auto camera = std::make_shared<cameras::TrackPositionCameraController>();
        camera->SetTrackComponent(scene->GetTrackComponent());
        camera->SetTarget(TransformOf(*target));
        camera->SetTrackSpaceVelocity(0.1f, 0.1f);
        camera->m_HeightAboveTrack = debug::Tweaks::GetInstance()->CameraHeightAboveTrack;
        camera->SetMaxDistanceForFollowingTarget(60.0f);
        track::TrackSplineCoordinate coordinate = camera->GetCoordinate();
        camera->UpdateSplinePosition(coordinate, 0.0f);
        // The manager shares ownership of the camera, so the placement below still reaches the
        // camera it was given.
        scene->GetCameraControllerManager()->CrossFadeTo(camera, 0.0f, true);
        // The distance is local to one path, so it is passed together with that path; the lateral
        // offset of 0 puts the camera on the path's own line. A target with no track position
        // leaves the camera where the update above put it.
        if (const auto& position = target->GetTrackPositionComponent())
            camera->SetTrackPosition({position->GetLocalPathDistance(), 0.0f}, position->GetPath());
    }
    // The pursuing cop stops. A race with no cop names the player in both places (the road
    // race): the car the camera watches drive off stays.
    if (CinematicStateComponent* owner = GetOwner())
    {
        if (const auto cop = owner->GetCop(); cop && cop != target)
            cop->SetEnabled(false);
    }
    if (const auto sound = sound::SoundManager::GetSoundManager())
        sound->StartCategoryFade(zo::StringFromCString(sound::kCategoryEngine), sound::SoundManager::kFadeSpeedNormal,
                                 0.0f);
}

void EscapeCarCinematicComponent::OnFinish()
{
    // Counterpart of the fade to 0 begun in OnActivate: engine sounds go straight back to full
    // volume, before the completion callback runs.
    if (const auto sound = sound::SoundManager::GetSoundManager())
        sound->SetCategoryVolume(sound::kCategoryEngine, 1.0f);
}

// ---- Explode car ----------------------------------------------------------------------------

ExplodeCarCinematicComponent::ExplodeCarCinematicComponent() : m_CrashManager(std::make_unique<car::CarCrashManager>())
{
}

// Defined here because the header only forward-declares CarCrashManager, and unique_ptr needs the
// complete type to delete it.
ExplodeCarCinematicComponent::~ExplodeCarCinematicComponent() = default;

ZO_COMPONENT_TYPE(ExplodeCarCinematicComponent, FixedUpdateTimedCallbackComponent, {.loads = true});

void ExplodeCarCinematicComponent::LoadData(zo::componentsold::ISceneLookup& lookup,
                                            const zo::serialization::Object& record)
{
    FixedUpdateTimedCallbackComponent::LoadData(lookup, record);
    // Selects the outro variant: every driver is put into the explode state instead of the target
    // alone, traffic is cleared, and the trigger time is replaced on activation.
    m_IsOutro = record.Get<bool>(u"IsOutro", false);
    m_SlowMotionTime = record.Get<float>(u"SlowdownFadeInDurationSecs", 0.0f);
    m_SlowdownDuration = record.Get<float>(u"SlowdownDurationSecs", 0.0f);
    m_SlowdownMagnitude = record.Get<float>(u"SlowdownMagnitude", 0.0f);
    m_SlowdownFadeOutDuration = record.Get<float>(u"SlowdownFadeOutDurationSecs", 0.0f);
}

float ExplodeCarCinematicComponent::TimeScaleAt(float t)
{
    if (t <= kSlowHold)
        return kSlowScale;
    // Starts from the held scale, so there is no jump at the end of the hold. At t = 0.375 this
    // gives 0.175 / 0.35 + 0.2 = 0.7; at t = 1 the sum is about 2.49 and the minimum caps it at 1.
    return std::min(1.0f, (t - kSlowHold) / kRamp + kSlowScale);
}

void ExplodeCarCinematicComponent::ApplyTimeScale(float scale)
{
    if (RaceDisplay* layer = RaceDisplay::GetCurrent())
        layer->SetSimulationSpeed(scale);
    else if (const auto scene = Scene(); scene && scene->GetPhysicsWorld())
        scene->GetPhysicsWorld()->timeScale = scale;
    // The exact comparison works because full speed always arrives as the literal 1.0f, from the
    // cap in TimeScaleAt or from the restoring calls.
    m_SlowMotion = scale != 1.0f;
}

void ExplodeCarCinematicComponent::OnActivate()
{
    FixedUpdateTimedCallbackComponent::OnActivate();
    RaceDisplay* layer = RaceDisplay::GetCurrent();
    if (layer)
        layer->PlayWhiteFlash(0.6f);
    const auto target = Target(*this);
    RaceComponent* race = Race();
    if (m_IsOutro && race)
        race->SetDriverStates(kExplodeMod, kExplodeMod, RaceComponent::kTrafficPlacementOff);
    else
        RaceComponent::SetStateForRaycastDriver(target.get(), kExplodeMod);
    if (target)
    {
        m_CrashManager->Initialize(target, 0);
        if (const auto& feedback = target->GetFeedback())
            feedback->InstanceEffect(kExplosionEffect, true,
                                     Vectormath::Aos::Matrix4(target->GetCarRotation(), target->GetCarPosition()),
                                     Vectormath::Aos::Quat::identity());
    }

    const auto scene = Scene();
    if (target && scene && scene->GetCameraControllerManager())
    {
        // The camera starts ahead of the car in the way it travels along the track.
        const auto& position = target->GetTrackPositionComponent();
        const auto& body = target->GetRigidBodyComponent();
        float sign = 0.0f;
        if (position && body)
        {
            // Only the sign of this product matters: positive when the car moves along the path's
            // direction, negative when it moves against it.
            const float along = Vectormath::Aos::dot(position->GetSplinePoint().tangent, body->GetLinearVelocity());
            sign = along > 0.0f ? 1.0f : (along < 0.0f ? -1.0f : 0.0f);
        }
        m_Camera = std::make_shared<cameras::TrackPositionCameraController>();
        m_Camera->SetTrackComponent(scene->GetTrackComponent());
        m_Camera->SetTarget(TransformOf(*target));
        // The glide opposes the travel direction, so the camera closes in on the car from ahead. A
        // car at rest has sign 0, which gives no lead and no glide.
        m_Camera->SetTrackSpaceVelocity(-kCameraGlide * sign, 0.1f);
        m_Camera->m_HeightAboveTrack = debug::Tweaks::GetInstance()->CameraHeightAboveTrack;
        m_Camera->m_ZoomWithDistance = true;
        m_Camera->m_AvoidCars = true;
        // The wreck may lie behind the roadblock it crashed into: the camera then rises over it.
        m_Camera->m_SightWorld = scene->GetPhysicsWorld().get();
        // With the car at 200 m, travelling along the path puts the camera at 250 m, and
        // travelling against it at 150 m.
        track::TrackSplineCoordinate coordinate{kCameraLead * sign + (position ? position->GetLocalPathDistance() : 0.0f),
                                                kCameraLateral};
        scene->GetCameraControllerManager()->SnapTo(m_Camera);
        m_Camera->SetTrackPosition(coordinate, position ? position->GetPath() : zo::componentsold::component_ptr<track::PathComponent>());
        m_Camera->UpdateSplinePosition(coordinate, 0.0f);
    }

    if (m_IsOutro && scene && scene->GetTrafficManager() && target && target->GetHealth())
    {
        // Only the traffic car the wreck last hit stays in the picture.
        const auto& other = target->GetHealth()->GetLastCollision().other;
        // With no last collision this is null and the loop disables all pooled traffic. The null
        // test inside the loop keeps a traffic driver without an actor from matching it.
        const auto hitActor = other ? other->GetActor() : nullptr;
        for (const auto& traffic : scene->GetTrafficManager()->GetPool())
        {
            if (traffic)
                traffic->SetEnabled(hitActor && traffic->GetVehicleActor() == hitActor);
        }
    }
    // Replaces the loaded trigger time, so GetDurationSecs reports the tuned wait from here on.
    if (m_IsOutro)
        SetTriggerTime(debug::Tweaks::GetInstance()->OutroOutroExplodeBannerWaitTime);
    // Restarts the curve at its slowest point on every activation.
    m_SlowMotionTime = 0.0f;
}

void ExplodeCarCinematicComponent::OnFixedUpdate(const zo::Timestep& step)
{
    // The base step may call Finish, and so OnFinish, before it returns. Going on to apply the
    // curve after that could put the race back into slow motion.
    FixedUpdateTimedCallbackComponent::OnFixedUpdate(step);
    if (IsFinished())
        return; // finishing put time back to full speed
    m_SlowMotionTime += static_cast<float>(step.m_Milliseconds) * 0.001f;
    const float scale = TimeScaleAt(m_SlowMotionTime);
    m_CrashManager->Update(step);
    ApplyTimeScale(scale);
}

void ExplodeCarCinematicComponent::OnFinish()
{
    // Finish calls this before the completion callback, so the callback already runs at full
    // speed.
    ApplyTimeScale(1.0f);
}

void ExplodeCarCinematicComponent::OnDeactivate()
{
    // Left early (a restart, a skipped outro): the race must not stay in slow motion.
    if (m_SlowMotion)
        ApplyTimeScale(1.0f);
    // Runs for the outro and the plain variant alike, whether or not the piece had finished.
    if (const auto scene = Scene(); scene && scene->GetTrafficManager())
        scene->GetTrafficManager()->m_SpawningEnabled = true;
}

void RegisterCarCinematicComponentTypes()
{
    ComponentType::RegisterComponentType(EscapeCarCinematicComponent::Type());
    ComponentType::RegisterComponentType(ExplodeCarCinematicComponent::Type());
}

} // namespace state
} // namespace event
} // namespace velmor
