#include <KorvMCore/lifecycle/MemoryHandler.h>

#include <KorvMCore/MessageIds.h>
#include <KorvMCore/system/ISystem.h>
#include <KorvMessage/Server.h>

namespace Korv {
namespace Plarn {

MemoryHandler::MemoryHandler(Allocator::ICoreAllocator* allocator)
    : mAllocator(allocator)
    , mListeners(allocator, "KorvMCore::MemoryHandler::mListeners")
{
}

MemoryHandler::~MemoryHandler()
{
    Shutdown();
}

bool MemoryHandler::Init(IApplication* application, ISystem* system, Allocator::ICoreAllocator* allocator)
{
    mApplication = application;
    mSystem = system;
    mAllocator = allocator;
    mMessageDispatcher = system ? system->GetMessageDispatcher() : nullptr;
    if (!mMessageDispatcher)
        return false;
    return mMessageDispatcher->AddHandler(this, MessageIds::kRawMemoryWarning, false, 0);
}

void MemoryHandler::Shutdown()
{
    if (mMessageDispatcher)
        mMessageDispatcher->RemoveHandler(this, MessageIds::kRawMemoryWarning, Messaging::Server::kPriorityAny);
    mMessageDispatcher = nullptr;
    mApplication = nullptr;
    mSystem = nullptr;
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
