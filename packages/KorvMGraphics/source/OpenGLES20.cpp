/*
 * Answers interface requests by name and passes OpenGL ES 2.0 calls on to the platform's GL
 * library. A caller asks GetGraphicsInterface for a view of the object, then calls GL through it;
 * each gl method hands its arguments unchanged to the global function of the same name and returns
 * its result, if it has one. No method here copies GL state or checks for errors, so bindings,
 * objects and error flags live in the context current on the calling thread. That context must be
 * current before a gl method is called, and the order GL needs is left to the caller.
 */
#include <KorvMGraphics/OpenGLES20.h>

#include <cstring>

namespace Korv::Graphics {

OpenGLES20::OpenGLES20() = default;

OpenGLES20::~OpenGLES20() = default;

// Finds the interface by comparing text, so the match is exact, including case and namespace. The
// result points into this object and hands over no ownership. The caller must cast it back to the
// very interface it named, because a void pointer carries no type to check against.
void* OpenGLES20::GetGraphicsInterface(const char* name)
{
    // strcmp needs a real string, so this test has to come before the comparisons.
    if (!name)
        return nullptr;
    // The cast to the interface comes before the conversion to void*: with several bases, each can
    // sit at its own address inside the object, and returning plain this would give the address of
    // the whole object instead.
    if (std::strcmp(name, "Korv::Graphics::IGraphicsContext") == 0)
        return static_cast<IGraphicsContext*>(this);
    // strcmp compares up to the closing zero, so this test does not also catch the longer
    // IOpenGLES20Impl name, and the order of the two does not matter.
    if (std::strcmp(name, "Korv::Graphics::IOpenGLES20") == 0)
        return static_cast<IOpenGLES20*>(this);
    if (std::strcmp(name, "Korv::Graphics::IOpenGLES20Impl") == 0)
        return static_cast<IOpenGLES20Impl*>(this);
    // A name of another API, such as "Korv::Graphics::IOpenGLES11", ends here, so null tells the
    // caller that this object does not offer it.
    return nullptr;
}

// Prints nothing and makes no GL call.
void OpenGLES20::PrintState()
{
}

// The leading :: picks the global function. Without it the name would resolve to this member and
// the call would recurse until the stack ran out; the same goes for each wrapper below. The unit
// chosen here stays selected and decides where a later glBindTexture lands.
void OpenGLES20::glActiveTexture(GLenum texture)
{
    ::glActiveTexture(texture);
}

void OpenGLES20::glAttachShader(GLuint program, GLuint shader)
{
    ::glAttachShader(program, shader);
}

// A location set here counts from the next glLinkProgram on, so it has to be set before linking; a
// program already linked keeps its old locations.
void OpenGLES20::glBindAttribLocation(GLuint program, GLuint index, const GLchar *name)
{
    ::glBindAttribLocation(program, index, name);
}

void OpenGLES20::glBindBuffer(GLenum target, GLuint buffer)
{
    ::glBindBuffer(target, buffer);
}

// Zero goes back to the default framebuffer. Where a platform presents through a framebuffer
// object of its own, zero is not the screen, so the earlier binding must be saved and restored
// instead.
void OpenGLES20::glBindFramebuffer(GLenum target, GLuint framebuffer)
{
    ::glBindFramebuffer(target, framebuffer);
}

void OpenGLES20::glBindRenderbuffer(GLenum target, GLuint renderbuffer)
{
    ::glBindRenderbuffer(target, renderbuffer);
}

void OpenGLES20::glBindTexture(GLenum target, GLuint texture)
{
    ::glBindTexture(target, texture);
}

void OpenGLES20::glBlendColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha)
{
    ::glBlendColor(red, green, blue, alpha);
}

void OpenGLES20::glBlendEquation(GLenum mode)
{
    ::glBlendEquation(mode);
}

void OpenGLES20::glBlendEquationSeparate(GLenum modeRGB, GLenum modeAlpha)
{
    ::glBlendEquationSeparate(modeRGB, modeAlpha);
}

