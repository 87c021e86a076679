#pragma once
// The graphics context a display creates and owns: the object through which the renderer
// reaches the graphics API. The renderer's graphics library supplies the classes; the
// display only creates them through the factory below, asks them for interfaces by name and
// destroys them.

#include <KorvMCore/display/DisplayTypes.h>

namespace Korv {
namespace Allocator {
class ICoreAllocator;
}

namespace Graphics {

class IGraphicsContext
{
public:
    virtual ~IGraphicsContext() = default;
    // The context's interface of that name ("Korv::Graphics::IOpenGLES11"); null for a name
    // it does not have.
    virtual void* GetGraphicsInterface(const char* name) = 0;
    virtual void PrintState() {}
};

} // namespace Graphics

namespace Plarn {

// Makes a context of the type in a block of the allocator (alignment 8); null when the type
// is not one the graphics library makes. The display destroys it with its virtual destructor
// and frees the block to the same allocator.
using GraphicsContextFactory = Graphics::IGraphicsContext* (*)(GraphicsImplementationType type,
                                                                Allocator::ICoreAllocator* allocator);

// The graphics library installs its factory before the application asks a display for a
// context; null removes it. Without one, CreateGraphicsContext answers false.
void SetGraphicsContextFactory(GraphicsContextFactory factory);
GraphicsContextFactory GetGraphicsContextFactory();

} // namespace Plarn
} // namespace Korv
