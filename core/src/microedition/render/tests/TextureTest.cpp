// Texture upload, partial re-upload, the bind cache, and deletion of textures whose images
// die on other threads.

#include "RenderTestSupport.h"

#include "microedition/m3g/Background.h"
#include "microedition/render/OpenGLESManager.h"

#include <thread>

using namespace rendertest;

namespace {

struct TexturedQuad
{
    midp::ReferenceCountedPointer<m3g::Image2D> image;
    midp::ReferenceCountedPointer<m3g::Texture2D> texture;
    midp::ReferenceCountedPointer<m3g::Appearance> appearance = new m3g::Appearance();
    midp::ReferenceCountedPointer<m3g::VertexBuffer> vb = MakeQuadVertices({});
    midp::ReferenceCountedPointer<m3g::IndexBuffer> ib = MakeQuadIndices();

    explicit TexturedQuad(m3g::Image2D* i) : image(i), texture(MakeTexture(i)) { appearance->SetTexture(0, texture.get()); }

    void Draw(m3g::OpenGLESRenderer& renderer)
    {
        renderer.Render(vb.get(), ib.get(), appearance.get(), 1.0f, nullptr);
    }
};

// Rows top-down: row r is red when r < split, else blue.
m3g::Image2D* Stripes(int w, int h)
{
    std::vector<uint32_t> texels(static_cast<size_t>(w * h), 0x0000FFFF);
    return MakeImage(w, h, texels);
}

void Paint(m3g::Image2D& image, int firstRow, int rows, uint32_t rgba)
{
    auto* data = reinterpret_cast<uint8_t*>(image.GetMipMapData(0));
    for (int r = firstRow; r < firstRow + rows; ++r)
        for (int x = 0; x < image.GetWidth(); ++x)
        {
            uint8_t* p = data + (static_cast<size_t>(r) * image.GetWidth() + x) * 4;
            p[0] = uint8_t(rgba >> 24);
            p[1] = uint8_t(rgba >> 16);
            p[2] = uint8_t(rgba >> 8);
            p[3] = uint8_t(rgba);
        }
}

} // namespace

// An image changed in 10 rows goes up again as those 10 rows only. The invalid region counts
// its rows from the top edge, GL and the pixel rows from the bottom: region rows 20..29 of a
// 64-row image are pixel rows 34..43.
TEST_F(RenderFixture, InvalidRowsAreUploadedAlone)
{
    TexturedQuad quad(Stripes(4, 64));
    renderer->Bind(nullptr);
    midp::ReferenceCountedPointer<m3g::Background> background = new m3g::Background();
    renderer->Clear(background.get());
    gl->Reset();
    quad.Draw(*renderer);
    ASSERT_EQ(gl->texImages.size(), 1u);
    EXPECT_TRUE(gl->texSubImages.empty());

    Paint(*quad.image, 34, 10, 0xFF0000FF);
    quad.image->Invalidate({0, 20, 4, 10});
    renderer->Clear(background.get());
    quad.Draw(*renderer);
    renderer->Release();
    ASSERT_EQ(gl->texSubImages.size(), 1u);
    EXPECT_EQ(gl->texSubImages[0].yoffset, 64 - 20 - 10);
    EXPECT_EQ(gl->texSubImages[0].height, 10);
    EXPECT_EQ(gl->texImages.size(), 1u);
    // Texture rows run down the screen (t = 0 at the top of the quad).
    EXPECT_TRUE(ColourNear(Pixel(32, 38), {255, 0, 0, 255}));
    EXPECT_TRUE(ColourNear(Pixel(32, 25), {0, 0, 255, 255}));
}

// A committed (immutable) image gives up its pixels once uploaded; a mutable one keeps them.
TEST_F(RenderFixture, ImmutableImagesDropTheirPixelsAfterUpload)
{
    TexturedQuad mutableQuad(Stripes(2, 2));
    std::vector<unsigned char> source(16, 0x80);
    auto* committed = new m3g::Image2D(m3g::Image2D::RGBA, 2, 2);
    committed->Commit(source.data(), false);
    TexturedQuad immutableQuad(committed);
    renderer->Bind(nullptr);
    mutableQuad.Draw(*renderer);
    immutableQuad.Draw(*renderer);
    renderer->Release();
    EXPECT_TRUE(mutableQuad.image->HasMipMapData());
    EXPECT_FALSE(immutableQuad.image->HasMipMapData());
    EXPECT_FALSE(immutableQuad.image->IsInvalid());
}

// The second of two identical draws binds no texture and sets no vertex array.
TEST_F(RenderFixture, RepeatedDrawSetsNothingAgain)
{
    TexturedQuad quad(Stripes(2, 2));
    renderer->Bind(nullptr);
    quad.Draw(*renderer);
    const int binds = gl->bindTextures;
    const int pointers = gl->vertexPointers;
    quad.Draw(*renderer);
    renderer->Release();
    EXPECT_EQ(gl->bindTextures, binds);
    EXPECT_EQ(gl->vertexPointers, pointers);
}

