// How many sprites a frame the 2D context draws on Mesa's software renderer within a 60 fps
// frame (16.7 ms), with one texture page: 32 x 32 images of the sample loading pack at
// seeded positions on a 1136 x 640 screen, each frame cleared, drawn and finished (glFinish).
//
// Baseline, in the same run: the same quads prebuilt once into static vertex buffers and
// handed to the renderer as they are, so the difference is the cost of batching sprites each
// frame. Rounds alternate between the two. Counters: "sprites_at_60fps" = sprites x 16.7 ms /
// frame time.
//
//   build/bin/zo_2d_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include "microedition/m3g/Appearance.h"
#include "microedition/m3g/Background.h"
#include "microedition/m3g/CompositingMode.h"
#include "microedition/m3g/IndexBuffer.h"
#include "microedition/m3g/PolygonMode.h"
#include "microedition/m3g/VertexArray.h"
#include "microedition/m3g/VertexBuffer.h"
#include "microedition/render/OpenGLESRenderer.h"
#include "zo/Orientation.h"
#include "zo/PosixFileSystem.h"
#include "zo/SpriteGraphics.h"
#include "zo/SpriteGraphicsLayer.h"
#include "zo/TexturePack.h"
#include "zo/VFS.h"
#include "zo/gles/GLES.h"
#include "zo/m3g/ObjectCache.h"

#include <KorvMGraphics/OpenGLES11.h>
#include <plat/GLProcAddress.h>
#include <plat/GLSurface.h>

#include <benchmark/benchmark.h>

#include <GLES/gl.h>

#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kWidth = 1136;
constexpr int kHeight = 640;
constexpr int kSpriteSize = 32;
constexpr double kFrameBudgetSeconds = 1.0 / 60.0;

// Lends the scene an orientation and a camera; the sprites are drawn straight through
// SpriteGraphics, so OnDraw has nothing to do.
class NoDrawLayer : public zo::SpriteGraphicsLayer
{
public:
    NoDrawLayer() : SpriteGraphicsLayer("bench") {}
    void OnDraw(zo::SpriteGraphics&) override {}
};

// One GL context, renderer, pack and sprite layout for the whole run.
struct Scene
{
    Scene()
    {
        // Without a surface the constructor stops here with ready still false and the renderer and
        // pack null, so a benchmark has to test ready before it touches the scene.
        if (!surface.create(plat::GLApi::ES1, kWidth, kHeight))
            return;
        gl = std::make_unique<Korv::Graphics::OpenGLES11>(&plat::getGLProcAddress);
        zo::gles::Init(1, gl.get());
        renderer = new m3g::OpenGLESRenderer();
        renderer->SetDefaultTarget(surface.defaultFramebuffer(), kWidth, kHeight);
        // The pack path below is resolved from "/", so the mount has to come before the load.
        zo::VFS::GetVFS()->Mount(std::make_shared<zo::PosixFileSystem>(), zo::StringFromCString(VELMOR_DATA_DIR), u"/");
        pack = zo::TexturePack::Load(u"/published/texturepacks_ui/loading.m3g", cache);
        // The order matters: Sprite::image, which Layout fills with i % 4, is an index into this
        // list.
        for (const char16_t* name : {u"loading/panel.tif", u"loading/bar_empty.tif", u"loading/bar_full.tif",
                                     u"loading/spinner.tif"})
            images.push_back(pack->GetImage(name));
        layer.SetOrientation(std::make_shared<zo::Orientation>(kWidth, kHeight, 0));
        background = new m3g::Background();
        background->SetColor(static_cast<int>(0xFF102030u));
        ready = images.size() == 4 && images[0] && images[3];
    }

    // Both benchmarks wrap their drawing in this pair, so clearing, camera setup and finishing
    // cost the same in each and the difference between them lies in the drawing alone.
    void BeginFrame()
    {
        renderer->Bind(nullptr);
        renderer->Clear(background.get());
        renderer->SetCamera(layer.GetCamera(), nullptr);
    }

    void EndFrame()
    {
        renderer->Release();
        // Blocks until the GL commands issued so far are complete; without it the loop would time
        // little more than their submission.
        gl->glFinish();
    }

