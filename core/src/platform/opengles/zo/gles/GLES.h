#pragma once
// The engine's wrappers of the OpenGL ES calls that are extensions on OpenGL ES 1.1 (render
// buffers). The entry points are looked up once, on the first call, in the current context's
// library; where the driver lacks them the calls do nothing and a generated name is 0.
// Main thread (or a thread with a current context).

namespace zo {
namespace gles {

// Render-buffer target and colour formats.
constexpr unsigned kRenderbuffer = 0x8D41;
constexpr unsigned kRenderbufferWidth = 0x8D42;
constexpr unsigned kRenderbufferHeight = 0x8D43;
constexpr unsigned kRGBA8 = 0x8058;
constexpr unsigned kRGB565 = 0x8D62;

void GenRenderbuffers(int count, unsigned* names);
void DeleteRenderbuffers(int count, const unsigned* names);
void BindRenderbuffer(unsigned target, unsigned name);
void RenderbufferStorage(unsigned target, unsigned format, int width, int height);
// Width and height of the bound render buffer; 0 when unknown.
int GetRenderbufferParameter(unsigned target, unsigned parameter);
// Whether the driver has render buffers at all.
bool HasRenderbuffers();

} // namespace gles
} // namespace zo