// Images dropped on a loader thread give their textures back: nothing touches GL on that
// thread, and the next draw on the main thread deletes every queued name, however many.
TEST_F(RenderFixture, TexturesOfImagesDestroyedOnAnotherThreadAreDeletedAtTheNextDraw)
{
    constexpr int kImages = 300;
    std::vector<midp::ReferenceCountedPointer<m3g::Texture2D>> textures;
    std::vector<GLuint> names;
    for (int i = 0; i < kImages; ++i)
    {
        textures.emplace_back(MakeTexture(Stripes(1, 1)));
        renderer->ValidateTexture(boost::intrusive_ptr<m3g::Texture2D>(textures.back().get()));
        names.push_back(textures.back()->GetImage()->GetPlatformData().m_TextureName);
    }
    EXPECT_EQ(renderer->GetStatistics().textureCount, kImages);
    EXPECT_EQ(renderer->GetResidentTextureCount(), kImages);

    std::thread loader([&textures] { textures.clear(); });
    loader.join();
    EXPECT_TRUE(gl->deletedTextures.empty());
    EXPECT_EQ(midp::OpenGLESManager::pendingCount(), kImages);
    EXPECT_EQ(renderer->GetStatistics().textureCount, 0);
    EXPECT_EQ(renderer->GetStatistics().textureMemory, 0);
    EXPECT_EQ(renderer->GetResidentTextureCount(), 0);

    TexturedQuad quad(Stripes(1, 1));
    renderer->Bind(nullptr);
    quad.Draw(*renderer);
    renderer->Release();
    EXPECT_EQ(midp::OpenGLESManager::pendingCount(), 0);
    std::sort(names.begin(), names.end());
    std::sort(gl->deletedTextures.begin(), gl->deletedTextures.end());
    EXPECT_EQ(gl->deletedTextures, names);
}

// Block formats the GL library cannot decode are refused at the call layer; the draw goes on
// without the texture.
TEST_F(RenderFixture, UndecodableCompressedFormatsAreRefused)
{
    auto* image = new m3g::Image2D(m3g::Image2D::PVRTC_RGB_4BPP, 8, 8);
    TexturedQuad quad(image);
    renderer->Bind(nullptr);
    quad.Draw(*renderer);
    renderer->Release();
    EXPECT_EQ(gl->drawCalls, 1);
    EXPECT_EQ(renderer->GetStatistics().textureCount, 1);
}


// The appearance's texture-coordinate offset moves the texture: with clamping, an offset of
// half the texture in s shows the right column over the whole quad.
TEST_F(RenderFixture, TextureCoordinateOffsetMovesTheTexture)
{
    TexturedQuad quad(MakeImage(2, 2, {0xFF0000FF, 0x00FF00FF, 0x0000FFFF, 0xFFFFFFFF}));
    const float offset[2] = {0.5f, 0.0f};
    quad.appearance->UpdateAnimationProperty(m3g::property::UV_OFFSET, offset);
    renderer->Bind(nullptr);
    midp::ReferenceCountedPointer<m3g::Background> background = new m3g::Background();
    renderer->Clear(background.get());
    quad.Draw(*renderer);
    renderer->Release();
    EXPECT_TRUE(ColourNear(Pixel(8, 8), {0, 255, 0, 255}));
    EXPECT_TRUE(ColourNear(Pixel(56, 8), {0, 255, 0, 255}));
    EXPECT_TRUE(ColourNear(Pixel(8, 56), {255, 255, 255, 255}));
}

// Texture names belong to the context they were made in. An image drawn by a renderer whose
// context has gone is uploaded again by the next renderer, in its own context, rather than
// binding a name that means nothing there (or another texture).
TEST_F(RenderFixture, ImagesUploadAgainInANewContext)
{
    TexturedQuad quad(Stripes(2, 2));
    renderer->Bind(nullptr);
    quad.Draw(*renderer);
    renderer->Release();
    ASSERT_FALSE(gl->texImages.empty());
    ASSERT_NE(quad.image->GetPlatformData().m_TextureName, 0u);

    renderer.reset();
    surface.destroy();
    EXPECT_EQ(quad.image->GetPlatformData().m_TextureName, 0u) << "the name went with its context";
    Start(kWidth, kHeight);
    renderer->Bind(nullptr);
    midp::ReferenceCountedPointer<m3g::Background> background = new m3g::Background();
    renderer->Clear(background.get());
    quad.Draw(*renderer);
    renderer->Release();
    EXPECT_FALSE(gl->texImages.empty()) << "uploaded again in the new context";
    EXPECT_TRUE(ColourNear(Pixel(32, 32), {0, 0, 255, 255}));
}
