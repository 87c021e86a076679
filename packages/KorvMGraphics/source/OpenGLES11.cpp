#include <KorvMGraphics/OpenGLES11.h>

#include <cstring>

namespace Korv::Graphics {

namespace {

template <class F>
void Load(F& entry, OpenGLES11::ProcLoader loader, const char* name)
{
    entry = loader ? reinterpret_cast<F>(loader(name)) : nullptr;
}

} // namespace

OpenGLES11::OpenGLES11(ProcLoader loader)
{
    Load(m_Extensions.bindRenderbuffer, loader, "glBindRenderbufferOES");
    Load(m_Extensions.deleteRenderbuffers, loader, "glDeleteRenderbuffersOES");
    Load(m_Extensions.genRenderbuffers, loader, "glGenRenderbuffersOES");
    Load(m_Extensions.renderbufferStorage, loader, "glRenderbufferStorageOES");
    Load(m_Extensions.getRenderbufferParameteriv, loader, "glGetRenderbufferParameterivOES");
    Load(m_Extensions.bindFramebuffer, loader, "glBindFramebufferOES");
    Load(m_Extensions.deleteFramebuffers, loader, "glDeleteFramebuffersOES");
    Load(m_Extensions.genFramebuffers, loader, "glGenFramebuffersOES");
    Load(m_Extensions.checkFramebufferStatus, loader, "glCheckFramebufferStatusOES");
    Load(m_Extensions.framebufferRenderbuffer, loader, "glFramebufferRenderbufferOES");
    Load(m_Extensions.framebufferTexture2D, loader, "glFramebufferTexture2DOES");
    Load(m_Extensions.renderbufferStorageMultisample, loader, "glRenderbufferStorageMultisampleAPPLE");
    Load(m_Extensions.resolveMultisampleFramebuffer, loader, "glResolveMultisampleFramebufferAPPLE");
}

OpenGLES11::~OpenGLES11() = default;

void* OpenGLES11::GetGraphicsInterface(const char* name)
{
    if (!name)
        return nullptr;
    if (std::strcmp(name, "Korv::Graphics::IGraphicsContext") == 0)
        return static_cast<IGraphicsContext*>(this);
    if (std::strcmp(name, "Korv::Graphics::IOpenGLES11") == 0)
        return static_cast<IOpenGLES11*>(this);
    if (std::strcmp(name, "Korv::Graphics::IOpenGLES11Impl") == 0)
        return static_cast<IOpenGLES11Impl*>(this);
    return nullptr;
}

void OpenGLES11::PrintState()
{
}

void OpenGLES11::glActiveTexture(GLenum texture)
{
    ::glActiveTexture(texture);
}

void OpenGLES11::glAlphaFunc(GLenum func, GLclampf ref)
{
    ::glAlphaFunc(func, ref);
}

void OpenGLES11::glBindTexture(GLenum target, GLuint texture)
{
    ::glBindTexture(target, texture);
}

void OpenGLES11::glBlendFunc(GLenum sfactor, GLenum dfactor)
{
    ::glBlendFunc(sfactor, dfactor);
}

void OpenGLES11::glClear(GLbitfield mask)
{
    ::glClear(mask);
}

void OpenGLES11::glClearColor(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha)
{
    ::glClearColor(red, green, blue, alpha);
}

void OpenGLES11::glClientActiveTexture(GLenum texture)
{
    ::glClientActiveTexture(texture);
}

void OpenGLES11::glColor4f(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha)
{
    ::glColor4f(red, green, blue, alpha);
}

void OpenGLES11::glColorMask(GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha)
{
    ::glColorMask(red, green, blue, alpha);
}

void OpenGLES11::glColorPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer)
{
    ::glColorPointer(size, type, stride, pointer);
}

void OpenGLES11::glCompressedTexImage2D(GLenum target, GLint level, GLenum internalformat, GLsizei width, GLsizei height, GLint border, GLsizei imageSize, const GLvoid* data)
{
    ::glCompressedTexImage2D(target, level, internalformat, width, height, border, imageSize, data);
}

