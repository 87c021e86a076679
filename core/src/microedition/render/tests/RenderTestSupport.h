#pragma once
// A headless GL context on Mesa with the renderer over it, a call layer that counts what the
// renderer sends to GL, and builders of small textured meshes.

#include "microedition/m3g/Appearance.h"
#include "microedition/m3g/Camera.h"
#include "microedition/m3g/CompositingMode.h"
#include "microedition/m3g/Group.h"
#include "microedition/m3g/Image2D.h"
#include "microedition/m3g/IndexBuffer.h"
#include "microedition/m3g/Mesh.h"
#include "microedition/m3g/PolygonMode.h"
#include "microedition/m3g/SkinnedMesh.h"
#include "microedition/m3g/Texture2D.h"
#include "microedition/m3g/VertexArray.h"
#include "microedition/m3g/VertexBuffer.h"
#include "microedition/render/OpenGLESRenderer.h"
#include "zo/gles/GLES.h"
#include "zo/m3g/IFrameBuffer.h"

#include <KorvMGraphics/OpenGLES11.h>
#include <plat/GLProcAddress.h>
#include <plat/GLSurface.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace rendertest {

// RGBA colours packed as the scenes' materials take them.
constexpr uint32_t kRed = 0xFF0000FF, kGreen = 0x00FF00FF, kBlue = 0x0000FFFF, kWhite = 0xFFFFFFFF;

// The OpenGL ES interface with counters on the calls the tests look at.
class CountingGL : public Korv::Graphics::OpenGLES11
{
public:
    CountingGL() : OpenGLES11(&plat::getGLProcAddress) {}

    void glDrawElements(GLenum mode, GLsizei count, GLenum type, const GLvoid* indices) override
    {
        ++drawCalls;
        OpenGLES11::glDrawElements(mode, count, type, indices);
    }
    void glDrawArrays(GLenum mode, GLint first, GLsizei count) override
    {
        ++drawCalls;
        OpenGLES11::glDrawArrays(mode, first, count);
    }
    void glBindTexture(GLenum target, GLuint texture) override
    {
        ++bindTextures;
        OpenGLES11::glBindTexture(target, texture);
    }
    void glTexImage2D(GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height, GLint border,
                      GLenum format, GLenum type, const GLvoid* pixels) override
    {
        texImages.push_back({level, 0, width, height});
        OpenGLES11::glTexImage2D(target, level, internalformat, width, height, border, format, type, pixels);
    }
    void glTexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width, GLsizei height,
                         GLenum format, GLenum type, const GLvoid* pixels) override
    {
        texSubImages.push_back({level, yoffset, width, height});
        OpenGLES11::glTexSubImage2D(target, level, xoffset, yoffset, width, height, format, type, pixels);
    }
    void glDeleteTextures(GLsizei n, const GLuint* textures) override
    {
        for (GLsizei i = 0; i < n; ++i)
            deletedTextures.push_back(textures[i]);
        OpenGLES11::glDeleteTextures(n, textures);
    }
    void glBlendFunc(GLenum sfactor, GLenum dfactor) override
    {
        ++blendFuncs;
        OpenGLES11::glBlendFunc(sfactor, dfactor);
    }
    void glVertexPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer) override
    {
        ++vertexPointers;
        OpenGLES11::glVertexPointer(size, type, stride, pointer);
    }

    struct Upload
    {
        int level, yoffset, width, height;
    };

    void Reset()
    {
        drawCalls = bindTextures = blendFuncs = vertexPointers = 0;
        texImages.clear();
        texSubImages.clear();
        deletedTextures.clear();
    }

    int drawCalls = 0;
    int bindTextures = 0;
    int blendFuncs = 0;
    int vertexPointers = 0;
    std::vector<Upload> texImages;
    std::vector<Upload> texSubImages;
    std::vector<GLuint> deletedTextures;
};

