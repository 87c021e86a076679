#pragma once
// A GL render-buffer name as a render buffer. It owns the name: the destructor deletes it.

#include "zo/m3g/IRenderBuffer.h"

namespace zo {
namespace m3g {

class RenderBufferGLES : public IRenderBuffer
{
public:
    // A width or height of 0 or less is read from GL (the buffer is bound for the query).
    RenderBufferGLES(int name, int width, int height);
    ~RenderBufferGLES() override;

    RenderBufferGLES(const RenderBufferGLES&) = delete;
    RenderBufferGLES& operator=(const RenderBufferGLES&) = delete;

    int GetName() const { return m_Name; }
    int GetWidth() const override { return m_Width; }
    int GetHeight() const override { return m_Height; }

private:
    int m_Name;
    int m_Width;
    int m_Height;
};

} // namespace m3g
} // namespace zo