void OpenGLES20::glBlendFunc(GLenum sfactor, GLenum dfactor)
{
    ::glBlendFunc(sfactor, dfactor);
}

void OpenGLES20::glBlendFuncSeparate(GLenum sfactorRGB, GLenum dfactorRGB, GLenum sfactorAlpha, GLenum dfactorAlpha)
{
    ::glBlendFuncSeparate(sfactorRGB, dfactorRGB, sfactorAlpha, dfactorAlpha);
}

// Replaces the whole store of the bound buffer. Null data reserves size bytes with undefined
// contents, to be filled later through glBufferSubData.
void OpenGLES20::glBufferData(GLenum target, GLsizeiptr size, const void *data, GLenum usage)
{
    ::glBufferData(target, size, data, usage);
}

// Writes inside the existing store and cannot grow it: offset 16 with size 32 touches bytes 16 to
// 47, so the store must hold at least 48.
void OpenGLES20::glBufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void *data)
{
    ::glBufferSubData(target, offset, size, data);
}

// Zero here means the check itself failed, so compare the result with GL_FRAMEBUFFER_COMPLETE
// instead of testing it for zero.
GLenum OpenGLES20::glCheckFramebufferStatus(GLenum target)
{
    return ::glCheckFramebufferStatus(target);
}

// Clearing obeys the scissor box and the write masks: a glDepthMask(GL_FALSE) left from an earlier
// pass keeps the depth buffer from being cleared.
void OpenGLES20::glClear(GLbitfield mask)
{
    ::glClear(mask);
}

void OpenGLES20::glClearColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha)
{
    ::glClearColor(red, green, blue, alpha);
}

void OpenGLES20::glClearDepthf(GLfloat d)
{
    ::glClearDepthf(d);
}

void OpenGLES20::glClearStencil(GLint s)
{
    ::glClearStencil(s);
}

void OpenGLES20::glColorMask(GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha)
{
    ::glColorMask(red, green, blue, alpha);
}

// A failed compile is not reported here. The caller reads GL_COMPILE_STATUS through glGetShaderiv,
// then the text through glGetShaderInfoLog.
void OpenGLES20::glCompileShader(GLuint shader)
{
    ::glCompileShader(shader);
}

// imageSize must agree with the format and the dimensions: 8 by 8 texels in a format with 8-byte
// blocks of 4 by 4 make 4 blocks, so 32 bytes.
void OpenGLES20::glCompressedTexImage2D(GLenum target, GLint level, GLenum internalformat, GLsizei width, GLsizei height, GLint border, GLsizei imageSize, const void *data)
{
    ::glCompressedTexImage2D(target, level, internalformat, width, height, border, imageSize, data);
}

void OpenGLES20::glCompressedTexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width, GLsizei height, GLenum format, GLsizei imageSize, const void *data)
{
    ::glCompressedTexSubImage2D(target, level, xoffset, yoffset, width, height, format, imageSize, data);
}

void OpenGLES20::glCopyTexImage2D(GLenum target, GLint level, GLenum internalformat, GLint x, GLint y, GLsizei width, GLsizei height, GLint border)
{
    ::glCopyTexImage2D(target, level, internalformat, x, y, width, height, border);
}

void OpenGLES20::glCopyTexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint x, GLint y, GLsizei width, GLsizei height)
{
    ::glCopyTexSubImage2D(target, level, xoffset, yoffset, x, y, width, height);
}

// Zero means that no program could be made; glCreateShader reports failure the same way.
GLuint OpenGLES20::glCreateProgram()
{
    return ::glCreateProgram();
}

GLuint OpenGLES20::glCreateShader(GLenum type)
{
    return ::glCreateShader(type);
}

void OpenGLES20::glCullFace(GLenum mode)
{
    ::glCullFace(mode);
}

// n counts names, not bytes. Zeros in the array are skipped, so a partly filled array can be
// passed whole.
void OpenGLES20::glDeleteBuffers(GLsizei n, const GLuint *buffers)
{
    ::glDeleteBuffers(n, buffers);
}

void OpenGLES20::glDeleteFramebuffers(GLsizei n, const GLuint *framebuffers)
{
    ::glDeleteFramebuffers(n, framebuffers);
}

