/*
 * Checks how a view's frame in pixels becomes the placement of a native view in points. The fake
 * screen supplies scale, bounds and interface orientation; ViewIos writes the result into the
 * NativeView and hands it to the screen, which keeps a copy. With autorotation on the frame is
 * only scaled, and with it off it is also turned and mapped into the screen's bounds. The
 * installed screen and the autorotation setting are shared by the whole process, so small scoped
 * objects set them for one test and undo them afterwards.
 */
#include <KorvMCore/system/CoreConfiguration.h>
#include <KorvMCore/view/NativeView.h>
#include <KorvMCore/view/Orientation.h>
#include <KorvMCore/view/View.h>
#include <KorvMCore/view/ViewIos.h>
#include <KorvMCore/view/ViewScreen.h>
#include <memory/ICoreAllocator.h>
#include <plat/AppHost.h>

#include <gtest/gtest.h>

#include <vector>

namespace Korv {
namespace Plarn {
namespace {

constexpr float kHalfPi = 1.57079632679489661923f;

// A screen of a chosen scale, bounds and interface orientation that keeps what was placed.
class FakeScreen : public IViewScreen
{
public:
    FakeScreen(float scale, float width, float height, int32_t orientation)
        : mScale(scale)
        , mWidth(width)
        , mHeight(height)
        , mOrientation(orientation)
    {
        SetViewScreen(this);
    }
    // Clears the installed screen instead of bringing back an earlier one, so only one fake should
    // be alive at a time.
    ~FakeScreen() override { SetViewScreen(nullptr); }

    float GetScale() override { return mScale; }
    void GetBoundsSize(float& width, float& height) override
    {
        width = mWidth;
        height = mHeight;
    }
    int32_t GetStatusBarOrientation() override { return mOrientation; }
    // Stores a copy, so later changes to the native view do not alter what was recorded.
    void PlaceView(const NativeView& view) override { mPlaced.push_back(view); }

