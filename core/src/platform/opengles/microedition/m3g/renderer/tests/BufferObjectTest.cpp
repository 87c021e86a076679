// Static meshes are drawn from GL buffer objects on both GL generations: the same pixels as
// from client memory, and a mesh whose vertices or indices change, that goes, or whose
// renderer (and context) is made anew is drawn as it now is, never as it was.

#include "ShaderTestSupport.h"

#include <KorvMGraphics/UndrawnOpenGLES11.h>

#include <algorithm>
#include <sstream>

using namespace shadertest;
using rendertest::MakeImage;
using rendertest::MakeTexture;
using rendertest::QuadSpec;

namespace {

constexpr int kBufferSceneSize = 64;
constexpr uint32_t kBufferRed = 0xFF0000FF, kBufferGreen = 0x00FF00FF, kBufferBlue = 0x0000FFFF;

const plat::GLApi kBothApis[] = {plat::GLApi::ES1, plat::GLApi::ES2};

const char* ApiName(plat::GLApi api)
{
    return api == plat::GLApi::ES1 ? "OpenGL ES 1.1" : "OpenGL ES 2.0";
}

m3g::Appearance* TwoSidedTextured()
{
    auto* appearance = new m3g::Appearance();
    appearance->SetTexture(0, MakeTexture(MakeImage(2, 2, {kBufferRed, kBufferGreen, kBufferBlue, 0xFFFFFFFF})));
    auto* polygons = new m3g::PolygonMode();
    polygons->SetCulling(m3g::PolygonMode::CULL_NONE);
    appearance->SetPolygonMode(polygons);
    return appearance;
}

// A quad's four corners drawn as two strips of one triangle each: the second strip starts
// inside the indices.
m3g::IndexBuffer* TwoStripQuadIndices()
{
    int indices[6] = {0, 1, 3, 1, 2, 3};
    auto* ib = new m3g::IndexBuffer(m3g::IndexBuffer::TRIANGLES, 2, midp::array<int>(indices, 6));
    int lengths[2] = {3, 3};
    ib->SetStripLengths(midp::array<int>(lengths, 2));
    return ib;
}

// One GL generation's surface, interface and renderer, drawing a scene frame by frame.
class BufferStage
{
public:
    explicit BufferStage(plat::GLApi api)
    {
        EXPECT_TRUE(surface.create(api, kBufferSceneSize, kBufferSceneSize)) << surface.lastError();
        if (api == plat::GLApi::ES1)
            zo::gles::Init(1, &gl11);
        else
            zo::gles::Init(2, &gl20);
        MakeRenderer();
    }
    ~BufferStage()
    {
        renderer.reset();
        zo::gles::Init(1, nullptr);
    }

    // What a lost and restored context does: the renderer goes and a new one comes.
    void MakeRenderer()
    {
        renderer.reset();
        renderer = new m3g::OpenGLESRenderer();
        renderer->SetDefaultTarget(surface.defaultFramebuffer(), kBufferSceneSize, kBufferSceneSize);
    }

    // Draws a frame and reads it back; GL errors fail the test.
    std::vector<uint8_t> Draw(const m3g::World* world)
    {
        renderer->Bind(nullptr);
        renderer->Render(world);
        renderer->Release();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        std::vector<uint8_t> pixels;
        EXPECT_TRUE(surface.readPixels(pixels));
        return pixels;
    }

