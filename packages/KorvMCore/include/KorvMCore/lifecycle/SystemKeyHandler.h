#pragma once
// An application module's handler of the back key: while the life cycle is focused, the
// back key exits the application (exit code 0) unless the application's OnBackPressed
// keeps it.
//
// Threads: main thread only.

#include <KorvMCore/lifecycle/ApplicationMessageHandler.h>

namespace Korv {
namespace Plarn {

class SystemKeyHandler : public ApplicationMessageHandler
{
public:
    SystemKeyHandler();

    bool HandleMessage(uint32_t id, void* data) override;
};

} // namespace Plarn
} // namespace Korv
