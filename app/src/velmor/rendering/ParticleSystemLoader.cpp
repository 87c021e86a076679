/*
 * Turns a definition path into a particle effect of the caller's own and wraps effects as
 * components. LoadSystem looks the path up in a process-wide cache, on a miss has ReadPrototype
 * parse the file, and returns a copy built by DuplicateSystem or null, never the prototype itself.
 * ParticleInstanceComponent::LoadData takes that route for a scene record and adds the result to
 * the owning actor as a ParticleSystemComponent. That component then passes time, rate and
 * activity queries on to the effect and its emitters.
 */
#include "velmor/rendering/ParticleSystemLoader.h"

#include "zo/componentsold/Actor.h"
#include "zo/componentsold/ComponentTypeDefinition.h"
#include "zo/Fnv1.h"
#include "zo/IFFCodec.h"
#include "zo/log/LogBuffer.h"
#include "zo/particles/EmissionMode.h"
#include "zo/particles/Emitter.h"
#include "zo/particles/Log.h"
#include "zo/particles/ParticleEffect.h"
#include "zo/particles/ParticleLoader.h"
#include "zo/particles/Particles.h"
#include "zo/serialization/Handles.h"
#include "zo/serialization_old/DeserializationEngine.h"
#include "zo/serialization_old/Deserializer.h"
#include "zo/Timer.h"

#include <mutex>
#include <unordered_map>

