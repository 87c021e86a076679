/*
 * Stands in for the real renderer so that tests can check what the sprite context would have
 * drawn. Each recorded Render call becomes one Batch appended to `batches`, in draw order, with
 * vertex values copied out of the caller's buffers, so they stay readable after those buffers
 * change. Tests read the batches directly when state matters, or through AllVertices when only
 * geometry does. Nothing is emptied automatically; a test that draws repeatedly clears `batches`
 * itself.
 */
#pragma once
// A renderer that draws nothing and keeps a copy of every batch the sprite context hands it:
// the quads' corners, colours and texture coordinates and the appearance state of the draw.

#include "microedition/m3g/Appearance.h"
#include "microedition/m3g/CompositingMode.h"
#include "microedition/m3g/IndexBuffer.h"
#include "microedition/m3g/VertexArray.h"
#include "microedition/m3g/VertexBuffer.h"
#include "microedition/render/Renderer.h"
#include "zo/Color.h"

#include <vector>

namespace zo {
namespace test {

class RecordingRenderer : public ::m3g::Renderer
{
public:
    struct Vertex
    {
        // Positions as they stood in the vertex buffer; transforms passed to the renderer are
        // ignored.
        float x, y, z, w;
        Color color;
        float u0, v0, u1, v1;
    };
    struct Batch
    {
        std::vector<Vertex> vertices; // four per quad
        int blending = 0;
        // Plain pointers that do not keep the textures alive: good for comparing identity, but to
        // be followed only while the test knows the texture still exists.
        const ::m3g::Texture2D* texture0 = nullptr;
        const ::m3g::Texture2D* texture1 = nullptr;
        int quads() const { return int(vertices.size() / 4); }
    };

    // The vertex buffer needs positions, colours and both texture coordinate sets, and the
    // appearance a compositing mode, since each is dereferenced without a check.
    void Render(const ::m3g::VertexBuffer* vb, const ::m3g::IndexBuffer* ib, const ::m3g::AppearanceBase* base, float,
                const ::m3g::MeshExtensions*) override
    {
        Batch batch;
        // A quad is two triangles but four corners, so corners are primitives times two: 6
        // triangles are 3 quads and 12 corners. The indices themselves are not read, which relies
        // on the corners lying in quad order from the start of the arrays.
        const int count = ib->GetPrimitiveCount() * 2;
        // An unchecked cast: the base passed in must really be an Appearance.
        const auto* appearance = static_cast<const ::m3g::Appearance*>(base);
        batch.blending = appearance->GetCompositingMode()->GetBlending();
        batch.texture0 = appearance->GetTexture(0);
        batch.texture1 = appearance->GetTexture(1);
        // Read as four tightly packed floats per corner, the texture coordinates below as two;
        // another layout in the context's arrays would need new strides here.
        const auto* positions = static_cast<const float*>(vb->GetPositions(nullptr)->GetData());
        const auto* colours = static_cast<const Color*>(vb->GetColors()->GetData());
        const auto* tex0 = static_cast<const float*>(vb->GetTexCoords(0, nullptr)->GetData());
        const auto* tex1 = static_cast<const float*>(vb->GetTexCoords(1, nullptr)->GetData());
        for (int v = 0; v < count; ++v)
            batch.vertices.push_back(Vertex{positions[4 * v], positions[4 * v + 1], positions[4 * v + 2],
                                            positions[4 * v + 3], colours[v], tex0[2 * v], tex0[2 * v + 1],
                                            tex1[2 * v], tex1[2 * v + 1]});
        batches.push_back(std::move(batch));
    }
    void ClearAppearanceCache() override { ++appearanceClears; }

    // Every quad of every batch, in order.
    std::vector<Vertex> AllVertices() const
    {
        // Batch borders are lost in the joined list, so a quad's blending and textures have to be
        // looked up in `batches`. The result is a copy and survives clearing them.
        std::vector<Vertex> all;
        for (const Batch& b : batches)
            all.insert(all.end(), b.vertices.begin(), b.vertices.end());
        return all;
    }

    std::vector<Batch> batches;
    int appearanceClears = 0;

    // The rest of the interface does nothing here.
    void SetProjectionAndViewTransform(const Matrix4&, const Matrix4&) override {}
    void PushModelTransform(const Matrix4&) override {}
    void PopModelTransform() override {}
    void SetViewport(int, int, int, int) override {}
    // Reports an empty viewport whatever SetViewport was given.
    void GetViewport(int& x, int& y, int& w, int& h) override { x = y = w = h = 0; }
    void Clear(const ::m3g::Background*) override {}
    void Bind(const std::shared_ptr<zo::m3g::IFrameBuffer>&) override {}
    void Release() override {}
    const std::shared_ptr<zo::m3g::IFrameBuffer>& GetFrameBuffer() const override { return m_NoFrameBuffer; }
    void SetFog(::m3g::Fog*) override {}
    // Draws through this overload leave no trace in `batches`.
    void Render(const ::m3g::VertexBuffer*, const ::m3g::VertexArray*, const ::m3g::VertexArray*,
                const std::vector<::m3g::Transform>&, const ::m3g::IndexBuffer*, const ::m3g::AppearanceBase*, float,
                const ::m3g::MeshExtensions*) override
    {
    }
    void RenderVBO(zo::m3g::VBO&, const std::vector<short>&, const ::m3g::Appearance*) override {}
    int GetMaxSamples() override { return 0; }
    std::shared_ptr<zo::m3g::IFrameBuffer> CreateFrameBuffer() override { return {}; }
    std::shared_ptr<zo::m3g::IRenderBuffer> CreateColorRenderBuffer(int, int, int) override { return {}; }
    std::shared_ptr<zo::m3g::IRenderBuffer> CreateDepthRenderBuffer(int, int, int, int) override { return {}; }
    void ValidateTexture(const boost::intrusive_ptr<::m3g::Texture2D>&) override {}
    void DeleteImage2DPlatformData(::m3g::Image2DPlatformData&) override {}

private:
    // Stays null; it exists because GetFrameBuffer returns a reference and needs an object that
    // outlives the call.
    std::shared_ptr<zo::m3g::IFrameBuffer> m_NoFrameBuffer;
};

} // namespace test
} // namespace zo
