#pragma once
// Turns an entity of a screen layout into a button with the game's press feedback. The
// layout's own hit testing decides the tap (a release over the entity the same pointer
// pressed); the button adds a highlight while a finger is down on it, a 480 ms press animation
// (scale pop, two blinks, a colour flash, an expanding ring), a sound and a bool() callback,
// which for an animated button runs when the animation ends.
//
// An entity that is a sub-layout of "UI_BUTTON", "UI_RADIAL_BUTTON" or "QV_BUTTON" gives an
// animated button (its parts are found inside); any other a plain one (callback and sound).
//
// Owned by its screen (LayoutLayer::AddButton). Main thread.

#include "general/ui/KeyframeTrack.h"
#include "zo/Color.h"
#include "zo/Forward.h"
#include "zo/String.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace zo {
namespace layout {
class Entity;
class Layout;
} // namespace layout
} // namespace zo

namespace velmor {
namespace ui {

class LayoutButton
{
public:
    // Pointer phases of mPointerState.
    static constexpr int32_t kPointerNone = 0;
    static constexpr int32_t kPointerPressed = 1;
    static constexpr int32_t kPointerSlidOff = 2;
    static constexpr int32_t kPointerReleased = 3;
    static constexpr int32_t kPointerCancelled = 4;

    // The entity's own tap function calls Tapped.
    LayoutButton(const std::shared_ptr<zo::layout::Entity>& entity, const std::function<bool()>& callback,
                 const zo::String& soundName);
    // The layout's tap callback of the named entity calls Tapped.
    LayoutButton(const std::shared_ptr<zo::layout::Layout>& layout, const zo::String& name,
                 const std::function<bool()>& callback, const zo::String& soundName);
    ~LayoutButton();

    LayoutButton(const LayoutButton&) = delete;
    LayoutButton& operator=(const LayoutButton&) = delete;

    void Tapped();
    // Pointer tracking for the highlight; true when the button reacted.
    bool OnEvent(const zo::Event& event);
    void OnUpdate(const zo::Timestep& step);
    void UpdateEntities();
    // Back to rest without the callback.
    void Reset();
    void SetIconColour(const zo::Color& colour);
    void SetIcon(const std::shared_ptr<zo::layout::Entity>& icon);
    void ButtonFillVisible(bool on);
    void SetDisabled(bool disabled);
    void InitAnimations();

    bool IsPlaying() const { return mPlaying; }
    bool IsAnimated() const { return mAnimated; }

    zo::String mName;
    std::shared_ptr<zo::layout::Entity> mEntity;
    std::shared_ptr<zo::layout::Layout> mPartsLayout;
    bool mEnabled = true; // screens switch it while the button is hidden or transitioning
    bool mAnimated = false;
    bool mPlaying = false;
    KeyframeTrack mScaleTrack{1.0f};
    KeyframeTrack mBlinkTrack{1.0f};
    KeyframeTrack mHighlightTrack{0.0f};
    KeyframeTrack mRingScaleTrack{1.0f};
    KeyframeTrack mRingAlphaTrack{0.0f};
    std::shared_ptr<zo::layout::Entity> mBaseEntity;
    std::shared_ptr<zo::layout::Entity> mFillEntity;
    std::shared_ptr<zo::layout::Entity> mRingEntity;
    std::shared_ptr<zo::layout::Entity> mOuterRingEntity;
    std::shared_ptr<zo::layout::Entity> mIconEntity;
    zo::Color mColour = zo::Color::WHITE;
    int32_t mPointerState = kPointerNone;
    std::function<bool()> mCallback;
    zo::String mSoundName;
    bool mDisabled = false;

private:
    // The tap binding: calls Tapped while this button lives. The layout (shared with the
    // layout data) may outlive the button, so the binding holds a token, not the button.
    std::function<void()> TapBinding();
    void PlaySound() const;

    std::shared_ptr<LayoutButton*> mAliveToken;
};

} // namespace ui
} // namespace velmor
