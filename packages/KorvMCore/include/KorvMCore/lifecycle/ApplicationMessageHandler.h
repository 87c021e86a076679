#pragma once
// What an application module's handlers of one shell message share: registration on the
// system's bus for that message at Init, removal at Shutdown or destruction, and the
// application and system the handler serves in between.
//
// Threads: main thread only.

#include <KorvMessage/IHandler.h>

#include <cstdint>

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

class ApplicationMessageHandler : public Messaging::IHandler
{
public:
    ~ApplicationMessageHandler() override;

    // Registers for the handler's message. False without a system or bus.
    virtual bool Init(IApplication* application, ISystem* system, Allocator::ICoreAllocator* allocator);
    virtual void Shutdown();

protected:
    explicit ApplicationMessageHandler(uint32_t messageId, Allocator::ICoreAllocator* allocator = nullptr)
        : mMessageId(messageId)
        , mAllocator(allocator)
    {
    }

    const uint32_t mMessageId;
    Allocator::ICoreAllocator* mAllocator;
    ISystem* mSystem = nullptr;
    IApplication* mApplication = nullptr;
    Messaging::Server* mMessageDispatcher = nullptr;
};

} // namespace Plarn
} // namespace Korv
