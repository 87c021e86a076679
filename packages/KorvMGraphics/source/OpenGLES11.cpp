/*
 * Gives a program one object through which to make OpenGL ES 1.1 calls, with named lookup of the
 * interfaces it implements. Core calls go straight to the global GL function of the same name,
 * with arguments unchanged and no state cached here. Optional extension calls go through a table
 * of function pointers that the constructor fills once, using the caller's loader; the wrappers
 * that use the table test their slot first, so an absent function is skipped or yields zero or
 * null. As with direct GL use, the right context must be current on the calling thread.
 */
#include <KorvMGraphics/OpenGLES11.h>

#include <cstring>

namespace Korv::Graphics {

namespace {

// In the order of OpenGLES11::Extension.
const char* const kExtensionNames[] = {
    "glBlendEquationSeparateOES",
    "glBlendFuncSeparateOES",
    "glBlendEquationOES",
    "glDrawTexsOES",
    "glDrawTexiOES",
    "glDrawTexxOES",
    "glDrawTexsvOES",
    "glDrawTexivOES",
    "glDrawTexxvOES",
    "glDrawTexfOES",
    "glDrawTexfvOES",
    "glIsRenderbufferOES",
    "glBindRenderbufferOES",
    "glDeleteRenderbuffersOES",
    "glGenRenderbuffersOES",
    "glRenderbufferStorageOES",
    "glGetRenderbufferParameterivOES",
    "glIsFramebufferOES",
    "glBindFramebufferOES",
    "glDeleteFramebuffersOES",
    "glGenFramebuffersOES",
    "glCheckFramebufferStatusOES",
    "glFramebufferRenderbufferOES",
    "glFramebufferTexture2DOES",
    "glGetFramebufferAttachmentParameterivOES",
    "glGenerateMipmapOES",
    "glMapBufferOES",
    "glUnmapBufferOES",
    "glGetBufferPointervOES",
    "glCurrentPaletteMatrixOES",
    "glLoadPaletteFromModelViewMatrixOES",
    "glMatrixIndexPointerOES",
    "glWeightPointerOES",
    "glBindVertexArrayOES",
    "glDeleteVertexArraysOES",
    "glGenVertexArraysOES",
    "glIsVertexArrayOES",
    "glRenderbufferStorageMultisampleAPPLE",
    "glResolveMultisampleFramebufferAPPLE",
};

} // namespace

// Resolves the extension functions up front so that later calls cost one table read and a test. A
// null loader is accepted: every slot becomes null, and the core calls still work because they
// don't use the table. Nothing here looks a name up again, so where the platform ties function
// addresses to a context, that context has to exist before construction.
OpenGLES11::OpenGLES11(ProcLoader loader)
{
    // Compares lengths only: the 39 names above must match kExtensionCount. It can't detect order,
    // so swapping two names would still compile and make a wrapper call a different function
    // through the wrong signature. Add, remove or move a name and its enumerator together.
    static_assert(sizeof(kExtensionNames) / sizeof(kExtensionNames[0]) == kExtensionCount);
    // The index serves both as position in the name list and as the k_ enumerator used by the
    // wrappers. For example, name 0 is glBlendEquationSeparateOES, so its address lands in the
    // slot read through k_glBlendEquationSeparateOES. A name the loader can't resolve and reports
    // as null simply leaves that wrapper inactive.
    for (int i = 0; i < kExtensionCount; ++i)
        m_Extensions[i] = loader ? loader(kExtensionNames[i]) : nullptr;
}

// Adds no GL clean-up of its own: buffers, textures and framebuffers created through the wrappers
// remain until the caller deletes them or their context goes away.
OpenGLES11::~OpenGLES11() = default;

// Finds an interface by its exact, case-sensitive, fully qualified name. The result points into
// this object and no reference is counted here, so it must not outlive the object. Because the
// type is lost in the void pointer, the caller has to cast back to precisely the interface it
// named, not to OpenGLES11 or another base.
void* OpenGLES11::GetGraphicsInterface(const char* name)
{
    // strcmp has undefined behaviour on a null pointer, so this test must stay ahead of the
    // comparisons.
    if (!name)
        return nullptr;
    // The static_cast picks the address of this particular base before the type is erased. With
    // several bases those addresses can differ, so returning plain this could give the caller a
    // pointer to the wrong subobject.
    if (std::strcmp(name, "Korv::Graphics::IGraphicsContext") == 0)
        return static_cast<IGraphicsContext*>(this);
    if (std::strcmp(name, "Korv::Graphics::IOpenGLES11") == 0)
        return static_cast<IOpenGLES11*>(this);
    if (std::strcmp(name, "Korv::Graphics::IOpenGLES11Impl") == 0)
        return static_cast<IOpenGLES11Impl*>(this);
    // An unknown name is an ordinary outcome, reported as null, which lets callers probe for an
    // interface.
    return nullptr;
}

void OpenGLES11::PrintState()
{
}

// The leading :: is essential here and in the other core wrappers. Inside the class the bare name
// finds the member first, so without it the method would call itself until the stack ran out.
void OpenGLES11::glAlphaFunc(GLenum func, GLfloat ref)
{
    ::glAlphaFunc(func, ref);
}

void OpenGLES11::glClearColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha)
{
    ::glClearColor(red, green, blue, alpha);
}

void OpenGLES11::glClearDepthf(GLfloat d)
{
    ::glClearDepthf(d);
}

// GL transforms the plane by the inverse of the modelview matrix current at this moment, so load
// the intended matrix first. Later matrix changes don't move the stored plane.
void OpenGLES11::glClipPlanef(GLenum p, const GLfloat *eqn)
{
    ::glClipPlanef(p, eqn);
}

void OpenGLES11::glColor4f(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha)
{
    ::glColor4f(red, green, blue, alpha);
}

void OpenGLES11::glDepthRangef(GLfloat n, GLfloat f)
{
    ::glDepthRangef(n, f);
}

void OpenGLES11::glFogf(GLenum pname, GLfloat param)
{
    ::glFogf(pname, param);
}

void OpenGLES11::glFogfv(GLenum pname, const GLfloat *params)
{
    ::glFogfv(pname, params);
}

