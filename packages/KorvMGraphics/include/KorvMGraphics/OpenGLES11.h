/*
 * Joins the by-name lookup of a graphics context and the ES 1.1 call table in one object. The
 * constructor receives the loader, and the extension table gathers the entry points that the
 * framebuffer and multisample members depend on, while the core members need no such table. The
 * table is the only data declared here; everything else a call affects belongs to the current GL
 * context, so two objects used with the same context share its bindings and matrices.
 */
#pragma once
// The OpenGL ES 1.1 context object: forwards every member to the system's OpenGL ES library.
// Extension functions are looked up once, at construction, through the loader the platform
// layer supplies; a member whose entry point the library lacks does nothing (and answers 0).
// Main thread only, with the context current.

#include <KorvMGraphics/IGraphicsContext.h>
#include <KorvMGraphics/IOpenGLES11.h>

namespace Korv::Graphics {

// The three bases are unrelated and each brings its own virtual table, so their parts usually lie
// at different addresses inside the object. Converting between them needs a real C++ conversion
// from this type; going through void* to another base skips the adjustment and calls the wrong
// functions.
class OpenGLES11 : public IGraphicsContext, public IOpenGLES11Impl, public IOpenGLES11
{
public:
    // Looks an extension function up by its GL name; null when there is none.
    using ProcLoader = void* (*)(const char* name);

    // Explicit, so a bare function is not silently turned into a context object. ProcLoader is a
    // plain function pointer, so a lambda can be passed only if it captures nothing.
    explicit OpenGLES11(ProcLoader loader);
    // All three bases have virtual destructors, so the object may be deleted through a pointer to
    // any one of them.
    ~OpenGLES11() override;

    // The result loses its type, so the caller must cast it back to exactly the interface it asked
    // for by name.
    void* GetGraphicsInterface(const char* name) override;
    void PrintState() override;

    void glActiveTexture(GLenum texture) override;
    // GLclampf and GLfloat are both float, so this matches the base member despite the different
    // spelling; override makes the compiler reject a real mismatch.
    void glAlphaFunc(GLenum func, GLclampf ref) override;
    void glBindTexture(GLenum target, GLuint texture) override;
    void glBlendFunc(GLenum sfactor, GLenum dfactor) override;
    void glClear(GLbitfield mask) override;
    void glClearColor(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha) override;
    void glClientActiveTexture(GLenum texture) override;
    void glColor4f(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) override;
    void glColorMask(GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha) override;
    void glColorPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer) override;
    void glCompressedTexImage2D(GLenum target, GLint level, GLenum internalformat, GLsizei width, GLsizei height,
                                GLint border, GLsizei imageSize, const GLvoid* data) override;
    void glCompressedTexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width,
                                   GLsizei height, GLenum format, GLsizei imageSize, const GLvoid* data) override;
    void glCullFace(GLenum mode) override;
    void glDeleteTextures(GLsizei n, const GLuint* textures) override;
    void glDepthMask(GLboolean flag) override;
    void glDisable(GLenum cap) override;
    void glDisableClientState(GLenum array) override;
    void glDrawArrays(GLenum mode, GLint first, GLsizei count) override;
    void glDrawElements(GLenum mode, GLsizei count, GLenum type, const GLvoid* indices) override;
    void glEnable(GLenum cap) override;
    void glEnableClientState(GLenum array) override;
    void glFogf(GLenum pname, GLfloat param) override;
    void glFogfv(GLenum pname, const GLfloat* params) override;
    void glFogx(GLenum pname, GLfixed param) override;
    void glFrontFace(GLenum mode) override;
    void glGenTextures(GLsizei n, GLuint* textures) override;
    GLenum glGetError() override;
    void glGetIntegerv(GLenum pname, GLint* params) override;
    const GLubyte* glGetString(GLenum name) override;
    void glLightModelfv(GLenum pname, const GLfloat* params) override;
    void glLoadIdentity() override;
    void glLoadMatrixf(const GLfloat* m) override;
    void glMatrixMode(GLenum mode) override;
    void glNormalPointer(GLenum type, GLsizei stride, const GLvoid* pointer) override;
    void glPixelStorei(GLenum pname, GLint param) override;
    void glPolygonOffset(GLfloat factor, GLfloat units) override;
    void glReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type,
                      GLvoid* pixels) override;
    void glShadeModel(GLenum mode) override;
    void glTexCoordPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer) override;
    void glTexEnvf(GLenum target, GLenum pname, GLfloat param) override;
    void glTexEnvfv(GLenum target, GLenum pname, const GLfloat* params) override;
    void glTexEnvi(GLenum target, GLenum pname, GLint param) override;
    void glTexEnvx(GLenum target, GLenum pname, GLfixed param) override;
    void glTexImage2D(GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height, GLint border,
                      GLenum format, GLenum type, const GLvoid* pixels) override;
    void glTexParameteri(GLenum target, GLenum pname, GLint param) override;
    void glTexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width, GLsizei height,
                         GLenum format, GLenum type, const GLvoid* pixels) override;
    void glVertexPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer) override;
    void glViewport(GLint x, GLint y, GLsizei width, GLsizei height) override;

    void glBindRenderbufferOES(GLenum target, GLuint renderbuffer) override;
    void glDeleteRenderbuffersOES(GLsizei n, const GLuint* renderbuffers) override;
    // Where the entry point is null the array is left as the caller set it, so zero the names
    // beforehand to recognise that case.
    void glGenRenderbuffersOES(GLsizei n, GLuint* renderbuffers) override;
    void glRenderbufferStorageOES(GLenum target, GLenum internalformat, GLsizei width, GLsizei height) override;
    void glGetRenderbufferParameterivOES(GLenum target, GLenum pname, GLint* params) override;
    void glBindFramebufferOES(GLenum target, GLuint framebuffer) override;
    void glDeleteFramebuffersOES(GLsizei n, const GLuint* framebuffers) override;
    void glGenFramebuffersOES(GLsizei n, GLuint* framebuffers) override;
    // The 0 given for an absent entry point differs from GL_FRAMEBUFFER_COMPLETE_OES, so a
    // comparison with that constant treats absence as failure.
    GLenum glCheckFramebufferStatusOES(GLenum target) override;
    void glFramebufferRenderbufferOES(GLenum target, GLenum attachment, GLenum renderbuffertarget,
                                      GLuint renderbuffer) override;
    void glFramebufferTexture2DOES(GLenum target, GLenum attachment, GLenum textarget, GLuint texture,
                                   GLint level) override;

    void glRenderbufferStorageMultisampleAPPLE(GLenum target, GLsizei samples, GLenum internalformat, GLsizei width,
                                               GLsizei height) override;
    // Useful only together with glRenderbufferStorageMultisampleAPPLE: with just one of the two
    // available, multisampled content can be either not created or not resolved.
    void glResolveMultisampleFramebufferAPPLE() override;

