// Model files drawn headless: a textured quad read from a file laid out record by record fills
// the view with its texels, read directly and through the object cache, where a loader task's
// thread hands the texture upload to the main thread before anything is drawn.

#include "RenderTestSupport.h"

#include "microedition/m3g/Background.h"
#include "microedition/m3g/World.h"
#include "microedition/render/CacheTextureUpload.h"
#include "zo/MemoryInputStream.h"
#include "zo/Task.h"
#include "zo/m3g/Loader.h"
#include "zo/m3g/ModelFileBuilder.h"
#include "zo/m3g/ObjectCache.h"
#include "zo/m3g/tests/ModelTestSupport.h"
#include "zo/tests/Eventually.h"

#include <atomic>
#include <string>

using namespace rendertest;

namespace {

using zo::m3g::ModelFileBuilder;
using zo::m3g::ObjectList;
namespace record = zo::m3g::record;

// Red, green / blue, white, first row at the top.
const uint8_t kTexels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
const uint8_t kBlackTexels[16] = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};

// A 2 x 2 RGBA image record, naming an external image file when external is not empty.
void ImageRecord(ModelFileBuilder& f, const uint8_t (&texels)[16], const std::string& external)
{
    f.BeginObject(record::IMAGE_2D);
    f.Int32(0); // user id
    f.Int32(0); // animation tracks
    f.Int32(external.empty() ? 0 : 1);
    if (!external.empty())
    {
        f.Int32(zo::m3g::userparam::EXTERNAL_IMAGE_PATH);
        f.Int32(static_cast<int32_t>(external.size()));
        f.Raw(external.data(), external.size());
    }
    f.Byte(m3g::Image2D::RGBA);
    f.Bool(false); // immutable
    f.Int32(2);
    f.Int32(2);
    f.Int32(0); // no palette
    f.Int32(16);
    f.Raw(texels, 16);
    f.EndObject();
}

// A file whose only root is the image: a texture file.
std::vector<uint8_t> TextureFile()
{
    ModelFileBuilder f;
    f.Header();
    f.BeginSection();
    ImageRecord(f, kTexels, "");
    f.EndSection();
    return f.GetBytes();
}

