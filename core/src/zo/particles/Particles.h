#pragma once
// An emitter's fixed pool of particles and their simulation: emission budget, bursts, ageing,
// motion, killing, the nearest-first draw order and the drawn count. The quad kinds below
// turn each live particle into four vertices of the effect's shared vertex buffer.
//
// Main thread only: the effect's pre-render step runs the simulation and writes the vertices
// that the same render pass then draws. Every per-slot array and the sort list are allocated
// at construction; a step allocates nothing.

#include "microedition/midp/ReferenceCounted.h"

#include <Vectormath/Matrix4.h>

#include <cstdint>
#include <vector>

namespace m3g {
class IndexBuffer;
class KeyframeSequence;
class Transform;
class VertexBuffer;
} // namespace m3g

namespace particles {

class Emitter;
class ParticleEffect;
class ParticleMode;

class Particles : public midp::ReferenceCounted
{
public:
    // capacity slots, all dead; the mode is counted.
    Particles(int capacity, ParticleMode* mode);
    ~Particles() override;

    Particles(const Particles&) = delete;
    Particles& operator=(const Particles&) = delete;

    // Draws only the first n quads: the index buffer's primitive count becomes 2n.
    virtual void SetActiveParticleCount(int n);
    virtual int GetVertexCount() const = 0;
    // A new index buffer over the pool's quads from firstVertex on.
    virtual m3g::IndexBuffer* CreateIndexBuffer(int firstVertex) const = 0;
    virtual bool HasColors() const;
    virtual bool HasNormals() const;
    virtual bool HasTexcoords() const;
    virtual bool HasPointSizes() const;
    // Writes the quad of the k-th drawn particle (slot i). position and velocity are 4 floats
    // in simulation space, age in ms; B maps camera space into simulation space, C is its
    // inverse.
    virtual void UpdateParticle(int k, int i, int firstVertex, m3g::VertexBuffer* vertexBuffer, const float* position,
                                const float* velocity, float age, float normalizedAge, const m3g::Transform& B,
                                const m3g::Transform& C) = 0;
    // Clears the slot; the vertices stay, since the drawn count no longer reaches them.
    virtual void KillParticle(int i, int firstVertex, m3g::VertexBuffer* vertexBuffer);
    // Collapses the k-th quad in the buffer; the simulation itself never needs it.
    virtual void KillParticleInBuffer(int k, int firstVertex, m3g::VertexBuffer* vertexBuffer) = 0;
    // Writes what never changes into the pool's vertices.
    virtual void SetupConstants(int firstVertex, m3g::VertexBuffer* vertexBuffer);

    // One simulation step at time t (ms). A maps the acceleration into simulation space; B is
    // the camera's transform in simulation space (its translation is the camera position), C
    // B's inverse.
    void Update(float t, int firstVertex, m3g::VertexBuffer* vertexBuffer, const m3g::Transform& A,
                const m3g::Transform& B, const m3g::Transform& C, Emitter& emitter);
    // After a step: draws nothing (the particles live on) when none of the quads drawn shows,
    // each collapsed or wholly outside one plane of the view, whose clip matrix (projection
    // times C) takes simulation space to clip space. Such a draw would make no pixel.
    void LeaveOutUnseen(int firstVertex, m3g::VertexBuffer* vertexBuffer, const Vectormath::Aos::Matrix4& clip);
    // Starts a particle in slot i with the emitter's generator; the transform is not used.
    void GenerateParticle(int i, Emitter& emitter, const m3g::Transform* unused);
    void KillAll(int firstVertex, m3g::VertexBuffer* vertexBuffer);
    // Burst mode: until every slot has been used and the last particle has died. Otherwise:
    // while any particle lives.
    bool IsActive() const;
    // Marks the emission as not started: the next step restarts the clock and the burst.
    void ResetBurst() { m_BurstCount = -1; }