// Multiplies the current matrix rather than replacing it, so a projection is normally preceded by
// glMatrixMode and glLoadIdentity. Both n and f must be positive and each pair of bounds must
// differ; otherwise GL records an error and leaves the matrix alone.
void OpenGLES11::glFrustumf(GLfloat l, GLfloat r, GLfloat b, GLfloat t, GLfloat n, GLfloat f)
{
    ::glFrustumf(l, r, b, t, n, f);
}

// Returns the stored plane in eye coordinates, so the four values match those passed to
// glClipPlanef only if the modelview matrix was identity then.
void OpenGLES11::glGetClipPlanef(GLenum plane, GLfloat *equation)
{
    ::glGetClipPlanef(plane, equation);
}

// The number of floats written depends on pname, and no size is passed to check it. A matrix query
// such as GL_MODELVIEW_MATRIX writes 16, so the array must be sized for the query.
void OpenGLES11::glGetFloatv(GLenum pname, GLfloat *data)
{
    ::glGetFloatv(pname, data);
}

void OpenGLES11::glGetLightfv(GLenum light, GLenum pname, GLfloat *params)
{
    ::glGetLightfv(light, pname, params);
}

void OpenGLES11::glGetMaterialfv(GLenum face, GLenum pname, GLfloat *params)
{
    ::glGetMaterialfv(face, pname, params);
}

void OpenGLES11::glGetTexEnvfv(GLenum target, GLenum pname, GLfloat *params)
{
    ::glGetTexEnvfv(target, pname, params);
}

void OpenGLES11::glGetTexParameterfv(GLenum target, GLenum pname, GLfloat *params)
{
    ::glGetTexParameterfv(target, pname, params);
}

void OpenGLES11::glLightModelf(GLenum pname, GLfloat param)
{
    ::glLightModelf(pname, param);
}

void OpenGLES11::glLightModelfv(GLenum pname, const GLfloat *params)
{
    ::glLightModelfv(pname, params);
}

void OpenGLES11::glLightf(GLenum light, GLenum pname, GLfloat param)
{
    ::glLightf(light, pname, param);
}

// A GL_POSITION value is transformed by the modelview matrix at the time of this call. A light
// fixed in the world therefore has to be set again after the view matrix for each frame is loaded.
void OpenGLES11::glLightfv(GLenum light, GLenum pname, const GLfloat *params)
{
    ::glLightfv(light, pname, params);
}

void OpenGLES11::glLineWidth(GLfloat width)
{
    ::glLineWidth(width);
}

// Reads 16 floats in column-major order, so a translation sits in elements 12, 13 and 14. A
// row-major matrix must be transposed first.
void OpenGLES11::glLoadMatrixf(const GLfloat *m)
{
    ::glLoadMatrixf(m);
}

void OpenGLES11::glMaterialf(GLenum face, GLenum pname, GLfloat param)
{
    ::glMaterialf(face, pname, param);
}

void OpenGLES11::glMaterialfv(GLenum face, GLenum pname, const GLfloat *params)
{
    ::glMaterialfv(face, pname, params);
}

// Places m on the right of the current matrix, so the transform given last is the first applied to
// vertices. Calling glTranslatef and then glRotatef rotates a model about its own origin before
// moving it.
void OpenGLES11::glMultMatrixf(const GLfloat *m)
{
    ::glMultMatrixf(m);
}

void OpenGLES11::glMultiTexCoord4f(GLenum target, GLfloat s, GLfloat t, GLfloat r, GLfloat q)
{
    ::glMultiTexCoord4f(target, s, t, r, q);
}

// The normal is used at the length given, subject to the modelview transform, unless GL_NORMALIZE
// or GL_RESCALE_NORMAL is enabled. Scaled models otherwise light too brightly or too darkly.
void OpenGLES11::glNormal3f(GLfloat nx, GLfloat ny, GLfloat nz)
{
    ::glNormal3f(nx, ny, nz);
}

// Also multiplies the current matrix. Unlike glFrustumf, n and f may be zero or negative, but they
// must not be equal.
void OpenGLES11::glOrthof(GLfloat l, GLfloat r, GLfloat b, GLfloat t, GLfloat n, GLfloat f)
{
    ::glOrthof(l, r, b, t, n, f);
}

void OpenGLES11::glPointParameterf(GLenum pname, GLfloat param)
{
    ::glPointParameterf(pname, param);
}

void OpenGLES11::glPointParameterfv(GLenum pname, const GLfloat *params)
{
    ::glPointParameterfv(pname, params);
}

void OpenGLES11::glPointSize(GLfloat size)
{
    ::glPointSize(size);
}

// The depth shift is factor times the polygon's depth slope plus units times the smallest
// resolvable depth step. With factor 1 and units 2, a polygon facing the viewer has slope 0 and
// moves by two steps. It takes effect only while GL_POLYGON_OFFSET_FILL is enabled.
void OpenGLES11::glPolygonOffset(GLfloat factor, GLfloat units)
{
    ::glPolygonOffset(factor, units);
}

// The angle is in degrees, not radians, and GL normalizes the axis, so (0, 0, 2) turns the same
// way as (0, 0, 1).
void OpenGLES11::glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z)
{
    ::glRotatef(angle, x, y, z);
}

void OpenGLES11::glScalef(GLfloat x, GLfloat y, GLfloat z)
{
    ::glScalef(x, y, z);
}

void OpenGLES11::glTexEnvf(GLenum target, GLenum pname, GLfloat param)
{
    ::glTexEnvf(target, pname, param);
}

void OpenGLES11::glTexEnvfv(GLenum target, GLenum pname, const GLfloat *params)
{
    ::glTexEnvfv(target, pname, params);
}

void OpenGLES11::glTexParameterf(GLenum target, GLenum pname, GLfloat param)
{
    ::glTexParameterf(target, pname, param);
}

void OpenGLES11::glTexParameterfv(GLenum target, GLenum pname, const GLfloat *params)
{
    ::glTexParameterfv(target, pname, params);
}

void OpenGLES11::glTranslatef(GLfloat x, GLfloat y, GLfloat z)
{
    ::glTranslatef(x, y, z);
}

