#pragma once
// A sound placed in the world from scene data that plays again and again at its actor's
// position: after each play the next one waits a pause drawn uniformly from
// [period - deviation, period + deviation). The countdown starts at 0 and runs whenever the
// component is updated, so the first update after the component was made plays at once.
//
// Scene and prefab records: "EventID" (text), "PeriodSeconds" and "DeviationSeconds" (numbers,
// 0 when missing: a record without a period plays on every update).
//
// The pauses come from a generator of the component's own, seeded from the clock (which
// KORV_RANDOM_SEED fixes for a whole run); SetRandomSeed fixes one component's pauses.

#include "velmor/sound/AmbientSoundComponent.h"

#include <KorvStdC/Random.h>

#include <cstdint>

namespace velmor {
namespace sound {

class RepeatingSoundComponent : public AmbientSoundComponent
{
public:
    // The period of a component made in code.
    static constexpr float kDefaultPeriodSeconds = 10.0f;

    RepeatingSoundComponent();
    ~RepeatingSoundComponent() override;

    // "RepeatingSoundComponent", parent "UpdateComponent"; Create() makes one with an empty
    // path, a period of kDefaultPeriodSeconds, no deviation.
    ZO_COMPONENT(RepeatingSoundComponent);
    void LoadData(zo::componentsold::ISceneLookup& lookup, const zo::serialization::Object& record) override;

    void Update(const zo::Timestep& step) override;

    float GetPeriodSeconds() const { return m_PeriodSeconds; }
    void SetPeriodSeconds(float seconds) { m_PeriodSeconds = seconds; }
    float GetDeviationSeconds() const { return m_DeviationSeconds; }
    void SetDeviationSeconds(float seconds) { m_DeviationSeconds = seconds; }
    // Seconds until the next play; 0 or less plays on the next update.
    float GetTimeToNextPlay() const { return m_TimeToNextPlay; }
    // Replaces the clock seed, so that the pauses repeat.
    void SetRandomSeed(uint32_t seed) { m_Random.SetSeed(seed); }

private:
    float m_PeriodSeconds = kDefaultPeriodSeconds;
    float m_DeviationSeconds = 0.0f;
    float m_TimeToNextPlay = 0.0f;
    Korv::StdC::RandomLinearCongruential m_Random;
};

} // namespace sound
} // namespace velmor
