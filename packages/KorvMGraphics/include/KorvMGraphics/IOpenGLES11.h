/*
 * Puts the fixed-function GL API behind a table of virtual calls, so that drawing code can reach
 * GL through an object pointer rather than by calling the library's functions directly. The
 * classes hold no data: textures, buffers, matrices and enable flags live in the GL context that
 * is current on the calling thread, so the meaning of a call depends on the calls made before it.
 * A typical draw selects a matrix stack and loads it, binds textures, enables and points the
 * client arrays, and then issues the draw call. Failures surface through glGetError, not through
 * return values or exceptions.
 */
#pragma once
// The OpenGL ES 1.1 interface: one virtual member per function of the standard OpenGL ES 1.1
// header, named and typed like it, in its order (the Common-profile functions, then those of
// both profiles, each group alphabetical, then glPointSizePointerOES), followed by the
// extension functions the engine's platform offered: blend equations, draw-texture,
// framebuffer objects, buffer mapping, matrix palettes, texture-coordinate generation, vertex
// array objects, multisampling, multi-draw and clip planes. 200 GL members in all.

#include <GLES/gl.h>
#include <GLES/glext.h>

namespace Korv::Graphics {

// Every GL member is pure virtual, so a class stays abstract until it overrides each one with a
// matching signature. In the usual C++ ABIs the declaration order also fixes the table slots:
// inserting or moving a member shifts those after it, and separately built callers must then be
// rebuilt.
class IOpenGLES11
{
public:
    // Virtual, so that deleting an object through a pointer to this interface runs the destructor
    // of the concrete class.
    virtual ~IOpenGLES11() = default;

