/*
 * Lets code written for OpenGL ES 1.1 run through its usual calls while almost nothing happens
 * behind them. The little state it has links calls that write with calls that read: an enabled
 * capability, a viewport or a framebuffer binding set earlier can be asked for later, and
 * generated names can be recognised. All of it sits in four small members, starting from zero or
 * empty, so the object costs about the same however many textures or draws pass through it. A
 * caller finds its interface by name through GetGraphicsInterface, then makes the same calls in
 * the same order as with a drawing context.
 */
#pragma once
// An OpenGL ES 1.1 context object that draws nothing and needs no GL library: for runs whose
// frames nobody sees (a race simulated for its results and its substeps). It keeps only what
// the engine reads back to go on as it would with a real context: fresh object names, the
// viewport, the framebuffer binding, the enabled capabilities, "no error" and complete
// framebuffers. Every other call is accepted and forgotten: no texture, buffer or pixel is
// stored. Main thread only, like the context it stands in for.

#include <KorvMGraphics/IGraphicsContext.h>
#include <KorvMGraphics/IOpenGLES11.h>

#include <unordered_set>

namespace Korv::Graphics {

// The bases are separate subobjects, so the void* from GetGraphicsInterface has to be cast to the
// interface that was named and to no other. When a call is added whose result steers the engine,
// decide whether it needs state here; a call that only affects the picture needs none.
class UndrawnOpenGLES11 : public IGraphicsContext, public IOpenGLES11Impl, public IOpenGLES11
{
public:
    UndrawnOpenGLES11();
    // There are no GL objects to release, so destruction doesn't depend on a current context; the
    // set of capabilities frees itself.
    ~UndrawnOpenGLES11() override;

    // The same interface names as the drawing context's.
    void* GetGraphicsInterface(const char* name) override;
    void PrintState() override;

