/*
 * Implements the weights of the blend entries and the manager that mixes their controllers into
 * one camera. Snaps and fades edit weights and targets; UpdateControllers then moves the
 * controllers each substep, and UpdateCompositeCamera eases the weights each frame, drops
 * faded-out entries and writes the weighted average to the scene camera. The three in-game cameras
 * take turns inside a single entry, so switching between them leaves the weights alone.
 * InitializeInGameCameras has to run before the calls that snap or fade to the in-game camera, as
 * they dereference that entry. The car's visibility is worked out again at each snap, fade or
 * switch, and once a fade has settled.
 */
#include "velmor/cameras/CameraControllerManager.h"

#include "velmor/cameras/CameraControllerState.h"
#include "velmor/cameras/ChaseCameraController.h"
#include "velmor/cameras/FixedPositionCameraController.h"
#include "velmor/cameras/HorizonTilt.h"
#include "velmor/car/CameraSpaceEffect.h"
#include "velmor/car/RaycastDriver.h"
#include "velmor/debug/Tweaks.h"
#include "velmor/gamedata/Options.h"
#include "zo/Timer.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/cameras/CameraComponent.h"
#include "zo/componentsold/transforms/TransformComponent.h"
#include "zo/math/MathFunctions.h"

#include "microedition/m3g/Camera.h"

#include <cmath>

