#pragma once
// The GL side of the renderer: the model-view stack, frame-buffer binding, and one draw turned
// into GL state and draw calls through the back end, with caches of the last applied state
// so that consecutive draws of the same appearance or vertex buffer cost few GL calls. Also
// the software skinning of skinned meshes and the texture units, uploads and deletions.
// Created on the main thread after zo::gles::Init; main thread only, except that images
// destroyed on other threads hand their textures back through DeleteImage2DPlatformData.

#include "microedition/m3g/BufferPlatformData.h"
#include "microedition/m3g/Image2DPlatformData.h"
#include "microedition/m3g/IndexBuffer.h"
#include "microedition/render/Renderer.h"

#include <GLES/gl.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace m3g {

class Appearance;
class CompositingMode;
class PolygonMode;
class RendererAPI;

class OpenGLESRenderer : public Renderer, public Image2DPlatformData::Owner, public BufferPlatformData::Owner
{
public:
    // The model-view stack holds the view and at most kMaxModelTransforms pushed entries.
    static constexpr int kModelViewStackSize = 6;
    static constexpr int kMaxTextureUnits = 2;

    OpenGLESRenderer();
    ~OpenGLESRenderer() override;

    // The target drawn to when Bind gets no frame buffer: the platform's screen framebuffer
    // name (0 for an EGL surface) and its size in pixels.
    void SetDefaultTarget(unsigned int framebufferName, int width, int height);

    void SetProjectionAndViewTransform(const Matrix4& projection, const Matrix4& view) override;
    void PushModelTransform(const Matrix4& transform) override;
    void PopModelTransform() override;
    void SetViewport(int x, int y, int width, int height) override;
    void GetViewport(int& x, int& y, int& width, int& height) override;
    void Clear(const Background* background) override;
    void Bind(const std::shared_ptr<zo::m3g::IFrameBuffer>& frameBuffer) override;
    void Release() override;
    const std::shared_ptr<zo::m3g::IFrameBuffer>& GetFrameBuffer() const override;
    void SetFog(Fog* fog) override;

    using Renderer::Render;
    void Render(const VertexBuffer* vertexBuffer, const IndexBuffer* indexBuffer, const AppearanceBase* appearance,
                float alphaFactor, const MeshExtensions* extensions) override;
    void Render(const VertexBuffer* vertexBuffer, const VertexArray* skinIndices, const VertexArray* skinWeights,
                const std::vector<Transform>& boneTransforms, const IndexBuffer* indexBuffer,
                const AppearanceBase* appearance, float alphaFactor, const MeshExtensions* extensions) override;
    void RenderVBO(zo::m3g::VBO& vbo, const std::vector<short>& indices, const Appearance* appearance) override;
    void ClearAppearanceCache() override;

    int GetMaxSamples() override;
    std::shared_ptr<zo::m3g::IFrameBuffer> CreateFrameBuffer() override;
    std::shared_ptr<zo::m3g::IRenderBuffer> CreateColorRenderBuffer(int width, int height, int samples) override;
    std::shared_ptr<zo::m3g::IRenderBuffer> CreateDepthRenderBuffer(int width, int height, int format,
                                                                    int samples) override;
    void ValidateTexture(const boost::intrusive_ptr<Texture2D>& texture) override;
    // Any thread: the texture is forgotten at once and its GL name deleted on the main
    // thread during the next draw.
    void DeleteImage2DPlatformData(Image2DPlatformData& data) override;
    // Any thread: the buffer object is forgotten at once and its GL name deleted on the main
    // thread during the next draw.
    void DeleteBufferPlatformData(BufferPlatformData& data) override;

    // Vertex arrays and explicit indices that do not change are drawn from GL buffer objects,
    // uploaded once (and again after a change); arrays marked dynamic, skinned arrays and the
    // merge buffer are read from client memory at each draw. Off: everything is read from
    // client memory, as when the buffers are gone. Also a debug-menu item.
    void SetUseBufferObjects(bool use);
    bool GetUseBufferObjects() const { return m_UseBufferObjects; }
    static constexpr const char16_t* kDebugBufferObjectsPath = u"Core/Renderer/Buffer Objects";
    // Resident buffer objects, for tests.
    int GetResidentBufferCount() const;
    // Changes of an uploaded array after which it is read from client memory for good.
    static constexpr int kMaxBufferChanges = 3;

    virtual void PushAndReplaceModelTransform(const Matrix4& transform);

    RendererAPI& GetAPI() { return *m_API; }
    // Resident textures, for tests and the texture dump.
    int GetResidentTextureCount() const;
    // Also the debug-menu command at kDebugDumpTextureNamesPath while the renderer lives.
    void DumpTextureNames() const;
    static constexpr const char16_t* kDebugDumpTextureNamesPath = u"Core/Renderer/Dump Texture Names";

    // One additional skinned array of the current draw.
    struct AdditionalSkinningBuffer
    {
        const VertexArray* source = nullptr;
        std::vector<float> data;
    };

