/*
 * Stages two timed cutscenes around an opponent: a slow-motion swing between two cars carried
 * along the main path, and a much shorter crackdown cut between cars it films but does not place.
 * Activation sets driver states and creates a camera; fixed updates aim the camera; frame updates
 * step the clock, slow time down and trigger one flash and one fade back. The curve functions work
 * from the time alone and answer a negative value or false past their end, on which callers change
 * nothing. Finishing puts time back to full speed.
 */
#include "velmor/event/state/SpawnOpponentCinematicComponent.h"

#include "velmor/cameras/CameraController.h"
#include "velmor/cameras/CameraControllerManager.h"
#include "velmor/cameras/CutscenePlayer.h"
#include "velmor/car/RaycastDriver.h"
#include "velmor/event/RaceComponent.h"
#include "velmor/event/RaceViews.h"
#include "velmor/event/state/CinematicStateComponent.h"
#include "velmor/physics/PhysicsWorld.h"
#include "velmor/physics/RigidBodyComponent.h"
#include "velmor/sound/SoundManager.h"
#include "velmor/track/PathComponent.h"
#include "velmor/track/TrackPositionComponent.h"
#include "zo/componentsold/ComponentType.h"
#include "zo/componentsold/ComponentTypeDefinition.h"
#include "zo/math/MathFunctions.h"
#include "zo/Timer.h"

#include <algorithm>