// A program still in use is only marked and goes away once it is no longer current.
void OpenGLES20::glDeleteProgram(GLuint program)
{
    ::glDeleteProgram(program);
}

void OpenGLES20::glDeleteRenderbuffers(GLsizei n, const GLuint *renderbuffers)
{
    ::glDeleteRenderbuffers(n, renderbuffers);
}

// A shader still attached to a program is only marked for deletion, so it can be deleted after
// linking without harming the program.
void OpenGLES20::glDeleteShader(GLuint shader)
{
    ::glDeleteShader(shader);
}

void OpenGLES20::glDeleteTextures(GLsizei n, const GLuint *textures)
{
    ::glDeleteTextures(n, textures);
}

void OpenGLES20::glDepthFunc(GLenum func)
{
    ::glDepthFunc(func);
}

void OpenGLES20::glDepthMask(GLboolean flag)
{
    ::glDepthMask(flag);
}

void OpenGLES20::glDepthRangef(GLfloat n, GLfloat f)
{
    ::glDepthRangef(n, f);
}

void OpenGLES20::glDetachShader(GLuint program, GLuint shader)
{
    ::glDetachShader(program, shader);
}

void OpenGLES20::glDisable(GLenum cap)
{
    ::glDisable(cap);
}

void OpenGLES20::glDisableVertexAttribArray(GLuint index)
{
    ::glDisableVertexAttribArray(index);
}

// count is in vertices, not primitives: two separate triangles in GL_TRIANGLES mode take 6.
void OpenGLES20::glDrawArrays(GLenum mode, GLint first, GLsizei count)
{
    ::glDrawArrays(mode, first, count);
}

// With a buffer bound to GL_ELEMENT_ARRAY_BUFFER, indices is a byte offset into it; otherwise it
// is an address in client memory. Starting at the seventh GL_UNSIGNED_SHORT index means offset 12.
void OpenGLES20::glDrawElements(GLenum mode, GLsizei count, GLenum type, const void *indices)
{
    ::glDrawElements(mode, count, type, indices);
}

void OpenGLES20::glEnable(GLenum cap)
{
    ::glEnable(cap);
}

void OpenGLES20::glEnableVertexAttribArray(GLuint index)
{
    ::glEnableVertexAttribArray(index);
}

// Waits until the commands issued so far are complete, which can stall the frame; glFlush only
// sends them off.
void OpenGLES20::glFinish()
{
    ::glFinish();
}

void OpenGLES20::glFlush()
{
    ::glFlush();
}

void OpenGLES20::glFramebufferRenderbuffer(GLenum target, GLenum attachment, GLenum renderbuffertarget, GLuint renderbuffer)
{
    ::glFramebufferRenderbuffer(target, attachment, renderbuffertarget, renderbuffer);
}

void OpenGLES20::glFramebufferTexture2D(GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level)
{
    ::glFramebufferTexture2D(target, attachment, textarget, texture, level);
}

void OpenGLES20::glFrontFace(GLenum mode)
{
    ::glFrontFace(mode);
}

void OpenGLES20::glGenBuffers(GLsizei n, GLuint *buffers)
{
    ::glGenBuffers(n, buffers);
}

// Works on the texture bound to target and derives the smaller levels from level 0, so it must run
// again after level 0 changes.
void OpenGLES20::glGenerateMipmap(GLenum target)
{
    ::glGenerateMipmap(target);
}

void OpenGLES20::glGenFramebuffers(GLsizei n, GLuint *framebuffers)
{
    ::glGenFramebuffers(n, framebuffers);
}

void OpenGLES20::glGenRenderbuffers(GLsizei n, GLuint *renderbuffers)
{
    ::glGenRenderbuffers(n, renderbuffers);
}

void OpenGLES20::glGenTextures(GLsizei n, GLuint *textures)
{
    ::glGenTextures(n, textures);
}

