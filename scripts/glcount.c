// A measuring tool, preloaded into a drawn headless run (scripts/glcount.sh): counts every GL
// draw of every frame and the pixels each one changes, read back from the framebuffer before
// and after it. Nothing here is part of the game.
//
// Environment:
//   GLCOUNT_OUT      the summary's file (default: standard error)
//   GLCOUNT_LOG      a file with one line per draw (frame, draw, mode, triangles, pixels, state)
//   GLCOUNT_NODEPTH  1: the depth test stays off whatever the program asks, so that a draw's
//                    pixels are the pixels it rasterises rather than those it keeps
//   GLCOUNT_SKIP     frames at the start left out of the figures (default 0)
//   GLCOUNT_LAST     only the last N frames counted (a race's, after its loading screens)
//
// A draw "changes" a pixel when the pixel's colour differs after it; a draw that writes the
// colour already there counts as none, which only blended draws of nearly nothing meet.
// A pixel of the screen's framebuffer that a later draw of the same frame changes again was
// shaded for nothing by the earlier one ("drawn over"); drawn over by an opaque depth-tested
// draw, a draw order nearer first would have spared it. A texture change is a draw whose
// bound texture differs from the draw before it in the frame.
#define _GNU_SOURCE
#include <EGL/egl.h>
#include <GLES/gl.h>
#include <GLES/glext.h>
#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

typedef void (*DrawElementsFn)(GLenum, GLsizei, GLenum, const void*);
typedef void (*DrawArraysFn)(GLenum, GLint, GLsizei);
typedef void (*EnableFn)(GLenum);
typedef void (*ClearFn)(GLbitfield);
typedef void (*ViewportFn)(GLint, GLint, GLsizei, GLsizei);
typedef void (*BindTextureFn)(GLenum, GLuint);
typedef void (*BindBufferFn)(GLenum, GLuint);
typedef void (*BindFramebufferFn)(GLenum, GLuint);
typedef void (*DrawTexFn)(GLfloat, GLfloat, GLfloat, GLfloat, GLfloat);
typedef void (*DrawTexiFn)(GLint, GLint, GLint, GLint, GLint);
typedef EGLBoolean (*SwapFn)(EGLDisplay, EGLSurface);
typedef void* (*ProcFn)(const char*);

static DrawElementsFn realDrawElements;
static DrawArraysFn realDrawArrays;
static EnableFn realEnable, realDisable;
static ClearFn realClear;
static ViewportFn realViewport;
static BindTextureFn realBindTexture;
static BindBufferFn realBindBuffer;
static BindFramebufferFn realBindFramebuffer;
static DrawTexFn realDrawTexf;
static DrawTexiFn realDrawTexi;
static SwapFn realSwap;
static ProcFn realGetProc;

static int noDepth, skipFrames, initialised;
static FILE* logFile;
static long frame;
static int drawInFrame;
static GLint view[4];
static int cullOn, depthOn, blendOn;
static GLuint texture, arrayBuffer, elementBuffer, framebuffer;
static uint32_t *before, *after;
static int* owner; // per pixel of the screen's framebuffer: the draw of this frame that last changed it, or -1
static size_t capacity;
static GLuint lastTexture;
static int beforeValid;
static char drawName[256] = "-";

// One frame's counts; the summary adds up those of the frames counted.
typedef struct
{
    double draws, triangles, pixels, emptyDraws, emptyTriangles, subPixelTriangles, subPixelDraws, uncullTriangles,
        uncullDraws, viewPixels, drawnOver, drawnOverOpaque, textureChanges;
} Counts;
static Counts current;
static Counts* history;
static long frames, historyCapacity;
static long lastFrames;

static void* next(const char* name)
{
    void* f = dlsym(RTLD_NEXT, name);
    if (!f)
    {
        fprintf(stderr, "glcount: no %s\n", name);
        abort();
    }
    return f;
}

