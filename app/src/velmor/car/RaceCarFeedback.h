#pragma once
// The feedback a race car gets from the race it drives in: one-shot sounds start as
// fire-and-forget sounds where they happen, and contact and wreck effects come from the race's
// effect pools, riding with the car from where they were placed. The race scene installs one
// on each race car before giving it its track, so the car's pools are filled while the race
// loads. Without the pools (the race gone) effects are skipped.
//
// Main thread (allocation on the race-loading thread, before the race runs).

#include "velmor/car/CarFeedback.h"
#include "zo/componentsold/Forward.h"

#include <memory>

namespace velmor {
namespace rendering {
class EffectInstance;
class EffectsManager;
} // namespace rendering
namespace car {

class RaceCarFeedback : public CarFeedback
{
public:
    // vehicle: the car the effects ride with (they stand where placed without it).
    RaceCarFeedback(const std::weak_ptr<rendering::EffectsManager>& effects,
                    const std::weak_ptr<zo::componentsold::Actor>& vehicle);

    void PlayOneShot(const zo::String& event, const Vectormath::Aos::Vector3& position) override;
    void AllocateEffect(const zo::String& file, uint32_t count) override;
    void InstanceEffect(const zo::String& file, bool worldSpace, const Vectormath::Aos::Matrix4& placement,
                        const Vectormath::Aos::Quat& emitterRotation) override;

    // The instance the last InstanceEffect started (empty before or without pools).
    const std::shared_ptr<rendering::EffectInstance>& GetLastInstance() const { return m_Last; }

private:
    std::weak_ptr<rendering::EffectsManager> m_Effects;
    std::weak_ptr<zo::componentsold::Actor> m_Vehicle;
    std::shared_ptr<rendering::EffectInstance> m_Last;
};

} // namespace car
} // namespace velmor
