#pragma once
// The race's pools of ready particle-effect instances, one pool per effect name (the virtual
// path of its definition), so that sparks, smoke and explosions start mid-race without a file
// read, a parse or an actor built: AllocateEffect does that work while the race loads, and
// InstanceEffect on a non-empty pool only resets emitters, shows the instance and moves it to
// the running list. Update advances running instances and returns finished ones to their pool.
// Pools only grow. An instance whose definition did not load has no effect and counts as
// finished at once.
//
// Built and filled on the race-loading thread; InstanceEffect, Update and Reset on the main
// thread during the race.

#include "zo/componentsold/ComponentPtr.h"
#include "zo/componentsold/Forward.h"
#include "zo/Fnv1.h"
#include "zo/Forward.h"
#include "zo/String.h"

#include <Vectormath/Aos.h>
#include <boost/intrusive_ptr.hpp>
#include <cstdint>
#include <list>
#include <memory>
#include <unordered_map>

namespace particles {
class ParticleEffect;
}

namespace velmor {
namespace rendering {

class ParticleSystemComponent;

class EffectInstance
{
public:
    using Pool = std::list<std::shared_ptr<EffectInstance>>;

    virtual ~EffectInstance();

    // Some emitter of the effect has live particles.
    bool IsActive() const;

    std::shared_ptr<zo::componentsold::Actor> m_Actor;
    zo::componentsold::transforms::TransformComponent* m_FollowTransform = nullptr;
    Vectormath::Aos::Matrix4 m_Offset = Vectormath::Aos::Matrix4::identity();
    boost::intrusive_ptr<particles::ParticleEffect> m_Effect;
    uint32_t m_Time = 0;
    Pool* m_Pool = nullptr;
    ParticleSystemComponent* m_System = nullptr;
};

class EffectsManager
{
public:
    using EffectPool = EffectInstance::Pool;

    explicit EffectsManager(const std::shared_ptr<zo::componentsold::Scene>& scene);
    // Empties the particle definition cache, so the next race reads its definitions again.
    ~EffectsManager();

    EffectsManager(const EffectsManager&) = delete;
    EffectsManager& operator=(const EffectsManager&) = delete;

    void AllocateEffect(const zo::String& name, unsigned count);
    std::shared_ptr<EffectInstance> InstanceEffect(const zo::String& name, bool worldSpace);
    void Update(const zo::Timestep& step);
    void Reset();
    // Whether what runs is drawn (at first it is). An effect's particles move only as the
    // renderer prepares them for drawing, so an effect that is never drawn never ends: with
    // nothing drawn every effect ends at the update after it starts, instead of piling up
    // with every collision of the race.
    void SetDrawn(bool drawn) { m_Drawn = drawn; }

    // Idle instances of a name (0 without a pool), running instances.
    size_t GetIdleCount(const zo::String& name) const;
    size_t GetActiveCount() const { return m_ActiveEffects.size(); }

private:
    std::shared_ptr<EffectPool> GetPool(const zo::String& name);
    std::shared_ptr<EffectInstance> CreateInstance(const zo::String& name);
    void Retire(std::list<std::shared_ptr<EffectInstance>>::iterator it);

    std::unordered_map<zo::String, std::shared_ptr<EffectPool>, zo::Fnv1TextHash> m_Pools;
    std::list<std::shared_ptr<EffectInstance>> m_ActiveEffects;
    std::weak_ptr<zo::componentsold::Scene> m_Scene;
    bool m_Drawn = true;
};

} // namespace rendering
} // namespace velmor
