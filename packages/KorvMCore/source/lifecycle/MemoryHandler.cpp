#include <KorvMCore/lifecycle/MemoryHandler.h>

#include <KorvMCore/MessageIds.h>
#include <KorvMCore/system/ISystem.h>
#include <KorvMessage/Server.h>

namespace Korv {
namespace Plarn {

MemoryHandler::MemoryHandler(Allocator::ICoreAllocator* allocator)
    : ApplicationMessageHandler(MessageIds::kRawMemoryWarning, allocator)
    , mListeners(allocator, "KorvMCore::MemoryHandler::mListeners")
{
}

bool MemoryHandler::HandleMessage(uint32_t id, void* data)
{
    if (id != MessageIds::kRawMemoryWarning)
        return true;
    if (mMessageDispatcher)
        mMessageDispatcher->MessageSend(MessageIds::kMemoryWarning, nullptr);
    mListeners.Notify(&IMemoryListener::OnMemoryWarning, static_cast<void*>(mApplication));
    return true;
}

} // namespace Plarn
} // namespace Korv
