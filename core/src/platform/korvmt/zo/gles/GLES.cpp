/*
 * Routes the engine's GL calls to whichever of two library interfaces Init installed last, OpenGL
 * ES 1.1 or 2.0; the version number is stored beside them and chooses nothing here. Calls common
 * to both pick the interface on each call and need one to be set, framebuffer calls turning into
 * their OES forms on 1.1. Fixed-function calls are refused with a log line on 2.0, while the
 * shader calls do nothing, or return 0, unless 2.0 is set. Refusals never reach GL, so they leave
 * no GL error, and each kind is reported at most once per process.
 */
#include "zo/gles/GLES.h"

#include "zo/log/Log.h"

#include <KorvMGraphics/IOpenGLES11.h>
#include <KorvMGraphics/IOpenGLES20.h>

#include <atomic>
#include <mutex>
#include <string_view>
#include <utility>
#include <vector>

namespace zo::gles {

namespace {

log::LogBuffer s_Warn(u"zo::gles", &log::warn, true, false);

// This and the two pointers below are plain variables without a lock, so Init has to finish before
// another thread makes a call. The interfaces are not owned: whoever calls Init keeps them alive.
GLESVersion s_Version = 1;
// At most one of the two is set.
Korv::Graphics::IOpenGLES11* s_GL = nullptr;
Korv::Graphics::IOpenGLES20* s_GL2 = nullptr;

// The block formats of the original devices' GPUs; Mesa decodes none of them.
int RefusedFormatIndex(GLenum format)
{
    // The results double as bit positions in Refuse, so each has to be distinct and below the
    // width of unsigned.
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
    // GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG has index 2, so its bit is 4.
    const unsigned bit = 1u << index;
    // fetch_or returns the mask from before the call, so of several threads meeting a format at
    // once only one finds its bit clear. The bit is set even while warnings are off, and switching
    // them on later does not bring the line back. std::dec undoes std::hex, which would otherwise
    // stick to the stream.
    if ((s_Reported.fetch_or(bit) & bit) == 0 && s_Warn.enabled)
        s_Warn.stream << "compressed texture format 0x" << std::hex << format << std::dec
                      << " is not supported by this GL library; upload refused\n";
    return true;
}

// Shared by both multisample calls: the first one refused is named in the log and the other then
// stays silent.
void RefuseMultisample(const char* what)
{
    static std::atomic<bool> s_Reported{false};
    if (!s_Reported.exchange(true) && s_Warn.enabled)
        s_Warn.stream << what << ": multisampling is not available on this platform; call refused\n";
}

// An OpenGL ES 1.1 call reaching an OpenGL ES 2.0 context. One line per call and argument:
// a fixed-function path left on would otherwise repeat it every draw.
void RefuseOpenGLES11Call(const char* call, GLenum argument)
{
    static std::mutex s_Lock; // guards s_Reported
    static std::vector<std::pair<const char*, GLenum>> s_Reported;
    {
        // Held for the search and the insertion together, so two threads cannot both add the same
        // pair; released before the log is written.
        std::lock_guard<std::mutex> lock(s_Lock);
        // Names are compared by address, not text, which works because each wrapper passes one
        // literal from one place. Enable(0xde1) and Disable(0xde1) are separate entries, so each
        // gets its line.
        for (const auto& reported : s_Reported)
            if (reported.first == call && reported.second == argument)
                return;
        s_Reported.emplace_back(call, argument);
    }
    if (s_Warn.enabled)
        s_Warn.stream << call << "(0x" << std::hex << argument << std::dec
                      << ") exists only in OpenGL ES 1.1; refused on this OpenGL ES 2.0 context\n";
}

// The capabilities glEnable and glDisable accept in OpenGL ES 2.0.
bool IsOpenGLES20Capability(GLenum cap)
{
    switch (cap)
    {
    case GL_BLEND:
    case GL_CULL_FACE:
    case GL_DEPTH_TEST:
    case GL_DITHER:
    case GL_POLYGON_OFFSET_FILL:
    case GL_SAMPLE_ALPHA_TO_COVERAGE:
    case GL_SAMPLE_COVERAGE:
    case GL_SCISSOR_TEST:
    case GL_STENCIL_TEST:
        return true;
    // GL_TEXTURE_2D, GL_LIGHTING, GL_FOG and other fixed-function switches end here and are
    // refused by Enable and Disable.
    default:
        return false;
    }
}

} // namespace

// Replaces whatever was installed before; clearing the other pointer keeps the rule that at most
// one is set. The version is taken as given, not checked against the interface.
void Init(GLESVersion version, Korv::Graphics::IOpenGLES11* gl)
{
    s_Version = version;
    s_GL = gl;
    s_GL2 = nullptr;
}

void Init(GLESVersion version, Korv::Graphics::IOpenGLES20* gl)
{
    s_Version = version;
    s_GL = nullptr;
    s_GL2 = gl;
}

// A bare nullptr fits both pointer overloads equally well and would not compile without this one.
// It detaches the layer, so that no pointer to a destroyed interface stays behind.
void Init(GLESVersion version, std::nullptr_t)
{
    s_Version = version;
    s_GL = nullptr;
    s_GL2 = nullptr;
}

GLESVersion GetVersion()
{
    return s_Version;
}

// Null on a 2.0 context as well as when nothing is set, so callers check before using it.
Korv::Graphics::IOpenGLES11* GetInterface()
{
    return s_GL;
}

Korv::Graphics::IOpenGLES20* GetInterface20()
{
    return s_GL2;
}

bool HasInterface()
{
    return s_GL || s_GL2;
}

bool HasExtension(const char* name)
{
    return false;
}

// On 1.1 the answer is worked out anew on each call from the library's extension string; nothing
// is cached. Callers ask because the framebuffer wrappers below go straight to the OES entry
// points without checking.
bool HasFramebufferObjects()
{
    if (s_GL2)
        return true;
    if (!s_GL)
        return false;
    const char* extensions = reinterpret_cast<const char*>(s_GL->glGetString(GL_EXTENSIONS));
    // GL can give null, for instance when no context is current, and a string_view cannot be built
    // from null.
    if (!extensions)
        return false;
    // A whole name of the space-separated list, not the start of a longer one.
    static constexpr std::string_view kName = "GL_OES_framebuffer_object";
    for (std::string_view rest(extensions); !rest.empty();)
    {
        // With no space left, end is npos and substr takes the whole rest, so the last name is
        // compared too. GL_OES_framebuffer_objects is one letter longer than kName and does not
        // match.
        const size_t end = rest.find(' ');
        if (rest.substr(0, end) == kName)
            return true;
        // Steps over the space. For "A B", end is 1 and rest becomes "B"; after a trailing space
        // substr starts exactly at the end, which is allowed and gives an empty view that stops
        // the loop.
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    return false;
}

void CompressedTexImage2D(GLenum target, GLint level, GLenum internalformat, GLsizei width, GLsizei height,
                          GLint border, GLsizei imageSize, const GLvoid* data)
{
    // The upload is dropped before GL sees it, so the texture level keeps what it had. Callers get
    // no return value to tell them.
    if (Refuse(internalformat))
        return;
    if (s_GL2)
        s_GL2->glCompressedTexImage2D(target, level, internalformat, width, height, border, imageSize, data);
    else
        s_GL->glCompressedTexImage2D(target, level, internalformat, width, height, border, imageSize, data);
}

void CompressedTexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width,
                             GLsizei height, GLenum format, GLsizei imageSize, const GLvoid* data)
{
    // Shares its reported bits with CompressedTexImage2D: one line covers a format in both calls.
    if (Refuse(format))
        return;
    if (s_GL2)
        s_GL2->glCompressedTexSubImage2D(target, level, xoffset, yoffset, width, height, format, imageSize, data);
    else
        s_GL->glCompressedTexSubImage2D(target, level, xoffset, yoffset, width, height, format, imageSize, data);
}

void RenderbufferStorageMultisampleAPPLE(GLenum target, GLsizei samples, GLenum internalformat, GLsizei width,
                                         GLsizei height)
{
    // The bound renderbuffer gets no storage from this call, whichever interface is set.
    RefuseMultisample("RenderbufferStorageMultisampleAPPLE");
}

void ResolveMultisampleFramebufferAPPLE()
{
    RefuseMultisample("ResolveMultisampleFramebufferAPPLE");
}

// Both names lead to the same routine, which picks the OES or core entry point by the interface,
// not by the name called.
GLenum CheckFramebufferStatusOES(GLenum target)
{
    return CheckFramebufferStatus(target);
}

void Enable(GLenum cap)
{
    // On 2.0 such a capability would raise GL_INVALID_ENUM, which a later glGetError could blame
    // on some other call; the filter stops it first. On 1.1 every value is passed on.
    if (s_GL2 && !IsOpenGLES20Capability(cap))
        return RefuseOpenGLES11Call("Enable", cap);
    if (s_GL2)
        s_GL2->glEnable(cap);
    else
        s_GL->glEnable(cap);
}

void Disable(GLenum cap)
{
    if (s_GL2 && !IsOpenGLES20Capability(cap))
        return RefuseOpenGLES11Call("Disable", cap);
    if (s_GL2)
        s_GL2->glDisable(cap);
    else
        s_GL->glDisable(cap);
}

void ActiveTexture(GLenum texture)
{
    if (s_GL2)
        s_GL2->glActiveTexture(texture);
    else
        s_GL->glActiveTexture(texture);
}

void AlphaFunc(GLenum func, GLclampf ref)
{
    // Only func is part of the key, so a call with another ref is not reported again.
    if (s_GL2)
        return RefuseOpenGLES11Call("AlphaFunc", func);
    s_GL->glAlphaFunc(func, ref);
}

void BindTexture(GLenum target, GLuint texture)
{
    if (s_GL2)
        s_GL2->glBindTexture(target, texture);
    else
        s_GL->glBindTexture(target, texture);
}

void BlendFunc(GLenum sfactor, GLenum dfactor)
{
    if (s_GL2)
        s_GL2->glBlendFunc(sfactor, dfactor);
    else
        s_GL->glBlendFunc(sfactor, dfactor);
}

void Clear(GLbitfield mask)
{
    if (s_GL2)
        s_GL2->glClear(mask);
    else
        s_GL->glClear(mask);
}

void ClearColor(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha)
{
    if (s_GL2)
        s_GL2->glClearColor(red, green, blue, alpha);
    else
        s_GL->glClearColor(red, green, blue, alpha);
}

void ClientActiveTexture(GLenum texture)
{
    if (s_GL2)
        return RefuseOpenGLES11Call("ClientActiveTexture", texture);
    s_GL->glClientActiveTexture(texture);
}

void Color4f(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha)
{
    // There is no enum to report, so 0 is passed: every colour shares one entry and the line reads
    // Color4f(0x0).
    if (s_GL2)
        return RefuseOpenGLES11Call("Color4f", 0);
    s_GL->glColor4f(red, green, blue, alpha);
}

void ColorMask(GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha)
{
    if (s_GL2)
        s_GL2->glColorMask(red, green, blue, alpha);
    else
        s_GL->glColorMask(red, green, blue, alpha);
}

void ColorPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer)
{
    // Keyed by the component type; size, stride and pointer do not lead to further lines.
    if (s_GL2)
        return RefuseOpenGLES11Call("ColorPointer", type);
    s_GL->glColorPointer(size, type, stride, pointer);
}

