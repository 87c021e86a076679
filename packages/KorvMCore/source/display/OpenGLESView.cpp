/*
 * Gives a display its view and graphics context, trying OpenGL ES 1.1 first and 2.0 after it, and
 * returns the interface of the generation that worked.
 */
#include <KorvMCore/display/OpenGLESView.h>

#include <KorvMCore/display/IDisplay.h>

namespace Korv {
namespace Plarn {

OpenGLESInterfaces CreateOpenGLESView(IDisplay* display)
{
    OpenGLESInterfaces interfaces;
    if (!display)
        return interfaces;
    // On DisplayIos an existing GLES view blocks one of the other type, so a 1.1 context that
    // fails is not followed by a 2.0 view.
    if (display->IsNativeViewTypeSupported(kNativeViewTypeGLES) && display->CreateView(kNativeViewTypeGLES) &&
        display->CreateGraphicsContext(kGraphicsImplementationTypeOpenGLES11, nullptr))
        interfaces.gl11 =
            static_cast<Graphics::IOpenGLES11*>(display->GetGraphicsInterface("Korv::Graphics::IOpenGLES11"));
    else if (display->IsNativeViewTypeSupported(kNativeViewTypeGLES2) && display->CreateView(kNativeViewTypeGLES2) &&
             display->CreateGraphicsContext(kGraphicsImplementationTypeOpenGLES20, nullptr))
        interfaces.gl20 =
            static_cast<Graphics::IOpenGLES20*>(display->GetGraphicsInterface("Korv::Graphics::IOpenGLES20"));
    return interfaces;
}

} // namespace Plarn
} // namespace Korv
