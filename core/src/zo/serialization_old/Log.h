#pragma once
// The record reader's log channels: "serialization_old/info", "serialization_old/warn" and
// "serialization_old/error", chained to the global channels of the same level.

namespace zo {
namespace log {
class LogBuffer;
}
namespace serialization_old {

extern log::LogBuffer info;
extern log::LogBuffer warn;
extern log::LogBuffer error;

} // namespace serialization_old
} // namespace zo
