#include <KorvMCore/lifecycle/ApplicationMessageHandler.h>

#include <KorvMCore/system/ISystem.h>
#include <KorvMessage/Server.h>

namespace Korv {
namespace Plarn {

ApplicationMessageHandler::~ApplicationMessageHandler()
{
    ApplicationMessageHandler::Shutdown();
}

bool ApplicationMessageHandler::Init(IApplication* application, ISystem* system, Allocator::ICoreAllocator* allocator)
{
    mApplication = application;
    mSystem = system;
    mAllocator = allocator;
    mMessageDispatcher = system ? system->GetMessageDispatcher() : nullptr;
    if (!mMessageDispatcher)
        return false;
    return mMessageDispatcher->AddHandler(this, mMessageId, false, 0);
}

void ApplicationMessageHandler::Shutdown()
{
    if (mMessageDispatcher)
        mMessageDispatcher->RemoveHandler(this, mMessageId, Messaging::Server::kPriorityAny);
    mMessageDispatcher = nullptr;
    mApplication = nullptr;
    mSystem = nullptr;
}

} // namespace Plarn
} // namespace Korv
