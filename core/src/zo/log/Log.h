#pragma once
// The five global channels, made by the channel module's static initialisation, all writing to
// the console. Module channels chain to them; "fatal" stops the program after each line.

#include "zo/log/LogBuffer.h"

namespace zo {
namespace log {

extern LogBuffer trace; // "trace": enabled
extern LogBuffer info;  // "info": enabled
extern LogBuffer warn;  // "warn": enabled
extern LogBuffer error; // "error": enabled
extern LogBuffer fatal; // "fatal": enabled, breaks

} // namespace log
} // namespace zo