    plat::GLSurface surface;
    Korv::Graphics::OpenGLES11 gl11{&plat::getGLProcAddress};
    Korv::Graphics::OpenGLES20 gl20;
    boost::intrusive_ptr<m3g::OpenGLESRenderer> renderer;
};

std::array<int, 4> PixelOf(const std::vector<uint8_t>& pixels, int x, int y)
{
    const uint8_t* p = pixels.data() + (static_cast<size_t>(y) * kBufferSceneSize + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

::testing::AssertionResult SamePixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    if (a.size() != b.size() || a.empty())
        return ::testing::AssertionFailure() << "no frames to compare";
    int differing = 0;
    std::ostringstream first;
    for (size_t p = 0; p < a.size(); p += 4)
        if (!std::equal(a.begin() + p, a.begin() + p + 4, b.begin() + p) && differing++ == 0)
            first << "first at (" << (p / 4) % kBufferSceneSize << ", " << (p / 4) / kBufferSceneSize << ")";
    if (differing > 0)
        return ::testing::AssertionFailure() << differing << " pixels differ, " << first.str();
    if (std::all_of(a.begin(), a.end(), [&](uint8_t v) { return v == a[0]; }))
        return ::testing::AssertionFailure() << "nothing was drawn";
    return ::testing::AssertionSuccess();
}

bool IsBackground(const std::array<int, 4>& pixel)
{
    return pixel[0] == 0x20 && pixel[1] == 0x20 && pixel[2] == 0x20;
}

} // namespace

// Meshes of every kind the renderer draws from buffer objects give the pixels they give from
// client memory, frame after frame.
TEST(BufferObjects, DrawTheSamePixelsAsClientMemory)
{
    struct Case
    {
        const char* name;
        std::function<void(ParityScene&)> build;
    };
    const Case cases[] = {
        {"committed quad with vertex colours",
         [](ParityScene& scene) { scene.AddQuad({-1, -1, 0, 0.5f, 0, 0xFF8040FF}, TwoSidedTextured()); }},
        {"quad of separate arrays",
         [](ParityScene& scene) {
             QuadSpec q{-0.5f, -0.75f, 1, 1, 0, 0x80FFC0FF};
             q.commit = false;
             scene.world->AddChild(
                 new m3g::Mesh(rendertest::MakeQuadVertices(q), rendertest::MakeQuadIndices(), TwoSidedTextured()));
         }},
        {"strips",
         [](ParityScene& scene) {
             scene.world->AddChild(new m3g::Mesh(rendertest::MakeQuadVertices({-1, -1, 1, 1, 0, 0x40C0FFFF}),
                                                 TwoStripQuadIndices(), TwoSidedTextured()));
         }},
        {"consecutive vertices without indices",
         [](ParityScene& scene) {
             scene.world->AddChild(new m3g::Mesh(rendertest::MakeQuadVertices({-1, 0, 1, 1}),
                                                 new m3g::IndexBuffer(m3g::IndexBuffer::TRIANGLES, 1, 0),
                                                 TwoSidedTextured()));
         }},
    };
    for (plat::GLApi api : kBothApis)
    {
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(ApiName(api)) + ": " + c.name);
            ParityScene fromBuffers, fromClient;
            c.build(fromBuffers);
            c.build(fromClient);
            BufferStage stage(api);
            const std::vector<uint8_t> first = stage.Draw(fromBuffers.world.get());
            const std::vector<uint8_t> again = stage.Draw(fromBuffers.world.get());
            EXPECT_GT(stage.renderer->GetResidentBufferCount(), 0) << "the static mesh went into buffer objects";
            stage.renderer->SetUseBufferObjects(false);
            const std::vector<uint8_t> client = stage.Draw(fromClient.world.get());
            EXPECT_TRUE(SamePixels(first, client));
            EXPECT_TRUE(SamePixels(again, client));
        }
    }
}