private:
    // The extension entry points; null where the library has none.
    struct Extensions
    {
        // The types come from glext.h and carry the library's calling convention as well as the
        // parameters; a looked-up void* must be cast to exactly the matching type, since the
        // compiler cannot check it.
        PFNGLBINDRENDERBUFFEROESPROC bindRenderbuffer = nullptr;
        PFNGLDELETERENDERBUFFERSOESPROC deleteRenderbuffers = nullptr;
        PFNGLGENRENDERBUFFERSOESPROC genRenderbuffers = nullptr;
        PFNGLRENDERBUFFERSTORAGEOESPROC renderbufferStorage = nullptr;
        PFNGLGETRENDERBUFFERPARAMETERIVOESPROC getRenderbufferParameteriv = nullptr;
        PFNGLBINDFRAMEBUFFEROESPROC bindFramebuffer = nullptr;
        PFNGLDELETEFRAMEBUFFERSOESPROC deleteFramebuffers = nullptr;
        PFNGLGENFRAMEBUFFERSOESPROC genFramebuffers = nullptr;
        PFNGLCHECKFRAMEBUFFERSTATUSOESPROC checkFramebufferStatus = nullptr;
        PFNGLFRAMEBUFFERRENDERBUFFEROESPROC framebufferRenderbuffer = nullptr;
        PFNGLFRAMEBUFFERTEXTURE2DOESPROC framebufferTexture2D = nullptr;
        // This pointer and the next are tested apart from the framebuffer ones, as a library can
        // offer framebuffer objects without this multisample extension.
        PFNGLRENDERBUFFERSTORAGEMULTISAMPLEAPPLEPROC renderbufferStorageMultisample = nullptr;
        PFNGLRESOLVEMULTISAMPLEFRAMEBUFFERAPPLEPROC resolveMultisampleFramebuffer = nullptr;
    };

    // Starts with every pointer null through the member initialisers, so a name that is not found
    // needs no extra handling. The pointers refer to library code and own nothing, so there is
    // nothing to release.
    Extensions m_Extensions;
};

} // namespace Korv::Graphics
