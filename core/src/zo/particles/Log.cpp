#include "zo/particles/Log.h"

#include "zo/log/Log.h"
#include "zo/log/LogBuffer.h"
#include "zo/m3g/ModelLog.h"

namespace particles {

zo::log::LogBuffer error(u"particles", &zo::log::error, true, false);

void LogError(const std::string& text)
{
    // The model reader's line writer: its one lock serialises the loader threads' lines.
    zo::m3g::LogLine(error, text);
}

} // namespace particles
