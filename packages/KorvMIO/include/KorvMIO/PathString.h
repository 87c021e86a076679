#pragma once
// Path strings of the I/O services: UTF-8 text.

#include <string>

namespace Korv {
namespace IO {
namespace Path {

using PathString8 = std::string;

} // namespace Path
} // namespace IO
} // namespace Korv
