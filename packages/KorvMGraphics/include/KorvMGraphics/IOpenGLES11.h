#pragma once
// The OpenGL ES 1.1 interface: one virtual member per GL function the engine calls, named
// and typed like the standard function. Core functions come first, then the framebuffer-
// object extension and the multisample extension of the original platform.

#include <GLES/gl.h>
#include <GLES/glext.h>

namespace Korv::Graphics {

class IOpenGLES11
{
public:
    virtual ~IOpenGLES11() = default;

    // Common profile and both profiles.
    virtual void glActiveTexture(GLenum texture) = 0;
    virtual void glAlphaFunc(GLenum func, GLclampf ref) = 0;
    virtual void glBindTexture(GLenum target, GLuint texture) = 0;
    virtual void glBlendFunc(GLenum sfactor, GLenum dfactor) = 0;
    virtual void glClear(GLbitfield mask) = 0;
    virtual void glClearColor(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha) = 0;
    virtual void glClientActiveTexture(GLenum texture) = 0;
    virtual void glColor4f(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) = 0;
    virtual void glColorMask(GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha) = 0;
    virtual void glColorPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer) = 0;
    virtual void glCompressedTexImage2D(GLenum target, GLint level, GLenum internalformat, GLsizei width,
                                        GLsizei height, GLint border, GLsizei imageSize, const GLvoid* data) = 0;
    virtual void glCompressedTexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width,
                                           GLsizei height, GLenum format, GLsizei imageSize, const GLvoid* data) = 0;
    virtual void glCullFace(GLenum mode) = 0;
    virtual void glDeleteTextures(GLsizei n, const GLuint* textures) = 0;
    virtual void glDepthMask(GLboolean flag) = 0;
    virtual void glDisable(GLenum cap) = 0;
    virtual void glDisableClientState(GLenum array) = 0;
    virtual void glDrawArrays(GLenum mode, GLint first, GLsizei count) = 0;
    virtual void glDrawElements(GLenum mode, GLsizei count, GLenum type, const GLvoid* indices) = 0;
    virtual void glEnable(GLenum cap) = 0;
    virtual void glEnableClientState(GLenum array) = 0;
    virtual void glFogf(GLenum pname, GLfloat param) = 0;
    virtual void glFogfv(GLenum pname, const GLfloat* params) = 0;
    virtual void glFogx(GLenum pname, GLfixed param) = 0;
    virtual void glFrontFace(GLenum mode) = 0;
    virtual void glGenTextures(GLsizei n, GLuint* textures) = 0;
    virtual GLenum glGetError() = 0;
    virtual void glGetIntegerv(GLenum pname, GLint* params) = 0;
    virtual const GLubyte* glGetString(GLenum name) = 0;
    virtual void glLightModelfv(GLenum pname, const GLfloat* params) = 0;
    virtual void glLoadIdentity() = 0;
    virtual void glLoadMatrixf(const GLfloat* m) = 0;
    virtual void glMatrixMode(GLenum mode) = 0;
    virtual void glNormalPointer(GLenum type, GLsizei stride, const GLvoid* pointer) = 0;
    virtual void glPixelStorei(GLenum pname, GLint param) = 0;
    virtual void glPolygonOffset(GLfloat factor, GLfloat units) = 0;
    virtual void glReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type,
                              GLvoid* pixels) = 0;
    virtual void glShadeModel(GLenum mode) = 0;
    virtual void glTexCoordPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer) = 0;
    virtual void glTexEnvf(GLenum target, GLenum pname, GLfloat param) = 0;
    virtual void glTexEnvfv(GLenum target, GLenum pname, const GLfloat* params) = 0;
    virtual void glTexEnvi(GLenum target, GLenum pname, GLint param) = 0;
    virtual void glTexEnvx(GLenum target, GLenum pname, GLfixed param) = 0;
    virtual void glTexImage2D(GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height,
                              GLint border, GLenum format, GLenum type, const GLvoid* pixels) = 0;
    virtual void glTexParameteri(GLenum target, GLenum pname, GLint param) = 0;
    virtual void glTexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width,
                                 GLsizei height, GLenum format, GLenum type, const GLvoid* pixels) = 0;
    virtual void glVertexPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer) = 0;
    virtual void glViewport(GLint x, GLint y, GLsizei width, GLsizei height) = 0;

    // OES framebuffer objects.
    virtual void glBindRenderbufferOES(GLenum target, GLuint renderbuffer) = 0;
    virtual void glDeleteRenderbuffersOES(GLsizei n, const GLuint* renderbuffers) = 0;
    virtual void glGenRenderbuffersOES(GLsizei n, GLuint* renderbuffers) = 0;
    virtual void glRenderbufferStorageOES(GLenum target, GLenum internalformat, GLsizei width, GLsizei height) = 0;
    virtual void glGetRenderbufferParameterivOES(GLenum target, GLenum pname, GLint* params) = 0;
    virtual void glBindFramebufferOES(GLenum target, GLuint framebuffer) = 0;
    virtual void glDeleteFramebuffersOES(GLsizei n, const GLuint* framebuffers) = 0;
    virtual void glGenFramebuffersOES(GLsizei n, GLuint* framebuffers) = 0;
    virtual GLenum glCheckFramebufferStatusOES(GLenum target) = 0;
    virtual void glFramebufferRenderbufferOES(GLenum target, GLenum attachment, GLenum renderbuffertarget,
                                              GLuint renderbuffer) = 0;
    virtual void glFramebufferTexture2DOES(GLenum target, GLenum attachment, GLenum textarget, GLuint texture,
                                           GLint level) = 0;

    // Multisampling of the original platform.
    virtual void glRenderbufferStorageMultisampleAPPLE(GLenum target, GLsizei samples, GLenum internalformat,
                                                       GLsizei width, GLsizei height) = 0;
    virtual void glResolveMultisampleFramebufferAPPLE() = 0;
};

// Only the destructors: the implementation side of the interface.
class IOpenGLES11Impl
{
public:
    virtual ~IOpenGLES11Impl() = default;
};

} // namespace Korv::Graphics
