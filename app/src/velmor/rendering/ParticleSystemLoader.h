#pragma once
// Particle effects in the component world.
//
// ParticleSystemLoader reads particle definition files once and hands every caller a fresh
// duplicate of the parsed prototype: its own emitters and particles, sharing the prototype's
// particle and emission modes. Loader threads (races, menu cars) and the main thread (a pool
// that grows during a race) reach the cache at once, so one lock guards every lookup, insert
// and clear; a prototype is held by the caller while it is duplicated, so a Shutdown under a
// running load cannot free it. Because the emission mode is shared, the rate last set on any
// duplicate of a file applies to all of them, and the scale of the first reader holds.
//
// ParticleSystemComponent is a mesh component over an effect, created in code only.
// ParticleInstanceComponent is the record form ("Filename", "SetOwnerToWorldspace", "Scale"):
// loading it adds a ParticleSystemComponent over a duplicate to the same actor.

#include "zo/componentsold/Component.h"
#include "zo/componentsold/m3g/MeshComponent.h"
#include "zo/Forward.h"
#include "zo/String.h"

#include <boost/intrusive_ptr.hpp>
#include <cstdint>

namespace particles {
class ParticleEffect;
}

namespace velmor {
namespace rendering {

class ParticleSystemLoader
{
public:
    // A new duplicate of the file's prototype, or null (missing file, not record data, no
    // "Effect" first child, or no emitter); failures are logged on "particles".
    static boost::intrusive_ptr<particles::ParticleEffect> LoadSystem(const zo::String& path, float scale);
    // Drops every prototype.
    static void Shutdown();
    // How many files have been read since start-up (tests and tools).
    static unsigned GetReadCount();

private:
    static boost::intrusive_ptr<particles::ParticleEffect> DuplicateSystem(const particles::ParticleEffect& prototype);
};

class ParticleSystemComponent : public zo::componentsold::m3g::MeshComponent
{
public:
    // A null effect gives a component with nothing to draw or update.
    explicit ParticleSystemComponent(const boost::intrusive_ptr<particles::ParticleEffect>& effect);
    ~ParticleSystemComponent() override;

    ZO_COMPONENT(ParticleSystemComponent);

    virtual void OnUpdate(const zo::Timestep& step);
    // > 0 starts emission at that many particles a second (shared with every duplicate of the
    // file); <= 0 stops emission and leaves live particles alone.
    void SetRate(float rate);
    // Some emitter has live particles.
    bool IsActive() const;

    particles::ParticleEffect* GetEffect() const { return m_Effect.get(); }
    uint32_t GetTime() const { return m_Time; }

private:
    boost::intrusive_ptr<particles::ParticleEffect> m_Effect;
    uint32_t m_Time = 0;
};

class ParticleInstanceComponent : public zo::componentsold::Component
{
public:
    ParticleInstanceComponent();
    ~ParticleInstanceComponent() override;

    ZO_COMPONENT(ParticleInstanceComponent);
    int32_t GetDeserializePriority() const override { return -5; }
    void LoadData(zo::componentsold::ISceneLookup& lookup, const zo::serialization::Object& record) override;

    const zo::String& GetFilename() const { return m_Filename; }
    float GetScale() const { return m_Scale; }

private:
    zo::String m_Filename;
    bool m_SetOwnerToWorldspace = false;
    float m_Scale = 1.0f;
};

} // namespace rendering
} // namespace velmor
