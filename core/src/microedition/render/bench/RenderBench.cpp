// Frames per second of a generated scene of 200 small textured meshes at 480 x 320 on Mesa's
// software renderer, with and without draw-call merging, on the fixed-function back end
// (OpenGL ES 1.1) and the generated-shader one (OpenGL ES 2.0), and the GL draw calls per
// frame. Compare the back ends in one run, rounds interleaved:
//   m3g_render_bench --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
//                    --benchmark_report_aggregates_only=true

#include "microedition/m3g/Appearance.h"
#include "microedition/m3g/Background.h"
#include "microedition/m3g/Camera.h"
#include "microedition/m3g/CompositingMode.h"
#include "microedition/m3g/Image2D.h"
#include "microedition/m3g/IndexBuffer.h"
#include "microedition/m3g/Mesh.h"
#include "microedition/m3g/Texture2D.h"
#include "microedition/m3g/VertexArray.h"
#include "microedition/m3g/VertexBuffer.h"
#include "microedition/m3g/World.h"
#include "microedition/render/OpenGLESRenderer.h"
#include "zo/gles/GLES.h"

#include <KorvMGraphics/OpenGLES11.h>
#include <KorvMGraphics/OpenGLES20.h>
#include <plat/GLProcAddress.h>
#include <plat/GLSurface.h>

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 320;
constexpr int kMeshes = 200;
constexpr int kTextures = 4;

// Counts the draw calls of either generation's interface.
template <typename Base>
class CountingGL : public Base
{
public:
    using Base::Base;
    // Counts the call, then forwards it, so the frame is still drawn and its cost stays in the
    // timing.
    void glDrawElements(GLenum mode, GLsizei count, GLenum type, const GLvoid* indices) override
    {
        ++drawCalls;
        Base::glDrawElements(mode, count, type, indices);
    }
    void glDrawArrays(GLenum mode, GLint first, GLsizei count) override
    {
        ++drawCalls;
        Base::glDrawArrays(mode, first, count);
    }
    // Runs on from construction; RenderScene zeroes it just before the timed loop.
    int64_t drawCalls = 0;
};

// A grid of small boxes (12 triangles each, 16-bit positions) spread over a perspective view,
// sharing four textures and one compositing mode; the generator is seeded, so every run
// draws the same scene.
m3g::World* MakeScene()
{
    auto* world = new m3g::World();
    auto* camera = new m3g::Camera();
    camera->SetPerspective(60.0f, float(kWidth) / kHeight, 0.5f, 200.0f);
    // Box centres lie between z -10 and 10, so from here they are 20 to 40 units away, well inside
    // the 0.5 to 200 clip range.
    camera->SetTranslation(0.0f, 0.0f, 30.0f);
    world->AddChild(camera);
    world->SetActiveCamera(camera);
    auto* background = new m3g::Background();
    // RenderScene's coverage check compares pixels with these same bytes, 20 28 30; change both
    // together.
    background->SetColor(static_cast<int>(0xFF202830));
    world->SetBackground(background);

    std::vector<m3g::Texture2D*> textures;
    for (int t = 0; t < kTextures; ++t)
    {
        auto* image = new m3g::Image2D(m3g::Image2D::RGBA, 32, 32);
        auto* texels = reinterpret_cast<uint8_t*>(image->GetMipMapData(0));
        for (int i = 0; i < 32 * 32; ++i)
        {
            // Checks of 4 by 4 texels: texel 4 (row 0, column 4) gives 0 + 1, odd; texel 132 (row
            // 4, column 4) gives 1 + 1, even.
            const bool odd = ((i / 32) / 4 + (i % 32) / 4) % 2;
            // With t at most 3, 60 * t reaches 180 and 255 - 60 * t drops to 75, so both fit a
            // byte.
            texels[4 * i + 0] = uint8_t(odd ? 255 : 60 * t);
            texels[4 * i + 1] = uint8_t(odd ? 200 : 40);
            texels[4 * i + 2] = uint8_t(odd ? 90 : 255 - 60 * t);
            texels[4 * i + 3] = 255;
        }
        auto* texture = new m3g::Texture2D(image);
        texture->SetFiltering(m3g::Texture2D::FILTER_BASE_LEVEL, m3g::Texture2D::FILTER_LINEAR);
        textures.push_back(texture);
    }
    // One object for all the meshes, since the render list orders compositing modes by identity.
    auto* mode = new m3g::CompositingMode();

    // A unit box: 8 corners, 12 triangles.
    const short corners[24] = {-1, -1, -1, 1, -1, -1, 1, 1, -1, -1, 1, -1, -1, -1, 1, 1, -1, 1, 1, 1, 1, -1, 1, 1};
    const short uv[16] = {0, 0, 1, 0, 1, 1, 0, 1, 0, 0, 1, 0, 1, 1, 0, 1};
    int triangles[36] = {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
                         2, 3, 7, 2, 7, 6, 1, 2, 6, 1, 6, 5, 0, 4, 7, 0, 7, 3};
    std::mt19937 random(1234);
    std::uniform_real_distribution<float> spread(-1.0f, 1.0f);
    for (int i = 0; i < kMeshes; ++i)
    {
        auto* positions = new m3g::VertexArray(8, 3, m3g::VertexArray::SHORT);
        midp::array<short> p(const_cast<short*>(corners), 24);
        positions->Set(0, 8, p);
        auto* texCoords = new m3g::VertexArray(8, 2, m3g::VertexArray::SHORT);
        midp::array<short> t(const_cast<short*>(uv), 16);
        texCoords->Set(0, 8, t);
        auto* vb = new m3g::VertexBuffer();
        // The scale turns corner values of 1 into 0.6, so a box is 1.2 units wide before it is
        // rotated.
        vb->SetPositions(positions, 0.6f, static_cast<const float*>(nullptr));
        vb->SetTexCoords(0, texCoords, 1.0f, static_cast<const float*>(nullptr));
        vb->Commit();
        midp::array<int> ia(triangles, 36);
        auto* appearance = new m3g::Appearance();
        // Textures rotate with the mesh index: 0, 4, 8 and so on use texture 0, 50 meshes for
        // each. Neighbours in creation order therefore differ in texture, and draws that share one
        // have to be brought together by sorting.
        appearance->SetTexture(0, textures[static_cast<size_t>(i % kTextures)]);
        appearance->SetCompositingMode(mode);
        auto* mesh = new m3g::Mesh(vb, new m3g::IndexBuffer(m3g::IndexBuffer::TRIANGLES, 12, ia), appearance);
        mesh->SetTranslation(spread(random) * 24.0f, spread(random) * 15.0f, spread(random) * 10.0f);
        mesh->SetOrientation(spread(random) * 180.0f, 0.3f, 1.0f, 0.2f);
        world->AddChild(mesh);
    }
    return world;
}