    // Software skinning (public for the tests of the routines).
    void SkinVertexBuffer(const VertexBuffer* vb, const std::vector<IndexBuffer::IndexRange>& ranges);
    const float* SkinAdditionalVertexArray(const VertexBuffer* vb, const VertexArray* array, const float* scaleBias);
    AdditionalSkinningBuffer& PrepareAdditionalSkinningSlot(const VertexBuffer* vb, const VertexArray* array,
                                                            bool& fresh);
    // Writes into skinOutput; nothing for unreadable layouts.
    void ProcessVertexBufferPositionsSoftwareSkinnedRange(const VertexArray* positions, const float* scaleBias,
                                                          int first, int count, float* skinOutput) const;
    void ProcessVertexBufferNormalsSoftwareSkinnedRange(const VertexArray* normals, int first, int count,
                                                        float* skinOutput) const;
    const std::vector<float>& GetSkinnedPositions() const { return m_SkinnedPositions; }

private:
    void PerformRender(const VertexBuffer* vb, const IndexBuffer* ib, const AppearanceBase* appearance,
                       float alphaFactor, const MeshExtensions* extensions);
    void UploadTransformMatrix(const VertexBuffer* vb);
    void ActivateVertexBuffer(const VertexBuffer* vb, const std::vector<IndexBuffer::IndexRange>& ranges);
    void ModulateColours(const VertexBuffer* vb, const AppearanceBase* appearance, const MeshExtensions* extensions,
                         float alphaFactor);
    void ActivateCompositingMode(const CompositingMode* mode);
    void ActivatePolygonMode(const PolygonMode* mode);
    void ActivateAppearance(const AppearanceBase* appearance);
    // The fog a draw with this appearance takes: its own, else the renderer's.
    const Fog* FogOf(const AppearanceBase* appearance) const;
    // Sets the draw's fog, or none when the draw lies wholly where the fog does not reach
    // (vb null: the fog as it is).
    void ActivateFog(const VertexBuffer* vb, const Fog* fog);
    // True when every vertex of the draw, under the current model view, lies nearer to the
    // eye than distance; false whenever that cannot be told (dynamic or unreadable positions).
    bool LiesWhollyNearerThan(const VertexBuffer* vb, float distance) const;
    void ActivateTextures(const AppearanceBase* appearance, const VertexBuffer* vb);
    void ActivateTexture(Texture2D* texture, int unit, const Appearance* appearance, const VertexBuffer* vb);
    void BindTexture(Texture2D* texture, int unit);
    void BindImage(Image2D* image, GLenum target, GLint mag, GLint min, GLint wrapS, GLint wrapT);
    void RenderIndexBuffer(const IndexBuffer* ib, const VertexBuffer* vb);
    void SetFrameBuffer(const std::shared_ptr<zo::m3g::IFrameBuffer>& frameBuffer);
    void ForgetUnitState(const void* boundMarker);
    void LinkResident(Image2DPlatformData& data);
    void UnlinkResident(Image2DPlatformData& data);
    // The buffer object holding the array's or the indices' current contents, uploaded
    // now if need be; 0 when they are to be read from client memory.
    unsigned int ArrayBufferFor(const VertexArray* array);
    unsigned int IndexBufferFor(const IndexBuffer* ib);
    unsigned int UploadBuffer(BufferPlatformData& data, uint32_t generation, GLenum target, const void* bytes,
                              long size);
    // Hands the array's buffer to the next array setter; answers the pointer that setter
    // takes: an offset of 0 into the buffer, or the client memory.
    const void* ArraySource(const VertexArray* array);
    bool HasStaleBuffer(const VertexBuffer* vb) const;
    void BindElementBuffer(unsigned int buffer);
    void ReleaseBuffer(BufferPlatformData& data);
    // Takes the buffer out of the resident list; the caller holds m_ResidentLock.
    void UnlinkResident(BufferPlatformData& data);
    void FlushDeletedBuffers();
    void ForgetResidentBuffers();

    std::unique_ptr<RendererAPI> m_API;
    std::shared_ptr<zo::m3g::IFrameBuffer> m_FrameBuffer;
    unsigned int m_DefaultFramebuffer = 0;
    int m_DefaultWidth = 0;
    int m_DefaultHeight = 0;

    Matrix4 m_ModelViewStack[kModelViewStackSize];
    int m_ModelViewTop = 0;
    // Pushes refused because the stack was full; their pops are absorbed first.
    int m_ModelViewOverflow = 0;

    midp::ReferenceCountedPointer<Appearance> m_DefaultAppearance;
    midp::ReferenceCountedPointer<Fog> m_Fog;
    int m_TextureUnits = 0;

    // State cache. The three "last" markers below use kNothingApplied before anything is set.
    const AppearanceBase* m_LastAppearance = nullptr;
    const VertexBuffer* m_LastVertexBuffer = nullptr;
    const void* m_LastFog;
    const void* m_LastCompositingMode;
    const void* m_LastPolygonMode;
    bool m_VertexBufferChanged = false;
    bool m_Skinning = false;
    bool m_ReportedBadIndices = false;

    // Per texture unit.
    const void* m_BoundTextures[kMaxTextureUnits];
    const Appearance* m_UnitAppearances[kMaxTextureUnits] = {nullptr, nullptr};
    bool m_TexCoordEnabled[kMaxTextureUnits] = {false, false};
    bool m_UnitEnabled[kMaxTextureUnits] = {false, false};

    // Skinning state of the current draw.
    const VertexArray* m_SkinIndices = nullptr;
    const VertexArray* m_SkinWeights = nullptr;
    const std::vector<Transform>* m_BoneTransforms = nullptr;
    std::vector<float> m_SkinnedPositions;
    const std::vector<IndexBuffer::IndexRange>* m_CurrentIndexRanges = nullptr;
    std::vector<AdditionalSkinningBuffer> m_AdditionalSkinningBuffers;
    int m_AdditionalSlotsUsed = 0;

    // Guards the list of resident textures and the platform data linked into it: images
    // are destroyed on loader threads too.
    mutable std::mutex m_ResidentLock;
    Image2DPlatformData* m_ResidentTextures = nullptr;
    // Also under m_ResidentLock: resident buffers, and names of buffers to delete.
    BufferPlatformData* m_ResidentBuffers = nullptr;
    std::vector<unsigned int> m_DeletedBuffers;
    std::atomic<bool> m_HaveDeletedBuffers{false};
    bool m_UseBufferObjects = true;
    unsigned int m_BoundElementBuffer = ~0u;
};

} // namespace m3g
