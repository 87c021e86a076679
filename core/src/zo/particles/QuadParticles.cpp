#include "zo/particles/QuadParticles.h"

#include "microedition/m3g/Fixed.h"
#include "microedition/m3g/IndexBuffer.h"
#include "microedition/m3g/KeyframeSequence.h"
#include "microedition/m3g/Transform.h"
#include "microedition/m3g/VertexArray.h"
#include "microedition/m3g/VertexBuffer.h"
#include "zo/particles/ParticleMode.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace particles {

namespace {

// Vertex v of an array the effect made (floats or bytes, tightly packed or not).
template <class T>
T* At(m3g::VertexArray* array, int v)
{
    return reinterpret_cast<T*>(static_cast<unsigned char*>(array->GetData()) +
                                static_cast<ptrdiff_t>(v) * array->GetByteStride());
}

// The texture window of a whole texture, corner by corner.
constexpr float kUnitCorners[8] = {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f};

void WriteTexCoords(m3g::VertexArray* array, int v, const float* corners)
{
    for (int corner = 0; corner < 4; ++corner)
        std::memcpy(At<float>(array, v + corner), corners + 2 * corner, 2 * sizeof(float));
}

// The alpha factor of a particle near the camera (Particles::SetNearFade): 0 within
// kNearHiddenWithin of its half-sizes, 1 from kNearWholeFrom on, both as seen through the
// reference lens (lens / kNearFadeLens times as far for the camera's own).
float NearFade(const float* position, const m3g::Transform& B, float sizeA, float sizeB, float lens)
{
    const float size = std::max(std::fabs(sizeA), std::fabs(sizeB)) * (lens / Particles::kNearFadeLens);
    if (!(size > 0.0f))
        return 1.0f;
    float camera[3];
    B.GetTranslate(&camera[0], &camera[1], &camera[2]);
    const float dx = position[0] - camera[0], dy = position[1] - camera[1], dz = position[2] - camera[2];
    const float distance = std::sqrt(dx * dx + dy * dy + dz * dz) / size;
    if (!(distance < Particles::kNearWholeFrom))
        return 1.0f;
    return std::clamp((distance - Particles::kNearHiddenWithin) /
                          (Particles::kNearWholeFrom - Particles::kNearHiddenWithin), 0.0f, 1.0f);
}

} // namespace

QuadParticles::QuadParticles(int capacity, ParticleMode* mode) : Particles(capacity, mode) {}

QuadParticles::~QuadParticles() = default;

int QuadParticles::GetVertexCount() const
{
    return 4 * m_Capacity;
}

m3g::IndexBuffer* QuadParticles::CreateIndexBuffer(int firstVertex) const
{
    midp::array<int> indices(6 * m_Capacity);
    for (int p = 0; p < m_Capacity; ++p)
    {
        const int v = firstVertex + 4 * p;
        const int triangles[6] = {v, v + 2, v + 1, v + 1, v + 2, v + 3};
        std::memcpy(&indices[6 * p], triangles, sizeof(triangles));
    }
    return new m3g::IndexBuffer(m3g::IndexBuffer::TRIANGLES, 2 * m_Capacity, indices);
}

void QuadParticles::UpdateParticle(int k, int i, int firstVertex, m3g::VertexBuffer* vertexBuffer,
                                   const float* position, const float* velocity, float age, float normalizedAge,
                                   const m3g::Transform& B, const m3g::Transform& C)
{
    uint8_t colour[4];
    SampleColour(m_Mode->m_ColorSequence.get(), m_Mode->GetKeyTime(age, normalizedAge), colour);
    WriteQuad(k, i, firstVertex, vertexBuffer, position, velocity, age, normalizedAge, B, C, colour, colour);
}