// bufSize includes the closing zero: 16 leaves room for 15 characters. length may be null if the
// caller does not need it.
void OpenGLES20::glGetActiveAttrib(GLuint program, GLuint index, GLsizei bufSize, GLsizei *length, GLint *size, GLenum *type, GLchar *name)
{
    ::glGetActiveAttrib(program, index, bufSize, length, size, type, name);
}

void OpenGLES20::glGetActiveUniform(GLuint program, GLuint index, GLsizei bufSize, GLsizei *length, GLint *size, GLenum *type, GLchar *name)
{
    ::glGetActiveUniform(program, index, bufSize, length, size, type, name);
}

void OpenGLES20::glGetAttachedShaders(GLuint program, GLsizei maxCount, GLsizei *count, GLuint *shaders)
{
    ::glGetAttachedShaders(program, maxCount, count, shaders);
}

// An unknown name gives -1. The calls that take an attribute index use an unsigned type, where -1
// turns into a huge index, so test the result before passing it on.
GLint OpenGLES20::glGetAttribLocation(GLuint program, const GLchar *name)
{
    return ::glGetAttribLocation(program, name);
}

void OpenGLES20::glGetBooleanv(GLenum pname, GLboolean *data)
{
    ::glGetBooleanv(pname, data);
}

void OpenGLES20::glGetBufferParameteriv(GLenum target, GLenum pname, GLint *params)
{
    ::glGetBufferParameteriv(target, pname, params);
}

// Reading an error also clears it, so a check made here hides that error from later ones. The
// wrappers never ask on their own, and an error stays pending until a caller does.
GLenum OpenGLES20::glGetError()
{
    return ::glGetError();
}

void OpenGLES20::glGetFloatv(GLenum pname, GLfloat *data)
{
    ::glGetFloatv(pname, data);
}

void OpenGLES20::glGetFramebufferAttachmentParameteriv(GLenum target, GLenum attachment, GLenum pname, GLint *params)
{
    ::glGetFramebufferAttachmentParameteriv(target, attachment, pname, params);
}

void OpenGLES20::glGetIntegerv(GLenum pname, GLint *data)
{
    ::glGetIntegerv(pname, data);
}

void OpenGLES20::glGetProgramiv(GLuint program, GLenum pname, GLint *params)
{
    ::glGetProgramiv(program, pname, params);
}

void OpenGLES20::glGetProgramInfoLog(GLuint program, GLsizei bufSize, GLsizei *length, GLchar *infoLog)
{
    ::glGetProgramInfoLog(program, bufSize, length, infoLog);
}

void OpenGLES20::glGetRenderbufferParameteriv(GLenum target, GLenum pname, GLint *params)
{
    ::glGetRenderbufferParameteriv(target, pname, params);
}

void OpenGLES20::glGetShaderiv(GLuint shader, GLenum pname, GLint *params)
{
    ::glGetShaderiv(shader, pname, params);
}

void OpenGLES20::glGetShaderInfoLog(GLuint shader, GLsizei bufSize, GLsizei *length, GLchar *infoLog)
{
    ::glGetShaderInfoLog(shader, bufSize, length, infoLog);
}

// range receives two values and precision one, so range needs room for two GLint.
void OpenGLES20::glGetShaderPrecisionFormat(GLenum shadertype, GLenum precisiontype, GLint *range, GLint *precision)
{
    ::glGetShaderPrecisionFormat(shadertype, precisiontype, range, precision);
}

void OpenGLES20::glGetShaderSource(GLuint shader, GLsizei bufSize, GLsizei *length, GLchar *source)
{
    ::glGetShaderSource(shader, bufSize, length, source);
}

// The string belongs to the GL library and must not be freed. An unknown name gives null.
const GLubyte * OpenGLES20::glGetString(GLenum name)
{
    return ::glGetString(name);
}

void OpenGLES20::glGetTexParameterfv(GLenum target, GLenum pname, GLfloat *params)
{
    ::glGetTexParameterfv(target, pname, params);
}

void OpenGLES20::glGetTexParameteriv(GLenum target, GLenum pname, GLint *params)
{
    ::glGetTexParameteriv(target, pname, params);
}

void OpenGLES20::glGetUniformfv(GLuint program, GLint location, GLfloat *params)
{
    ::glGetUniformfv(program, location, params);
}