void BindBuffer(GLenum target, GLuint buffer)
{
    if (s_GL2)
        s_GL2->glBindBuffer(target, buffer);
    else
        s_GL->glBindBuffer(target, buffer);
}

void BufferData(GLenum target, GLsizeiptr size, const GLvoid* data, GLenum usage)
{
    if (s_GL2)
        s_GL2->glBufferData(target, size, data, usage);
    else
        s_GL->glBufferData(target, size, data, usage);
}

void CullFace(GLenum mode)
{
    if (s_GL2)
        s_GL2->glCullFace(mode);
    else
        s_GL->glCullFace(mode);
}

void DeleteBuffers(GLsizei n, const GLuint* buffers)
{
    if (s_GL2)
        s_GL2->glDeleteBuffers(n, buffers);
    else
        s_GL->glDeleteBuffers(n, buffers);
}

void DeleteTextures(GLsizei n, const GLuint* textures)
{
    if (s_GL2)
        s_GL2->glDeleteTextures(n, textures);
    else
        s_GL->glDeleteTextures(n, textures);
}

void DepthMask(GLboolean flag)
{
    if (s_GL2)
        s_GL2->glDepthMask(flag);
    else
        s_GL->glDepthMask(flag);
}

void DisableClientState(GLenum array)
{
    if (s_GL2)
        return RefuseOpenGLES11Call("DisableClientState", array);
    s_GL->glDisableClientState(array);
}

