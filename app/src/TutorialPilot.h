#pragma once
// The autopilot of a headless run in the guided tutorial. The tutorial waits for a person's
// gestures on the player's own controls (a tilt beyond its threshold, the brake, a nitro, a
// hand-brake turn at speed), so its pilot is the player's controller itself, given the
// gestures a person would give: it tilts as far as keeps the car on the road, backs out when
// the car is stuck, and does what each prompt on screen asks once the prompt has settled,
// again now and then until the tutorial moves on.
//
// Main thread, inside the physics step.

#include "velmor/car/CarForward.h"
#include "velmor/car/PlayerCarController.h"
#include "velmor/gamedata/GamedataForward.h"
#include "velmor/track/TrackForward.h"
#include "zo/componentsold/ComponentPtr.h"

#include <memory>

namespace velmor {
namespace car {
class SteeringAssistController;
} // namespace car

class TutorialPilot final : public car::PlayerCarController
{
public:
    // direction: 0 drives along the track's path, 1 against it.
    TutorialPilot(std::shared_ptr<const gamedata::Options> options, int direction);
    ~TutorialPilot() override;

    // The tilt (degrees) that makes the controller steer the wheels by the angle given
    // (degrees, positive to the left), as far as the tilt reaches.
    float TiltForSteering(float degrees) const;
    // How fast the car moves, whichever way it faces (m/s).
    float Moving() const;

protected:
    void OnUpdate(const zo::Timestep& step) override;
    void OnSetVehicle() override;

private:
    // The prompt's gesture of this step; sets the tilt when the gesture steers.
    void Gesture(int prompt, float dt, float& tilt);
    void Press(bool& held, bool down, const zo::Event& start, const zo::Event& stop);

    std::shared_ptr<const gamedata::Options> m_Options;
    int m_Direction;
    std::unique_ptr<car::SteeringAssistController> m_Road;
    zo::componentsold::component_ptr<car::RaycastCarComponent> m_Body;
    zo::componentsold::component_ptr<track::TrackPositionComponent> m_Position;
    int m_Prompt = 0;
    float m_PromptSeconds = 0.0f;  // since the prompt came up
    float m_GestureSeconds = 0.0f; // since the gesture was last begun
    bool m_Braking = false;
    bool m_HandBraking = false;
    bool m_NitroSeen = false;
    bool m_Accelerating = false;
    bool m_BackingOut = false;
    float m_StuckSeconds = 0.0f;
    float m_BackOutSeconds = 0.0f;
    float m_TurnSide = 1.0f;
};

} // namespace velmor