// Selects the unit for texture binding, environment and matrix calls. Texture coordinate arrays
// follow glClientActiveTexture instead, so code that sets up a second unit usually needs both.
void OpenGLES11::glActiveTexture(GLenum texture)
{
    ::glActiveTexture(texture);
}

// Wrappers ending in x or xv take 16.16 fixed-point numbers, where 1.0 is 65536. A reference of
// 0.5 is therefore 32768; no conversion happens here, so passing a plain 1 would mean 1/65536.
void OpenGLES11::glAlphaFuncx(GLenum func, GLfixed ref)
{
    ::glAlphaFuncx(func, ref);
}

// The binding changes how later pointer arguments are read: with a non-zero buffer bound they are
// byte offsets, and with 0 bound they are client memory addresses.
void OpenGLES11::glBindBuffer(GLenum target, GLuint buffer)
{
    ::glBindBuffer(target, buffer);
}

void OpenGLES11::glBindTexture(GLenum target, GLuint texture)
{
    ::glBindTexture(target, texture);
}

void OpenGLES11::glBlendFunc(GLenum sfactor, GLenum dfactor)
{
    ::glBlendFunc(sfactor, dfactor);
}

// Replaces the whole store of the buffer bound to target. A null data pointer reserves size bytes
// with undefined contents, which glBufferSubData can fill later.
void OpenGLES11::glBufferData(GLenum target, GLsizeiptr size, const void *data, GLenum usage)
{
    ::glBufferData(target, size, data, usage);
}

void OpenGLES11::glBufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void *data)
{
    ::glBufferSubData(target, offset, size, data);
}

// Respects the scissor box and the colour, depth and stencil write masks. After
// glDepthMask(GL_FALSE), for instance, asking for a depth clear changes nothing until depth writes
// are turned on again.
void OpenGLES11::glClear(GLbitfield mask)
{
    ::glClear(mask);
}

void OpenGLES11::glClearColorx(GLfixed red, GLfixed green, GLfixed blue, GLfixed alpha)
{
    ::glClearColorx(red, green, blue, alpha);
}

void OpenGLES11::glClearDepthx(GLfixed depth)
{
    ::glClearDepthx(depth);
}

void OpenGLES11::glClearStencil(GLint s)
{
    ::glClearStencil(s);
}

void OpenGLES11::glClientActiveTexture(GLenum texture)
{
    ::glClientActiveTexture(texture);
}

void OpenGLES11::glClipPlanex(GLenum plane, const GLfixed *equation)
{
    ::glClipPlanex(plane, equation);
}

// Bytes map linearly so that 255 becomes 1.0; 51 therefore becomes 51 / 255 = 0.2.
void OpenGLES11::glColor4ub(GLubyte red, GLubyte green, GLubyte blue, GLubyte alpha)
{
    ::glColor4ub(red, green, blue, alpha);
}

void OpenGLES11::glColor4x(GLfixed red, GLfixed green, GLfixed blue, GLfixed alpha)
{
    ::glColor4x(red, green, blue, alpha);
}

void OpenGLES11::glColorMask(GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha)
{
    ::glColorMask(red, green, blue, alpha);
}

// GL stores the pointer and doesn't read the vertices yet. With no array buffer bound, the memory
// must stay valid until the draws that use it have been issued; with one bound, pointer is an
// offset into that buffer. A stride of 0 means tightly packed elements.
void OpenGLES11::glColorPointer(GLint size, GLenum type, GLsizei stride, const void *pointer)
{
    ::glColorPointer(size, type, stride, pointer);
}

void OpenGLES11::glCompressedTexImage2D(GLenum target, GLint level, GLenum internalformat, GLsizei width, GLsizei height, GLint border, GLsizei imageSize, const void *data)
{
    ::glCompressedTexImage2D(target, level, internalformat, width, height, border, imageSize, data);
}

void OpenGLES11::glCompressedTexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width, GLsizei height, GLenum format, GLsizei imageSize, const void *data)
{
    ::glCompressedTexSubImage2D(target, level, xoffset, yoffset, width, height, format, imageSize, data);
}

void OpenGLES11::glCopyTexImage2D(GLenum target, GLint level, GLenum internalformat, GLint x, GLint y, GLsizei width, GLsizei height, GLint border)
{
    ::glCopyTexImage2D(target, level, internalformat, x, y, width, height, border);
}

void OpenGLES11::glCopyTexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint x, GLint y, GLsizei width, GLsizei height)
{
    ::glCopyTexSubImage2D(target, level, xoffset, yoffset, x, y, width, height);
}

void OpenGLES11::glCullFace(GLenum mode)
{
    ::glCullFace(mode);
}

void OpenGLES11::glDeleteBuffers(GLsizei n, const GLuint *buffers)
{
    ::glDeleteBuffers(n, buffers);
}

// Zeros and unused names in the list are ignored. A deleted texture that is bound in the current
// context reverts to texture 0 there.
void OpenGLES11::glDeleteTextures(GLsizei n, const GLuint *textures)
{
    ::glDeleteTextures(n, textures);
}

void OpenGLES11::glDepthFunc(GLenum func)
{
    ::glDepthFunc(func);
}

void OpenGLES11::glDepthMask(GLboolean flag)
{
    ::glDepthMask(flag);
}

void OpenGLES11::glDepthRangex(GLfixed n, GLfixed f)
{
    ::glDepthRangex(n, f);
}

void OpenGLES11::glDisable(GLenum cap)
{
    ::glDisable(cap);
}

void OpenGLES11::glDisableClientState(GLenum array)
{
    ::glDisableClientState(array);
}

void OpenGLES11::glDrawArrays(GLenum mode, GLint first, GLsizei count)
{
    ::glDrawArrays(mode, first, count);
}

void OpenGLES11::glDrawElements(GLenum mode, GLsizei count, GLenum type, const void *indices)
{
    ::glDrawElements(mode, count, type, indices);
}

void OpenGLES11::glEnable(GLenum cap)
{
    ::glEnable(cap);
}

// Client arrays are switched on here, while glEnable handles server capabilities. For
// GL_TEXTURE_COORD_ARRAY the unit affected is the one chosen by glClientActiveTexture.
void OpenGLES11::glEnableClientState(GLenum array)
{
    ::glEnableClientState(array);
}

