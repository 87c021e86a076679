#pragma once
// An application module's handler of the raw memory warning: sends the standard memory
// warning and then calls the memory listeners with the application.
//
// Threads: main thread only.

#include <KorvMCore/lifecycle/IMemoryListener.h>
#include <KorvMCore/lifecycle/ApplicationMessageHandler.h>
#include <KorvMCore/system/ListenerVector.h>

namespace Korv {
namespace Plarn {

class MemoryHandler : public ApplicationMessageHandler
{
public:
    explicit MemoryHandler(Allocator::ICoreAllocator* allocator);

    bool HandleMessage(uint32_t id, void* data) override;

    bool AddMemoryListener(IMemoryListener* listener) { return mListeners.Add(listener); }
    bool RemoveMemoryListener(IMemoryListener* listener) { return mListeners.Remove(listener); }

private:
    ListenerVector<IMemoryListener> mListeners;
};

} // namespace Plarn
} // namespace Korv
