#pragma once
// The police helicopter of the chase modes, an update component on the root actor of the
// helicopter prefab. Each fixed step it picks a point on the track from the car it follows
// (the police car while patrolling, the chased car ahead of it), steers its own track
// coordinate and height toward that point through smoothing filters, tilts into its motion and
// turns to its heading. The chase cycle is Patrol -> Descend -> Hold -> Approach -> Ahead; over
// ground marked "NoChopper" it climbs back to patrol height. The searchlight follows the chased
// car, and the rotors spin by the keyframes of their model nodes. Wander draws come from a
// generator seeded from the clock seed, so a fixed clock seed repeats a flight.
//
// Main thread, inside the physics step (update layer "ChopperComponent").

#include "general/components/UpdateComponent.h"
#include "general/filters/SignalFilter.h"
#include "KorvStdC/Random.h"
#include "velmor/car/CarForward.h"
#include "velmor/track/TrackForward.h"
#include "velmor/track/TrackSplineCoordinate.h"
#include "zo/componentsold/ComponentPtr.h"

#include <Vectormath/Aos.h>

#include <cstdint>
#include <memory>

namespace zo::componentsold::m3g {
class GroupComponent;
class MeshComponent;
} // namespace zo::componentsold::m3g

namespace velmor {
namespace objects {

class ChopperComponent : public general::components::UpdateComponent
{
public:
    enum ChopperAIState : int32_t
    {
        Patrol = 0,
        Descend = 1,
        Hold = 2,
        Approach = 3,
        Ahead = 4,
    };

    static constexpr float kPatrolHeight = 40.0f;

    ChopperComponent();
    ~ChopperComponent() override;

    ZO_COMPONENT(ChopperComponent);
    void OnActorAddedToScene(zo::componentsold::Scene& scene) override;
    void Update(const zo::Timestep& step) override;

    // Patrol, and snap to the desired point on the next update.
    void ResetChopper();
    void SetSpotlightEnabled(bool enabled) { m_SpotlightEnabled = enabled; }
    // The first driver given also gives the helicopter's track position its track and path.
    void SetTargetDriver(const std::shared_ptr<car::RaycastDriver>& driver);
    void SetCopDriver(const std::shared_ptr<car::RaycastDriver>& driver);

    // The tilt into a horizontal velocity (45 degrees at 100 m/s) composed with the heading's
    // turn; the identity tilt at 0.5 m/s or less, where the caller leaves the rotation alone.
    static Vectormath::Aos::Quat TiltRotation(const Vectormath::Aos::Vector3& horizontalVelocity, float heading);
    // How far the helicopter wants to be above the ground right now.
    float GetDesiredPositionY() const;

    ChopperAIState GetState() const { return m_State; }
    float GetStateTime() const { return m_StateTime; }
    bool IsOverhang() const { return m_Overhang; }
    const track::TrackSplineCoordinate& GetDesiredCoordinate() const { return m_DesiredCoordinate; }
    float GetWanderVertical() const { return m_WanderFactor * m_WanderVertical; }
    float GetAlongSpeed() const { return m_AlongSpeed.GetFilteredValue(); }
    float GetLateralSpeed() const { return m_LateralSpeed.GetFilteredValue(); }
    float GetVerticalSpeed() const { return m_VerticalSpeed.GetFilteredValue(); }
    float GetHeading() const { return m_Heading.GetFilteredValue(); }
    float GetHeadingTarget() const { return m_Heading.GetTargetValue(); }
    float GetRotorTime() const { return m_RotorTime; }
    const zo::componentsold::component_ptr<track::TrackPositionComponent>& GetTrackPosition() const
    {
        return m_TrackPosition;
    }

private:
    void EnterState(ChopperAIState state);
    void BindRace();
    void UpdateOverhang();
    void UpdateAIState();
    // The followed car's point by state, then the wander (a new draw every 500 ms).
    void UpdateAIDesiredPosition(int32_t milliseconds);
    void UpdateAIDesiredPositionAhead();
    // Spline heading (angled: toward the road's middle) for a followed car's direction.
    void UpdateDesiredRotation(const car::RaycastDriver& followed, bool angled);
    void UpdateControlsTarget();
    void UpdatePositionAndOrientation(int32_t milliseconds);
    void SnapToDesiredPosition();
    void BindTrack(const car::RaycastDriver& driver);
    // The searchlight's cone turned from the helicopter toward the chased car (45 degrees down
    // ahead without one), its up toward the drawn camera.
    void UpdateSpotlight();
    // A rotor's node animated at the rotor clock; its mesh's actor takes the node's rotation.
    void UpdateRotor(const zo::componentsold::component_ptr<zo::componentsold::m3g::GroupComponent>& group,
                     const zo::componentsold::component_ptr<zo::componentsold::m3g::MeshComponent>& mesh);
    float WorldHeight() const;

    Korv::StdC::RandomLinearCongruential m_Random;
    ChopperAIState m_State = Patrol;
    float m_StateTime = 0.0f;
    car::RaceView* m_Race = nullptr;
    car::RaceView* m_Interceptor = nullptr; // the race, when it is a chase
    bool m_SnapPending = false;
    bool m_SpotlightEnabled = false;
    std::shared_ptr<zo::componentsold::Actor> m_SpotlightActor;
    std::shared_ptr<car::RaceCamera> m_Cameras; // bound with the race
    zo::componentsold::component_ptr<zo::componentsold::m3g::GroupComponent> m_MainRotorGroup;
    zo::componentsold::component_ptr<zo::componentsold::m3g::GroupComponent> m_RearRotorGroup;
    zo::componentsold::component_ptr<zo::componentsold::m3g::MeshComponent> m_MainRotorMesh;
    zo::componentsold::component_ptr<zo::componentsold::m3g::MeshComponent> m_RearRotorMesh;
    float m_RotorTime = 0.0f; // seconds
    std::shared_ptr<car::RaycastDriver> m_TargetDriver;
    std::shared_ptr<car::RaycastDriver> m_CopDriver;
    zo::componentsold::component_ptr<track::TrackPositionComponent> m_TrackPosition;
    float m_WanderFactor = 1.0f;
    int32_t m_WanderTimer = -1; // ms
    float m_WanderLateral = 0.0f;
    float m_WanderVertical = 0.0f;
    track::TrackSplineCoordinate m_DesiredCoordinate;
    float m_StateHeight = kPatrolHeight;
    SignalFilter m_AlongSpeed;
    SignalFilter m_LateralSpeed;
    SignalFilter m_VerticalSpeed;
    SignalFilter m_Heading;
    bool m_Overhang = false;
};

} // namespace objects
} // namespace velmor
