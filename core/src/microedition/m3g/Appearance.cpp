/*
 * Holds the drawing state of a submesh and lets animation tracks overwrite parts of it. Keyframes
 * arrive as floats or as integers, and both forms write the same fields, with integer colour and
 * alpha scaled to 0..1. Duplicates share the textures, material and fog, while plain values are
 * copied. Textures sit in raw slots whose references are counted by hand; the material and fog use
 * counted pointers.
 */
#include "microedition/m3g/Appearance.h"

#include "microedition/m3g/Constants.h"
#include "microedition/m3g/Fog.h"
#include "microedition/m3g/Material.h"
#include "microedition/m3g/Texture2D.h"

namespace m3g {

namespace {

// One 8-bit channel as a float: the single-precision value nearest 1/255.
constexpr float kByteToUnit = 0.003921569f;

} // namespace

Appearance::Appearance() = default;

Appearance::~Appearance()
{
    // The slots are raw pointers, so their references have to be given back here; the material and
    // fog pointers release theirs themselves.
    for (Texture2D*& texture : m_Textures)
    {
        midp::intrusive_ptr_release(texture);
        texture = nullptr;
    }
}

Object3D* Appearance::NewInstance() const
{
    return new Appearance();
}

int Appearance::GetM3GUniqueClassID() const
{
    return classid::APPEARANCE;
}

// No length comes with the pointer, so the caller must supply enough floats for the property: four
// for COLOR, two for UV_OFFSET, one for ALPHA or UV_ANGLE.
void Appearance::UpdateAnimationProperty(int property, const float* values)
{
    AppearanceBase::UpdateAnimationProperty(property, values);
    switch (property)
    {
    case property::ALPHA: m_AlphaGain = values[0]; break;
    case property::COLOR:
        for (int i = 0; i < 4; ++i)
            m_Color[i] = values[i];
        break;
    case property::UV_OFFSET:
        m_UVOffsets[0] = values[0];
        m_UVOffsets[1] = values[1];
        break;
    case property::UV_ANGLE: m_UVAngle = values[0]; break;
    default: break;
    }
}

void Appearance::UpdateAnimationProperty(int property, const midp::array<int>& values)
{
    AppearanceBase::UpdateAnimationProperty(property, values);
    switch (property)
    {
    case property::ALPHA:
        if (values.Length() >= 1)
            m_AlphaGain = static_cast<float>(values[0]) * kByteToUnit;
        break;
    case property::COLOR:
        // Three values are enough for a colour: {255, 0, 51} becomes red 1, green 0, blue 0.2 with
        // alpha 1. With fewer, the old colour stays whole instead of being partly overwritten.
        if (values.Length() >= 3)
        {
            for (int i = 0; i < 3; ++i)
                m_Color[i] = static_cast<float>(values[i]) * kByteToUnit;
            m_Color[3] = values.Length() == 4 ? static_cast<float>(values[3]) * kByteToUnit : 1.0f;
        }
        break;
    case property::UV_ANGLE:
        // The angle is converted but not scaled, unlike the byte channels: 90 becomes 90.0.
        if (values.Length() >= 1)
            m_UVAngle = static_cast<float>(values[0]);
        break;
    default: break; // UV_OFFSET keyframes in integers are not applied
    }
}

void Appearance::DuplicateTo(Object3D* copy, DuplicateContext& context) const
{
    AppearanceBase::DuplicateTo(copy, context);
    auto* target = static_cast<Appearance*>(copy);
    // SetTexture takes a reference for the copy. Writing the raw pointers across would make the
    // copy's destructor release references it never took.
    for (int unit = 0; unit < TEXTURE_UNITS; ++unit)
        target->SetTexture(unit, m_Textures[unit]);
    target->m_Material = m_Material;
    target->m_Fog = m_Fog;
    target->m_LODBias = m_LODBias;
    for (int i = 0; i < 4; ++i)
        target->m_Color[i] = m_Color[i];
    target->m_UVOffsets[0] = m_UVOffsets[0];
    target->m_UVOffsets[1] = m_UVOffsets[1];
    target->m_UVAngle = m_UVAngle;
    target->m_AlphaGain = m_AlphaGain;
}

void Appearance::FindReferences(Object3DFinder& finder) const
{
    AppearanceBase::FindReferences(finder);
    // The order of this list is the search order, and GetReferences uses the same one.
    Object3D* const candidates[] = {m_Material.get(), m_Fog.get(), m_Textures[0], m_Textures[1]};
    for (Object3D* candidate : candidates)
    {
        // Tested before each candidate, so a match from the base search or an earlier candidate
        // ends the search and is not replaced.
        if (finder.m_Result)
            return;
        FindIn(candidate, finder);
    }
}

int Appearance::GetReferences(midp::array<Object3D*>& references) const
{
    int count = AppearanceBase::GetReferences(references);
    Object3D* const candidates[] = {m_Material.get(), m_Fog.get(), m_Textures[0], m_Textures[1]};
    for (Object3D* candidate : candidates)
    {
        if (candidate)
            count = AppendReference(references, count, candidate);
    }
    return count;
}

void Appearance::SetTexture(int unit, Texture2D* texture)
{
    if (unit < 0 || unit >= TEXTURE_UNITS)
        return;
    // The new reference first, so that setting the held texture again keeps it.
    midp::intrusive_ptr_add_ref(texture);
    Texture2D* old = m_Textures[unit];
    m_Textures[unit] = texture;
    // Comes last, when the slot already holds the new texture, so the slot never points to an
    // object that this release may destroy.
    midp::intrusive_ptr_release(old);
}

Texture2D* Appearance::GetTexture(int unit) const
{
    if (unit < 0 || unit >= TEXTURE_UNITS)
        return nullptr;
    return m_Textures[unit];
}

void Appearance::SetMaterial(Material* material)
{
    m_Material = material;
}

void Appearance::SetFog(Fog* fog)
{
    m_Fog = fog;
}

void Appearance::SetColor(float red, float green, float blue, float alpha)
{
    m_Color[0] = red;
    m_Color[1] = green;
    m_Color[2] = blue;
    m_Color[3] = alpha;
}

void Appearance::SetColor(unsigned int argb)
{
    // Alpha is the top byte of the argument but the last channel stored. 0x80FF3300 gives red 1,
    // green 0.2, blue 0 and alpha about 0.502.
    SetColor(static_cast<float>((argb >> 16) & 0xFF) * kByteToUnit, static_cast<float>((argb >> 8) & 0xFF) * kByteToUnit,
             static_cast<float>(argb & 0xFF) * kByteToUnit, static_cast<float>((argb >> 24) & 0xFF) * kByteToUnit);
}

// The caller provides room for four floats.
void Appearance::GetColor(float* out) const
{
    for (int i = 0; i < 4; ++i)
        out[i] = m_Color[i];
}

void Appearance::GetUVOffsets(float& u, float& v) const
{
    u = m_UVOffsets[0];
    v = m_UVOffsets[1];
}

} // namespace m3g