// Makes the headless surface of width x height, then (its context current) the call layer gl of
// type GL, which the engine then draws through, and a renderer whose default target is the
// surface. The failure says why the surface could not be made. StopHeadless undoes it.
template <class GL>
::testing::AssertionResult StartHeadless(plat::GLSurface& surface, std::unique_ptr<GL>& gl,
                                         boost::intrusive_ptr<m3g::OpenGLESRenderer>& renderer, int width, int height)
{
    if (!surface.create(plat::GLApi::ES1, width, height))
        return ::testing::AssertionFailure() << surface.lastError();
    if constexpr (std::is_default_constructible_v<GL>)
        gl = std::make_unique<GL>();
    else
        gl = std::make_unique<GL>(&plat::getGLProcAddress);
    zo::gles::Init(1, gl.get());
    renderer = new m3g::OpenGLESRenderer();
    renderer->SetDefaultTarget(surface.defaultFramebuffer(), width, height);
    return ::testing::AssertionSuccess();
}

// The renderer released before the engine lets go of the call layer.
inline void StopHeadless(boost::intrusive_ptr<m3g::OpenGLESRenderer>& renderer)
{
    renderer.reset();
    zo::gles::Init(1, nullptr);
}

// One headless surface and renderer per test.
class RenderFixture : public ::testing::Test
{
protected:
    static constexpr int kWidth = 64;
    static constexpr int kHeight = 64;

    void SetUp() override { Start(kWidth, kHeight); }

    void Start(int width, int height)
    {
        m_Width = width;
        m_Height = height;
        ASSERT_TRUE(StartHeadless(surface, gl, renderer, width, height));
    }

    void TearDown() override { StopHeadless(renderer); }

    // Pixel (x, y) from the top-left corner, as RGBA.
    std::array<int, 4> Pixel(int x, int y)
    {
        if (pixels.empty())
        {
            EXPECT_TRUE(surface.readPixels(pixels));
        }
        const uint8_t* p = pixels.data() + (static_cast<size_t>(y) * m_Width + x) * 4;
        return {p[0], p[1], p[2], p[3]};
    }
    void Reread() { pixels.clear(); }

    plat::GLSurface surface;
    std::unique_ptr<CountingGL> gl;
    boost::intrusive_ptr<m3g::OpenGLESRenderer> renderer;
    std::vector<uint8_t> pixels;
    int m_Width = 0;
    int m_Height = 0;
};

inline ::testing::AssertionResult ColourNear(const std::array<int, 4>& actual, std::array<int, 4> expected,
                                             int tolerance = 2)
{
    for (int c = 0; c < 4; ++c)
        if (std::abs(actual[c] - expected[c]) > tolerance)
            return ::testing::AssertionFailure() << "pixel " << actual[0] << "," << actual[1] << "," << actual[2]
                                                 << "," << actual[3] << " expected " << expected[0] << ","
                                                 << expected[1] << "," << expected[2] << "," << expected[3];
    return ::testing::AssertionSuccess();
}

// A mutable RGBA image of w x h texels, each given as 0xRRGGBBAA, rows top-down.
inline m3g::Image2D* MakeImage(int w, int h, const std::vector<uint32_t>& texels)
{
    auto* image = new m3g::Image2D(m3g::Image2D::RGBA, w, h);
    auto* data = reinterpret_cast<uint8_t*>(image->GetMipMapData(0));
    for (int i = 0; i < w * h; ++i)
    {
        const uint32_t t = texels[static_cast<size_t>(i)];
        data[4 * i + 0] = static_cast<uint8_t>(t >> 24);
        data[4 * i + 1] = static_cast<uint8_t>(t >> 16);
        data[4 * i + 2] = static_cast<uint8_t>(t >> 8);
        data[4 * i + 3] = static_cast<uint8_t>(t);
    }
    return image;
}

inline m3g::Texture2D* MakeTexture(m3g::Image2D* image)
{
    auto* texture = new m3g::Texture2D(image);
    texture->SetFiltering(m3g::Texture2D::FILTER_BASE_LEVEL, m3g::Texture2D::FILTER_NEAREST);
    texture->SetBlending(m3g::Texture2D::FUNC_REPLACE);
    texture->SetWrapping(m3g::Texture2D::WRAP_CLAMP, m3g::Texture2D::WRAP_CLAMP);
    return texture;
}

