/*
 * Chooses between a fixed-function and a shader back end for GL and implements the fixed-function
 * one together with the state both share. Begin has to run before other calls, since it resets the
 * cached state and finds the texture unit limit. The setters then pass matrices, arrays, texture
 * units, alpha test and fog to GL. The least direct part is the colour: GL ES 1 has no simple way
 * to multiply vertex colours by a constant, so SetColor uses either ambient lighting or a spare
 * texture unit. The records of units in use, of the colouring unit and of the colour array tie
 * these setters together.
 */
#include "microedition/render/RendererAPI.h"

#include "microedition/m3g/Fog.h"
#include "microedition/m3g/renderer/ShaderRendererAPI.h"
#include "zo/gles/GLES.h"

#include <algorithm>

namespace m3g {

namespace {

const float* Floats(const Vectormath::Aos::Matrix4& m)
{
    // The cast below needs 16 floats without padding; Matrix4 stores its columns one after
    // another, the order glLoadMatrixf reads.
    static_assert(sizeof(Vectormath::Aos::Matrix4) == 16 * sizeof(float));
    return reinterpret_cast<const float*>(&m);
}
} // namespace

RendererAPI::~RendererAPI() = default;

// The object comes from new, so the receiver has to delete it. A version other than 1 gets the
// shader back end.
RendererAPI* RendererAPI::Create(OpenGLESRenderer* renderer)
{
    if (zo::gles::GetVersion() == 1)
        return new FixedFunctionRendererAPI(renderer);
    return new ShaderRendererAPI(renderer);
}

// Skips the GL call when the cached name already matches, so a bind made elsewhere must be
// followed by ForgetArrayBufferBinding before this is relied on.
void RendererAPI::BindArrayBuffer(unsigned int buffer)
{
    if (buffer == m_BoundArrayBuffer)
        return;
    zo::gles::BindBuffer(GL_ARRAY_BUFFER, buffer);
    m_BoundArrayBuffer = buffer;
}

void RendererAPI::Begin()
{
    m_ArrayBuffer = 0;
    ForgetArrayBufferBinding();
    if (m_MaxTextureUnits != 0)
        return;
    // The limit is kept after the first query, and queried again on a later Begin only while it is
    // 0. A device reporting 8 units gives 4.
    m_MaxTextureUnits = std::clamp(QueryTextureUnitLimit(), 0, 4);
}

int RendererAPI::QueryTextureUnitLimit()
{
    // OpenGL ES 1.1 counts fixed-function units; OpenGL ES 2.0 the units a pixel shader samples.
    GLint units = 0;
    zo::gles::GetIntegerv(zo::gles::GetVersion() == 1 ? GL_MAX_TEXTURE_UNITS : 0x8872 /* GL_MAX_TEXTURE_IMAGE_UNITS */,
                          &units);
    return units;
}

FixedFunctionRendererAPI::FixedFunctionRendererAPI(OpenGLESRenderer* renderer) : RendererAPI(renderer)
{
}

FixedFunctionRendererAPI::~FixedFunctionRendererAPI() = default;

// The colouring unit's combiner never reads this texel, but GL ES 1 skips a unit's environment
// unless the unit is enabled with a complete texture.
void FixedFunctionRendererAPI::CreateWhiteTexture()
{
    GLuint name = 0;
    zo::gles::GenTextures(1, &name);
    m_WhiteTexture = static_cast<GLint>(name);
    zo::gles::BindTexture(GL_TEXTURE_2D, name);
    zo::gles::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // The default minification filter needs mipmaps; with this single level it would leave the
    // texture incomplete and its unit without effect.
    zo::gles::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    zo::gles::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    zo::gles::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    static const unsigned char kWhite[4] = {255, 255, 255, 0};
    zo::gles::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    zo::gles::TexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 1, 1, 0, GL_RGB, GL_UNSIGNED_BYTE, kWhite);
}

// Texture names die with their context, so the old name is simply overwritten rather than deleted.
void FixedFunctionRendererAPI::StartRestoringOGLContext()
{
    CreateWhiteTexture();
}