namespace velmor {
namespace cameras {

using Vectormath::Aos::Matrix4;
using Vectormath::Aos::Quat;
using Vectormath::Aos::Vector3;
using Vectormath::Aos::Vector4;

// ---- controller state ----

void CameraControllerState::SetTargetWeight(float target, float rate)
{
    // Repeating the current target must not restart the ease. SetWeight also sets the target, so
    // asking for the same value right after it does nothing.
    if (target == mTarget)
        return;
    // The rate is weight per second for a full fade: 4 gives 250 ms, 0.5 gives 2000 ms. Rate 0 is
    // caught before the division.
    const int duration = rate == 0.0f ? 0 : static_cast<int>(1000.0f / rate);
    SetTargetValue(target, duration, InterpolationType::SmoothStep);
}

void CameraControllerState::SetWeight(float w)
{
    // Start and target both become w and the duration 0, so a fade in progress is dropped and
    // cannot move the weight later.
    mStart = mTarget = w;
    mElapsed = 0;
    mDuration = 0;
}

void CameraControllerState::UpdateWeight(const zo::Timestep& step)
{
    AddTime(step.m_Milliseconds);
}

void CameraControllerState::SetLateralPolarInterpolation(const Vector3& centre)
{
    // Measures where the controller stands now, so its position and rotation must already be
    // right. An offset of (0, 5) in x and z from the centre gives angle pi/2 and distance 5.
    // Height is not recorded, because the blend goes on taking it from the live controller.
    const Vector3 p = m_Controller->m_Position;
    const float dx = p.getX() - centre.getX(), dz = p.getZ() - centre.getZ();
    m_Angle = std::atan2(dz, dx);
    m_Distance = std::sqrt(dx * dx + dz * dz);
    m_RotationSnapshot = m_Controller->m_Rotation;
}

// ---- manager ----

namespace {

// Adds w q to the sum, q turned into the sum's hemisphere first.
void AccumulateRotation(Vector4& sum, const Quat& rotation, float w)
{
    // q and -q are the same rotation, so two nearly equal rotations with opposite signs would
    // cancel in the sum. The first one meets a zero sum, whose dot product is 0, and goes in
    // unturned. The result is not of unit length; the caller normalizes it.
    Vector4 q(rotation.getX(), rotation.getY(), rotation.getZ(), rotation.getW());
    if (Vectormath::Aos::dot(q, sum) < 0.0f)
        q = -q;
    sum += q * w;
}

} // namespace

CameraControllerManager::CameraControllerManager()
    : m_Frustum(Matrix4::identity()), m_Tilt(std::make_shared<HorizonTilt>())
{
    m_Tilt->m_Weight = 1.0f;
    m_Tilt->SetTargetWeight(1.0f, 0.0f);
}

CameraControllerManager::~CameraControllerManager()
{
    // Another manager may have become the race's since, and must keep its place. If it is still
    // this one, the raw pointer would dangle.
    if (GetRaceCameraManager() == this)
        SetRaceCameraManager(nullptr);
}

// Runs at each composite update as well as when the camera is set, so a changed tweak takes effect
// on the next frame.
void CameraControllerManager::ApplyClipDistances()
{
    if (!m_Camera || !m_Camera->GetCamera())
        return;
    const debug::Tweaks* tweaks = debug::Tweaks::GetInstance();
    m_Camera->GetCamera()->SetNearClip(tweaks->CameraNearClipDistance);
    m_Camera->GetCamera()->SetFarClip(tweaks->CameraFarClipDistance);
}

void CameraControllerManager::SetCameraComponent(
    const zo::componentsold::component_ptr<zo::componentsold::cameras::CameraComponent>& camera)
{
    m_Camera = camera;
    // Cleared first, so that a null camera or one without an owner leaves no transform of the
    // former camera behind. GetCameraWorldTransform then falls back to the blended transform.
    m_CameraTransform = {};
    if (camera && camera->GetOwner())
        m_CameraTransform = zo::componentsold::component_ptr<zo::componentsold::transforms::TransformComponent>(
            camera->GetOwner()->GetTransformComponent());
    ApplyClipDistances();
}

void CameraControllerManager::InitializeInGameCameras(const std::shared_ptr<car::RaycastDriver>& driver)
{
    m_Driver = driver;
    // A racer's bonnet camera sits 0.12 further forward than a police car's.
    const bool police = driver && driver->IsPoliceCar();
    // Without a driver, police is false and the racer's offset is used.
    m_Bonnet = police ? std::make_shared<BonnetCameraController>()
                      : std::make_shared<BonnetCameraController>(Vector3(0.0f, 0.0f, -0.12f));
    m_Bumper = std::make_shared<BumperCameraController>();
    m_Chase = std::make_shared<ChaseCameraController>();
    const std::shared_ptr<zo::componentsold::Actor> actor = driver ? driver->GetVehicleActor() : nullptr;
    m_Bonnet->SetCarActor(actor);
    m_Bumper->SetCarActor(actor);
    m_Chase->SetCarActor(actor);
    m_Bonnet->SetDriver(driver);
    m_Bumper->SetDriver(driver);
    m_Chase->m_Driver = driver;
    // Announced by hand, because the in-game state is appended directly below and not through
    // FindOrAddState, and SwitchInGameCamera later exchanges the controllers without calling
    // OnAdded.
    m_Bonnet->OnAdded(*this);
    m_Bumper->OnAdded(*this);
    m_Chase->OnAdded(*this);

    m_InGameState = std::make_shared<CameraControllerState>(m_Chase);
    // The state joins unseen; it takes a snap or fade to the in-game camera to give it weight.
    m_InGameState->SetWeight(0.0f);
    m_InGameState->SetTargetWeight(0.0f, 0.0f);
    m_States.push_back(m_InGameState);
    SwitchInGameCamera(m_Options ? static_cast<CameraType>(m_Options->CameraMode.GetValue()) : CameraType::Chase);
}

// Exchanges the controller inside the in-game state, so a weight or fade in progress carries on
// with the new camera. The type is stored even before that state exists, and it also selects the
// tilt scale and is passed on to the camera-space effects.
void CameraControllerManager::SwitchInGameCamera(CameraType type)
{
    m_InGameType = type;
    if (m_InGameState)
    {
        switch (type)
        {
        case CameraType::Bumper: m_InGameState->m_Controller = m_Bumper; break;
        case CameraType::Bonnet: m_InGameState->m_Controller = m_Bonnet; break;
        case CameraType::Chase: m_InGameState->m_Controller = m_Chase; break;
        }
    }
    UpdateCarVisibility();
}

// Compares by identity. The in-game state is found under the controller it holds at the moment, so
// a fade to the current in-game camera reuses that state.
std::shared_ptr<CameraControllerState> CameraControllerManager::FindState(const CameraController* controller) const
{
    for (const std::shared_ptr<CameraControllerState>& state : m_States)
        if (state->m_Controller.get() == controller)
            return state;
    return nullptr;
}

std::shared_ptr<CameraControllerState>
CameraControllerManager::FindOrAddState(const std::shared_ptr<CameraController>& controller, bool zeroWeight)
{
    std::shared_ptr<CameraControllerState> state = FindState(controller.get());
    if (state)
        return state;
    state = std::make_shared<CameraControllerState>(controller);
    // A fade must begin from nothing, while SnapTo leaves this out because it sets the weight
    // itself straight afterwards.
    if (zeroWeight)
        state->SetWeight(0.0f);
    m_States.push_back(state);
    controller->OnAdded(*this);
    return state;
}

// The other states are zeroed here but stay in the list; the next composite update removes them,
// apart from the in-game state. The blend therefore has its full weight on one controller at once.
void CameraControllerManager::SnapTo(const std::shared_ptr<CameraController>& controller)
{
    if (!controller)
        return;
    m_Polar = false;
    for (const std::shared_ptr<CameraControllerState>& state : m_States)
    {
        state->SetWeight(0.0f);
        state->SetTargetWeight(0.0f, 1.0f);
    }
    m_ActiveState = FindOrAddState(controller, false);
    m_ActiveState->SetWeight(1.0f);
    m_ActiveState->SetTargetWeight(1.0f, 1.0f);
    UpdateCarVisibility();
}

void CameraControllerManager::CrossFadeTo(const std::shared_ptr<CameraController>& controller, float seconds,
                                          bool showCarWhileBlending)
{
    // A null controller leaves the running blend as it was.
    if (!controller)
        return;
    m_Polar = false;
    m_ShowCarWhileBlending = showCarWhileBlending;
    // Also keeps zero seconds away from the divisions below.
    if (seconds == 0.0f || m_States.empty())
    {
        SnapTo(controller);
        return;
    }
    // Added before the loop, so the target is first aimed at 0 with the rest and then at 1. That
    // makes a target already shown or fading in start a new ease from its present weight, since an
    // unchanged target would be ignored.
    const std::shared_ptr<CameraControllerState> target = FindOrAddState(controller, true);
    // A state at weight w reaches 0 over seconds / w; one already aiming at 0 keeps its fade.
    for (const std::shared_ptr<CameraControllerState>& state : m_States)
        state->SetTargetWeight(0.0f, state->GetWeight() / seconds);
    // For a fade of 2 seconds the rate is 0.5, so the target gains full weight in 2000 ms. A state
    // leaving from weight 0.5 gets rate 0.25 and takes 4000 ms.
    target->SetTargetWeight(1.0f, 1.0f / seconds);
    m_ActiveState = target;
    // The incoming state still has weight 0 but counts through its target, so the visibility suits
    // the coming blend from the start.
    UpdateCarVisibility();
}

void CameraControllerManager::CrossFadeToInPolar(const std::shared_ptr<CameraController>& controller, float seconds,
                                                 const Vector3& centre)
{
    // Comes first because it switches the polar blend off and adds the target's state, which the
    // snapshots below must include.
    CrossFadeTo(controller, seconds, false);
    if (seconds == 0.0f || m_States.size() < 2)
        return;
    m_Polar = true;
    m_PolarCentre = centre;
    // Angle, distance and rotation stay frozen for the whole swing; height and field of view still
    // come from the moving controllers.
    for (const std::shared_ptr<CameraControllerState>& state : m_States)
        state->SetLateralPolarInterpolation(centre);
}

void CameraControllerManager::SnapToInGameCamera()
{
    SnapTo(m_InGameState->m_Controller);
    SwitchInGameCamera(m_InGameType);
}

void CameraControllerManager::CrossFadeToInGameCamera(float seconds, bool showCarWhileBlending)
{
    CrossFadeTo(m_InGameState->m_Controller, seconds, showCarWhileBlending);
}

std::shared_ptr<CameraController> CameraControllerManager::GetCurrentInGameCamera() const
{
    return m_InGameState ? m_InGameState->m_Controller : nullptr;
}

// Updates the controllers in the blend whatever their weight, so one fading in from 0 is already
// moving.
void CameraControllerManager::UpdateControllers(const zo::Timestep& step)
{
    for (const std::shared_ptr<CameraControllerState>& state : m_States)
        state->m_Controller->Update(step);
    // The in-game cameras not shown stay current, so a switch shows a settled camera.
    if (m_InGameState)
    {
        // The loop above has already updated this one through the in-game state; a second update
        // would advance it twice in a substep.
        const CameraController* shown = m_InGameState->m_Controller.get();
        if (m_Bonnet.get() != shown)
            m_Bonnet->Update(step);
        if (m_Bumper.get() != shown)
            m_Bumper->Update(step);
        if (m_Chase.get() != shown)
            m_Chase->Update(step);
    }
    m_Tilt->Update(step);
    m_Shake.OnUpdate(step);
}

void CameraControllerManager::UpdateCompositeCamera(const zo::Timestep& step)
{
    ApplyClipDistances();

    float total = 0.0f;
    int inUse = 0;
    // The index moves on only when nothing was erased, because erasing shifts the next state into
    // the same place.
    for (size_t i = 0; i < m_States.size();)
    {
        CameraControllerState& state = *m_States[i];
        state.UpdateWeight(step);
        const float weight = state.GetWeight();
        total += weight;
        // A state goes once it has no weight and its ease is over. One that is just fading in also
        // has almost no weight, but its ease is unfinished and keeps it in. Erasing may free the
        // state, so the reference to it is not used again before the loop continues.
        if (weight > kWeightInUse)
            ++inUse;
        else if (state.IsFinished() && m_States[i] != m_InGameState)
        {
            if (m_States[i] == m_ActiveState)
                m_ActiveState.reset();
            m_States.erase(m_States.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        ++i;
    }
    // Marks the end of a fade: the car was drawn for a blend and now gets the visibility of the
    // one camera left. In the first frames of a fade this can also hold, but the incoming target
    // still counts there and the blend flag stays set.
    if (inUse == 1 && m_Blending)
        UpdateCarVisibility();
    // Nothing weighted (no owner snapped yet, or everything faded out): the camera keeps its
    // last place rather than dividing by a zero total.
    if (total <= 0.0f)
        return;

    Vector3 position(0.0f);
    float fieldOfView = 0.0f;
    Vector4 rotation(0.0f);
    for (const std::shared_ptr<CameraControllerState>& state : m_States)
    {
        // Weights need not add up to 1 during overlapping fades, so they are taken as shares of
        // the total. Weights 0.6 and 0.2 become 0.75 and 0.25, and fields of view of 60 and 80
        // give 65.
        const float w = state->GetWeight() / total;
        position += state->m_Controller->m_Position * w;
        fieldOfView += state->m_Controller->m_FieldOfView * w;
        AccumulateRotation(rotation, state->m_Controller->m_Rotation, w);
    }

    // Once fewer than two states are in use the swing is over, and the flag stays off until the
    // next CrossFadeToInPolar.
    m_Polar = m_Polar && inUse >= 2;
    if (m_Polar)
    {
        // The live rotations are replaced by those taken when the swing began, to match the frozen
        // angles.
        rotation = Vector4(0.0f);
        float running = 0.0f, angle = 0.0f, distance = 0.0f;
        bool first = true;
        for (const std::shared_ptr<CameraControllerState>& state : m_States)
        {
            const float weight = state->GetWeight();
            if (weight <= kWeightInUse)
                continue;
            // Angles are mixed one at a time, each by its share of the weight so far. Weights 0.5,
            // 0.25 and 0.25 use steps of 1/3 and then 1/4, which leaves the first angle 0.5 and
            // the others 0.25 each. The first angle is taken whole, since there is nothing to mix
            // it with.
            running += weight;
            angle = first ? state->m_Angle
                          : zo::math::calculateAngleInterpolationRadians(angle, state->m_Angle, weight / running);
            first = false;
            const float w = weight / total;
            AccumulateRotation(rotation, state->m_RotationSnapshot, w);
            distance += w * state->m_Distance;
        }
        // Height keeps the straight blend. Halfway between angles 0 and pi/2 at distance 4 this
        // gives 2.83 in both x and z, still 4 from the centre, where the straight blend would pass
        // at (2, 2).
        position.setX(distance * std::cos(angle) + m_PolarCentre.getX());
        position.setZ(distance * std::sin(angle) + m_PolarCentre.getZ());
    }

    // A weighted sum of quaternions is shorter than 1 as a rule, and the matrix needs a pure
    // rotation.
    Quat blended = Vectormath::Aos::normalize(Quat(rotation));
    // Stored ahead of the return for a missing scene camera, so it is current even when nothing is
    // written to an actor.
    m_BlendedTransform = Matrix4(blended, position);

    // Turned by the blended rotation, the offset moves the camera across its own picture whichever
    // way it looks.
    if (m_Shake.m_Running)
        position += Vectormath::Aos::rotate(blended, Vector3(m_Shake.m_OffsetX, m_Shake.m_OffsetY, m_Shake.m_OffsetZ));
    // Multiplying on the right rolls about the camera's own z axis, so the view direction stays
    // the same.
    if (m_Options && m_Options->HorizonTilt.GetValue() && m_Tilt->m_Weight > 0.0f)
        blended = blended * Quat::rotationZ(GetTiltRadians());
    blended = Vectormath::Aos::normalize(blended);

    if (!m_Camera || !m_CameraTransform)
        return;
    if (m_Camera->GetCamera())
        m_Camera->GetCamera()->SetFovy(fieldOfView);
    m_CameraTransform->SetLocalPosition(position);
    m_CameraTransform->SetLocalRotation(blended);
    // Read after both writes, so that the frustum and the effects belong to the camera just placed
    // and not to the last frame's.
    const Matrix4 view = Vectormath::Aos::inverse(m_CameraTransform->GetWorldTransform());
    m_Frustum = general::math::CullingFrustum(m_Camera->GetProjectionTransform() * view);
    const bool chase = GetInGameCameraType() == CameraType::Chase;
    for (const std::shared_ptr<car::CameraSpaceEffect>& effect : m_CameraSpaceEffects)
        effect->Place(m_CameraTransform->GetWorldTransform(), chase);
}

void CameraControllerManager::AddCameraSpaceEffect(const std::shared_ptr<car::CameraSpaceEffect>& effect)
{
    // The effect's manager pointer doubles as the mark that it is already in the list.
    if (!effect || effect->GetManager() == this)
        return;
    effect->SetManager(this);
    m_CameraSpaceEffects.push_back(effect);
}

const Matrix4& CameraControllerManager::GetCameraWorldTransform() const
{
    return m_CameraTransform ? m_CameraTransform->GetWorldTransform() : m_BlendedTransform;
}

bool CameraControllerManager::OnEvent(const zo::Event& event)
{
    // The chase camera hears events even while another camera is shown. The test below keeps it
    // from getting the same event twice when it is the active one.
    if (m_Chase)
        m_Chase->OnEvent(event);
    if (m_ActiveState && m_ActiveState->m_Controller != m_Chase)
        m_ActiveState->OnEvent(event);
    return false;
}

void CameraControllerManager::EnableHorizonTilt(float seconds)
{
    // Zero seconds takes the other branch, which sets weight and target together and avoids the
    // division. DisableHorizonTilt works the same way.
    if (seconds != 0.0f)
        m_Tilt->SetTargetWeight(1.0f, 1.0f / seconds);
    else
    {
        m_Tilt->m_Weight = 1.0f;
        m_Tilt->m_TargetWeight = 1.0f;
    }
}

void CameraControllerManager::DisableHorizonTilt(float seconds)
{
    if (seconds != 0.0f)
        m_Tilt->SetTargetWeight(0.0f, 1.0f / seconds);
    else
    {
        m_Tilt->m_Weight = 0.0f;
        m_Tilt->m_TargetWeight = 0.0f;
    }
}

float CameraControllerManager::GetTiltRadians() const
{
    const debug::Tweaks* tweaks = debug::Tweaks::GetInstance();
    float scale = 1.0f;
    // The scale follows the chosen in-game camera, even while some other controller is shown. An
    // angle of 0.2 at weight 0.5 and scale 0.5 rolls the view by 0.05.
    switch (m_InGameType)
    {
    case CameraType::Bumper: scale = tweaks->HorizonTiltScaleBumperCamera; break;
    case CameraType::Bonnet: scale = tweaks->HorizonTiltScaleBonnetCamera; break;
    case CameraType::Chase: scale = tweaks->HorizonTiltScaleChaseCamera; break;
    }
    return m_Tilt->m_Angle * m_Tilt->m_Weight * scale;
}

void CameraControllerManager::ApplyScreenShake(float amplitude, float seconds)
{
    if (m_Shake.m_Running && m_Shake.m_Progress.GetValue() * m_Shake.m_Amplitude >= amplitude)
        return;
    m_Shake.StartShake(amplitude, seconds);
}

bool CameraControllerManager::IsInGameCamera(const CameraController* controller) const
{
    // Null is refused explicitly: before the in-game cameras are made their pointers are null too
    // and would match.
    return controller && (controller == m_Bumper.get() || controller == m_Bonnet.get() || controller == m_Chase.get());
}

void CameraControllerManager::UpdateCarVisibility()
{
    // Views without a car have no driver, and a driver that is gone leaves the weak pointer empty;
    // both end here.
    const std::shared_ptr<car::RaycastDriver> driver = m_Driver.lock();
    if (!driver)
        return;
    if (m_States.empty())
    {
        m_Blending = false;
        return;
    }
    // The first counting in-game camera, else the last counting controller.
    const CameraController* chosen = nullptr;
    int counting = 0;
    for (const std::shared_ptr<CameraControllerState>& state : m_States)
    {
        // Counts a state that has weight or is heading for some, so both sides of a fade are
        // included from its first moment.
        if (state->GetWeight() <= kWeightInUse && state->mTarget <= kWeightInUse)
            continue;
        ++counting;
        if (!IsInGameCamera(chosen))
            chosen = state->m_Controller.get();
    }
    m_Blending = counting > 1;
    // With everything faded out, the car keeps the visibility it had.
    if (counting == 0)
        return;
    // Fading to the bonnet camera draws the whole car until the fade ends if the caller asked for
    // it; otherwise the bonnet view's visibility applies from the start.
    if (counting > 1 && m_ShowCarWhileBlending)
        driver->SetVisibilityChassis();
    else if (chosen == m_Bonnet.get())
        driver->SetVisibilityBonnet();
    else if (chosen == m_Bumper.get())
        driver->SetVisibilityNone();
    else
        driver->SetVisibilityChassis();
}

} // namespace cameras
} // namespace velmor
