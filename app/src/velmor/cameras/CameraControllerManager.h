#pragma once
// The blend of one 3D view (the race, the 3D main menu, the showroom, the track preview): any
// number of camera controllers, each with a weight that eases in and out, blended once per
// frame into the scene's camera actor, with the screen shake and the horizon tilt on top. In a
// race it also owns the three in-game cameras the player chooses between and decides how much
// of the player's car is drawn for the camera in use.
//
// Controllers advance once per physics substep (UpdateControllers), the composite is written
// once per frame after physics (UpdateCompositeCamera). The race scene that owns the manager
// makes it the race's manager while the race runs (the player's engine sends it the clutch of
// a gear change).
//
// Main thread; a loader task may set a manager up (camera, in-game cameras, first snap) on its
// worker thread before the finished layer is handed over.

#include "general/math/CullingFrustum.h"
#include "velmor/cameras/CameraController.h"
#include "velmor/cameras/CameraShake.h"
#include "velmor/car/CarForward.h"
#include "velmor/car/RaceCamera.h"
#include "velmor/gamedata/GamedataForward.h"
#include "zo/componentsold/ComponentPtr.h"
#include "zo/componentsold/Forward.h"
#include "zo/Forward.h"
#include "zo/KorvSTL.h"

#include <Vectormath/Aos.h>

#include <memory>

#include <Vectormath/Aos.h>

namespace velmor {
namespace cameras {

class BonnetCameraController;
class BumperCameraController;
class CameraControllerState;
class ChaseCameraController;
class HorizonTilt;

class CameraControllerManager : public car::RaceCamera
{
public:
    // A weight counts as in use above this.
    static constexpr float kWeightInUse = 0.0001f;

    // Empty blend, frustum of the identity matrix, the tilt enabled at once.
    CameraControllerManager();
    virtual ~CameraControllerManager();

    CameraControllerManager(const CameraControllerManager&) = delete;
    CameraControllerManager& operator=(const CameraControllerManager&) = delete;

    // The running race's manager, or null outside a race.
    static CameraControllerManager* GetRaceCameraManager()
    {
        return static_cast<CameraControllerManager*>(car::RaceCamera::GetRaceCamera());
    }
    static void SetRaceCameraManager(CameraControllerManager* manager) { car::RaceCamera::SetRaceCamera(manager); }

    // The player's options: "CameraMode" picks the in-game camera, "HorizonTilt" switches the
    // roll on. Without options the chase camera and no tilt.
    void SetOptions(std::shared_ptr<const gamedata::Options> options) { m_Options = std::move(options); }
    // The composite goes into this camera's actor; near and far clip from the Tweaks.
    void SetCameraComponent(const zo::componentsold::component_ptr<zo::componentsold::cameras::CameraComponent>& camera);
    const zo::componentsold::component_ptr<zo::componentsold::cameras::CameraComponent>& GetCameraComponent() const
    {
        return m_Camera;
    }
    // Bumper, bonnet and chase for the player's car; the in-game state joins the blend at
    // weight 0, on the camera of the player's "CameraMode".
    void InitializeInGameCameras(const std::shared_ptr<car::RaycastDriver>& driver);
    // Weights are not touched: the choice shows at once only while the in-game state is shown.
    void SwitchInGameCamera(CameraType type);

    void SnapTo(const std::shared_ptr<CameraController>& controller);
    // Every state fades out (one at weight w over seconds / w), the target's fades in over
    // seconds. 0 seconds or an empty blend: a snap.
    void CrossFadeTo(const std::shared_ptr<CameraController>& controller, float seconds, bool showCarWhileBlending);
    // The same, swinging round the centre in the ground plane instead of cutting through it.
    void CrossFadeToInPolar(const std::shared_ptr<CameraController>& controller, float seconds,
                            const Vectormath::Aos::Vector3& centre);
    void SnapToInGameCamera();
    void CrossFadeToInGameCamera(float seconds, bool showCarWhileBlending);
    std::shared_ptr<CameraController> GetCurrentInGameCamera() const;
    CameraType GetInGameCameraType() const { return m_InGameType; }

    // Once per physics substep: every blended controller, the in-game cameras not shown, the
    // tilt and the shake.
    void UpdateControllers(const zo::Timestep& step);
    // Once per frame: weights, the blend, shake and tilt, the scene camera, the frustum and the
    // camera-space effects. With nothing weighted the camera keeps its last place.
    void UpdateCompositeCamera(const zo::Timestep& step);