void DrawArrays(GLenum mode, GLint first, GLsizei count)
{
    if (s_GL2)
        s_GL2->glDrawArrays(mode, first, count);
    else
        s_GL->glDrawArrays(mode, first, count);
}

// indices goes through untouched: an address in client memory, or a byte offset while an element
// array buffer is bound.
void DrawElements(GLenum mode, GLsizei count, GLenum type, const GLvoid* indices)
{
    if (s_GL2)
        s_GL2->glDrawElements(mode, count, type, indices);
    else
        s_GL->glDrawElements(mode, count, type, indices);
}

void EnableClientState(GLenum array)
{
    // The 2.0 counterpart is EnableVertexAttribArray, which takes an index rather than an array
    // name; no mapping between them is made here.
    if (s_GL2)
        return RefuseOpenGLES11Call("EnableClientState", array);
    s_GL->glEnableClientState(array);
}

void Fogf(GLenum pname, GLfloat param)
{
    if (s_GL2)
        return RefuseOpenGLES11Call("Fogf", pname);
    s_GL->glFogf(pname, param);
}

void Fogfv(GLenum pname, const GLfloat* params)
{
    if (s_GL2)
        return RefuseOpenGLES11Call("Fogfv", pname);
    s_GL->glFogfv(pname, params);
}