    // Members are destroyed in reverse order of declaration, so the surface, being first, outlives
    // the renderer, the pack and the images.
    plat::GLSurface surface;
    std::unique_ptr<Korv::Graphics::OpenGLES11> gl;
    boost::intrusive_ptr<m3g::OpenGLESRenderer> renderer;
    zo::m3g::ObjectCache cache;
    std::shared_ptr<zo::TexturePack> pack;
    std::vector<std::shared_ptr<zo::TextureImage>> images;
    NoDrawLayer layer;
    midp::ReferenceCountedPointer<m3g::Background> background;
    zo::SpriteGraphics graphics;
    bool ready = false;
};

// Built on the first call, inside the first benchmark that runs. A failed setup is not retried:
// the later benchmarks get the same scene and skip too.
Scene& GetScene()
{
    static Scene scene;
    return scene;
}

struct Sprite
{
    float x, y;
    int image;
};

// The fixed seed gives both benchmarks the same sprites for the same count, and a longer layout
// starts with the shorter one. The ranges end at 1136 - 32 = 1104 and 640 - 32 = 608, which keeps
// whole sprites on the screen.
std::vector<Sprite> Layout(int count)
{
    std::mt19937 random(1234);
    std::uniform_real_distribution<float> x(0.0f, float(kWidth - kSpriteSize));
    std::uniform_real_distribution<float> y(0.0f, float(kHeight - kSpriteSize));
    std::vector<Sprite> sprites;
    for (int i = 0; i < count; ++i)
        sprites.push_back({x(random), y(random), i % 4});
    return sprites;
}

void Report(benchmark::State& state, int sprites)
{
    // kIsRate divides the value by the elapsed time, which leaves sprites * budget / frame time.
    // With 1000 sprites and 5 ms a frame that is 1000 * 16.67 / 5, about 3333. The figure assumes
    // that frame time grows in proportion to the sprite count.
    state.counters["sprites_at_60fps"] = benchmark::Counter(
        double(sprites) * kFrameBudgetSeconds * double(state.iterations()), benchmark::Counter::kIsRate);
    state.SetItemsProcessed(int64_t(state.iterations()) * sprites);
}

// Sprites drawn through the 2D context, batched anew each frame.
void BM_SpritesPerFrame(benchmark::State& state)
{
    Scene& scene = GetScene();
    if (!scene.ready)
    {
        state.SkipWithError("no GL surface or no sample pack");
        return;
    }
    const auto sprites = Layout(int(state.range(0)));
    const auto frame = [&] {
        scene.BeginFrame();
        scene.graphics.Bind(scene.renderer);
        for (const Sprite& s : sprites)
            scene.graphics.DrawImage(scene.images[size_t(s.image)], s.x, s.y, s.x + kSpriteSize, s.y + kSpriteSize);
        scene.graphics.Unbind();
        scene.EndFrame();
    };
    frame(); // uploads and the driver's first compilations stay out of the timing
    for (auto _ : state)
        frame();
    Report(state, int(sprites.size()));
}

