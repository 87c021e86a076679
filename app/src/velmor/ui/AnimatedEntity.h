#pragma once
// Animates one entity of a screen layout through a screen's transitions: slides it in from or
// out to a screen edge (by its anchor offset), fades it (by its alpha factor), scales it,
// rotates it, waits an initial delay, and can pulse and repeat. Owned by the layout container
// of its layout, set up again at each transition and updated every frame with the screen state.
//
// Every duration is the UI transition time T (the Tweaks value "Main Menu/Animation Speed
// Scale", milliseconds, read at each set-up): slides, fades and scales take T, pulse fades
// T / 2, delays are multiples of T. Offsets are fractions of the layout rectangle (1 = a full
// width or height; y grows downward).
//
// Main thread.

#include "velmor/ui/Interpolator.h"
#include "velmor/ui/UIEvents.h"
#include "zo/BaseRectangle.h"
#include "zo/Forward.h"

#include <memory>

#include <cstdint>

namespace zo {
namespace layout {
class Entity;
}
} // namespace zo

namespace velmor {
namespace ui {

// The slide; slides use SmoothStep over T. Values above 8 behave as Custom.
enum class TransitionType : int32_t
{
    None = 0,
    InFromLeft = 1,
    InFromRight = 2,
    InFromBottom = 3,
    InFromTop = 4,
    OutToLeft = 5,
    OutToRight = 6,
    OutToBottom = 7,
    OutToTop = 8,
    Custom = 9, // the offsets as SetTargetPosition set them
};

// Bits. Of the alpha bits (Hidden to Pulse) the lowest set one decides; none: alpha 1.
enum TransitionFlags : int32_t
{
    kTransitionNoFlags = 0,
    kTransitionHidden = 1,
    kTransitionShown = 2,
    kTransitionFadeIn = 4,
    kTransitionFadeOut = 8,
    kTransitionPulse = 16, // fade in over T / 2, move, fade out over T / 2
    kTransitionScale = 32, // the scale interpolators drive the entity's scale
    kTransitionLoop = 64,  // repeats while the screen is not transitioning out
};

class AnimatedEntity
{
public:
    AnimatedEntity(const std::shared_ptr<zo::layout::Entity>& entity, zo::BaseRectangle<float> rect);
    // Leaves the layout entity at rest.
    ~AnimatedEntity();

    AnimatedEntity(const AnimatedEntity&) = delete;
    AnimatedEntity& operator=(const AnimatedEntity&) = delete;

    // The UI transition time T in whole milliseconds.
    static int GetTransitionTime();

    // Clears the done mark unless looping; puts the entity to rest.
    void Reset();
    void SetTransitionType(TransitionType type);
    void SetTransitionFlags(int32_t flags, InterpolationType type);
    // delay in units of T.
    void SetInitialDelay(float delay);
    void SetTargetScale(float startX, float startY, float targetX, float targetY, InterpolationType type);
    void SetTargetPosition(float startX, float startY, float targetX, float targetY, InterpolationType type);
    void SetAngle(float angle);
    // A sub-layout's whole layout, or a coloured entity's own factor; nothing otherwise.
    void SetAlphaFactor(float alpha);
    // Advances by the step; true once the animation is done.
    bool Update(const zo::Timestep& step, ScreenState state);

    const std::shared_ptr<zo::layout::Entity>& GetEntity() const { return mEntity; }
    bool IsDone() const { return mDone != 0.0f; }

    std::shared_ptr<zo::layout::Entity> mEntity; // may be empty
    TransitionType mType = TransitionType::None;
    int32_t mFlags = kTransitionNoFlags;
    float mDone = 0.0f;      // 0 or 1: the animation has ended
    float mCycleDone = 0.0f; // 0 or 1: every interpolator of this cycle has ended
    float mAngle = 0.0f;
    float mTimeScale = 1.0f; // multiplies the step; screens may set it
    Interpolator<float> mDelay;
    Interpolator<float> mAlpha;
    Interpolator<float> mScaleX;
    Interpolator<float> mScaleY;
    Interpolator<float> mOffsetX;
    Interpolator<float> mOffsetY;
    zo::BaseRectangle<float> mRect; // the layout rectangle the entity belongs to; kept, not used
    bool mPositionActive = true;

private:
    void PutToRest();
    void ApplyOffset();
    void ApplyScale();
    // The lowest alpha bit of mFlags (0 for none).
    int32_t AlphaBit() const;
    static void Start(Interpolator<float>& value, float start, float target, int duration, InterpolationType type);
};

} // namespace ui
} // namespace velmor
