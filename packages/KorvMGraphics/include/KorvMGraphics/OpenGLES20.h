/*
 * Turns the global GL functions into virtual calls on an object, so that a caller can hold an
 * interface and never name the GL library itself. A caller that has only the IGraphicsContext part
 * asks GetGraphicsInterface for the part it needs, casts the result and makes its GL calls through
 * that. The class declares no data of its own: bindings, programs and errors live in the current
 * GL context, so two of these objects used under one context would act on the same state. Calls
 * therefore depend on the calls before them, as in plain GL: bind before upload, link before use,
 * use before setting uniforms.
 */
#pragma once
// The OpenGL ES 2.0 context object: forwards every member to the system's OpenGL ES 2.0
// library (Mesa hands out a later, compatible version). Main thread only, with the context
// current.

#include <KorvMGraphics/IGraphicsContext.h>
#include <KorvMGraphics/IOpenGLES20.h>

namespace Korv::Graphics {

// The three bases are separate subobjects, generally at different addresses. A void* from
// GetGraphicsInterface must therefore be cast to exactly the interface whose name was asked for;
// casting it to a sibling base or to this class would go through the wrong vtable. The override on
// each GL member makes the build fail if its signature drifts from the interface.
class OpenGLES20 : public IGraphicsContext, public IOpenGLES20Impl, public IOpenGLES20
{
public:
    OpenGLES20();
    // Overrides a virtual destructor, so deleting the object through the base that declares it
    // runs this one too.
    ~OpenGLES20() override;

    // "Korv::Graphics::IGraphicsContext", "Korv::Graphics::IOpenGLES20" and
    // "Korv::Graphics::IOpenGLES20Impl", compared exactly; null for any other name.
    void* GetGraphicsInterface(const char* name) override;
    void PrintState() override;