void Fogx(GLenum pname, GLfixed param)
{
    if (s_GL2)
        return RefuseOpenGLES11Call("Fogx", pname);
    s_GL->glFogx(pname, param);
}

void FrontFace(GLenum mode)
{
    if (s_GL2)
        s_GL2->glFrontFace(mode);
    else
        s_GL->glFrontFace(mode);
}

void GenBuffers(GLsizei n, GLuint* buffers)
{
    if (s_GL2)
        s_GL2->glGenBuffers(n, buffers);
    else
        s_GL->glGenBuffers(n, buffers);
}

void GenTextures(GLsizei n, GLuint* textures)
{
    if (s_GL2)
        s_GL2->glGenTextures(n, textures);
    else
        s_GL->glGenTextures(n, textures);
}

void GetIntegerv(GLenum pname, GLint* params)
{
    if (s_GL2)
        s_GL2->glGetIntegerv(pname, params);
    else
        s_GL->glGetIntegerv(pname, params);
}

void LightModelfv(GLenum pname, const GLfloat* params)
{
    if (s_GL2)
        return RefuseOpenGLES11Call("LightModelfv", pname);
    s_GL->glLightModelfv(pname, params);
}

void LoadIdentity()
{
    if (s_GL2)
        return RefuseOpenGLES11Call("LoadIdentity", 0);
    s_GL->glLoadIdentity();
}

void LoadMatrixf(const GLfloat* m)
{
    // No enum here either, so one line covers every matrix.
    if (s_GL2)
        return RefuseOpenGLES11Call("LoadMatrixf", 0);
    s_GL->glLoadMatrixf(m);
}

void MatrixMode(GLenum mode)
{
    if (s_GL2)
        return RefuseOpenGLES11Call("MatrixMode", mode);
    s_GL->glMatrixMode(mode);
}

void NormalPointer(GLenum type, GLsizei stride, const GLvoid* pointer)
{
    if (s_GL2)
        return RefuseOpenGLES11Call("NormalPointer", type);
    s_GL->glNormalPointer(type, stride, pointer);
}