void OpenGLES20::glGetUniformiv(GLuint program, GLint location, GLint *params)
{
    ::glGetUniformiv(program, location, params);
}

// Gives -1 also for a uniform that the shader declares but does not use. The glUniform calls
// ignore location -1, so, unlike an attribute location, the result can be passed on untested.
GLint OpenGLES20::glGetUniformLocation(GLuint program, const GLchar *name)
{
    return ::glGetUniformLocation(program, name);
}

void OpenGLES20::glGetVertexAttribfv(GLuint index, GLenum pname, GLfloat *params)
{
    ::glGetVertexAttribfv(index, pname, params);
}

void OpenGLES20::glGetVertexAttribiv(GLuint index, GLenum pname, GLint *params)
{
    ::glGetVertexAttribiv(index, pname, params);
}

void OpenGLES20::glGetVertexAttribPointerv(GLuint index, GLenum pname, void **pointer)
{
    ::glGetVertexAttribPointerv(index, pname, pointer);
}

void OpenGLES20::glHint(GLenum target, GLenum mode)
{
    ::glHint(target, mode);
}

// A name from glGenBuffers becomes a buffer at its first bind, so this answers false between the
// two calls.
GLboolean OpenGLES20::glIsBuffer(GLuint buffer)
{
    return ::glIsBuffer(buffer);
}

GLboolean OpenGLES20::glIsEnabled(GLenum cap)
{
    return ::glIsEnabled(cap);
}

GLboolean OpenGLES20::glIsFramebuffer(GLuint framebuffer)
{
    return ::glIsFramebuffer(framebuffer);
}

GLboolean OpenGLES20::glIsProgram(GLuint program)
{
    return ::glIsProgram(program);
}

GLboolean OpenGLES20::glIsRenderbuffer(GLuint renderbuffer)
{
    return ::glIsRenderbuffer(renderbuffer);
}

GLboolean OpenGLES20::glIsShader(GLuint shader)
{
    return ::glIsShader(shader);
}

GLboolean OpenGLES20::glIsTexture(GLuint texture)
{
    return ::glIsTexture(texture);
}

void OpenGLES20::glLineWidth(GLfloat width)
{
    ::glLineWidth(width);
}

// Linking again resets the uniforms and can move their locations, so look the locations up and set
// the values anew afterwards. The outcome is read through GL_LINK_STATUS.
void OpenGLES20::glLinkProgram(GLuint program)
{
    ::glLinkProgram(program);
}

// The unpack alignment starts at 4: a row of 3 RGB pixels has 9 bytes but is read as 12. Tightly
// packed rows of such widths need an alignment of 1 before the upload.
void OpenGLES20::glPixelStorei(GLenum pname, GLint param)
{
    ::glPixelStorei(pname, param);
}

void OpenGLES20::glPolygonOffset(GLfloat factor, GLfloat units)
{
    ::glPolygonOffset(factor, units);
}

void OpenGLES20::glReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void *pixels)
{
    ::glReadPixels(x, y, width, height, format, type, pixels);
}

void OpenGLES20::glReleaseShaderCompiler()
{
    ::glReleaseShaderCompiler();
}

void OpenGLES20::glRenderbufferStorage(GLenum target, GLenum internalformat, GLsizei width, GLsizei height)
{
    ::glRenderbufferStorage(target, internalformat, width, height);
}

void OpenGLES20::glSampleCoverage(GLfloat value, GLboolean invert)
{
    ::glSampleCoverage(value, invert);
}

void OpenGLES20::glScissor(GLint x, GLint y, GLsizei width, GLsizei height)
{
    ::glScissor(x, y, width, height);
}

void OpenGLES20::glShaderBinary(GLsizei count, const GLuint *shaders, GLenum binaryFormat, const void *binary, GLsizei length)
{
    ::glShaderBinary(count, shaders, binaryFormat, binary, length);
}

// GL copies the text, so the caller may release it after the call. A null length array means that
// each string ends with a zero.
void OpenGLES20::glShaderSource(GLuint shader, GLsizei count, const GLchar *const*string, const GLint *length)
{
    ::glShaderSource(shader, count, string, length);
}