static void init(void)
{
    if (initialised)
        return;
    initialised = 1;
    realDrawElements = (DrawElementsFn)next("glDrawElements");
    realDrawArrays = (DrawArraysFn)next("glDrawArrays");
    realEnable = (EnableFn)next("glEnable");
    realDisable = (EnableFn)next("glDisable");
    realClear = (ClearFn)next("glClear");
    realViewport = (ViewportFn)next("glViewport");
    realBindTexture = (BindTextureFn)next("glBindTexture");
    realBindBuffer = (BindBufferFn)next("glBindBuffer");
    realSwap = (SwapFn)next("eglSwapBuffers");
    realGetProc = (ProcFn)next("eglGetProcAddress");
    noDepth = getenv("GLCOUNT_NODEPTH") && atoi(getenv("GLCOUNT_NODEPTH"));
    skipFrames = getenv("GLCOUNT_SKIP") ? atoi(getenv("GLCOUNT_SKIP")) : 0;
    lastFrames = getenv("GLCOUNT_LAST") ? atol(getenv("GLCOUNT_LAST")) : 0;
    if (getenv("GLCOUNT_LOG"))
        logFile = fopen(getenv("GLCOUNT_LOG"), "w");
}

static int counted(void) { return frame >= skipFrames; }

static uint32_t* readView(uint32_t* into)
{
    const size_t n = (size_t)view[2] * (size_t)view[3];
    if (n == 0)
        return into;
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(view[0], view[1], view[2], view[3], GL_RGBA, GL_UNSIGNED_BYTE, into);
    return into;
}

static void ensureCapacity(void)
{
    const size_t n = (size_t)view[2] * (size_t)view[3];
    if (n > capacity)
    {
        free(before);
        free(after);
        free(owner);
        before = malloc(n * 4);
        after = malloc(n * 4);
        owner = malloc(n * sizeof(int));
        for (size_t i = 0; i < n; ++i)
            owner[i] = -1;
        capacity = n;
        beforeValid = 0;
    }
}

static long trianglesOf(GLenum mode, GLsizei count)
{
    switch (mode)
    {
    case GL_TRIANGLES: return count / 3;
    case GL_TRIANGLE_STRIP:
    case GL_TRIANGLE_FAN: return count > 2 ? count - 2 : 0;
    default: return 0;
    }
}

static void beginDraw(void)
{
    if (!counted())
        return;
    if (view[2] == 0)
        glGetIntegerv(GL_VIEWPORT, view);
    ensureCapacity();
    if (!beforeValid)
        readView(before);
}

static void endDraw(const char* kind, GLenum mode, long tris)
{
    if (!counted())
        return;
    readView(after);
    const size_t n = (size_t)view[2] * (size_t)view[3];
    long changed = 0, over = 0;
    for (size_t i = 0; i < n; ++i)
        if (before[i] != after[i])
        {
            ++changed;
            if (framebuffer == 0)
            {
                over += owner[i] >= 0;
                owner[i] = drawInFrame;
            }
        }
    uint32_t* t = before;
    before = after;
    after = t;
    beforeValid = 1;

    Counts* c = &current;
    c->draws += 1;
    c->triangles += tris;
    c->pixels += changed;
    c->drawnOver += over;
    if (depthOn && !blendOn)
        c->drawnOverOpaque += over;
    if (drawInFrame > 0 && texture != lastTexture)
        c->textureChanges += 1;
    lastTexture = texture;
    if (changed == 0)
    {
        c->emptyDraws += 1;
        c->emptyTriangles += tris;
    }
    if (tris > 0 && changed < tris)
    {
        c->subPixelDraws += 1;
        c->subPixelTriangles += tris;
    }
    if (tris > 0 && !cullOn)
    {
        c->uncullDraws += 1;
        c->uncullTriangles += tris;
    }
    if (logFile)
    {
        GLfloat m[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, m);
        fprintf(logFile, "%ld %d %s mode=%u tris=%ld px=%ld cull=%d depth=%d blend=%d tex=%u vbo=%u ibo=%u fbo=%u at=%.1f,%.1f,%.1f name=%s\n",
                frame, drawInFrame, kind, mode, tris, changed, cullOn, depthOn, blendOn, texture, arrayBuffer,
                elementBuffer, framebuffer, m[12], m[13], m[14], drawName);
    }
    ++drawInFrame;
    strcpy(drawName, "-");
}

void glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices)
{
    init();
    beginDraw();
    realDrawElements(mode, count, type, indices);
    endDraw("elements", mode, trianglesOf(mode, count));
}

void glDrawArrays(GLenum mode, GLint first, GLsizei count)
{
    init();
    beginDraw();
    realDrawArrays(mode, first, count);
    endDraw("arrays", mode, trianglesOf(mode, count));
}

static void drawTexf(GLfloat x, GLfloat y, GLfloat z, GLfloat w, GLfloat h)
{
    beginDraw();
    realDrawTexf(x, y, z, w, h);
    endDraw("drawtex", GL_TRIANGLES, 2);
}

static void drawTexi(GLint x, GLint y, GLint z, GLint w, GLint h)
{
    beginDraw();
    realDrawTexi(x, y, z, w, h);
    endDraw("drawtex", GL_TRIANGLES, 2);
}

static void setState(GLenum cap, int on)
{
    if (cap == GL_CULL_FACE)
        cullOn = on;
    else if (cap == GL_DEPTH_TEST)
        depthOn = on;
    else if (cap == GL_BLEND)
        blendOn = on;
}

void glEnable(GLenum cap)
{
    init();
    setState(cap, 1);
    if (cap == GL_DEPTH_TEST && noDepth)
    {
        realDisable(cap);
        return;
    }
    realEnable(cap);
}

void glDisable(GLenum cap)
{
    init();
    setState(cap, 0);
    realDisable(cap);
}

void glClear(GLbitfield mask)
{
    init();
    realClear(mask);
    beforeValid = 0;
    if (framebuffer == 0 && (mask & GL_COLOR_BUFFER_BIT) && owner)
        for (size_t i = 0; i < capacity; ++i)
            owner[i] = -1;
}

void glViewport(GLint x, GLint y, GLsizei w, GLsizei h)
{
    init();
    realViewport(x, y, w, h);
    // Another view's pixels are other pixels: what the last one changed is not drawn over.
    if (owner && (x != view[0] || y != view[1] || w != view[2] || h != view[3]))
        for (size_t i = 0; i < capacity; ++i)
            owner[i] = -1;
    view[0] = x;
    view[1] = y;
    view[2] = w;
    view[3] = h;
    beforeValid = 0;
}

void glBindTexture(GLenum target, GLuint name)
{
    init();
    realBindTexture(target, name);
    texture = name;
}

void glBindBuffer(GLenum target, GLuint name)
{
    init();
    realBindBuffer(target, name);
    if (target == GL_ARRAY_BUFFER)
        arrayBuffer = name;
    else if (target == GL_ELEMENT_ARRAY_BUFFER)
        elementBuffer = name;
}

static void bindFramebuffer(GLenum target, GLuint name)
{
    realBindFramebuffer(target, name);
    framebuffer = name;
    beforeValid = 0;
}

static void report(void);

EGLBoolean eglSwapBuffers(EGLDisplay display, EGLSurface surface)
{
    init();
    if (counted())
    {
        current.viewPixels = (double)view[2] * view[3];
        if (frames == historyCapacity)
        {
            historyCapacity = historyCapacity ? historyCapacity * 2 : 1024;
            history = realloc(history, (size_t)historyCapacity * sizeof(Counts));
        }
        history[frames++] = current;
    }
    memset(&current, 0, sizeof current);
    if (owner)
        for (size_t i = 0; i < capacity; ++i)
            owner[i] = -1;
    ++frame;
    drawInFrame = 0;
    beforeValid = 0;
    return realSwap(display, surface);
}

