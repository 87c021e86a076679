#pragma once
// Maps the signed distance to the car an AI racer keeps near (the player) to a small throttle
// change: a "panic" push when that car is ahead and a "relax" drag when it is behind, each
// growing across a band of distances. The bands blend between an easy and a hard set of tuning
// values by difficulty. Held by value by the racer AI. Main thread.

namespace velmor {
namespace car {

class RubberBandingController
{
public:
    RubberBandingController();

    // 0 easy to 1 hard; re-reads the eight band values from the tuning.
    void SetDifficulty(float difficulty);
    // distance: along the path to the target, positive when the target is ahead. The throttle
    // change: positive (panic band) ahead, negative (relax band) behind, 0 inside the gate.
    float GetSpeedFactor(float distance) const;
    // The same band as a signed 0-to-1 measure: -u in the panic band, +u in the relax band.
    float GetMoodFactor(float distance) const;

    float GetDifficulty() const { return m_Difficulty; }

private:
    // The band's position u in [0, 1], or false inside the gate where nothing changes.
    bool BandPosition(float distance, float& u) const;

    float m_Difficulty = 0.0f;
    float m_RelaxSpeedMin = 0.0f; // throttle change at the band's near end
    float m_RelaxSpeedMax = 0.0f; // ... and its far end
    float m_RelaxDistanceMin = 0.0f; // metres behind
    float m_RelaxDistanceMax = 1.0f;
    float m_PanicSpeedMin = 0.0f;
    float m_PanicSpeedMax = 0.0f;
    float m_PanicDistanceMin = 0.0f; // metres ahead
    float m_PanicDistanceMax = 1.0f;
};

} // namespace car
} // namespace velmor
