#pragma once
// The view an application module draws with: the display's OpenGL ES view of the generation
// the host was started with (OpenGL ES 1.1, or 2.0) and its graphics context.

namespace Korv {
namespace Graphics {
class IOpenGLES11;
class IOpenGLES20;
} // namespace Graphics
namespace Plarn {

class IDisplay;

// At most one interface is set: the one of the view made. Both are null when the display
// has no OpenGL ES view or refuses its context. Valid while the display's context lives.
struct OpenGLESInterfaces
{
    Graphics::IOpenGLES11* gl11 = nullptr;
    Graphics::IOpenGLES20* gl20 = nullptr;
};

// Creates the view and context on the display, OpenGL ES 1.1 when it offers that view.
OpenGLESInterfaces CreateOpenGLESView(IDisplay* display);

} // namespace Plarn
} // namespace Korv