// GL keeps the row alignment set here as context state, so it holds for later TexImage2D,
// TexSubImage2D and ReadPixels calls.
void PixelStorei(GLenum pname, GLint param)
{
    if (s_GL2)
        s_GL2->glPixelStorei(pname, param);
    else
        s_GL->glPixelStorei(pname, param);
}

void PolygonOffset(GLfloat factor, GLfloat units)
{
    if (s_GL2)
        s_GL2->glPolygonOffset(factor, units);
    else
        s_GL->glPolygonOffset(factor, units);
}

void ReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, GLvoid* pixels)
{
    if (s_GL2)
        s_GL2->glReadPixels(x, y, width, height, format, type, pixels);
    else
        s_GL->glReadPixels(x, y, width, height, format, type, pixels);
}

void ShadeModel(GLenum mode)
{
    if (s_GL2)
        return RefuseOpenGLES11Call("ShadeModel", mode);
    s_GL->glShadeModel(mode);
}

void TexCoordPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer)
{
    if (s_GL2)
        return RefuseOpenGLES11Call("TexCoordPointer", type);
    s_GL->glTexCoordPointer(size, type, stride, pointer);
}

void TexEnvf(GLenum target, GLenum pname, GLfloat param)
{
    // pname is the key and target is left out, so two targets with the same pname share one line.
    if (s_GL2)
        return RefuseOpenGLES11Call("TexEnvf", pname);
    s_GL->glTexEnvf(target, pname, param);
}

void TexEnvfv(GLenum target, GLenum pname, const GLfloat* params)
{
    if (s_GL2)
        return RefuseOpenGLES11Call("TexEnvfv", pname);
    s_GL->glTexEnvfv(target, pname, params);
}

void TexEnvi(GLenum target, GLenum pname, GLint param)
{
    if (s_GL2)
        return RefuseOpenGLES11Call("TexEnvi", pname);
    s_GL->glTexEnvi(target, pname, param);
}

void TexEnvx(GLenum target, GLenum pname, GLfixed param)
{
    if (s_GL2)
        return RefuseOpenGLES11Call("TexEnvx", pname);
    s_GL->glTexEnvx(target, pname, param);
}

void TexImage2D(GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height, GLint border, GLenum format, GLenum type, const GLvoid* pixels)
{
    if (s_GL2)
        s_GL2->glTexImage2D(target, level, internalformat, width, height, border, format, type, pixels);
    else
        s_GL->glTexImage2D(target, level, internalformat, width, height, border, format, type, pixels);
}

void TexParameteri(GLenum target, GLenum pname, GLint param)
{
    if (s_GL2)
        s_GL2->glTexParameteri(target, pname, param);
    else
        s_GL->glTexParameteri(target, pname, param);
}

void TexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width, GLsizei height, GLenum format, GLenum type, const GLvoid* pixels)
{
    if (s_GL2)
        s_GL2->glTexSubImage2D(target, level, xoffset, yoffset, width, height, format, type, pixels);
    else
        s_GL->glTexSubImage2D(target, level, xoffset, yoffset, width, height, format, type, pixels);
}

void VertexPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer)
{
    if (s_GL2)
        return RefuseOpenGLES11Call("VertexPointer", type);
    s_GL->glVertexPointer(size, type, stride, pointer);
}

void Viewport(GLint x, GLint y, GLsizei width, GLsizei height)
{
    if (s_GL2)
        s_GL2->glViewport(x, y, width, height);
    else
        s_GL->glViewport(x, y, width, height);
}

// The token values are the same in the OES extension and in the 2.0 core, so target goes through
// unchanged; only the entry point differs. The 1.1 branch relies on the context having the
// extension, which HasFramebufferObjects tells.
void BindFramebuffer(GLenum target, GLuint framebuffer)
{
    if (s_GL2)
        s_GL2->glBindFramebuffer(target, framebuffer);
    else
        s_GL->glBindFramebufferOES(target, framebuffer);
}

