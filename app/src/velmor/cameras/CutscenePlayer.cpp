/*
 * Plays an animation on an m3g scene and uses the posed nodes to drive a camera and move cars over
 * the track. A start call picks the animation and fetches the race's track; Update then advances
 * the animation, whose callbacks set the field of view, the snap time and the white flash, before
 * cars and camera read the nodes. Node transforms are relative to the scene, and m_Placement
 * carries them into the world. The race is reached through a process slot, so the players share
 * it. Cars are held weakly until ClearAnimatingCars releases them.
 */
#include "velmor/cameras/CutscenePlayer.h"

#include "general/rendering/AnimData3D.h"
#include "velmor/cameras/TrackPositionCameraController.h"
#include "velmor/car/RaycastCarComponent.h"
#include "velmor/car/RaycastDriver.h"
#include "velmor/physics/RigidBodyComponent.h"
#include "velmor/rendering/Log.h"
#include "velmor/track/TrackComponent.h"
#include "velmor/track/TrackPositionComponent.h"
#include "zo/log/LogBuffer.h"
#include "zo/m3g/Loader.h"
#include "zo/ProcessContext.h"

#include "microedition/m3g/Node.h"
#include "microedition/m3g/Transform.h"

#include <cmath>
#include <cstdlib>
#include <string>

using Vectormath::Aos::Matrix3;
using Vectormath::Aos::Matrix4;
using Vectormath::Aos::Quat;
using Vectormath::Aos::Vector3;