namespace velmor {
namespace event {
namespace state {

using Vectormath::Aos::Matrix4;
using Vectormath::Aos::Point3;
using Vectormath::Aos::Vector3;
using Vectormath::Aos::Vector4;
using zo::componentsold::ComponentType;

namespace {

constexpr float kFieldOfView = 62.0f;
constexpr float kFlashSeconds = 0.55f;
// Seconds by which the fade to the in-game camera ends ahead of its cutscene. A spawn fade begun
// at 5.25 lasts 5.75 - 5.25 - 0.05 = 0.45 s.
constexpr float kFadeBackMargin = 0.05f;
constexpr float kLookAtLift = 0.4f;

// Spawn-opponent phase limits.
constexpr float kSwingStart = 2.0f;
constexpr float kSlowest = 3.25f;
constexpr float kSlowEnd = 4.75f;
constexpr float kEnd = 5.75f;
// Lies inside the last camera blend (4.75 to 5.75), so the fade overlaps the second half of the
// swing back.
constexpr float kFadeBackStart = 5.25f;

// Crackdown phase limits.
constexpr float kCrackdownIn = 0.15f;
constexpr float kCrackdownOut = 0.3f;
constexpr float kCrackdownEnd = 0.43f;

// Driver-state modes: every car on the cutscene controller, kinematic, out of collisions
// (spawn-opponent); the player on its autopilot, the rest as they are (crackdown).
constexpr RaceComponent::DriverStateMod kSpawnAllCarsMod = 6738;
constexpr RaceComponent::DriverStateMod kCrackdownPlayerMod = 6537;

const zo::String kTyresCategory = u"sounds/in_game/tyres";
const zo::String kPowerUpsCategory = u"sounds/in_game/powerups";

RaceComponent* CurrentRace()
{
    RaceDisplay* layer = RaceDisplay::GetCurrent();
    return layer ? layer->GetRaceComponent().get() : nullptr;
}

std::shared_ptr<RaceScene> CurrentScene()
{
    RaceDisplay* layer = RaceDisplay::GetCurrent();
    return layer ? layer->GetRaceScene() : nullptr;
}

cameras::CameraControllerManager* CameraManager()
{
    const auto scene = CurrentScene();
    return scene ? scene->GetCameraControllerManager().get() : nullptr;
}

void SetPhysicsTimeScale(float scale)
{
    if (const auto scene = CurrentScene(); scene && scene->GetPhysicsWorld())
        scene->GetPhysicsWorld()->timeScale = scale;
}

// Describes the car by its point on the track spline, not by its body's transform. On false the
// frame is left unset, so callers must not read it; true also proves that the driver and its track
// position exist.
bool SplineFrame(const std::shared_ptr<car::RaycastDriver>& driver, CarSplineFrame& frame)
{
    if (!driver || !driver->GetTrackPositionComponent())
        return false;
    const track::TrackSplinePointInfo& point = driver->GetTrackPositionComponent()->GetSplinePoint();
    frame.position = point.position;
    frame.tangent = point.tangent;
    // The tangent turned a quarter circle about Y and flattened: (0, 0, -1) gives (1, 0, 0).
    frame.side = Vector3(-point.tangent.getZ(), 0.0f, point.tangent.getX());
    return true;
}

// The weight is not clamped here; the phase limits in the CameraAt functions keep it between 0 and
// 1.
Vector3 Lerp(const Vector3& a, const Vector3& b, float t)
{
    return a * (1.0f - t) + b * t;
}

CameraView Blend(const CameraView& a, const CameraView& b, float t)
{
    return {Lerp(a.from, b.from, t), Lerp(a.to, b.to, t)};
}

Vector3 WithHeight(Vector3 v, float y)
{
    v.setY(y);
    return v;
}

// The height of from is measured above the road, since WithHeight drops the car's own height and
// PlaceCamera adds the ground later; the look-at point keeps its world height. For a car at the
// origin with tangent (0, 0, -1), from is (1.25, kCameraHeight, 3).
CameraView SideView(const CarSplineFrame& car)
{
    return {WithHeight(car.position - 3.0f * car.tangent + 1.25f * car.side, SpawnOpponentCinematicComponent::kCameraHeight),
            car.position};
}

CameraView RearView(const CarSplineFrame& car)
{
    return {WithHeight(car.position - 3.25f * car.tangent, SpawnOpponentCinematicComponent::kCameraHeight),
            car.position + Vector3(0.0f, kLookAtLift, 0.0f)};
}

// Puts the camera at from, raised by the road's height under it, looking at to.
void PlaceCamera(cameras::DumbCameraController& camera, CinematicStateComponent* owner, CameraView view)
{
    // The view is passed by value, so adding the ground height here does not build up in the
    // caller's copy.
    if (owner)
        view.from.setY(view.from.getY() + owner->CalcGroundHeight(view.from.getX(), view.from.getZ()));
    camera.SetTransform(zo::math::lookAt(Point3(view.from), Point3(view.to), Vector3(0.0f, 1.0f, 0.0f)));
}

std::shared_ptr<cameras::DumbCameraController> NewCamera()
{
    auto camera = std::make_shared<cameras::DumbCameraController>();
    camera->m_FieldOfView = kFieldOfView;
    return camera;
}

// The crackdown's ease: a smoothstep from full speed (a = 1) to the slowest (a = 0).
float CrackdownEase(float a)
{
    // The smoothstep is rescaled to run from kSlowestSpeed to 1, so a = 0.5 lands halfway between
    // them. The clamp holds that range against rounding.
    const float s = a * a * (3.0f - 2.0f * a) * (1.0f - SpawnCrackdownOpponentCinematicComponent::kSlowestSpeed) +
                    SpawnCrackdownOpponentCinematicComponent::kSlowestSpeed;
    return std::clamp(s, SpawnCrackdownOpponentCinematicComponent::kSlowestSpeed, 1.0f);
}

} // namespace

// ---- Spawn opponent -------------------------------------------------------------------------

SpawnOpponentCinematicComponent::SpawnOpponentCinematicComponent()
{
    SetTriggerTime(kDefaultTriggerTime);
}

ZO_COMPONENT_TYPE(SpawnOpponentCinematicComponent, TimedCallbackComponent, {.loads = true});

// Speed over the cutscene: full, a linear ramp down, a hold, a linear ramp up. At t = 2.625 the
// ramp gives 1 - 0.625 / 1.25 = 0.5. The -1 after the end means no value, so callers must test the
// sign before applying it.
float SpawnOpponentCinematicComponent::TimeScaleAt(float t)
{
    if (t < kSwingStart)
        return 1.0f;
    if (t < kSlowest)
        return 1.0f - std::min((t - kSwingStart) / (kSlowest - kSwingStart), 1.0f);
    if (t < kSlowEnd)
        return kSlowestTimeScale;
    if (t < kEnd)
        return std::min(t - kSlowEnd, 1.0f);
    return -1.0f;
}

bool SpawnOpponentCinematicComponent::CameraAt(float t, const CarSplineFrame& own, const CarSplineFrame& other,
                                               CameraView& view)
{
    if (t < kSwingStart)
    {
        // Falls from 1 to 0 along a square, so the camera leaves the side view quickly and settles
        // gently behind the car: at t = 1 it is 0.25. At t = 2 it reaches exactly the rear view
        // from which the next phase starts, so there is no jump.
        const float a = (1.0f - t / kSwingStart) * (1.0f - t / kSwingStart);
        const Vector3 lift(0.0f, kLookAtLift, 0.0f);
        view.from = WithHeight(Lerp(RearView(own).from, SideView(own).from, a), kCameraHeight);
        view.to = Lerp(own.position + lift, own.position, a);
    }
    else if (t < kSlowest)
    {
        view = Blend(RearView(own), SideView(other), (t - kSwingStart) / (kSlowest - kSwingStart));
    }
    else if (t < kSlowEnd)
    {
        view = SideView(other);
    }
    else if (t < kEnd)
    {
        // The elapsed time serves directly as the blend weight because this phase lasts exactly 1
        // s. If kSlowEnd or kEnd changes, it needs dividing by the phase length, as the swing
        // above does.
        view = Blend(SideView(other), RearView(own), t - kSlowEnd);
    }
    else
    {
        return false;
    }
    return true;
}

void SpawnOpponentCinematicComponent::OnActivate()
{
    TimedCallbackComponent::OnActivate();
    RaceComponent* race = CurrentRace();
    if (race)
        race->SetDriverStates(kSpawnAllCarsMod, kSpawnAllCarsMod, RaceComponent::kTrafficOff);
    m_Camera = NewCamera();
    if (cameras::CameraControllerManager* manager = CameraManager())
        manager->SnapTo(m_Camera);
    const auto local = race ? std::dynamic_pointer_cast<car::RaycastDriver>(race->GetLocalDriver()) : nullptr;
    const bool cop = local && local->IsPoliceCar();
    // Without a local RaycastDriver the racer counts as the own side.
    m_OwnSide = cop ? kTargetCop : kTargetRacer;
    m_OtherSide = cop ? kTargetRacer : kTargetCop;
    const auto own = GetOwner() ? GetOwner()->GetTargetDriver(m_OwnSide) : nullptr;
    if (own && own->GetTrackPositionComponent() && own->GetTrackPositionComponent()->GetPath())
    {
        const auto& position = *own->GetTrackPositionComponent();
        // The cursor runs along the main path, so a car that starts on another path has its
        // distance converted first. UpdateCarOnSpline places both cars from this one value.
        m_CursorDistance = position.GetPath()->MapCurrentPathToMainPath(position.GetLocalPathDistance());
    }
    // A step of 0 places the cars at once through the MoveCar overload that takes no time; the
    // camera is aimed after them.
    UpdateCarsOnSpline(0.0f);
    UpdateCamera();
}

void SpawnOpponentCinematicComponent::OnReset()
{
    TimedCallbackComponent::OnReset();
    // These two latches are cleared on reset, not on activation, so a replay needs a reset to
    // flash and fade again.
    m_FlashPlayed = false;
    m_CameraFaded = false;
}

void SpawnOpponentCinematicComponent::OnFixedUpdate(const zo::Timestep& step)
{
    const float milliseconds = static_cast<float>(step.m_Milliseconds);
    // Metres or other units follow from kCarSpeed, which is distance per second: a 20 ms step adds
    // 0.02 * kCarSpeed. The sum is not wrapped here but for each car when it is placed.
    m_CursorDistance += milliseconds * 0.001f * kCarSpeed;
    UpdateCarsOnSpline(milliseconds);
    UpdateCamera();
}

void SpawnOpponentCinematicComponent::UpdateCarsOnSpline(float milliseconds)
{
    CinematicStateComponent* owner = GetOwner();
    if (!owner)
        return;
    if (const auto own = owner->GetTargetDriver(m_OwnSide))
        UpdateCarOnSpline(milliseconds, *own, 0.0f);
    // The other car shares the cursor and differs only by this offset, so the gap along the path
    // stays constant.
    if (const auto other = owner->GetTargetDriver(m_OtherSide))
        UpdateCarOnSpline(milliseconds, *other, OtherSideOffset(m_OtherSide));
}

void SpawnOpponentCinematicComponent::UpdateCarOnSpline(float milliseconds, car::RaycastDriver& driver, float offset)
{
    const auto& position = driver.GetTrackPositionComponent();
    if (!position || !position->GetPath())
        return;
    const track::PathComponent* main = position->GetPath()->GetMainPath();
    // An empty or reversed range must stop here: with a length of 0 or less the wrapping loops
    // below could run forever.
    if (!main || main->GetEndDistance() <= main->GetStartDistance())
        return;
    const float length = main->GetEndDistance() - main->GetStartDistance();
    float d = m_CursorDistance + offset;
    // Wraps the distance into 0 up to, but not including, length. With a length of 1000, -30
    // becomes 970 and 1030 becomes 30.
    while (d < 0.0f)
        d += length;
    while (d >= length)
        d -= length;
    const track::TrackSplinePointInfo point = main->GetSplinePointInfo({d, 0.0f});
    const Vector3 side(-point.tangent.getZ(), 0.0f, point.tangent.getX());
    // The car's forward direction is its negative Z axis.
    const Matrix4 transform(Vector4(side, 0.0f), Vector4(0.0f, 1.0f, 0.0f, 0.0f), Vector4(-point.tangent, 0.0f),
                            Vector4(point.position, 1.0f));
    if (milliseconds < 1.0f)
        cameras::CutscenePlayer::MoveCar(driver.GetTrackComponent(), driver, transform);
    else
        cameras::CutscenePlayer::MoveCar(milliseconds, driver.GetTrackComponent(), driver, transform);
}

void SpawnOpponentCinematicComponent::UpdateCamera()
{
    CinematicStateComponent* owner = GetOwner();
    CarSplineFrame own, other;
    // Both cars are needed in every phase, because the views of both feed CameraAt. If one has no
    // spline point, the camera keeps its last transform.
    if (!m_Camera || !owner || !SplineFrame(owner->GetTargetDriver(m_OwnSide), own) ||
        !SplineFrame(owner->GetTargetDriver(m_OtherSide), other))
        return;
    CameraView view;
    if (CameraAt(GetCurrentTime(), own, other, view))
        PlaceCamera(*m_Camera, owner, view);
}

void SpawnOpponentCinematicComponent::OnFrameUpdate(const zo::Timestep& step)
{
    // The clock is stepped first, so the finish test and the time read below belong to this frame.
    Step(step);
    // A piece that finished early keeps the time scale its finish restored.
    if (IsFinished())
        return;
    const float t = GetCurrentTime();
    if (const float scale = TimeScaleAt(t); scale >= 0.0f)
        SetPhysicsTimeScale(scale);
    // Comparing with >= and a latch makes the flash fire once even if a long frame jumps over the
    // moment, say from 3.2 to 3.3.
    if (!m_FlashPlayed && t >= kSlowest)
    {
        m_FlashPlayed = true;
        if (RaceDisplay* layer = RaceDisplay::GetCurrent())
            layer->PlayWhiteFlash(kFlashSeconds);
    }
    if (!m_CameraFaded && t >= kFadeBackStart)
    {
        m_CameraFaded = true;
        if (cameras::CameraControllerManager* manager = CameraManager())
            manager->CrossFadeToInGameCamera(kEnd - t - kFadeBackMargin, true);
    }
}

void SpawnOpponentCinematicComponent::OnFinish()
{
    // Comes before the owner test, so that physics returns to normal speed even without an owner.
    SetPhysicsTimeScale(1.0f);
    CinematicStateComponent* owner = GetOwner();
    if (!owner)
        return;
    for (const CinematicTarget side : {m_OwnSide, m_OtherSide})
    {
        const auto driver = owner->GetTargetDriver(side);
        if (!driver || !driver->GetRigidBodyComponent())
            continue;
        // The cars were carried along the spline, so they are given matching motion for the
        // handover: cutscene speed along their own forward axis, and no spin.
        const Vector3 forward = Vectormath::Aos::rotate(driver->GetCarRotation(), Vector3(0.0f, 0.0f, -1.0f));
        driver->GetRigidBodyComponent()->SetLinearVelocity(forward * kCarSpeed);
        driver->GetRigidBodyComponent()->SetAngularVelocity(Vector3(0.0f));
    }
}

// ---- Crackdown spawn ------------------------------------------------------------------------

SpawnCrackdownOpponentCinematicComponent::SpawnCrackdownOpponentCinematicComponent()
{
    SetTriggerTime(kDefaultTriggerTime);
}

ZO_COMPONENT_TYPE(SpawnCrackdownOpponentCinematicComponent, TimedCallbackComponent, {.loads = true});

// Eases down until 0.15, holds, and eases back up from 0.3 to 0.43. At t = 0.365 the weight is
// 0.065 / 0.13 = 0.5, halfway between slowest and full speed. As with TimeScaleAt, a negative
// result means no value.
float SpawnCrackdownOpponentCinematicComponent::SimulationSpeedAt(float t)
{
    if (t < kCrackdownIn)
        return CrackdownEase(1.0f - t / kCrackdownIn);
    if (t < kCrackdownOut)
        return kSlowestSpeed;
    if (t < kCrackdownEnd)
        return CrackdownEase((t - kCrackdownOut) / (kCrackdownEnd - kCrackdownOut));
    return -1.0f;
}

CameraView SpawnCrackdownOpponentCinematicComponent::BehindView(const CarSplineFrame& car, bool forward)
{
    // The spline tangent follows the path, not the car. For a car driving against it the sign
    // flips, so the camera sits 4 units behind the direction of travel in both cases.
    const float s = forward ? 1.0f : -1.0f;
    return {WithHeight(car.position - 4.0f * s * car.tangent, kCameraHeight),
            car.position + Vector3(0.0f, kLookAtLift, 0.0f)};
}

// Goes from the cop to the racer, rests there and returns to the cop. Each blend begins where the
// phase before it ended, so the view stays continuous; false leaves view unset.
bool SpawnCrackdownOpponentCinematicComponent::CameraAt(float t, const CameraView& cop, const CameraView& racer,
                                                        CameraView& view)
{
    if (t < kCrackdownIn)
        view = Blend(cop, racer, t / kCrackdownIn);
    else if (t < kCrackdownOut)
        view = racer;
    else if (t < kCrackdownEnd)
        view = Blend(racer, cop, (t - kCrackdownOut) / (kCrackdownEnd - kCrackdownOut));
    else
        return false;
    return true;
}

void SpawnCrackdownOpponentCinematicComponent::FadeEffects(float tyres, float powerUps)
{
    if (const auto manager = sound::SoundManager::GetSoundManager())
    {
        manager->StartCategoryFade(kTyresCategory, sound::SoundManager::kFadeSpeedNormal, tyres);
        manager->StartCategoryFade(kPowerUpsCategory, sound::SoundManager::kFadeSpeedNormal, powerUps);
    }
}

void SpawnCrackdownOpponentCinematicComponent::OnActivate()
{
    TimedCallbackComponent::OnActivate();
    // Only the player's mode changes; the 0 leaves the other cars as they are.
    if (RaceComponent* race = CurrentRace())
        race->SetDriverStates(kCrackdownPlayerMod, 0, RaceComponent::kTrafficUnchanged);
    m_Camera = NewCamera();
    // The fade lasts as long as the swing from cop to racer, so both end together at 0.15.
    if (cameras::CameraControllerManager* manager = CameraManager())
        manager->CrossFadeTo(m_Camera, kCrackdownIn, false);
    UpdateCamera();
    FadeEffects(0.15f, 0.15f);
}

void SpawnCrackdownOpponentCinematicComponent::OnReset()
{
    TimedCallbackComponent::OnReset();
    m_FlashPlayed = false;
    m_CameraFaded = false;
}

void SpawnCrackdownOpponentCinematicComponent::OnFixedUpdate(const zo::Timestep&)
{
    // Aims the camera only; unlike the spawn cutscene, no car is moved along the spline here.
    UpdateCamera();
}

void SpawnCrackdownOpponentCinematicComponent::UpdateCamera()
{
    CinematicStateComponent* owner = GetOwner();
    if (!m_Camera || !owner)
        return;
    const auto cop = owner->GetTargetDriver(kTargetCop);
    const auto racer = owner->GetTargetDriver(kTargetRacer);
    CarSplineFrame copFrame, racerFrame;
    if (!SplineFrame(cop, copFrame) || !SplineFrame(racer, racerFrame))
        return;
    // Dereferences the track position without a test, which holds because SplineFrame has just
    // succeeded for both drivers. Keep it after that check.
    const auto forward = [](const car::RaycastDriver& driver) {
        return driver.GetTrackPositionComponent()->GetDirection() == track::TrackCarDirection::Forward;
    };
    CameraView view;
    if (CameraAt(GetCurrentTime(), BehindView(copFrame, forward(*cop)), BehindView(racerFrame, forward(*racer)), view))
        PlaceCamera(*m_Camera, owner, view);
}

void SpawnCrackdownOpponentCinematicComponent::OnFrameUpdate(const zo::Timestep& step)
{
    Step(step);
    if (IsFinished())
        return;
    RaceDisplay* layer = RaceDisplay::GetCurrent();
    const float t = GetCurrentTime();
    // Slows the race display's simulation, where the spawn cutscene scales the physics world. The
    // speed is skipped when there is no display.
    if (const float speed = SimulationSpeedAt(t); speed >= 0.0f && layer)
        layer->SetSimulationSpeed(speed);
    if (!m_FlashPlayed && t >= kCrackdownIn)
    {
        m_FlashPlayed = true;
        if (layer)
            layer->PlayWhiteFlash(kFlashSeconds);
    }
    if (!m_CameraFaded && t >= kCrackdownOut)
    {
        m_CameraFaded = true;
        // Begun right at 0.3, the fade lasts 0.43 - 0.3 - 0.05 = 0.08 s.
        if (cameras::CameraControllerManager* manager = CameraManager())
            manager->CrossFadeToInGameCamera(kCrackdownEnd - t - kFadeBackMargin, false);
    }
}

void SpawnCrackdownOpponentCinematicComponent::OnFinish()
{
    // Fades to fixed levels, not to those found on activation: tyres end at 0.6 and power-ups at
    // 1.
    FadeEffects(0.6f, 1.0f);
    if (RaceDisplay* layer = RaceDisplay::GetCurrent())
        layer->SetSimulationSpeed(1.0f);
}

} // namespace state
} // namespace event
} // namespace velmor
