#pragma once
// Keeps the screen awake exactly while the application has focus and keep-awake is
// requested (true from start). Every change of that state is announced once, by posting the
// keep-awake message (a MessageToggle with the new state); the platform is touched only when
// that message is handled, at the next drain of the bus.
//
// Threads: main thread only.

#include <KorvMessage/IHandler.h>

#include <cstdint>

namespace Korv {
namespace Allocator {
class ICoreAllocator;
}
namespace Messaging {
class Server;
}

namespace Plarn {

class ISystem;

class PowerManager : public Messaging::IHandler
{
public:
    // This platform's power manager (PowerManagerIos, tag "KorvMCore::PowerManagerIos");
    // destroy it with DeleteObject on the same allocator. Null when the allocator has no
    // block.
    static PowerManager* Create(Allocator::ICoreAllocator* allocator);

    explicit PowerManager(Allocator::ICoreAllocator* allocator);
    ~PowerManager() override;

    bool HandleMessage(uint32_t id, void* data) override;
    // Registers for focus gained, focus lost and the keep-awake message, then starts focused
    // with keep-awake requested, which announces keep-awake on. False without a system or
    // bus.
    virtual bool Init(ISystem* system, Allocator::ICoreAllocator* allocator);
    // Announces keep-awake off when it was on, then stops listening.
    virtual void Shutdown();
    // Focused and requested.
    virtual bool IsKeepAwakeEnabled() const;
    // Posts the keep-awake message when the state differs from the one last announced.
    virtual void UpdateKeepAwake();
    // Applies an announced state to the platform.
    virtual void OnStdKeepAwakeChanged(bool enabled);
    virtual void OnStdLifeCycleFocusGained();
    virtual void OnStdLifeCycleFocusLost();

    void SetKeepAwakeEnabled(bool enabled);

protected:
    Allocator::ICoreAllocator* mAllocator;
    Messaging::Server* mMessageDispatcher = nullptr;
    ISystem* mSystem = nullptr;
    bool mFocused = false;
    bool mKeepAwakeRequested = false;
    bool mKeepAwakeAnnounced = false;  // the state of the last keep-awake message posted
};

// Applies keep-awake with the platform's idle-timer switch.
class PowerManagerIos : public PowerManager
{
public:
    explicit PowerManagerIos(Allocator::ICoreAllocator* allocator)
        : PowerManager(allocator)
    {
    }

    void OnStdKeepAwakeChanged(bool enabled) override;
};

} // namespace Plarn
} // namespace Korv
