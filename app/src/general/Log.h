#pragma once

#include "zo/Forward.h"
// The game utility library's log channels, all named "general" and chained to the global
// channels of the same level. Neither stops the program: every failure written here is
// answered with an empty or false result.

namespace general {

extern zo::log::LogBuffer warn;
extern zo::log::LogBuffer error;

} // namespace general
