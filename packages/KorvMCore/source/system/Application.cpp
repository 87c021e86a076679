#include <KorvMCore/system/Application.h>

#include <KorvMCore/lifecycle/ILifeCycle.h>
#include <KorvMCore/lifecycle/MemoryHandler.h>
#include <KorvMCore/lifecycle/SystemKeyHandler.h>
#include <KorvMCore/lifecycle/UpdateHandler.h>
#include <KorvMCore/properties/PropertyKeys.h>
#include <KorvMCore/system/CoreAllocation.h>

namespace Korv {
namespace Plarn {

Application::~Application()
{
    // A module is shut down by the module manager before it is destroyed; this only covers
    // one that was never shut down.
    if (mUpdateHandler || mMemoryHandler || mSystemKeyHandler)
        Application::Shutdown();
}

bool Application::Init(ISystem* system, const ModuleInfo* info, Allocator::ICoreAllocator* allocator)
{
    ParametrizedModule<IApplication>::Init(system, info, allocator);

    IApplication* application = this;
    bool complete = true;
    mUpdateHandler = NewObject<UpdateHandler>(allocator, "KorvMCore/Application/mUpdateHandler", allocator);
    if (mUpdateHandler)
        complete = mUpdateHandler->Init(application, system, allocator) && complete;
    else
        complete = false;
    mMemoryHandler = NewObject<MemoryHandler>(allocator, "KorvMCore/Application/mMemoryHandler", allocator);
    if (mMemoryHandler)
        complete = mMemoryHandler->Init(application, system, allocator) && complete;
    else
        complete = false;
    mSystemKeyHandler = NewObject<SystemKeyHandler>(allocator, "KorvMCore/Application/mSystemKeyHandler");
    if (mSystemKeyHandler)
        complete = mSystemKeyHandler->Init(application, system, allocator) && complete;
    else
        complete = false;

    mLifeCycle = system ? system->GetLifeCycle() : nullptr;
    return complete && mLifeCycle;
}

void Application::Shutdown()
{
    Allocator::ICoreAllocator* allocator = mAllocator;
    if (mUpdateHandler)
    {
        mUpdateHandler->Shutdown();
        DeleteObject(allocator, mUpdateHandler);
        mUpdateHandler = nullptr;
    }
    if (mMemoryHandler)
    {
        mMemoryHandler->Shutdown();
        DeleteObject(allocator, mMemoryHandler);
        mMemoryHandler = nullptr;
    }
    if (mSystemKeyHandler)
    {
        mSystemKeyHandler->Shutdown();
        DeleteObject(allocator, mSystemKeyHandler);
        mSystemKeyHandler = nullptr;
    }
    mLifeCycle = nullptr;
    ParametrizedModule<IApplication>::Shutdown();
}

bool Application::AddLifeCycleListener(ILifeCycleListener* listener)
{
    return mLifeCycle && mLifeCycle->AddLifeCycleListener(listener);
}

bool Application::RemoveLifeCycleListener(ILifeCycleListener* listener)
{
    return mLifeCycle && mLifeCycle->RemoveLifeCycleListener(listener);
}

bool Application::AddMemoryListener(IMemoryListener* listener)
{
    return mMemoryHandler && mMemoryHandler->AddMemoryListener(listener);
}

bool Application::RemoveMemoryListener(IMemoryListener* listener)
{
    return mMemoryHandler && mMemoryHandler->RemoveMemoryListener(listener);
}

bool Application::AddUpdateListener(IUpdateListener* listener)
{
    return mUpdateHandler && mUpdateHandler->AddUpdateListener(listener);
}

bool Application::RemoveUpdateListener(IUpdateListener* listener)
{
    return mUpdateHandler && mUpdateHandler->RemoveUpdateListener(listener);
}

uint64_t Application::GetTimeNanoseconds()
{
    return mSystem ? mSystem->GetTimeNanoseconds() : 0;
}

const char* Application::GetApplicationId()
{
    return mSystem ? mSystem->GetPropertyAsString(kPropertyApplicationId) : "";
}

const char* Application::GetVersion()
{
    return mSystem ? mSystem->GetPropertyAsString(kPropertyApplicationVersion) : "";
}

int64_t Application::GetVersionCode()
{
    return mSystem ? mSystem->GetPropertyAsInt(kPropertyApplicationVersionCode) : 0;
}

} // namespace Plarn
} // namespace Korv