// Blocks until GL has completed all earlier commands, unlike glFlush, which only makes sure they
// get started. Frequent use costs the parallel work of CPU and GPU.
void OpenGLES11::glFinish()
{
    ::glFinish();
}

void OpenGLES11::glFlush()
{
    ::glFlush();
}

void OpenGLES11::glFogx(GLenum pname, GLfixed param)
{
    ::glFogx(pname, param);
}

void OpenGLES11::glFogxv(GLenum pname, const GLfixed *param)
{
    ::glFogxv(pname, param);
}

void OpenGLES11::glFrontFace(GLenum mode)
{
    ::glFrontFace(mode);
}

void OpenGLES11::glFrustumx(GLfixed l, GLfixed r, GLfixed b, GLfixed t, GLfixed n, GLfixed f)
{
    ::glFrustumx(l, r, b, t, n, f);
}

void OpenGLES11::glGetBooleanv(GLenum pname, GLboolean *data)
{
    ::glGetBooleanv(pname, data);
}

void OpenGLES11::glGetBufferParameteriv(GLenum target, GLenum pname, GLint *params)
{
    ::glGetBufferParameteriv(target, pname, params);
}

void OpenGLES11::glGetClipPlanex(GLenum plane, GLfixed *equation)
{
    ::glGetClipPlanex(plane, equation);
}

void OpenGLES11::glGenBuffers(GLsizei n, GLuint *buffers)
{
    ::glGenBuffers(n, buffers);
}

// Only reserves names. Each becomes a texture object when first bound, so glIsTexture reports
// false for a name fresh from this call.
void OpenGLES11::glGenTextures(GLsizei n, GLuint *textures)
{
    ::glGenTextures(n, textures);
}

GLenum OpenGLES11::glGetError()
{
    // Reading an error also clears it, so a caller that wants to log and act on it must keep the
    // value. The wrappers never read errors themselves, so failures of earlier forwarded calls are
    // still pending here. An extension call skipped for a null slot reaches no GL function and so
    // leaves no error behind.
    return ::glGetError();
}

void OpenGLES11::glGetFixedv(GLenum pname, GLfixed *params)
{
    ::glGetFixedv(pname, params);
}

void OpenGLES11::glGetIntegerv(GLenum pname, GLint *data)
{
    ::glGetIntegerv(pname, data);
}

void OpenGLES11::glGetLightxv(GLenum light, GLenum pname, GLfixed *params)
{
    ::glGetLightxv(light, pname, params);
}

void OpenGLES11::glGetMaterialxv(GLenum face, GLenum pname, GLfixed *params)
{
    ::glGetMaterialxv(face, pname, params);
}

void OpenGLES11::glGetPointerv(GLenum pname, void **params)
{
    ::glGetPointerv(pname, params);
}

const GLubyte * OpenGLES11::glGetString(GLenum name)
{
    // The string belongs to GL and must not be freed or changed. GL returns null when the name
    // isn't accepted, so check before using it as text.
    return ::glGetString(name);
}

void OpenGLES11::glGetTexEnviv(GLenum target, GLenum pname, GLint *params)
{
    ::glGetTexEnviv(target, pname, params);
}

void OpenGLES11::glGetTexEnvxv(GLenum target, GLenum pname, GLfixed *params)
{
    ::glGetTexEnvxv(target, pname, params);
}

void OpenGLES11::glGetTexParameteriv(GLenum target, GLenum pname, GLint *params)
{
    ::glGetTexParameteriv(target, pname, params);
}

void OpenGLES11::glGetTexParameterxv(GLenum target, GLenum pname, GLfixed *params)
{
    ::glGetTexParameterxv(target, pname, params);
}

void OpenGLES11::glHint(GLenum target, GLenum mode)
{
    ::glHint(target, mode);
}

GLboolean OpenGLES11::glIsBuffer(GLuint buffer)
{
    return ::glIsBuffer(buffer);
}

GLboolean OpenGLES11::glIsEnabled(GLenum cap)
{
    return ::glIsEnabled(cap);
}

GLboolean OpenGLES11::glIsTexture(GLuint texture)
{
    return ::glIsTexture(texture);
}

void OpenGLES11::glLightModelx(GLenum pname, GLfixed param)
{
    ::glLightModelx(pname, param);
}

void OpenGLES11::glLightModelxv(GLenum pname, const GLfixed *param)
{
    ::glLightModelxv(pname, param);
}

void OpenGLES11::glLightx(GLenum light, GLenum pname, GLfixed param)
{
    ::glLightx(light, pname, param);
}

void OpenGLES11::glLightxv(GLenum light, GLenum pname, const GLfixed *params)
{
    ::glLightxv(light, pname, params);
}

void OpenGLES11::glLineWidthx(GLfixed width)
{
    ::glLineWidthx(width);
}

void OpenGLES11::glLoadIdentity()
{
    ::glLoadIdentity();
}

void OpenGLES11::glLoadMatrixx(const GLfixed *m)
{
    ::glLoadMatrixx(m);
}

void OpenGLES11::glLogicOp(GLenum opcode)
{
    ::glLogicOp(opcode);
}

void OpenGLES11::glMaterialx(GLenum face, GLenum pname, GLfixed param)
{
    ::glMaterialx(face, pname, param);
}

void OpenGLES11::glMaterialxv(GLenum face, GLenum pname, const GLfixed *param)
{
    ::glMaterialxv(face, pname, param);
}

// Chooses the stack that every later load, multiply, push and pop acts on. The choice persists, so
// code that switches to GL_PROJECTION should switch back before others change the modelview
// matrix.
void OpenGLES11::glMatrixMode(GLenum mode)
{
    ::glMatrixMode(mode);
}

void OpenGLES11::glMultMatrixx(const GLfixed *m)
{
    ::glMultMatrixx(m);
}

void OpenGLES11::glMultiTexCoord4x(GLenum texture, GLfixed s, GLfixed t, GLfixed r, GLfixed q)
{
    ::glMultiTexCoord4x(texture, s, t, r, q);
}

