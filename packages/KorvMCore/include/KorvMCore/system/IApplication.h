#pragma once
// The interface of the game's application module: where its listeners of the life cycle,
// memory warnings and frame updates register, and what it knows of the application.

#include <KorvMCore/system/IModule.h>

#include <cstdint>

namespace Korv {
namespace Plarn {

class ILifeCycle;
class ILifeCycleListener;
class IMemoryListener;
class IUpdateListener;

class IApplication : public IModule
{
public:
    virtual bool AddLifeCycleListener(ILifeCycleListener* listener) = 0;
    virtual bool RemoveLifeCycleListener(ILifeCycleListener* listener) = 0;
    virtual bool AddMemoryListener(IMemoryListener* listener) = 0;
    virtual bool RemoveMemoryListener(IMemoryListener* listener) = 0;
    virtual bool AddUpdateListener(IUpdateListener* listener) = 0;
    virtual bool RemoveUpdateListener(IUpdateListener* listener) = 0;

    virtual uint64_t GetTimeNanoseconds() = 0;
    virtual ILifeCycle* GetLifeCycle() = 0;

    // Properties "sys.applicationId", "sys.applicationVersion" and
    // "sys.applicationVersionCode".
    virtual const char* GetApplicationId() = 0;
    virtual const char* GetVersion() = 0;
    virtual int64_t GetVersionCode() = 0;

    // Asked when the back key is pressed while focused: true keeps the application from
    // exiting.
    virtual bool OnBackPressed() = 0;
};

} // namespace Plarn
} // namespace Korv
