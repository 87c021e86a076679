#pragma once
// The component model's log channels, all named "zo::components" and chained to the global
// channels of the same level. The error channel stops the program after its line.

namespace zo {
namespace log {
class LogBuffer;
}
namespace componentsold {

extern log::LogBuffer trace;
extern log::LogBuffer info;
extern log::LogBuffer warn;
extern log::LogBuffer error;

} // namespace componentsold
} // namespace zo
