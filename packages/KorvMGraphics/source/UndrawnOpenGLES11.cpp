/*
 * Acts as an OpenGL ES 1.1 context that draws nothing: draw, upload and most state calls have
 * empty bodies, while calls that read something back get a fixed or remembered answer. The
 * remembered state is small: the last name given out, the enabled capabilities, the viewport and
 * the bound framebuffer. Generate and Given share the name counter, and the numeric glGet calls go
 * through Answer, which clears as many values as QueryValueCount tells and then fills in the known
 * ones. No GL function is called, so no real context has to be current.
 */
#include <KorvMGraphics/UndrawnOpenGLES11.h>

#include <cstring>

namespace Korv::Graphics {

namespace {

// Values a query writes: most answer one, a few a vector or a matrix. Unknown names answer
// zeros in one value, which every caller's storage holds.
int QueryValueCount(GLenum pname)
{
    // Answer clears this many values and glGetFixedv converts this many, so a name that gets a
    // longer answer below needs its count here too.
    switch (pname)
    {
    case GL_VIEWPORT:
    case GL_SCISSOR_BOX:
    case GL_COLOR_WRITEMASK:
    case GL_COLOR_CLEAR_VALUE:
    case GL_CURRENT_COLOR:
    case GL_CURRENT_TEXTURE_COORDS:
    case GL_FOG_COLOR:
    case GL_LIGHT_MODEL_AMBIENT:
        return 4;
    case GL_CURRENT_NORMAL:
        return 3;
    case GL_MAX_VIEWPORT_DIMS:
    case GL_DEPTH_RANGE:
    case GL_ALIASED_POINT_SIZE_RANGE:
    case GL_ALIASED_LINE_WIDTH_RANGE:
    case GL_SMOOTH_POINT_SIZE_RANGE:
    case GL_SMOOTH_LINE_WIDTH_RANGE:
        return 2;
    // The largest count, and the size of the local array in glGetFixedv; a longer answer would
    // need that array to grow.
    case GL_MODELVIEW_MATRIX:
    case GL_PROJECTION_MATRIX:
    case GL_TEXTURE_MATRIX:
        return 16;
    default:
        return 1;
    }
}

// The few limits and states a caller may size things by, as a small real context answers
// them; the rest answer zero.
template <typename T>
void Answer(GLenum pname, T* data, const GLint (&viewport)[4], GLint framebuffer)
{
    // Null storage is accepted and nothing is written, so the integer and float queries can pass
    // their pointer on untested.
    if (!data)
        return;
    const int count = QueryValueCount(pname);
    // Clearing first lets the cases below write just the values that are not zero: a matrix query
    // sets 4 of its 16. It also gives every name without a case a defined answer.
    for (int i = 0; i < count; ++i)
        data[i] = T(0);
    switch (pname)
    {
    case GL_VIEWPORT:
        // Gives back what glViewport last stored, converted to the caller's type: after
        // glViewport(0, 0, 480, 320) a float query reads 0, 0, 480 and 320.
        for (int i = 0; i < 4; ++i)
            data[i] = T(viewport[i]);
        break;
    case GL_FRAMEBUFFER_BINDING_OES:
        // The name last bound through glBindFramebufferOES, so code that saves the binding, draws
        // elsewhere and restores it gets its own name back.
        data[0] = T(framebuffer);
        break;
    case GL_MAX_TEXTURE_SIZE:
    case GL_MAX_RENDERBUFFER_SIZE_OES:
        // Only an answer: the upload and storage calls are empty and do not hold sizes against it.
        data[0] = T(2048);
        break;
    case GL_MAX_VIEWPORT_DIMS:
        // Two values, the largest width and the largest height, which is why the count above is 2.
        data[0] = data[1] = T(2048);
        break;
    case GL_MAX_TEXTURE_UNITS:
        data[0] = T(2);
        break;
    case GL_MAX_LIGHTS:
    case GL_MAX_CLIP_PLANES:
        // The two names share this body, so the name is looked at again: 8 lights, 6 clip planes.
        data[0] = T(pname == GL_MAX_LIGHTS ? 8 : 6);
        break;
    case GL_MAX_MODELVIEW_STACK_DEPTH:
        // No stack stands behind this depth or the two below; glPushMatrix and glPopMatrix do
        // nothing, so neither can overflow or underflow.
        data[0] = T(32);
        break;
    case GL_MAX_PROJECTION_STACK_DEPTH:
    case GL_MAX_TEXTURE_STACK_DEPTH:
        data[0] = T(2);
        break;
    case GL_CURRENT_COLOR:
        // Opaque white, the colour a GL context starts with. The glColor4 calls keep nothing, so
        // the answer stays the same after them.
        for (int i = 0; i < 4; ++i)
            data[i] = T(1);
        break;
    case GL_MODELVIEW_MATRIX:
    case GL_PROJECTION_MATRIX:
    case GL_TEXTURE_MATRIX:
        // Every fifth element of a 4 by 4 matrix lies on the diagonal: i from 0 to 3 reaches 0, 5,
        // 10 and 15. With the zeros from above this makes the identity, whether the reader takes
        // rows or columns first.
        for (int i = 0; i < 4; ++i)
            data[i * 5] = T(1);
        break;
    default:
        break;
    }
}

} // namespace

UndrawnOpenGLES11::UndrawnOpenGLES11() = default;
UndrawnOpenGLES11::~UndrawnOpenGLES11() = default;

// Answers the common context interface and the two ES 1.1 ones, by exact name. The pointer refers
// to this object and hands over no ownership; the caller casts it back to the interface it asked
// for.
void* UndrawnOpenGLES11::GetGraphicsInterface(const char* name)
{
    // Must stay ahead of the comparisons, since strcmp cannot take null.
    if (!name)
        return nullptr;
    // Casting to the base before the conversion to void* gives the address of that base inside the
    // object, which is what the caller will cast back to.
    if (std::strcmp(name, "Korv::Graphics::IGraphicsContext") == 0)
        return static_cast<IGraphicsContext*>(this);
    if (std::strcmp(name, "Korv::Graphics::IOpenGLES11") == 0)
        return static_cast<IOpenGLES11*>(this);
    if (std::strcmp(name, "Korv::Graphics::IOpenGLES11Impl") == 0)
        return static_cast<IOpenGLES11Impl*>(this);
    // Asking for an ES 2.0 interface ends here, so a caller that tries several APIs can tell which
    // one it has.
    return nullptr;
}

// Prints nothing, though a few states are kept.
void UndrawnOpenGLES11::PrintState()
{
}

// Gives out consecutive numbers: with the last name at 4, a request for 3 writes 5, 6 and 7 and
// leaves the counter at 7. All kinds of object draw from this one counter, so a texture and a
// buffer never get the same number from it. A zero or negative n writes nothing.
void UndrawnOpenGLES11::Generate(GLsizei n, GLuint* names)
{
    // Returns before the counter moves, so a null array uses up no names.
    if (!names)
        return;
    // The counter is raised before it is stored, so it always equals the newest name, which Given
    // relies on.
    for (GLsizei i = 0; i < n; ++i)
        names[i] = ++m_LastName;
}

// A single comparison is enough because Generate leaves no gaps: with the last name at 7, names 1
// to 7 count and 8 does not. Zero is GL's name for no object and is refused apart. The kind of
// object is not recorded, so the glIs calls for names all answer alike.
GLboolean UndrawnOpenGLES11::Given(GLuint name) const
{
    return name != 0 && name <= m_LastName ? GL_TRUE : GL_FALSE;
}

// What the engine reads back.

void UndrawnOpenGLES11::glGenBuffers(GLsizei n, GLuint* buffers) { Generate(n, buffers); }
// Only the number is made. No texture stands behind it, and glBindTexture does not look at it.
void UndrawnOpenGLES11::glGenTextures(GLsizei n, GLuint* textures) { Generate(n, textures); }
void UndrawnOpenGLES11::glGenRenderbuffersOES(GLsizei n, GLuint* renderbuffers) { Generate(n, renderbuffers); }
void UndrawnOpenGLES11::glGenFramebuffersOES(GLsizei n, GLuint* framebuffers) { Generate(n, framebuffers); }
void UndrawnOpenGLES11::glGenVertexArraysOES(GLsizei n, GLuint* arrays) { Generate(n, arrays); }
// True as soon as the name is given out, without a bind in between.
GLboolean UndrawnOpenGLES11::glIsBuffer(GLuint buffer) { return Given(buffer); }
GLboolean UndrawnOpenGLES11::glIsTexture(GLuint texture) { return Given(texture); }
GLboolean UndrawnOpenGLES11::glIsRenderbufferOES(GLuint renderbuffer) { return Given(renderbuffer); }
GLboolean UndrawnOpenGLES11::glIsFramebufferOES(GLuint framebuffer) { return Given(framebuffer); }
GLboolean UndrawnOpenGLES11::glIsVertexArrayOES(GLuint array) { return Given(array); }

// Capabilities are kept as bare enum values and not checked against a list. Enabling one twice and
// disabling it once leaves it off, as in GL.
void UndrawnOpenGLES11::glEnable(GLenum cap) { m_Enabled.insert(cap); }
void UndrawnOpenGLES11::glDisable(GLenum cap) { m_Enabled.erase(cap); }
// A capability that was not enabled through this object answers false.
GLboolean UndrawnOpenGLES11::glIsEnabled(GLenum cap) { return m_Enabled.count(cap) ? GL_TRUE : GL_FALSE; }

// Kept for GL_VIEWPORT queries alone, as nothing is drawn through it. The order x, y, width,
// height is the order in which Answer copies the values out.
void UndrawnOpenGLES11::glViewport(GLint x, GLint y, GLsizei width, GLsizei height)
{
    m_Viewport[0] = x;
    m_Viewport[1] = y;
    m_Viewport[2] = width;
    m_Viewport[3] = height;
}

// The target is ignored and a single binding is kept. It is stored as GLint, the type in which GL
// answers this query; binding zero simply stores zero.
void UndrawnOpenGLES11::glBindFramebufferOES(GLenum, GLuint framebuffer) { m_Framebuffer = GLint(framebuffer); }
// Complete whatever is attached, so code that makes a render target and then checks it carries on.
GLenum UndrawnOpenGLES11::glCheckFramebufferStatusOES(GLenum) { return GL_FRAMEBUFFER_COMPLETE_OES; }
// No call here records an error, so a loop that reads errors until none is left ends at its first
// call.
GLenum UndrawnOpenGLES11::glGetError() { return GL_NO_ERROR; }

// Answers with string literals, which live as long as the program, so the pointer may be kept and
// must not be freed.
const GLubyte* UndrawnOpenGLES11::glGetString(GLenum name)
{
    const char* text = "";
    switch (name)
    {
    case GL_VENDOR:
        text = "Velmor";
        break;
    case GL_RENDERER:
        text = "undrawn";
        break;
    case GL_VERSION:
        // Has the form of an ES 1.x version string, where CM marks the common profile, so code
        // that reads the number out of it finds 1.1.
        text = "OpenGL ES-CM 1.1";
        break;
    case GL_EXTENSIONS:
        // Render targets are made as with a real context, so the game takes the same paths.
        text = "GL_OES_framebuffer_object GL_OES_blend_subtract GL_OES_blend_func_separate "
               "GL_OES_blend_equation_separate GL_OES_vertex_array_object";
        break;
    default:
        // Null is also what GL gives for a name it does not know, so a caller has to test for it.
        return nullptr;
    }
    // GL text is made of unsigned bytes while the literals are plain char; only the pointer type
    // changes, not the bytes.
    return reinterpret_cast<const GLubyte*>(text);
}

// The colour mask is handled apart, as Answer has no case for it and would report every channel as
// blocked. glColorMask keeps nothing, so all four channels read as writable. memset fits because a
// GLboolean is one byte: 4 bytes are 4 flags.
void UndrawnOpenGLES11::glGetBooleanv(GLenum pname, GLboolean* data)
{
    if (data && pname != GL_COLOR_WRITEMASK)
        Answer(pname, data, m_Viewport, m_Framebuffer);
    else if (data)
        std::memset(data, GL_TRUE, 4);
}
// The type of data selects the version of Answer, here with GLint, so values are stored without
// conversion.
void UndrawnOpenGLES11::glGetIntegerv(GLenum pname, GLint* data) { Answer(pname, data, m_Viewport, m_Framebuffer); }
void UndrawnOpenGLES11::glGetFloatv(GLenum pname, GLfloat* data) { Answer(pname, data, m_Viewport, m_Framebuffer); }
void UndrawnOpenGLES11::glGetFixedv(GLenum pname, GLfixed* params)
{
    // Answer has no fixed-point version, as T(1) would give the raw integer 1 and not 65536, so
    // the values are fetched as floats first. Answer sets exactly the elements that the loop below
    // reads; the rest stay unset.
    GLfloat values[16];
    Answer(pname, values, m_Viewport, m_Framebuffer);
    // Fixed point keeps 16 bits for the fraction, so each value is scaled by 65536: a matrix
    // diagonal of 1 becomes 65536, and a texture size of 2048 becomes 134217728, which still fits
    // in 32 bits.
    if (params)
        for (int i = 0; i < QueryValueCount(pname); ++i)
            params[i] = GLfixed(values[i] * 65536.0f);
}

// Object and state queries answer zeros; nothing was stored to answer from.

void UndrawnOpenGLES11::glGetClipPlanef(GLenum, GLfloat* equation)
{
    // A plane has four coefficients, so four values are cleared; glClipPlanef did not keep what
    // was set.
    if (equation)
        std::memset(equation, 0, 4 * sizeof *equation);
}
void UndrawnOpenGLES11::glGetClipPlanex(GLenum, GLfixed* equation)
{
    if (equation)
        std::memset(equation, 0, 4 * sizeof *equation);
}
void UndrawnOpenGLES11::glGetLightfv(GLenum, GLenum, GLfloat* params)
{
    if (params)
        *params = 0;
}
void UndrawnOpenGLES11::glGetLightxv(GLenum, GLenum, GLfixed* params)
{
    if (params)
        *params = 0;
}
void UndrawnOpenGLES11::glGetMaterialfv(GLenum, GLenum, GLfloat* params)
{
    if (params)
        *params = 0;
}
void UndrawnOpenGLES11::glGetMaterialxv(GLenum, GLenum, GLfixed* params)
{
    if (params)
        *params = 0;
}
void UndrawnOpenGLES11::glGetTexEnvfv(GLenum, GLenum, GLfloat* params)
{
    if (params)
        *params = 0;
}
void UndrawnOpenGLES11::glGetTexEnviv(GLenum, GLenum, GLint* params)
{
    if (params)
        *params = 0;
}
void UndrawnOpenGLES11::glGetTexEnvxv(GLenum, GLenum, GLfixed* params)
{
    if (params)
        *params = 0;
}
void UndrawnOpenGLES11::glGetTexParameterfv(GLenum, GLenum, GLfloat* params)
{
    if (params)
        *params = 0;
}
void UndrawnOpenGLES11::glGetTexParameteriv(GLenum, GLenum, GLint* params)
{
    if (params)
        *params = 0;
}
void UndrawnOpenGLES11::glGetTexParameterxv(GLenum, GLenum, GLfixed* params)
{
    if (params)
        *params = 0;
}
// A buffer's size reads as 0 even after glBufferData, because that call stores nothing.
void UndrawnOpenGLES11::glGetBufferParameteriv(GLenum, GLenum, GLint* params)
{
    if (params)
        *params = 0;
}
// Width and height read as 0 also after glRenderbufferStorageOES, so sizes should come from the
// caller's own records.
void UndrawnOpenGLES11::glGetRenderbufferParameterivOES(GLenum, GLenum, GLint* params)
{
    if (params)
        *params = 0;
}
// Zero as the object type means that nothing is attached, though glCheckFramebufferStatusOES
// reports the framebuffer as complete.
void UndrawnOpenGLES11::glGetFramebufferAttachmentParameterivOES(GLenum, GLenum, GLenum, GLint* params)
{
    if (params)
        *params = 0;
}
void UndrawnOpenGLES11::glGetTexGenfvOES(GLenum, GLenum, GLfloat* params)
{
    if (params)
        *params = 0;
}
void UndrawnOpenGLES11::glGetTexGenivOES(GLenum, GLenum, GLint* params)
{
    if (params)
        *params = 0;
}
void UndrawnOpenGLES11::glGetTexGenxvOES(GLenum, GLenum, GLfixed* params)
{
    if (params)
        *params = 0;
}
// The array pointer calls keep no address, so there is none to give back.
void UndrawnOpenGLES11::glGetPointerv(GLenum, void** params)
{
    if (params)
        *params = nullptr;
}
// Null is GL's answer for a buffer that is not mapped, which agrees with glMapBufferOES never
// mapping one.
void UndrawnOpenGLES11::glGetBufferPointervOES(GLenum, GLenum, void** params)
{
    if (params)
        *params = nullptr;
}
// The matrix comes as 16 mantissas and 16 exponents, and either array may be left out. A set bit
// in the result would mark a component as invalid, so 0 marks none.
GLbitfield UndrawnOpenGLES11::glQueryMatrixxOES(GLfixed* mantissa, GLint* exponent)
{
    if (mantissa)
        std::memset(mantissa, 0, 16 * sizeof *mantissa);
    if (exponent)
        std::memset(exponent, 0, 16 * sizeof *exponent);
    return 0;
}

// No buffer is stored, so none can be mapped: the caller sees the failure a full driver
// reports when it is out of memory.
void* UndrawnOpenGLES11::glMapBufferOES(GLenum, GLenum) { return nullptr; }
// There is no mapping to end, as glMapBufferOES gives out no pointer.
GLboolean UndrawnOpenGLES11::glUnmapBufferOES(GLenum) { return GL_FALSE; }

// Nothing was drawn: the pixels read are black and clear.
void UndrawnOpenGLES11::glReadPixels(GLint, GLint, GLsizei width, GLsizei height, GLenum format, GLenum type,
                                     void* pixels)
{
    // Only four-byte RGBA pixels are filled; for another format or type the caller's memory stays
    // as it was. The sizes are tested before the casts, since a negative one would become huge as
    // size_t, and casting first keeps the product out of int. 2 by 2 pixels clear 16 bytes. Rows
    // of four-byte pixels need no padding at the default pack alignment of 4.
    if (pixels && width > 0 && height > 0 && format == GL_RGBA && type == GL_UNSIGNED_BYTE)
        std::memset(pixels, 0, size_t(width) * size_t(height) * 4);
}

// Everything else is accepted and forgotten.

void UndrawnOpenGLES11::glAlphaFunc(GLenum, GLfloat) {}
// The clear colour is dropped, so glReadPixels gives zeros even after a clear to another colour.
void UndrawnOpenGLES11::glClearColor(GLfloat, GLfloat, GLfloat, GLfloat) {}
void UndrawnOpenGLES11::glClearDepthf(GLfloat) {}
void UndrawnOpenGLES11::glClipPlanef(GLenum, const GLfloat *) {}
void UndrawnOpenGLES11::glColor4f(GLfloat, GLfloat, GLfloat, GLfloat) {}
void UndrawnOpenGLES11::glDepthRangef(GLfloat, GLfloat) {}
void UndrawnOpenGLES11::glFogf(GLenum, GLfloat) {}
void UndrawnOpenGLES11::glFogfv(GLenum, const GLfloat *) {}
void UndrawnOpenGLES11::glFrustumf(GLfloat, GLfloat, GLfloat, GLfloat, GLfloat, GLfloat) {}
void UndrawnOpenGLES11::glLightModelf(GLenum, GLfloat) {}
void UndrawnOpenGLES11::glLightModelfv(GLenum, const GLfloat *) {}
void UndrawnOpenGLES11::glLightf(GLenum, GLenum, GLfloat) {}
void UndrawnOpenGLES11::glLightfv(GLenum, GLenum, const GLfloat *) {}
void UndrawnOpenGLES11::glLineWidth(GLfloat) {}
// Matrix queries answer the identity whatever was loaded, so a caller that needs its matrix back
// must keep its own copy.
void UndrawnOpenGLES11::glLoadMatrixf(const GLfloat *) {}
void UndrawnOpenGLES11::glMaterialf(GLenum, GLenum, GLfloat) {}
void UndrawnOpenGLES11::glMaterialfv(GLenum, GLenum, const GLfloat *) {}
void UndrawnOpenGLES11::glMultMatrixf(const GLfloat *) {}
void UndrawnOpenGLES11::glMultiTexCoord4f(GLenum, GLfloat, GLfloat, GLfloat, GLfloat) {}
void UndrawnOpenGLES11::glNormal3f(GLfloat, GLfloat, GLfloat) {}
void UndrawnOpenGLES11::glOrthof(GLfloat, GLfloat, GLfloat, GLfloat, GLfloat, GLfloat) {}
void UndrawnOpenGLES11::glPointParameterf(GLenum, GLfloat) {}
void UndrawnOpenGLES11::glPointParameterfv(GLenum, const GLfloat *) {}
void UndrawnOpenGLES11::glPointSize(GLfloat) {}
void UndrawnOpenGLES11::glPolygonOffset(GLfloat, GLfloat) {}
void UndrawnOpenGLES11::glRotatef(GLfloat, GLfloat, GLfloat, GLfloat) {}
void UndrawnOpenGLES11::glScalef(GLfloat, GLfloat, GLfloat) {}
void UndrawnOpenGLES11::glTexEnvf(GLenum, GLenum, GLfloat) {}
void UndrawnOpenGLES11::glTexEnvfv(GLenum, GLenum, const GLfloat *) {}
void UndrawnOpenGLES11::glTexParameterf(GLenum, GLenum, GLfloat) {}
void UndrawnOpenGLES11::glTexParameterfv(GLenum, GLenum, const GLfloat *) {}
void UndrawnOpenGLES11::glTranslatef(GLfloat, GLfloat, GLfloat) {}
void UndrawnOpenGLES11::glActiveTexture(GLenum) {}
void UndrawnOpenGLES11::glAlphaFuncx(GLenum, GLfixed) {}
void UndrawnOpenGLES11::glBindBuffer(GLenum, GLuint) {}
// Unlike the framebuffer binding this one is not remembered: GL_TEXTURE_BINDING_2D has no case in
// Answer and reads as 0.
void UndrawnOpenGLES11::glBindTexture(GLenum, GLuint) {}
void UndrawnOpenGLES11::glBlendFunc(GLenum, GLenum) {}
// The data is neither read nor copied, so null, or memory released right afterwards, makes no
// difference here.
void UndrawnOpenGLES11::glBufferData(GLenum, GLsizeiptr, const void *, GLenum) {}
void UndrawnOpenGLES11::glBufferSubData(GLenum, GLintptr, GLsizeiptr, const void *) {}
void UndrawnOpenGLES11::glClear(GLbitfield) {}
void UndrawnOpenGLES11::glClearColorx(GLfixed, GLfixed, GLfixed, GLfixed) {}
void UndrawnOpenGLES11::glClearDepthx(GLfixed) {}
void UndrawnOpenGLES11::glClearStencil(GLint) {}
void UndrawnOpenGLES11::glClientActiveTexture(GLenum) {}
void UndrawnOpenGLES11::glClipPlanex(GLenum, const GLfixed *) {}
void UndrawnOpenGLES11::glColor4ub(GLubyte, GLubyte, GLubyte, GLubyte) {}
void UndrawnOpenGLES11::glColor4x(GLfixed, GLfixed, GLfixed, GLfixed) {}
// glGetBooleanv reports all four channels as writable whatever is set here.
void UndrawnOpenGLES11::glColorMask(GLboolean, GLboolean, GLboolean, GLboolean) {}
void UndrawnOpenGLES11::glColorPointer(GLint, GLenum, GLsizei, const void *) {}
void UndrawnOpenGLES11::glCompressedTexImage2D(GLenum, GLint, GLenum, GLsizei, GLsizei, GLint, GLsizei, const void *) {}
void UndrawnOpenGLES11::glCompressedTexSubImage2D(GLenum, GLint, GLint, GLint, GLsizei, GLsizei, GLenum, GLsizei, const void *) {}
void UndrawnOpenGLES11::glCopyTexImage2D(GLenum, GLint, GLenum, GLint, GLint, GLsizei, GLsizei, GLint) {}
void UndrawnOpenGLES11::glCopyTexSubImage2D(GLenum, GLint, GLint, GLint, GLint, GLint, GLsizei, GLsizei) {}
void UndrawnOpenGLES11::glCullFace(GLenum) {}
// Names are not taken back: the counter stays where it is, a deleted number is not given out
// again, and glIsBuffer goes on answering true for it.
void UndrawnOpenGLES11::glDeleteBuffers(GLsizei, const GLuint *) {}
void UndrawnOpenGLES11::glDeleteTextures(GLsizei, const GLuint *) {}
void UndrawnOpenGLES11::glDepthFunc(GLenum) {}
void UndrawnOpenGLES11::glDepthMask(GLboolean) {}
void UndrawnOpenGLES11::glDepthRangex(GLfixed, GLfixed) {}
void UndrawnOpenGLES11::glDisableClientState(GLenum) {}
// The vertex arrays are not touched, so no pointer set before is followed and the count has no
// effect.
void UndrawnOpenGLES11::glDrawArrays(GLenum, GLint, GLsizei) {}
void UndrawnOpenGLES11::glDrawElements(GLenum, GLsizei, GLenum, const void *) {}
void UndrawnOpenGLES11::glEnableClientState(GLenum) {}
// Returns at once, as no work is ever queued.
void UndrawnOpenGLES11::glFinish() {}
void UndrawnOpenGLES11::glFlush() {}
void UndrawnOpenGLES11::glFogx(GLenum, GLfixed) {}
void UndrawnOpenGLES11::glFogxv(GLenum, const GLfixed *) {}
void UndrawnOpenGLES11::glFrontFace(GLenum) {}
void UndrawnOpenGLES11::glFrustumx(GLfixed, GLfixed, GLfixed, GLfixed, GLfixed, GLfixed) {}
void UndrawnOpenGLES11::glHint(GLenum, GLenum) {}
void UndrawnOpenGLES11::glLightModelx(GLenum, GLfixed) {}
void UndrawnOpenGLES11::glLightModelxv(GLenum, const GLfixed *) {}
void UndrawnOpenGLES11::glLightx(GLenum, GLenum, GLfixed) {}
void UndrawnOpenGLES11::glLightxv(GLenum, GLenum, const GLfixed *) {}
void UndrawnOpenGLES11::glLineWidthx(GLfixed) {}
void UndrawnOpenGLES11::glLoadIdentity() {}
void UndrawnOpenGLES11::glLoadMatrixx(const GLfixed *) {}
void UndrawnOpenGLES11::glLogicOp(GLenum) {}
void UndrawnOpenGLES11::glMaterialx(GLenum, GLenum, GLfixed) {}
void UndrawnOpenGLES11::glMaterialxv(GLenum, GLenum, const GLfixed *) {}
void UndrawnOpenGLES11::glMatrixMode(GLenum) {}
void UndrawnOpenGLES11::glMultMatrixx(const GLfixed *) {}
void UndrawnOpenGLES11::glMultiTexCoord4x(GLenum, GLfixed, GLfixed, GLfixed, GLfixed) {}
void UndrawnOpenGLES11::glNormal3x(GLfixed, GLfixed, GLfixed) {}
void UndrawnOpenGLES11::glNormalPointer(GLenum, GLsizei, const void *) {}
void UndrawnOpenGLES11::glOrthox(GLfixed, GLfixed, GLfixed, GLfixed, GLfixed, GLfixed) {}
// The pack alignment is dropped too, so glReadPixels writes its rows without gaps whatever is set
// here.
void UndrawnOpenGLES11::glPixelStorei(GLenum, GLint) {}
void UndrawnOpenGLES11::glPointParameterx(GLenum, GLfixed) {}
void UndrawnOpenGLES11::glPointParameterxv(GLenum, const GLfixed *) {}
void UndrawnOpenGLES11::glPointSizex(GLfixed) {}
void UndrawnOpenGLES11::glPolygonOffsetx(GLfixed, GLfixed) {}
void UndrawnOpenGLES11::glPopMatrix() {}
void UndrawnOpenGLES11::glPushMatrix() {}
void UndrawnOpenGLES11::glRotatex(GLfixed, GLfixed, GLfixed, GLfixed) {}
void UndrawnOpenGLES11::glSampleCoverage(GLfloat, GLboolean) {}
void UndrawnOpenGLES11::glSampleCoveragex(GLclampx, GLboolean) {}
void UndrawnOpenGLES11::glScalex(GLfixed, GLfixed, GLfixed) {}
// The box is not kept, so GL_SCISSOR_BOX reads as four zeros.
void UndrawnOpenGLES11::glScissor(GLint, GLint, GLsizei, GLsizei) {}
void UndrawnOpenGLES11::glShadeModel(GLenum) {}
void UndrawnOpenGLES11::glStencilFunc(GLenum, GLint, GLuint) {}
void UndrawnOpenGLES11::glStencilMask(GLuint) {}
void UndrawnOpenGLES11::glStencilOp(GLenum, GLenum, GLenum) {}
void UndrawnOpenGLES11::glTexCoordPointer(GLint, GLenum, GLsizei, const void *) {}
void UndrawnOpenGLES11::glTexEnvi(GLenum, GLenum, GLint) {}
void UndrawnOpenGLES11::glTexEnvx(GLenum, GLenum, GLfixed) {}
void UndrawnOpenGLES11::glTexEnviv(GLenum, GLenum, const GLint *) {}
void UndrawnOpenGLES11::glTexEnvxv(GLenum, GLenum, const GLfixed *) {}
// Pixels are not read, so the call costs nothing, whatever the size of the image.
void UndrawnOpenGLES11::glTexImage2D(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void *) {}
void UndrawnOpenGLES11::glTexParameteri(GLenum, GLenum, GLint) {}
void UndrawnOpenGLES11::glTexParameterx(GLenum, GLenum, GLfixed) {}
void UndrawnOpenGLES11::glTexParameteriv(GLenum, GLenum, const GLint *) {}
void UndrawnOpenGLES11::glTexParameterxv(GLenum, GLenum, const GLfixed *) {}
void UndrawnOpenGLES11::glTexSubImage2D(GLenum, GLint, GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, const void *) {}
void UndrawnOpenGLES11::glTranslatex(GLfixed, GLfixed, GLfixed) {}
void UndrawnOpenGLES11::glVertexPointer(GLint, GLenum, GLsizei, const void *) {}
void UndrawnOpenGLES11::glPointSizePointerOES(GLenum, GLsizei, const void *) {}
void UndrawnOpenGLES11::glBlendEquationSeparateOES(GLenum, GLenum) {}
void UndrawnOpenGLES11::glBlendFuncSeparateOES(GLenum, GLenum, GLenum, GLenum) {}
void UndrawnOpenGLES11::glBlendEquationOES(GLenum) {}
// The extension behind the glDrawTex calls is not in the glGetString list, so a caller that checks
// the list first does not get here; one that does not check draws nothing.
void UndrawnOpenGLES11::glDrawTexsOES(GLshort, GLshort, GLshort, GLshort, GLshort) {}
void UndrawnOpenGLES11::glDrawTexiOES(GLint, GLint, GLint, GLint, GLint) {}
void UndrawnOpenGLES11::glDrawTexxOES(GLfixed, GLfixed, GLfixed, GLfixed, GLfixed) {}
void UndrawnOpenGLES11::glDrawTexsvOES(const GLshort *) {}
void UndrawnOpenGLES11::glDrawTexivOES(const GLint *) {}
void UndrawnOpenGLES11::glDrawTexxvOES(const GLfixed *) {}
void UndrawnOpenGLES11::glDrawTexfOES(GLfloat, GLfloat, GLfloat, GLfloat, GLfloat) {}
void UndrawnOpenGLES11::glDrawTexfvOES(const GLfloat *) {}
void UndrawnOpenGLES11::glEGLImageTargetTexture2DOES(GLenum, GLeglImageOES) {}
void UndrawnOpenGLES11::glEGLImageTargetRenderbufferStorageOES(GLenum, GLeglImageOES) {}
void UndrawnOpenGLES11::glBindRenderbufferOES(GLenum, GLuint) {}
void UndrawnOpenGLES11::glDeleteRenderbuffersOES(GLsizei, const GLuint *) {}
// No storage is made, yet the framebuffer check still answers complete, so setting up a render
// target goes through to its end.
void UndrawnOpenGLES11::glRenderbufferStorageOES(GLenum, GLenum, GLsizei, GLsizei) {}
void UndrawnOpenGLES11::glDeleteFramebuffersOES(GLsizei, const GLuint *) {}
void UndrawnOpenGLES11::glFramebufferRenderbufferOES(GLenum, GLenum, GLenum, GLuint) {}
void UndrawnOpenGLES11::glFramebufferTexture2DOES(GLenum, GLenum, GLenum, GLuint, GLint) {}
void UndrawnOpenGLES11::glGenerateMipmapOES(GLenum) {}
void UndrawnOpenGLES11::glCurrentPaletteMatrixOES(GLuint) {}
void UndrawnOpenGLES11::glLoadPaletteFromModelViewMatrixOES() {}
void UndrawnOpenGLES11::glMatrixIndexPointerOES(GLint, GLenum, GLsizei, const void *) {}
void UndrawnOpenGLES11::glWeightPointerOES(GLint, GLenum, GLsizei, const void *) {}
void UndrawnOpenGLES11::glTexGenfOES(GLenum, GLenum, GLfloat) {}
void UndrawnOpenGLES11::glTexGenfvOES(GLenum, GLenum, const GLfloat *) {}
void UndrawnOpenGLES11::glTexGeniOES(GLenum, GLenum, GLint) {}
void UndrawnOpenGLES11::glTexGenivOES(GLenum, GLenum, const GLint *) {}
void UndrawnOpenGLES11::glTexGenxOES(GLenum, GLenum, GLfixed) {}
void UndrawnOpenGLES11::glTexGenxvOES(GLenum, GLenum, const GLfixed *) {}
// glGenVertexArraysOES gives out real numbers because the extension is listed, but the binding is
// not kept and array state is not separated by it.
void UndrawnOpenGLES11::glBindVertexArrayOES(GLuint) {}
void UndrawnOpenGLES11::glDeleteVertexArraysOES(GLsizei, const GLuint *) {}
void UndrawnOpenGLES11::glRenderbufferStorageMultisampleAPPLE(GLenum, GLsizei, GLenum, GLsizei, GLsizei) {}
void UndrawnOpenGLES11::glResolveMultisampleFramebufferAPPLE() {}
// The count arrays are not read, so this returns at once for any number of draws.
void UndrawnOpenGLES11::glMultiDrawArraysEXT(GLenum, const GLint *, const GLsizei *, GLsizei) {}
void UndrawnOpenGLES11::glMultiDrawElementsEXT(GLenum, const GLsizei *, GLenum, const void *const*, GLsizei) {}
void UndrawnOpenGLES11::glClipPlanefIMG(GLenum, const GLfloat *) {}
void UndrawnOpenGLES11::glClipPlanexIMG(GLenum, const GLfixed *) {}

} // namespace Korv::Graphics
