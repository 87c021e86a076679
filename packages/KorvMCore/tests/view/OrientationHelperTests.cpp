/*
 * Checks the conversions between orientation names, platform orientation numbers, shell
 * orientation bits and platform masks. Tables cover each conversion by itself, including input
 * that must give 0, and the last test chains two of them to show that they agree.
 */
#include <KorvMCore/view/Orientation.h>
#include <KorvMCore/view/OrientationHelper.h>

#include <gtest/gtest.h>

#include <vector>

namespace Korv {
namespace Plarn {
namespace {

TEST(OrientationHelperTest, NameListsBecomeMasks)
{
    struct Case
    {
        std::vector<const char*> mNames;
        int mMask;
    };
    // In the first row portrait gives 1 and the two landscape names add 10, making 11; the missing
    // 4 is upside down.
    const Case cases[] = {
        {{"UIInterfaceOrientationPortrait", "UIInterfaceOrientationLandscapeLeft", "UIInterfaceOrientationLandscapeRight"}, 11},
        {{"UIInterfaceOrientationPortraitUpsideDown"}, 4},
        {{"UIInterfaceOrientationPortrait", "UIInterfaceOrientationPortraitUpsideDown", "UIInterfaceOrientationLandscapeLeft",
          "UIInterfaceOrientationLandscapeRight"},
         kOrientationMaskAll},
        // Unknown names, other spellings and null add nothing.
        {{"UIInterfaceOrientationPortrait", "Portrait", "uiinterfaceorientationlandscapeleft", nullptr, ""}, 1},
        {{}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OrientationHelper::nsArrayOrientationToIntOrientationMask(c.mNames.data(), c.mNames.size()), c.mMask);
    // A null array must give 0 even with a count of 3, so the pointer has to be tested before an
    // element is read.
    EXPECT_EQ(OrientationHelper::nsArrayOrientationToIntOrientationMask(nullptr, 3), 0);
}

TEST(OrientationHelperTest, PlatformNumbersToShellOrientations)
{
    // The index is the platform number. Only 1 to 4 are orientations, so 0 and 5 test both edges.
    const int expected[] = {0, kOrientationPortrait, kOrientationPortraitUpsideDown, kOrientationLandscapeRight,
                            kOrientationLandscapeLeft, 0};
    for (int raw = 0; raw <= 5; ++raw)
        EXPECT_EQ(OrientationHelper::rawToStdOrientation(raw), expected[raw]) << raw;
    EXPECT_EQ(OrientationHelper::rawToStdOrientation(-1), 0);
}

TEST(OrientationHelperTest, ShellMasksToPlatformMasks)
{
    struct Case
    {
        int mStdMask;
        unsigned mRawMask;
    };
    // Bits convert independently: 11 becomes 0x2 + 0x8 + 0x10 = 0x1A, and 63 gives 0x1E because
    // its extra bits are dropped.
    const Case cases[] = {
        {kOrientationPortrait, 0x2},
        {kOrientationLandscapeRight, 0x8},
        {kOrientationPortraitUpsideDown, 0x4},
        {kOrientationLandscapeLeft, 0x10},
        {11, 0x1A},
        {kOrientationMaskAll, 0x1E},
        // Face up, face down and higher bits have no platform interface orientation.
        {kOrientationFaceUp | kOrientationFaceDown | 0x100, 0},
        {63, 0x1E},
        {0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OrientationHelper::stdOrientationMaskToRawOrientationMask(c.mStdMask), c.mRawMask) << c.mStdMask;
}

TEST(OrientationHelperTest, EveryOrientationGoesThereAndBack)
{
    // The platform mask bit of each shell orientation is 1 << its platform number.
    for (int raw = 1; raw <= 4; ++raw)
    {
        // For example, 3 becomes landscape right, whose platform mask is 0x8, or 1 << 3.
        const int standard = OrientationHelper::rawToStdOrientation(raw);
        EXPECT_EQ(OrientationHelper::stdOrientationMaskToRawOrientationMask(standard), 1u << raw);
    }
}

} // namespace
} // namespace Plarn
} // namespace Korv