    // To the chase camera, then to the shown controller; never consumed.
    bool OnEvent(const zo::Event& event) override;

    void EnableHorizonTilt(float seconds);
    void DisableHorizonTilt(float seconds);
    // The roll applied to the view: tilt angle x weight x the in-game camera's scale.
    float GetTiltRadians() const;
    // Ignored while the running shake is still at least as strong.
    void ApplyScreenShake(float amplitude, float seconds) override;
    // Keeps the effect and becomes its manager: from the next composite update on, the effect
    // is hidden or placed at the camera (see CameraSpaceEffect). Adding it again changes nothing.
    void AddCameraSpaceEffect(const std::shared_ptr<car::CameraSpaceEffect>& effect) override;
    const korvstl::vector<std::shared_ptr<car::CameraSpaceEffect>>& GetCameraSpaceEffects() const
    {
        return m_CameraSpaceEffects;
    }
    // How much of the player's car the shown camera lets be drawn.
    void UpdateCarVisibility();

    const general::math::CullingFrustum& GetCullingFrustum() const { return m_Frustum; }
    // The scene camera's world transform (the blended camera while none is set).
    const Vectormath::Aos::Matrix4& GetCameraWorldTransform() const override;
    // The blended camera before shake and tilt.
    const Vectormath::Aos::Matrix4& GetBlendedTransform() const { return m_BlendedTransform; }
    const korvstl::vector<std::shared_ptr<CameraControllerState>>& GetStates() const { return m_States; }
    const std::shared_ptr<CameraControllerState>& GetActiveState() const { return m_ActiveState; }
    const std::shared_ptr<CameraControllerState>& GetInGameState() const { return m_InGameState; }
    const CameraShake& GetShake() const { return m_Shake; }
    HorizonTilt& GetHorizonTilt() { return *m_Tilt; }
    bool IsBlending() const { return m_Blending; }
    const std::shared_ptr<ChaseCameraController>& GetChaseCamera() const { return m_Chase; }
    const std::shared_ptr<BumperCameraController>& GetBumperCamera() const { return m_Bumper; }
    const std::shared_ptr<BonnetCameraController>& GetBonnetCamera() const { return m_Bonnet; }

private:
    // The first state of the controller, or null.
    std::shared_ptr<CameraControllerState> FindState(const CameraController* controller) const;
    // Made, appended and announced (OnAdded) when the controller has none.
    std::shared_ptr<CameraControllerState> FindOrAddState(const std::shared_ptr<CameraController>& controller,
                                                          bool zeroWeight);
    bool IsInGameCamera(const CameraController* controller) const;
    void ApplyClipDistances();

    // The scene's camera and its actor's transform, which the composite is written into.
    zo::componentsold::component_ptr<zo::componentsold::cameras::CameraComponent> m_Camera;
    zo::componentsold::component_ptr<zo::componentsold::transforms::TransformComponent> m_CameraTransform;
    Vectormath::Aos::Matrix4 m_BlendedTransform = Vectormath::Aos::Matrix4::identity();
    general::math::CullingFrustum m_Frustum;

    // The blend, in order; the active state is the one last snapped or faded to.
    korvstl::vector<std::shared_ptr<CameraControllerState>> m_States;
    std::shared_ptr<CameraControllerState> m_ActiveState;

    std::shared_ptr<HorizonTilt> m_Tilt;
    CameraShake m_Shake;

    // The in-game cameras; the state, once made, never leaves the blend.
    std::shared_ptr<CameraControllerState> m_InGameState;
    CameraType m_InGameType = CameraType::Chase;
    std::shared_ptr<BumperCameraController> m_Bumper;
    std::shared_ptr<BonnetCameraController> m_Bonnet;
    std::shared_ptr<ChaseCameraController> m_Chase;
    std::weak_ptr<car::RaycastDriver> m_Driver;
    std::shared_ptr<const gamedata::Options> m_Options;

    bool m_Blending = false; // more than one state counted at the last visibility update
    bool m_ShowCarWhileBlending = false;
    korvstl::vector<std::shared_ptr<car::CameraSpaceEffect>> m_CameraSpaceEffects;
    bool m_Polar = false;
    Vectormath::Aos::Vector3 m_PolarCentre{0.0f, 0.0f, 0.0f};
};

} // namespace cameras
} // namespace velmor