void OpenGLES20::glStencilFunc(GLenum func, GLint ref, GLuint mask)
{
    ::glStencilFunc(func, ref, mask);
}

void OpenGLES20::glStencilFuncSeparate(GLenum face, GLenum func, GLint ref, GLuint mask)
{
    ::glStencilFuncSeparate(face, func, ref, mask);
}

void OpenGLES20::glStencilMask(GLuint mask)
{
    ::glStencilMask(mask);
}

void OpenGLES20::glStencilMaskSeparate(GLenum face, GLuint mask)
{
    ::glStencilMaskSeparate(face, mask);
}

void OpenGLES20::glStencilOp(GLenum fail, GLenum zfail, GLenum zpass)
{
    ::glStencilOp(fail, zfail, zpass);
}

void OpenGLES20::glStencilOpSeparate(GLenum face, GLenum sfail, GLenum dpfail, GLenum dppass)
{
    ::glStencilOpSeparate(face, sfail, dpfail, dppass);
}

// Null pixels reserve storage without filling it, as for a texture used as a render target.
void OpenGLES20::glTexImage2D(GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height, GLint border, GLenum format, GLenum type, const void *pixels)
{
    ::glTexImage2D(target, level, internalformat, width, height, border, format, type, pixels);
}

void OpenGLES20::glTexParameterf(GLenum target, GLenum pname, GLfloat param)
{
    ::glTexParameterf(target, pname, param);
}

void OpenGLES20::glTexParameterfv(GLenum target, GLenum pname, const GLfloat *params)
{
    ::glTexParameterfv(target, pname, params);
}

void OpenGLES20::glTexParameteri(GLenum target, GLenum pname, GLint param)
{
    ::glTexParameteri(target, pname, param);
}

void OpenGLES20::glTexParameteriv(GLenum target, GLenum pname, const GLint *params)
{
    ::glTexParameteriv(target, pname, params);
}

void OpenGLES20::glTexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width, GLsizei height, GLenum format, GLenum type, const void *pixels)
{
    ::glTexSubImage2D(target, level, xoffset, yoffset, width, height, format, type, pixels);
}

// Writes to the program in use and takes no program name, so glUseProgram must come first; this
// goes for all glUniform calls below.
void OpenGLES20::glUniform1f(GLint location, GLfloat v0)
{
    ::glUniform1f(location, v0);
}

// count is in array elements, not floats: count 2 reads 2 floats here but 8 in glUniform4fv.
void OpenGLES20::glUniform1fv(GLint location, GLsizei count, const GLfloat *value)
{
    ::glUniform1fv(location, count, value);
}

// Samplers are set through this call, with the number of the unit: 1 for GL_TEXTURE1, not the enum
// itself.
void OpenGLES20::glUniform1i(GLint location, GLint v0)
{
    ::glUniform1i(location, v0);
}

void OpenGLES20::glUniform1iv(GLint location, GLsizei count, const GLint *value)
{
    ::glUniform1iv(location, count, value);
}

void OpenGLES20::glUniform2f(GLint location, GLfloat v0, GLfloat v1)
{
    ::glUniform2f(location, v0, v1);
}

void OpenGLES20::glUniform2fv(GLint location, GLsizei count, const GLfloat *value)
{
    ::glUniform2fv(location, count, value);
}

void OpenGLES20::glUniform2i(GLint location, GLint v0, GLint v1)
{
    ::glUniform2i(location, v0, v1);
}

void OpenGLES20::glUniform2iv(GLint location, GLsizei count, const GLint *value)
{
    ::glUniform2iv(location, count, value);
}

void OpenGLES20::glUniform3f(GLint location, GLfloat v0, GLfloat v1, GLfloat v2)
{
    ::glUniform3f(location, v0, v1, v2);
}

void OpenGLES20::glUniform3fv(GLint location, GLsizei count, const GLfloat *value)
{
    ::glUniform3fv(location, count, value);
}

