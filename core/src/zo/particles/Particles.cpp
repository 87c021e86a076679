/*
 * Runs a pool of particle slots through time: a step works out how many particles the elapsed time
 * buys, starts them in free slots, retires expired ones and places the rest by formula from their
 * start state and age. Live particles go to the subclass with a dense draw index, in slot order or
 * nearest first, and the index buffer is then cut to that many quads. The check against the view
 * reads back the vertices the step wrote, so it has to run between the step and the draw.
 */
#include "zo/particles/Particles.h"

#include "microedition/m3g/IndexBuffer.h"
#include "microedition/m3g/KeyframeSequence.h"
#include "microedition/m3g/Mesh.h"
#include "microedition/m3g/Transform.h"
#include "microedition/m3g/VertexArray.h"
#include "microedition/m3g/VertexBuffer.h"
#include "microedition/midp/JRandom.h"
#include "zo/particles/EmissionMode.h"
#include "zo/particles/Emitter.h"
#include "zo/particles/ParticleEffect.h"
#include "zo/particles/ParticleMode.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace particles {

// The array lengths read m_Capacity, so it must stay declared ahead of the vectors: members are
// initialised in declaration order. A negative capacity becomes 0.
Particles::Particles(int capacity, ParticleMode* mode)
    : m_Capacity(std::max(capacity, 0)), m_Mode(mode), m_Alive(static_cast<size_t>(m_Capacity), 0),
      m_Lifetime(static_cast<size_t>(m_Capacity), 0.0f), m_InverseLifetime(static_cast<size_t>(m_Capacity), 0.0f),
      m_BirthTime(static_cast<size_t>(m_Capacity), 0.0f), m_Rotation(static_cast<size_t>(m_Capacity), 0.0f),
      m_RotationSpeedFactor(static_cast<size_t>(m_Capacity), 0.0f),
      m_Velocity(4 * static_cast<size_t>(m_Capacity), 0.0f), m_Position(4 * static_cast<size_t>(m_Capacity), 0.0f),
      m_StartPosition(4 * static_cast<size_t>(m_Capacity), 0.0f),
      m_StartVelocity(4 * static_cast<size_t>(m_Capacity), 0.0f)
{
    // A null mode is accepted here, but a step dereferences it, so a pool that is to be simulated
    // needs one.
    if (mode && mode->m_Sorted)
        m_SortList.reserve(static_cast<size_t>(m_Capacity));
}

Particles::~Particles() = default;

void Particles::SetActiveParticleCount(int n)
{
    if (m_IndexBuffer)
        m_IndexBuffer->SetPrimitiveCount(2 * n);
}

bool Particles::HasColors() const
{
    return m_Mode && m_Mode->m_ColorSequence;
}

bool Particles::HasNormals() const
{
    return false;
}

bool Particles::HasTexcoords() const
{
    return m_Mode && m_Mode->m_UVSequence;
}

bool Particles::HasPointSizes() const
{
    return false;
}

void Particles::KillParticle(int i, int, m3g::VertexBuffer*)
{
    uint8_t& alive = m_Alive[static_cast<size_t>(i)];
    // The flag is 0 or 1, so killing a slot that is already dead leaves the count right.
    m_AliveCount -= alive;
    alive = 0;
}

void Particles::SetupConstants(int, m3g::VertexBuffer*) {}

// Leaves the burst count alone: a burst that has used all its slots stays spent until ResetBurst.
void Particles::KillAll(int firstVertex, m3g::VertexBuffer* vertexBuffer)
{
    for (int i = 0; i < m_Capacity; ++i)
        KillParticle(i, firstVertex, vertexBuffer);
}

bool Particles::IsActive() const
{
    const EmissionMode* emission = m_Emitter ? m_Emitter->GetEmissionMode() : nullptr;
    // A burst not yet started has count -1, below any capacity, so it counts as active before its
    // first step. With 7 of 10 slots started it stays active even if all 7 have died.
    if (emission && emission->m_Burst && m_BurstCount < m_Capacity)
        return true;
    return m_AliveCount > 0;
}

void Particles::SetEffect(ParticleEffect* effect, m3g::IndexBuffer* indexBuffer)
{
    m_Effect = effect;
    m_IndexBuffer = indexBuffer;
}