// A mesh quad from (-2, -2) to (2, 2) in the z = 0 plane, one triangle strip, textured with
// texture coordinate (0, 0) at the top left, nearest texel, clamped, replacing the colour.
// Its image has the given texels and optionally names an external image file.
std::vector<uint8_t> QuadFile(const uint8_t (&texels)[16], const std::string& externalImage)
{
    ModelFileBuilder f;
    f.Header();
    f.BeginSection();

    const int image = f.GetNextObjectIndex();
    ImageRecord(f, texels, externalImage);

    const int texture = f.BeginObject(record::TEXTURE_2D);
    f.Object3DPart(0, "");
    f.Bool(false); // no component transform
    f.Bool(false); // no general transform
    f.ObjectIndex(image);
    for (int c = 0; c < 3; ++c)
        f.Byte(0); // blend colour
    f.Byte(m3g::Texture2D::FUNC_REPLACE);
    f.Byte(m3g::Texture2D::WRAP_CLAMP);
    f.Byte(m3g::Texture2D::WRAP_CLAMP);
    f.Byte(m3g::Texture2D::FILTER_BASE_LEVEL);
    f.Byte(m3g::Texture2D::FILTER_NEAREST);
    f.EndObject();

    const int appearance = f.BeginObject(record::APPEARANCE);
    f.Object3DPart(0, "");
    f.Byte(0); // layer
    for (int none = 0; none < 4; ++none)
        f.ObjectIndex(0); // compositing mode, fog, polygon mode, material
    f.Int32(1);
    f.ObjectIndex(texture);
    f.EndObject();

    // Bottom left, bottom right, top right, top left.
    const int positions = f.BeginObject(record::VERTEX_ARRAY);
    f.Object3DPart(0, "");
    f.Byte(2); // shorts
    f.Byte(3);
    f.Byte(zo::m3g::encoding::VERTICES_RAW);
    f.UInt16(4);
    for (int16_t v : {-200, -200, 0, 200, -200, 0, 200, 200, 0, -200, 200, 0})
        f.Int16(v);
    f.EndObject();

    const int texCoords = f.BeginObject(record::VERTEX_ARRAY);
    f.Object3DPart(0, "");
    f.Byte(1); // bytes
    f.Byte(2);
    f.Byte(zo::m3g::encoding::VERTICES_RAW);
    f.UInt16(4);
    for (uint8_t v : {0, 1, 1, 1, 1, 0, 0, 0})
        f.Byte(v);
    f.EndObject();

    const float noBias[3] = {0, 0, 0};
    const int vertices = f.BeginObject(record::VERTEX_BUFFER);
    f.Object3DPart(0, "");
    for (int c = 0; c < 4; ++c)
        f.Byte(255); // default colour
    f.ObjectIndex(positions);
    f.Floats(noBias, 3);
    f.Float(0.01f);
    f.ObjectIndex(0); // normals
    f.ObjectIndex(0); // colours
    f.Int32(1);
    f.ObjectIndex(texCoords);
    f.Floats(noBias, 3);
    f.Float(1.0f);
    f.EndObject();

    const int strip = f.BeginObject(record::TRIANGLE_STRIP_ARRAY);
    f.Object3DPart(0, "");
    f.Byte(129); // explicit 8-bit indices
    f.Int32(4);
    for (uint8_t i : {0, 1, 3, 2})
        f.Byte(i);
    f.Int32(1); // one strip of four
    f.Int32(4);
    f.EndObject();

    const int submesh = f.BeginObject(record::SUBMESH);
    f.Object3DPart(0, "");
    f.ObjectIndex(strip);
    f.ObjectIndex(appearance);
    f.EndObject();

    f.BeginObject(record::MESH);
    f.Object3DPart(0, "quad");
    f.Bool(false); // no component transform
    f.Bool(false); // no general transform
    f.Bool(true);  // rendering
    f.Bool(true);  // picking
    f.Byte(255);   // alpha
    f.Int32(-1);   // scope
    f.Bool(false); // no animations
    f.ObjectIndex(vertices);
    f.Int32(1);
    f.ObjectIndex(submesh);
    f.EndObject();

    f.EndSection();
    return f.GetBytes();
}

// A world around the loaded mesh with the tests' camera and a black background.
struct ModelScene
{
    midp::ReferenceCountedPointer<m3g::World> world = new m3g::World();
    midp::ReferenceCountedPointer<m3g::Camera> camera = MakeCamera();
    midp::ReferenceCountedPointer<m3g::Background> background = new m3g::Background();

    explicit ModelScene(m3g::Node* mesh)
    {
        world->AddChild(camera.get());
        world->SetActiveCamera(camera.get());
        background->SetColor(static_cast<int>(0xFF000000));
        world->SetBackground(background.get());
        world->AddChild(mesh);
    }
};

class ModelFileRenderTest : public RenderFixture
{
protected:
    void SetUp() override
    {
        RenderFixture::SetUp();
        m3g::InstallCacheTextureUpload();
    }
    void TearDown() override
    {
        zo::m3g::ObjectCache::SetTextureValidator(nullptr);
        RenderFixture::TearDown();
    }

