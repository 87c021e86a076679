/*
 * Records draw state for OpenGL ES 2.0 and turns it into GL calls at draw time. The setters store
 * values in members and set or clear bits in m_Key, touching no uniform or attribute themselves.
 * BindProgram hands that key to m_Support, which returns the matching program's binding, and then
 * feeds the binding's locations and attribute indices from the stored members. Begin starts from
 * an empty key, so the state a frame needs must be set after it and before BindProgram. End
 * switches off the attribute arrays still counted as on and drops the fog pointer, which is
 * borrowed rather than owned.
 */
#include "microedition/m3g/renderer/ShaderRendererAPI.h"

#include "microedition/m3g/Fog.h"
#include "microedition/m3g/Image2D.h"
#include "microedition/m3g/Texture2D.h"
#include "zo/debug/DebugMenu.h"
#include "zo/gles/GLES.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstdint>

namespace m3g {

namespace {

namespace key = shaderkey;

// Views the matrix as sixteen consecutive floats, column by column, the order glUniformMatrix4fv
// takes with its transpose argument at GL_FALSE. The pointer aims into m itself, so it is valid
// only as long as m is.
const float* MatrixFloats(const Vectormath::Aos::Matrix4& m)
{
    return reinterpret_cast<const float*>(&m);
}

// The unit blend field of a GL texture-environment mode; any other mode switches the unit off.
unsigned int BlendField(GLenum mode)
{
    switch (mode)
    {
    case GL_ADD: return key::kBlendAdd;
    case GL_BLEND: return key::kBlendBlend;
    case GL_DECAL: return key::kBlendDecal;
    case GL_MODULATE: return key::kBlendModulate;
    case GL_REPLACE: return key::kBlendReplace;
    default: return key::kBlendOff;
    }
}

} // namespace

ShaderRendererAPI::ShaderRendererAPI(OpenGLESRenderer* renderer) : RendererAPI(renderer)
{
    for (Matrix4& m : m_TextureMatrices)
        m = Matrix4::identity();
    // The menu is given the addresses of these two members, which is why the destructor has to
    // remove both items before the object goes away.
    zo::debug::DebugMenu::Add(kDebugLODBiasOffsetPath, &m_LODBiasOffset, -3.0f, 3.0f);
    zo::debug::DebugMenu::Add(kDebugDisableFogPath, &m_DisableFog);
}

ShaderRendererAPI::~ShaderRendererAPI()
{
    zo::debug::DebugMenu::Remove(kDebugLODBiasOffsetPath);
    zo::debug::DebugMenu::Remove(kDebugDisableFogPath);
}

void ShaderRendererAPI::Begin()
{
    RendererAPI::Begin();
    m_Support.NotifyCacheInvalidation();
    m_MatricesDirty = false;
    // Clears every feature bit, blend fields included. m_UnitBlendModes is kept, so SetTextureUnit
    // can put a unit's mode back without another SetTextureUnitBlendMode.
    m_Key = 0;
}

void ShaderRendererAPI::End()
{
    for (int index = 0; index < m_EnabledAttributeCount; ++index)
        zo::gles::DisableVertexAttribArray(static_cast<GLuint>(index));
    for (Array& array : m_TexCoordArrays)
        array.set = false;
    m_ColourArray.set = m_NormalArray.set = m_PositionArray.set = false;
    m_EnabledAttributeCount = 0;
    m_Fog = nullptr;
}

void ShaderRendererAPI::ClearCache()
{
    // GL state may have changed behind this object: the last key is forgotten so its binding is
    // looked up again, and the matrix is marked for another upload.
    m_Support.NotifyCacheInvalidation();
    m_MatricesDirty = true;
}

void ShaderRendererAPI::SetProjection(const Matrix4& m)
{
    m_Projection = m;
    m_MatricesDirty = true;
}

void ShaderRendererAPI::SetModelView(const Matrix4& m)
{
    m_ModelView = m;
    m_MatricesDirty = true;
}

void ShaderRendererAPI::SetTextureTransform(int unit, const Matrix4& m)
{
    // The matrix and the scale and bias share one key bit per unit, so whichever of the two
    // setters ran last decides which one BindProgram uploads.
    m_TextureMatrices[unit] = m;
    SetKeyBits(key::TexTransform(unit), true);
}

void ShaderRendererAPI::SetTextureScaleBias(int unit, const float* values)
{
    // The order is scale, first bias, second bias; one scale serves both coordinates.
    std::copy(values, values + 3, m_TextureScaleBias[unit]);
    SetKeyBits(key::TexTransform(unit), false);
}

void ShaderRendererAPI::SetPositionArray(int size, GLenum type, int stride, const void* data)
{
    m_PositionArray = {size, type, stride, data, true, TakeArrayBuffer()};
}

void ShaderRendererAPI::SetNormalArray(GLenum type, int stride, const void* data)
{
    m_NormalArray = {3, type, stride, data, true, TakeArrayBuffer()};
    SetKeyBits(key::kNormals, true);
}

void ShaderRendererAPI::DisableNormalArray()
{
    m_NormalArray.set = false;
    SetKeyBits(key::kNormals, false);
}

void ShaderRendererAPI::SetColorArray(int size, GLenum type, int stride, const void* data)
{
    m_ColourArray = {size, type, stride, data, true, TakeArrayBuffer()};
    SetKeyBits(key::kVertexColours, true);
}

void ShaderRendererAPI::DisableColorArray()
{
    m_ColourArray.set = false;
    SetKeyBits(key::kVertexColours, false);
}

void ShaderRendererAPI::SetTexCoordArray(int unit, int size, GLenum type, int stride, const void* data)
{
    m_TexCoordArrays[unit] = {size, type, stride, data, true, TakeArrayBuffer()};
    // Sizes other than 2 and 3 leave the bit as it was.
    if (size == 3)
        SetKeyBits(key::TexCoord3(unit), true);
    else if (size == 2)
        SetKeyBits(key::TexCoord3(unit), false);
}

void ShaderRendererAPI::DisableTexCoordArray(int unit)
{
    m_TexCoordArrays[unit].set = false;
    // Without its matrix bit the unit falls back to scale and bias. The blend field is untouched,
    // so the unit stays in the key until DisableTextureUnit.
    SetKeyBits(key::TexCoord3(unit) | key::TexTransform(unit), false);
}

void ShaderRendererAPI::SetTextureUnit(int unit, Texture2D* texture)
{
    // The renderer gives a unit its blend mode only when it binds a new texture there.
    m_Key = (m_Key & ~key::BlendMask(unit)) | (m_UnitBlendModes[unit] << key::BlendShift(unit));
    if (unit != 0)
        return;
    const Image2D* image = texture ? texture->GetImage() : nullptr;
    // NO_MIPMAPS is a flag mixed into the format, so it is masked off before the comparison. Only
    // unit 0 has an alpha-only bit in the key.
    const bool alphaOnly = image && (image->GetFormat() & ~Image2D::NO_MIPMAPS) == Image2D::ALPHA;
    SetKeyBits(key::kAlphaTexture, alphaOnly);
}

void ShaderRendererAPI::SetTextureUnitBlendMode(int unit, GLenum mode)
{
    m_UnitBlendModes[unit] = BlendField(mode);
    // The old field is cleared first, since OR alone would mix two modes. For unit 1 the shift is
    // 20, so GL_MODULATE stores 4 << 20.
    m_Key = (m_Key & ~key::BlendMask(unit)) | (m_UnitBlendModes[unit] << key::BlendShift(unit));
}

void ShaderRendererAPI::SetLODBias(float bias, bool enable)
{
    m_LODBias = bias;
    SetKeyBits(key::kLODBias, enable);
}

void ShaderRendererAPI::DisableTextureUnit(int unit)
{
    m_Key &= ~key::BlendMask(unit);
}

void ShaderRendererAPI::SetAlphaThreshold(float threshold)
{
    m_AlphaThreshold = threshold;
    SetKeyBits(key::kAlphaTest, true);
}

void ShaderRendererAPI::DisableAlphaThreshold()
{
    SetKeyBits(key::kAlphaTest, false);
}

void ShaderRendererAPI::SetColor(const float* rgba)
{
    std::copy(rgba, rgba + 4, m_Colour);
}

void ShaderRendererAPI::SetFog(const Fog* fog)
{
    m_Key &= ~(key::kFogPerVertex | key::kFogMask);
    m_Fog = fog;
    // m_Fog is already stored here, but the key keeps no fog bits. As m_DisableFog is read only
    // here, toggling it shows at the next SetFog.
    if (!fog || m_DisableFog || fog->GetMode() == -1)
        return;
    // Fog is always evaluated per vertex here.
    m_Key |= key::kFogPerVertex;
    switch (fog->GetMode())
    {
    case Fog::EXPONENTIAL: m_Key |= 2u << key::kFogShift; break;
    case Fog::LINEAR: m_Key |= 1u << key::kFogShift; break;
    case 82: m_Key |= 3u << key::kFogShift; break; // squared exponential
    default: break;
    }
}

void ShaderRendererAPI::EnableAttribute(int index, const Array& array)
{
    zo::gles::EnableVertexAttribArray(static_cast<GLuint>(index));
    // glVertexAttribPointer captures the buffer bound at the time of the call, so the bind has to
    // come first. Unsigned bytes are normalized, 255 arriving as 1.0; other types keep their
    // numeric value.
    BindArrayBuffer(array.buffer);
    zo::gles::VertexAttribPointer(static_cast<GLuint>(index), array.size, array.type,
                                  array.type == GL_UNSIGNED_BYTE ? GL_TRUE : GL_FALSE, array.stride, array.data);
}

void ShaderRendererAPI::BindProgram()
{
    const ShaderBinding* binding = m_Support.BindProgram(m_Key);

    // The count is -1 while no attributes are assigned, hence the clamp. If the last program left
    // 4 arrays on and this one takes 2, indices 2 and 3 are switched off, so GL does not read
    // stale arrays.
    const int attributeCount = std::max(binding->attributeCount, 0);
    for (int index = attributeCount; index < m_EnabledAttributeCount; ++index)
        zo::gles::DisableVertexAttribArray(static_cast<GLuint>(index));
    m_EnabledAttributeCount = attributeCount;
    // A key whose program did not build has nothing to feed: GL would refuse every upload
    // without a program in use.
    if (binding->program == 0)
        return;

    if (m_MatricesDirty)
    {
        // The model-view matrix stands on the right so that it applies to a vertex first, then the
        // projection.
        m_WorldViewProjection = m_Projection * m_ModelView;
        m_MatricesDirty = false;
        zo::gles::UniformMatrix4fv(binding->worldViewProjectionLocation, 1, GL_FALSE, MatrixFloats(m_WorldViewProjection));
    }

    // The count stops at the first unit whose blend mode is 0: with units 0 and 2 on and unit 1
    // off, only unit 0 is fed.
    for (int unit = 0; unit < binding->GetUnitCount(); ++unit)
    {
        if (m_Key & key::TexTransform(unit))
        {
            zo::gles::UniformMatrix4fv(binding->GetUnitLocation(unit, ShaderBinding::kTransform), 1, GL_FALSE,
                                       MatrixFloats(m_TextureMatrices[unit]));
        }
        else
        {
            const float* scaleBias = m_TextureScaleBias[unit];
            zo::gles::Uniform1f(binding->GetUnitLocation(unit, ShaderBinding::kScale), scaleBias[0]);
            zo::gles::Uniform2f(binding->GetUnitLocation(unit, ShaderBinding::kBias), scaleBias[1], scaleBias[2]);
        }
        // Sampler n reads texture unit n.
        zo::gles::Uniform1i(binding->GetUnitLocation(unit, ShaderBinding::kSampler), unit);
    }

    // An attribute the program takes but whose array is not set is switched off, so that GL
    // reads its constant value rather than an array a former draw left behind.
    auto attribute = [this](int index, const Array& array, bool wanted) {
        if (index == -1)
            return;
        if (wanted)
            EnableAttribute(index, array);
        else
            zo::gles::DisableVertexAttribArray(static_cast<GLuint>(index));
    };
    // The position array's set flag is not consulted, so SetPositionArray must have run before the
    // draw.
    attribute(binding->positionAttribute, m_PositionArray, true);
    attribute(binding->colourAttribute, m_ColourArray, m_ColourArray.set);
    attribute(binding->normalAttribute, m_NormalArray, m_NormalArray.set);
    for (int unit = 0; unit < key::kUnits; ++unit)
        attribute(binding->texCoordAttributes[unit], m_TexCoordArrays[unit], m_TexCoordArrays[unit].set);

    if (m_Key & key::kAlphaTest)
        zo::gles::Uniform1f(binding->alphaThresholdLocation, m_AlphaThreshold);
    zo::gles::Uniform4fv(binding->uniformColourLocation, 1, m_Colour);
    // No key test is needed: GL silently ignores an upload to location -1, which marks a uniform
    // the program lacks. The same covers the fog uploads below when the key has no fog bits.
    zo::gles::Uniform1f(binding->lodBiasLocation, m_LODBias + m_LODBiasOffset);

    if (m_Fog && m_Fog->GetMode() != -1)
    {
        const int mode = m_Fog->GetMode();
        if (mode == Fog::EXPONENTIAL || mode == 82)
            zo::gles::Uniform1f(binding->fogParameterLocation, m_Fog->GetDensity());
        else if (mode == Fog::LINEAR)
            zo::gles::Uniform2f(binding->fogParameterLocation,
                                1.0f / (m_Fog->GetFarDistance() - m_Fog->GetNearDistance()), m_Fog->GetFarDistance());
        // The colour is packed as 0xRRGGBB and any higher bits are ignored: 0xFF8000 becomes 1.0,
        // about 0.502 and 0.0.
        const auto rgb = static_cast<uint32_t>(m_Fog->GetColor());
        zo::gles::Uniform3f(binding->fogColourLocation, ((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f,
                            (rgb & 0xFF) / 255.0f);
    }
}

} // namespace m3g
