#pragma once
// The turning wheel of large circular buttons of the main menu and the pause screens. The
// front item sits on the big button, its neighbours smaller along the arc. The player turns
// the wheel by a flick along the arc, by tapping a neighbour or an arrow glow, and chooses the
// front item by tapping the button: a 480 ms selection animation, then the tap callback of the
// item's icon entity.
//
// The owning screen calls InitTransitionIn/Out with its own transitions, forwards events while
// active, updates and draws it each frame, and reads mSelectionAnimating. Main thread only.

#include "general/ui/KeyframeTrack.h"
#include "zo/Color.h"
#include "zo/Forward.h"
#include "zo/KorvSTL.h"
#include "zo/String.h"

#include <cstdint>
#include <memory>

namespace zo {
class SpriteGraphics;
class TexturePack;
namespace layout {
class AbstractColoredEntity;
class Layout;
} // namespace layout
} // namespace zo

namespace velmor {
namespace ui {

// 1 towards the next index, 0 towards the previous one.
using TransitionDirection = int32_t;

class RadialMenuItem
{
public:
    RadialMenuItem(const std::shared_ptr<zo::layout::AbstractColoredEntity>& icon, const zo::String& label,
                   const zo::String& sound)
        : mLabel(label), mSound(sound), mIcon(icon)
    {
    }

    zo::String mLabel; // text id of the caption
    zo::String mSound; // played when chosen; empty: silent
    // Its tap callback is the item's action. Any coloured entity: an image, or a flat fill or
    // text where the layout data draws without a texture pack.
    std::shared_ptr<zo::layout::AbstractColoredEntity> mIcon;
};

class RadialMenu
{
public:
    // mMenuState values.
    static constexpr int32_t kClosed = 0;
    static constexpr int32_t kAnimatingIn = 1;
    static constexpr int32_t kActive = 2;
    static constexpr int32_t kAnimatingOut = 3;
    // A step turns the wheel one item in this many seconds.
    static constexpr float kStepTime = 0.15f;

    RadialMenu(const zo::String& layoutName, const korvstl::vector<std::shared_ptr<zo::TexturePack>>& texturePacks,
               const korvstl::vector<RadialMenuItem>& items, const zo::Color& tint);
    virtual ~RadialMenu() = default;

    RadialMenu(const RadialMenu&) = delete;
    RadialMenu& operator=(const RadialMenu&) = delete;

    void InitTransitionIn();
    void InitTransitionOut();
    void Update(const zo::Timestep& step);
    void Draw(zo::SpriteGraphics& graphics);
    // True when the menu consumed the event: pointer events, and the keys of OnKey.
    bool OnEvent(const zo::Event& event);
    // Up and Down turn the item above or below the front one to the front, Return chooses the
    // front item; true for those keys (the shell's key codes).
    bool OnKey(int32_t key);
    // (sin(2 pi t) x 0.5 + 0.5) x 255: the pulse the pause screens follow.
    int GetGlowAlpha() const;
    void OnSpinLeftTapped();
    void OnSpinRightTapped();

    int32_t GetFrontIndex() const { return mFrontIndex; }
    // Puts an item in front without turning; an index outside the items changes nothing.
    void SetFrontIndex(int32_t index)
    {
        if (index >= 0 && size_t(index) < mItems.size())
            mFrontIndex = index;
    }
    int32_t GetMenuState() const { return mMenuState; }
    bool IsTurning() const { return mStepTimer < kStepTime; }
    // Screen positions of the front, next and previous slots.
    float GetFrontX() const { return mFront[0]; }
    float GetFrontY() const { return mFront[1]; }
    float GetNextX() const { return mNext[0]; }
    float GetNextY() const { return mNext[1]; }
    float GetPreviousX() const { return mPrevious[0]; }
    float GetPreviousY() const { return mPrevious[1]; }

    bool mSelectionAnimating = false; // read by the owning screens

private:
    void StartTransition(TransitionDirection direction);
    void PlaySelectedAnimation();
    void InitAnimations();
    void UpdateTransition(const zo::Timestep& step);
    void DrawItem(zo::SpriteGraphics& graphics, int index, float x, float y, float scale, float alpha);
    void DrawActiveItemText(float turnOffset);
    // The fill's colour for the button look.
    void SetFillTinted(bool tinted);
    // The step a flick along the arc asks for, by which side of the screen the axis is on.
    TransitionDirection FlickDirection(bool forwards) const { return forwards == mRightSide ? 1 : 0; }
    korvstl::vector<KeyframeTrack*> TransitionTracks();

    // Turning.
    TransitionDirection mStepDirection = 1;
    int32_t mFrontIndex = 0;
    float mElapsedTime = 0.0f; // seconds since creation
    float mStepTimer = kStepTime;
    korvstl::vector<RadialMenuItem> mItems;
    // Geometry, screen pixels.
    float mStartAngle = 0.0f;
    float mWheelRadius = 0.0f;
    float mAxis[2] = {0.0f, 0.0f};
    float mFront[2] = {0.0f, 0.0f};
    float mNext[2] = {0.0f, 0.0f};
    float mPrevious[2] = {0.0f, 0.0f};
    float mFrontTouchRadius = 0.0f;
    float mNextTouchRadius = 0.0f;
    float mPreviousTouchRadius = 0.0f;
    float mTangent[2] = {0.0f, 0.0f};
    float mPress[2] = {0.0f, 0.0f};
    float mAngularStep = 0.0f; // radians
    // Drawing.
    std::shared_ptr<zo::layout::Layout> mLayout;
    korvstl::vector<std::shared_ptr<zo::TexturePack>> mTexturePacks;
    // The button's parts, drawn once per visible item; images or flat fills.
    std::shared_ptr<zo::layout::AbstractColoredEntity> mFill;
    std::shared_ptr<zo::layout::AbstractColoredEntity> mRing;
    std::shared_ptr<zo::layout::AbstractColoredEntity> mArrowGlow1;
    std::shared_ptr<zo::layout::AbstractColoredEntity> mArrowGlow2;
    std::shared_ptr<zo::layout::AbstractColoredEntity> mGlow;
    zo::Color mTint;
    // Touch.
    int32_t mFlickState = 0; // 0 none, 1 armed, 2 flicked backwards, 3 forwards, 4 finished
    bool mRightSide = false;
    int32_t mMenuState = kAnimatingIn;
    bool mTapValid = false;
    int32_t mTrackedPointer = -1;
    // Selection animation.
    KeyframeTrack mPulse{1.0f};
    KeyframeTrack mBlink{1.0f};
    KeyframeTrack mColourBlend{0.0f};
    KeyframeTrack mRingScale{1.0f};
    KeyframeTrack mRingAlpha{0.0f};
    // Animate in and out.
    KeyframeTrack mLine3Rotation;
    KeyframeTrack mLine2Rotation;
    KeyframeTrack mLine1Rotation;
    KeyframeTrack mSlotMinus1Angle;
    KeyframeTrack mSlot0Angle;
    KeyframeTrack mSlotPlus1Angle;
    KeyframeTrack mFade;
    int32_t mButtonLook = 0; // 0 none, 1 pressed, 2 pressed outside, 3 released, 4 cancelled
    // The menu layout's tap bindings reach the menu only while this lives.
    std::shared_ptr<RadialMenu*> mAliveToken = std::make_shared<RadialMenu*>(this);
};

} // namespace ui
} // namespace velmor