void OpenGLES11::glNormal3x(GLfixed nx, GLfixed ny, GLfixed nz)
{
    ::glNormal3x(nx, ny, nz);
}

void OpenGLES11::glNormalPointer(GLenum type, GLsizei stride, const void *pointer)
{
    ::glNormalPointer(type, stride, pointer);
}

void OpenGLES11::glOrthox(GLfixed l, GLfixed r, GLfixed b, GLfixed t, GLfixed n, GLfixed f)
{
    ::glOrthox(l, r, b, t, n, f);
}

// Rows in client memory start on multiples of the alignment, 4 by default. A row of 3 RGB byte
// pixels holds 9 bytes but then occupies 12, so tightly packed data needs GL_UNPACK_ALIGNMENT set
// to 1 before upload.
void OpenGLES11::glPixelStorei(GLenum pname, GLint param)
{
    ::glPixelStorei(pname, param);
}

void OpenGLES11::glPointParameterx(GLenum pname, GLfixed param)
{
    ::glPointParameterx(pname, param);
}

void OpenGLES11::glPointParameterxv(GLenum pname, const GLfixed *params)
{
    ::glPointParameterxv(pname, params);
}

void OpenGLES11::glPointSizex(GLfixed size)
{
    ::glPointSizex(size);
}

void OpenGLES11::glPolygonOffsetx(GLfixed factor, GLfixed units)
{
    ::glPolygonOffsetx(factor, units);
}

void OpenGLES11::glPopMatrix()
{
    ::glPopMatrix();
}

// Duplicates the top of the stack chosen by glMatrixMode and must be paired with glPopMatrix.
// Depth is limited, and as little as 2 is permitted for projection and texture stacks; pushing
// onto a full stack records an error and changes nothing.
void OpenGLES11::glPushMatrix()
{
    ::glPushMatrix();
}

// The buffer must hold height rows at GL_PACK_ALIGNMENT, since no size is passed for GL to check.
// Rows arrive bottom first, and the call waits for pending rendering to finish.
void OpenGLES11::glReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void *pixels)
{
    ::glReadPixels(x, y, width, height, format, type, pixels);
}

// The angle is fixed-point degrees, so 90 degrees is 90 * 65536 = 5898240.
void OpenGLES11::glRotatex(GLfixed angle, GLfixed x, GLfixed y, GLfixed z)
{
    ::glRotatex(angle, x, y, z);
}

void OpenGLES11::glSampleCoverage(GLfloat value, GLboolean invert)
{
    ::glSampleCoverage(value, invert);
}

void OpenGLES11::glSampleCoveragex(GLclampx value, GLboolean invert)
{
    ::glSampleCoveragex(value, invert);
}

void OpenGLES11::glScalex(GLfixed x, GLfixed y, GLfixed z)
{
    ::glScalex(x, y, z);
}

void OpenGLES11::glScissor(GLint x, GLint y, GLsizei width, GLsizei height)
{
    ::glScissor(x, y, width, height);
}

void OpenGLES11::glShadeModel(GLenum mode)
{
    ::glShadeModel(mode);
}

void OpenGLES11::glStencilFunc(GLenum func, GLint ref, GLuint mask)
{
    ::glStencilFunc(func, ref, mask);
}

void OpenGLES11::glStencilMask(GLuint mask)
{
    ::glStencilMask(mask);
}

void OpenGLES11::glStencilOp(GLenum fail, GLenum zfail, GLenum zpass)
{
    ::glStencilOp(fail, zfail, zpass);
}

void OpenGLES11::glTexCoordPointer(GLint size, GLenum type, GLsizei stride, const void *pointer)
{
    ::glTexCoordPointer(size, type, stride, pointer);
}

void OpenGLES11::glTexEnvi(GLenum target, GLenum pname, GLint param)
{
    ::glTexEnvi(target, pname, param);
}

void OpenGLES11::glTexEnvx(GLenum target, GLenum pname, GLfixed param)
{
    ::glTexEnvx(target, pname, param);
}

void OpenGLES11::glTexEnviv(GLenum target, GLenum pname, const GLint *params)
{
    ::glTexEnviv(target, pname, params);
}

void OpenGLES11::glTexEnvxv(GLenum target, GLenum pname, const GLfixed *params)
{
    ::glTexEnvxv(target, pname, params);
}

// In ES 1.1 internalformat must equal format, as GL doesn't convert between them here. Null pixels
// reserve the level with undefined contents for glTexSubImage2D to fill.
void OpenGLES11::glTexImage2D(GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height, GLint border, GLenum format, GLenum type, const void *pixels)
{
    ::glTexImage2D(target, level, internalformat, width, height, border, format, type, pixels);
}

void OpenGLES11::glTexParameteri(GLenum target, GLenum pname, GLint param)
{
    ::glTexParameteri(target, pname, param);
}

// Enum values are passed as they are, without the 65536 scale: GL_NEAREST goes in unchanged. Only
// numeric parameters use fixed point.
void OpenGLES11::glTexParameterx(GLenum target, GLenum pname, GLfixed param)
{
    ::glTexParameterx(target, pname, param);
}

void OpenGLES11::glTexParameteriv(GLenum target, GLenum pname, const GLint *params)
{
    ::glTexParameteriv(target, pname, params);
}

void OpenGLES11::glTexParameterxv(GLenum target, GLenum pname, const GLfixed *params)
{
    ::glTexParameterxv(target, pname, params);
}

void OpenGLES11::glTexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width, GLsizei height, GLenum format, GLenum type, const void *pixels)
{
    ::glTexSubImage2D(target, level, xoffset, yoffset, width, height, format, type, pixels);
}

void OpenGLES11::glTranslatex(GLfixed x, GLfixed y, GLfixed z)
{
    ::glTranslatex(x, y, z);
}

void OpenGLES11::glVertexPointer(GLint size, GLenum type, GLsizei stride, const void *pointer)
{
    ::glVertexPointer(size, type, stride, pointer);
}

void OpenGLES11::glViewport(GLint x, GLint y, GLsizei width, GLsizei height)
{
    ::glViewport(x, y, width, height);
}

// Despite its OES suffix, this one is called directly and has no slot in the table, so the linked
// GL library has to export it.
void OpenGLES11::glPointSizePointerOES(GLenum type, GLsizei stride, const void *pointer)
{
    ::glPointSizePointerOES(type, stride, pointer);
}

