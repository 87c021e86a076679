#pragma once
// Plays a cutscene authored as an animated 3D scene: a model whose nodes hold a camera rig (a
// look-from and a look-at node) and car locators, with an animation data file of named
// animations, triggers and windows. It drives the cutscene camera from the rig, turns the
// animation's commands into white flashes ("flash:<ms>"), field-of-view moves
// ("fov:<from>:<to>") and hard cuts ("snap"), moves race cars along locator nodes and places
// the whole scene in the world by a placement whose height sits on the track. Race intros and
// outros, the new-opponent scene and the animated main menu use it.
//
// A model without its look-from or look-at node gives no player, and a locator the model lacks
// adds no car; both are logged. Held through a shared pointer by its owner; main thread.
//
// The race it plays in is the race layer's, which registers how to reach it (SetRace) as it is
// made: the race's track places the cutscene, and the race layer plays its white flashes.

#include "general/rendering/AnimPlayer3D.h"
#include "velmor/car/CarForward.h"
#include "velmor/track/TrackForward.h"
#include "zo/componentsold/ComponentPtr.h"
#include "zo/Forward.h"
#include "zo/String.h"

#include "microedition/midp/ReferenceCounted.h"

#include <Vectormath/Aos.h>

#include <functional>
#include <memory>
#include <vector>

namespace m3g {
class Node;
}

namespace velmor {
namespace cameras {

class Anim3dCameraController;

class CutscenePlayer : public AnimPlayer3D::WindowListener, public AnimPlayer3D::TriggerListener
{
public:
    using NodePtr = midp::ReferenceCountedPointer<m3g::Node>;
    using TrackHandle = zo::componentsold::component_ptr<track::TrackComponent>;

    // The model through the M3G loader (its first root object), the animation data through the
    // shared cache; null, logged, when either or the rig is missing.
    static std::shared_ptr<CutscenePlayer> CreateCutscenePlayer(const zo::String& modelPath,
                                                                const zo::String& animationPath,
                                                                const zo::String& lookAtName,
                                                                const zo::String& lookFromName);
    // The same from a loaded scene and its data.
    static std::shared_ptr<CutscenePlayer> Create(const NodePtr& scene, const std::shared_ptr<AnimData3D>& data,
                                                  const zo::String& lookAtName, const zo::String& lookFromName);

    // The race now running, as the race layer gives it: its track (empty without a race) and
    // its white flash of that many seconds (nothing without a race).
    struct Race
    {
        std::function<TrackHandle()> track;
        std::function<void(float seconds)> whiteFlash;
    };
    static void SetRace(Race race);
    // The race is a part of the process context, which the program makes with the others.
    static void MakeProcessParts(zo::ProcessContext& context);

    // Owners hold the player as one of its listener bases too; it goes as a whole.
    virtual ~CutscenePlayer();

    void StartCutscene(const zo::String& name);
    void StartLoopingCutscene(const zo::String& name);
    void SnapCutsceneToEnd(const zo::String& name);
    // Once per frame while the cutscene shows; milliseconds.
    void Update(float milliseconds);
    // Seconds left of the animation while it plays, else 0.
    float GetAnimationTimeRemaining() const;

    void SetOrigin(const Vectormath::Aos::Vector3& position, const Vectormath::Aos::Quat& rotation);
    void SetOrigin(const Vectormath::Aos::Matrix4& placement);

    // False, logged and nothing added, when the model has no node of that name.
    bool AddAnimatingCar(const std::shared_ptr<car::RaycastDriver>& driver, const zo::String& locatorName);
    void SetAnimatingCarsSpeed(float metresPerSecond);
    void ClearAnimatingCars();
    void OnFinished() { ClearAnimatingCars(); }
    NodePtr GetLocatorNode(const zo::String& name) const;

    // Puts a car at a world transform, on the track's surface when there is a track; the
    // second also gives the car the velocity of the move over the step (milliseconds).
    static void MoveCar(const TrackHandle& track, car::RaycastDriver& driver, const Vectormath::Aos::Matrix4& m);
    static void MoveCar(float milliseconds, const TrackHandle& track, car::RaycastDriver& driver,
                        const Vectormath::Aos::Matrix4& m);

    void OnAnimWindowStart(const zo::String& window, int start, int end, AnimPlayer3D* player) override;
    void OnAnimWindowUpdate(const zo::String& window, int start, int end, AnimPlayer3D* player,
                            float progress) override;
    void OnAnimWindowEnd(const zo::String& window, int start, int end, AnimPlayer3D* player) override;
    void OnAnimTrigger(const zo::String& trigger, AnimPlayer3D* player) override;

    // The number in a command name from a position: the characters from "+" to "z" (at most
    // 63) read as a decimal number up to the first that cannot belong to one; 0 when none.
    static float ReadNumber(const zo::String& text, size_t from);

    const std::shared_ptr<Anim3dCameraController>& GetCamera() const { return m_Camera; }
    const Vectormath::Aos::Matrix4& GetPlacement() const { return m_Placement; }
    bool IsSnapActive() const { return m_SnapActive; }
    int32_t GetSnapTime() const { return m_SnapTime; }
    AnimPlayer3D& GetAnimPlayer() { return *m_AnimPlayer; }
    // The animated model (the main menu draws it over its scene).
    const NodePtr& GetSceneNode() const { return m_Scene; }
    size_t GetAnimatingCarCount() const { return m_Cars.size(); }

private:
    CutscenePlayer(const NodePtr& scene, const NodePtr& lookFrom, const NodePtr& lookAt,
                   const std::shared_ptr<AnimData3D>& data);
    void ActualStartCutscene(const zo::String& name, int flags);
    void UpdateAnimatingCar(float milliseconds, size_t index);
    // The node's transform within the cutscene's scene.
    Vectormath::Aos::Matrix4 SceneTransform(const m3g::Node& node) const;

    struct AnimatingCar
    {
        std::weak_ptr<car::RaycastDriver> driver; // not owned: a released car is skipped
        NodePtr locator;
    };

    NodePtr m_Scene;
    NodePtr m_LookFrom;
    NodePtr m_LookAt;
    std::shared_ptr<AnimPlayer3D> m_AnimPlayer;
    Vectormath::Aos::Matrix4 m_Placement = Vectormath::Aos::Matrix4::identity();
    bool m_SnapActive = false;
    int32_t m_SnapTime = 0; // the animation's milliseconds
    std::shared_ptr<Anim3dCameraController> m_Camera;
    TrackHandle m_Track;
    std::vector<AnimatingCar> m_Cars;
    bool m_LaunchSpeedSet = false;
    float m_LaunchSpeed = 0.0f; // m/s
};

} // namespace cameras
} // namespace velmor
