#include <KorvMCore/system/Bootstrap.h>

// Weak, so that a definition among the application's objects replaces them.

namespace Korv {
namespace Plarn {

__attribute__((weak)) void PreInit()
{
}

__attribute__((weak)) void Init()
{
}

__attribute__((weak)) void Shutdown()
{
}

} // namespace Plarn
} // namespace Korv
