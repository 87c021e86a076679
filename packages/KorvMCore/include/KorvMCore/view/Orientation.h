#pragma once
// The shell's names for screen orientations: one bit each, so that a set of orientations is
// a mask. The device orientation adds face up and face down.

#include <cstdint>

namespace Korv {
namespace Plarn {

enum Orientation : int32_t
{
    kOrientationNone = 0,
    kOrientationPortrait = 1,
    kOrientationLandscapeRight = 2,
    kOrientationPortraitUpsideDown = 4,
    kOrientationLandscapeLeft = 8,
    // Device orientations only.
    kOrientationFaceUp = 16,
    kOrientationFaceDown = 32,
};

// The four screen orientations together.
constexpr int32_t kOrientationMaskAll = kOrientationPortrait | kOrientationLandscapeRight |
                                        kOrientationPortraitUpsideDown | kOrientationLandscapeLeft;

// The platform's interface orientation numbers (the user-interface framework's numbering);
// its orientation masks have bit (1 << number) for each.
enum PlatformOrientation : int32_t
{
    kPlatformOrientationUnknown = 0,
    kPlatformOrientationPortrait = 1,
    kPlatformOrientationPortraitUpsideDown = 2,
    kPlatformOrientationLandscapeRight = 3,
    kPlatformOrientationLandscapeLeft = 4,
};

} // namespace Plarn
} // namespace Korv
