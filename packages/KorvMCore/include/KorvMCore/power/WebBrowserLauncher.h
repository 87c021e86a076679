#pragma once
// The web browser launcher module: keeps the last address and asks the system to open it.
//
// Threads: main thread only.

#include <KorvMCore/power/IWebBrowserLauncher.h>
#include <KorvMCore/system/Module.h>

namespace Korv {
namespace Plarn {

class WebBrowserLauncher : public ParametrizedModule<IWebBrowserLauncher>
{
public:
    WebBrowserLauncher();
    ~WebBrowserLauncher() override;

    int Launch(const char* uri) override;
    int Launch() override;
    // Keeps a copy of the text (null empties it). When no copy can be made the address is
    // emptied, so that no earlier page is opened in its place.
    void SetUri(const char* uri) override;

    // The stored address; never null.
    const char* GetUri() const { return mUri ? mUri : ""; }

private:
    void FreeUri();

    char* mUri = nullptr;  // from the shell's default allocator; null while empty
};

// Registers "WebBrowserLauncher" (type id 1700, made on demand); registering again changes
// nothing.
void RegisterWebBrowserLauncherModule();

} // namespace Plarn
} // namespace Korv
