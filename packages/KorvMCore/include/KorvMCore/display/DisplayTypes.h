#pragma once
// The display's numbering of native views, graphics contexts and display modes.

#include <cstdint>

namespace Korv {
namespace Plarn {

// The kind of platform view a display shows its content in.
enum NativeViewType : int32_t
{
    kNativeViewTypeNone = 0,
    // A plain view drawn by direct screen access.
    kNativeViewTypeDirectScreen = 1,
    kNativeViewTypeEglWindow = 4,
    // The platform's OpenGL ES view with an OpenGL ES 1.1 renderer: the one this display makes.
    kNativeViewTypeGLES = 5,
    // The same view with an OpenGL ES 2.0 renderer.
    kNativeViewTypeGLES2 = 6,
    kNativeViewTypeEglPixmap = 7,
};

// The graphics context a display creates for its view.
enum GraphicsImplementationType : int32_t
{
    kGraphicsImplementationTypeNone = 0,
    // Direct screen access (needs kNativeViewTypeDirectScreen).
    kGraphicsImplementationTypeDSA = 1,
    // OpenGL ES 1.1 (needs view type 4, 5 or 7).
    kGraphicsImplementationTypeOpenGLES11 = 2,
    // OpenGL ES 2.0 (needs view type 6), for the renderer's generated-shader back end.
    kGraphicsImplementationTypeOpenGLES20 = 3,
};

enum DisplayModeType : int32_t
{
    kDisplayModeDefault = 0,
};

} // namespace Plarn
} // namespace Korv
