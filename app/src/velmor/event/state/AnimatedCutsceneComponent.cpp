/*
 * Plays an animated cutscene during a cinematic state, carrying the racer and the cop on its
 * locators and, if asked, sliding the start grid towards the line. LoadData creates the player;
 * OnActivate sets driver states, starts the animation, attaches the cars and chooses the origin;
 * each fixed update then places everything, advances the animation and finishes once it stops. A
 * set m_OriginPath is what marks a moving cutscene, and m_Direction turns every frame for races
 * run backwards along the path. The intro adds an exit speed for the cars and the return to the
 * in-game camera.
 */
#include "velmor/event/state/AnimatedCutsceneComponent.h"

#include "general/rendering/AnimPlayer3D.h"
#include "velmor/cameras/CameraControllerManager.h"
#include "velmor/cameras/CutscenePlayer.h"
#include "velmor/cameras/TrackPositionCameraController.h"
#include "velmor/car/RaycastCarComponent.h"
#include "velmor/car/RaycastDriver.h"
#include "velmor/event/RaceViews.h"
#include "velmor/event/state/CinematicStateComponent.h"
#include "velmor/physics/RigidBodyComponent.h"
#include "velmor/track/PathComponent.h"
#include "velmor/track/TrackPositionComponent.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/ComponentType.h"
#include "zo/componentsold/ComponentTypeDefinition.h"
#include "zo/serialization/Handles.h"
#include "zo/Timer.h"

#include <cmath>

