#include <KorvMCore/lifecycle/SystemKeyHandler.h>

#include <KorvMCore/MessageIds.h>
#include <KorvMCore/lifecycle/ILifeCycle.h>
#include <KorvMCore/system/IApplication.h>
#include <KorvMCore/system/ISystem.h>
#include <KorvMessage/Server.h>

namespace Korv {
namespace Plarn {

SystemKeyHandler::SystemKeyHandler()
    : ApplicationMessageHandler(MessageIds::kBackKey)
{
}

bool SystemKeyHandler::HandleMessage(uint32_t id, void* data)
{
    if (id != MessageIds::kBackKey || !mSystem || !mApplication)
        return true;
    ILifeCycle* lifeCycle = mSystem->GetLifeCycle();
    if (!lifeCycle || lifeCycle->GetState() != ILifeCycle::kStateFocused)
        return true;
    if (!mApplication->OnBackPressed())
        mSystem->Exit(0);
    return true;
}

} // namespace Plarn
} // namespace Korv
