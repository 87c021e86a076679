#pragma once
// The web browser launcher module's interface (type id 1700): opens an address in the
// system's browser. Launch answers the system's result: 0 when the address was opened.

#include <KorvMCore/system/IModule.h>

namespace Korv {
namespace Plarn {

class IWebBrowserLauncher : public IModule
{
public:
    // SetUri, then Launch.
    virtual int Launch(const char* uri) = 0;
    // Opens the stored address.
    virtual int Launch() = 0;
    virtual void SetUri(const char* uri) = 0;
};

} // namespace Plarn
} // namespace Korv