    virtual void glAlphaFunc(GLenum func, GLfloat ref) = 0;
    virtual void glClearColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) = 0;
    virtual void glClearDepthf(GLfloat d) = 0;
    // The four plane coefficients are transformed by the inverse of the modelview matrix current
    // at this call, so load that matrix first; later matrix changes do not move the plane.
    virtual void glClipPlanef(GLenum p, const GLfloat *eqn) = 0;
    virtual void glColor4f(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) = 0;
    virtual void glDepthRangef(GLfloat n, GLfloat f) = 0;
    virtual void glFogf(GLenum pname, GLfloat param) = 0;
    virtual void glFogfv(GLenum pname, const GLfloat *params) = 0;
    // Multiplies the current matrix instead of replacing it, so a projection normally starts from
    // glLoadIdentity. Both n and f must be positive and differ, or GL records GL_INVALID_VALUE and
    // leaves the matrix alone.
    virtual void glFrustumf(GLfloat l, GLfloat r, GLfloat b, GLfloat t, GLfloat n, GLfloat f) = 0;
    virtual void glGetClipPlanef(GLenum plane, GLfloat *equation) = 0;
    virtual void glGetFloatv(GLenum pname, GLfloat *data) = 0;
    virtual void glGetLightfv(GLenum light, GLenum pname, GLfloat *params) = 0;
    virtual void glGetMaterialfv(GLenum face, GLenum pname, GLfloat *params) = 0;
    virtual void glGetTexEnvfv(GLenum target, GLenum pname, GLfloat *params) = 0;
    virtual void glGetTexParameterfv(GLenum target, GLenum pname, GLfloat *params) = 0;
    virtual void glLightModelf(GLenum pname, GLfloat param) = 0;
    virtual void glLightModelfv(GLenum pname, const GLfloat *params) = 0;
    virtual void glLightf(GLenum light, GLenum pname, GLfloat param) = 0;
    // A light position or spot direction is transformed by the modelview matrix at the time of the
    // call and stored in eye space. Setting it before the camera matrix is loaded ties the light
    // to the wrong space.
    virtual void glLightfv(GLenum light, GLenum pname, const GLfloat *params) = 0;
    virtual void glLineWidth(GLfloat width) = 0;
    // Reads 16 floats in column-major order: a translation sits in m[12], m[13] and m[14], not in
    // m[3], m[7] and m[11].
    virtual void glLoadMatrixf(const GLfloat *m) = 0;
    virtual void glMaterialf(GLenum face, GLenum pname, GLfloat param) = 0;
    virtual void glMaterialfv(GLenum face, GLenum pname, const GLfloat *params) = 0;
    // The new matrix goes on the right of the current one, so the transform issued last acts on
    // the vertices first. Translate followed by rotate therefore turns the model about its own
    // origin and then moves it.
    virtual void glMultMatrixf(const GLfloat *m) = 0;
    virtual void glMultiTexCoord4f(GLenum target, GLfloat s, GLfloat t, GLfloat r, GLfloat q) = 0;
    virtual void glNormal3f(GLfloat nx, GLfloat ny, GLfloat nz) = 0;
    virtual void glOrthof(GLfloat l, GLfloat r, GLfloat b, GLfloat t, GLfloat n, GLfloat f) = 0;
    virtual void glPointParameterf(GLenum pname, GLfloat param) = 0;
    virtual void glPointParameterfv(GLenum pname, const GLfloat *params) = 0;
    virtual void glPointSize(GLfloat size) = 0;
    virtual void glPolygonOffset(GLfloat factor, GLfloat units) = 0;
    // The angle is in degrees, while the C math functions take radians. GL normalises the axis, so
    // (0, 0, 2) turns about z just as (0, 0, 1) does.
    virtual void glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z) = 0;
    virtual void glScalef(GLfloat x, GLfloat y, GLfloat z) = 0;
    virtual void glTexEnvf(GLenum target, GLenum pname, GLfloat param) = 0;
    virtual void glTexEnvfv(GLenum target, GLenum pname, const GLfloat *params) = 0;
    virtual void glTexParameterf(GLenum target, GLenum pname, GLfloat param) = 0;
    virtual void glTexParameterfv(GLenum target, GLenum pname, const GLfloat *params) = 0;
    virtual void glTranslatef(GLfloat x, GLfloat y, GLfloat z) = 0;
    // Selects the unit for texture binding, texture environment and the texture matrix. The
    // coordinate arrays follow the separate selector glClientActiveTexture, so code that switches
    // units usually has to set both.
    virtual void glActiveTexture(GLenum texture) = 0;
    // The members ending in x take GLfixed, a signed 16.16 number: 1.0 is 65536 and 0.5 is 32768.
    // Passing a plain integer 1 compiles but means 1/65536.
    virtual void glAlphaFuncx(GLenum func, GLfixed ref) = 0;
    virtual void glBindBuffer(GLenum target, GLuint buffer) = 0;
    virtual void glBindTexture(GLenum target, GLuint texture) = 0;
    virtual void glBlendFunc(GLenum sfactor, GLenum dfactor) = 0;
    // Replaces the whole store of the bound buffer and copies the data, so the caller's memory may
    // be freed afterwards. Null data reserves the size with undefined contents, to be filled by
    // glBufferSubData.
    virtual void glBufferData(GLenum target, GLsizeiptr size, const void *data, GLenum usage) = 0;
    virtual void glBufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void *data) = 0;
    // The scissor box and the colour, depth and stencil masks limit the clear. With
    // glDepthMask(GL_FALSE) in force, a depth clear changes nothing.
    virtual void glClear(GLbitfield mask) = 0;
    virtual void glClearColorx(GLfixed red, GLfixed green, GLfixed blue, GLfixed alpha) = 0;
    virtual void glClearDepthx(GLfixed depth) = 0;
    virtual void glClearStencil(GLint s) = 0;
    virtual void glClientActiveTexture(GLenum texture) = 0;
    virtual void glClipPlanex(GLenum plane, const GLfixed *equation) = 0;
    // Each byte maps 0..255 onto 0.0..1.0, so 255 is exactly 1.0 and 128 is about 0.502.
    virtual void glColor4ub(GLubyte red, GLubyte green, GLubyte blue, GLubyte alpha) = 0;
    virtual void glColor4x(GLfixed red, GLfixed green, GLfixed blue, GLfixed alpha) = 0;
    virtual void glColorMask(GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha) = 0;
    // With a buffer bound to GL_ARRAY_BUFFER the pointer is a byte offset into it, and otherwise
    // an address in client memory that GL reads only at the draw call. Client memory must
    // therefore stay alive and unchanged until the draw call has returned.
    virtual void glColorPointer(GLint size, GLenum type, GLsizei stride, const void *pointer) = 0;
    // The byte count must agree exactly with the format and dimensions. For a format of 8 bytes
    // per 4x4 block, a 64x64 level has 16 * 16 blocks and needs 2048 bytes; another value gives
    // GL_INVALID_VALUE.
    virtual void glCompressedTexImage2D(GLenum target, GLint level, GLenum internalformat, GLsizei width, GLsizei height, GLint border, GLsizei imageSize, const void *data) = 0;
    virtual void glCompressedTexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width, GLsizei height, GLenum format, GLsizei imageSize, const void *data) = 0;
    virtual void glCopyTexImage2D(GLenum target, GLint level, GLenum internalformat, GLint x, GLint y, GLsizei width, GLsizei height, GLint border) = 0;
    virtual void glCopyTexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint x, GLint y, GLsizei width, GLsizei height) = 0;
    virtual void glCullFace(GLenum mode) = 0;
    virtual void glDeleteBuffers(GLsizei n, const GLuint *buffers) = 0;
    // Zeros and unused names in the list are ignored. A deleted texture that is bound in the
    // current context has its binding revert to texture 0.
    virtual void glDeleteTextures(GLsizei n, const GLuint *textures) = 0;
    virtual void glDepthFunc(GLenum func) = 0;
    virtual void glDepthMask(GLboolean flag) = 0;
    virtual void glDepthRangex(GLfixed n, GLfixed f) = 0;
    virtual void glDisable(GLenum cap) = 0;
    virtual void glDisableClientState(GLenum array) = 0;
    virtual void glDrawArrays(GLenum mode, GLint first, GLsizei count) = 0;
    // The count is the number of indices, not of triangles: 6 indices in GL_TRIANGLES mode give 2
    // triangles. GL_UNSIGNED_SHORT indices reach vertex 65535 at most, so larger meshes have to be
    // split. With an element array buffer bound, the last argument is a byte offset.
    virtual void glDrawElements(GLenum mode, GLsizei count, GLenum type, const void *indices) = 0;
    virtual void glEnable(GLenum cap) = 0;
    virtual void glEnableClientState(GLenum array) = 0;
    virtual void glFinish() = 0;
    virtual void glFlush() = 0;
    virtual void glFogx(GLenum pname, GLfixed param) = 0;
    virtual void glFogxv(GLenum pname, const GLfixed *param) = 0;
    virtual void glFrontFace(GLenum mode) = 0;
    virtual void glFrustumx(GLfixed l, GLfixed r, GLfixed b, GLfixed t, GLfixed n, GLfixed f) = 0;
    virtual void glGetBooleanv(GLenum pname, GLboolean *data) = 0;
    virtual void glGetBufferParameteriv(GLenum target, GLenum pname, GLint *params) = 0;
    virtual void glGetClipPlanex(GLenum plane, GLfixed *equation) = 0;
    virtual void glGenBuffers(GLsizei n, GLuint *buffers) = 0;
    // Reserves names only. A texture object comes into being when its name is first bound, and
    // until then glIsTexture answers GL_FALSE for it.
    virtual void glGenTextures(GLsizei n, GLuint *textures) = 0;
    // Returns one recorded error and clears it. An error stays recorded until it is read, so what
    // comes back may stem from a much earlier call; read until GL_NO_ERROR before testing one
    // particular call.
    virtual GLenum glGetError() = 0;
    virtual void glGetFixedv(GLenum pname, GLfixed *params) = 0;
    virtual void glGetIntegerv(GLenum pname, GLint *data) = 0;
    virtual void glGetLightxv(GLenum light, GLenum pname, GLfixed *params) = 0;
    virtual void glGetMaterialxv(GLenum face, GLenum pname, GLfixed *params) = 0;
    virtual void glGetPointerv(GLenum pname, void **params) = 0;
    // The string belongs to GL and must not be freed or written to. An unknown name yields null.
    virtual const GLubyte * glGetString(GLenum name) = 0;
    virtual void glGetTexEnviv(GLenum target, GLenum pname, GLint *params) = 0;
    virtual void glGetTexEnvxv(GLenum target, GLenum pname, GLfixed *params) = 0;
    virtual void glGetTexParameteriv(GLenum target, GLenum pname, GLint *params) = 0;
    virtual void glGetTexParameterxv(GLenum target, GLenum pname, GLfixed *params) = 0;
    virtual void glHint(GLenum target, GLenum mode) = 0;
    virtual GLboolean glIsBuffer(GLuint buffer) = 0;
    virtual GLboolean glIsEnabled(GLenum cap) = 0;
    virtual GLboolean glIsTexture(GLuint texture) = 0;
    virtual void glLightModelx(GLenum pname, GLfixed param) = 0;
    virtual void glLightModelxv(GLenum pname, const GLfixed *param) = 0;
    virtual void glLightx(GLenum light, GLenum pname, GLfixed param) = 0;
    virtual void glLightxv(GLenum light, GLenum pname, const GLfixed *params) = 0;
    virtual void glLineWidthx(GLfixed width) = 0;
    virtual void glLoadIdentity() = 0;
    virtual void glLoadMatrixx(const GLfixed *m) = 0;
    virtual void glLogicOp(GLenum opcode) = 0;
    virtual void glMaterialx(GLenum face, GLenum pname, GLfixed param) = 0;
    virtual void glMaterialxv(GLenum face, GLenum pname, const GLfixed *param) = 0;
    // Selects the stack that later load, multiply, push and pop calls work on. The choice
    // persists, so code that switches to GL_PROJECTION should switch back before others touch the
    // modelview matrix.
    virtual void glMatrixMode(GLenum mode) = 0;
    virtual void glMultMatrixx(const GLfixed *m) = 0;
    virtual void glMultiTexCoord4x(GLenum texture, GLfixed s, GLfixed t, GLfixed r, GLfixed q) = 0;
    virtual void glNormal3x(GLfixed nx, GLfixed ny, GLfixed nz) = 0;
    virtual void glNormalPointer(GLenum type, GLsizei stride, const void *pointer) = 0;
    virtual void glOrthox(GLfixed l, GLfixed r, GLfixed b, GLfixed t, GLfixed n, GLfixed f) = 0;
    // Row alignment is 4 by default. A 5-pixel RGB row of bytes holds 15 bytes but is then read as
    // 16, so tightly packed rows need an alignment of 1.
    virtual void glPixelStorei(GLenum pname, GLint param) = 0;
    virtual void glPointParameterx(GLenum pname, GLfixed param) = 0;
    virtual void glPointParameterxv(GLenum pname, const GLfixed *params) = 0;
    virtual void glPointSizex(GLfixed size) = 0;
    virtual void glPolygonOffsetx(GLfixed factor, GLfixed units) = 0;
    // Popping a stack that holds a single matrix records GL_STACK_UNDERFLOW and changes nothing,
    // so each pop needs its push on the same matrix mode.
    virtual void glPopMatrix() = 0;
    virtual void glPushMatrix() = 0;
    // Rows arrive from the bottom up and honour the pack alignment. For RGBA bytes the destination
    // must hold width * height * 4 bytes, for example 1,228,800 for 640x480.
    virtual void glReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void *pixels) = 0;
    virtual void glRotatex(GLfixed angle, GLfixed x, GLfixed y, GLfixed z) = 0;
    virtual void glSampleCoverage(GLfloat value, GLboolean invert) = 0;
    virtual void glSampleCoveragex(GLclampx value, GLboolean invert) = 0;
    virtual void glScalex(GLfixed x, GLfixed y, GLfixed z) = 0;
    // The origin is the lower left corner. A box 100 high that starts 20 below the top of a
    // 480-high surface has y = 480 - 20 - 100 = 360.
    virtual void glScissor(GLint x, GLint y, GLsizei width, GLsizei height) = 0;
    virtual void glShadeModel(GLenum mode) = 0;
    virtual void glStencilFunc(GLenum func, GLint ref, GLuint mask) = 0;
    virtual void glStencilMask(GLuint mask) = 0;
    virtual void glStencilOp(GLenum fail, GLenum zfail, GLenum zpass) = 0;
    // Applies to the unit chosen by glClientActiveTexture. The stride runs from the start of one
    // vertex to the start of the next: three position floats followed by two coordinate floats
    // give a stride of 20 and a coordinate offset of 12. Zero means tightly packed.
    virtual void glTexCoordPointer(GLint size, GLenum type, GLsizei stride, const void *pointer) = 0;
    virtual void glTexEnvi(GLenum target, GLenum pname, GLint param) = 0;
    virtual void glTexEnvx(GLenum target, GLenum pname, GLfixed param) = 0;
    virtual void glTexEnviv(GLenum target, GLenum pname, const GLint *params) = 0;
    virtual void glTexEnvxv(GLenum target, GLenum pname, const GLfixed *params) = 0;
    // ES 1.1 does no format conversion, so internalformat must equal format. Null pixels allocate
    // the level with undefined contents, and the first row supplied lies at t = 0.
    virtual void glTexImage2D(GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height, GLint border, GLenum format, GLenum type, const void *pixels) = 0;
    // The default minifying filter uses mipmaps. A texture with only level 0 is incomplete until
    // the filter is set to GL_NEAREST or GL_LINEAR, and texturing then behaves as if disabled.
    virtual void glTexParameteri(GLenum target, GLenum pname, GLint param) = 0;
    virtual void glTexParameterx(GLenum target, GLenum pname, GLfixed param) = 0;
    virtual void glTexParameteriv(GLenum target, GLenum pname, const GLint *params) = 0;
    virtual void glTexParameterxv(GLenum target, GLenum pname, const GLfixed *params) = 0;
    virtual void glTexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width, GLsizei height, GLenum format, GLenum type, const void *pixels) = 0;
    virtual void glTranslatex(GLfixed x, GLfixed y, GLfixed z) = 0;
    virtual void glVertexPointer(GLint size, GLenum type, GLsizei stride, const void *pointer) = 0;
    virtual void glViewport(GLint x, GLint y, GLsizei width, GLsizei height) = 0;
    virtual void glPointSizePointerOES(GLenum type, GLsizei stride, const void *pointer) = 0;

    // Extensions.
    virtual void glBlendEquationSeparateOES(GLenum modeRGB, GLenum modeAlpha) = 0;
    virtual void glBlendFuncSeparateOES(GLenum srcRGB, GLenum dstRGB, GLenum srcAlpha, GLenum dstAlpha) = 0;
    virtual void glBlendEquationOES(GLenum mode) = 0;
    // The draw-texture calls place a rectangle in window coordinates and bypass the matrices. The
    // part of the texture shown comes from its crop rectangle, not from the texture coordinate
    // array.
    virtual void glDrawTexsOES(GLshort x, GLshort y, GLshort z, GLshort width, GLshort height) = 0;
    virtual void glDrawTexiOES(GLint x, GLint y, GLint z, GLint width, GLint height) = 0;
    virtual void glDrawTexxOES(GLfixed x, GLfixed y, GLfixed z, GLfixed width, GLfixed height) = 0;
    // The vector forms read five values in the order x, y, z, width, height.
    virtual void glDrawTexsvOES(const GLshort *coords) = 0;
    virtual void glDrawTexivOES(const GLint *coords) = 0;
    virtual void glDrawTexxvOES(const GLfixed *coords) = 0;
    virtual void glDrawTexfOES(GLfloat x, GLfloat y, GLfloat z, GLfloat width, GLfloat height) = 0;
    virtual void glDrawTexfvOES(const GLfloat *coords) = 0;
    virtual void glEGLImageTargetTexture2DOES(GLenum target, GLeglImageOES image) = 0;
    virtual void glEGLImageTargetRenderbufferStorageOES(GLenum target, GLeglImageOES image) = 0;
    virtual GLboolean glIsRenderbufferOES(GLuint renderbuffer) = 0;
    virtual void glBindRenderbufferOES(GLenum target, GLuint renderbuffer) = 0;
    virtual void glDeleteRenderbuffersOES(GLsizei n, const GLuint *renderbuffers) = 0;
    virtual void glGenRenderbuffersOES(GLsizei n, GLuint *renderbuffers) = 0;
    virtual void glRenderbufferStorageOES(GLenum target, GLenum internalformat, GLsizei width, GLsizei height) = 0;
    virtual void glGetRenderbufferParameterivOES(GLenum target, GLenum pname, GLint *params) = 0;
    virtual GLboolean glIsFramebufferOES(GLuint framebuffer) = 0;
    virtual void glBindFramebufferOES(GLenum target, GLuint framebuffer) = 0;
    virtual void glDeleteFramebuffersOES(GLsizei n, const GLuint *framebuffers) = 0;
    virtual void glGenFramebuffersOES(GLsizei n, GLuint *framebuffers) = 0;
    // Ask after the attachments are made and before drawing: rendering to an incomplete
    // framebuffer records an error and draws nothing.
    virtual GLenum glCheckFramebufferStatusOES(GLenum target) = 0;
    virtual void glFramebufferRenderbufferOES(GLenum target, GLenum attachment, GLenum renderbuffertarget, GLuint renderbuffer) = 0;
    virtual void glFramebufferTexture2DOES(GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level) = 0;
    virtual void glGetFramebufferAttachmentParameterivOES(GLenum target, GLenum attachment, GLenum pname, GLint *params) = 0;
    virtual void glGenerateMipmapOES(GLenum target) = 0;
    // Returns null on failure. The pointer is valid only until glUnmapBufferOES, and the buffer
    // must not be drawn from while it is mapped.
    virtual void * glMapBufferOES(GLenum target, GLenum access) = 0;
    // GL_FALSE means the contents were lost while mapped, and the data has to be uploaded again.
    virtual GLboolean glUnmapBufferOES(GLenum target) = 0;
    virtual void glGetBufferPointervOES(GLenum target, GLenum pname, void **params) = 0;
    virtual void glCurrentPaletteMatrixOES(GLuint matrixpaletteindex) = 0;
    // Copies the modelview matrix into the palette entry chosen by glCurrentPaletteMatrixOES, so
    // select the entry first.
    virtual void glLoadPaletteFromModelViewMatrixOES() = 0;
    virtual void glMatrixIndexPointerOES(GLint size, GLenum type, GLsizei stride, const void *pointer) = 0;
    virtual void glWeightPointerOES(GLint size, GLenum type, GLsizei stride, const void *pointer) = 0;
    // Fills 16 mantissas and 16 exponents; component i is mantissa[i] / 65536 * 2^exponent[i], so
    // 65536 with exponent 1 means 2.0. A set bit i in the result marks component i as invalid, and
    // 0 means that the whole matrix is usable.
    virtual GLbitfield glQueryMatrixxOES(GLfixed *mantissa, GLint *exponent) = 0;
    virtual void glTexGenfOES(GLenum coord, GLenum pname, GLfloat param) = 0;
    virtual void glTexGenfvOES(GLenum coord, GLenum pname, const GLfloat *params) = 0;
    virtual void glTexGeniOES(GLenum coord, GLenum pname, GLint param) = 0;
    virtual void glTexGenivOES(GLenum coord, GLenum pname, const GLint *params) = 0;
    virtual void glTexGenxOES(GLenum coord, GLenum pname, GLfixed param) = 0;
    virtual void glTexGenxvOES(GLenum coord, GLenum pname, const GLfixed *params) = 0;
    virtual void glGetTexGenfvOES(GLenum coord, GLenum pname, GLfloat *params) = 0;
    virtual void glGetTexGenivOES(GLenum coord, GLenum pname, GLint *params) = 0;
    virtual void glGetTexGenxvOES(GLenum coord, GLenum pname, GLfixed *params) = 0;
    virtual void glBindVertexArrayOES(GLuint array) = 0;
    virtual void glDeleteVertexArraysOES(GLsizei n, const GLuint *arrays) = 0;
    virtual void glGenVertexArraysOES(GLsizei n, GLuint *arrays) = 0;
    virtual GLboolean glIsVertexArrayOES(GLuint array) = 0;
    virtual void glRenderbufferStorageMultisampleAPPLE(GLenum target, GLsizei samples, GLenum internalformat, GLsizei width, GLsizei height) = 0;
    // Copies the samples of the read framebuffer into the draw framebuffer, so both must be bound
    // to their own targets before the call.
    virtual void glResolveMultisampleFramebufferAPPLE() = 0;
    virtual void glMultiDrawArraysEXT(GLenum mode, const GLint *first, const GLsizei *count, GLsizei primcount) = 0;
    // Takes primcount separate counts and index pointers, one pair for each draw; both arrays must
    // hold at least that many entries.
    virtual void glMultiDrawElementsEXT(GLenum mode, const GLsizei *count, GLenum type, const void *const*indices, GLsizei primcount) = 0;
    virtual void glClipPlanefIMG(GLenum p, const GLfloat *eqn) = 0;
    virtual void glClipPlanexIMG(GLenum p, const GLfixed *eqn) = 0;
};

// Only the destructors: the implementation side of the interface.
class IOpenGLES11Impl
{
public:
    // Shares no base with IOpenGLES11, so a pointer to one does not convert implicitly to the
    // other.
    virtual ~IOpenGLES11Impl() = default;
};

} // namespace Korv::Graphics
