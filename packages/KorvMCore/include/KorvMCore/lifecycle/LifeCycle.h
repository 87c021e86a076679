#pragma once
// Turns the raw life-cycle messages that the platform posts into the life cycle's states and
// announces each change twice, in this order: the standard message sent synchronously on
// the bus, then the listener calls.
//
// A listener (or a handler of a standard message) may drive the life cycle further by
// sending raw messages itself; each step that follows a notification reads the state again.
// Once an exit has run during a notification, the interrupted transition stops: the state
// stays exited and nothing is announced after the exit.
//
// Threads: main thread only (raw messages reach it when the main thread drains the bus).

#include <KorvMCore/lifecycle/ILifeCycle.h>
#include <KorvMCore/lifecycle/ILifeCycleListener.h>
#include <KorvMCore/system/ListenerVector.h>
#include <KorvMessage/IHandler.h>

#include <cstdint>

namespace Korv {
namespace Messaging {
class Server;
}

namespace Plarn {

class LifeCycle : public ILifeCycle, public Messaging::IHandler
{
public:
    // Made in a block of the allocator (tag "KorvMCore::LifeCycle"); destroy it with
    // DeleteObject on the same allocator. Null when the allocator has no block.
    static LifeCycle* Create(Allocator::ICoreAllocator* allocator, ISystem* system);

    explicit LifeCycle(Allocator::ICoreAllocator* allocator);
    ~LifeCycle() override;

    int32_t GetState() const override { return mState; }

    // Registers for the eight raw life-cycle messages, then sends the raw start, so that the
    // life cycle is focused when Init returns. False without a system or bus.
    bool Init(ISystem* system, Allocator::ICoreAllocator* allocator) override;
    // Stops handling the raw messages.
    void Shutdown() override;

    bool AddLifeCycleListener(ILifeCycleListener* listener) override;
    bool RemoveLifeCycleListener(ILifeCycleListener* listener) override;

    // Always true. Nothing in the states exited and exiting; only the raw start in the state
    // created; a raw start in any other state is ignored.
    bool HandleMessage(uint32_t id, void* data) override;

    virtual void OnRawExit();
    virtual void OnRawFocusGained();
    virtual void OnRawFocusLost();
    virtual void OnRawPause();
    virtual void OnRawResume();
    virtual void OnRawStart();

    // Messages this life cycle handles.
    static const uint32_t kRawMessageIds[8];

private:
    using ListenerMethod = void (ILifeCycleListener::*)();

    // Sets the state first, then announces it.
    void SetStateAndNotify(int32_t state, uint32_t standardId, ListenerMethod method);
    // Standard message first, then every listener.
    void NotifyLifeCycleEvent(uint32_t standardId, ListenerMethod method);
    // True once an exit has begun: what an interrupted transition must not undo.
    bool HasExitBegun() const { return mState == kStateExited || mState == kStateExiting; }

    Messaging::Server* mMessageDispatcher = nullptr;
    int32_t mState = kStateCreated;
    Allocator::ICoreAllocator* mAllocator;
    ISystem* mSystem = nullptr;
    ListenerVector<ILifeCycleListener> mListeners;
    bool mRegistered = false;
};

} // namespace Plarn
} // namespace Korv
