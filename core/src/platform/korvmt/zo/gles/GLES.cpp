#include "zo/gles/GLES.h"

#include "zo/log/Log.h"

#include <KorvMGraphics/IOpenGLES11.h>

#include <atomic>

namespace zo::gles {

namespace {

log::LogBuffer s_Warn(u"zo::gles", &log::warn, true, false);

GLESVersion s_Version = 1;
Korv::Graphics::IOpenGLES11* s_GL = nullptr;

// The block formats of the original devices' GPUs; Mesa decodes none of them.
int RefusedFormatIndex(GLenum format)
{
    switch (format)
    {
    case GL_ATC_RGB_AMD: return 0;
    case GL_ATC_RGBA_EXPLICIT_ALPHA_AMD: return 1;
    case GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG: return 2;
    case GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG: return 3;
    case GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG: return 4;
    case GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG: return 5;
    default: return -1;
    }
}

// One line per refused format and per process: a texture pack of such images would
// otherwise write a line for every mip level of every upload.
bool Refuse(GLenum format)
{
    static std::atomic<unsigned> s_Reported{0};
    const int index = RefusedFormatIndex(format);
    if (index < 0)
        return false;
    const unsigned bit = 1u << index;
    if ((s_Reported.fetch_or(bit) & bit) == 0 && s_Warn.enabled)
        s_Warn.stream << "compressed texture format 0x" << std::hex << format << std::dec
                      << " is not supported by this GL library; upload refused\n";
    return true;
}

void RefuseMultisample(const char* what)
{
    static std::atomic<bool> s_Reported{false};
    if (!s_Reported.exchange(true) && s_Warn.enabled)
        s_Warn.stream << what << ": multisampling is not available on this platform; call refused\n";
}

} // namespace

void Init(GLESVersion version, Korv::Graphics::IOpenGLES11* gl)
{
    s_Version = version;
    s_GL = gl;
}

GLESVersion GetVersion()
{
    return s_Version;
}

Korv::Graphics::IOpenGLES11* GetInterface()
{
    return s_GL;
}

bool HasExtension(const char* name)
{
    return false;
}

void CompressedTexImage2D(GLenum target, GLint level, GLenum internalformat, GLsizei width, GLsizei height,
                          GLint border, GLsizei imageSize, const GLvoid* data)
{
    if (Refuse(internalformat))
        return;
    s_GL->glCompressedTexImage2D(target, level, internalformat, width, height, border, imageSize, data);
}

void CompressedTexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width,
                             GLsizei height, GLenum format, GLsizei imageSize, const GLvoid* data)
{
    if (Refuse(format))
        return;
    s_GL->glCompressedTexSubImage2D(target, level, xoffset, yoffset, width, height, format, imageSize, data);
}

void RenderbufferStorageMultisampleAPPLE(GLenum target, GLsizei samples, GLenum internalformat, GLsizei width,
                                         GLsizei height)
{
    RefuseMultisample("RenderbufferStorageMultisampleAPPLE");
}

void ResolveMultisampleFramebufferAPPLE()
{
    RefuseMultisample("ResolveMultisampleFramebufferAPPLE");
}

GLenum CheckFramebufferStatusOES(GLenum target)
{
    return s_GL->glCheckFramebufferStatusOES(target);
}

void ActiveTexture(GLenum texture)
{
    s_GL->glActiveTexture(texture);
}

void AlphaFunc(GLenum func, GLclampf ref)
{
    s_GL->glAlphaFunc(func, ref);
}

void BindTexture(GLenum target, GLuint texture)
{
    s_GL->glBindTexture(target, texture);
}

void BlendFunc(GLenum sfactor, GLenum dfactor)
{
    s_GL->glBlendFunc(sfactor, dfactor);
}

void Clear(GLbitfield mask)
{
    s_GL->glClear(mask);
}

void ClearColor(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha)
{
    s_GL->glClearColor(red, green, blue, alpha);
}

void ClientActiveTexture(GLenum texture)
{
    s_GL->glClientActiveTexture(texture);
}

void Color4f(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha)
{
    s_GL->glColor4f(red, green, blue, alpha);
}

