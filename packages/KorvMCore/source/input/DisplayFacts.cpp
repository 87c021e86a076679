/*
 * Reports the size and orientation of a display, taken from the running host's screen unless
 * SetDisplayFactsReader has put another reader in its place.
 */
#include <KorvMCore/input/DisplayFacts.h>

#include <KorvMCore/system/IModuleManager.h>
#include <KorvMCore/system/ISystem.h>
#include <KorvMCore/system/ModuleTypeIds.h>
#include <KorvMCore/view/OrientationHelper.h>
#include <plat/AppHost.h>
#include <plat/Screen.h>

namespace Korv {
namespace Plarn {

namespace {

// The platform screen is what a loaded display shows: its size, and its interface
// orientation; this platform never locks the orientation.
bool ReadScreenFacts(ISystem* system, uint32_t index, DisplayFacts& facts)
{
    IModuleManager* manager = system ? system->GetModuleManager() : nullptr;
    if (!manager || !manager->IsModuleLoaded(kModuleTypeIdDisplay, index))
        return false;
    // The facts are gathered in a local, so the caller's struct is untouched when the result is
    // false. A loaded display with no running host still gives true, with the default facts.
    DisplayFacts read;
    if (plat::AppHost* host = plat::AppHost::running())
    {
        const plat::Screen& screen = host->screen();
        // A negative size would become a huge number in the unsigned cast, so it is clamped to 0
        // first.
        read.mWidth = static_cast<uint32_t>(screen.width() > 0 ? screen.width() : 0);
        read.mHeight = static_cast<uint32_t>(screen.height() > 0 ? screen.height() : 0);
        read.mOrientation = OrientationHelper::rawToStdOrientation(screen.interfaceOrientation());
    }
    facts = read;
    return true;
}

DisplayFactsReader gReader = nullptr;

} // namespace

void SetDisplayFactsReader(DisplayFactsReader reader)
{
    // Passing null brings the screen reader back.
    gReader = reader;
}

bool ReadDisplayFacts(ISystem* system, uint32_t index, DisplayFacts& facts)
{
    return (gReader ? gReader : &ReadScreenFacts)(system, index, facts);
}

} // namespace Plarn
} // namespace Korv