    void glAlphaFunc(GLenum func, GLfloat ref) override;
    void glClearColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) override;
    void glClearDepthf(GLfloat d) override;
    void glClipPlanef(GLenum p, const GLfloat *eqn) override;
    void glColor4f(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) override;
    void glDepthRangef(GLfloat n, GLfloat f) override;
    void glFogf(GLenum pname, GLfloat param) override;
    void glFogfv(GLenum pname, const GLfloat *params) override;
    void glFrustumf(GLfloat l, GLfloat r, GLfloat b, GLfloat t, GLfloat n, GLfloat f) override;
    void glGetClipPlanef(GLenum plane, GLfloat *equation) override;
    void glGetFloatv(GLenum pname, GLfloat *data) override;
    // Light settings aren't kept, so a value passed to glLightfv can't be read back here. The same
    // goes for materials, texture environments, texture parameters and clip planes. Code that
    // needs such a value later has to keep its own copy.
    void glGetLightfv(GLenum light, GLenum pname, GLfloat *params) override;
    void glGetMaterialfv(GLenum face, GLenum pname, GLfloat *params) override;
    void glGetTexEnvfv(GLenum target, GLenum pname, GLfloat *params) override;
    void glGetTexParameterfv(GLenum target, GLenum pname, GLfloat *params) override;
    void glLightModelf(GLenum pname, GLfloat param) override;
    void glLightModelfv(GLenum pname, const GLfloat *params) override;
    void glLightf(GLenum light, GLenum pname, GLfloat param) override;
    void glLightfv(GLenum light, GLenum pname, const GLfloat *params) override;
    void glLineWidth(GLfloat width) override;
    // No matrix is held, so load, multiply, rotate, scale and translate leave nothing to combine.
    // Code that needs the resulting transform for game logic must compute it itself.
    void glLoadMatrixf(const GLfloat *m) override;
    void glMaterialf(GLenum face, GLenum pname, GLfloat param) override;
    void glMaterialfv(GLenum face, GLenum pname, const GLfloat *params) override;
    void glMultMatrixf(const GLfloat *m) override;
    void glMultiTexCoord4f(GLenum target, GLfloat s, GLfloat t, GLfloat r, GLfloat q) override;
    void glNormal3f(GLfloat nx, GLfloat ny, GLfloat nz) override;
    void glOrthof(GLfloat l, GLfloat r, GLfloat b, GLfloat t, GLfloat n, GLfloat f) override;
    void glPointParameterf(GLenum pname, GLfloat param) override;
    void glPointParameterfv(GLenum pname, const GLfloat *params) override;
    void glPointSize(GLfloat size) override;
    void glPolygonOffset(GLfloat factor, GLfloat units) override;
    void glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z) override;
    void glScalef(GLfloat x, GLfloat y, GLfloat z) override;
    void glTexEnvf(GLenum target, GLenum pname, GLfloat param) override;
    void glTexEnvfv(GLenum target, GLenum pname, const GLfloat *params) override;
    void glTexParameterf(GLenum target, GLenum pname, GLfloat param) override;
    void glTexParameterfv(GLenum target, GLenum pname, const GLfloat *params) override;
    void glTranslatef(GLfloat x, GLfloat y, GLfloat z) override;
    void glActiveTexture(GLenum texture) override;
    // The calls ending in x take 16.16 fixed point numbers: 1.0 is 65536 and 0.5 is 32768. The f
    // form of the same call takes the plain float.
    void glAlphaFuncx(GLenum func, GLfixed ref) override;
    void glBindBuffer(GLenum target, GLuint buffer) override;
    void glBindTexture(GLenum target, GLuint texture) override;
    void glBlendFunc(GLenum sfactor, GLenum dfactor) override;
    // No data is stored, so a buffer of 1 MB costs no memory here. A caller can't fetch its
    // vertices back from the context and must keep what it still needs.
    void glBufferData(GLenum target, GLsizeiptr size, const void *data, GLenum usage) override;
    void glBufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void *data) override;
    void glClear(GLbitfield mask) override;
    void glClearColorx(GLfixed red, GLfixed green, GLfixed blue, GLfixed alpha) override;
    void glClearDepthx(GLfixed depth) override;
    void glClearStencil(GLint s) override;
    void glClientActiveTexture(GLenum texture) override;
    void glClipPlanex(GLenum plane, const GLfixed *equation) override;
    // Bytes run from 0 to 255 for 0.0 to 1.0, so full white is 255 in each channel, against 65536
    // in each for glColor4x.
    void glColor4ub(GLubyte red, GLubyte green, GLubyte blue, GLubyte alpha) override;
    void glColor4x(GLfixed red, GLfixed green, GLfixed blue, GLfixed alpha) override;
    void glColorMask(GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha) override;
    void glColorPointer(GLint size, GLenum type, GLsizei stride, const void *pointer) override;
    void glCompressedTexImage2D(GLenum target, GLint level, GLenum internalformat, GLsizei width, GLsizei height, GLint border, GLsizei imageSize, const void *data) override;
    void glCompressedTexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width, GLsizei height, GLenum format, GLsizei imageSize, const void *data) override;
    void glCopyTexImage2D(GLenum target, GLint level, GLenum internalformat, GLint x, GLint y, GLsizei width, GLsizei height, GLint border) override;
    void glCopyTexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint x, GLint y, GLsizei width, GLsizei height) override;
    void glCullFace(GLenum mode) override;
    // Deleted names don't come back, since Generate gives only new ones. A stale name kept by
    // mistake therefore never comes to mean a newer object, whereas a real driver may reuse it.
    void glDeleteBuffers(GLsizei n, const GLuint *buffers) override;
    void glDeleteTextures(GLsizei n, const GLuint *textures) override;
    void glDepthFunc(GLenum func) override;
    void glDepthMask(GLboolean flag) override;
    void glDepthRangex(GLfixed n, GLfixed f) override;
    // Ends what glEnable began for this capability, and glIsEnabled has to show it. Disabling one
    // that isn't enabled is harmless, as in GL.
    void glDisable(GLenum cap) override;
    void glDisableClientState(GLenum array) override;
    void glDrawArrays(GLenum mode, GLint first, GLsizei count) override;
    // Draws nothing, so the index and vertex memory has no effect on the result. The cost of a
    // draw no longer grows with its vertex count.
    void glDrawElements(GLenum mode, GLsizei count, GLenum type, const void *indices) override;
    // Enabling is a flag, not a count: after two glEnable calls for GL_BLEND, one glDisable turns
    // it off.
    void glEnable(GLenum cap) override;
    void glEnableClientState(GLenum array) override;
    // No drawing is queued, so there is nothing to wait for and a simulated run isn't held to the
    // pace of a graphics card.
    void glFinish() override;
    void glFlush() override;
    void glFogx(GLenum pname, GLfixed param) override;
    void glFogxv(GLenum pname, const GLfixed *param) override;
    void glFrontFace(GLenum mode) override;
    void glFrustumx(GLfixed l, GLfixed r, GLfixed b, GLfixed t, GLfixed n, GLfixed f) override;
    void glGetBooleanv(GLenum pname, GLboolean *data) override;
    void glGetBufferParameteriv(GLenum target, GLenum pname, GLint *params) override;
    void glGetClipPlanex(GLenum plane, GLfixed *equation) override;
    void glGenBuffers(GLsizei n, GLuint *buffers) override;
    // Writes n names into the caller's array, which must have room for them. Callers use these
    // names as keys and test them against 0, so they have to be distinct and nonzero even though
    // no texture stands behind them.
    void glGenTextures(GLsizei n, GLuint *textures) override;
    // Reports GL_NO_ERROR, so a loop that reads errors until none is left ends at its first call.
    // A wrong enum or size goes unnoticed in such a run and has to be looked for with a drawing
    // context.
    GLenum glGetError() override;
    void glGetFixedv(GLenum pname, GLfixed *params) override;
    // The number of values written depends on pname: GL_VIEWPORT fills four integers,
    // GL_FRAMEBUFFER_BINDING_OES one. The caller's array must be large enough for the query. Code
    // that saves this state, changes it and puts it back relies on these answers.
    void glGetIntegerv(GLenum pname, GLint *data) override;
    void glGetLightxv(GLenum light, GLenum pname, GLfixed *params) override;
    void glGetMaterialxv(GLenum face, GLenum pname, GLfixed *params) override;
    void glGetPointerv(GLenum pname, void **params) override;
    const GLubyte * glGetString(GLenum name) override;
    void glGetTexEnviv(GLenum target, GLenum pname, GLint *params) override;
    void glGetTexEnvxv(GLenum target, GLenum pname, GLfixed *params) override;
    void glGetTexParameteriv(GLenum target, GLenum pname, GLint *params) override;
    void glGetTexParameterxv(GLenum target, GLenum pname, GLfixed *params) override;
    void glHint(GLenum target, GLenum mode) override;
    GLboolean glIsBuffer(GLuint buffer) override;
    // Answers from the capabilities recorded by glEnable and glDisable, so code that saves a flag
    // and later restores it takes the same branch as with a real context.
    GLboolean glIsEnabled(GLenum cap) override;
    GLboolean glIsTexture(GLuint texture) override;
    void glLightModelx(GLenum pname, GLfixed param) override;
    void glLightModelxv(GLenum pname, const GLfixed *param) override;
    void glLightx(GLenum light, GLenum pname, GLfixed param) override;
    void glLightxv(GLenum light, GLenum pname, const GLfixed *params) override;
    void glLineWidthx(GLfixed width) override;
    void glLoadIdentity() override;
    void glLoadMatrixx(const GLfixed *m) override;
    void glLogicOp(GLenum opcode) override;
    void glMaterialx(GLenum face, GLenum pname, GLfixed param) override;
    void glMaterialxv(GLenum face, GLenum pname, const GLfixed *param) override;
    void glMatrixMode(GLenum mode) override;
    void glMultMatrixx(const GLfixed *m) override;
    void glMultiTexCoord4x(GLenum texture, GLfixed s, GLfixed t, GLfixed r, GLfixed q) override;
    void glNormal3x(GLfixed nx, GLfixed ny, GLfixed nz) override;
    void glNormalPointer(GLenum type, GLsizei stride, const void *pointer) override;
    void glOrthox(GLfixed l, GLfixed r, GLfixed b, GLfixed t, GLfixed n, GLfixed f) override;
    void glPixelStorei(GLenum pname, GLint param) override;
    void glPointParameterx(GLenum pname, GLfixed param) override;
    void glPointParameterxv(GLenum pname, const GLfixed *params) override;
    void glPointSizex(GLfixed size) override;
    void glPolygonOffsetx(GLfixed factor, GLfixed units) override;
    void glPopMatrix() override;
    // No stack exists here, so depth has no limit and a pop without a push has nothing to
    // underflow. Unbalanced pairs, which a real context reports as errors, pass silently.
    void glPushMatrix() override;
    // No pixel was ever drawn or stored, so the result can't serve as a screenshot or for picking.
    void glReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void *pixels) override;
    void glRotatex(GLfixed angle, GLfixed x, GLfixed y, GLfixed z) override;
    void glSampleCoverage(GLfloat value, GLboolean invert) override;
    void glSampleCoveragex(GLclampx value, GLboolean invert) override;
    void glScalex(GLfixed x, GLfixed y, GLfixed z) override;
    void glScissor(GLint x, GLint y, GLsizei width, GLsizei height) override;
    void glShadeModel(GLenum mode) override;
    void glStencilFunc(GLenum func, GLint ref, GLuint mask) override;
    void glStencilMask(GLuint mask) override;
    void glStencilOp(GLenum fail, GLenum zfail, GLenum zpass) override;
    void glTexCoordPointer(GLint size, GLenum type, GLsizei stride, const void *pointer) override;
    void glTexEnvi(GLenum target, GLenum pname, GLint param) override;
    void glTexEnvx(GLenum target, GLenum pname, GLfixed param) override;
    void glTexEnviv(GLenum target, GLenum pname, const GLint *params) override;
    void glTexEnvxv(GLenum target, GLenum pname, const GLfixed *params) override;
    // The image isn't kept, so neither its size nor its format takes memory, and the caller may
    // free the pixels afterwards just as with a real context.
    void glTexImage2D(GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height, GLint border, GLenum format, GLenum type, const void *pixels) override;
    void glTexParameteri(GLenum target, GLenum pname, GLint param) override;
    void glTexParameterx(GLenum target, GLenum pname, GLfixed param) override;
    void glTexParameteriv(GLenum target, GLenum pname, const GLint *params) override;
    void glTexParameterxv(GLenum target, GLenum pname, const GLfixed *params) override;
    void glTexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width, GLsizei height, GLenum format, GLenum type, const void *pixels) override;
    void glTranslatex(GLfixed x, GLfixed y, GLfixed z) override;
    // With a real context a client pointer must stay valid until the draw that reads it. Here it
    // is forgotten and no draw follows it, so a wrong lifetime doesn't show.
    void glVertexPointer(GLint size, GLenum type, GLsizei stride, const void *pointer) override;
    // Has to be remembered, since code that draws into a texture reads the old viewport and sets
    // it again afterwards. After glViewport(0, 0, 640, 480) a query for GL_VIEWPORT must give 0,
    // 0, 640, 480.
    void glViewport(GLint x, GLint y, GLsizei width, GLsizei height) override;
    void glPointSizePointerOES(GLenum type, GLsizei stride, const void *pointer) override;
    void glBlendEquationSeparateOES(GLenum modeRGB, GLenum modeAlpha) override;
    void glBlendFuncSeparateOES(GLenum srcRGB, GLenum dstRGB, GLenum srcAlpha, GLenum dstAlpha) override;
    void glBlendEquationOES(GLenum mode) override;
    void glDrawTexsOES(GLshort x, GLshort y, GLshort z, GLshort width, GLshort height) override;
    void glDrawTexiOES(GLint x, GLint y, GLint z, GLint width, GLint height) override;
    void glDrawTexxOES(GLfixed x, GLfixed y, GLfixed z, GLfixed width, GLfixed height) override;
    void glDrawTexsvOES(const GLshort *coords) override;
    void glDrawTexivOES(const GLint *coords) override;
    void glDrawTexxvOES(const GLfixed *coords) override;
    void glDrawTexfOES(GLfloat x, GLfloat y, GLfloat z, GLfloat width, GLfloat height) override;
    void glDrawTexfvOES(const GLfloat *coords) override;
    // The image is accepted and forgotten, so this object does nothing to keep it alive; its owner
    // still decides when to destroy it.
    void glEGLImageTargetTexture2DOES(GLenum target, GLeglImageOES image) override;
    void glEGLImageTargetRenderbufferStorageOES(GLenum target, GLeglImageOES image) override;
    GLboolean glIsRenderbufferOES(GLuint renderbuffer) override;
    void glBindRenderbufferOES(GLenum target, GLuint renderbuffer) override;
    void glDeleteRenderbuffersOES(GLsizei n, const GLuint *renderbuffers) override;
    void glGenRenderbuffersOES(GLsizei n, GLuint *renderbuffers) override;
    void glRenderbufferStorageOES(GLenum target, GLenum internalformat, GLsizei width, GLsizei height) override;
    void glGetRenderbufferParameterivOES(GLenum target, GLenum pname, GLint *params) override;
    GLboolean glIsFramebufferOES(GLuint framebuffer) override;
    // The name is recorded as the current binding, with 0 for the default framebuffer. A pass that
    // finds 5 bound, binds 8 and then binds 5 again leaves the state as it found it.
    void glBindFramebufferOES(GLenum target, GLuint framebuffer) override;
    void glDeleteFramebuffersOES(GLsizei n, const GLuint *framebuffers) override;
    void glGenFramebuffersOES(GLsizei n, GLuint *framebuffers) override;
    // Reports every framebuffer as complete, whatever is attached, so setup code goes on instead
    // of taking its failure path. It says nothing about whether a real driver would accept the
    // same attachments.
    GLenum glCheckFramebufferStatusOES(GLenum target) override;
    void glFramebufferRenderbufferOES(GLenum target, GLenum attachment, GLenum renderbuffertarget, GLuint renderbuffer) override;
    void glFramebufferTexture2DOES(GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level) override;
    void glGetFramebufferAttachmentParameterivOES(GLenum target, GLenum attachment, GLenum pname, GLint *params) override;
    void glGenerateMipmapOES(GLenum target) override;
    // No buffer contents exist, so data given to glBufferData can't be reached by mapping. In GL a
    // null result means that mapping failed, so a caller must test the pointer before writing
    // through it.
    void * glMapBufferOES(GLenum target, GLenum access) override;
    GLboolean glUnmapBufferOES(GLenum target) override;
    void glGetBufferPointervOES(GLenum target, GLenum pname, void **params) override;
    void glCurrentPaletteMatrixOES(GLuint matrixpaletteindex) override;
    void glLoadPaletteFromModelViewMatrixOES() override;
    void glMatrixIndexPointerOES(GLint size, GLenum type, GLsizei stride, const void *pointer) override;
    void glWeightPointerOES(GLint size, GLenum type, GLsizei stride, const void *pointer) override;
    // By the extension's rules each of the 16 elements is mantissa * 2^exponent, with a 16.16
    // mantissa: 65536 with exponent 1 is 2.0. A set bit in the result marks an element that isn't
    // valid. No matrix is kept here to describe.
    GLbitfield glQueryMatrixxOES(GLfixed *mantissa, GLint *exponent) override;
    void glTexGenfOES(GLenum coord, GLenum pname, GLfloat param) override;
    void glTexGenfvOES(GLenum coord, GLenum pname, const GLfloat *params) override;
    void glTexGeniOES(GLenum coord, GLenum pname, GLint param) override;
    void glTexGenivOES(GLenum coord, GLenum pname, const GLint *params) override;
    void glTexGenxOES(GLenum coord, GLenum pname, GLfixed param) override;
    void glTexGenxvOES(GLenum coord, GLenum pname, const GLfixed *params) override;
    void glGetTexGenfvOES(GLenum coord, GLenum pname, GLfloat *params) override;
    void glGetTexGenivOES(GLenum coord, GLenum pname, GLint *params) override;
    void glGetTexGenxvOES(GLenum coord, GLenum pname, GLfixed *params) override;
    void glBindVertexArrayOES(GLuint array) override;
    void glDeleteVertexArraysOES(GLsizei n, const GLuint *arrays) override;
    // Vertex array names must be as fresh as the others, since callers keep them in the same way
    // and compare them with 0.
    void glGenVertexArraysOES(GLsizei n, GLuint *arrays) override;
    GLboolean glIsVertexArrayOES(GLuint array) override;
    void glRenderbufferStorageMultisampleAPPLE(GLenum target, GLsizei samples, GLenum internalformat, GLsizei width, GLsizei height) override;
    void glResolveMultisampleFramebufferAPPLE() override;
    // Both arrays hold primcount entries, one pair for each draw. Nothing is drawn for any of
    // them.
    void glMultiDrawArraysEXT(GLenum mode, const GLint *first, const GLsizei *count, GLsizei primcount) override;
    void glMultiDrawElementsEXT(GLenum mode, const GLsizei *count, GLenum type, const void *const*indices, GLsizei primcount) override;
    void glClipPlanefIMG(GLenum p, const GLfloat *eqn) override;
    void glClipPlanexIMG(GLenum p, const GLfixed *eqn) override;

private:
    // Hands out n names that were never given before (0 is never one).
    void Generate(GLsizei n, GLuint* names);
    // Whether the name was handed out.
    GLboolean Given(GLuint name) const;

    // One counter stands for all names given so far. Because 0 is its start and never a name, 0
    // can keep its GL meaning of no object or the default one. No kind or deletion is recorded
    // beside it, so Given can tell that a name was handed out, but not whether it was for a
    // texture or a buffer, nor whether it has been deleted since.
    GLuint m_LastName = 0;
    // Held as x, y, width, height, the order in which GL_VIEWPORT is returned. All four are 0
    // until a viewport is set, while a real context starts with the size of its window, so code
    // that needs a size must set it first.
    GLint m_Viewport[4] = {0, 0, 0, 0};
    // Signed although names are unsigned, because glGetIntegerv returns the binding as a GLint.
    // The 0 is the default framebuffer, which is also what a new GL context normally starts with.
    GLint m_Framebuffer = 0;
    // A capability is enabled exactly when it is in the set. A set holds each value once, so
    // repeated glEnable calls add nothing and a single removal is enough to turn the capability
    // off.
    std::unordered_set<GLenum> m_Enabled;
};

} // namespace Korv::Graphics