void FixedFunctionRendererAPI::Begin()
{
    // Goes first because the unit loop below depends on the limit it sets.
    RendererAPI::Begin();
    m_ColourBlendUnit = -1;
    // Cleared before DisableColouring runs, which then only turns lighting off and does not touch
    // a unit numbered -1.
    m_ColouringActive = false;
    zo::gles::Enable(GL_COLOR_MATERIAL);
    zo::gles::ShadeModel(GL_SMOOTH);
    zo::gles::Disable(GL_LIGHTING);
    zo::gles::Disable(GL_LIGHT0);
    zo::gles::Disable(GL_FOG);
    zo::gles::MatrixMode(GL_PROJECTION);
    zo::gles::LoadIdentity();
    DisableColouring();
    if (m_WhiteTexture == -1)
        CreateWhiteTexture();
    for (int unit = 0; unit < m_MaxTextureUnits; ++unit)
    {
        zo::gles::ActiveTexture(GL_TEXTURE0 + unit);
        zo::gles::Disable(GL_TEXTURE_2D);
    }
    zo::gles::DisableClientState(GL_NORMAL_ARRAY);
    zo::gles::DisableClientState(GL_COLOR_ARRAY);
    m_ColorArrayEnabled = false;
    zo::gles::EnableClientState(GL_VERTEX_ARRAY);
}

void FixedFunctionRendererAPI::End()
{
    DisableColouring();
    zo::gles::Disable(GL_COLOR_MATERIAL);
}

void FixedFunctionRendererAPI::ClearCache()
{
    DisableColouring();
}

void FixedFunctionRendererAPI::SetProjection(const Matrix4& m)
{
    zo::gles::MatrixMode(GL_PROJECTION);
    zo::gles::LoadMatrixf(Floats(m));
}

void FixedFunctionRendererAPI::SetModelView(const Matrix4& m)
{
    zo::gles::MatrixMode(GL_MODELVIEW);
    zo::gles::LoadMatrixf(Floats(m));
}

void FixedFunctionRendererAPI::SetTextureTransform(int unit, const Matrix4& m)
{
    zo::gles::ActiveTexture(GL_TEXTURE0 + unit);
    zo::gles::MatrixMode(GL_TEXTURE);
    zo::gles::LoadMatrixf(Floats(m));
}

// Scales first, then shifts: v holds the scale, then the u and v offsets. With {0.5, 0.25, 0}, the
// coordinate (1, 1) becomes (0.75, 0.5).
void FixedFunctionRendererAPI::SetTextureScaleBias(int unit, const float* v)
{
    using namespace Vectormath::Aos;
    const Matrix4 m = Matrix4::translation(Vector3(v[1], v[2], 0.0f)) * Matrix4::scale(Vector3(v[0], v[0], v[0]));
    zo::gles::ActiveTexture(GL_TEXTURE0 + unit);
    zo::gles::MatrixMode(GL_TEXTURE);
    zo::gles::LoadMatrixf(Floats(m));
}

void FixedFunctionRendererAPI::SetPositionArray(int size, GLenum type, int stride, const void* data)
{
    // GL records the bound array buffer when the pointer is set, so the bind must come first. With
    // buffer 0 data is a client address, otherwise a byte offset into the buffer.
    BindArrayBuffer(TakeArrayBuffer());
    zo::gles::VertexPointer(size, type, stride, data);
}

void FixedFunctionRendererAPI::SetNormalArray(GLenum type, int stride, const void* data)
{
    BindArrayBuffer(TakeArrayBuffer());
    zo::gles::EnableClientState(GL_NORMAL_ARRAY);
    zo::gles::NormalPointer(type, stride, data);
}

void FixedFunctionRendererAPI::DisableNormalArray()
{
    zo::gles::DisableClientState(GL_NORMAL_ARRAY);
}

void FixedFunctionRendererAPI::SetColorArray(int size, GLenum type, int stride, const void* data)
{
    BindArrayBuffer(TakeArrayBuffer());
    zo::gles::EnableClientState(GL_COLOR_ARRAY);
    zo::gles::ColorPointer(size, type, stride, data);
    // SetColor picks its method from this flag, so the colour array has to be set or disabled
    // before SetColor is called.
    m_ColorArrayEnabled = true;
}

void FixedFunctionRendererAPI::DisableColorArray()
{
    zo::gles::DisableClientState(GL_COLOR_ARRAY);
    m_ColorArrayEnabled = false;
}

void FixedFunctionRendererAPI::SetTexCoordArray(int unit, int size, GLenum type, int stride, const void* data)
{
    BindArrayBuffer(TakeArrayBuffer());
    zo::gles::ClientActiveTexture(GL_TEXTURE0 + unit);
    zo::gles::EnableClientState(GL_TEXTURE_COORD_ARRAY);
    zo::gles::TexCoordPointer(size, type, stride, data);
}

