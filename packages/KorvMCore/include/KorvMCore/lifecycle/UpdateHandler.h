#pragma once
// An application module's handler of the frame tick: unless the life cycle is paused, sends
// the update message and then calls the update listeners with the application.
//
// Threads: main thread only.

#include <KorvMCore/lifecycle/IUpdateListener.h>
#include <KorvMCore/system/ListenerVector.h>
#include <KorvMessage/IHandler.h>

namespace Korv {
namespace Messaging {
class Server;
}

namespace Plarn {

class IApplication;
class ISystem;

class UpdateHandler : public Messaging::IHandler
{
public:
    explicit UpdateHandler(Allocator::ICoreAllocator* allocator);
    ~UpdateHandler() override;

    bool HandleMessage(uint32_t id, void* data) override;
    // Registers for the frame tick. False without a system or bus.
    virtual bool Init(IApplication* application, ISystem* system, Allocator::ICoreAllocator* allocator);
    virtual void Shutdown();

    bool AddUpdateListener(IUpdateListener* listener) { return mListeners.Add(listener); }
    bool RemoveUpdateListener(IUpdateListener* listener) { return mListeners.Remove(listener); }

private:
    Allocator::ICoreAllocator* mAllocator;
    ISystem* mSystem = nullptr;
    IApplication* mApplication = nullptr;
    Messaging::Server* mMessageDispatcher = nullptr;
    ListenerVector<IUpdateListener> mListeners;
};

} // namespace Plarn
} // namespace Korv
