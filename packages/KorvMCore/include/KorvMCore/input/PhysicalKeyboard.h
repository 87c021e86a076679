#pragma once
// The physical keyboard module (type id 600). This platform's devices have none: the module
// is registered with the others, but its factory makes nothing.

#include <KorvMCore/input/IKeyListener.h>
#include <KorvMCore/system/IModule.h>

namespace Korv {
namespace Allocator {
class ICoreAllocator;
}

namespace Plarn {

class Module;

class IPhysicalKeyboard : public IModule
{
public:
    virtual bool AddKeyListener(IKeyListener* listener) = 0;
    virtual bool RemoveKeyListener(IKeyListener* listener) = 0;
    virtual bool AddPhysicalKeyboardListener(IPhysicalKeyboardListener* listener) = 0;
    virtual bool RemovePhysicalKeyboardListener(IPhysicalKeyboardListener* listener) = 0;
};

class PhysicalKeyboard
{
public:
    // The platform's keyboard module: null here.
    static Module* Create(Allocator::ICoreAllocator* allocator);
};

// Registers "PhysicalKeyboard" (type id 600, made on demand); made only when the property
// "sys.physicalKeyboardCount" is at least 1 and the platform has one.
void RegisterPhysicalKeyboardModule();

} // namespace Plarn
} // namespace Korv