// A mesh changed between frames is drawn as changed: vertices set anew, indices set anew,
// arrays written in place that are marked dynamic, and arrays that change every frame (which
// leave their buffer objects for client memory).
TEST(BufferObjects, ChangedMeshesAreDrawnAsTheyNowAre)
{
    for (plat::GLApi api : kBothApis)
    {
        SCOPED_TRACE(ApiName(api));
        ParityScene scene;
        QuadSpec q{-1, -1, 0, 1, 0, 0xFF0000FF};
        q.commit = false;
        m3g::VertexBuffer* vb = rendertest::MakeQuadVertices(q);
        m3g::IndexBuffer* ib = rendertest::MakeQuadIndices();
        auto* appearance = new m3g::Appearance();
        auto* polygons = new m3g::PolygonMode();
        polygons->SetCulling(m3g::PolygonMode::CULL_NONE);
        appearance->SetPolygonMode(polygons);
        scene.world->AddChild(new m3g::Mesh(vb, ib, appearance));
        m3g::VertexArray* positions = vb->GetPositions(nullptr);
        m3g::VertexArray* colours = vb->GetColors();

        BufferStage stage(api);
        std::vector<uint8_t> frame = stage.Draw(scene.world.get());
        ASSERT_TRUE(rendertest::ColourNear(PixelOf(frame, 16, 32), {255, 0, 0, 255}));
        ASSERT_TRUE(IsBackground(PixelOf(frame, 48, 32)));

        // The quad moves to the right half.
        short right[12] = {0, -256, 0, 256, -256, 0, 256, 256, 0, 0, 256, 0};
        positions->Set(0, 4, midp::array<short>(right, 12));
        frame = stage.Draw(scene.world.get());
        EXPECT_TRUE(IsBackground(PixelOf(frame, 16, 32))) << "the old place is empty";
        EXPECT_TRUE(rendertest::ColourNear(PixelOf(frame, 48, 32), {255, 0, 0, 255})) << "the quad is where it went";

        // Only the lower triangle is left: its corners 0, 1, 2 lie below the diagonal.
        int lower[3] = {0, 1, 2};
        ib->SetIndices(midp::array<int>(lower, 3));
        ib->SetPrimitiveCount(1);
        frame = stage.Draw(scene.world.get());
        EXPECT_TRUE(rendertest::ColourNear(PixelOf(frame, 60, 60), {255, 0, 0, 255})) << "the lower triangle stays";
        EXPECT_TRUE(IsBackground(PixelOf(frame, 36, 4))) << "the upper triangle is gone";

        // Colours written in place, as particles and sprites write theirs.
        colours->SetDynamic(true);
        auto* bytes = static_cast<unsigned char*>(colours->GetData());
        for (int v = 0; v < 4; ++v)
        {
            bytes[4 * v + 0] = 0;
            bytes[4 * v + 1] = 255;
        }
        frame = stage.Draw(scene.world.get());
        EXPECT_TRUE(rendertest::ColourNear(PixelOf(frame, 60, 60), {0, 255, 0, 255})) << "green, as written";

        // Positions set anew in every frame: each frame shows its own.
        for (int f = 0; f < m3g::OpenGLESRenderer::kMaxBufferChanges + 2; ++f)
        {
            const short x = static_cast<short>(f % 2 == 0 ? -256 : 0);
            short moved[12] = {x, -256, 0, short(x + 256), -256, 0, short(x + 256), 256, 0, x, 256, 0};
            positions->Set(0, 4, midp::array<short>(moved, 12));
            frame = stage.Draw(scene.world.get());
            const int inside = f % 2 == 0 ? 28 : 60;
            EXPECT_TRUE(rendertest::ColourNear(PixelOf(frame, inside, 60), {0, 255, 0, 255})) << "frame " << f;
            EXPECT_TRUE(IsBackground(PixelOf(frame, f % 2 == 0 ? 60 : 28, 60))) << "frame " << f;
        }
    }
}