// The same quads, built once into static buffers of 511 quads and drawn as they are.
void BM_StaticQuadsPerFrame(benchmark::State& state)
{
    Scene& scene = GetScene();
    if (!scene.ready)
    {
        state.SkipWithError("no GL surface or no sample pack");
        return;
    }
    const auto sprites = Layout(int(state.range(0)));
    constexpr int kQuads = 511;
    std::vector<boost::intrusive_ptr<m3g::VertexBuffer>> buffers;
    std::vector<int> counts;
    midp::array<int> indices(kQuads * 6);
    for (int q = 0; q < kQuads; ++q)
    {
        // Two triangles share the diagonal from corner 0 to corner 2; quad 1 gets 4, 5, 6 and 4,
        // 6, 7. Vertices are numbered from 0 in each buffer, so this one index list serves them
        // all.
        const int quad[6] = {4 * q, 4 * q + 1, 4 * q + 2, 4 * q, 4 * q + 2, 4 * q + 3};
        for (int i = 0; i < 6; ++i)
            indices[6 * q + i] = quad[i];
    }
    boost::intrusive_ptr<m3g::IndexBuffer> indexBuffer(new m3g::IndexBuffer(m3g::IndexBuffer::TRIANGLES, kQuads, indices));
    // 1000 sprites make two buffers, of 511 and 489 quads; 4000 make seven full ones and one of
    // 423.
    for (size_t first = 0; first < sprites.size(); first += kQuads)
    {
        const int n = int(std::min<size_t>(kQuads, sprites.size() - first));
        std::vector<float> positions;
        std::vector<float> uvs;
        for (int i = 0; i < n; ++i)
        {
            const Sprite& s = sprites[first + size_t(i)];
            const float* box = scene.images[size_t(s.image)]->textureBox;
            const float x0 = s.x, y0 = s.y, x1 = s.x + kSpriteSize, y1 = s.y + kSpriteSize;
            // The corners run (x0, y0), (x0, y1), (x1, y1), (x1, y0). The texture coordinates
            // below must keep the same order, or the image would appear turned or mirrored.
            positions.insert(positions.end(), {x0, y0, 0, x0, y1, 0, x1, y1, 0, x1, y0, 0});
            uvs.insert(uvs.end(), {box[0], box[1], box[0], box[3], box[2], box[3], box[2], box[1]});
        }
        auto* p = new m3g::VertexArray(4 * n, 3, m3g::VertexArray::FLOAT);
        p->Set(0, 4 * n, positions.data());
        auto* t = new m3g::VertexArray(4 * n, 2, m3g::VertexArray::FLOAT);
        t->Set(0, 4 * n, uvs.data());
        boost::intrusive_ptr<m3g::VertexBuffer> vb(new m3g::VertexBuffer());
        vb->SetPositions(p, 1.0f, static_cast<const float*>(nullptr));
        vb->SetTexCoords(0, t, 1.0f, static_cast<const float*>(nullptr));
        buffers.push_back(vb);
        counts.push_back(n);
    }
    boost::intrusive_ptr<m3g::Appearance> appearance(new m3g::Appearance());
    auto* compositing = new m3g::CompositingMode();
    compositing->SetBlending(m3g::CompositingMode::PREMULTIPLIED_ALPHA);
    // With the depth test off, overlapping quads are settled by submission order, which is the
    // layout order.
    compositing->SetDepthTestEnable(false);
    compositing->SetDepthWriteEnable(false);
    appearance->SetCompositingMode(compositing);
    auto* polygon = new m3g::PolygonMode();
    polygon->SetCulling(m3g::PolygonMode::CULL_NONE);
    appearance->SetPolygonMode(polygon);
    // One appearance serves all quads because the images share a texture page; they differ only in
    // the texture box already written into the coordinates.
    appearance->SetTexture(0, scene.images[0]->texture.get());
    const auto frame = [&] {
        scene.BeginFrame();
        for (size_t b = 0; b < buffers.size(); ++b)
        {
            // The index buffer is shared, so its count is set before each draw: 2 * 511 = 1022
            // triangles for a full buffer, 978 for one of 489 quads. The next frame has to raise
            // it again after a short last buffer.
            indexBuffer->SetPrimitiveCount(2 * counts[b]);
            scene.renderer->Render(buffers[b].get(), indexBuffer.get(), appearance.get(), 1.0f, nullptr);
        }
        scene.EndFrame();
    };
    // Left untimed as in BM_SpritesPerFrame, so that first-use work does not count against the
    // baseline either.
    frame();
    for (auto _ : state)
        frame();
    Report(state, int(sprites.size()));
}

// Rounds alternate: each size runs the baseline, then the sprite context.
void Sizes(benchmark::internal::Benchmark* b)
{
    // Wall time is what a frame budget is about, and it includes work the software renderer does
    // on other threads, which this thread's CPU time would miss.
    b->Unit(benchmark::kMillisecond)->UseRealTime();
}

} // namespace

// Arg reaches the benchmark as state.range(0), the sprite count. Each size is registered
// separately because several Args on one registration would run all baseline sizes before the
// first sprite run.
BENCHMARK(BM_StaticQuadsPerFrame)->Apply(Sizes)->Arg(1000);
BENCHMARK(BM_SpritesPerFrame)->Apply(Sizes)->Arg(1000);
BENCHMARK(BM_StaticQuadsPerFrame)->Apply(Sizes)->Arg(2000);
BENCHMARK(BM_SpritesPerFrame)->Apply(Sizes)->Arg(2000);
BENCHMARK(BM_StaticQuadsPerFrame)->Apply(Sizes)->Arg(4000);
BENCHMARK(BM_SpritesPerFrame)->Apply(Sizes)->Arg(4000);

BENCHMARK_MAIN();
