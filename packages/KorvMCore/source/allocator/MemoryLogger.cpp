#include <KorvMCore/MemoryLogger.h>

namespace Korv {
namespace Plarn {

void MemoryLogger::AddLabel(const char* /*pLabel*/)
{
}

} // namespace Plarn
} // namespace Korv
