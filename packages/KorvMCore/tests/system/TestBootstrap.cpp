#include "support/TestBootstrap.h"

#include <KorvMCore/system/Bootstrap.h>

namespace Korv {
namespace Plarn {

namespace {

std::function<void()>& RegistrationHook()
{
    static std::function<void()> hook;
    return hook;
}

} // namespace

namespace ShellTest {

void SetRegistrationHook(std::function<void()> hook)
{
    RegistrationHook() = std::move(hook);
}

} // namespace ShellTest

// The test program's application hook, in place of the library's empty one.
void Init()
{
    if (RegistrationHook())
        RegistrationHook()();
}

} // namespace Plarn
} // namespace Korv