namespace velmor {
namespace cameras {

namespace {

// Flip handling bit that puts the car back on the track; off while a cutscene moves it.
constexpr uint32_t kFlipResetBit = 4u;

// A text shorter than the prefix compares unequal, so "fov" does not match "fov:".
bool StartsWith(const zo::String& text, const char16_t* prefix)
{
    return text.compare(0, std::char_traits<char16_t>::length(prefix), prefix) == 0;
}

// Null when there is no scene, when nothing has that name, or when the object found is not a Node.
CutscenePlayer::NodePtr FindNode(const CutscenePlayer::NodePtr& scene, const zo::String& name)
{
    if (!scene)
        return {};
    return CutscenePlayer::NodePtr(dynamic_cast<m3g::Node*>(scene->Find(name)));
}

void LogMissing(const char* what, const zo::String& name)
{
    if (rendering::error.enabled)
        rendering::error.stream << "cutscene: the model has no " << what << " node \"" << zo::StringToStdString(name)
                                << "\"\n";
}

// A part of the process context, made with the program's (CutscenePlayer::MakeProcessParts):
// set by the race layer as it is made and read by the cutscenes, on the main thread.
constinit const zo::ProcessSlot<CutscenePlayer::Race> kRaceSlot{"the cutscenes' race", "main thread"};

// Null after the engine's end: no race then.
CutscenePlayer::Race* CurrentRace()
{
    return zo::ProcessContext::GetCurrent().Get(kRaceSlot);
}

} // namespace

void CutscenePlayer::MakeProcessParts(zo::ProcessContext& context)
{
    context.Make(kRaceSlot);
}

// Without a slot to write to, the race passed in is dropped.
void CutscenePlayer::SetRace(Race race)
{
    if (Race* current = CurrentRace())
        *current = std::move(race);
}

std::shared_ptr<CutscenePlayer> CutscenePlayer::CreateCutscenePlayer(const zo::String& modelPath,
                                                                     const zo::String& animationPath,
                                                                     const zo::String& lookAtName,
                                                                     const zo::String& lookFromName)
{
    const std::shared_ptr<AnimData3D> data = AnimData3D::GetAnimData3D(animationPath);
    const zo::m3g::ObjectList objects = zo::m3g::Loader::Load(modelPath);
    NodePtr scene;
    // Only the first object of the model counts, and it has to be a Node; otherwise the scene
    // stays null and the load fails below.
    if (!objects.empty())
        scene = NodePtr(dynamic_cast<m3g::Node*>(objects.front().get()));
    if (!scene || !data)
    {
        // One path is logged: the model's if the scene is missing, even when the animation failed
        // too.
        if (rendering::error.enabled)
            rendering::error.stream << "cutscene: " << zo::StringToStdString(scene ? animationPath : modelPath)
                                    << " did not load\n";
        return {};
    }
    return Create(scene, data, lookAtName, lookFromName);
}

std::shared_ptr<CutscenePlayer> CutscenePlayer::Create(const NodePtr& scene, const std::shared_ptr<AnimData3D>& data,
                                                       const zo::String& lookAtName, const zo::String& lookFromName)
{
    const NodePtr lookFrom = FindNode(scene, lookFromName);
    const NodePtr lookAt = FindNode(scene, lookAtName);
    // Both names are looked up and logged before giving up, so one attempt reports both missing
    // nodes.
    if (!lookFrom)
        LogMissing("look-from", lookFromName);
    if (!lookAt)
        LogMissing("look-at", lookAtName);
    if (!lookFrom || !lookAt)
        return {};
    return std::shared_ptr<CutscenePlayer>(new CutscenePlayer(scene, lookFrom, lookAt, data));
}

CutscenePlayer::CutscenePlayer(const NodePtr& scene, const NodePtr& lookFrom, const NodePtr& lookAt,
                               const std::shared_ptr<AnimData3D>& data)
    : m_Scene(scene), m_LookFrom(lookFrom), m_LookAt(lookAt), m_AnimPlayer(std::make_shared<AnimPlayer3D>()),
      m_Camera(std::make_shared<Anim3dCameraController>())
{
    m_AnimPlayer->SetNode(m_Scene, data);
    m_AnimPlayer->windowListener = this;
    m_AnimPlayer->triggerListener = this;
}

// A pending launch speed is dropped first, so the cars keep the velocity they have. The listeners
// are cleared because they point at this object and the animation player is held by a shared
// pointer.
CutscenePlayer::~CutscenePlayer()
{
    // Cars still moved by the cutscene get their flip handling back.
    m_LaunchSpeedSet = false;
    ClearAnimatingCars();
    m_AnimPlayer->windowListener = nullptr;
    m_AnimPlayer->triggerListener = nullptr;
}

void CutscenePlayer::StartCutscene(const zo::String& name)
{
    ActualStartCutscene(name, AnimPlayer3D::kRestart);
}

void CutscenePlayer::StartLoopingCutscene(const zo::String& name)
{
    ActualStartCutscene(name, AnimPlayer3D::kForceLoop);
}

void CutscenePlayer::SnapCutsceneToEnd(const zo::String& name)
{
    StartCutscene(name);
    m_AnimPlayer->UpdateAnim(float(m_AnimPlayer->GetAnimTime()));
}

// The track is fetched again at each start, so a new race's track is picked up here; without a
// race or a track callback the handle is empty and cars follow the model's own heights.
void CutscenePlayer::ActualStartCutscene(const zo::String& name, int flags)
{
    m_AnimPlayer->SetAnimating(true);
    m_AnimPlayer->SetAnim(name, flags);
    const Race* race = CurrentRace();
    m_Track = race && race->track ? race->track() : TrackHandle();
}

// In seconds: 2500 ms into a 4000 ms animation gives 1.5. Zero when nothing is playing.
float CutscenePlayer::GetAnimationTimeRemaining() const
{
    if (!(m_AnimPlayer->stateFlags & AnimPlayer3D::kPlaying))
        return 0.0f;
    return float(m_AnimPlayer->GetAnimDuration() - m_AnimPlayer->GetAnimTime()) / 1000.0f;
}

void CutscenePlayer::SetOrigin(const Vector3& position, const Quat& rotation)
{
    SetOrigin(Matrix4(rotation, position));
}

// Only the height is replaced by the track's; x, z and the rotation stay as given. The track comes
// from the last start, so an origin set before any start keeps its own height.
void CutscenePlayer::SetOrigin(const Matrix4& placement)
{
    m_Placement = placement;
    float height = 0.0f;
    const Vector3 at = m_Placement.getTranslation();
    if (m_Track && m_Track->GetHeight(at, height))
        m_Placement.setTranslation(Vector3(at.getX(), height, at.getZ()));
}

// Multiplies each parent's transform on the left, from the node up to and including m_Scene, so
// the result holds the scene node's own transform but nothing above it.
Matrix4 CutscenePlayer::SceneTransform(const m3g::Node& node) const
{
    Matrix4 m = Matrix4::identity();
    for (const m3g::Node* n = &node; n; n = n->GetParent())
    {
        m3g::Transform composite;
        n->GetCompositeTransform(&composite);
        m = composite.GetMatrix() * m;
        if (n == m_Scene.get())
            break;
    }
    return m;
}

void CutscenePlayer::Update(float milliseconds)
{
    if (!(m_AnimPlayer->stateFlags & AnimPlayer3D::kPlaying))
        return;
    // Poses the nodes and may change m_SnapActive and the field of view, so it has to come before
    // everything below.
    m_AnimPlayer->UpdateAnim(milliseconds);
    // Poses the scene again at the snap time, replacing the pose just made, so that cars and
    // camera both see the cut.
    if (m_SnapActive)
        m_Scene->Animate(m_SnapTime);
    for (size_t i = 0; i < m_Cars.size(); ++i)
        UpdateAnimatingCar(milliseconds, i);
    m_Camera->SetTransform(SceneTransform(*m_LookFrom), SceneTransform(*m_LookAt), m_Placement);
    // Tested again because UpdateAnim may have stopped the playing. The cars are released only
    // after taking their last pose, so a launch starts from there.
    if (!(m_AnimPlayer->stateFlags & AnimPlayer3D::kPlaying))
        ClearAnimatingCars(); // a play-once animation reached its end
}

// Copies up to 63 characters from '+' to 'z', a range that is plain ASCII and holds digits, signs
// and the point. It also holds ':', but strtof stops there: "60:45" gives 60. Text with no number
// at its start gives 0.
float CutscenePlayer::ReadNumber(const zo::String& text, size_t from)
{
    std::string copy;
    for (size_t i = from; i < text.size() && copy.size() < 63; ++i)
    {
        const char16_t c = text[i];
        if (c < u'+' || c > u'z')
            break;
        copy.push_back(static_cast<char>(c));
    }
    return std::strtof(copy.c_str(), nullptr);
}

// "flash:250" asks the race for a flash of 0.25 seconds; other triggers are ignored.
void CutscenePlayer::OnAnimTrigger(const zo::String& trigger, AnimPlayer3D*)
{
    if (!StartsWith(trigger, u"flash:"))
        return;
    const float milliseconds = ReadNumber(trigger, trigger.find(u':') + 1);
    if (const Race* race = CurrentRace(); race && race->whiteFlash)
        race->whiteFlash(milliseconds / 1000.0f);
}

void CutscenePlayer::OnAnimWindowStart(const zo::String& window, int start, int end, AnimPlayer3D* player)
{
    // Run with progress 0 first, so m_SnapTime is already set when m_SnapActive turns on.
    OnAnimWindowUpdate(window, start, end, player, 0.0f);
    if (window == u"snap")
        m_SnapActive = true;
}

void CutscenePlayer::OnAnimWindowUpdate(const zo::String& window, int start, int end, AnimPlayer3D*, float progress)
{
    if (StartsWith(window, u"fov:"))
    {
        // The first and last numbers are the two ends: "fov:60:45" at progress 0.5 gives 52.5.
        // With a single number both reads find the same colon and the angle stays constant.
        const float a = ReadNumber(window, window.find(u':') + 1);
        const float b = ReadNumber(window, window.rfind(u':') + 1);
        m_Camera->m_FieldOfView = (1.0f - progress) * a + progress * b;
    }
    else if (window == u"snap")
        m_SnapTime = progress < 0.5f ? start : end; // a hard cut at the middle
}

void CutscenePlayer::OnAnimWindowEnd(const zo::String& window, int start, int end, AnimPlayer3D* player)
{
    // Finishes at progress 1, so the lens lands exactly on the last number even if the last update
    // fell short of it.
    if (StartsWith(window, u"fov:"))
        OnAnimWindowUpdate(window, start, end, player, 1.0f);
    else if (window == u"snap")
        m_SnapActive = false;
}

CutscenePlayer::NodePtr CutscenePlayer::GetLocatorNode(const zo::String& name) const
{
    return FindNode(m_Scene, name);
}

// The flip bit is cleared only once both locator and driver are known, so a failed call leaves the
// driver untouched.
bool CutscenePlayer::AddAnimatingCar(const std::shared_ptr<car::RaycastDriver>& driver, const zo::String& locatorName)
{
    const NodePtr locator = GetLocatorNode(locatorName);
    if (!locator)
    {
        LogMissing("locator", locatorName);
        return false;
    }
    if (!driver)
        return false;
    driver->m_FlipHandling &= ~kFlipResetBit;
    m_Cars.push_back({driver, locator});
    return true;
}

// Takes effect at the next ClearAnimatingCars, which uses it once and forgets it.
void CutscenePlayer::SetAnimatingCarsSpeed(float metresPerSecond)
{
    m_LaunchSpeedSet = true;
    m_LaunchSpeed = metresPerSecond;
}

// Drivers that no longer exist are skipped. Without a launch speed, a car keeps the velocity its
// last move gave it.
void CutscenePlayer::ClearAnimatingCars()
{
    for (const AnimatingCar& entry : m_Cars)
        if (const std::shared_ptr<car::RaycastDriver> driver = entry.driver.lock())
        {
            driver->m_FlipHandling |= kFlipResetBit;
            if (m_LaunchSpeedSet)
            {
                const Matrix4 world = driver->GetVehicleActor()
                                          ? Matrix4(driver->GetCarRotation(), driver->GetCarPosition())
                                          : Matrix4::identity();
                // Forward is -z, so the third column is negated. This replaces the velocity from
                // the last move, and the spin is zeroed so the car leaves straight.
                driver->SetCarVelocity(-world.getCol2().getXYZ() * m_LaunchSpeed);
                driver->SetCarAngularVelocity(Vector3(0.0f));
            }
        }
    m_LaunchSpeedSet = false;
    m_Cars.clear();
}

void CutscenePlayer::UpdateAnimatingCar(float milliseconds, size_t index)
{
    const std::shared_ptr<car::RaycastDriver> driver = m_Cars[index].driver.lock();
    if (!driver)
        return;
    MoveCar(milliseconds, m_Track, *driver, m_Placement * SceneTransform(*m_Cars[index].locator));
}

// With a track and a path under the car, only the ground position and heading of m are used;
// height and tilt come from the track. Otherwise the car takes m as it is.
void CutscenePlayer::MoveCar(const TrackHandle& track, car::RaycastDriver& driver, const Matrix4& m)
{
    Vector3 position = m.getTranslation();
    Matrix4 placed = m;
    const auto& trackPosition = driver.GetTrackPositionComponent();
    if (track && trackPosition && trackPosition->track && trackPosition->GetPath())
    {
        float height = position.getY();
        track->GetHeight(position, height); // the model's own height where the track has none
        // Raises the car's origin above the surface by the chassis rest height, or by nothing when
        // the driver has no car component.
        const float lift = driver.GetCar() ? driver.GetCar()->GetChassisRestHeight() : 0.0f;
        position.setY(height + lift);
        // m's heading over the track's surface frame at the car.
        const track::TrackSplinePointInfo& at = trackPosition->GetSplinePoint();
        // s points across the track and t along it, so u = s x t is the surface's up, and (s, u,
        // -t) is a car frame facing along the track.
        const Vector3 s = Vectormath::Aos::normalize(at.normal);
        const Vector3 t = at.tangent;
        const Vector3 u = Vectormath::Aos::cross(s, t);
        const Vector3 z = m.getCol2().getXYZ();
        // The angle about the vertical between m's z axis and -t. With -t = (0, 0, 1) and z = (1,
        // 0, 0) it is 90 degrees; when they agree it is 0 and the car faces along the tangent.
        const float turn = std::atan2(z.getX(), z.getZ()) - std::atan2(-t.getX(), -t.getZ());
        const Matrix3 spin = Matrix3::rotation(turn, Vectormath::Aos::normalize(u));
        // Turning s and -t about u keeps the car flat on the surface whatever its heading.
        placed = Matrix4(Matrix3(spin * s, u, spin * -t), position);
    }
    driver.SetCarTransform(placed);
}

// The velocity comes from the positions before and after the move, so it includes the height
// correction: 0.4 m in 16 ms gives 25 m/s. A step of zero moves the car but leaves its velocity,
// avoiding a division by zero.
void CutscenePlayer::MoveCar(float milliseconds, const TrackHandle& track, car::RaycastDriver& driver,
                             const Matrix4& m)
{
    const Vector3 before = driver.GetCarPosition();
    MoveCar(track, driver, m);
    if (milliseconds > 0.0f)
        driver.SetCarVelocity((driver.GetCarPosition() - before) / (milliseconds / 1000.0f));
}

} // namespace cameras
} // namespace velmor