__eglMustCastToProperFunctionPointerType eglGetProcAddress(const char* name)
{
    init();
    void* f = realGetProc(name);
    if (!f || !name)
        return (__eglMustCastToProperFunctionPointerType)f;
    if (!strcmp(name, "glBindFramebufferOES"))
    {
        realBindFramebuffer = (BindFramebufferFn)f;
        return (__eglMustCastToProperFunctionPointerType)bindFramebuffer;
    }
    if (!strcmp(name, "glDrawTexfOES"))
    {
        realDrawTexf = (DrawTexFn)f;
        return (__eglMustCastToProperFunctionPointerType)drawTexf;
    }
    if (!strcmp(name, "glDrawTexiOES"))
    {
        realDrawTexi = (DrawTexiFn)f;
        return (__eglMustCastToProperFunctionPointerType)drawTexi;
    }
    return (__eglMustCastToProperFunctionPointerType)f;
}

// A program may name the draw it is about to issue (a measuring build's renderer looks this
// up with dlsym); the name goes into the draw's log line.
void glcount_name(const char* name)
{
    snprintf(drawName, sizeof drawName, "%s", name && *name ? name : "-");
    for (char* c = drawName; *c; ++c)
        if (*c == ' ')
            *c = '_';
}

__attribute__((destructor)) static void report(void)
{
    if (!initialised || frames == 0)
        return;
    FILE* out = getenv("GLCOUNT_OUT") ? fopen(getenv("GLCOUNT_OUT"), "w") : stderr;
    if (!out)
        out = stderr;
    const long first = lastFrames > 0 && lastFrames < frames ? frames - lastFrames : 0;
    Counts t = {0};
    for (long i = first; i < frames; ++i)
    {
        t.draws += history[i].draws;
        t.triangles += history[i].triangles;
        t.pixels += history[i].pixels;
        t.emptyDraws += history[i].emptyDraws;
        t.emptyTriangles += history[i].emptyTriangles;
        t.subPixelDraws += history[i].subPixelDraws;
        t.subPixelTriangles += history[i].subPixelTriangles;
        t.uncullDraws += history[i].uncullDraws;
        t.uncullTriangles += history[i].uncullTriangles;
        t.viewPixels += history[i].viewPixels;
        t.drawnOver += history[i].drawnOver;
        t.drawnOverOpaque += history[i].drawnOverOpaque;
        t.textureChanges += history[i].textureChanges;
    }
    const double f = (double)(frames - first);
    const double screen = t.viewPixels / f;
    const double draws = t.draws, triangles = t.triangles, pixels = t.pixels, emptyDraws = t.emptyDraws,
                 emptyTriangles = t.emptyTriangles, subPixelDraws = t.subPixelDraws,
                 subPixelTriangles = t.subPixelTriangles, uncullDraws = t.uncullDraws,
                 uncullTriangles = t.uncullTriangles;
    fprintf(out, "frames %ld of %ld%s\n", frames - first, frames + skipFrames, noDepth ? ", depth test off" : "");
    fprintf(out, "draws %.1f a frame, triangles %.0f a frame\n", draws / f, triangles / f);
    fprintf(out, "pixels changed %.3f screens a frame\n", pixels / f / screen);
    fprintf(out, "pixels drawn over by a later draw %.3f screens a frame (by opaque depth-tested draws %.3f)\n",
            t.drawnOver / f / screen, t.drawnOverOpaque / f / screen);
    fprintf(out, "texture changes between draws %.1f a frame\n", t.textureChanges / f);
    fprintf(out, "draws changing no pixel %.1f a frame (%.0f triangles)\n", emptyDraws / f, emptyTriangles / f);
    fprintf(out, "draws with fewer changed pixels than triangles %.1f a frame (%.0f triangles)\n", subPixelDraws / f,
            subPixelTriangles / f);
    fprintf(out, "draws with back-face culling off %.1f a frame (%.0f triangles)\n", uncullDraws / f,
            uncullTriangles / f);
    if (out != stderr)
        fclose(out);
    if (logFile)
        fclose(logFile);
}
