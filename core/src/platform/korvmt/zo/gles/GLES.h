#pragma once
// The engine's one road to OpenGL ES: free functions named like the GL entry points without
// their "gl" prefix, each forwarding to the interface object handed to Init. The layer keeps
// no GL state; caching is the renderer's. Main thread only, with the context current.
//
// On an OpenGL ES 1.1 interface the framebuffer functions use the core names and reach the
// OES extension, and the shader functions of OpenGL ES 2.0 exist but do nothing. On an
// OpenGL ES 2.0 interface every shared and OpenGL ES 2.0 function reaches the library, and a
// call that exists only in OpenGL ES 1.1 (matrix stacks, client arrays, texture environment,
// fog, fixed-function enables) is refused with a line on the "zo::gles" warning channel, once
// per call and argument, instead of raising a GL error.

#include <GLES/gl.h>
#include <GLES/glext.h>

#include <cstddef>

namespace Korv::Graphics {
class IOpenGLES11;
class IOpenGLES20;
}

namespace zo::gles {

// 1: OpenGL ES 1.1 (the fixed-function back end); anything else: OpenGL ES 2.0.
using GLESVersion = int;

// Stores the version and the interface (not owned; it must outlive every GL call). One
// interface is in use at a time: giving one drops the other.
void Init(GLESVersion version, Korv::Graphics::IOpenGLES11* gl);
void Init(GLESVersion version, Korv::Graphics::IOpenGLES20* gl);
// No interface at all, for instance once the display and its context are gone.
void Init(GLESVersion version, std::nullptr_t);
GLESVersion GetVersion();
// The interface in use of that generation; null when the other one (or none) is in use.
Korv::Graphics::IOpenGLES11* GetInterface();
Korv::Graphics::IOpenGLES20* GetInterface20();
// An interface of either generation is in use: GL calls can be made.
bool HasInterface();
// False for every name: the renderer relies on no optional extension here.
bool HasExtension(const char* name);
// Whether the context can render into textures and render buffers: always on OpenGL ES 2.0,
// on OpenGL ES 1.1 when it offers GL_OES_framebuffer_object. False without an interface.
bool HasFramebufferObjects();

void ActiveTexture(GLenum texture);
void AlphaFunc(GLenum func, GLclampf ref);
void BindBuffer(GLenum target, GLuint buffer);
void BindTexture(GLenum target, GLuint texture);
void BlendFunc(GLenum sfactor, GLenum dfactor);
void BufferData(GLenum target, GLsizeiptr size, const GLvoid* data, GLenum usage);
void Clear(GLbitfield mask);
void ClearColor(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha);
void ClientActiveTexture(GLenum texture);
void Color4f(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha);
void ColorMask(GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha);
void ColorPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer);
// Formats the GL library cannot decode (the ATC and PVRTC block formats of the original
// devices) are refused with a line on the renderer's log channel.
void CompressedTexImage2D(GLenum target, GLint level, GLenum internalformat, GLsizei width, GLsizei height,
                          GLint border, GLsizei imageSize, const GLvoid* data);
void CompressedTexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width,
                             GLsizei height, GLenum format, GLsizei imageSize, const GLvoid* data);
void CullFace(GLenum mode);
void DeleteBuffers(GLsizei n, const GLuint* buffers);
void DeleteTextures(GLsizei n, const GLuint* textures);
void DepthMask(GLboolean flag);
void Disable(GLenum cap);
void DisableClientState(GLenum array);
void DrawArrays(GLenum mode, GLint first, GLsizei count);
void DrawElements(GLenum mode, GLsizei count, GLenum type, const GLvoid* indices);
void Enable(GLenum cap);
void EnableClientState(GLenum array);
void Fogf(GLenum pname, GLfloat param);
void Fogfv(GLenum pname, const GLfloat* params);
void Fogx(GLenum pname, GLfixed param);
void FrontFace(GLenum mode);
void GenBuffers(GLsizei n, GLuint* buffers);
void GenTextures(GLsizei n, GLuint* textures);
void GetIntegerv(GLenum pname, GLint* params);
void LightModelfv(GLenum pname, const GLfloat* params);
void LoadIdentity();
void LoadMatrixf(const GLfloat* m);
void MatrixMode(GLenum mode);
void NormalPointer(GLenum type, GLsizei stride, const GLvoid* pointer);
void PixelStorei(GLenum pname, GLint param);
void PolygonOffset(GLfloat factor, GLfloat units);
void ReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, GLvoid* pixels);
void ShadeModel(GLenum mode);
void TexCoordPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer);
void TexEnvf(GLenum target, GLenum pname, GLfloat param);
void TexEnvfv(GLenum target, GLenum pname, const GLfloat* params);
void TexEnvi(GLenum target, GLenum pname, GLint param);
void TexEnvx(GLenum target, GLenum pname, GLfixed param);
void TexImage2D(GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height, GLint border,
                GLenum format, GLenum type, const GLvoid* pixels);