// Fills everything about the slot except its birth time, which the caller must set. The random
// draws share one generator, so reordering them changes the values that follow.
void Particles::GenerateParticle(int i, Emitter& emitter, const m3g::Transform*)
{
    midp::JRandom& random = *emitter.GetRandom();
    const EmissionMode& emission = *emitter.GetEmissionMode();
    const ParticleMode& mode = *m_Mode;
    const size_t s = static_cast<size_t>(i);

    // A lifetime below 1 ms is raised, so the inverse is always finite.
    const float lifetime =
        std::max(mode.m_MeanLifetime + mode.m_LifetimeDeviation * (2.0f * random.NextFloat() - 1.0f), 1.0f);
    m_Lifetime[s] = lifetime;
    m_InverseLifetime[s] = 1.0f / lifetime;

    float* position = &m_StartPosition[4 * s];
    float* velocity = &m_StartVelocity[4 * s];
    emission.GetParticleStartPosition(random, position);
    emission.GetParticleStartVelocity(random, velocity);
    m3g::Transform composite;
    emitter.GetCompositeTransform(&composite);
    // With w = 1 a position takes the transform's translation; with w = 0 a velocity takes just
    // its rotation and scale.
    position[3] = 1.0f;
    velocity[3] = 0.0f;
    composite.TransformVector(position);
    composite.TransformVector(velocity);
    // The world transform is applied once, at birth, so these particles stay behind when the
    // effect moves on. Without the flag they remain in the effect's own space.
    if (m_Effect && m_Effect->GetUseWorldSpaceTransform())
    {
        position[3] = 1.0f;
        velocity[3] = 0.0f;
        m_Effect->GetWorldTransform().TransformVector(position);
        m_Effect->GetWorldTransform().TransformVector(velocity);
    }

    // The quotient in float, the product with pi in double, rounded.
    const float degrees = mode.m_InitialRotation + mode.m_InitialRotationDeviation * (2.0f * random.NextFloat() - 1.0f);
    m_Rotation[s] = static_cast<float>(degrees / 180.0f * std::numbers::pi);
    m_RotationSpeedFactor[s] = (2.0f * random.NextFloat() - 1.0f) * mode.m_RotationSpeedDeviation + 1.0f;
    // Adds 1 for a dead slot and 0 for a live one, so restarting a live slot does not count it
    // twice.
    m_AliveCount += 1 - m_Alive[s];
    m_Alive[s] = 1;
}

void Particles::Update(float t, int firstVertex, m3g::VertexBuffer* vertexBuffer, const m3g::Transform& A,
                       const m3g::Transform& B, const m3g::Transform& C, Emitter& emitter)
{
    const EmissionMode& emission = *emitter.GetEmissionMode();
    const bool burst = emission.m_Burst;

    // The first step after construction or a reset starts the clock here, so no particle is
    // aged by time that passed before; a burst's budget starts burst delay seconds ahead.
    if (m_BurstCount == -1)
    {
        if (burst)
            m_EmissionReferenceTime = static_cast<float>(emission.m_BurstDelay) * 1000.0f + t;
        // Makes the first step 0 seconds long, and particles born in it are born exactly at t.
        m_LastUpdateTime = t;
        m_BurstCount = 0;
    }

    // The budget: the time since the reference, which moves to t whenever it buys at least
    // one particle (the remainder is dropped then). A stopped emitter keeps its reference at
    // t, so restarting it does not release a backlog.
    float accumulated = 0.0f;
    float interval = 1000.0f;
    if (emitter.m_Emitting && emission.m_EmissionRate > 0.0f)
    {
        // At 20 particles a second the interval is 50 ms. If 120 ms have passed, two are started
        // and the remaining 20 ms are lost, because the reference moves to t.
        interval = 1000.0f / emission.m_EmissionRate;
        accumulated = std::fabs(t - m_EmissionReferenceTime);
        if (accumulated >= interval)
            m_EmissionReferenceTime = t;
    }
    else if (!emitter.m_Emitting)
    {
        m_EmissionReferenceTime = t;
    }

    // Set before the loop, because the quads' rotation advances by it while they are written.
    m_Step = (t - m_LastUpdateTime) * 0.001f;

    float acceleration[3] = {0.0f, 0.0f, 0.0f};
    const bool accelerated = emission.GetAcceleration() != nullptr;
    if (accelerated)
    {
        // Copied first, since the transform works in place and the emission mode must keep its own
        // vector.
        std::copy_n(emission.GetAcceleration(), 3, acceleration);
        A.TransformNormal(acceleration);
    }

    const bool sorted = m_Mode->m_Sorted;
    float cameraPosition[3];
    B.GetTranslate(&cameraPosition[0], &cameraPosition[1], &cameraPosition[2]);
    m_SortList.clear();
    midp::JRandom& random = *emitter.GetRandom();

    int drawn = 0;
    for (int i = 0; i < m_Capacity; ++i)
    {
        const size_t s = static_cast<size_t>(i);
        float age;
        if (m_Alive[s])
        {
            age = t - m_BirthTime[s];
            // Alive at exactly its lifetime; a slot freed here stays empty for this step.
            if (age < 0.0f || age > m_Lifetime[s])
            {
                KillParticle(i, firstVertex, vertexBuffer);
                continue;
            }
        }
        else
        {
            // In a burst, slots below the count have had their turn and stay empty after death.
            // The negated comparison also refuses a NaN budget.
            if (!(accumulated >= interval) || (burst && i < m_BurstCount))
                continue;
            GenerateParticle(i, emitter, nullptr);
            // Born at a random moment within the step.
            const float u = random.NextFloat();
            // With the last step at 1000, t = 1040 and u = 0.25, birth is at 1030 and the particle
            // is already 10 ms along its path.
            m_BirthTime[s] = (1.0f - u) * t + u * m_LastUpdateTime;
            age = t - m_BirthTime[s];
            accumulated -= interval;
            if (burst)
                ++m_BurstCount;
        }

        // The acceleration term is tau^2 * a, not tau^2 * a / 2: definitions are tuned to it.
        const float tau = age * 0.001f;
        const float* start = &m_StartPosition[4 * s];
        const float* startVelocity = &m_StartVelocity[4 * s];
        float* position = &m_Position[4 * s];
        float* velocity = &m_Velocity[4 * s];
        for (int c = 0; c < 4; ++c)
        {
            // Computed afresh from the start state, so rounding does not build up over steps.
            position[c] = start[c] + tau * startVelocity[c];
            velocity[c] = startVelocity[c];
        }
        if (accelerated)
        {
            for (int c = 0; c < 3; ++c)
            {
                position[c] += tau * tau * acceleration[c];
                velocity[c] += tau * acceleration[c];
            }
        }

        // Sorted particles wait until all distances are known, because their draw index is their
        // rank.
        if (sorted)
        {
            const float dx = position[0] - cameraPosition[0];
            const float dy = position[1] - cameraPosition[1];
            const float dz = position[2] - cameraPosition[2];
            const float distanceSquared = dx * dx + dy * dy + dz * dz;
            // NaN would break the ordering the sort relies on: such a particle goes last.
            m_SortList.push_back(
                {i, distanceSquared == distanceSquared ? distanceSquared : std::numeric_limits<float>::infinity()});
        }
        else
        {
            UpdateParticle(drawn, i, firstVertex, vertexBuffer, position, velocity, age, age * m_InverseLifetime[s], B,
                           C);
            // Counts drawn particles, not slots: live slots 0, 3 and 5 become quads 0, 1 and 2,
            // leaving no gaps below the drawn count.
            ++drawn;
        }
    }

    if (sorted)
    {
        // Nearest first: the order the engine has always drawn its sorted effects in.
        std::sort(m_SortList.begin(), m_SortList.end(),
                  [](const SortEntry& a, const SortEntry& b) { return a.distanceSquared < b.distanceSquared; });
        for (const SortEntry& entry : m_SortList)
        {
            const size_t s = static_cast<size_t>(entry.slot);
            const float age = t - m_BirthTime[s];
            UpdateParticle(drawn, entry.slot, firstVertex, vertexBuffer, &m_Position[4 * s], &m_Velocity[4 * s], age,
                           age * m_InverseLifetime[s], B, C);
            ++drawn;
        }
    }

    SetActiveParticleCount(drawn);
    m_Drawn = drawn;
    // Moved last: births in the loop are spread between the previous step's time and t.
    m_LastUpdateTime = t;
}