    void DrawAndExpectTheTexels(m3g::World* world)
    {
        renderer->Bind(nullptr);
        renderer->Render(world);
        renderer->Release();
        Reread();
        EXPECT_TRUE(ColourNear(Pixel(8, 8), {255, 0, 0, 255}));
        EXPECT_TRUE(ColourNear(Pixel(kWidth - 8, 8), {0, 255, 0, 255}));
        EXPECT_TRUE(ColourNear(Pixel(8, kHeight - 8), {0, 0, 255, 255}));
        EXPECT_TRUE(ColourNear(Pixel(kWidth - 8, kHeight - 8), {255, 255, 255, 255}));
        EXPECT_EQ(gl->drawCalls, 1);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
};

// Uploads of the quad's 2 x 2 image; the renderer's own 1 x 1 white texture is not counted.
size_t QuadImageUploads(const CountingGL& gl)
{
    size_t count = gl.texSubImages.size();
    for (const CountingGL::Upload& upload : gl.texImages)
        count += upload.width == 2 && upload.height == 2 ? 1 : 0;
    return count;
}

m3g::Image2D* ImageOf(m3g::Mesh* mesh)
{
    auto* appearance = dynamic_cast<m3g::Appearance*>(mesh->GetAppearance(0));
    if (appearance == nullptr || appearance->GetTexture(0) == nullptr)
        return nullptr;
    return appearance->GetTexture(0)->GetImage();
}

TEST_F(ModelFileRenderTest, QuadReadFromAFileFillsTheViewWithItsTexels)
{
    const std::vector<uint8_t> bytes = QuadFile(kTexels, "");
    zo::m3g::ObjectCache cache;
    zo::m3g::Loader loader(cache);
    ObjectList roots = loader.Load(std::make_unique<zo::MemoryInputStream>(bytes.data(), bytes.size()), u"/", true);
    ASSERT_EQ(roots.size(), 1u);
    auto* mesh = dynamic_cast<m3g::Mesh*>(roots[0].get());
    ASSERT_NE(mesh, nullptr);

    ModelScene scene(mesh);
    DrawAndExpectTheTexels(scene.world.get());
    EXPECT_EQ(QuadImageUploads(*gl), 1u); // uploaded by the draw itself
}

// A loader task that asks the cache for one path on its own thread, as the game's loaders do.
class LoadTask : public zo::Task
{
public:
    LoadTask(zo::m3g::ObjectCache& cache, zo::String path) : zo::Task(0.0f), m_Cache(cache), m_Path(std::move(path)) {}

    void Run() override
    {
        m_Cache.uploadTask = this;
        result = m_Cache.GetObjects(m_Path);
        m_Cache.uploadTask = nullptr;
        done = true;
    }

    std::atomic<bool> done{false};
    ObjectList result;

private:
    zo::m3g::ObjectCache& m_Cache;
    zo::String m_Path;
};

// The quad's image names a texture file: the task's thread reads it through the cache and
// hands the upload to the main thread's draw, so the texture is on the GPU before the quad is
// first drawn, and the draw shows the texture file's texels, not the quad file's own black.
TEST_F(ModelFileRenderTest, TextureFetchedByALoaderTaskIsUploadedBeforeTheDraw)
{
    auto [fs, mount] = zo::m3g::test::MemoryFileSystem::Mount();
    const std::string texturePath = zo::StringToStdString(mount) + "/textures/checker.m3g";
    fs->Put("/textures/checker.m3g", TextureFile());
    fs->Put("/quad.m3g", QuadFile(kBlackTexels, texturePath));

    zo::m3g::ObjectCache cache;
    auto task = std::make_shared<LoadTask>(cache, mount + u"/quad.m3g");
    ASSERT_TRUE(task->Start());
    // The loading layer's draw serves the hand-off.
    ASSERT_TRUE(zo::test::Eventually([&] {
        if (task->done)
            return true;
        task->UpdateRender(renderer.get());
        return false;
    }));
    ASSERT_TRUE(zo::IThread::WaitForThreads(zo::test::kEventuallyMilliseconds));

    ASSERT_EQ(task->result.size(), 1u);
    auto* mesh = dynamic_cast<m3g::Mesh*>(task->result[0].get());
    ASSERT_NE(mesh, nullptr);
    m3g::Image2D* image = ImageOf(mesh);
    ASSERT_NE(image, nullptr);
    ObjectList textureFile = cache.GetObjects(zo::StringFromKorvSTLString(texturePath));
    ASSERT_EQ(textureFile.size(), 1u);
    EXPECT_EQ(image, textureFile[0].get()); // the external image replaced the quad file's own
    ASSERT_EQ(QuadImageUploads(*gl), 1u);
    EXPECT_NE(image->GetPlatformData().m_TextureName, 0u);
    EXPECT_FALSE(image->IsInvalid());

    gl->Reset();
    ModelScene scene(mesh);
    DrawAndExpectTheTexels(scene.world.get());
    EXPECT_EQ(QuadImageUploads(*gl), 0u);
}

} // namespace