void OpenGLES11::glBlendEquationSeparateOES(GLenum modeRGB, GLenum modeAlpha)
{
    // The table stores untyped addresses, so the cast must restate the GL function's exact
    // parameters, return type and GL_APIENTRY calling convention. A mismatch compiles but is
    // undefined at the call.
    if (m_Extensions[k_glBlendEquationSeparateOES])
        reinterpret_cast<void(GL_APIENTRY*)(GLenum modeRGB, GLenum modeAlpha)>(m_Extensions[k_glBlendEquationSeparateOES])(modeRGB, modeAlpha);
}

void OpenGLES11::glBlendFuncSeparateOES(GLenum srcRGB, GLenum dstRGB, GLenum srcAlpha, GLenum dstAlpha)
{
    // When the slot is null the previous blend factors stay in force; there is no fallback to
    // glBlendFunc.
    if (m_Extensions[k_glBlendFuncSeparateOES])
        reinterpret_cast<void(GL_APIENTRY*)(GLenum srcRGB, GLenum dstRGB, GLenum srcAlpha, GLenum dstAlpha)>(m_Extensions[k_glBlendFuncSeparateOES])(srcRGB, dstRGB, srcAlpha, dstAlpha);
}

void OpenGLES11::glBlendEquationOES(GLenum mode)
{
    if (m_Extensions[k_glBlendEquationOES])
        reinterpret_cast<void(GL_APIENTRY*)(GLenum mode)>(m_Extensions[k_glBlendEquationOES])(mode);
}

void OpenGLES11::glDrawTexsOES(GLshort x, GLshort y, GLshort z, GLshort width, GLshort height)
{
    if (m_Extensions[k_glDrawTexsOES])
        reinterpret_cast<void(GL_APIENTRY*)(GLshort x, GLshort y, GLshort z, GLshort width, GLshort height)>(m_Extensions[k_glDrawTexsOES])(x, y, z, width, height);
}

void OpenGLES11::glDrawTexiOES(GLint x, GLint y, GLint z, GLint width, GLint height)
{
    if (m_Extensions[k_glDrawTexiOES])
        reinterpret_cast<void(GL_APIENTRY*)(GLint x, GLint y, GLint z, GLint width, GLint height)>(m_Extensions[k_glDrawTexiOES])(x, y, z, width, height);
}

void OpenGLES11::glDrawTexxOES(GLfixed x, GLfixed y, GLfixed z, GLfixed width, GLfixed height)
{
    // Sizes are fixed point too, so a width of 64 pixels is passed as 64 * 65536 = 4194304.
    if (m_Extensions[k_glDrawTexxOES])
        reinterpret_cast<void(GL_APIENTRY*)(GLfixed x, GLfixed y, GLfixed z, GLfixed width, GLfixed height)>(m_Extensions[k_glDrawTexxOES])(x, y, z, width, height);
}

void OpenGLES11::glDrawTexsvOES(const GLshort *coords)
{
    // The vector forms read five consecutive values in the order x, y, z, width, height.
    if (m_Extensions[k_glDrawTexsvOES])
        reinterpret_cast<void(GL_APIENTRY*)(const GLshort *coords)>(m_Extensions[k_glDrawTexsvOES])(coords);
}

void OpenGLES11::glDrawTexivOES(const GLint *coords)
{
    if (m_Extensions[k_glDrawTexivOES])
        reinterpret_cast<void(GL_APIENTRY*)(const GLint *coords)>(m_Extensions[k_glDrawTexivOES])(coords);
}

void OpenGLES11::glDrawTexxvOES(const GLfixed *coords)
{
    if (m_Extensions[k_glDrawTexxvOES])
        reinterpret_cast<void(GL_APIENTRY*)(const GLfixed *coords)>(m_Extensions[k_glDrawTexxvOES])(coords);
}

void OpenGLES11::glDrawTexfOES(GLfloat x, GLfloat y, GLfloat z, GLfloat width, GLfloat height)
{
    if (m_Extensions[k_glDrawTexfOES])
        reinterpret_cast<void(GL_APIENTRY*)(GLfloat x, GLfloat y, GLfloat z, GLfloat width, GLfloat height)>(m_Extensions[k_glDrawTexfOES])(x, y, z, width, height);
}

void OpenGLES11::glDrawTexfvOES(const GLfloat *coords)
{
    if (m_Extensions[k_glDrawTexfvOES])
        reinterpret_cast<void(GL_APIENTRY*)(const GLfloat *coords)>(m_Extensions[k_glDrawTexfvOES])(coords);
}

void OpenGLES11::glEGLImageTargetTexture2DOES(GLenum target, GLeglImageOES image)
{
}

void OpenGLES11::glEGLImageTargetRenderbufferStorageOES(GLenum target, GLeglImageOES image)
{
}

GLboolean OpenGLES11::glIsRenderbufferOES(GLuint renderbuffer)
{
    // Zero equals GL_FALSE, so a missing extension looks the same as a name that isn't a
    // renderbuffer.
    return m_Extensions[k_glIsRenderbufferOES] ? reinterpret_cast<GLboolean(GL_APIENTRY*)(GLuint renderbuffer)>(m_Extensions[k_glIsRenderbufferOES])(renderbuffer) : 0;
}

void OpenGLES11::glBindRenderbufferOES(GLenum target, GLuint renderbuffer)
{
    if (m_Extensions[k_glBindRenderbufferOES])
        reinterpret_cast<void(GL_APIENTRY*)(GLenum target, GLuint renderbuffer)>(m_Extensions[k_glBindRenderbufferOES])(target, renderbuffer);
}

void OpenGLES11::glDeleteRenderbuffersOES(GLsizei n, const GLuint *renderbuffers)
{
    if (m_Extensions[k_glDeleteRenderbuffersOES])
        reinterpret_cast<void(GL_APIENTRY*)(GLsizei n, const GLuint *renderbuffers)>(m_Extensions[k_glDeleteRenderbuffersOES])(n, renderbuffers);
}