    // Chooses the unit that later glBindTexture calls change. It takes the enum while a sampler
    // uniform takes the plain number: for unit 2, pass GL_TEXTURE2 here but 2 to glUniform1i.
    void glActiveTexture(GLenum texture) override;
    void glAttachShader(GLuint program, GLuint shader) override;
    // Takes effect at the next glLinkProgram only; a program already linked keeps its old
    // attribute locations until it is linked again.
    void glBindAttribLocation(GLuint program, GLuint index, const GLchar *name) override;
    void glBindBuffer(GLenum target, GLuint buffer) override;
    void glBindFramebuffer(GLenum target, GLuint framebuffer) override;
    void glBindRenderbuffer(GLenum target, GLuint renderbuffer) override;
    void glBindTexture(GLenum target, GLuint texture) override;
    void glBlendColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) override;
    void glBlendEquation(GLenum mode) override;
    void glBlendEquationSeparate(GLenum modeRGB, GLenum modeAlpha) override;
    void glBlendFunc(GLenum sfactor, GLenum dfactor) override;
    void glBlendFuncSeparate(GLenum sfactorRGB, GLenum dfactorRGB, GLenum sfactorAlpha, GLenum dfactorAlpha) override;
    // The size is in bytes and any earlier store of the bound buffer is replaced. Four vertices of
    // three floats need 4 * 3 * 4 = 48. Null data reserves the space and leaves its contents
    // undefined.
    void glBufferData(GLenum target, GLsizeiptr size, const void *data, GLenum usage) override;
    // Writes inside the store that glBufferData made and can't grow it: offset + size must stay
    // within that size, or GL records an error and changes nothing.
    void glBufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void *data) override;
    GLenum glCheckFramebufferStatus(GLenum target) override;
    // The scissor box and the colour, depth and stencil write masks apply here too. With
    // glDepthMask(GL_FALSE) still in force, a depth clear leaves the depth buffer as it was.
    void glClear(GLbitfield mask) override;
    void glClearColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) override;
    void glClearDepthf(GLfloat d) override;
    void glClearStencil(GLint s) override;
    void glColorMask(GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha) override;
    void glCompileShader(GLuint shader) override;
    void glCompressedTexImage2D(GLenum target, GLint level, GLenum internalformat, GLsizei width, GLsizei height, GLint border, GLsizei imageSize, const void *data) override;
    void glCompressedTexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width, GLsizei height, GLenum format, GLsizei imageSize, const void *data) override;
    void glCopyTexImage2D(GLenum target, GLint level, GLenum internalformat, GLint x, GLint y, GLsizei width, GLsizei height, GLint border) override;
    void glCopyTexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint x, GLint y, GLsizei width, GLsizei height) override;
    // Returns 0 on failure, which is never the name of a program.
    GLuint glCreateProgram() override;
    GLuint glCreateShader(GLenum type) override;
    void glCullFace(GLenum mode) override;
    void glDeleteBuffers(GLsizei n, const GLuint *buffers) override;
    void glDeleteFramebuffers(GLsizei n, const GLuint *framebuffers) override;
    void glDeleteProgram(GLuint program) override;
    void glDeleteRenderbuffers(GLsizei n, const GLuint *renderbuffers) override;
    // A shader still attached to a program is only marked, and goes away once it is detached. It
    // can so be deleted right after linking without harm to the program.
    void glDeleteShader(GLuint shader) override;
    void glDeleteTextures(GLsizei n, const GLuint *textures) override;
    void glDepthFunc(GLenum func) override;
    void glDepthMask(GLboolean flag) override;
    void glDepthRangef(GLfloat n, GLfloat f) override;
    void glDetachShader(GLuint program, GLuint shader) override;
    void glDisable(GLenum cap) override;
    void glDisableVertexAttribArray(GLuint index) override;
    void glDrawArrays(GLenum mode, GLint first, GLsizei count) override;
    // With an element array buffer bound, indices is a byte offset into it, not an address.
    // Starting at the seventh GL_UNSIGNED_SHORT index means 6 * 2 = 12, cast to a pointer.
    void glDrawElements(GLenum mode, GLsizei count, GLenum type, const void *indices) override;
    void glEnable(GLenum cap) override;
    void glEnableVertexAttribArray(GLuint index) override;
    void glFinish() override;
    void glFlush() override;
    void glFramebufferRenderbuffer(GLenum target, GLenum attachment, GLenum renderbuffertarget, GLuint renderbuffer) override;
    void glFramebufferTexture2D(GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level) override;
    void glFrontFace(GLenum mode) override;
    void glGenBuffers(GLsizei n, GLuint *buffers) override;
    void glGenerateMipmap(GLenum target) override;
    void glGenFramebuffers(GLsizei n, GLuint *framebuffers) override;
    void glGenRenderbuffers(GLsizei n, GLuint *renderbuffers) override;
    void glGenTextures(GLsizei n, GLuint *textures) override;
    void glGetActiveAttrib(GLuint program, GLuint index, GLsizei bufSize, GLsizei *length, GLint *size, GLenum *type, GLchar *name) override;
    void glGetActiveUniform(GLuint program, GLuint index, GLsizei bufSize, GLsizei *length, GLint *size, GLenum *type, GLchar *name) override;
    void glGetAttachedShaders(GLuint program, GLsizei maxCount, GLsizei *count, GLuint *shaders) override;
    // Gives -1 when the linked program has no active attribute of that name, which includes one
    // the shader compiler dropped because it has no effect. Check for it before passing the result
    // on as an unsigned index.
    GLint glGetAttribLocation(GLuint program, const GLchar *name) override;
    void glGetBooleanv(GLenum pname, GLboolean *data) override;
    void glGetBufferParameteriv(GLenum target, GLenum pname, GLint *params) override;
    // Reading an error also clears it, so a check placed between a call and its real handler takes
    // the error away from that handler.
    GLenum glGetError() override;
    void glGetFloatv(GLenum pname, GLfloat *data) override;
    void glGetFramebufferAttachmentParameteriv(GLenum target, GLenum attachment, GLenum pname, GLint *params) override;
    void glGetIntegerv(GLenum pname, GLint *data) override;
    void glGetProgramiv(GLuint program, GLenum pname, GLint *params) override;
    void glGetProgramInfoLog(GLuint program, GLsizei bufSize, GLsizei *length, GLchar *infoLog) override;
    void glGetRenderbufferParameteriv(GLenum target, GLenum pname, GLint *params) override;
    void glGetShaderiv(GLuint shader, GLenum pname, GLint *params) override;
    void glGetShaderInfoLog(GLuint shader, GLsizei bufSize, GLsizei *length, GLchar *infoLog) override;
    void glGetShaderPrecisionFormat(GLenum shadertype, GLenum precisiontype, GLint *range, GLint *precision) override;
    void glGetShaderSource(GLuint shader, GLsizei bufSize, GLsizei *length, GLchar *source) override;
    const GLubyte * glGetString(GLenum name) override;
    void glGetTexParameterfv(GLenum target, GLenum pname, GLfloat *params) override;
    void glGetTexParameteriv(GLenum target, GLenum pname, GLint *params) override;
    void glGetUniformfv(GLuint program, GLint location, GLfloat *params) override;
    void glGetUniformiv(GLuint program, GLint location, GLint *params) override;
    // Gives -1 for a name that isn't active. The glUniform calls ignore location -1 silently, so a
    // misspelt name shows up as a value that never arrives, not as an error. Ask again after each
    // link, since locations may change.
    GLint glGetUniformLocation(GLuint program, const GLchar *name) override;
    void glGetVertexAttribfv(GLuint index, GLenum pname, GLfloat *params) override;
    void glGetVertexAttribiv(GLuint index, GLenum pname, GLint *params) override;
    void glGetVertexAttribPointerv(GLuint index, GLenum pname, void **pointer) override;
    void glHint(GLenum target, GLenum mode) override;
    GLboolean glIsBuffer(GLuint buffer) override;
    GLboolean glIsEnabled(GLenum cap) override;
    GLboolean glIsFramebuffer(GLuint framebuffer) override;
    GLboolean glIsProgram(GLuint program) override;
    GLboolean glIsRenderbuffer(GLuint renderbuffer) override;
    GLboolean glIsShader(GLuint shader) override;
    GLboolean glIsTexture(GLuint texture) override;
    void glLineWidth(GLfloat width) override;
    // Failure is reported through GL_LINK_STATUS, not by a return value. A successful link sets
    // the program's uniforms back to zero, so they have to be set again.
    void glLinkProgram(GLuint program) override;
    // Row alignment is 4 by default for uploads and reads. A 3 pixel wide RGB row of bytes holds 9
    // bytes but is taken as 12, so tightly packed rows need GL_UNPACK_ALIGNMENT set to 1 first.
    void glPixelStorei(GLenum pname, GLint param) override;
    void glPolygonOffset(GLfloat factor, GLfloat units) override;
    void glReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void *pixels) override;
    void glReleaseShaderCompiler() override;
    void glRenderbufferStorage(GLenum target, GLenum internalformat, GLsizei width, GLsizei height) override;
    void glSampleCoverage(GLfloat value, GLboolean invert) override;
    void glScissor(GLint x, GLint y, GLsizei width, GLsizei height) override;
    void glShaderBinary(GLsizei count, const GLuint *shaders, GLenum binaryFormat, const void *binary, GLsizei length) override;
    // A null length array means that each string ends in a zero byte. GL copies the text, so the
    // strings can be freed once this returns.
    void glShaderSource(GLuint shader, GLsizei count, const GLchar *const*string, const GLint *length) override;
    void glStencilFunc(GLenum func, GLint ref, GLuint mask) override;
    void glStencilFuncSeparate(GLenum face, GLenum func, GLint ref, GLuint mask) override;
    void glStencilMask(GLuint mask) override;
    void glStencilMaskSeparate(GLenum face, GLuint mask) override;
    void glStencilOp(GLenum fail, GLenum zfail, GLenum zpass) override;
    void glStencilOpSeparate(GLenum face, GLenum sfail, GLenum dpfail, GLenum dppass) override;
    // ES 2.0 wants internalformat and format to be the same. Null pixels reserve the level without
    // filling it, as is usual for a render target.
    void glTexImage2D(GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height, GLint border, GLenum format, GLenum type, const void *pixels) override;
    void glTexParameterf(GLenum target, GLenum pname, GLfloat param) override;
    void glTexParameterfv(GLenum target, GLenum pname, const GLfloat *params) override;
    // The default minifying filter uses mipmaps. A texture with level 0 only is incomplete until
    // GL_TEXTURE_MIN_FILTER is set to GL_NEAREST or GL_LINEAR, and samples as black.
    void glTexParameteri(GLenum target, GLenum pname, GLint param) override;
    void glTexParameteriv(GLenum target, GLenum pname, const GLint *params) override;
    void glTexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width, GLsizei height, GLenum format, GLenum type, const void *pixels) override;
    // The glUniform calls write to the program made current by glUseProgram, and the value stays
    // with that program when another one is used.
    void glUniform1f(GLint location, GLfloat v0) override;
    void glUniform1fv(GLint location, GLsizei count, const GLfloat *value) override;
    void glUniform1i(GLint location, GLint v0) override;
    void glUniform1iv(GLint location, GLsizei count, const GLint *value) override;
    void glUniform2f(GLint location, GLfloat v0, GLfloat v1) override;
    void glUniform2fv(GLint location, GLsizei count, const GLfloat *value) override;
    void glUniform2i(GLint location, GLint v0, GLint v1) override;
    void glUniform2iv(GLint location, GLsizei count, const GLint *value) override;
    void glUniform3f(GLint location, GLfloat v0, GLfloat v1, GLfloat v2) override;
    void glUniform3fv(GLint location, GLsizei count, const GLfloat *value) override;
    void glUniform3i(GLint location, GLint v0, GLint v1, GLint v2) override;
    void glUniform3iv(GLint location, GLsizei count, const GLint *value) override;
    void glUniform4f(GLint location, GLfloat v0, GLfloat v1, GLfloat v2, GLfloat v3) override;
    void glUniform4fv(GLint location, GLsizei count, const GLfloat *value) override;
    void glUniform4i(GLint location, GLint v0, GLint v1, GLint v2, GLint v3) override;
    void glUniform4iv(GLint location, GLsizei count, const GLint *value) override;
    void glUniformMatrix2fv(GLint location, GLsizei count, GLboolean transpose, const GLfloat *value) override;
    void glUniformMatrix3fv(GLint location, GLsizei count, GLboolean transpose, const GLfloat *value) override;
    // The count is in matrices, not floats: 2 reads 32 floats, in column order. ES 2.0 accepts
    // only GL_FALSE for transpose.
    void glUniformMatrix4fv(GLint location, GLsizei count, GLboolean transpose, const GLfloat *value) override;
    void glUseProgram(GLuint program) override;
    void glValidateProgram(GLuint program) override;
    void glVertexAttrib1f(GLuint index, GLfloat x) override;
    void glVertexAttrib1fv(GLuint index, const GLfloat *v) override;
    void glVertexAttrib2f(GLuint index, GLfloat x, GLfloat y) override;
    void glVertexAttrib2fv(GLuint index, const GLfloat *v) override;
    void glVertexAttrib3f(GLuint index, GLfloat x, GLfloat y, GLfloat z) override;
    void glVertexAttrib3fv(GLuint index, const GLfloat *v) override;
    void glVertexAttrib4f(GLuint index, GLfloat x, GLfloat y, GLfloat z, GLfloat w) override;
    void glVertexAttrib4fv(GLuint index, const GLfloat *v) override;
    // Remembers the buffer bound to GL_ARRAY_BUFFER at this moment, so bind it first. For vertices
    // of three position floats and two texture floats, the stride is 20 bytes and the texture part
    // starts at offset 12. A stride of 0 means tightly packed.
    void glVertexAttribPointer(GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride, const void *pointer) override;
    void glViewport(GLint x, GLint y, GLsizei width, GLsizei height) override;
};

} // namespace Korv::Graphics