    int GetCapacity() const { return m_Capacity; }
    ParticleMode* GetParticleMode() const { return m_Mode.get(); }
    int GetBurstCount() const { return m_BurstCount; }
    bool IsAlive(int i) const { return m_Alive[static_cast<size_t>(i)] != 0; }
    float GetBirthTime(int i) const { return m_BirthTime[static_cast<size_t>(i)]; }
    float GetLifetime(int i) const { return m_Lifetime[static_cast<size_t>(i)]; }
    float GetRotation(int i) const { return m_Rotation[static_cast<size_t>(i)]; }
    float GetRotationSpeedFactor(int i) const { return m_RotationSpeedFactor[static_cast<size_t>(i)]; }
    // 4 floats each.
    const float* GetStartPosition(int i) const { return &m_StartPosition[4 * static_cast<size_t>(i)]; }
    const float* GetStartVelocity(int i) const { return &m_StartVelocity[4 * static_cast<size_t>(i)]; }
    const float* GetPosition(int i) const { return &m_Position[4 * static_cast<size_t>(i)]; }
    // Seconds since the previous step.
    float GetStep() const { return m_Step; }
    float GetEmissionReferenceTime() const { return m_EmissionReferenceTime; }
    float GetLastUpdateTime() const { return m_LastUpdateTime; }
    bool HasMaskCoordinates() const { return m_HasMaskCoordinates; }

    // Off by default. On, a particle close to the camera fades out: seen from inside, even a
    // faint puff of smoke veils the whole view. The distance is counted in the particle's own
    // half-sizes, so the fade follows how much of the view it takes: none within
    // kNearHiddenWithin of them, its full colour from kNearWholeFrom on, linear between.
    // Those half-sizes are seen through kNearFadeLens, a 60° vertical view (the chase
    // camera's): a camera that zooms in (a narrower view, a longer lens) makes a particle look
    // as many times larger, so it fades from as many times further away, and a zoomed camera
    // is not filled by a fire it watches from afar. A wider view fades as the 60° one does.
    static constexpr float kNearHiddenWithin = 3.0f;
    static constexpr float kNearWholeFrom = 8.0f;
    static constexpr float kNearFadeLens = 1.7320508f; // 1 / tan(30°)
    void SetNearFade(bool on) { m_NearFade = on; }
    bool HasNearFade() const { return m_NearFade; }
    // The drawing camera's lens, 1 / tan(half its vertical field of view), never below
    // kNearFadeLens; kNearFadeLens until a camera with a perspective projection draws the pool.
    void SetNearFadeLens(float lens) { m_NearFadeLens = lens > 0.0f ? lens : kNearFadeLens; }
    float GetNearFadeLens() const { return m_NearFadeLens; }

    // The emitter that owns the pool (not owned; it clears the link when it goes): its
    // emission mode says whether the pool bursts.
    void SetEmitter(Emitter* emitter) { m_Emitter = emitter; }
    Emitter* GetEmitter() const { return m_Emitter; }

    // Set by the effect that draws the pool (null when it goes): its world-space flag and
    // world transform place new particles, and the index buffer carries the drawn count.
    void SetEffect(ParticleEffect* effect, m3g::IndexBuffer* indexBuffer);
    ParticleEffect* GetEffect() const { return m_Effect; }
    m3g::IndexBuffer* GetIndexBuffer() const { return m_IndexBuffer.get(); }

protected:
    struct SortEntry
    {
        int32_t slot;
        float distanceSquared;
    };

    const int m_Capacity;
    midp::ReferenceCountedPointer<ParticleMode> m_Mode;
    std::vector<uint8_t> m_Alive;
    int m_AliveCount = 0; // the ones set in m_Alive: whether any lives is asked every frame
    std::vector<float> m_Lifetime;        // ms
    std::vector<float> m_InverseLifetime; // 1 / lifetime
    std::vector<float> m_BirthTime;       // ms
    std::vector<float> m_Rotation;        // radians
    std::vector<float> m_RotationSpeedFactor;
    std::vector<float> m_Velocity;        // 4 per slot: current velocity
    std::vector<float> m_Position;        // 4 per slot: current position
    std::vector<float> m_StartPosition;   // 4 per slot, simulation space
    std::vector<float> m_StartVelocity;   // 4 per slot, simulation space
    int m_BurstCount = -1;                // -1: not started; else particles started since
    int m_Drawn = 0;                      // quads drawn by the last step
    bool m_HasMaskCoordinates = false;
    bool m_NearFade = false;
    float m_NearFadeLens = kNearFadeLens;
    float m_Step = 0.0f;                  // seconds
    float m_EmissionReferenceTime = 0.0f; // ms
    float m_LastUpdateTime = 0.0f;        // ms
    Emitter* m_Emitter = nullptr;         // not owned
    ParticleEffect* m_Effect = nullptr;   // not owned
    std::vector<SortEntry> m_SortList;    // room for every slot, in sorted mode only
    midp::ReferenceCountedPointer<m3g::IndexBuffer> m_IndexBuffer;
};

} // namespace particles
