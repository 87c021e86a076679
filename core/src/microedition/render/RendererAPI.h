#pragma once
// The renderer's back end: how the GL generation in use delivers what a draw needs
// (matrices, vertex arrays, texture units, alpha test, the modulation colour, fog and the
// program). Chosen once by the GL version; owned by its renderer; main thread only.

#include <GLES/gl.h>
#include <Vectormath/Matrix4.h>

namespace m3g {

class Fog;
class Image2D;
class OpenGLESRenderer;
class Texture2D;

class RendererAPI
{
public:
    using Matrix4 = Vectormath::Aos::Matrix4;

    explicit RendererAPI(OpenGLESRenderer* renderer) : m_Renderer(renderer) {}
    virtual ~RendererAPI();

    // The fixed-function back end for OpenGL ES 1.1, the generated-shader one otherwise.
    static RendererAPI* Create(OpenGLESRenderer* renderer);

    // Context-restore hooks: no back end restores a lost context here.
    virtual void CleanupGLContext() {}
    virtual void StartRestoringOGLContext() {}
    virtual bool ProgressRestoringOGLContext() { return false; }
    virtual bool IsRestoring() { return false; }
    virtual void RememberImageData(Image2D*) {}
    virtual void RestoreImageData(Image2D*) {}

    // Reads the texture unit limit (capped at 4) the first time.
    virtual void Begin();
    virtual void End() = 0;
    virtual void ClearCache() = 0;

    virtual void SetProjection(const Matrix4& m) = 0;
    virtual void SetModelView(const Matrix4& m) = 0;
    virtual void SetTextureTransform(int unit, const Matrix4& m) = 0;
    // scale, bias s, bias t.
    virtual void SetTextureScaleBias(int unit, const float* scaleAndBias) = 0;

    // The GL buffer object the next array setter reads from, its data pointer then being an
    // offset into the buffer; 0 (also after that one setter) reads client memory.
    void SetArrayBuffer(unsigned int buffer) { m_ArrayBuffer = buffer; }
    // Binds GL_ARRAY_BUFFER unless it is bound already; the binding is known from one call to
    // the next until ForgetArrayBufferBinding.
    void BindArrayBuffer(unsigned int buffer);
    // After Begin, ClearCache, or GL calls that bypassed the back end.
    void ForgetArrayBufferBinding() { m_BoundArrayBuffer = kUnknownBinding; }

    virtual void SetPositionArray(int size, GLenum type, int stride, const void* data) = 0;
    virtual void SetNormalArray(GLenum type, int stride, const void* data) = 0;
    virtual void DisableNormalArray() = 0;
    virtual void SetColorArray(int size, GLenum type, int stride, const void* data) = 0;
    virtual void DisableColorArray() = 0;
    virtual void SetTexCoordArray(int unit, int size, GLenum type, int stride, const void* data) = 0;
    virtual void DisableTexCoordArray(int unit) = 0;

    virtual void SetTextureUnit(int unit, Texture2D* texture) = 0;
    virtual void SetTextureUnitBlendMode(int unit, GLenum mode) = 0;
    virtual void SetLODBias(float bias, bool flag) = 0;
    virtual void DisableTextureUnit(int unit) = 0;

    virtual void SetAlphaThreshold(float threshold) = 0;
    virtual void DisableAlphaThreshold() = 0;
    // red, green, blue, alpha.
    virtual void SetColor(const float* rgba) = 0;
    virtual void SetFog(const Fog* fog) = 0;
    virtual void BindProgram() = 0;

    int GetMaxTextureUnits() const { return m_MaxTextureUnits; }
    // The texture unit limit of the GL generation in use, as GL reports it.
    static int QueryTextureUnitLimit();

protected:
    static constexpr unsigned int kUnknownBinding = ~0u;

    // The buffer given by SetArrayBuffer, handed to the setter that comes next.
    unsigned int TakeArrayBuffer()
    {
        const unsigned int buffer = m_ArrayBuffer;
        m_ArrayBuffer = 0;
        return buffer;
    }

    OpenGLESRenderer* m_Renderer; // not owned
    int m_MaxTextureUnits = 0;
    unsigned int m_ArrayBuffer = 0;
    unsigned int m_BoundArrayBuffer = kUnknownBinding;
};

class FixedFunctionRendererAPI : public RendererAPI
{
public:
    static constexpr int kUnits = 4;

    explicit FixedFunctionRendererAPI(OpenGLESRenderer* renderer);
    ~FixedFunctionRendererAPI() override;

    void StartRestoringOGLContext() override;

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
    void SetLODBias(float bias, bool flag) override;
    void DisableTextureUnit(int unit) override;

    void SetAlphaThreshold(float threshold) override;
    void DisableAlphaThreshold() override;
    void SetColor(const float* rgba) override;
    void SetFog(const Fog* fog) override;
    void BindProgram() override;

    // Lends a free texture unit to multiply the result by a constant colour.
    void EnableColourBlendUnit(int unit, const float* rgba);
    void DisableColouring();

    int GetColourBlendUnit() const { return m_ColourBlendUnit; }
    bool IsUnitInUse(int unit) const { return m_UnitInUse[unit]; }

private:
    void CreateWhiteTexture();

    bool m_ColorArrayEnabled = false;
    bool m_UnitInUse[kUnits] = {false, false, false, false};
    int m_ColourBlendUnit = -1;
    bool m_ColouringActive = false;
    GLint m_WhiteTexture = -1;
};

} // namespace m3g
