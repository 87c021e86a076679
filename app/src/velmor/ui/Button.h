#pragma once
// A button made of a sub-layout entity of a screen layout that handles pointer events itself:
// pressed look while a finger is down inside, a UI sound and a callback when the finger is
// lifted inside, dimmed when disabled. A click needs the press to start inside and the release
// to end inside; leaving and coming back in between still counts.
//
// Held by its screen through a shared pointer; the screen forwards pointer events (1 to 4).
// Main thread only.

#include "zo/BaseRectangle.h"
#include "zo/Color.h"
#include "zo/Forward.h"
#include "zo/KorvSTL.h"
#include "zo/String.h"

#include <functional>
#include <memory>

#include <cstdint>

namespace zo {
namespace layout {
class AbstractColoredEntity;
class AbstractText;
class Entity;
class Layout;
class SubLayout;
} // namespace layout
} // namespace zo

namespace velmor {
namespace ui {

class Button
{
public:
    // mState values.
    static constexpr int32_t kIdle = 0;
    static constexpr int32_t kDown = 1;
    static constexpr int32_t kDownOutside = 2;
    static constexpr int32_t kReleased = 3;
    static constexpr int32_t kCancelled = 4;
    // Alpha of every coloured entity of a disabled button.
    static constexpr uint8_t kDisabledAlpha = 76;

    // Gives the sub-layout a private copy of its layout so that colouring this button leaves
    // other instances of the same layout alone.
    static std::shared_ptr<Button> Create(const std::shared_ptr<zo::layout::SubLayout>& subLayout,
                                          const zo::String& downEntityName, const std::function<void()>& onClicked,
                                          const zo::String& soundEventName);
    Button();

    void SetSubLayout(const std::shared_ptr<zo::layout::SubLayout>& subLayout);
    // "BTN_FILL_L", "BTN_FILL_M", "BTN_FILL_R", those found, in that order.
    void SetupDefaultEntities();
    void AddFillEntity(const std::shared_ptr<zo::layout::Entity>& entity);
    void AddFillEntity(const zo::String& name);
    void SetDownEntity(const zo::String& name);
    void SetDownEntity(const std::shared_ptr<zo::layout::AbstractColoredEntity>& entity);
    void SetUpUIEntityColour(const zo::Color& colour);
    void SetDownUIEntityColour(const zo::Color& colour);
    void SetEnabled(bool enabled);
    void SetSelected(bool selected);
    void SetFillVisibleOnUp(bool flag);
    void ButtonFillVisible(bool visible);
    // True only for a click on this button.
    bool OnEvent(const zo::Event& event);

    bool IsSelected() const { return mSelected; }
    bool IsEnabled() const { return mEnabled; }
    bool IsFillVisible() const { return mFillVisible; }
    int32_t GetState() const { return mState; }
    const std::shared_ptr<zo::layout::SubLayout>& GetSubLayout() const { return mSubLayout; }

    // Where the owning layout is placed on screen, for hit tests.
    zo::BaseRectangle<float> mParentLayoutRect;
    // A released, selected button keeps its pressed look.
    bool mKeepSelectedLook = false;

protected:
    void SetClickedCallback(const std::function<void()>& onClicked) { mOnClicked = onClicked; }
    void SetSoundEventName(const zo::String& name) { mSoundEventName = name; }
    // The look a released or cancelled button falls back to.
    void ShowRestingLook();
    bool Hits(float px, float py) const;

    int32_t mState = kIdle;
    // Look.
    std::shared_ptr<zo::layout::SubLayout> mSubLayout;
    korvstl::vector<std::shared_ptr<zo::layout::Entity>> mFillEntities;
    std::shared_ptr<zo::layout::AbstractColoredEntity> mDownEntity;
    zo::Color mUpColour = zo::Color::WHITE;
    zo::Color mDownColour;
    // Choice.
    bool mSelected = false;
    bool mEnabled = true;
    bool mFillVisible = false;
    bool mFillVisibleOnUp = false;
    zo::Color mFillColour = zo::Color::WHITE;
    // Outcome.
    std::function<void()> mOnClicked;
    zo::String mSoundEventName;
};

// Two Buttons side by side forming a two-choice switch; the owner reads the sides' selection.
class ToggleButton
{
public:
    ToggleButton();

    // Takes "UI_BUTTON_ROUNDED_ANGLE_LARGE_L" and "..._R" of the layout, those present.
    void SetLayout(const std::shared_ptr<zo::layout::Layout>& layout);
    void SetLeftSelected(bool selected);
    void SetRightSelected(bool selected);
    void SetUpUIEntityColour(const zo::Color& colour);
    void SetParentLayoutRect(const zo::BaseRectangle<float>& rect);
    // A click on one side deselects the other.
    void OnEvent(const zo::Event& event);

    std::shared_ptr<Button> mLeft;
    std::shared_ptr<Button> mRight;
    std::shared_ptr<zo::layout::Layout> mLayout;
};

// An entry of the two-player lobby's host list: a highlight shown while pressed or selected
// and a scrolling text. Created disabled and invisible until the lobby fills and enables it.
class MultiplayerButton : private Button
{
public:
    static std::shared_ptr<MultiplayerButton> Create(const std::shared_ptr<zo::layout::SubLayout>& highlight,
                                                     const std::shared_ptr<zo::layout::AbstractText>& textEntity,
                                                     const zo::Color& colour, const std::function<void()>& onClicked,
                                                     const zo::String& soundEventName);
    virtual ~MultiplayerButton() = default;

    using Button::OnEvent;
    using Button::SetSelected;
    using Button::IsSelected;
    using Button::IsEnabled;
    using Button::mParentLayoutRect;

    void SetHightlight(const std::shared_ptr<zo::layout::SubLayout>& subLayout);
    void SetTextEntity(const std::shared_ptr<zo::layout::AbstractText>& text);
    void SetClickedCallback(const std::function<void()>& onClicked);
    void SetColour(const zo::Color& colour);
    void SetEnabled(bool enabled);
    void SetText(const zo::String& text);
    // Empty while disabled.
    zo::String GetText() const;
    void ResetTextScroll();

private:
    std::shared_ptr<zo::layout::SubLayout> mHighlight;
    std::shared_ptr<zo::layout::AbstractText> mTextEntity;
};

// Starts a fire-and-forget UI sound at the origin; nothing for an empty name.
void PlayUISound(const zo::String& eventName);

} // namespace ui
} // namespace velmor