void OpenGLES20::glUniform3i(GLint location, GLint v0, GLint v1, GLint v2)
{
    ::glUniform3i(location, v0, v1, v2);
}

void OpenGLES20::glUniform3iv(GLint location, GLsizei count, const GLint *value)
{
    ::glUniform3iv(location, count, value);
}

void OpenGLES20::glUniform4f(GLint location, GLfloat v0, GLfloat v1, GLfloat v2, GLfloat v3)
{
    ::glUniform4f(location, v0, v1, v2, v3);
}

void OpenGLES20::glUniform4fv(GLint location, GLsizei count, const GLfloat *value)
{
    ::glUniform4fv(location, count, value);
}

void OpenGLES20::glUniform4i(GLint location, GLint v0, GLint v1, GLint v2, GLint v3)
{
    ::glUniform4i(location, v0, v1, v2, v3);
}

void OpenGLES20::glUniform4iv(GLint location, GLsizei count, const GLint *value)
{
    ::glUniform4iv(location, count, value);
}

void OpenGLES20::glUniformMatrix2fv(GLint location, GLsizei count, GLboolean transpose, const GLfloat *value)
{
    ::glUniformMatrix2fv(location, count, transpose, value);
}

void OpenGLES20::glUniformMatrix3fv(GLint location, GLsizei count, GLboolean transpose, const GLfloat *value)
{
    ::glUniformMatrix3fv(location, count, transpose, value);
}

// transpose must be GL_FALSE in ES 2.0, so value is read column by column and a translation sits
// in elements 12 to 14.
void OpenGLES20::glUniformMatrix4fv(GLint location, GLsizei count, GLboolean transpose, const GLfloat *value)
{
    ::glUniformMatrix4fv(location, count, transpose, value);
}

void OpenGLES20::glUseProgram(GLuint program)
{
    ::glUseProgram(program);
}

void OpenGLES20::glValidateProgram(GLuint program)
{
    ::glValidateProgram(program);
}

// Sets the constant that the shader reads while the array for this index is disabled; an enabled
// array takes its place.
void OpenGLES20::glVertexAttrib1f(GLuint index, GLfloat x)
{
    ::glVertexAttrib1f(index, x);
}

void OpenGLES20::glVertexAttrib1fv(GLuint index, const GLfloat *v)
{
    ::glVertexAttrib1fv(index, v);
}

void OpenGLES20::glVertexAttrib2f(GLuint index, GLfloat x, GLfloat y)
{
    ::glVertexAttrib2f(index, x, y);
}

void OpenGLES20::glVertexAttrib2fv(GLuint index, const GLfloat *v)
{
    ::glVertexAttrib2fv(index, v);
}

void OpenGLES20::glVertexAttrib3f(GLuint index, GLfloat x, GLfloat y, GLfloat z)
{
    ::glVertexAttrib3f(index, x, y, z);
}

void OpenGLES20::glVertexAttrib3fv(GLuint index, const GLfloat *v)
{
    ::glVertexAttrib3fv(index, v);
}

void OpenGLES20::glVertexAttrib4f(GLuint index, GLfloat x, GLfloat y, GLfloat z, GLfloat w)
{
    ::glVertexAttrib4f(index, x, y, z, w);
}

void OpenGLES20::glVertexAttrib4fv(GLuint index, const GLfloat *v)
{
    ::glVertexAttrib4fv(index, v);
}

// The buffer bound to GL_ARRAY_BUFFER at this moment is remembered with the attribute, so bind it
// first; pointer is then a byte offset. Three position floats followed by two texture floats give
// stride 20, with offsets 0 and 12. Stride 0 means tightly packed.
void OpenGLES20::glVertexAttribPointer(GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride, const void *pointer)
{
    ::glVertexAttribPointer(index, size, type, normalized, stride, pointer);
}

// Nothing here follows the window size, so the caller sets the viewport again after a resize or a
// change of framebuffer. It does not limit glClear; glScissor does.
void OpenGLES20::glViewport(GLint x, GLint y, GLsizei width, GLsizei height)
{
    ::glViewport(x, y, width, height);
}

} // namespace Korv::Graphics
