#include <KorvMCore/lifecycle/UpdateHandler.h>

#include <KorvMCore/MessageIds.h>
#include <KorvMCore/lifecycle/ILifeCycle.h>
#include <KorvMCore/system/ISystem.h>
#include <KorvMessage/Server.h>

namespace Korv {
namespace Plarn {

UpdateHandler::UpdateHandler(Allocator::ICoreAllocator* allocator)
    : ApplicationMessageHandler(MessageIds::kRawFrameTick, allocator)
    , mListeners(allocator, "KorvMCore::UpdateHandler::mListeners")
{
}

bool UpdateHandler::HandleMessage(uint32_t id, void* data)
{
    if (id != MessageIds::kRawFrameTick || !mSystem)
        return true;
    // While paused the frames still come and the bus is still drained, but nothing updates.
    ILifeCycle* lifeCycle = mSystem->GetLifeCycle();
    if (lifeCycle && lifeCycle->GetState() == ILifeCycle::kStatePaused)
        return true;
    if (mMessageDispatcher)
        mMessageDispatcher->MessageSend(MessageIds::kUpdate, nullptr);
    mListeners.Notify(&IUpdateListener::OnUpdate, static_cast<void*>(mApplication));
    return true;
}

} // namespace Plarn
} // namespace Korv