void FixedFunctionRendererAPI::DisableTexCoordArray(int unit)
{
    zo::gles::ClientActiveTexture(GL_TEXTURE0 + unit);
    zo::gles::DisableClientState(GL_TEXTURE_COORD_ARRAY);
}

void FixedFunctionRendererAPI::SetTextureUnit(int unit, Texture2D* texture)
{
    // Colouring had borrowed this unit as a spare; give it back before the real texture takes it,
    // or the constant-colour combiner would stay in force.
    if (m_ColouringActive && m_ColourBlendUnit == unit)
        DisableColouring();
    if (unit >= 0 && unit < kUnits)
        m_UnitInUse[unit] = true;
    zo::gles::ActiveTexture(GL_TEXTURE0 + unit);
    zo::gles::Enable(GL_TEXTURE_2D);
}

void FixedFunctionRendererAPI::SetTextureUnitBlendMode(int unit, GLenum mode)
{
    zo::gles::ActiveTexture(GL_TEXTURE0 + unit);
    zo::gles::TexEnvx(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, static_cast<GLfixed>(mode));
}

// Acts on whichever unit is active, so the unit has to be selected beforehand, as SetTextureUnit
// does.
void FixedFunctionRendererAPI::SetLODBias(float bias, bool flag)
{
    if (zo::gles::GetVersion() == 1)
        zo::gles::TexEnvf(GL_TEXTURE_FILTER_CONTROL_EXT, GL_TEXTURE_LOD_BIAS_EXT, bias);
}

void FixedFunctionRendererAPI::DisableTextureUnit(int unit)
{
    // Turning off a unit that holds no texture of its own must not remove the tint working there.
    if (unit == m_ColourBlendUnit)
        return;
    zo::gles::ActiveTexture(GL_TEXTURE0 + unit);
    zo::gles::Disable(GL_TEXTURE_2D);
    if (unit >= 0 && unit < kUnits)
        m_UnitInUse[unit] = false;
}

void FixedFunctionRendererAPI::SetAlphaThreshold(float threshold)
{
    zo::gles::AlphaFunc(GL_GEQUAL, threshold);
    zo::gles::Enable(GL_ALPHA_TEST);
}

void FixedFunctionRendererAPI::DisableAlphaThreshold()
{
    zo::gles::Disable(GL_ALPHA_TEST);
}

// Without a colour array the current colour is enough. With one, GL ignores the current colour, so
// the tint is multiplied in: through a texture unit when alpha is not 1, through ambient light
// when only the RGB differs from white.
void FixedFunctionRendererAPI::SetColor(const float* rgba)
{
    if (!m_ColorArrayEnabled)
    {
        DisableColouring();
        zo::gles::Color4f(rgba[0], rgba[1], rgba[2], rgba[3]);
        return;
    }
    if (rgba[3] != 1.0f)
    {
        for (int unit = 0; unit < kUnits; ++unit)
        {
            // The unit already colouring counts as available, so repeated calls can reuse it.
            if (!m_UnitInUse[unit] || (m_ColouringActive && unit == m_ColourBlendUnit))
            {
                EnableColourBlendUnit(unit, rgba);
                break;
            }
        }
        // No unit was free: any ambient tint left from an earlier call is turned off and the
        // vertex colours draw unmodified.
        if (m_ColourBlendUnit == -1)
            DisableColouring();
        return;
    }
    if (rgba[0] == 1.0f && rgba[1] == 1.0f && rgba[2] == 1.0f)
    {
        DisableColouring();
        return;
    }
    if (m_ColouringActive)
        DisableColouring();
    // With colour material on and no light enabled, the lit colour is vertex colour times model
    // ambient: 0.5 under a tint of 0.8 gives 0.4. Lit alpha comes from the vertex colour alone,
    // which is why translucent tints take the other path.
    zo::gles::Enable(GL_LIGHTING);
    zo::gles::Color4f(1.0f, 1.0f, 1.0f, 1.0f);
    zo::gles::LightModelfv(GL_LIGHT_MODEL_AMBIENT, rgba);
}

