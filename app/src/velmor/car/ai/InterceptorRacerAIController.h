#pragma once
// Drives the racer the player hunts as a police officer in the pursuit events. A racer AI that
// stays ahead of the police car and flees harder when it is close, moves into the police car's
// lane to block it, evades roadblocks (by chance, decided once per roadblock), fires nitro only
// while the police car is close, and answers the police car's tools with its own power-ups:
// the overdrive for a raised roadblock it is about to meet on its way.
// Outside a pursuit event its event steps do nothing.
//
// Its roadblock decisions draw from a generator shared by every pursuit racer, seeded from the
// clock seed on first use.
//
// Main thread, inside the physics step.

#include "velmor/car/ai/AICarController.h"

namespace velmor {
namespace event {
class InterceptorBaseComponent;
}
namespace car {

class InterceptorRacerAIController : public AICarController
{
public:
    explicit InterceptorRacerAIController(const std::shared_ptr<traffic::TrafficManager>& trafficManager);
    ~InterceptorRacerAIController() override;

    void SetDifficulty(float difficulty) override;

    // The speed the racer aims for and the throttle it would use, from the lead d over the
    // police car (positive: the racer leads), the police car's speed v, the own top speed and
    // the noise added; no boost active. Throttle is a only when the speed target is above the
    // own speed u.
    struct Flight
    {
        float speed;
        float throttle;
    };
    Flight CalculateFlight(float d, float v, float top, float noise, bool boosting) const;

    // Whether an overdrive fired now would be running when the car, at that forward speed
    // (m/s), comes to a roadblock that many metres ahead on its way.
    static bool IsRoadblockInOverdriveReach(float ahead, float speed);

    bool IsIgnoringRoadblock() const { return m_IgnoreRoadblock; }
    float GetPanicDistance() const { return m_PanicDistance; }
    float GetMatchDistance() const { return m_MatchDistance; }

protected:
    void OnUpdateRubberBanding(const zo::Timestep& step) override;
    bool ShouldUseNitro() override;
    float GetTimeUntilNitro() override;
    bool ShouldUpdateNitroTimer() override;
    void OnUsePowerup() override;
    void OnUpdateEventLogicPreTraffic(const zo::Timestep& step) override;
    void OnUpdateEventLogicPostTraffic(const zo::Timestep& step) override;

private:
    // The running pursuit event and its police car; null / empty outside one.
    std::shared_ptr<RaycastDriver> GetCop() const;
    // The nearest raised roadblock ahead on the racer's way, in metres of road; false when
    // there is none.
    bool FindRoadblockAhead(float& ahead) const;

    bool m_FirstNitroPending = true;
    float m_NoiseTime = 0.0f;
    float m_RoadblockEvadeChance = 0.0f;
    bool m_RoadblockDecided = false;
    bool m_IgnoreRoadblock = false;
    float m_PanicDistance = 0.0f; // metres
    float m_MatchDistance = 0.0f;
    float m_RelaxDistance = 0.0f;
    float m_RelaxSpeedScale = 0.0f;
    float m_MinimumSpeed = 0.0f;           // km/h
    float m_SpeedLimitNoiseStrength = 0.0f; // km/h
    float m_BehindAcceleration = 0.0f;
    float m_PanicAcceleration = 0.0f;
};

} // namespace car
} // namespace velmor
