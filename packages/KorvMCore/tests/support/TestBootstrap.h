#pragma once
// The application's registration hook of the test program: each test says what it
// registers while the system starts.

#include <functional>

namespace Korv {
namespace Plarn {
namespace ShellTest {

// Called by Korv::Plarn::Init(); empty by default. Tests reset it when they end.
void SetRegistrationHook(std::function<void()> hook);

// Sets the hook for the life of a test.
class ScopedRegistrationHook
{
public:
    explicit ScopedRegistrationHook(std::function<void()> hook) { SetRegistrationHook(std::move(hook)); }
    ~ScopedRegistrationHook() { SetRegistrationHook(nullptr); }
};

} // namespace ShellTest
} // namespace Plarn
} // namespace Korv
