#pragma once
// An application module's handler of the raw memory warning: sends the standard memory
// warning and then calls the memory listeners with the application.
//
// Threads: main thread only.

#include <KorvMCore/lifecycle/IMemoryListener.h>
#include <KorvMCore/system/ListenerVector.h>
#include <KorvMessage/IHandler.h>

namespace Korv {
namespace Messaging {
class Server;
}

namespace Plarn {

class IApplication;
class ISystem;

class MemoryHandler : public Messaging::IHandler
{
public:
    explicit MemoryHandler(Allocator::ICoreAllocator* allocator);
    ~MemoryHandler() override;

    bool HandleMessage(uint32_t id, void* data) override;
    // Registers for the raw memory warning. False without a system or bus.
    virtual bool Init(IApplication* application, ISystem* system, Allocator::ICoreAllocator* allocator);
    virtual void Shutdown();

    bool AddMemoryListener(IMemoryListener* listener) { return mListeners.Add(listener); }
    bool RemoveMemoryListener(IMemoryListener* listener) { return mListeners.Remove(listener); }

private:
    Allocator::ICoreAllocator* mAllocator;
    ISystem* mSystem = nullptr;
    IApplication* mApplication = nullptr;
    Messaging::Server* mMessageDispatcher = nullptr;
    ListenerVector<IMemoryListener> mListeners;
};

} // namespace Plarn
} // namespace Korv
