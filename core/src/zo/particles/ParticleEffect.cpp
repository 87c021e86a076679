#include "zo/particles/ParticleEffect.h"

#include "microedition/m3g/Appearance.h"
#include "microedition/m3g/IndexBuffer.h"
#include "microedition/m3g/Submesh.h"
#include "microedition/m3g/VertexArray.h"
#include "microedition/m3g/VertexBuffer.h"
#include "zo/particles/Emitter.h"
#include "zo/particles/Log.h"
#include "zo/particles/ParticleMode.h"
#include "zo/particles/Particles.h"

#include <algorithm>

namespace particles {

namespace {

// Why the effect cannot draw the emitter, or null when it can.
const char* Unusable(const Emitter* emitter)
{
    if (!emitter)
        return "is missing";
    if (!emitter->GetParticles())
        return "has no particles (unknown particle type)";
    if (!emitter->GetParticleMode())
        return "has no particle mode";
    if (!emitter->GetEmissionMode())
        return "has no emission mode";
    return nullptr;
}

} // namespace

ParticleEffect::ParticleEffect(const midp::array<Emitter*>& emitters)
{
    int vertices = 0;
    for (int i = 0; i < emitters.Length(); ++i)
    {
        Emitter* emitter = emitters[i];
        if (const char* why = Unusable(emitter))
        {
            LogError("particle effect: emitter " + std::to_string(i) + " " + why +
                     (emitter ? " (particle type " + std::to_string(emitter->GetParticleType()) + ")" : "") +
                     "; left out");
            continue;
        }
        const int count = emitter->GetParticles()->GetVertexCount();
        if (count > kMaxVertices - vertices)
        {
            LogError("particle effect: emitter " + std::to_string(i) + " with " +
                     std::to_string(emitter->GetParticles()->GetCapacity()) + " particles passes the " +
                     std::to_string(kMaxParticles) + " particles 16-bit indices address; left out");
            continue;
        }
        vertices += count;
        m_Emitters.emplace_back(emitter);
    }

    // 1. One submesh per emitter; every pool learns which effect draws it.
    SetSubmeshCount(GetEmitterCount());
    for (const auto& emitter : m_Emitters)
        emitter->GetParticles()->SetEffect(this, nullptr);
    // 2. The shared vertex buffer.
    CreateVertexBuffer();
    // 3. Each emitter's index buffer, which also carries its drawn count.
    for (int i = 0; i < GetEmitterCount(); ++i)
    {
        Particles* particles = m_Emitters[static_cast<size_t>(i)]->GetParticles();
        midp::ReferenceCountedPointer<m3g::IndexBuffer> indices(particles->CreateIndexBuffer(GetFirstVertex(i)));
        SetIndexBuffer(i, indices.get());
        particles->SetEffect(this, indices.get());
    }
    // 4. Each emitter's render state.
    for (int i = 0; i < GetEmitterCount(); ++i)
        SetAppearance(i, m_Emitters[static_cast<size_t>(i)]->GetParticleMode()->m_Appearance.get());
}

ParticleEffect::~ParticleEffect()
{
    // Emitters may outlive the effect; their pools must not point at it any more.
    for (const auto& emitter : m_Emitters)
        if (emitter->GetParticles()->GetEffect() == this)
            emitter->GetParticles()->SetEffect(nullptr, nullptr);
}

void ParticleEffect::CreateVertexBuffer()
{
    int total = 0;
    bool mask = false;
    for (const auto& emitter : m_Emitters)
    {
        m_FirstVertices.push_back(total);
        total += emitter->GetParticles()->GetVertexCount();
        const m3g::Appearance* appearance = emitter->GetParticleMode()->m_Appearance.get();
        mask = mask || (appearance && appearance->GetTexture(1));
    }

    midp::ReferenceCountedPointer<m3g::VertexBuffer> vertexBuffer(new m3g::VertexBuffer());
    vertexBuffer->SetPositions(new m3g::VertexArray(total, 4, m3g::VertexArray::FLOAT), 1.0f,
                               static_cast<const float*>(nullptr));
    vertexBuffer->SetColors(new m3g::VertexArray(total, 4, m3g::VertexArray::BYTE));
    vertexBuffer->SetTexCoords(0, new m3g::VertexArray(total, 2, m3g::VertexArray::FLOAT), 1.0f,
                               static_cast<const float*>(nullptr));
    if (mask)
        vertexBuffer->SetTexCoords(1, new m3g::VertexArray(total, 2, m3g::VertexArray::FLOAT), 1.0f,
                                   static_cast<const float*>(nullptr));
    // The particles rewrite their vertices in place every frame.
    for (m3g::VertexArray* array : {vertexBuffer->GetPositions(nullptr), vertexBuffer->GetColors(),
                                    vertexBuffer->GetTexCoords(0, nullptr), vertexBuffer->GetTexCoords(1, nullptr)})
        if (array)
            array->SetDynamic(true);
    SetVertexBuffer(vertexBuffer.get());
    for (int i = 0; i < GetEmitterCount(); ++i)
        m_Emitters[static_cast<size_t>(i)]->SetupConstants(GetFirstVertex(i), vertexBuffer.get());
}

int ParticleEffect::GetDrawCount() const
{
    return GetSubmeshCount();
}

bool ParticleEffect::GetDrawInformation(int i, m3g::IndexBuffer*& indexBuffer,
                                        m3g::AppearanceBase*& appearance) const
{
    const m3g::Submesh* submesh = GetSubmesh(i);
    if (!submesh || !submesh->IsVisible() || !submesh->GetAppearance() || !submesh->GetIndexBuffer())
        return false;
    indexBuffer = submesh->GetIndexBuffer();
    appearance = submesh->GetAppearance();
    return true;
}

void ParticleEffect::PostAnimate(int worldTime)
{
    m_AnimationTime = worldTime;
}

void ParticleEffect::SetNearFade(bool on)
{
    for (const auto& emitter : m_Emitters)
        if (emitter && emitter->GetParticles())
            emitter->GetParticles()->SetNearFade(on);
}

void ParticleEffect::PreRender(const m3g::Transform* camera, const m3g::Transform* projection)
{
    const m3g::Transform& world = GetWorldTransform();
    // A perspective projection's w row is (0, 0, -1, 0); its second diagonal element is the
    // lens, 1 / tan(half the vertical field of view). Anything else keeps the reference lens,
    // and so does a wider view (nitro's): smoke the chase camera drives through is in the way
    // however wide it looks, so only a narrower view fades from further away.
    float lens = Particles::kNearFadeLens;
    if (projection)
    {
        const Vectormath::Aos::Matrix4& p = projection->GetMatrix();
        if (p.getCol2().getW() < 0.0f)
            lens = std::max(p.getCol1().getY(), Particles::kNearFadeLens);
    }
    for (const auto& emitter : m_Emitters)
    {
        emitter->GetWorldTransform() = world;
        if (emitter->GetParticles())
            emitter->GetParticles()->SetNearFadeLens(lens);
    }

    // A maps the acceleration into simulation space, B is the camera in simulation space and
    // C its inverse: world space as it stands, or the effect's local space, into which the
    // camera is brought.
    m3g::Transform A, B, C;
    if (GetUseWorldSpaceTransform())
    {
        A = world;
        if (camera)
            B = *camera;
    }
    else
    {
        A = world;
        A.Invert();
        B = A;
        if (camera)
            B.PostMultiply(camera);
    }
    C = B;
    C.Invert();

    m3g::VertexBuffer* vertexBuffer = GetVertexBuffer();
    for (int i = 0; i < GetEmitterCount(); ++i)
        m_Emitters[static_cast<size_t>(i)]->Update(m_AnimationTime, GetFirstVertex(i), vertexBuffer, A, B, C);
    // An emitter none of whose quads shows is not drawn.
    if (projection)
    {
        const Vectormath::Aos::Matrix4 clip = projection->GetMatrix() * C.GetMatrix();
        for (int i = 0; i < GetEmitterCount(); ++i)
            if (Particles* particles = m_Emitters[static_cast<size_t>(i)]->GetParticles())
                particles->LeaveOutUnseen(GetFirstVertex(i), vertexBuffer, clip);
    }
}

void ParticleEffect::PreRender(const m3g::Transform* camera, const m3g::Transform* projection,
                               const Vectormath::Aos::Matrix4& world)
{
    GetWorldTransform().SetMatrix(world);
    PreRender(camera, projection);
}

} // namespace particles