    float mScale, mWidth, mHeight;
    int32_t mOrientation;
    std::vector<NativeView> mPlaced;
};

// Sets the core configuration's autorotation for one test.
class ScopedAutorotate
{
public:
    explicit ScopedAutorotate(bool on)
        : mWas(GetCoreConfiguration()->IsAutorotateEnabled())
    {
        GetCoreConfiguration()->SetAutorotateEnabled(on);
    }
    ~ScopedAutorotate() { GetCoreConfiguration()->SetAutorotateEnabled(mWas); }

private:
    bool mWas;
};

// A view on a display of a known size.
class DisplayedView : public ViewIos
{
public:
    DisplayedView(NativeView* native, uint32_t width, uint32_t height)
        : ViewIos(native, nullptr)
        , mWidth(width)
        , mHeight(height)
    {
    }

protected:
    // The base class is given a null display, so this override is what supplies the size used for
    // a whole-display frame.
    bool GetDisplaySize(uint32_t& width, uint32_t& height) const override
    {
        width = mWidth;
        height = mHeight;
        return true;
    }

private:
    uint32_t mWidth, mHeight;
};

void ExpectFrame(const NativeView& view, float x, float y, float w, float h)
{
    EXPECT_FLOAT_EQ(view.mX, x);
    EXPECT_FLOAT_EQ(view.mY, y);
    EXPECT_FLOAT_EQ(view.mWidth, w);
    EXPECT_FLOAT_EQ(view.mHeight, h);
}

// Logs the frames SetFrame receives, to show which calls go through it.
class FrameLog : public View
{
public:
    FrameLog()
        : View(nullptr, nullptr)
    {
    }
    void SetFrame(int32_t x, int32_t y, uint32_t w, uint32_t h) override
    {
        // The sizes are cast because a braced list of int32_t does not accept unsigned variables
        // without a narrowing error.
        mFrames.push_back({x, y, static_cast<int32_t>(w), static_cast<int32_t>(h)});
        View::SetFrame(x, y, w, h);
    }
    std::vector<std::vector<int32_t>> mFrames;
};

TEST(ViewTest, FrameStartsEmptyAndPositionAndSizeGoThroughSetFrame)
{
    FrameLog view;
    EXPECT_EQ(view.GetAllocator(), Allocator::ICoreAllocator::GetDefaultAllocator());
    EXPECT_EQ(view.GetNativeViewObject(), nullptr);
    EXPECT_EQ(view.GetDisplay(), nullptr);
    EXPECT_EQ(view.GetX(), 0);
    EXPECT_EQ(view.GetWidth(), 0u);

    view.SetFrame(1, 2, 30, 40);
    view.SetPosition(-5, 6);
    view.SetSize(70, 80);
    // SetPosition repeats the stored size 30 by 40 and SetSize repeats the stored position (-5,
    // 6), so an override of SetFrame sees each change as a full frame.
    EXPECT_EQ(view.mFrames, (std::vector<std::vector<int32_t>>{{1, 2, 30, 40}, {-5, 6, 30, 40}, {-5, 6, 70, 80}}));
    EXPECT_EQ(view.GetX(), -5);
    EXPECT_EQ(view.GetY(), 6);
    EXPECT_EQ(view.GetWidth(), 70u);
    EXPECT_EQ(view.GetHeight(), 80u);
}

TEST(ViewIosTest, WholeDisplayFrameWithAutorotationIsScaledToPoints)
{
    ScopedAutorotate autorotate(true);
    FakeScreen screen(2.0f, 320.0f, 568.0f, kPlatformOrientationPortrait);
    NativeView native;
    DisplayedView view(&native, 640, 1136);

    // A size of zero asks for the whole display: 640 by 1136 pixels at scale 2 gives 320 by 568
    // points. The stored size stays 0, so the view keeps the request and not the size it led to.
    view.SetFrame(0, 0, 0, 0);
    ExpectFrame(native, 0.0f, 0.0f, 320.0f, 568.0f);
    EXPECT_EQ(view.GetWidth(), 0u);
    EXPECT_EQ(view.GetHeight(), 0u);
    EXPECT_FLOAT_EQ(native.mRotation, 0.0f);
    EXPECT_EQ(native.mDisplayRequests, 1u);
    EXPECT_EQ(native.mLayoutRequests, 1u);
    ASSERT_EQ(screen.mPlaced.size(), 1u);

    // The whole display is asked for at (0, 0), whatever position came with it.
    view.SetFrame(10, 20, 0, 0);
    ExpectFrame(native, 0.0f, 0.0f, 320.0f, 568.0f);
    // The requested position is still stored, although the native view was placed at 0.
    EXPECT_EQ(view.GetX(), 10);
}

TEST(ViewIosTest, EveryInterfaceOrientationWithoutAutorotation)
{
    ScopedAutorotate autorotate(false);
    struct Case
    {
        int32_t mOrientation;
        float mX, mY, mW, mH;
        float mRotation;
    };
    // Screen bounds 320 by 568 points at scale 2; frame (20, 40, 200, 100) pixels:
    // x 10, y 20, w 100, h 50 in points; x+w 110, y+h 70.
    const Case cases[] = {
        {kPlatformOrientationPortrait, 10.0f, 20.0f, 100.0f, 50.0f, 0.0f},
        {kPlatformOrientationPortraitUpsideDown, 320.0f - 110.0f, 568.0f - 70.0f, 100.0f, 50.0f, 2.0f * kHalfPi},
        {kPlatformOrientationLandscapeRight, 320.0f - 70.0f, 10.0f, 50.0f, 100.0f, kHalfPi},
        {kPlatformOrientationLandscapeLeft, 20.0f, 568.0f - 110.0f, 50.0f, 100.0f, -kHalfPi},
        // Anything else is placed as portrait, upright.
        {0, 10.0f, 20.0f, 100.0f, 50.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mOrientation);
        FakeScreen screen(2.0f, 320.0f, 568.0f, c.mOrientation);
        NativeView native;
        ViewIos view(&native, nullptr);
        // In landscape right, x becomes 320 - 70 = 250 and y becomes 10; in landscape left, x
        // becomes 20 and y becomes 568 - 110 = 458. Width and height swap in both, because the
        // view is turned by a quarter.
        view.SetFrame(20, 40, 200, 100);
        ExpectFrame(native, c.mX, c.mY, c.mW, c.mH);
        EXPECT_FLOAT_EQ(native.mRotation, c.mRotation);
        ASSERT_EQ(screen.mPlaced.size(), 1u);
        // The screen must receive the finished values, so the native view has to be filled in
        // before it is placed.
        ExpectFrame(screen.mPlaced[0], c.mX, c.mY, c.mW, c.mH);
    }
}

TEST(ViewIosTest, LandscapeRightFullScreenFrameFillsThePortraitBounds)
{
    ScopedAutorotate autorotate(false);
    FakeScreen screen(2.0f, 320.0f, 568.0f, kPlatformOrientationLandscapeRight);
    NativeView native;
    ViewIos view(&native, nullptr);
    // In points this is 568 by 320. Turned, x is 320 - 320 = 0, y is 0 and the size becomes 320 by
    // 568, exactly the bounds.
    view.SetFrame(0, 0, 1136, 640);
    ExpectFrame(native, 0.0f, 0.0f, 320.0f, 568.0f);
    EXPECT_FLOAT_EQ(native.mRotation, kHalfPi);
}

TEST(ViewIosTest, SetPositionMovesTheNativeViewWithTheStoredSize)
{
    ScopedAutorotate autorotate(true);
    // Dividing by a scale of 0 must be avoided. The landscape orientation must have no effect
    // either, since autorotation is on.
    FakeScreen screen(0.0f, 800.0f, 600.0f, kPlatformOrientationLandscapeRight);
    NativeView native;
    ViewIos view(&native, nullptr);
    view.SetSize(300, 200);
    view.SetPosition(40, 50);
    // A screen that gives no scale counts as scale 1.
    ExpectFrame(native, 40.0f, 50.0f, 300.0f, 200.0f);
    // SetSize and SetPosition each place the view once.
    EXPECT_EQ(screen.mPlaced.size(), 2u);
}

TEST(ViewIosTest, ViewWhollyOffTheScreenKeepsItsSignedEdges)
{
    ScopedAutorotate autorotate(false);
    FakeScreen screen(1.0f, 320.0f, 480.0f, kPlatformOrientationPortraitUpsideDown);
    NativeView native;
    ViewIos view(&native, nullptr);
    // Upside down, x is 320 - (-100 + 50) = 370 and y is 480 - (-60 + 20) = 520. The sums are
    // negative, so adding the unsigned sizes without a signed conversion would wrap around.
    view.SetFrame(-100, -60, 50, 20);
    ExpectFrame(native, 320.0f + 50.0f, 480.0f + 40.0f, 50.0f, 20.0f);
}

TEST(ViewIosTest, ViewWithoutNativeObjectKeepsItsFrameOnly)
{
    ScopedAutorotate autorotate(false);
    FakeScreen screen(2.0f, 320.0f, 568.0f, kPlatformOrientationLandscapeLeft);
    ViewIos view(nullptr, nullptr);
    view.SetFrame(1, 2, 3, 4);
    // Both calls must accept a missing native object: the frame is stored, but nothing reaches the
    // screen.
    view.UpdateOrientation();
    EXPECT_EQ(view.GetWidth(), 3u);
    EXPECT_TRUE(screen.mPlaced.empty());
}

TEST(ViewIosTest, WithoutAScreenTheFrameIsOnlyKeptInPixels)
{
    // A running host would provide a screen of its own, so the test first makes sure that there is
    // none.
    ASSERT_EQ(plat::AppHost::running(), nullptr);
    ScopedAutorotate autorotate(false);
    NativeView native;
    ViewIos view(&native, nullptr);
    view.SetFrame(4, 6, 8, 10);
    // With no screen there is no scale or orientation to apply, so the pixel values pass through
    // unchanged.
    ExpectFrame(native, 4.0f, 6.0f, 8.0f, 10.0f);
    EXPECT_FLOAT_EQ(native.mRotation, 0.0f);
}

} // namespace
} // namespace Plarn
} // namespace Korv
