// Shaders and programs of OpenGL ES 2.0 on Mesa: compiling, linking with attribute locations
// bound in between, the failures and their logs, and no GL object left behind.

#include "zo/gles/GLES.h"
#include "zo/gles/Program.h"
#include "zo/gles/Shader.h"

#include <KorvMGraphics/OpenGLES20.h>
#include <plat/GLSurface.h>

#include <GLES2/gl2.h>

#include <gtest/gtest.h>

namespace {

using zo::gles::Program;
using zo::gles::Shader;

// The only input of v_Extra is vs_Extra, which keeps that attribute active after linking. GL
// reports location -1 for an inactive attribute, and the location check below would then fail.
const char* const kVertex = "attribute vec3 vs_Position;\n"
                            "attribute vec2 vs_Extra;\n"
                            "varying vec2 v_Extra;\n"
                            "void main() { v_Extra = vs_Extra; gl_Position = vec4(vs_Position, 1.0); }\n";
// OpenGL ES 2.0 fragment shaders have no default float precision, so without the first line the
// varying would not compile. v_Extra must match the vertex shader's declaration in name and type
// for the pair to link.
const char* const kPixel = "precision mediump float;\n"
                           "varying vec2 v_Extra;\n"
                           "void main() { gl_FragColor = vec4(v_Extra, 0.0, 1.0); }\n";

class ShaderProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed ASSERT here skips the test body, so the tests can rely on a current ES 2.0
        // context.
        ASSERT_TRUE(surface.create(plat::GLApi::ES2, 8, 8)) << surface.lastError();
        zo::gles::Init(2, &gl);
    }
    // Runs while the members still exist, so the layer is set up anew before the interface it was
    // given is destroyed.
    void TearDown() override { zo::gles::Init(1, nullptr); }

    plat::GLSurface surface;
    Korv::Graphics::OpenGLES20 gl;
};

TEST_F(ShaderProgramTest, CompileAndLinkWithAttributesBoundBeforeLinking)
{
    // Declared outside the block so the names outlive the Shader values and can be checked after
    // their destructors have run.
    GLuint vertexName = 0, pixelName = 0, programName = 0;
    {
        const Shader vertex(Shader::kVertexShader, kVertex);
        const Shader pixel(Shader::kFragmentShader, kPixel);
        ASSERT_NE(vertex.GetName(), 0u);
        ASSERT_NE(pixel.GetName(), 0u);
        EXPECT_EQ(vertex.GetType(), Shader::kVertexShader);
        EXPECT_EQ(vertex.GetSource(), kVertex);
        vertexName = vertex.GetName();
        pixelName = pixel.GetName();

        Program program;
        bool calledBeforeLink = false;
        ASSERT_TRUE(program.Link(vertex, pixel, [&](unsigned int name) {
            // Starts at 1, the opposite of the expected value, so a query that writes nothing
            // fails the check. The attachment counts start at 0 and -1 for the same reason.
            GLint linked = 1;
            glGetProgramiv(name, GL_LINK_STATUS, &linked);
            EXPECT_EQ(linked, 0) << "called before the link";
            GLint attached = 0;
            glGetProgramiv(name, GL_ATTACHED_SHADERS, &attached);
            EXPECT_EQ(attached, 2);
            // A binding takes effect only at the next link. Two attributes would fit in locations
            // 0 and 1, so reading 5 back shows that the binding was in place before linking.
            glBindAttribLocation(name, 5, "vs_Extra");
            calledBeforeLink = true;
        }));
        EXPECT_TRUE(calledBeforeLink);
        programName = program.GetName();
        EXPECT_EQ(glGetAttribLocation(programName, "vs_Extra"), 5);
        // Detached at once; the program is the owner's to delete.
        GLint attached = -1;
        glGetProgramiv(programName, GL_ATTACHED_SHADERS, &attached);
        EXPECT_EQ(attached, 0);
    }
    // Dropping the shader values leaves no shader object; the program lives on.
    EXPECT_EQ(glIsShader(vertexName), GL_FALSE);
    EXPECT_EQ(glIsShader(pixelName), GL_FALSE);
    EXPECT_EQ(glIsProgram(programName), GL_TRUE);
    // Program has no destructor that deletes the GL object, so the test has to do it.
    glDeleteProgram(programName);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ShaderProgramTest, FailuresLeaveNameZeroAndKeepTheLog)
{
    const Shader empty(Shader::kVertexShader, "");
    EXPECT_EQ(empty.GetName(), 0u);
    EXPECT_FALSE(empty.GetInfoLog().empty());

    const Shader vertex(Shader::kVertexShader, kVertex);
    const Shader broken(Shader::kFragmentShader, "void main() { gl_FragColor = undefinedThing; }\n");
    EXPECT_NE(vertex.GetName(), 0u);
    EXPECT_EQ(broken.GetName(), 0u);
    // The log is copied out before the shader object is deleted, so the compiler's message naming
    // the identifier must still be readable when the name is 0.
    EXPECT_NE(broken.GetInfoLog().find("undefinedThing"), Shader::Source::npos) << broken.GetInfoLog();

    Program program;
    // Link sees the pixel shader's name 0 and returns before it creates a program.
    EXPECT_FALSE(program.Link(vertex, broken));
    EXPECT_EQ(program.GetName(), 0u);

    // Both compile but do not link: the pixel shader reads a varying the vertex one lacks.
    const Shader reader(Shader::kFragmentShader, "precision mediump float;\nvarying vec4 v_Missing;\n"
                                                 "void main() { gl_FragColor = v_Missing; }\n");
    // If this did not compile, Link would return early without running the callback, and the
    // linker failure would go untested.
    ASSERT_NE(reader.GetName(), 0u);
    GLuint created = 0;
    // The callback is the one place to learn the failed program's name, since Link sets its own
    // name back to 0.
    EXPECT_FALSE(program.Link(vertex, reader, [&](unsigned int name) { created = name; }));
    EXPECT_EQ(program.GetName(), 0u);
    EXPECT_FALSE(program.GetInfoLog().empty());
    EXPECT_EQ(glIsProgram(created), GL_FALSE) << "the failed program is deleted";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