void ColorMask(GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha)
{
    s_GL->glColorMask(red, green, blue, alpha);
}

void ColorPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer)
{
    s_GL->glColorPointer(size, type, stride, pointer);
}

void CullFace(GLenum mode)
{
    s_GL->glCullFace(mode);
}

void DeleteTextures(GLsizei n, const GLuint* textures)
{
    s_GL->glDeleteTextures(n, textures);
}

void DepthMask(GLboolean flag)
{
    s_GL->glDepthMask(flag);
}

void Disable(GLenum cap)
{
    s_GL->glDisable(cap);
}

void DisableClientState(GLenum array)
{
    s_GL->glDisableClientState(array);
}

void DrawArrays(GLenum mode, GLint first, GLsizei count)
{
    s_GL->glDrawArrays(mode, first, count);
}

void DrawElements(GLenum mode, GLsizei count, GLenum type, const GLvoid* indices)
{
    s_GL->glDrawElements(mode, count, type, indices);
}

void Enable(GLenum cap)
{
    s_GL->glEnable(cap);
}

void EnableClientState(GLenum array)
{
    s_GL->glEnableClientState(array);
}

void Fogf(GLenum pname, GLfloat param)
{
    s_GL->glFogf(pname, param);
}

void Fogfv(GLenum pname, const GLfloat* params)
{
    s_GL->glFogfv(pname, params);
}

void Fogx(GLenum pname, GLfixed param)
{
    s_GL->glFogx(pname, param);
}

void FrontFace(GLenum mode)
{
    s_GL->glFrontFace(mode);
}

void GenTextures(GLsizei n, GLuint* textures)
{
    s_GL->glGenTextures(n, textures);
}

void GetIntegerv(GLenum pname, GLint* params)
{
    s_GL->glGetIntegerv(pname, params);
}

void LightModelfv(GLenum pname, const GLfloat* params)
{
    s_GL->glLightModelfv(pname, params);
}

void LoadIdentity()
{
    s_GL->glLoadIdentity();
}

void LoadMatrixf(const GLfloat* m)
{
    s_GL->glLoadMatrixf(m);
}

void MatrixMode(GLenum mode)
{
    s_GL->glMatrixMode(mode);
}

void NormalPointer(GLenum type, GLsizei stride, const GLvoid* pointer)
{
    s_GL->glNormalPointer(type, stride, pointer);
}

void PixelStorei(GLenum pname, GLint param)
{
    s_GL->glPixelStorei(pname, param);
}

void PolygonOffset(GLfloat factor, GLfloat units)
{
    s_GL->glPolygonOffset(factor, units);
}

void ReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, GLvoid* pixels)
{
    s_GL->glReadPixels(x, y, width, height, format, type, pixels);
}

void ShadeModel(GLenum mode)
{
    s_GL->glShadeModel(mode);
}

void TexCoordPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer)
{
    s_GL->glTexCoordPointer(size, type, stride, pointer);
}

void TexEnvf(GLenum target, GLenum pname, GLfloat param)
{
    s_GL->glTexEnvf(target, pname, param);
}

void TexEnvfv(GLenum target, GLenum pname, const GLfloat* params)
{
    s_GL->glTexEnvfv(target, pname, params);
}

void TexEnvi(GLenum target, GLenum pname, GLint param)
{
    s_GL->glTexEnvi(target, pname, param);
}

void TexEnvx(GLenum target, GLenum pname, GLfixed param)
{
    s_GL->glTexEnvx(target, pname, param);
}

void TexImage2D(GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height, GLint border, GLenum format, GLenum type, const GLvoid* pixels)
{
    s_GL->glTexImage2D(target, level, internalformat, width, height, border, format, type, pixels);
}

void TexParameteri(GLenum target, GLenum pname, GLint param)
{
    s_GL->glTexParameteri(target, pname, param);
}

void TexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width, GLsizei height, GLenum format, GLenum type, const GLvoid* pixels)
{
    s_GL->glTexSubImage2D(target, level, xoffset, yoffset, width, height, format, type, pixels);
}

void VertexPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer)
{
    s_GL->glVertexPointer(size, type, stride, pointer);
}

