#pragma once
// What the screens read of the world around them without depending on it: the screen size of
// the application's current orientation, and the two player choices they follow (the
// "Locale" option and the selected career). The game's start-up points the choices at the
// player options and the progression; until then (and in tests) the defaults hold.
//
// Main thread, except GetScreenSize, which loader threads also read while they build screens.
// What the application sets here is a part of the process context (MakeProcessParts), which
// the program makes before the shell starts.

#include "zo/BaseRectangle.h"
#include "zo/ProcessContext.h"

#include <cstdint>
#include <functional>

namespace Korv {
namespace StdC {
class RandomLinearCongruential;
}
} // namespace Korv

namespace velmor {
namespace ui {

class ScreenContext
{
public:
    static void MakeProcessParts(zo::ProcessContext& context);

    static constexpr int kDefaultWidth = 1136;
    static constexpr int kDefaultHeight = 640;
    // The smallest screen the screens' layouts are laid out for. Most are placed in pixels: on a
    // smaller screen the application lays every screen and the HUD out at the smallest size of
    // the screen's shape that covers this one and draws them scaled down (the layer stack's
    // minimum layout size), so GetScreenSize answers that size there.
    static constexpr int kSmallestLaidOutWidth = 960;
    static constexpr int kSmallestLaidOutHeight = 640;
    static constexpr int32_t kCareerCop = 1;
    static constexpr int32_t kCareerRacer = 2;

    // The orientation of the running application's layer stack; else the size a test or the
    // host set; else 1136 x 640.
    static void GetScreenSize(int& width, int& height);
    // (0, 0, width, height).
    static zo::BaseRectangle<float> GetScreenRect();
    // A fixed size instead of the application's (0, 0 goes back to the application's).
    static void SetScreenSize(int width, int height);

    // The player's "Locale" option (0 when nothing answers).
    static int32_t GetLocaleOption();
    // The selected career: 1 cop, 2 racer (cop when nothing answers).
    static int32_t GetSelectedCareer();
    static void SetPlayerChoices(std::function<int32_t()> locale, std::function<int32_t()> selectedCareer);

    // The generator the screens' random choices draw from: the game's shared fast generator
    // once the start-up names it (main thread); else a clock-seeded one of the screens' own.
    using RandomSource = std::function<Korv::StdC::RandomLinearCongruential*()>;
    static Korv::StdC::RandomLinearCongruential* GetRandom();
    static void SetRandomSource(RandomSource source);
};

} // namespace ui
} // namespace velmor
