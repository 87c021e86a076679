/*
 * Holds a GL render-buffer name, takes an unknown size from GL at construction and deletes the
 * name at destruction; name 0 makes no GL call.
 */
#include "zo/m3g/RenderBufferGLES.h"

#include "zo/gles/GLES.h"

namespace zo {
namespace m3g {

RenderBufferGLES::RenderBufferGLES(int name, int width, int height) : m_Name(name), m_Width(width), m_Height(height)
{
    // One missing dimension is enough to query both: (5, 640, 0) also replaces the 640.
    if (m_Name != 0 && (m_Width <= 0 || m_Height <= 0))
    {
        gles::BindRenderbuffer(gles::kRenderbuffer, static_cast<unsigned>(m_Name));
        m_Width = gles::GetRenderbufferParameter(gles::kRenderbuffer, gles::kRenderbufferWidth);
        m_Height = gles::GetRenderbufferParameter(gles::kRenderbuffer, gles::kRenderbufferHeight);
    }
}

RenderBufferGLES::~RenderBufferGLES()
{
    if (m_Name != 0)
    {
        const unsigned name = static_cast<unsigned>(m_Name);
        gles::DeleteRenderbuffers(1, &name);
    }
}

} // namespace m3g
} // namespace zo
