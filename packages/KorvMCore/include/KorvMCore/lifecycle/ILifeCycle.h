#pragma once
// The shell's life cycle: the state the application is in and who is told of its changes.

#include <cstdint>

namespace Korv {
namespace Allocator {
class ICoreAllocator;
}

namespace Plarn {

class ILifeCycleListener;
class ISystem;

class ILifeCycle
{
public:
    // Values of GetState.
    enum State : int32_t
    {
        kStateCreated = 0,
        kStateExited = 1,
        kStateExiting = 2,
        kStatePaused = 3,
        // Started and running, without focus.
        kStateResumed = 4,
        kStateFocused = 5,
        kStateStarted = 6,
    };

    virtual int32_t GetState() const = 0;

    virtual ~ILifeCycle() = default;

    virtual bool Init(ISystem* system, Allocator::ICoreAllocator* allocator) = 0;
    virtual void Shutdown() = 0;

    // The rules of ListenerVector: a listener added during a notification is called later
    // in that same notification.
    virtual bool AddLifeCycleListener(ILifeCycleListener* listener) = 0;
    virtual bool RemoveLifeCycleListener(ILifeCycleListener* listener) = 0;
};

} // namespace Plarn
} // namespace Korv