namespace velmor {
namespace event {
namespace state {

using Vectormath::Aos::Matrix3;
using Vectormath::Aos::Matrix4;
using Vectormath::Aos::Vector3;
using zo::componentsold::Actor;
using zo::componentsold::ComponentType;
using zo::componentsold::component_ptr;

namespace {

constexpr size_t kGridSlotsReserved = 8;
// Speeds up to this size count as standing still, which avoids comparing a float with exact zero.
constexpr float kStanding = 0.0001f;
// Seconds by which the camera fade ends before the animation does.
constexpr float kFadeLead = 0.05f;

// Null when no race display is current, so callers have to test it.
RaceComponent* CutsceneRace()
{
    RaceDisplay* layer = RaceDisplay::GetCurrent();
    return layer ? layer->GetRaceComponent().get() : nullptr;
}

std::shared_ptr<cameras::CameraControllerManager> Cameras()
{
    RaceDisplay* layer = RaceDisplay::GetCurrent();
    return layer && layer->GetRaceScene() ? layer->GetRaceScene()->GetCameraControllerManager() : nullptr;
}

// X sideways, Y up, Z along the way the cutscene faces.
Matrix4 Frame(const Vector3& sideways, const Vector3& along, const Vector3& at)
{
    return Matrix4(Matrix3(sideways, Vector3(0.0f, 1.0f, 0.0f), along), at);
}

// Level and at right angles to the tangent's ground direction: (0, 0, 1) gives (-1, 0, 0). Callers
// choose the signs so that sideways, up and along form a right-handed frame.
Vector3 Sideways(const Vector3& tangent)
{
    return Vector3(-tangent.getZ(), 0.0f, tangent.getX());
}

// Drops the slope and restores unit length: (3, 1, 4) gives (0.6, 0, 0.8). A vertical or zero
// tangent comes back as zero instead of being divided by zero.
Vector3 Horizontal(const Vector3& tangent)
{
    const Vector3 flat(tangent.getX(), 0.0f, tangent.getZ());
    const float length = Vectormath::Aos::length(flat);
    return length > 0.0f ? flat / length : flat;
}

void ReadMode(const zo::serialization::Object& record, const char16_t* key, RaceComponent::DriverStateMod& mode)
{
    // A missing key reads as 0 and so selects the first mode; it does not keep the old one.
    const int32_t index = record.Get<int32_t>(key, 0);
    // An index outside the table keeps the mode as it was.
    if (index >= 0 && index < 4)
        mode = AnimatedCutsceneComponent::kStateModes[index];
}

} // namespace

AnimatedCutsceneComponent::AnimatedCutsceneComponent() = default;
AnimatedCutsceneComponent::~AnimatedCutsceneComponent() = default;

ZO_COMPONENT_TYPE(AnimatedCutsceneComponent, CinematicComponent, {.loads = true});

void AnimatedCutsceneComponent::LoadData(zo::componentsold::ISceneLookup&, const zo::serialization::Object& record)
{
    m_ModelFilename = record.Get<zo::String>(u"ModelFilename");
    m_AnimationFilename = record.Get<zo::String>(u"AnimationFilename");
    m_LookAtName = record.Get<zo::String>(u"LookAt");
    m_LookFromName = record.Get<zo::String>(u"LookFrom");
    ReadMode(record, u"PlayerState", m_PlayerState);
    ReadMode(record, u"NPCState", m_NPCState);
    m_RacerLocator = record.Get<zo::String>(u"RacerLocator");
    m_CopLocator = record.Get<zo::String>(u"CopLocator");
    m_AnimationName = record.Get<zo::String>(u"AnimationName");
    m_SplineOriginSnap = record.Get<bool>(u"SplineOriginSnap", false);
    m_SplineSpeed = record.Get<float>(u"SplineSpeed", 0.0f) * kKilometresPerHour;
    m_NextCameraFade = record.Get<bool>(u"NextCameraFade", false);
    m_NextCameraFadeTime = record.Get<float>(u"NextCameraFadeTimeSecs", 0.0f);
    // Must follow the reads above, since the player is built from the four names they fill.
    m_CutscenePlayer = cameras::CutscenePlayer::CreateCutscenePlayer(m_ModelFilename, m_AnimationFilename,
                                                                      m_LookAtName, m_LookFromName);
}

component_ptr<AnimatedCutsceneComponent> AnimatedCutsceneComponent::FindIn(CinematicStateComponent& state)
{
    // Takes the first match among the state's actor and its children; without an actor or a match
    // the result is an empty pointer.
    korvstl::vector<component_ptr<AnimatedCutsceneComponent>> found;
    if (state.GetActor())
        Actor::GetComponentsInChildren<AnimatedCutsceneComponent>(state.GetActor(), found);
    return found.empty() ? component_ptr<AnimatedCutsceneComponent>() : found.front();
}

void AnimatedCutsceneComponent::AddSplineOffsetCar(const std::shared_ptr<car::RaycastDriver>& driver, float along,
                                                   float lateral)
{
    // Room is reserved once for a usual grid; a ninth car still fits, at the cost of a
    // reallocation.
    if (m_StartGridSlots.empty() && m_StartGridSlots.capacity() < kGridSlotsReserved)
        m_StartGridSlots.reserve(kGridSlotsReserved);
    StartGridSlot slot;
    slot.driver = driver;
    slot.along = along;
    slot.lateral = lateral;
    // The rest height is taken now and reused for every placement, so the car should already be on
    // the driver; without one the height is 0 and the chassis is set at road level.
    slot.height = driver && driver->GetCar() ? driver->GetCar()->GetChassisRestHeight() : 0.0f;
    m_StartGridSlots.push_back(slot);
}

bool AnimatedCutsceneComponent::IsAnimationPlaying() const
{
    return m_CutscenePlayer && (m_CutscenePlayer->GetAnimPlayer().stateFlags & AnimPlayer3D::kPlaying);
}

float AnimatedCutsceneComponent::GetDurationSecs() const
{
    return m_CutscenePlayer ? m_CutscenePlayer->GetAnimationTimeRemaining() : 0.0f;
}

void AnimatedCutsceneComponent::OnActivate()
{
    // States for all drivers come first, because the racer and the cop are switched to the
    // attached state further down and this call would overwrite that.
    RaceComponent* race = CutsceneRace();
    if (race)
        race->SetDriverStates(m_PlayerState, m_NPCState, RaceComponent::kTrafficOff);
    // Has to be known before SetCutsceneOrigin, which turns its frame by this sign. Without a race
    // the direction is forwards.
    m_Direction = race && race->IsPathBackwards() ? -1 : 1;
    const auto cameras = Cameras();
    if (m_CutscenePlayer)
    {
        m_CutscenePlayer->StartCutscene(m_AnimationName);
        if (cameras && m_CutscenePlayer->GetCamera())
            cameras->SnapTo(m_CutscenePlayer->GetCamera());
        CinematicStateComponent* owner = GetOwner();
        const std::pair<std::shared_ptr<car::RaycastDriver>, const zo::String*> riders[] = {
            {owner ? owner->GetRacer() : nullptr, &m_RacerLocator}, {owner ? owner->GetCop() : nullptr, &m_CopLocator}};
        for (const auto& [driver, locator] : riders)
        {
            // A cutscene without a locator for this car leaves it in the state set above,
            // unattached.
            if (!driver || locator->empty())
                continue;
            RaceComponent::SetStateForRaycastDriver(driver.get(), kAttachedMod);
            m_CutscenePlayer->AddAnimatingCar(driver, *locator);
        }
        SetCutsceneOrigin();
    }
    // Kept for the intro, which returns to this camera by a fade or a cut.
    m_SavedInGameCamera = cameras ? cameras->GetCurrentInGameCamera() : nullptr;
}

void AnimatedCutsceneComponent::SetCutsceneOrigin()
{
    // Cleared first because UpdateCutscene takes a set path as the sign to slide; a path left from
    // an earlier run would keep moving a cutscene that should stand.
    m_OriginPath.reset();
    CinematicStateComponent* owner = GetOwner();
    if (!owner || !m_CutscenePlayer)
        return;
    // Without the snap the origin is the target's own position and orientation, set here a single
    // time.
    if (!m_SplineOriginSnap)
    {
        m_CutscenePlayer->SetOrigin(owner->GetTargetPosition(kTargetOwn), owner->GetTargetOrientation(kTargetOwn));
        return;
    }
    if (std::fabs(m_SplineSpeed) <= kStanding)
    {
        // A standing cutscene sits once on the target car's centre line; a line target has
        // no car to take it from and leaves the cutscene where it is.
        const auto driver = owner->GetTargetDriver(kTargetOwn);
        if (!driver || !driver->GetTrackPositionComponent())
            return;
        const track::TrackSplinePointInfo& at = driver->GetTrackPositionComponent()->GetSplinePoint();
        // A backward race negates both axes, which turns the frame half a circle about the
        // vertical and keeps it right-handed.
        const float d = float(m_Direction);
        m_CutscenePlayer->SetOrigin(Frame(-d * Sideways(at.tangent), d * at.tangent, at.splinePosition));
        return;
    }
    // A moving cutscene follows the start line's path; each update places it.
    m_OriginPath = owner->GetTargetPath(kTargetStartLine);
    m_OriginDistance = owner->GetTargetSplineDistance(kTargetStartLine);
}

void AnimatedCutsceneComponent::UpdateCutscene(const zo::Timestep& step)
{
    CinematicStateComponent* owner = GetOwner();
    if (m_OriginPath && m_CutscenePlayer)
    {
        const float d = float(m_Direction);
        // The lead point reaches the start line as the animation ends.
        const float lead = m_OriginDistance - m_SplineSpeed * (m_CutscenePlayer->GetAnimationTimeRemaining() * d);
        for (const StartGridSlot& slot : m_StartGridSlots)
        {
            // Slots do not keep drivers alive, so one that has gone since the grid was set is
            // skipped.
            const auto driver = slot.driver.lock();
            if (!driver)
                continue;
            // The slot's distance is subtracted as it stands, without the direction sign: a lead
            // of 40 and an along of 5 put the car at 35.
            const track::TrackSplinePointInfo at = m_OriginPath->GetSplinePointInfo({lead - slot.along, slot.lateral});
            // The signs are the reverse of the cutscene's own frame: a car's Z axis points against
            // its travel. The flattened tangent keeps the car level on a slope, and the rest
            // height lifts the chassis off the road.
            driver->SetCarTransform(
                Frame(d * Sideways(at.tangent), -d * Horizontal(at.tangent), at.position + Vector3(0.0f, slot.height, 0.0f)));
            // The car moves as the grid slides: released at the end, every car rolls off at the
            // grid's speed. Left to its body, each would leave at whatever speed its engine had
            // built up against the slide, some twice as fast as others, and the grid slot
            // rather than the driving would decide the race.
            if (const auto& body = driver->GetRigidBodyComponent())
            {
                body->SetLinearVelocity(d * Horizontal(at.tangent) * m_SplineSpeed);
                // Any spin left in the body would turn the car between two placements and after
                // its release.
                body->SetAngularVelocity(Vector3(0.0f));
            }
        }
        // Only the cars follow the path in this case; the cutscene itself stays with its own
        // target, read anew each step in case that target moves.
        if (owner && owner->GetTarget() != kTargetStartLine)
        {
            m_CutscenePlayer->SetOrigin(owner->GetTargetPosition(kTargetOwn), owner->GetTargetOrientation(kTargetOwn));
        }
        else
        {
            const track::TrackSplinePointInfo at = m_OriginPath->GetSplinePointInfo({lead, 0.0f});
            const Vector3 c = at.splinePosition;
            // Height comes from the ground under the centre line and not from the spline, which
            // serves only when there is no owner to ask.
            const float ground = owner ? owner->CalcGroundHeight(c.getX(), c.getZ()) : c.getY();
            m_CutscenePlayer->SetOrigin(Frame(-d * Sideways(at.tangent), d * Horizontal(at.tangent),
                                              Vector3(c.getX(), ground, c.getZ())));
        }
    }
    // The animation advances last, so the placements above use the time that was left before this
    // step. This also runs for a standing cutscene, which has no path.
    if (m_CutscenePlayer)
        m_CutscenePlayer->Update(float(step.m_Milliseconds));
}

void AnimatedCutsceneComponent::OnFixedUpdate(const zo::Timestep& step)
{
    UpdateCutscene(step);
    // Tested after the update, so the step that ends the animation also finishes the cutscene.
    // With no player nothing counts as playing, and the first step finishes.
    if (!IsAnimationPlaying())
        Finish();
}

void AnimatedCutsceneComponent::OnReset()
{
    CinematicComponent::OnReset();
    // Releases the cars from the player, so that a later activation attaches them afresh and not a
    // second time.
    if (m_CutscenePlayer)
        m_CutscenePlayer->ClearAnimatingCars();
}

// ---- The intro ------------------------------------------------------------------------------

ZO_COMPONENT_TYPE(AnimatedIntroComponent, AnimatedCutsceneComponent, {.loads = true});

void AnimatedIntroComponent::LoadData(zo::componentsold::ISceneLookup& lookup, const zo::serialization::Object& record)
{
    AnimatedCutsceneComponent::LoadData(lookup, record);
    m_ExitSpeed = record.Get<float>(u"ExitSpeed", 0.0f) * kKilometresPerHour;
}

void AnimatedIntroComponent::OnActivate()
{
    // The base goes first because it attaches the cars whose speed is set next. An exit speed of
    // zero or below leaves their speed alone.
    AnimatedCutsceneComponent::OnActivate();
    if (m_CutscenePlayer && m_ExitSpeed > kStanding)
        m_CutscenePlayer->SetAnimatingCarsSpeed(m_ExitSpeed);
}

void AnimatedIntroComponent::OnFixedUpdate(const zo::Timestep& step)
{
    UpdateCutscene(step);
    const auto cameras = Cameras();
    if (IsAnimationPlaying())
    {
        if (m_SavedInGameCamera && m_NextCameraFade && cameras)
        {
            // The player can be used without a test here, because IsAnimationPlaying is true only
            // when there is one.
            const float remaining = m_CutscenePlayer->GetAnimationTimeRemaining();
            if (remaining <= m_NextCameraFadeTime && cameras->GetInGameCameraType() == cameras::CameraType::Chase)
            {
                // The fade lasts for the time left less the lead: with a fade time of 1 second and
                // a step that finds 0.98 left, it takes 0.93. Clearing the saved camera afterwards
                // makes this happen once and also prevents the cut at the end.
                cameras->CrossFadeTo(m_SavedInGameCamera, remaining - kFadeLead, true);
                m_SavedInGameCamera.reset();
            }
        }
        return;
    }
    // Reached with a saved camera only if no fade was started, for example when fading is off or
    // the in-game camera is not the chase type.
    if (m_SavedInGameCamera && cameras)
        cameras->SnapTo(m_SavedInGameCamera);
    m_SavedInGameCamera.reset();
    Finish();
}

} // namespace state
} // namespace event
} // namespace velmor
