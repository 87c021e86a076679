#include "TesselCppApplicationEnvironment.h"

#include "TesselApplicationEnvironment.h"

namespace Korv {
namespace Tessel {
namespace Base {

ApplicationEnvironment ApplicationEnvironment::getComponent()
{
    return ApplicationEnvironment();
}

void ApplicationEnvironment::setApplicationLanguageCode(std::string const& code)
{
    if (std::shared_ptr<TesselApplicationEnvironment> environment = TesselApplicationEnvironment::getComponent())
        environment->setApplicationLanguageCode(plat::Value::string(code));
}

} // namespace Base
} // namespace Tessel
} // namespace Korv