void BindRenderbuffer(GLenum target, GLuint renderbuffer)
{
    if (s_GL2)
        s_GL2->glBindRenderbuffer(target, renderbuffer);
    else
        s_GL->glBindRenderbufferOES(target, renderbuffer);
}

// GL_FRAMEBUFFER_COMPLETE also has one value in both, so callers compare the result without asking
// for the version.
GLenum CheckFramebufferStatus(GLenum target)
{
    return s_GL2 ? s_GL2->glCheckFramebufferStatus(target) : s_GL->glCheckFramebufferStatusOES(target);
}

void DeleteFramebuffers(GLsizei n, const GLuint* framebuffers)
{
    if (s_GL2)
        s_GL2->glDeleteFramebuffers(n, framebuffers);
    else
        s_GL->glDeleteFramebuffersOES(n, framebuffers);
}

void DeleteRenderbuffers(GLsizei n, const GLuint* renderbuffers)
{
    if (s_GL2)
        s_GL2->glDeleteRenderbuffers(n, renderbuffers);
    else
        s_GL->glDeleteRenderbuffersOES(n, renderbuffers);
}

void FramebufferRenderbuffer(GLenum target, GLenum attachment, GLenum renderbuffertarget, GLuint renderbuffer)
{
    if (s_GL2)
        s_GL2->glFramebufferRenderbuffer(target, attachment, renderbuffertarget, renderbuffer);
    else
        s_GL->glFramebufferRenderbufferOES(target, attachment, renderbuffertarget, renderbuffer);
}

void FramebufferTexture2D(GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level)
{
    if (s_GL2)
        s_GL2->glFramebufferTexture2D(target, attachment, textarget, texture, level);
    else
        s_GL->glFramebufferTexture2DOES(target, attachment, textarget, texture, level);
}

void GenFramebuffers(GLsizei n, GLuint* framebuffers)
{
    if (s_GL2)
        s_GL2->glGenFramebuffers(n, framebuffers);
    else
        s_GL->glGenFramebuffersOES(n, framebuffers);
}

void GenRenderbuffers(GLsizei n, GLuint* renderbuffers)
{
    if (s_GL2)
        s_GL2->glGenRenderbuffers(n, renderbuffers);
    else
        s_GL->glGenRenderbuffersOES(n, renderbuffers);
}

void GetRenderbufferParameteriv(GLenum target, GLenum pname, GLint* params)
{
    if (s_GL2)
        s_GL2->glGetRenderbufferParameteriv(target, pname, params);
    else
        s_GL->glGetRenderbufferParameterivOES(target, pname, params);
}

// Acts on the bound renderbuffer, so BindRenderbuffer comes first. internalformat is not
// translated: GL_RGB565_OES equals the core token, while GL_RGBA8_OES belongs to an extension in
// 2.0 as well.
void RenderbufferStorage(GLenum target, GLenum internalformat, GLsizei width, GLsizei height)
{
    if (s_GL2)
        s_GL2->glRenderbufferStorage(target, internalformat, width, height);
    else
        s_GL->glRenderbufferStorageOES(target, internalformat, width, height);
}

GLuint CreateProgram()
{
    return s_GL2 ? s_GL2->glCreateProgram() : 0;
}

GLuint CreateShader(GLenum type)
{
    return s_GL2 ? s_GL2->glCreateShader(type) : 0;
}

GLint GetUniformLocation(GLuint program, const char* name)
{
    return s_GL2 ? s_GL2->glGetUniformLocation(program, name) : 0;
}

void AttachShader(GLuint program, GLuint shader)
{
    if (s_GL2)
        s_GL2->glAttachShader(program, shader);
}

// Takes effect at the next LinkProgram, so it has to come before linking.
void BindAttribLocation(GLuint program, GLuint index, const char* name)
{
    if (s_GL2)
        s_GL2->glBindAttribLocation(program, index, name);
}

void CompileShader(GLuint shader)
{
    if (s_GL2)
        s_GL2->glCompileShader(shader);
}

void DeleteProgram(GLuint program)
{
    if (s_GL2)
        s_GL2->glDeleteProgram(program);
}