void QuadParticles::WriteQuad(int k, int i, int firstVertex, m3g::VertexBuffer* vertexBuffer, const float* position,
                              const float* velocity, float age, float normalizedAge, const m3g::Transform& B,
                              const m3g::Transform& C, const uint8_t* colour1, const uint8_t* colour2)
{
    const int v = firstVertex + 4 * k;
    float sizeA, sizeB;
    GetXYDimensions(i, age, normalizedAge, velocity, sizeA, sizeB);
    float axis1[4], axis2[4];
    CalculatePolygons(i, age, normalizedAge, axis1, axis2, sizeB, sizeA, B, C, position, velocity);
    const float fade = m_NearFade ? NearFade(position, B, sizeA, sizeB, m_NearFadeLens) : 1.0f;
    uint8_t faded1[4], faded2[4];
    if (fade < 1.0f)
    {
        std::memcpy(faded1, colour1, 4);
        std::memcpy(faded2, colour2, 4);
        faded1[3] = static_cast<uint8_t>(float(colour1[3]) * fade);
        faded2[3] = static_cast<uint8_t>(float(colour2[3]) * fade);
        colour1 = faded1;
        colour2 = faded2;
    }
    // Nothing to see (faded out with age, or near the camera): the quad collapses, as a dead
    // particle's does, instead of blending nothing over the pixels it covers, which for a
    // puff the camera drives through are most of the screen.
    if (m_Mode->m_ZeroAlphaHides && colour1[3] == 0 && colour2[3] == 0)
    {
        KillParticleInBuffer(k, firstVertex, vertexBuffer);
        return;
    }
    // The whole texture in one colour: the quad shrinks to the part of it where the texture
    // shows anything (ParticleMode::m_ShapeWindow), with the same texture coordinates at every
    // point it keeps, so the frame's pixels stay the same. A texture point (u, v) lies at
    // position + (1 - 2v) axis1 + (2u - 1) axis2.
    const float* shape = m_Mode->m_ShapeWindow;
    const bool trimmed = !m_Mode->m_UVSequence && !m_HasMaskCoordinates && std::memcmp(colour1, colour2, 4) == 0 &&
                         (shape[0] > 0.0f || shape[1] > 0.0f || shape[2] < 1.0f || shape[3] < 1.0f);
    float corners[16];
    if (trimmed)
    {
        const float along1 = 1.0f - shape[1] - shape[3], along2 = shape[0] + shape[2] - 1.0f;
        const float scale1 = shape[3] - shape[1], scale2 = shape[2] - shape[0];
        float centre[4], trimmed1[4], trimmed2[4];
        for (int c = 0; c < 4; ++c)
        {
            centre[c] = position[c] + along1 * axis1[c] + along2 * axis2[c];
            trimmed1[c] = scale1 * axis1[c];
            trimmed2[c] = scale2 * axis2[c];
        }
        WritePositions(centre, corners, trimmed1, trimmed2);
    }
    else
    {
        WritePositions(position, corners, axis1, axis2);
    }
    if (m3g::VertexArray* positions = vertexBuffer->GetPositions(nullptr))
        for (int corner = 0; corner < 4; ++corner)
            std::memcpy(At<float>(positions, v + corner), corners + 4 * corner, 4 * sizeof(float));

    if (m3g::VertexArray* colours = vertexBuffer->GetColors())
        for (int corner = 0; corner < 4; ++corner)
            std::memcpy(At<uint8_t>(colours, v + corner), corner & 1 ? colour1 : colour2, 4);

    if (m3g::VertexArray* texCoords = vertexBuffer->GetTexCoords(0, nullptr))
    {
        if (m3g::KeyframeSequence* uv = m_Mode->m_UVSequence.get())
        {
            float w[4];
            SampleSequence(*uv, m_Mode->GetKeyTime(age, normalizedAge), w);
            const float window[8] = {w[0], w[1], w[0] + w[2], w[1], w[0], w[1] + w[3], w[0] + w[2], w[1] + w[3]};
            WriteTexCoords(texCoords, v, window);
        }
        else if (trimmed)
        {
            const float window[8] = {shape[0], shape[1], shape[2], shape[1], shape[0], shape[3], shape[2], shape[3]};
            WriteTexCoords(texCoords, v, window);
        }
        else
        {
            WriteTexCoords(texCoords, v, kUnitCorners);
        }
    }
}