void Viewport(GLint x, GLint y, GLsizei width, GLsizei height)
{
    s_GL->glViewport(x, y, width, height);
}

void BindFramebuffer(GLenum target, GLuint framebuffer)
{
    s_GL->glBindFramebufferOES(target, framebuffer);
}

void BindRenderbuffer(GLenum target, GLuint renderbuffer)
{
    s_GL->glBindRenderbufferOES(target, renderbuffer);
}

GLenum CheckFramebufferStatus(GLenum target)
{
    return s_GL->glCheckFramebufferStatusOES(target);
}

void DeleteFramebuffers(GLsizei n, const GLuint* framebuffers)
{
    s_GL->glDeleteFramebuffersOES(n, framebuffers);
}

void DeleteRenderbuffers(GLsizei n, const GLuint* renderbuffers)
{
    s_GL->glDeleteRenderbuffersOES(n, renderbuffers);
}

void FramebufferRenderbuffer(GLenum target, GLenum attachment, GLenum renderbuffertarget, GLuint renderbuffer)
{
    s_GL->glFramebufferRenderbufferOES(target, attachment, renderbuffertarget, renderbuffer);
}

void FramebufferTexture2D(GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level)
{
    s_GL->glFramebufferTexture2DOES(target, attachment, textarget, texture, level);
}

void GenFramebuffers(GLsizei n, GLuint* framebuffers)
{
    s_GL->glGenFramebuffersOES(n, framebuffers);
}

void GenRenderbuffers(GLsizei n, GLuint* renderbuffers)
{
    s_GL->glGenRenderbuffersOES(n, renderbuffers);
}

void GetRenderbufferParameteriv(GLenum target, GLenum pname, GLint* params)
{
    s_GL->glGetRenderbufferParameterivOES(target, pname, params);
}

void RenderbufferStorage(GLenum target, GLenum internalformat, GLsizei width, GLsizei height)
{
    s_GL->glRenderbufferStorageOES(target, internalformat, width, height);
}

GLuint CreateProgram()
{
    return 0;
}

GLuint CreateShader(GLenum type)
{
    return 0;
}

GLint GetUniformLocation(GLuint program, const char* name)
{
    return 0;
}

void AttachShader(GLuint program, GLuint shader)
{
}

void BindAttribLocation(GLuint program, GLuint index, const char* name)
{
}

void CompileShader(GLuint shader)
{
}

void DeleteProgram(GLuint program)
{
}

void DeleteShader(GLuint shader)
{
}

void DisableVertexAttribArray(GLuint index)
{
}

void EnableVertexAttribArray(GLuint index)
{
}

void GetProgramInfoLog(GLuint program, GLsizei bufsize, GLsizei* length, char* infolog)
{
}

void GetProgramiv(GLuint program, GLenum pname, GLint* params)
{
}

void GetShaderInfoLog(GLuint shader, GLsizei bufsize, GLsizei* length, char* infolog)
{
}

void GetShaderSource(GLuint shader, GLsizei bufsize, GLsizei* length, char* source)
{
}

void GetShaderiv(GLuint shader, GLenum pname, GLint* params)
{
}

void LinkProgram(GLuint program)
{
}

void ShaderSource(GLuint shader, GLsizei count, const char* const* string, const GLint* length)
{
}

void Uniform1f(GLint location, GLfloat x)
{
}

void Uniform1i(GLint location, GLint x)
{
}

void Uniform2f(GLint location, GLfloat x, GLfloat y)
{
}

void Uniform3f(GLint location, GLfloat x, GLfloat y, GLfloat z)
{
}

void Uniform4fv(GLint location, GLsizei count, const GLfloat* v)
{
}

void UniformMatrix4fv(GLint location, GLsizei count, GLboolean transpose, const GLfloat* value)
{
}

void UseProgram(GLuint program)
{
}

void ValidateProgram(GLuint program)
{
}

void VertexAttribPointer(GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride, const void* ptr)
{
}

void DiscardFramebufferEXT(GLenum target, GLsizei count, const GLenum* attachments)
{
}
} // namespace zo::gles
