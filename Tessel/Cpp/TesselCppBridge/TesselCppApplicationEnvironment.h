#pragma once
// Passes the application's language code to the SDK's application environment, which
// validates and keeps it and announces a change. Without the environment component the call
// does nothing.

#include <string>

namespace Korv {
namespace Tessel {
namespace Base {

class ApplicationEnvironment
{
public:
    static ApplicationEnvironment getComponent();
    void setApplicationLanguageCode(std::string const& code);
};

} // namespace Base
} // namespace Tessel
} // namespace Korv