namespace velmor {
namespace rendering {

using zo::componentsold::Component;
using zo::componentsold::component_ptr;

namespace {

// The lock guards both the map and the counter. Shutdown empties systems but leaves reads as it
// is, so a test has to compare differences and not absolute values.
struct Cache
{
    std::mutex lock;
    // A null prototype is remembered: the file was read and gave no effect.
    std::unordered_map<zo::String, boost::intrusive_ptr<particles::ParticleEffect>, zo::Fnv1TextHash> systems;
    unsigned reads = 0;
};

// A pure cache of prototypes by path (what it drops is read again): not a part of a process
// context.
Cache& TheCache()
{
    static Cache cache;
    return cache;
}

// Sets remember to tell LoadSystem whether the outcome may be cached. It stays false when the
// file, its records or the Effect child are missing, so the next call tries the file again.
boost::intrusive_ptr<particles::ParticleEffect> ReadPrototype(const zo::String& path, float scale, bool& remember)
{
    remember = false;
    std::shared_ptr<zo::IFFChunk> file = zo::IFFCodec::Load(path);
    if (!file) {
        particles::error.stream << "particle definition " << zo::StringToStdString(path) << " did not load\n";
        return nullptr;
    }
    std::shared_ptr<zo::serialization_old::DeserializationEngine> engine =
        zo::serialization_old::DeserializationEngine::Create(file);
    if (!engine) {
        particles::error.stream << "particle definition " << zo::StringToStdString(path) << " is not record data\n";
        return nullptr;
    }
    const zo::serialization_old::Deserializer root = engine->GetRoot();
    if (!root.IsValid()) {
        particles::error.stream << "particle definition " << zo::StringToStdString(path) << " has no root record\n";
        return nullptr;
    }
    const std::vector<zo::serialization_old::Deserializer> children = root.GetStructArray(u"Children");
    if (children.empty() || children.front().GetTypeName() != u"Effect") {
        particles::error.stream << "particle definition " << zo::StringToStdString(path)
                                << " has no \"Effect\" first child\n";
        return nullptr;
    }
    // Set before the parse result is known: an Effect record that yields null is cached as null
    // and not read again until Shutdown.
    remember = true;
    return particles::ParticleLoader::DeserializeParticleEffect(children.front(), scale, nullptr);
}

} // namespace

boost::intrusive_ptr<particles::ParticleEffect> ParticleSystemLoader::LoadSystem(const zo::String& path, float scale)
{
    Cache& cache = TheCache();
    boost::intrusive_ptr<particles::ParticleEffect> prototype;
    {
        std::lock_guard<std::mutex> hold(cache.lock);
        auto found = cache.systems.find(path);
        // An entry with a null prototype is a hit too, and gives null without touching the file.
        if (found != cache.systems.end()) {
            // Held here, so a Shutdown meanwhile cannot free it while it is duplicated.
            prototype = found->second;
            return prototype ? DuplicateSystem(*prototype) : nullptr;
        }
    }
    // Read outside the lock: parsing is slow and other paths must not wait for it. When two
    // threads read one file at once, the first to insert wins and both get its duplicates.
    bool remember = false;
    boost::intrusive_ptr<particles::ParticleEffect> read = ReadPrototype(path, scale, remember);
    {
        std::lock_guard<std::mutex> hold(cache.lock);
        // Failed reads count as well: two loads of a missing path add 2.
        ++cache.reads;
        if (!remember)
            return nullptr;
        // emplace keeps an entry that is already there. If another thread inserted this path at
        // scale 1 while this one read it at scale 2, the scale 2 result is discarded and this call
        // duplicates the scale 1 prototype.
        prototype = cache.systems.emplace(path, read).first->second;
    }
    return prototype ? DuplicateSystem(*prototype) : nullptr;
}

void ParticleSystemLoader::Shutdown()
{
    Cache& cache = TheCache();
    // Declared outside the locked block, so the map's references are released after the lock is,
    // and loaders do not wait while prototypes are destroyed.
    std::unordered_map<zo::String, boost::intrusive_ptr<particles::ParticleEffect>, zo::Fnv1TextHash> dropped;
    {
        std::lock_guard<std::mutex> hold(cache.lock);
        dropped.swap(cache.systems);
    }
}

unsigned ParticleSystemLoader::GetReadCount()
{
    Cache& cache = TheCache();
    std::lock_guard<std::mutex> hold(cache.lock);
    return cache.reads;
}

boost::intrusive_ptr<particles::ParticleEffect> ParticleSystemLoader::DuplicateSystem(const particles::ParticleEffect& prototype)
{
    const int count = prototype.GetEmitterCount();
    // Owns the new emitters while array carries bare pointers to them; it must outlive the
    // construction of the effect below.
    std::vector<boost::intrusive_ptr<particles::Emitter>> emitters;
    midp::array<particles::Emitter*> array(count);
    for (int i = 0; i < count; ++i) {
        particles::Emitter* emitter = prototype.GetEmitter(i);
        // An emitter without particles is copied with capacity 0. The variable does not hide the
        // particles namespace below, because the lookup of a name before :: ignores variables.
        const int particles = emitter->GetParticles() ? emitter->GetParticles()->GetCapacity() : 0;
        emitters.push_back(particles::Emitter::CreateEmitter(emitter->GetParticleType(), particles,
                                                             emitter->GetParticleMode(), emitter->GetEmissionMode()));
        array[i] = emitters.back().get();
    }
    return boost::intrusive_ptr<particles::ParticleEffect>(new particles::ParticleEffect(array));
}

// ---- ParticleSystemComponent ---------------------------------------------------------------

ParticleSystemComponent::ParticleSystemComponent(const boost::intrusive_ptr<particles::ParticleEffect>& effect)
    : MeshComponent(midp::ReferenceCountedPointer<m3g::Mesh>(effect.get())), m_Effect(effect)
{
    // The game's effects live in the world the chase camera drives through: smoke left behind
    // on the road fades out as the camera reaches it instead of veiling the view.
    if (m_Effect)
        m_Effect->SetNearFade(true);
}

ParticleSystemComponent::~ParticleSystemComponent() = default;

ZO_COMPONENT_TYPE(ParticleSystemComponent, MeshComponent, {.creatable = false});

void ParticleSystemComponent::OnUpdate(const zo::Timestep& step)
{
    m_Time += uint32_t(step.m_Milliseconds);
    if (m_Effect)
        m_Effect->Animate(int(m_Time));
}

void ParticleSystemComponent::SetRate(float rate)
{
    if (!m_Effect)
        return;
    for (int i = 0; i < m_Effect->GetEmitterCount(); ++i) {
        particles::Emitter* emitter = m_Effect->GetEmitter(i);
        // The flag belongs to this emitter, the rate to the shared mode. After SetRate(7),
        // SetRate(0) clears only the flag: the mode keeps 7 and other duplicates go on emitting at
        // that rate.
        if (rate > 0.0f) {
            emitter->m_Emitting = true;
            emitter->GetEmissionMode()->m_EmissionRate = rate;
        } else {
            emitter->m_Emitting = false;
        }
    }
}

bool ParticleSystemComponent::IsActive() const
{
    // Answering false for a null effect is what lets EffectsManager::Update retire an instance
    // whose definition did not load.
    if (!m_Effect)
        return false;
    for (int i = 0; i < m_Effect->GetEmitterCount(); ++i)
        if (m_Effect->GetEmitter(i)->GetParticles() && m_Effect->GetEmitter(i)->GetParticles()->IsActive())
            return true;
    return false;
}

// ---- ParticleInstanceComponent -------------------------------------------------------------

ParticleInstanceComponent::ParticleInstanceComponent() = default;
ParticleInstanceComponent::~ParticleInstanceComponent() = default;

ZO_COMPONENT_TYPE(ParticleInstanceComponent, Component, {.loads = true});

void ParticleInstanceComponent::LoadData(zo::componentsold::ISceneLookup&, const zo::serialization::Object& record)
{
    m_Filename = record.Get<zo::String>(u"Filename");
    m_SetOwnerToWorldspace = record.Get<bool>(u"SetOwnerToWorldspace", false);
    // As the car art has it: a record without "Scale" reads the definition at scale 0.
    m_Scale = record.Get<float>(u"Scale", 0.0f);
    // Loaded before the owner is checked, so even a record without an actor can fill the cache.
    boost::intrusive_ptr<particles::ParticleEffect> effect = ParticleSystemLoader::LoadSystem(m_Filename, m_Scale);
    zo::componentsold::Actor* actor = GetOwner();
    if (!actor)
        return;
    component_ptr<ParticleSystemComponent> system(component_ptr<Component>(new ParticleSystemComponent(effect)));
    system->SetVisible(true);
    actor->AddComponent(component_ptr<Component>(system));
    // Set on this duplicate of the effect, not on the actor, despite the field's name.
    if (effect && m_SetOwnerToWorldspace)
        effect->SetUseWorldSpaceTransform(true);
}

} // namespace rendering
} // namespace velmor