// Runs one combination of merging and back end: sets up a surface and a GL interface, draws the
// scene for as long as the benchmark asks, then reports the counters.
void RenderScene(benchmark::State& state)
{
    const bool merge = state.range(0) != 0;
    const bool shaders = state.range(1) != 0;
    // Declared before the renderer and the GL wrappers, so it is destroyed after them.
    plat::GLSurface surface;
    if (!surface.create(shaders ? plat::GLApi::ES2 : plat::GLApi::ES1, kWidth, kHeight))
    {
        // The benchmark library needs the return as well: SkipWithError only marks the run as
        // failed and does not leave the function.
        state.SkipWithError(surface.lastError().c_str());
        return;
    }
    CountingGL<Korv::Graphics::OpenGLES11> gl11(&plat::getGLProcAddress);
    CountingGL<Korv::Graphics::OpenGLES20> gl20;
    // Has to come before the renderer is created, because the back end is chosen once, by the GL
    // version.
    if (shaders)
        zo::gles::Init(2, &gl20);
    else
        zo::gles::Init(1, &gl11);
    // A reference, so the reset and the final reading below both reach the wrapper that is
    // installed.
    int64_t& drawCalls = shaders ? gl20.drawCalls : gl11.drawCalls;
    {
        // The inner block releases the renderer and the world while the surface and the GL
        // interface still exist.
        boost::intrusive_ptr<m3g::OpenGLESRenderer> renderer = new m3g::OpenGLESRenderer();
        renderer->SetDefaultTarget(surface.defaultFramebuffer(), kWidth, kHeight);
        renderer->SetMergeDrawCalls(merge);
        // Each box has 12 triangles, below this limit.
        renderer->SetMergeMeshPrimitiveLimit(16);
        midp::ReferenceCountedPointer<m3g::World> world = MakeScene();
        std::vector<uint8_t> pixels;

        int64_t frames = 0;
        // Reset after the scene is built, so that draw calls made during setup are not counted.
        drawCalls = 0;
        for (auto _ : state)
        {
            renderer->Bind(nullptr);
            renderer->Render(world.get());
            renderer->Release();
            // Reading one pixel waits for the software rasteriser to finish the frame.
            uint8_t pixel[4];
            // Part of the timed loop on purpose: without the wait, an iteration could end before
            // its pixels were drawn.
            zo::gles::ReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
            ++frames;
        }
        // kIsRate divides by the elapsed time, which UseRealTime makes wall-clock time: 300 frames
        // in 2 seconds give 150.
        state.counters["fps"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
        // The guard avoids dividing by zero when no frame ran. For example, 6000 calls over 30
        // frames give 200 per frame.
        state.counters["gl_draw_calls_per_frame"] = frames ? double(drawCalls) / double(frames) : 0.0;
        state.counters["meshes"] = kMeshes;
        // Share of the frame the boxes cover: a check that the scene is in view.
        if (surface.readPixels(pixels))
        {
            int64_t covered = 0;
            // Steps over whole RGBA pixels. The comparison adds 1 for a pixel that differs from
            // the background in red, green or blue; alpha is ignored.
            for (size_t i = 0; i + 3 < pixels.size(); i += 4)
                covered += pixels[i] != 0x20 || pixels[i + 1] != 0x28 || pixels[i + 2] != 0x30;
            state.counters["covered_share"] = double(covered) / double(kWidth * kHeight);
        }
    }
    // The wrappers are locals of this function, so the global interface must let go of them before
    // they are destroyed.
    zo::gles::Init(1, nullptr);
}

} // namespace

// Four runs, every pairing of the two switches; the order of the names matches range(0) and
// range(1) in RenderScene.
BENCHMARK(RenderScene)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"merge", "shaders"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
