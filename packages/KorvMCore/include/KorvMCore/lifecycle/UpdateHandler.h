#pragma once
// An application module's handler of the frame tick: unless the life cycle is paused, sends
// the update message and then calls the update listeners with the application.
//
// Threads: main thread only.

#include <KorvMCore/lifecycle/IUpdateListener.h>
#include <KorvMCore/lifecycle/ApplicationMessageHandler.h>
#include <KorvMCore/system/ListenerVector.h>

namespace Korv {
namespace Plarn {

class UpdateHandler : public ApplicationMessageHandler
{
public:
    explicit UpdateHandler(Allocator::ICoreAllocator* allocator);

    bool HandleMessage(uint32_t id, void* data) override;

    bool AddUpdateListener(IUpdateListener* listener) { return mListeners.Add(listener); }
    bool RemoveUpdateListener(IUpdateListener* listener) { return mListeners.Remove(listener); }

private:
    ListenerVector<IUpdateListener> mListeners;
};

} // namespace Plarn
} // namespace Korv
