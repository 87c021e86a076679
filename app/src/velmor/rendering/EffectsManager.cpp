/*
 * Recycles particle effects between per-name pools and one list of running instances. An instance
 * waits hidden in its pool, InstanceEffect shows it and moves it to the running list, and Update
 * or Reset sends it back through Retire. CreateInstance builds the actor, component and effect
 * behind it, for AllocateEffect up front and for InstanceEffect when a pool is empty. No lock
 * guards the pools or the list, so calls on one manager must not overlap.
 */
#include "velmor/rendering/EffectsManager.h"

#include "velmor/rendering/ParticleSystemLoader.h"
#include "zo/Timer.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/Scene.h"
#include "zo/componentsold/transforms/TransformComponent.h"
#include "zo/particles/Emitter.h"
#include "zo/particles/ParticleEffect.h"
#include "zo/particles/Particles.h"

namespace velmor {
namespace rendering {

using zo::componentsold::Actor;
using zo::componentsold::Component;
using zo::componentsold::component_ptr;

EffectInstance::~EffectInstance() = default;

bool EffectInstance::IsActive() const
{
    return m_System && m_System->IsActive();
}

EffectsManager::EffectsManager(const std::shared_ptr<zo::componentsold::Scene>& scene) : m_Scene(scene)
{
    m_Pools.max_load_factor(1.0f);
}

EffectsManager::~EffectsManager()
{
    ParticleSystemLoader::Shutdown();
}

std::shared_ptr<EffectsManager::EffectPool> EffectsManager::GetPool(const zo::String& name)
{
    // The reference lets the null entry that operator[] inserts for a new name be filled in place;
    // GetIdleCount relies on that when it dereferences what it finds.
    std::shared_ptr<EffectPool>& pool = m_Pools[name];
    if (!pool)
        pool = std::make_shared<EffectPool>();
    return pool;
}

std::shared_ptr<EffectInstance> EffectsManager::CreateInstance(const zo::String& name)
{
    auto instance = std::make_shared<EffectInstance>();
    instance->m_Effect = ParticleSystemLoader::LoadSystem(name, 1.0f);
    instance->m_Actor = std::shared_ptr<Actor>(new Actor(u"Effect-" + name));
    component_ptr<ParticleSystemComponent> system(component_ptr<Component>(new ParticleSystemComponent(instance->m_Effect)));
    system->SetVisible(true);
    instance->m_Actor->AddComponent(component_ptr<Component>(system));
    system->SetVisible(false);
    instance->m_System = system.get();
    if (std::shared_ptr<zo::componentsold::Scene> scene = m_Scene.lock())
        scene->AddRootActor(instance->m_Actor);
    if (auto* transform = instance->m_Actor->GetTransformComponent())
        transform->SetWorldSpace(true, true);
    return instance;
}

void EffectsManager::AllocateEffect(const zo::String& name, unsigned count)
{
    std::shared_ptr<EffectPool> pool = GetPool(name);
    for (unsigned i = 0; i < count; ++i) {
        std::shared_ptr<EffectInstance> instance = CreateInstance(name);
        instance->m_Pool = pool.get();
        pool->push_back(instance);
    }
}

std::shared_ptr<EffectInstance> EffectsManager::InstanceEffect(const zo::String& name, bool worldSpace)
{
    std::shared_ptr<EffectPool> pool = GetPool(name);
    if (pool->empty()) {
        std::shared_ptr<EffectInstance> instance = CreateInstance(name);
        instance->m_Pool = pool.get();
        pool->push_back(instance);
    }
    std::shared_ptr<EffectInstance> instance = pool->front();
    instance->m_System->SetVisible(true);
    if (particles::ParticleEffect* effect = instance->m_Effect.get()) {
        // m_Time is not reset with the emitters: an instance that finished at 4100 ms stands at
        // 4116 after its next update of 16 ms.
        for (int i = 0; i < effect->GetEmitterCount(); ++i)
            effect->GetEmitter(i)->Reset(effect->GetFirstVertex(i), effect->GetVertexBuffer());
        effect->SetUseWorldSpaceTransform(worldSpace);
    }
    // Drops the previous user's target. m_Offset stays as it was, so a caller that sets a new
    // target must set the offset too.
    instance->m_FollowTransform = nullptr;
    if (auto* transform = instance->m_Actor->GetTransformComponent())
        transform->ResetManualTransform();
    m_ActiveEffects.push_back(instance);
    pool->pop_front();
    return instance;
}

// Copies the pointer into the pool but leaves the running list alone, so the caller must remove
// the entry itself.
void EffectsManager::Retire(std::list<std::shared_ptr<EffectInstance>>::iterator it)
{
    (*it)->m_System->SetVisible(false);
    (*it)->m_Pool->push_back(*it);
}

void EffectsManager::Update(const zo::Timestep& step)
{
    for (auto it = m_ActiveEffects.begin(); it != m_ActiveEffects.end();) {
        EffectInstance& instance = **it;
        instance.m_Time += uint32_t(step.m_Milliseconds);
        // The offset applies in the target's own space: an unrotated target at (5, 0, 0) with an
        // offset of (0, 1, 0) puts the effect at (5, 1, 0).
        if (instance.m_FollowTransform) {
            if (auto* transform = instance.m_Actor->GetTransformComponent())
                transform->SetLocalTransform(instance.m_FollowTransform->GetWorldTransform() * instance.m_Offset);
        }
        if (instance.m_Effect)
            instance.m_Effect->Animate(int(instance.m_Time));
        if (m_Drawn && instance.IsActive()) {
            ++it;
            continue;
        }
        // Retire reads the entry, so it must come before the erase, which returns the next valid
        // iterator.
        Retire(it);
        it = m_ActiveEffects.erase(it);
    }
}

void EffectsManager::Reset()
{
    for (auto it = m_ActiveEffects.begin(); it != m_ActiveEffects.end(); ++it)
        Retire(it);
    m_ActiveEffects.clear();
}

size_t EffectsManager::GetIdleCount(const zo::String& name) const
{
    // Unlike operator[], find does not create a pool for a name that was merely asked about.
    auto found = m_Pools.find(name);
    return found == m_Pools.end() ? 0 : found->second->size();
}

} // namespace rendering
} // namespace velmor
