/*
 * Keeps its own copy of one URI and passes it to the system's LaunchUri. Launching with an
 * argument replaces the stored URI first, so a later launch without one repeats it. Copies are
 * allocated and freed through the same default allocator.
 */
#include <KorvMCore/power/WebBrowserLauncher.h>

#include <KorvMCore/system/CoreAllocation.h>
#include <KorvMCore/system/ModuleRegistry.h>
#include <KorvMCore/system/ModuleTypeIds.h>

#include <cstring>

namespace Korv {
namespace Plarn {

namespace {

Allocator::ICoreAllocator* TextAllocator()
{
    return Allocator::ICoreAllocator::GetDefaultAllocator();
}

} // namespace

WebBrowserLauncher::WebBrowserLauncher() = default;

WebBrowserLauncher::~WebBrowserLauncher()
{
    FreeUri();
}

void WebBrowserLauncher::FreeUri()
{
    if (mUri)
        TextAllocator()->Free(mUri);
    // Cleared so that the destructor or the next SetUri does not free the same block again.
    mUri = nullptr;
}

void WebBrowserLauncher::SetUri(const char* uri)
{
    // The old copy goes first, so a null or empty text, or a failed allocation, leaves no URI
    // stored instead of the previous one.
    FreeUri();
    if (!uri || !*uri)
        return;
    // One extra byte carries the terminator along in the copy.
    const size_t size = std::strlen(uri) + 1;
    char* copy = static_cast<char*>(TextAllocator()->Alloc(size, "KorvMCore::WebBrowserLauncher::mUri", 0));
    if (!copy)
        return;
    std::memcpy(copy, uri, size);
    mUri = copy;
}

int WebBrowserLauncher::Launch()
{
    // A launcher that has no system reports the URI as unsupported.
    if (!mSystem)
        return kLaunchUriNotSupported;
    return mSystem->LaunchUri(GetUri());
}

int WebBrowserLauncher::Launch(const char* uri)
{
    SetUri(uri);
    return Launch();
}

namespace {

Module* AllocWebBrowserLauncherModule(Allocator::ICoreAllocator* allocator, ISystem* system)
{
    return NewObject<WebBrowserLauncher>(allocator, "KorvMCore::WebBrowserLauncher");
}

} // namespace

void RegisterWebBrowserLauncherModule()
{
    ModuleRegistry::AddEntry("WebBrowserLauncher",
                             ModuleRegistryEntry(&AllocWebBrowserLauncherModule, kModuleTypeIdWebBrowserLauncher,
                                                 "WebBrowserLauncher", "web browser launcher",
                                                 ModuleRegistryEntry::kInstantiationModeOnDemand));
}

} // namespace Plarn
} // namespace Korv
