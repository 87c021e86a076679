#pragma once
// The layout module's channels. "layout" (off by default, chained to "trace") notes lookups
// that find nothing; "layout data" (chained to "warn") names the records of a layout data
// file that are left out or cut loose. Layouts are built on loader threads and used on the
// main thread, so every line goes out whole through zo::m3g::LogLine.

#include "zo/log/LogBuffer.h"

namespace zo {
namespace layout {

extern log::LogBuffer trace;
extern log::LogBuffer warning;

} // namespace layout
} // namespace zo