// A quad in the z = depth plane from (x0, y0) to (x1, y1), 16-bit positions scaled by 1/256,
// texture coordinates (0, 0) at the top left to (1, 1) at the bottom right (images are stored
// top row first), and one colour for all four vertices when colourRgba is not 0.
struct QuadSpec
{
    float x0 = -1, y0 = -1, x1 = 1, y1 = 1, depth = 0;
    uint32_t colourRgba = 0;
    bool commit = true;
};

inline m3g::VertexBuffer* MakeQuadVertices(const QuadSpec& q)
{
    constexpr float kScale = 1.0f / 256.0f;
    auto s = [&](float v) { return static_cast<short>(v / kScale); };
    short positions[12] = {s(q.x0), s(q.y0), s(q.depth), s(q.x1), s(q.y0), s(q.depth),
                           s(q.x1), s(q.y1), s(q.depth), s(q.x0), s(q.y1), s(q.depth)};
    auto* positionArray = new m3g::VertexArray(4, 3, m3g::VertexArray::SHORT);
    midp::array<short> p(positions, 12);
    positionArray->Set(0, 4, p);
    short texCoords[8] = {0, 1, 1, 1, 1, 0, 0, 0};
    auto* texArray = new m3g::VertexArray(4, 2, m3g::VertexArray::SHORT);
    midp::array<short> t(texCoords, 8);
    texArray->Set(0, 4, t);
    auto* vb = new m3g::VertexBuffer();
    vb->SetPositions(positionArray, kScale, static_cast<const float*>(nullptr));
    vb->SetTexCoords(0, texArray, 1.0f, static_cast<const float*>(nullptr));
    if (q.colourRgba)
    {
        signed char colours[16];
        for (int v = 0; v < 4; ++v)
            for (int c = 0; c < 4; ++c)
                colours[4 * v + c] = static_cast<signed char>(q.colourRgba >> (24 - 8 * c));
        auto* colourArray = new m3g::VertexArray(4, 4, m3g::VertexArray::BYTE);
        colourArray->Set(0, 4, colours);
        vb->SetColors(colourArray);
    }
    if (q.commit)
        vb->Commit();
    return vb;
}

inline m3g::IndexBuffer* MakeQuadIndices()
{
    int indices[6] = {0, 1, 2, 0, 2, 3};
    midp::array<int> i(indices, 6);
    return new m3g::IndexBuffer(m3g::IndexBuffer::TRIANGLES, 2, i);
}

// A camera looking down -z from z = 5 with a parallel projection showing x and y in [-1, 1].
inline m3g::Camera* MakeCamera()
{
    auto* camera = new m3g::Camera();
    camera->SetParallel(2.0f, 1.0f, 0.1f, 100.0f);
    camera->SetTranslation(0.0f, 0.0f, 5.0f);
    return camera;
}

// A skinned mesh of one submesh, drawn from both sides, over a skeleton of two bones in
// palette entries 0 and 1, both at rest where the mesh is; the second bone is handed back
// in `tip` for the test to move.
inline m3g::SkinnedMesh* MakeTwoBoneMesh(m3g::VertexBuffer* vb, m3g::IndexBuffer* ib, m3g::Appearance* appearance,
                                         m3g::Group*& tip)
{
    auto* mesh = new m3g::SkinnedMesh();
    mesh->SetVertexBuffer(vb);
    mesh->SetSubmeshCount(1);
    mesh->SetIndexBuffer(0, ib);
    auto* polygons = new m3g::PolygonMode();
    polygons->SetCulling(m3g::PolygonMode::CULL_NONE);
    appearance->SetPolygonMode(polygons);
    mesh->SetAppearance(0, appearance);
    auto* skeleton = new m3g::Group();
    auto* root = new m3g::Group();
    tip = new m3g::Group();
    skeleton->AddChild(root);
    skeleton->AddChild(tip);
    mesh->SetSkeleton(skeleton);
    mesh->SetBonePaletteSize(2);
    EXPECT_TRUE(mesh->SetBonePaletteEntry(0, root));
    EXPECT_TRUE(mesh->SetBonePaletteEntry(1, tip));
    return mesh;
}

} // namespace rendertest