// All or nothing: one quad that may show keeps the whole draw. Positions in any format but four
// floats are left as they are.
void Particles::LeaveOutUnseen(int firstVertex, m3g::VertexBuffer* vertexBuffer, const Vectormath::Aos::Matrix4& clip)
{
    m3g::VertexArray* positions = vertexBuffer ? vertexBuffer->GetPositions(nullptr) : nullptr;
    if (m_Drawn == 0 || !positions || positions->GetComponentType() != m3g::VertexArray::FLOAT ||
        positions->GetComponentCount() != 4)
        return;
    const unsigned char* data = static_cast<const unsigned char*>(positions->GetData());
    const ptrdiff_t stride = positions->GetByteStride();
    for (int k = 0; k < m_Drawn; ++k)
    {
        // Bits of the planes each corner lies outside; a quad outside one plane with all four
        // corners, or folded to a point, makes no pixel.
        unsigned outside = 0x3F;
        Vectormath::Aos::Vector4 first;
        bool point = true;
        for (int corner = 0; corner < 4; ++corner)
        {
            const float* p = reinterpret_cast<const float*>(data + ptrdiff_t(firstVertex + 4 * k + corner) * stride);
            const Vectormath::Aos::Vector4 at(p[0], p[1], p[2], p[3]);
            if (corner == 0)
                first = at;
            else
                point = point && at.getX() == first.getX() && at.getY() == first.getY() && at.getZ() == first.getZ();
            const Vectormath::Aos::Vector4 q = clip * at;
            const float w = q.getW();
            // Comparing with w avoids a division and also works for corners behind the camera.
            // ANDing the corners keeps a plane's bit when all four lie beyond it: corners left and
            // right of the view give 1 & 2 = 0, so a quad spanning the view is kept.
            outside &= (q.getX() < -w ? 1u : 0u) | (q.getX() > w ? 2u : 0u) | (q.getY() < -w ? 4u : 0u) |
                       (q.getY() > w ? 8u : 0u) | (q.getZ() < -w ? 16u : 0u) | (q.getZ() > w ? 32u : 0u);
        }
        if (!point && outside == 0)
            return;
    }
    // m_Drawn keeps its value, and the next step sets the primitive count again.
    SetActiveParticleCount(0);
}

} // namespace particles
