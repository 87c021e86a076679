/*
 * Offers the shader-based GL API through virtual calls on an object that holds no state of its
 * own. The work follows a fixed chain: shaders are created, given source and compiled, then
 * attached to a program, which is linked and made current before its uniforms are set. Vertex
 * attributes are then pointed at data and enabled, and a draw call consumes the lot. The objects
 * and bindings belong to the GL context current on the calling thread, and errors wait there until
 * glGetError reads them.
 */
#pragma once
// The OpenGL ES 2.0 interface: one virtual member per function of the standard OpenGL ES 2.0
// header, named and typed like it, in its (alphabetical) order; 142 GL members in all. The
// platform hands it out for a view with an OpenGL ES 2.0 context, where the renderer draws
// with generated shaders.

#include <GLES2/gl2.h>

namespace Korv::Graphics {

// Has no common base with the ES 1.1 interface. Names found in both, such as glBindTexture, are
// separate virtual members here, so a pointer to one interface must never be cast to the other.
class IOpenGLES20
{
public:
    // Lets an owner that holds only this interface destroy the concrete object correctly.
    virtual ~IOpenGLES20() = default;

    virtual void glActiveTexture(GLenum texture) = 0;
    virtual void glAttachShader(GLuint program, GLuint shader) = 0;
    // Takes effect at the next glLinkProgram; on a program that is already linked, the old
    // locations stay in use until then.
    virtual void glBindAttribLocation(GLuint program, GLuint index, const GLchar *name) = 0;
    virtual void glBindBuffer(GLenum target, GLuint buffer) = 0;
    virtual void glBindFramebuffer(GLenum target, GLuint framebuffer) = 0;
    virtual void glBindRenderbuffer(GLenum target, GLuint renderbuffer) = 0;
    virtual void glBindTexture(GLenum target, GLuint texture) = 0;
    virtual void glBlendColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) = 0;
    virtual void glBlendEquation(GLenum mode) = 0;
    virtual void glBlendEquationSeparate(GLenum modeRGB, GLenum modeAlpha) = 0;
    virtual void glBlendFunc(GLenum sfactor, GLenum dfactor) = 0;
    // Weighs colour and alpha independently. With GL_SRC_ALPHA and GL_ONE_MINUS_SRC_ALPHA for
    // colour, a source alpha of 0.25 gives 0.25 * source + 0.75 * destination, while the alpha
    // pair can still keep the target's coverage correct.
    virtual void glBlendFuncSeparate(GLenum sfactorRGB, GLenum dfactorRGB, GLenum sfactorAlpha, GLenum dfactorAlpha) = 0;
    virtual void glBufferData(GLenum target, GLsizeiptr size, const void *data, GLenum usage) = 0;
    virtual void glBufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void *data) = 0;
    // Answers 0 when the call itself fails, so compare with GL_FRAMEBUFFER_COMPLETE instead of
    // testing for non-zero.
    virtual GLenum glCheckFramebufferStatus(GLenum target) = 0;
    virtual void glClear(GLbitfield mask) = 0;
    virtual void glClearColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) = 0;
    virtual void glClearDepthf(GLfloat d) = 0;
    virtual void glClearStencil(GLint s) = 0;
    virtual void glColorMask(GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha) = 0;
    // Reports nothing directly. Success has to be read with glGetShaderiv and GL_COMPILE_STATUS,
    // and the reason for a failure with glGetShaderInfoLog.
    virtual void glCompileShader(GLuint shader) = 0;
    virtual void glCompressedTexImage2D(GLenum target, GLint level, GLenum internalformat, GLsizei width, GLsizei height, GLint border, GLsizei imageSize, const void *data) = 0;
    virtual void glCompressedTexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width, GLsizei height, GLenum format, GLsizei imageSize, const void *data) = 0;
    virtual void glCopyTexImage2D(GLenum target, GLint level, GLenum internalformat, GLint x, GLint y, GLsizei width, GLsizei height, GLint border) = 0;
    virtual void glCopyTexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint x, GLint y, GLsizei width, GLsizei height) = 0;
    virtual GLuint glCreateProgram() = 0;
    // Returns 0 on failure, which is never a valid shader name.
    virtual GLuint glCreateShader(GLenum type) = 0;
    virtual void glCullFace(GLenum mode) = 0;
    virtual void glDeleteBuffers(GLsizei n, const GLuint *buffers) = 0;
    virtual void glDeleteFramebuffers(GLsizei n, const GLuint *framebuffers) = 0;
    virtual void glDeleteProgram(GLuint program) = 0;
    virtual void glDeleteRenderbuffers(GLsizei n, const GLuint *renderbuffers) = 0;
    // A shader still attached to a program is only marked, and goes away once it is detached or
    // the program is deleted. It may therefore be deleted right after a link without harming the
    // program.
    virtual void glDeleteShader(GLuint shader) = 0;
    virtual void glDeleteTextures(GLsizei n, const GLuint *textures) = 0;
    virtual void glDepthFunc(GLenum func) = 0;
    virtual void glDepthMask(GLboolean flag) = 0;
    virtual void glDepthRangef(GLfloat n, GLfloat f) = 0;
    virtual void glDetachShader(GLuint program, GLuint shader) = 0;
    virtual void glDisable(GLenum cap) = 0;
    virtual void glDisableVertexAttribArray(GLuint index) = 0;
    virtual void glDrawArrays(GLenum mode, GLint first, GLsizei count) = 0;
    virtual void glDrawElements(GLenum mode, GLsizei count, GLenum type, const void *indices) = 0;
    virtual void glEnable(GLenum cap) = 0;
    // Attribute arrays start out disabled. A disabled one feeds the same constant, set by the
    // glVertexAttrib calls, to every vertex, so a forgotten enable shows up as collapsed geometry
    // and not as an error.
    virtual void glEnableVertexAttribArray(GLuint index) = 0;
    virtual void glFinish() = 0;
    virtual void glFlush() = 0;
    virtual void glFramebufferRenderbuffer(GLenum target, GLenum attachment, GLenum renderbuffertarget, GLuint renderbuffer) = 0;
    virtual void glFramebufferTexture2D(GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level) = 0;
    virtual void glFrontFace(GLenum mode) = 0;
    virtual void glGenBuffers(GLsizei n, GLuint *buffers) = 0;
    // Builds the smaller levels from level 0, so call it after the upload and again whenever level
    // 0 changes. Without an extension the sides must be powers of two.
    virtual void glGenerateMipmap(GLenum target) = 0;
    virtual void glGenFramebuffers(GLsizei n, GLuint *framebuffers) = 0;
    virtual void glGenRenderbuffers(GLsizei n, GLuint *renderbuffers) = 0;
    virtual void glGenTextures(GLsizei n, GLuint *textures) = 0;
    // The bufSize argument counts the terminating zero, whereas the returned length does not: a
    // name of 8 characters needs a buffer of 9. Length may be null when it is not wanted.
    virtual void glGetActiveAttrib(GLuint program, GLuint index, GLsizei bufSize, GLsizei *length, GLint *size, GLenum *type, GLchar *name) = 0;
    virtual void glGetActiveUniform(GLuint program, GLuint index, GLsizei bufSize, GLsizei *length, GLint *size, GLenum *type, GLchar *name) = 0;
    virtual void glGetAttachedShaders(GLuint program, GLsizei maxCount, GLsizei *count, GLuint *shaders) = 0;
    // Returns -1 for a name that is not an active attribute, which includes one the linker dropped
    // because the shader does not use it. Check before passing the result on as an unsigned index.
    virtual GLint glGetAttribLocation(GLuint program, const GLchar *name) = 0;
    virtual void glGetBooleanv(GLenum pname, GLboolean *data) = 0;
    virtual void glGetBufferParameteriv(GLenum target, GLenum pname, GLint *params) = 0;
    virtual GLenum glGetError() = 0;
    virtual void glGetFloatv(GLenum pname, GLfloat *data) = 0;
    virtual void glGetFramebufferAttachmentParameteriv(GLenum target, GLenum attachment, GLenum pname, GLint *params) = 0;
    virtual void glGetIntegerv(GLenum pname, GLint *data) = 0;
    virtual void glGetProgramiv(GLuint program, GLenum pname, GLint *params) = 0;
    // GL_INFO_LOG_LENGTH already includes the terminating zero, so a buffer of that size takes the
    // whole log. A length of 0 means that there is no log.
    virtual void glGetProgramInfoLog(GLuint program, GLsizei bufSize, GLsizei *length, GLchar *infoLog) = 0;
    virtual void glGetRenderbufferParameteriv(GLenum target, GLenum pname, GLint *params) = 0;
    virtual void glGetShaderiv(GLuint shader, GLenum pname, GLint *params) = 0;
    virtual void glGetShaderInfoLog(GLuint shader, GLsizei bufSize, GLsizei *length, GLchar *infoLog) = 0;
    // Writes two integers to range and one to precision, as base-2 logarithms. A single-precision
    // float reports 127, 127 and 23; zeros mean that the precision is not supported for that
    // shader type.
    virtual void glGetShaderPrecisionFormat(GLenum shadertype, GLenum precisiontype, GLint *range, GLint *precision) = 0;
    virtual void glGetShaderSource(GLuint shader, GLsizei bufSize, GLsizei *length, GLchar *source) = 0;
    virtual const GLubyte * glGetString(GLenum name) = 0;
    virtual void glGetTexParameterfv(GLenum target, GLenum pname, GLfloat *params) = 0;
    virtual void glGetTexParameteriv(GLenum target, GLenum pname, GLint *params) = 0;
    virtual void glGetUniformfv(GLuint program, GLint location, GLfloat *params) = 0;
    virtual void glGetUniformiv(GLuint program, GLint location, GLint *params) = 0;
    // Valid only for a linked program, and must be asked again after a relink. An inactive name
    // gives -1, which the glUniform calls silently ignore, so a misspelt name raises no error.
    virtual GLint glGetUniformLocation(GLuint program, const GLchar *name) = 0;
    virtual void glGetVertexAttribfv(GLuint index, GLenum pname, GLfloat *params) = 0;
    virtual void glGetVertexAttribiv(GLuint index, GLenum pname, GLint *params) = 0;
    virtual void glGetVertexAttribPointerv(GLuint index, GLenum pname, void **pointer) = 0;
    virtual void glHint(GLenum target, GLenum mode) = 0;
    virtual GLboolean glIsBuffer(GLuint buffer) = 0;
    virtual GLboolean glIsEnabled(GLenum cap) = 0;
    virtual GLboolean glIsFramebuffer(GLuint framebuffer) = 0;
    virtual GLboolean glIsProgram(GLuint program) = 0;
    virtual GLboolean glIsRenderbuffer(GLuint renderbuffer) = 0;
    virtual GLboolean glIsShader(GLuint shader) = 0;
    virtual GLboolean glIsTexture(GLuint texture) = 0;
    virtual void glLineWidth(GLfloat width) = 0;
    // Resets the program's uniforms to zero when it succeeds, so they must be set again after each
    // link. The outcome is read with glGetProgramiv and GL_LINK_STATUS.
    virtual void glLinkProgram(GLuint program) = 0;
    virtual void glPixelStorei(GLenum pname, GLint param) = 0;
    virtual void glPolygonOffset(GLfloat factor, GLfloat units) = 0;
    virtual void glReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void *pixels) = 0;
    virtual void glReleaseShaderCompiler() = 0;
    virtual void glRenderbufferStorage(GLenum target, GLenum internalformat, GLsizei width, GLsizei height) = 0;
    virtual void glSampleCoverage(GLfloat value, GLboolean invert) = 0;
    virtual void glScissor(GLint x, GLint y, GLsizei width, GLsizei height) = 0;
    virtual void glShaderBinary(GLsizei count, const GLuint *shaders, GLenum binaryFormat, const void *binary, GLsizei length) = 0;
    // Copies the strings and replaces earlier source, so the caller's memory may go at once. A
    // null length array means that every string ends in a zero; otherwise a negative entry says so
    // for that one string.
    virtual void glShaderSource(GLuint shader, GLsizei count, const GLchar *const*string, const GLint *length) = 0;
    virtual void glStencilFunc(GLenum func, GLint ref, GLuint mask) = 0;
    virtual void glStencilFuncSeparate(GLenum face, GLenum func, GLint ref, GLuint mask) = 0;
    virtual void glStencilMask(GLuint mask) = 0;
    virtual void glStencilMaskSeparate(GLenum face, GLuint mask) = 0;
    virtual void glStencilOp(GLenum fail, GLenum zfail, GLenum zpass) = 0;
    virtual void glStencilOpSeparate(GLenum face, GLenum sfail, GLenum dpfail, GLenum dppass) = 0;
    virtual void glTexImage2D(GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height, GLint border, GLenum format, GLenum type, const void *pixels) = 0;
    virtual void glTexParameterf(GLenum target, GLenum pname, GLfloat param) = 0;
    virtual void glTexParameterfv(GLenum target, GLenum pname, const GLfloat *params) = 0;
    // Without an extension, a texture whose sides are not powers of two needs clamp-to-edge
    // wrapping and a filter without mipmaps; otherwise sampling it returns black.
    virtual void glTexParameteri(GLenum target, GLenum pname, GLint param) = 0;
    virtual void glTexParameteriv(GLenum target, GLenum pname, const GLint *params) = 0;
    virtual void glTexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width, GLsizei height, GLenum format, GLenum type, const void *pixels) = 0;
    // The uniform members write to the program made current by glUseProgram, not to one passed in.
    // The values are kept per program and survive a switch to another.
    virtual void glUniform1f(GLint location, GLfloat v0) = 0;
    virtual void glUniform1fv(GLint location, GLsizei count, const GLfloat *value) = 0;
    // Samplers are set with this call and take the unit's index: 1 for GL_TEXTURE1, not the enum
    // value itself.
    virtual void glUniform1i(GLint location, GLint v0) = 0;
    virtual void glUniform1iv(GLint location, GLsizei count, const GLint *value) = 0;
    virtual void glUniform2f(GLint location, GLfloat v0, GLfloat v1) = 0;
    virtual void glUniform2fv(GLint location, GLsizei count, const GLfloat *value) = 0;
    virtual void glUniform2i(GLint location, GLint v0, GLint v1) = 0;
    virtual void glUniform2iv(GLint location, GLsizei count, const GLint *value) = 0;
    virtual void glUniform3f(GLint location, GLfloat v0, GLfloat v1, GLfloat v2) = 0;
    virtual void glUniform3fv(GLint location, GLsizei count, const GLfloat *value) = 0;
    virtual void glUniform3i(GLint location, GLint v0, GLint v1, GLint v2) = 0;
    virtual void glUniform3iv(GLint location, GLsizei count, const GLint *value) = 0;
    virtual void glUniform4f(GLint location, GLfloat v0, GLfloat v1, GLfloat v2, GLfloat v3) = 0;
    // Count is the number of array elements, not of floats: a count of 3 reads 12 floats.
    virtual void glUniform4fv(GLint location, GLsizei count, const GLfloat *value) = 0;
    virtual void glUniform4i(GLint location, GLint v0, GLint v1, GLint v2, GLint v3) = 0;
    virtual void glUniform4iv(GLint location, GLsizei count, const GLint *value) = 0;
    virtual void glUniformMatrix2fv(GLint location, GLsizei count, GLboolean transpose, const GLfloat *value) = 0;
    virtual void glUniformMatrix3fv(GLint location, GLsizei count, GLboolean transpose, const GLfloat *value) = 0;
    // Transpose must be GL_FALSE in ES 2.0, so matrices have to arrive in column-major order. A
    // count of 2 reads 32 floats.
    virtual void glUniformMatrix4fv(GLint location, GLsizei count, GLboolean transpose, const GLfloat *value) = 0;
    virtual void glUseProgram(GLuint program) = 0;
    // Judges the program against the GL state at this moment, so the answer can change with the
    // next state change; it is a debugging aid, not a substitute for the link check.
    virtual void glValidateProgram(GLuint program) = 0;
    // The components not given become y = 0, z = 0 and w = 1.
    virtual void glVertexAttrib1f(GLuint index, GLfloat x) = 0;
    virtual void glVertexAttrib1fv(GLuint index, const GLfloat *v) = 0;
    virtual void glVertexAttrib2f(GLuint index, GLfloat x, GLfloat y) = 0;
    virtual void glVertexAttrib2fv(GLuint index, const GLfloat *v) = 0;
    virtual void glVertexAttrib3f(GLuint index, GLfloat x, GLfloat y, GLfloat z) = 0;
    virtual void glVertexAttrib3fv(GLuint index, const GLfloat *v) = 0;
    virtual void glVertexAttrib4f(GLuint index, GLfloat x, GLfloat y, GLfloat z, GLfloat w) = 0;
    virtual void glVertexAttrib4fv(GLuint index, const GLfloat *v) = 0;
    // Remembers the buffer bound to GL_ARRAY_BUFFER now, so a later bind does not redirect the
    // attribute. With normalized set, an unsigned byte of 255 reaches the shader as 1.0, and
    // without it as 255.0. Three position floats followed by four colour bytes give a stride of 16
    // and a colour offset of 12.
    virtual void glVertexAttribPointer(GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride, const void *pointer) = 0;
    // Does not follow the size of the target by itself: set it again after a resize or after
    // binding a framebuffer of another size.
    virtual void glViewport(GLint x, GLint y, GLsizei width, GLsizei height) = 0;
};

// Carries no GL members, so nothing can be drawn through a pointer of this type.
class IOpenGLES20Impl
{
public:
    virtual ~IOpenGLES20Impl() = default;
};

} // namespace Korv::Graphics