void OpenGLES11::glCompressedTexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width, GLsizei height, GLenum format, GLsizei imageSize, const GLvoid* data)
{
    ::glCompressedTexSubImage2D(target, level, xoffset, yoffset, width, height, format, imageSize, data);
}

void OpenGLES11::glCullFace(GLenum mode)
{
    ::glCullFace(mode);
}

void OpenGLES11::glDeleteTextures(GLsizei n, const GLuint* textures)
{
    ::glDeleteTextures(n, textures);
}

void OpenGLES11::glDepthMask(GLboolean flag)
{
    ::glDepthMask(flag);
}

void OpenGLES11::glDisable(GLenum cap)
{
    ::glDisable(cap);
}

void OpenGLES11::glDisableClientState(GLenum array)
{
    ::glDisableClientState(array);
}

void OpenGLES11::glDrawArrays(GLenum mode, GLint first, GLsizei count)
{
    ::glDrawArrays(mode, first, count);
}

void OpenGLES11::glDrawElements(GLenum mode, GLsizei count, GLenum type, const GLvoid* indices)
{
    ::glDrawElements(mode, count, type, indices);
}

void OpenGLES11::glEnable(GLenum cap)
{
    ::glEnable(cap);
}

void OpenGLES11::glEnableClientState(GLenum array)
{
    ::glEnableClientState(array);
}

void OpenGLES11::glFogf(GLenum pname, GLfloat param)
{
    ::glFogf(pname, param);
}

void OpenGLES11::glFogfv(GLenum pname, const GLfloat* params)
{
    ::glFogfv(pname, params);
}

void OpenGLES11::glFogx(GLenum pname, GLfixed param)
{
    ::glFogx(pname, param);
}

void OpenGLES11::glFrontFace(GLenum mode)
{
    ::glFrontFace(mode);
}

void OpenGLES11::glGenTextures(GLsizei n, GLuint* textures)
{
    ::glGenTextures(n, textures);
}

GLenum OpenGLES11::glGetError()
{
    return ::glGetError();
}

void OpenGLES11::glGetIntegerv(GLenum pname, GLint* params)
{
    ::glGetIntegerv(pname, params);
}

const GLubyte* OpenGLES11::glGetString(GLenum name)
{
    return ::glGetString(name);
}

void OpenGLES11::glLightModelfv(GLenum pname, const GLfloat* params)
{
    ::glLightModelfv(pname, params);
}

void OpenGLES11::glLoadIdentity()
{
    ::glLoadIdentity();
}

void OpenGLES11::glLoadMatrixf(const GLfloat* m)
{
    ::glLoadMatrixf(m);
}

void OpenGLES11::glMatrixMode(GLenum mode)
{
    ::glMatrixMode(mode);
}

void OpenGLES11::glNormalPointer(GLenum type, GLsizei stride, const GLvoid* pointer)
{
    ::glNormalPointer(type, stride, pointer);
}

void OpenGLES11::glPixelStorei(GLenum pname, GLint param)
{
    ::glPixelStorei(pname, param);
}

void OpenGLES11::glPolygonOffset(GLfloat factor, GLfloat units)
{
    ::glPolygonOffset(factor, units);
}

void OpenGLES11::glReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, GLvoid* pixels)
{
    ::glReadPixels(x, y, width, height, format, type, pixels);
}

void OpenGLES11::glShadeModel(GLenum mode)
{
    ::glShadeModel(mode);
}

void OpenGLES11::glTexCoordPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer)
{
    ::glTexCoordPointer(size, type, stride, pointer);
}

void OpenGLES11::glTexEnvf(GLenum target, GLenum pname, GLfloat param)
{
    ::glTexEnvf(target, pname, param);
}

void OpenGLES11::glTexEnvfv(GLenum target, GLenum pname, const GLfloat* params)
{
    ::glTexEnvfv(target, pname, params);
}

void OpenGLES11::glTexEnvi(GLenum target, GLenum pname, GLint param)
{
    ::glTexEnvi(target, pname, param);
}

void OpenGLES11::glTexEnvx(GLenum target, GLenum pname, GLfixed param)
{
    ::glTexEnvx(target, pname, param);
}

