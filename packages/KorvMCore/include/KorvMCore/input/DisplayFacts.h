#pragma once
// What the input modules read of a display when they start and when the device turns: its
// size, its orientation and whether its orientation is locked. The display module can answer
// this itself (SetDisplayFactsReader); until it does, a display that is loaded answers with
// the platform screen's facts, which are what the display reports under auto-orientation.
//
// Threads: main thread.

#include <cstdint>

namespace Korv {
namespace Plarn {

class ISystem;

struct DisplayFacts
{
    uint32_t mWidth = 0;   // pixels
    uint32_t mHeight = 0;
    int32_t mOrientation = 0;  // a standard orientation
    // 1 when the display keeps its orientation whatever the device does.
    int32_t mOrientationLockState = 0;
};

// False when display `index` is not loaded; facts is then untouched.
using DisplayFactsReader = bool (*)(ISystem* system, uint32_t index, DisplayFacts& facts);

// Null goes back to the default reader.
void SetDisplayFactsReader(DisplayFactsReader reader);
bool ReadDisplayFacts(ISystem* system, uint32_t index, DisplayFacts& facts);

} // namespace Plarn
} // namespace Korv