void DeleteShader(GLuint shader)
{
    if (s_GL2)
        s_GL2->glDeleteShader(shader);
}

void DetachShader(GLuint program, GLuint shader)
{
    if (s_GL2)
        s_GL2->glDetachShader(program, shader);
}

void DisableVertexAttribArray(GLuint index)
{
    if (s_GL2)
        s_GL2->glDisableVertexAttribArray(index);
}

void EnableVertexAttribArray(GLuint index)
{
    if (s_GL2)
        s_GL2->glEnableVertexAttribArray(index);
}

void GetProgramInfoLog(GLuint program, GLsizei bufsize, GLsizei* length, char* infolog)
{
    if (s_GL2)
        s_GL2->glGetProgramInfoLog(program, bufsize, length, infolog);
}

// params keeps its old value when no 2.0 interface is set; a status variable preset to 0 then
// reads as failure.
void GetProgramiv(GLuint program, GLenum pname, GLint* params)
{
    if (s_GL2)
        s_GL2->glGetProgramiv(program, pname, params);
}

void GetShaderInfoLog(GLuint shader, GLsizei bufsize, GLsizei* length, char* infolog)
{
    if (s_GL2)
        s_GL2->glGetShaderInfoLog(shader, bufsize, length, infolog);
}

void GetShaderSource(GLuint shader, GLsizei bufsize, GLsizei* length, char* source)
{
    if (s_GL2)
        s_GL2->glGetShaderSource(shader, bufsize, length, source);
}

void GetShaderiv(GLuint shader, GLenum pname, GLint* params)
{
    if (s_GL2)
        s_GL2->glGetShaderiv(shader, pname, params);
}

void LinkProgram(GLuint program)
{
    if (s_GL2)
        s_GL2->glLinkProgram(program);
}

// A null length means that the strings end in a zero byte. GL copies the text, so it may be freed
// after the call.
void ShaderSource(GLuint shader, GLsizei count, const char* const* string, const GLint* length)
{
    if (s_GL2)
        s_GL2->glShaderSource(shader, count, string, length);
}

// Writes to the program that UseProgram made current, so that call comes first; GL ignores a
// location of -1.
void Uniform1f(GLint location, GLfloat x)
{
    if (s_GL2)
        s_GL2->glUniform1f(location, x);
}

void Uniform1i(GLint location, GLint x)
{
    if (s_GL2)
        s_GL2->glUniform1i(location, x);
}

void Uniform2f(GLint location, GLfloat x, GLfloat y)
{
    if (s_GL2)
        s_GL2->glUniform2f(location, x, y);
}

void Uniform3f(GLint location, GLfloat x, GLfloat y, GLfloat z)
{
    if (s_GL2)
        s_GL2->glUniform3f(location, x, y, z);
}

void Uniform4fv(GLint location, GLsizei count, const GLfloat* v)
{
    if (s_GL2)
        s_GL2->glUniform4fv(location, count, v);
}

// transpose has to be GL_FALSE in OpenGL ES 2.0, so value is laid out column by column, 16 floats
// per matrix.
void UniformMatrix4fv(GLint location, GLsizei count, GLboolean transpose, const GLfloat* value)
{
    if (s_GL2)
        s_GL2->glUniformMatrix4fv(location, count, transpose, value);
}

void UseProgram(GLuint program)
{
    if (s_GL2)
        s_GL2->glUseProgram(program);
}

void ValidateProgram(GLuint program)
{
    if (s_GL2)
        s_GL2->glValidateProgram(program);
}

// ptr is a byte offset while BindBuffer has an array buffer bound, otherwise a client address that
// has to stay valid until drawing.
void VertexAttribPointer(GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride, const void* ptr)
{
    if (s_GL2)
        s_GL2->glVertexAttribPointer(index, size, type, normalized, stride, ptr);
}

// Discarding is only a hint that the contents are no longer needed, so leaving it out does not
// change what is drawn.
void DiscardFramebufferEXT(GLenum target, GLsizei count, const GLenum* attachments)
{
}

} // namespace zo::gles
