#pragma once
// The renderer's back end for OpenGL ES 2.0. Every setter only records its setting, in members
// and in the feature key of the generated shaders; nothing reaches GL until BindProgram, which
// the renderer calls right before each draw: it makes the key's program current and uploads
// the uniforms and vertex attribute arrays that program takes.
// Thread: the one that owns the GL context (the render thread); no locks.

#include "microedition/m3g/renderer/FixedFunctionShaderSupport.h"
#include "microedition/render/RendererAPI.h"

namespace m3g {

class ShaderRendererAPI : public RendererAPI
{
public:
    explicit ShaderRendererAPI(OpenGLESRenderer* renderer);
    ~ShaderRendererAPI() override;

    void Begin() override;
    void End() override;
    void ClearCache() override;

    void SetProjection(const Matrix4& m) override;
    void SetModelView(const Matrix4& m) override;
    void SetTextureTransform(int unit, const Matrix4& m) override;
    void SetTextureScaleBias(int unit, const float* scaleAndBias) override;

    void SetPositionArray(int size, GLenum type, int stride, const void* data) override;
    void SetNormalArray(GLenum type, int stride, const void* data) override;
    void DisableNormalArray() override;
    void SetColorArray(int size, GLenum type, int stride, const void* data) override;
    void DisableColorArray() override;
    void SetTexCoordArray(int unit, int size, GLenum type, int stride, const void* data) override;
    void DisableTexCoordArray(int unit) override;

    void SetTextureUnit(int unit, Texture2D* texture) override;
    void SetTextureUnitBlendMode(int unit, GLenum mode) override;
    void SetLODBias(float bias, bool enable) override;
    void DisableTextureUnit(int unit) override;

    void SetAlphaThreshold(float threshold) override;
    void DisableAlphaThreshold() override;
    void SetColor(const float* rgba) override;
    void SetFog(const Fog* fog) override;
    void BindProgram() override;

    unsigned int GetKey() const { return m_Key; }
    FixedFunctionShaderSupport& GetSupport() { return m_Support; }
    int GetEnabledAttributeCount() const { return m_EnabledAttributeCount; }

    // Debug values: an offset added to every LOD bias, and fog switched off. Both are
    // debug-menu items while the back end lives (the offset's slider runs from -3 to 3).
    static constexpr const char16_t* kDebugLODBiasOffsetPath = u"Core/Renderer/LOD Bias Offset";
    static constexpr const char16_t* kDebugDisableFogPath = u"Core/Renderer/Disable Fog";
    float GetLODBiasOffset() const { return m_LODBiasOffset; }
    void SetLODBiasOffset(float offset) { m_LODBiasOffset = offset; }
    bool GetDisableFog() const { return m_DisableFog; }
    void SetDisableFog(bool disable) { m_DisableFog = disable; }

private:
    struct Array
    {
        int size = 0;
        GLenum type = 0;
        int stride = 0;
        const void* data = nullptr;
        bool set = false;
        unsigned int buffer = 0; // the GL buffer object data is an offset into; 0: client memory
    };

    void SetKeyBits(unsigned int bits, bool on) { m_Key = on ? (m_Key | bits) : (m_Key & ~bits); }
    void EnableAttribute(int index, const Array& array);

    FixedFunctionShaderSupport m_Support;

    Array m_PositionArray;
    Array m_NormalArray;
    Array m_ColourArray;
    Array m_TexCoordArrays[shaderkey::kUnits];

    bool m_MatricesDirty = false;
    Matrix4 m_Projection = Matrix4::identity();
    Matrix4 m_ModelView = Matrix4::identity();
    Matrix4 m_WorldViewProjection = Matrix4::identity();
    Matrix4 m_TextureMatrices[shaderkey::kUnits];
    float m_TextureScaleBias[shaderkey::kUnits][3] = {};
    // The blend field each unit was last given; a unit switched off and on again gets it back,
    // as a fixed-function unit keeps its texture environment while disabled.
    unsigned int m_UnitBlendModes[shaderkey::kUnits] = {};

    unsigned int m_Key = 0;
    int m_EnabledAttributeCount = 0; // attribute arrays 0 .. count-1 the last program left on
    float m_AlphaThreshold = 0.0f;
    float m_LODBias = 0.0f;
    float m_LODBiasOffset = 0.0f;
    bool m_DisableFog = false;
    float m_Colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    const Fog* m_Fog = nullptr; // the current appearance's fog, or null
};

} // namespace m3g
