#pragma once
// Conversions between the shell's orientation bits and the platform's orientation numbers,
// masks and names, for the process entry, the root view controller and the display.

#include <cstddef>
#include <cstdint>

namespace Korv {
namespace Plarn {

class OrientationHelper
{
public:
    // The OR of the shell orientations named in the list ("UIInterfaceOrientationPortrait",
    // ...: the names of the application's supported-orientations list). A name outside the
    // four adds nothing; an empty or absent list gives 0.
    static int nsArrayOrientationToIntOrientationMask(const char* const* names, size_t count);

    // Platform number 1, 2, 3, 4 to the shell's 1, 4, 2, 8; anything else to 0.
    static int rawToStdOrientation(int rawOrientation);

    // Shell bits 1, 2, 4, 8 to the platform mask bits 0x2, 0x8, 0x4, 0x10; other bits are
    // dropped.
    static unsigned stdOrientationMaskToRawOrientationMask(int stdOrientationMask);

    // The shell orientation of one name of the list above; 0 for any other text or null.
    static int stringToOrientation(const char* name);

    OrientationHelper() = delete;
};

} // namespace Plarn
} // namespace Korv