void OpenGLES11::glGenRenderbuffersOES(GLsizei n, GLuint *renderbuffers)
{
    // With a null slot the output array isn't written. Callers should set it to 0 beforehand, or
    // they may go on to use leftover values as names.
    if (m_Extensions[k_glGenRenderbuffersOES])
        reinterpret_cast<void(GL_APIENTRY*)(GLsizei n, GLuint *renderbuffers)>(m_Extensions[k_glGenRenderbuffersOES])(n, renderbuffers);
}

void OpenGLES11::glRenderbufferStorageOES(GLenum target, GLenum internalformat, GLsizei width, GLsizei height)
{
    if (m_Extensions[k_glRenderbufferStorageOES])
        reinterpret_cast<void(GL_APIENTRY*)(GLenum target, GLenum internalformat, GLsizei width, GLsizei height)>(m_Extensions[k_glRenderbufferStorageOES])(target, internalformat, width, height);
}

void OpenGLES11::glGetRenderbufferParameterivOES(GLenum target, GLenum pname, GLint *params)
{
    if (m_Extensions[k_glGetRenderbufferParameterivOES])
        reinterpret_cast<void(GL_APIENTRY*)(GLenum target, GLenum pname, GLint *params)>(m_Extensions[k_glGetRenderbufferParameterivOES])(target, pname, params);
}

GLboolean OpenGLES11::glIsFramebufferOES(GLuint framebuffer)
{
    return m_Extensions[k_glIsFramebufferOES] ? reinterpret_cast<GLboolean(GL_APIENTRY*)(GLuint framebuffer)>(m_Extensions[k_glIsFramebufferOES])(framebuffer) : 0;
}

void OpenGLES11::glBindFramebufferOES(GLenum target, GLuint framebuffer)
{
    // If this is skipped, the earlier framebuffer stays bound, and later draws go there rather
    // than to the requested target.
    if (m_Extensions[k_glBindFramebufferOES])
        reinterpret_cast<void(GL_APIENTRY*)(GLenum target, GLuint framebuffer)>(m_Extensions[k_glBindFramebufferOES])(target, framebuffer);
}

void OpenGLES11::glDeleteFramebuffersOES(GLsizei n, const GLuint *framebuffers)
{
    if (m_Extensions[k_glDeleteFramebuffersOES])
        reinterpret_cast<void(GL_APIENTRY*)(GLsizei n, const GLuint *framebuffers)>(m_Extensions[k_glDeleteFramebuffersOES])(n, framebuffers);
}

void OpenGLES11::glGenFramebuffersOES(GLsizei n, GLuint *framebuffers)
{
    if (m_Extensions[k_glGenFramebuffersOES])
        reinterpret_cast<void(GL_APIENTRY*)(GLsizei n, GLuint *framebuffers)>(m_Extensions[k_glGenFramebuffersOES])(n, framebuffers);
}

GLenum OpenGLES11::glCheckFramebufferStatusOES(GLenum target)
{
    // A null slot gives 0, which differs from GL_FRAMEBUFFER_COMPLETE_OES. A caller that compares
    // with that constant thus treats missing framebuffer support as an unusable framebuffer and
    // can take its fallback path.
    return m_Extensions[k_glCheckFramebufferStatusOES] ? reinterpret_cast<GLenum(GL_APIENTRY*)(GLenum target)>(m_Extensions[k_glCheckFramebufferStatusOES])(target) : 0;
}

void OpenGLES11::glFramebufferRenderbufferOES(GLenum target, GLenum attachment, GLenum renderbuffertarget, GLuint renderbuffer)
{
    if (m_Extensions[k_glFramebufferRenderbufferOES])
        reinterpret_cast<void(GL_APIENTRY*)(GLenum target, GLenum attachment, GLenum renderbuffertarget, GLuint renderbuffer)>(m_Extensions[k_glFramebufferRenderbufferOES])(target, attachment, renderbuffertarget, renderbuffer);
}

void OpenGLES11::glFramebufferTexture2DOES(GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level)
{
    if (m_Extensions[k_glFramebufferTexture2DOES])
        reinterpret_cast<void(GL_APIENTRY*)(GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level)>(m_Extensions[k_glFramebufferTexture2DOES])(target, attachment, textarget, texture, level);
}

void OpenGLES11::glGetFramebufferAttachmentParameterivOES(GLenum target, GLenum attachment, GLenum pname, GLint *params)
{
    if (m_Extensions[k_glGetFramebufferAttachmentParameterivOES])
        reinterpret_cast<void(GL_APIENTRY*)(GLenum target, GLenum attachment, GLenum pname, GLint *params)>(m_Extensions[k_glGetFramebufferAttachmentParameterivOES])(target, attachment, pname, params);
}

void OpenGLES11::glGenerateMipmapOES(GLenum target)
{
    // When skipped, the smaller levels stay undefined. A texture using a mipmapped minification
    // filter would then be incomplete, so callers without this function need a non-mipmapped
    // filter or must upload each level.
    if (m_Extensions[k_glGenerateMipmapOES])
        reinterpret_cast<void(GL_APIENTRY*)(GLenum target)>(m_Extensions[k_glGenerateMipmapOES])(target);
}

void * OpenGLES11::glMapBufferOES(GLenum target, GLenum access)
{
    // Null covers both a missing extension and a failed mapping, so one test before writing is
    // enough. A successful mapping must be ended with glUnmapBufferOES before GL uses the buffer
    // again.
    return m_Extensions[k_glMapBufferOES] ? reinterpret_cast<void *(GL_APIENTRY*)(GLenum target, GLenum access)>(m_Extensions[k_glMapBufferOES])(target, access) : 0;
}

GLboolean OpenGLES11::glUnmapBufferOES(GLenum target)
{
    // GL itself returns false when the buffer contents were lost while mapped. A null slot also
    // gives 0, so the result alone doesn't tell the two cases apart.
    return m_Extensions[k_glUnmapBufferOES] ? reinterpret_cast<GLboolean(GL_APIENTRY*)(GLenum target)>(m_Extensions[k_glUnmapBufferOES])(target) : 0;
}