void FixedFunctionRendererAPI::EnableColourBlendUnit(int unit, const float* rgba)
{
    // An ambient tint from an earlier call would otherwise multiply with this one.
    zo::gles::Disable(GL_LIGHTING);
    if (m_ColouringActive && m_ColourBlendUnit != unit)
        DisableColouring();
    // The combiner is already set up here, so only the constant changes.
    if (m_ColouringActive && m_ColourBlendUnit == unit)
    {
        zo::gles::ActiveTexture(GL_TEXTURE0 + unit);
        zo::gles::TexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, rgba);
        return;
    }
    m_ColourBlendUnit = unit;
    zo::gles::ActiveTexture(GL_TEXTURE0 + unit);
    m_UnitInUse[unit] = true;
    zo::gles::Enable(GL_TEXTURE_2D);
    zo::gles::BindTexture(GL_TEXTURE_2D, static_cast<GLuint>(m_WhiteTexture));
    // The unit outputs the previous stage's result times the constant, for RGB and alpha alike, so
    // an incoming alpha of 0.5 with a constant of 0.5 leaves 0.25.
    zo::gles::TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    zo::gles::TexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_MODULATE);
    zo::gles::TexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_MODULATE);
    zo::gles::TexEnvi(GL_TEXTURE_ENV, GL_SRC0_RGB, GL_PREVIOUS);
    zo::gles::TexEnvi(GL_TEXTURE_ENV, GL_SRC0_ALPHA, GL_PREVIOUS);
    zo::gles::TexEnvi(GL_TEXTURE_ENV, GL_SRC1_RGB, GL_CONSTANT);
    zo::gles::TexEnvi(GL_TEXTURE_ENV, GL_SRC1_ALPHA, GL_CONSTANT);
    zo::gles::TexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, rgba);
    m_ColouringActive = true;
}

// Can be called in any state: the unit is restored only if colouring holds one, and the number is
// reset last because the steps before it use it.
void FixedFunctionRendererAPI::DisableColouring()
{
    if (m_ColouringActive)
    {
        static const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        zo::gles::ActiveTexture(GL_TEXTURE0 + m_ColourBlendUnit);
        m_UnitInUse[m_ColourBlendUnit] = false;
        zo::gles::Disable(GL_TEXTURE_2D);
        zo::gles::TexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, kWhite);
        zo::gles::TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        zo::gles::TexEnvi(GL_TEXTURE_ENV, GL_SRC0_RGB, GL_PREVIOUS);
        zo::gles::TexEnvi(GL_TEXTURE_ENV, GL_SRC0_ALPHA, GL_PREVIOUS);
        // Puts the texture back as second source, so a later combine mode on this unit does not
        // read the constant.
        zo::gles::TexEnvi(GL_TEXTURE_ENV, GL_SRC1_RGB, GL_TEXTURE);
        zo::gles::TexEnvi(GL_TEXTURE_ENV, GL_SRC1_ALPHA, GL_TEXTURE);
        m_ColouringActive = false;
        m_ColourBlendUnit = -1;
    }
    // Outside the condition because the ambient tint uses lighting without setting
    // m_ColouringActive.
    zo::gles::Disable(GL_LIGHTING);
}

void FixedFunctionRendererAPI::SetFog(const Fog* fog)
{
    if (!fog)
    {
        zo::gles::Disable(GL_FOG);
        return;
    }
    if (fog->GetMode() == Fog::LINEAR)
    {
        zo::gles::Enable(GL_FOG);
        zo::gles::Fogx(GL_FOG_MODE, GL_LINEAR);
        zo::gles::Fogf(GL_FOG_START, fog->GetNearDistance());
        zo::gles::Fogf(GL_FOG_END, fog->GetFarDistance());
    }
    else if (fog->GetMode() == Fog::EXPONENTIAL)
    {
        zo::gles::Enable(GL_FOG);
        zo::gles::Fogx(GL_FOG_MODE, GL_EXP);
        zo::gles::Fogf(GL_FOG_DENSITY, fog->GetDensity());
    }
    else
    {
        // A mode that is neither linear nor exponential counts as no fog, and the colour is not
        // sent.
        zo::gles::Disable(GL_FOG);
        return;
    }
    const auto argb = static_cast<uint32_t>(fog->GetColor());
    // Unpacks 0xAARRGGBB into RGBA order, scaling by about 1/255: 0xFF804020 gives roughly 0.502,
    // 0.251, 0.125 and 1.
    const float colour[4] = {((argb >> 16) & 0xFF) * 0.003921569f, ((argb >> 8) & 0xFF) * 0.003921569f,
                             (argb & 0xFF) * 0.003921569f, ((argb >> 24) & 0xFF) * 0.003921569f};
    zo::gles::Fogfv(GL_FOG_COLOR, colour);
}

// Fixed-function drawing has no program to bind.
void FixedFunctionRendererAPI::BindProgram()
{
}

} // namespace m3g
