#pragma once
// Marks phases of the memory log ("PlarnApplication::Init()"). This build keeps no memory
// log, so a label is accepted and dropped.

namespace Korv {
namespace Plarn {

class MemoryLogger
{
public:
    // Any text, or null.
    static void AddLabel(const char* pLabel);
};

} // namespace Plarn
} // namespace Korv
