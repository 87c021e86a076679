#pragma once
// The object database's log channels: "serialization/trace" (off by default),
// "serialization/warning" and "serialization/error", chained to the global trace, warning and
// error channels.

#include "zo/log/LogBuffer.h"

namespace zo {
namespace serialization {

extern log::LogBuffer logTrace;
extern log::LogBuffer logWarning;
extern log::LogBuffer logError;

} // namespace serialization
} // namespace zo