// Texture coordinates set anew between two draws of the same mesh in one frame: the second
// draw shows the new ones (the renderer sets texture coordinates again only when the vertex
// buffer changes, so a buffer object holding the old ones must be noticed).
TEST(BufferObjects, TextureCoordinatesChangedWithinAFrameAreDrawn)
{
    for (plat::GLApi api : kBothApis)
    {
        SCOPED_TRACE(ApiName(api));
        ParityScene scene;
        QuadSpec q{-1, -1, 1, 1, 0, 0};
        q.commit = false;
        m3g::VertexBuffer* vb = rendertest::MakeQuadVertices(q);
        scene.world->AddChild(new m3g::Mesh(vb, rendertest::MakeQuadIndices(), TwoSidedTextured()));
        m3g::VertexArray* texCoords = vb->GetTexCoords(0, nullptr);

        BufferStage stage(api);
        stage.renderer->Bind(nullptr);
        stage.renderer->Render(scene.world.get());
        ASSERT_GT(stage.renderer->GetResidentBufferCount(), 0) << "the quad went into buffer objects";
        // Every corner on the white texel (the image's bottom right).
        short white[8] = {1, 1, 1, 1, 1, 1, 1, 1};
        texCoords->Set(0, 4, midp::array<short>(white, 8));
        stage.renderer->Render(scene.world.get());
        stage.renderer->Release();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        std::vector<uint8_t> frame;
        ASSERT_TRUE(stage.surface.readPixels(frame));
        for (const auto& [x, y] : {std::pair{16, 16}, std::pair{48, 16}, std::pair{16, 48}, std::pair{48, 48}})
            EXPECT_TRUE(rendertest::ColourNear(PixelOf(frame, x, y), {255, 255, 255, 255}))
                << "white at (" << x << ", " << y << "), not the texel the old coordinates pointed at";
    }
}

// Buffer objects go with their meshes, and a renderer made anew (as after a lost context)
// draws the meshes of the old one from buffer objects of its own.
TEST(BufferObjects, FollowTheirMeshesAndTheirRenderer)
{
    for (plat::GLApi api : kBothApis)
    {
        SCOPED_TRACE(ApiName(api));
        ParityScene scene;
        scene.AddQuad({-1, -1, 0, 1, 0, 0x00FF00FF}, TwoSidedTextured());
        m3g::Mesh* dropped = scene.AddQuad({0, -1, 1, 1, 0, 0x0000FFFF}, TwoSidedTextured());
        BufferStage stage(api);
        const std::vector<uint8_t> before = stage.Draw(scene.world.get());
        const int resident = stage.renderer->GetResidentBufferCount();
        ASSERT_GT(resident, 0);

        scene.world->RemoveChild(dropped);
        const std::vector<uint8_t> after = stage.Draw(scene.world.get());
        EXPECT_LT(stage.renderer->GetResidentBufferCount(), resident) << "the dropped quad's buffers are gone";
        EXPECT_TRUE(IsBackground(PixelOf(after, 48, 32)));

        stage.MakeRenderer();
        EXPECT_EQ(stage.renderer->GetResidentBufferCount(), 0);
        const std::vector<uint8_t> renewed = stage.Draw(scene.world.get());
        EXPECT_GT(stage.renderer->GetResidentBufferCount(), 0);
        EXPECT_TRUE(SamePixels(after, renewed));
        EXPECT_TRUE(rendertest::ColourNear(PixelOf(renewed, 16, 32), PixelOf(before, 16, 32)));
    }
}

// The stand-in context of undrawn runs takes the buffer objects' calls and draws on.
TEST(BufferObjects, UndrawnContextTakesThem)
{
    Korv::Graphics::UndrawnOpenGLES11 undrawn;
    zo::gles::Init(1, &undrawn);
    {
        ParityScene scene;
        scene.AddQuad({-1, -1, 1, 1, 0, 0xFF0000FF}, TwoSidedTextured());
        boost::intrusive_ptr<m3g::OpenGLESRenderer> renderer = new m3g::OpenGLESRenderer();
        renderer->SetDefaultTarget(0, kBufferSceneSize, kBufferSceneSize);
        for (int frame = 0; frame < 3; ++frame)
        {
            renderer->Bind(nullptr);
            renderer->Render(scene.world.get());
            renderer->Release();
        }
        EXPECT_GT(renderer->GetResidentBufferCount(), 0);
        EXPECT_GT(renderer->GetStatistics().drawCalls, 0);
    }
    zo::gles::Init(1, nullptr);
}
