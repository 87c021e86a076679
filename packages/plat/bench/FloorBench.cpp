// The floor of a drawn headless frame: on the headless surface the game draws on (an EGL
// pbuffer of that size, OpenGL ES 1.1, Mesa's software renderer on the calling thread), each
// frame clears colour and depth, draws one depth-tested quad over the whole screen with a
// bilinear-filtered texture, and presents as the game's frame loop does. No 3D frame the game
// draws can cost less; scripts/bench.sh prints the race frame as a multiple of it. CPU time
// is the whole process's, as the race frame's is.
//   plat_bench --benchmark_filter=BM_FloorFrame/480/320

#include <plat/GLSurface.h>

#include <GLES/gl.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

constexpr int kTextureSize = 256;

// A texture of smooth gradients with a fine checker over them, so that filtering reads
// different texels across the screen, as a road or a hillside does.
GLuint MakeTexture()
{
    std::vector<uint8_t> texels(size_t(kTextureSize) * kTextureSize * 3);
    for (int y = 0; y < kTextureSize; ++y)
        for (int x = 0; x < kTextureSize; ++x)
        {
            uint8_t* t = &texels[(size_t(y) * kTextureSize + x) * 3];
            const int check = ((x / 4 + y / 4) % 2) * 40;
            t[0] = uint8_t(x / 2 + check);
            t[1] = uint8_t(y / 2 + check);
            t[2] = uint8_t(128 + check);
        }
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, kTextureSize, kTextureSize, 0, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
    return name;
}

void BM_FloorFrame(benchmark::State& state)
{
    const int width = int(state.range(0));
    const int height = int(state.range(1));
    plat::GLSurface surface;
    if (!surface.create(plat::GLApi::ES1, width, height))
    {
        state.SkipWithError(surface.lastError().c_str());
        return;
    }
    const GLuint texture = MakeTexture();
    // The texture repeats about every 128 pixels across the screen.
    const GLfloat s = float(width) / 128.0f, t = float(height) / 128.0f;
    const GLfloat positions[] = {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0};
    const GLfloat coordinates[] = {0, 0, s, 0, s, t, 0, t};
    const GLubyte indices[] = {0, 1, 2, 0, 2, 3};
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, positions);
    glTexCoordPointer(2, GL_FLOAT, 0, coordinates);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    const auto frame = [&] {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_BYTE, indices);
        surface.present();
    };
    // The first frames set up the rasteriser's scene and the texture's storage.
    for (int i = 0; i < 10; ++i)
        frame();
    glFinish();
    for (auto _ : state)
        frame();
    glFinish();
    glDeleteTextures(1, &texture);
    surface.destroy();
}

BENCHMARK(BM_FloorFrame)->Args({480, 320})->Args({1136, 640})->Args({1920, 1080})->MeasureProcessCPUTime()->Unit(
    benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
