// The call layer over an OpenGL ES 2.0 interface: shared and OpenGL ES 2.0 calls reach the
// library, framebuffers use the core entry points, and OpenGL ES 1.1-only calls are refused
// with one line each instead of a GL error.

#include "zo/gles/GLES.h"
#include "zo/log/Log.h"

#include <KorvMGraphics/OpenGLES20.h>
#include <plat/GLSurface.h>

#include <GLES2/gl2.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Keeps each message as its own string, copied by length so that it outlives the log's buffer.
class RecordingListener : public zo::log::ILogListener
{
public:
    void OnMessage(zo::log::LogBuffer&, zo::log::LogBuffer&, const char* text, int length) override
    {
        lines.emplace_back(text, static_cast<size_t>(length));
    }
    std::vector<std::string> lines;
};

// Points the layer at an OpenGL ES 2.0 interface over an 8 by 8 surface and diverts warnings into
// a listener the tests can read.
class GLESLayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(surface.create(plat::GLApi::ES2, 8, 8)) << surface.lastError();
        zo::gles::Init(2, &gl);
        // Saved first, so that TearDown can put it back before the fixture's own listener is
        // destroyed.
        console = zo::log::warn.listener;
        zo::log::warn.listener = &listener;
    }
    void TearDown() override
    {
        zo::log::warn.listener = console;
        // The layer holds a bare pointer to gl, which dies with the fixture.
        zo::gles::Init(1, nullptr);
    }

    plat::GLSurface surface;
    Korv::Graphics::OpenGLES20 gl;
    RecordingListener listener;
    zo::log::ILogListener* console = nullptr;
};

TEST_F(GLESLayerTest, OpenGLES20CallsReachTheLibrary)
{
    EXPECT_EQ(zo::gles::GetVersion(), 2);
    EXPECT_EQ(zo::gles::GetInterface20(), &gl);
    EXPECT_EQ(zo::gles::GetInterface(), nullptr);
    EXPECT_TRUE(zo::gles::HasInterface());

    const GLuint shader = zo::gles::CreateShader(GL_VERTEX_SHADER);
    EXPECT_NE(shader, 0u);
    zo::gles::DeleteShader(shader);
    const GLuint program = zo::gles::CreateProgram();
    EXPECT_NE(program, 0u);
    zo::gles::DeleteProgram(program);

    GLuint framebuffer = 0;
    zo::gles::GenFramebuffers(1, &framebuffer);
    zo::gles::BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    EXPECT_EQ(zo::gles::CheckFramebufferStatusOES(GL_FRAMEBUFFER), zo::gles::CheckFramebufferStatus(GL_FRAMEBUFFER));
    // Nothing is attached, so the new framebuffer has to be incomplete; the answer also shows that
    // the bind took effect.
    EXPECT_NE(zo::gles::CheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    zo::gles::BindFramebuffer(GL_FRAMEBUFFER, 0);
    zo::gles::DeleteFramebuffers(1, &framebuffer);

    zo::gles::Enable(GL_BLEND);
    // Asks GL directly, past the layer, whether the call arrived.
    EXPECT_EQ(glIsEnabled(GL_BLEND), GL_TRUE);
    zo::gles::Disable(GL_BLEND);
    zo::gles::ClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    zo::gles::Clear(GL_COLOR_BUFFER_BIT);
    GLubyte pixel[4] = {};
    zo::gles::ReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    // Index 2 is blue, cleared to 1.0, which reads back as 255.
    EXPECT_EQ(pixel[2], 255);
    EXPECT_TRUE(listener.lines.empty());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GLESLayerTest, OpenGLES11CallsAreRefusedOncePerCallAndArgument)
{
    // The second round repeats the same seven calls and must add no line. The layer remembers
    // refusals for the whole process, so the count of 7 also needs that no earlier test made these
    // calls.
    for (int round = 0; round < 2; ++round)
    {
        zo::gles::MatrixMode(GL_MODELVIEW);
        zo::gles::LoadIdentity();
        zo::gles::TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        zo::gles::EnableClientState(GL_VERTEX_ARRAY);
        zo::gles::Enable(GL_TEXTURE_2D);
        zo::gles::Disable(GL_LIGHTING);
        zo::gles::Disable(GL_FOG);
    }
    ASSERT_EQ(listener.lines.size(), 7u);
    EXPECT_EQ(listener.lines[0], "MatrixMode(0x1700) exists only in OpenGL ES 1.1; refused on this OpenGL ES 2.0 "
                                 "context\n");
    // The fifth call of the round; 0xde1 is GL_TEXTURE_2D in hexadecimal.
    EXPECT_NE(listener.lines[4].find("Enable(0xde1)"), std::string::npos) << listener.lines[4];
    // GL never saw them.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
