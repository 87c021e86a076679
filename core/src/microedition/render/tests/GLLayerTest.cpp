// The GL call layer and the OpenGL ES 1.1 interface object.

#include "RenderTestSupport.h"

#include <KorvMGraphics/DSA.h>

using namespace rendertest;

TEST_F(RenderFixture, InterfaceNamesAreExact)
{
    // The cast yields the address of that base within the object, which can differ between bases,
    // so each name must return its own base's pointer.
    EXPECT_EQ(gl->GetGraphicsInterface("Korv::Graphics::IOpenGLES11"),
              static_cast<Korv::Graphics::IOpenGLES11*>(gl.get()));
    EXPECT_EQ(gl->GetGraphicsInterface("Korv::Graphics::IGraphicsContext"),
              static_cast<Korv::Graphics::IGraphicsContext*>(gl.get()));
    EXPECT_NE(gl->GetGraphicsInterface("Korv::Graphics::IOpenGLES11Impl"), nullptr);
    // Differs from the accepted name only in letter case, so the lookup must be case-sensitive.
    EXPECT_EQ(gl->GetGraphicsInterface("korv::graphics::IOpenGLES11"), nullptr);
    EXPECT_EQ(gl->GetGraphicsInterface(nullptr), nullptr);
    // A different interface object answers null for a name it does not provide.
    Korv::Graphics::DSA dsa;
    EXPECT_EQ(dsa.GetGraphicsInterface("Korv::Graphics::IOpenGLES11"), nullptr);
}

TEST_F(RenderFixture, LayerForwardsAndInertShaderCalls)
{
    EXPECT_FALSE(zo::gles::HasExtension("GL_APPLE_framebuffer_multisample"));
    EXPECT_EQ(zo::gles::GetVersion(), 1);
    // The plain and OES-suffixed calls are compared with each other, so no particular status is
    // required.
    EXPECT_EQ(zo::gles::CheckFramebufferStatus(GL_FRAMEBUFFER_OES),
              zo::gles::CheckFramebufferStatusOES(GL_FRAMEBUFFER_OES));
    // Zero is GL's "no object" name, so creation reports failure here.
    EXPECT_EQ(zo::gles::CreateProgram(), 0u);
    EXPECT_EQ(zo::gles::CreateShader(0x8B31), 0u);
    zo::gles::ResolveMultisampleFramebufferAPPLE();
    // Starts at zero so that a non-zero value afterwards proves the call wrote a name.
    GLuint name = 0;
    zo::gles::GenFramebuffers(1, &name);
    EXPECT_NE(name, 0u);
    zo::gles::DeleteFramebuffers(1, &name);
}