void OpenGLES11::glGetBufferPointervOES(GLenum target, GLenum pname, void **params)
{
    // A null slot leaves *params untouched, so initialise it to null before asking.
    if (m_Extensions[k_glGetBufferPointervOES])
        reinterpret_cast<void(GL_APIENTRY*)(GLenum target, GLenum pname, void **params)>(m_Extensions[k_glGetBufferPointervOES])(target, pname, params);
}

void OpenGLES11::glCurrentPaletteMatrixOES(GLuint matrixpaletteindex)
{
    if (m_Extensions[k_glCurrentPaletteMatrixOES])
        reinterpret_cast<void(GL_APIENTRY*)(GLuint matrixpaletteindex)>(m_Extensions[k_glCurrentPaletteMatrixOES])(matrixpaletteindex);
}

void OpenGLES11::glLoadPaletteFromModelViewMatrixOES()
{
    if (m_Extensions[k_glLoadPaletteFromModelViewMatrixOES])
        reinterpret_cast<void(GL_APIENTRY*)()>(m_Extensions[k_glLoadPaletteFromModelViewMatrixOES])();
}

void OpenGLES11::glMatrixIndexPointerOES(GLint size, GLenum type, GLsizei stride, const void *pointer)
{
    if (m_Extensions[k_glMatrixIndexPointerOES])
        reinterpret_cast<void(GL_APIENTRY*)(GLint size, GLenum type, GLsizei stride, const void *pointer)>(m_Extensions[k_glMatrixIndexPointerOES])(size, type, stride, pointer);
}

void OpenGLES11::glWeightPointerOES(GLint size, GLenum type, GLsizei stride, const void *pointer)
{
    if (m_Extensions[k_glWeightPointerOES])
        reinterpret_cast<void(GL_APIENTRY*)(GLint size, GLenum type, GLsizei stride, const void *pointer)>(m_Extensions[k_glWeightPointerOES])(size, type, stride, pointer);
}

GLbitfield OpenGLES11::glQueryMatrixxOES(GLfixed *mantissa, GLint *exponent)
{
    return 0;
}

void OpenGLES11::glTexGenfOES(GLenum coord, GLenum pname, GLfloat param)
{
}

void OpenGLES11::glTexGenfvOES(GLenum coord, GLenum pname, const GLfloat *params)
{
}

void OpenGLES11::glTexGeniOES(GLenum coord, GLenum pname, GLint param)
{
}

void OpenGLES11::glTexGenivOES(GLenum coord, GLenum pname, const GLint *params)
{
}

void OpenGLES11::glTexGenxOES(GLenum coord, GLenum pname, GLfixed param)
{
}

void OpenGLES11::glTexGenxvOES(GLenum coord, GLenum pname, const GLfixed *params)
{
}

void OpenGLES11::glGetTexGenfvOES(GLenum coord, GLenum pname, GLfloat *params)
{
}

void OpenGLES11::glGetTexGenivOES(GLenum coord, GLenum pname, GLint *params)
{
}

void OpenGLES11::glGetTexGenxvOES(GLenum coord, GLenum pname, GLfixed *params)
{
}

void OpenGLES11::glBindVertexArrayOES(GLuint array)
{
    // Without the extension nothing is switched, and later array pointers and enables change the
    // single shared vertex state. Callers then have to set that state up before each draw.
    if (m_Extensions[k_glBindVertexArrayOES])
        reinterpret_cast<void(GL_APIENTRY*)(GLuint array)>(m_Extensions[k_glBindVertexArrayOES])(array);
}

void OpenGLES11::glDeleteVertexArraysOES(GLsizei n, const GLuint *arrays)
{
    if (m_Extensions[k_glDeleteVertexArraysOES])
        reinterpret_cast<void(GL_APIENTRY*)(GLsizei n, const GLuint *arrays)>(m_Extensions[k_glDeleteVertexArraysOES])(n, arrays);
}

void OpenGLES11::glGenVertexArraysOES(GLsizei n, GLuint *arrays)
{
    if (m_Extensions[k_glGenVertexArraysOES])
        reinterpret_cast<void(GL_APIENTRY*)(GLsizei n, GLuint *arrays)>(m_Extensions[k_glGenVertexArraysOES])(n, arrays);
}

GLboolean OpenGLES11::glIsVertexArrayOES(GLuint array)
{
    // Even with the extension present, a generated name counts as a vertex array only after its
    // first bind.
    return m_Extensions[k_glIsVertexArrayOES] ? reinterpret_cast<GLboolean(GL_APIENTRY*)(GLuint array)>(m_Extensions[k_glIsVertexArrayOES])(array) : 0;
}

void OpenGLES11::glRenderbufferStorageMultisampleAPPLE(GLenum target, GLsizei samples, GLenum internalformat, GLsizei width, GLsizei height)
{
    // There is no fallback to glRenderbufferStorageOES: with a null slot the bound renderbuffer
    // keeps whatever storage it had.
    if (m_Extensions[k_glRenderbufferStorageMultisampleAPPLE])
        reinterpret_cast<void(GL_APIENTRY*)(GLenum target, GLsizei samples, GLenum internalformat, GLsizei width, GLsizei height)>(m_Extensions[k_glRenderbufferStorageMultisampleAPPLE])(target, samples, internalformat, width, height);
}

void OpenGLES11::glResolveMultisampleFramebufferAPPLE()
{
    // Takes no arguments because the source and destination are the framebuffers currently bound
    // for reading and drawing, so both must be bound first. When skipped, the destination keeps
    // its old pixels.
    if (m_Extensions[k_glResolveMultisampleFramebufferAPPLE])
        reinterpret_cast<void(GL_APIENTRY*)()>(m_Extensions[k_glResolveMultisampleFramebufferAPPLE])();
}

void OpenGLES11::glMultiDrawArraysEXT(GLenum mode, const GLint *first, const GLsizei *count, GLsizei primcount)
{
}

void OpenGLES11::glMultiDrawElementsEXT(GLenum mode, const GLsizei *count, GLenum type, const void *const*indices, GLsizei primcount)
{
}

void OpenGLES11::glClipPlanefIMG(GLenum p, const GLfloat *eqn)
{
}

void OpenGLES11::glClipPlanexIMG(GLenum p, const GLfixed *eqn)
{
}

} // namespace Korv::Graphics
