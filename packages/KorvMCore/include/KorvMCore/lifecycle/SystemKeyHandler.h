#pragma once
// An application module's handler of the back key: while the life cycle is focused, the
// back key exits the application (exit code 0) unless the application's OnBackPressed
// keeps it.
//
// Threads: main thread only.

#include <KorvMessage/IHandler.h>

namespace Korv {
namespace Allocator {
class ICoreAllocator;
}
namespace Messaging {
class Server;
}

namespace Plarn {

class IApplication;
class ISystem;

class SystemKeyHandler : public Messaging::IHandler
{
public:
    SystemKeyHandler() = default;
    ~SystemKeyHandler() override;

    bool HandleMessage(uint32_t id, void* data) override;
    // Registers for the standard back-key message. False without a system or bus.
    virtual bool Init(IApplication* application, ISystem* system, Allocator::ICoreAllocator* allocator);
    virtual void Shutdown();

private:
    Allocator::ICoreAllocator* mAllocator = nullptr;
    ISystem* mSystem = nullptr;
    IApplication* mApplication = nullptr;
    Messaging::Server* mMessageDispatcher = nullptr;
};

} // namespace Plarn
} // namespace Korv