void TexParameteri(GLenum target, GLenum pname, GLint param);
void TexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width, GLsizei height,
                   GLenum format, GLenum type, const GLvoid* pixels);
void VertexPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer);
void Viewport(GLint x, GLint y, GLsizei width, GLsizei height);
// Multisampled storage and resolving belong to the original devices; the GL library here has
// neither, so both are refused with a log line (GetMaxSamples answers 0 anyway).
void RenderbufferStorageMultisampleAPPLE(GLenum target, GLsizei samples, GLenum internalformat, GLsizei width,
                                         GLsizei height);
void ResolveMultisampleFramebufferAPPLE();

// The OES framebuffer-object extension under the core names.
void BindFramebuffer(GLenum target, GLuint framebuffer);
void BindRenderbuffer(GLenum target, GLuint renderbuffer);
GLenum CheckFramebufferStatus(GLenum target);
GLenum CheckFramebufferStatusOES(GLenum target);
void DeleteFramebuffers(GLsizei n, const GLuint* framebuffers);
void DeleteRenderbuffers(GLsizei n, const GLuint* renderbuffers);
void FramebufferRenderbuffer(GLenum target, GLenum attachment, GLenum renderbuffertarget, GLuint renderbuffer);
void FramebufferTexture2D(GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level);
void GenFramebuffers(GLsizei n, GLuint* framebuffers);
void GenRenderbuffers(GLsizei n, GLuint* renderbuffers);
void GetRenderbufferParameteriv(GLenum target, GLenum pname, GLint* params);
void RenderbufferStorage(GLenum target, GLenum internalformat, GLsizei width, GLsizei height);

// OpenGL ES 2.0 shader functions: forwarded on an OpenGL ES 2.0 interface; inert (0 where a
// value is returned) on an OpenGL ES 1.1 one.
GLuint CreateProgram();
GLuint CreateShader(GLenum type);
GLint GetUniformLocation(GLuint program, const char* name);
void AttachShader(GLuint program, GLuint shader);
void BindAttribLocation(GLuint program, GLuint index, const char* name);
void CompileShader(GLuint shader);
void DeleteProgram(GLuint program);
void DeleteShader(GLuint shader);
void DetachShader(GLuint program, GLuint shader);
void DisableVertexAttribArray(GLuint index);
void EnableVertexAttribArray(GLuint index);
void GetProgramInfoLog(GLuint program, GLsizei bufsize, GLsizei* length, char* infolog);
void GetProgramiv(GLuint program, GLenum pname, GLint* params);
void GetShaderInfoLog(GLuint shader, GLsizei bufsize, GLsizei* length, char* infolog);
void GetShaderSource(GLuint shader, GLsizei bufsize, GLsizei* length, char* source);
void GetShaderiv(GLuint shader, GLenum pname, GLint* params);
void LinkProgram(GLuint program);
void ShaderSource(GLuint shader, GLsizei count, const char* const* string, const GLint* length);
void Uniform1f(GLint location, GLfloat x);
void Uniform1i(GLint location, GLint x);
void Uniform2f(GLint location, GLfloat x, GLfloat y);
void Uniform3f(GLint location, GLfloat x, GLfloat y, GLfloat z);
void Uniform4fv(GLint location, GLsizei count, const GLfloat* v);
void UniformMatrix4fv(GLint location, GLsizei count, GLboolean transpose, const GLfloat* value);
void UseProgram(GLuint program);
void ValidateProgram(GLuint program);
void VertexAttribPointer(GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride,
                         const void* ptr);
void DiscardFramebufferEXT(GLenum target, GLsizei count, const GLenum* attachments);

} // namespace zo::gles