void QuadParticles::SampleColour(m3g::KeyframeSequence* sequence, float keyTime, uint8_t* out)
{
    if (!sequence)
    {
        std::memset(out, 255, 4);
        return;
    }
    float rgba[4];
    SampleSequence(*sequence, keyTime, rgba);
    // Truncated toward zero and stored as the low byte, as the engine always converted.
    for (int c = 0; c < 4; ++c)
        out[c] = static_cast<uint8_t>(m3g::TruncateToInt(rgba[c] * 255.0f));
}

void QuadParticles::AdvanceRotation(int i, float keyTime)
{
    if (m3g::KeyframeSequence* rotation = m_Mode->m_RotationSequence.get())
    {
        float speed[4];
        SampleSequence(*rotation, keyTime, speed);
        m_Rotation[static_cast<size_t>(i)] += m_RotationSpeedFactor[static_cast<size_t>(i)] * m_Step * speed[0];
    }
}

void QuadParticles::KillParticleInBuffer(int k, int firstVertex, m3g::VertexBuffer* vertexBuffer)
{
    static const float kCollapsed[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    if (m3g::VertexArray* positions = vertexBuffer->GetPositions(nullptr))
        for (int corner = 0; corner < 4; ++corner)
            std::memcpy(At<float>(positions, firstVertex + 4 * k + corner), kCollapsed, sizeof(kCollapsed));
}

void QuadParticles::SetupConstants(int firstVertex, m3g::VertexBuffer* vertexBuffer)
{
    m3g::VertexArray* mask = vertexBuffer->GetTexCoords(1, nullptr);
    if (!mask)
        return;
    m_HasMaskCoordinates = true;
    for (int p = 0; p < m_Capacity; ++p)
        WriteTexCoords(mask, firstVertex + 4 * p, kUnitCorners);
}

void QuadParticles::WritePositions(const float* position, float* corners, const float* axis1, const float* axis2)
{
    for (int c = 0; c < 4; ++c)
    {
        corners[c] = position[c] + axis1[c] - axis2[c];
        corners[4 + c] = position[c] + axis1[c] + axis2[c];
        corners[8 + c] = position[c] - axis1[c] - axis2[c];
        corners[12 + c] = position[c] - axis1[c] + axis2[c];
    }
}

void QuadParticles::CalculatePolygons(int i, float age, float normalizedAge, float* axis1, float* axis2, float sizeB,
                                      float sizeA, const m3g::Transform& B, const m3g::Transform&, const float*,
                                      const float*)
{
    // The second advance of the step: rotation speeds in definitions are tuned to it.
    AdvanceRotation(i, m_Mode->GetKeyTime(age, normalizedAge));
    const float r = m_Rotation[static_cast<size_t>(i)];
    const float c = std::cos(r);
    const float s = std::sin(r);
    axis1[0] = sizeA * c;
    axis1[1] = -sizeA * s;
    axis2[0] = -sizeB * s;
    axis2[1] = -sizeB * c;
    axis1[2] = axis1[3] = axis2[2] = axis2[3] = 0.0f;
    // Camera space into simulation space: the quad faces the camera.
    B.TransformVector(axis1);
    B.TransformVector(axis2);
}

void QuadParticles::GetXYDimensions(int i, float age, float normalizedAge, const float* velocity, float& sizeA,
                                    float& sizeB)
{
    const float keyTime = m_Mode->GetKeyTime(age, normalizedAge);
    sizeA = sizeB = 0.5f;
    if (m3g::KeyframeSequence* scale = m_Mode->m_ScaleSequence.get())
    {
        float s[4];
        SampleSequence(*scale, keyTime, s);
        sizeA = scale->GetComponentCount() == 2 ? s[1] : s[0];
        sizeB = s[0];
    }
    AdvanceRotation(i, keyTime);
    const float f = m_Mode->GetVelocityScale(
        std::sqrt(velocity[0] * velocity[0] + velocity[1] * velocity[1] + velocity[2] * velocity[2]));
    sizeA *= f;
    sizeB *= f;
}

} // namespace particles