void OpenGLES11::glTexImage2D(GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height, GLint border, GLenum format, GLenum type, const GLvoid* pixels)
{
    ::glTexImage2D(target, level, internalformat, width, height, border, format, type, pixels);
}

void OpenGLES11::glTexParameteri(GLenum target, GLenum pname, GLint param)
{
    ::glTexParameteri(target, pname, param);
}

void OpenGLES11::glTexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width, GLsizei height, GLenum format, GLenum type, const GLvoid* pixels)
{
    ::glTexSubImage2D(target, level, xoffset, yoffset, width, height, format, type, pixels);
}

void OpenGLES11::glVertexPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer)
{
    ::glVertexPointer(size, type, stride, pointer);
}

void OpenGLES11::glViewport(GLint x, GLint y, GLsizei width, GLsizei height)
{
    ::glViewport(x, y, width, height);
}

void OpenGLES11::glBindRenderbufferOES(GLenum target, GLuint renderbuffer)
{
    if (m_Extensions.bindRenderbuffer)
        m_Extensions.bindRenderbuffer(target, renderbuffer);
}

void OpenGLES11::glDeleteRenderbuffersOES(GLsizei n, const GLuint* renderbuffers)
{
    if (m_Extensions.deleteRenderbuffers)
        m_Extensions.deleteRenderbuffers(n, renderbuffers);
}

void OpenGLES11::glGenRenderbuffersOES(GLsizei n, GLuint* renderbuffers)
{
    if (m_Extensions.genRenderbuffers)
        m_Extensions.genRenderbuffers(n, renderbuffers);
}

void OpenGLES11::glRenderbufferStorageOES(GLenum target, GLenum internalformat, GLsizei width, GLsizei height)
{
    if (m_Extensions.renderbufferStorage)
        m_Extensions.renderbufferStorage(target, internalformat, width, height);
}

void OpenGLES11::glGetRenderbufferParameterivOES(GLenum target, GLenum pname, GLint* params)
{
    if (m_Extensions.getRenderbufferParameteriv)
        m_Extensions.getRenderbufferParameteriv(target, pname, params);
}

void OpenGLES11::glBindFramebufferOES(GLenum target, GLuint framebuffer)
{
    if (m_Extensions.bindFramebuffer)
        m_Extensions.bindFramebuffer(target, framebuffer);
}

void OpenGLES11::glDeleteFramebuffersOES(GLsizei n, const GLuint* framebuffers)
{
    if (m_Extensions.deleteFramebuffers)
        m_Extensions.deleteFramebuffers(n, framebuffers);
}

void OpenGLES11::glGenFramebuffersOES(GLsizei n, GLuint* framebuffers)
{
    if (m_Extensions.genFramebuffers)
        m_Extensions.genFramebuffers(n, framebuffers);
}

GLenum OpenGLES11::glCheckFramebufferStatusOES(GLenum target)
{
    return m_Extensions.checkFramebufferStatus ? m_Extensions.checkFramebufferStatus(target) : 0;
}

void OpenGLES11::glFramebufferRenderbufferOES(GLenum target, GLenum attachment, GLenum renderbuffertarget,
                                              GLuint renderbuffer)
{
    if (m_Extensions.framebufferRenderbuffer)
        m_Extensions.framebufferRenderbuffer(target, attachment, renderbuffertarget, renderbuffer);
}

void OpenGLES11::glFramebufferTexture2DOES(GLenum target, GLenum attachment, GLenum textarget, GLuint texture,
                                           GLint level)
{
    if (m_Extensions.framebufferTexture2D)
        m_Extensions.framebufferTexture2D(target, attachment, textarget, texture, level);
}

void OpenGLES11::glRenderbufferStorageMultisampleAPPLE(GLenum target, GLsizei samples, GLenum internalformat,
                                                       GLsizei width, GLsizei height)
{
    if (m_Extensions.renderbufferStorageMultisample)
        m_Extensions.renderbufferStorageMultisample(target, samples, internalformat, width, height);
}

void OpenGLES11::glResolveMultisampleFramebufferAPPLE()
{
    if (m_Extensions.resolveMultisampleFramebuffer)
        m_Extensions.resolveMultisampleFramebuffer();
}

} // namespace Korv::Graphics
