#pragma once
// The shader back end's test support: an OpenGL ES 2.0 interface that counts the program and
// attribute calls the tests look at, a headless OpenGL ES 2.0 surface with the renderer over
// it, and the drawing of one scene on both back ends for pixel comparison.

#include "RenderTestSupport.h"

#include "microedition/m3g/Background.h"
#include "microedition/m3g/World.h"
#include "microedition/m3g/renderer/ShaderRendererAPI.h"

#include <KorvMGraphics/OpenGLES20.h>

#include <functional>
#include <set>

namespace shadertest {

class CountingGL20 : public Korv::Graphics::OpenGLES20
{
public:
    GLuint glCreateProgram() override
    {
        ++createdPrograms;
        return OpenGLES20::glCreateProgram();
    }
    void glDeleteProgram(GLuint program) override
    {
        ++deletedPrograms;
        OpenGLES20::glDeleteProgram(program);
    }
    GLuint glCreateShader(GLenum type) override
    {
        const GLuint name = OpenGLES20::glCreateShader(type);
        liveShaders.insert(name);
        return name;
    }
    void glDeleteShader(GLuint shader) override
    {
        liveShaders.erase(shader);
        OpenGLES20::glDeleteShader(shader);
    }
    void glUseProgram(GLuint program) override
    {
        ++useProgramCalls;
        OpenGLES20::glUseProgram(program);
    }
    void glDisableVertexAttribArray(GLuint index) override
    {
        disabledAttributes.push_back(static_cast<int>(index));
        OpenGLES20::glDisableVertexAttribArray(index);
    }
    void glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) override
    {
        ++drawCalls;
        OpenGLES20::glDrawElements(mode, count, type, indices);
    }
    void glDrawArrays(GLenum mode, GLint first, GLsizei count) override
    {
        ++drawCalls;
        OpenGLES20::glDrawArrays(mode, first, count);
    }

    int createdPrograms = 0;
    int deletedPrograms = 0;
    int useProgramCalls = 0;
    int drawCalls = 0;
    std::set<GLuint> liveShaders; // created and not yet deleted
    std::vector<int> disabledAttributes;
};

// A headless OpenGL ES 2.0 surface and the layer set up over it; a renderer when asked.
class ShaderFixture : public ::testing::Test
{
protected:
    static constexpr int kWidth = 64;
    static constexpr int kHeight = 64;

    void SetUp() override
    {
        ASSERT_TRUE(surface.create(plat::GLApi::ES2, kWidth, kHeight)) << surface.lastError();
        gl = std::make_unique<CountingGL20>();
        zo::gles::Init(2, gl.get());
    }
    void TearDown() override
    {
        renderer.reset();
        zo::gles::Init(1, nullptr);
    }

    m3g::ShaderRendererAPI& MakeRenderer()
    {
        renderer = new m3g::OpenGLESRenderer();
        renderer->SetDefaultTarget(surface.defaultFramebuffer(), kWidth, kHeight);
        return static_cast<m3g::ShaderRendererAPI&>(renderer->GetAPI());
    }

    plat::GLSurface surface;
    std::unique_ptr<CountingGL20> gl;
    boost::intrusive_ptr<m3g::OpenGLESRenderer> renderer;
};

// A world with a camera looking down -z from z = 5 (parallel over [-1, 1] unless made
// perspective), a dark background and the meshes a scene adds; built afresh for each back end,
// since images keep the texture names of the context that uploaded them.
struct ParityScene
{
    midp::ReferenceCountedPointer<m3g::World> world = new m3g::World();
    midp::ReferenceCountedPointer<m3g::Background> background = new m3g::Background();
    m3g::Camera* camera = rendertest::MakeCamera();

    ParityScene()
    {
        world->AddChild(camera);
        world->SetActiveCamera(camera);
        background->SetColor(static_cast<int>(0xFF202020));
        world->SetBackground(background.get());
    }

    // Fog needs a perspective view: the eye distance of a parallel one is the same everywhere.
    void UsePerspective() { camera->SetPerspective(60.0f, 1.0f, 0.5f, 50.0f); }

    m3g::Mesh* AddQuad(const rendertest::QuadSpec& q, m3g::Appearance* appearance)
    {
        auto* mesh = new m3g::Mesh(rendertest::MakeQuadVertices(q), rendertest::MakeQuadIndices(),
                                   appearance ? appearance : new m3g::Appearance());
        world->AddChild(mesh);
        return mesh;
    }
};

// What one back end drew: RGBA rows top-down, and the GL errors seen after each frame.
struct Frame
{
    std::vector<uint8_t> pixels;
    std::vector<GLenum> errors;
    int mergedDrawCalls = 0; // draws folded into merge groups, all frames
};

// Draws the scene `frames` times on a fresh surface of the GL generation and reads it back.
// The renderer is set up by `prepare` (merging, say) before the first frame.
inline Frame DrawOn(plat::GLApi api, const std::function<void(ParityScene&)>& build, int width, int height,
                    int frames = 1, const std::function<void(m3g::OpenGLESRenderer&)>& prepare = {})
{
    Frame frame;
    plat::GLSurface surface;
    EXPECT_TRUE(surface.create(api, width, height)) << surface.lastError();
    Korv::Graphics::OpenGLES11 gl11(&plat::getGLProcAddress);
    Korv::Graphics::OpenGLES20 gl20;
    if (api == plat::GLApi::ES1)
        zo::gles::Init(1, &gl11);
    else
        zo::gles::Init(2, &gl20);
    {
        boost::intrusive_ptr<m3g::OpenGLESRenderer> renderer = new m3g::OpenGLESRenderer();
        renderer->SetDefaultTarget(surface.defaultFramebuffer(), width, height);
        if (prepare)
            prepare(*renderer);
        ParityScene scene;
        build(scene);
        for (int i = 0; i < frames; ++i)
        {
            renderer->Bind(nullptr);
            renderer->Render(scene.world.get());
            renderer->Release();
            frame.errors.push_back(glGetError());
        }
        EXPECT_TRUE(surface.readPixels(frame.pixels));
        frame.mergedDrawCalls = renderer->GetStatistics().mergedDrawCalls;
    }
    zo::gles::Init(1, nullptr);
    return frame;
}

} // namespace shadertest
