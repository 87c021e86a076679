// Whether the call layer reports framebuffer objects: on OpenGL ES 1.1 only when the
// context's extension list names GL_OES_framebuffer_object as a whole word.

#include "zo/gles/GLES.h"

#include <KorvMGraphics/OpenGLES11.h>
#include <KorvMGraphics/OpenGLES20.h>

#include <gtest/gtest.h>

namespace {

void* NoProc(const char*)
{
    return nullptr;
}

// An interface whose extension list the test chooses; nothing else of it is called.
class ExtensionListGL : public Korv::Graphics::OpenGLES11
{
public:
    explicit ExtensionListGL(const char* list) : OpenGLES11(&NoProc), m_List(list) {}
    const GLubyte* glGetString(GLenum name) override
    {
        return name == GL_EXTENSIONS ? reinterpret_cast<const GLubyte*>(m_List) : nullptr;
    }

private:
    const char* m_List;
};

TEST(FramebufferObjects, OpenGLES11NeedsTheExtensionByItsWholeName)
{
    const struct
    {
        const char* list;
        bool expected;
    } cases[] = {
        {"GL_OES_framebuffer_object", true},
        {"GL_OES_blend_subtract GL_OES_framebuffer_object GL_OES_point_sprite", true},
        {"GL_OES_blend_subtract GL_OES_framebuffer_object", true},
        {"GL_OES_framebuffer_objects GL_X_GL_OES_framebuffer_object", false},
        {"", false},
        {nullptr, false},
    };
    for (const auto& c : cases)
    {
        ExtensionListGL gl(c.list);
        zo::gles::Init(1, &gl);
        EXPECT_EQ(zo::gles::HasFramebufferObjects(), c.expected) << (c.list ? c.list : "(null)");
    }
    zo::gles::Init(1, nullptr);
    EXPECT_FALSE(zo::gles::HasFramebufferObjects());
}

TEST(FramebufferObjects, OpenGLES20HasThemInItsCore)
{
    Korv::Graphics::OpenGLES20 gl;
    zo::gles::Init(2, &gl);
    EXPECT_TRUE(zo::gles::HasFramebufferObjects());
    zo::gles::Init(1, nullptr);
}

} // namespace
