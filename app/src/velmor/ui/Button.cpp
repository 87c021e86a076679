/*
 * Turns pointer events into clicks and shows the pressed or selected look through fill entities
 * and one recoloured "down" entity. A press inside arms the button, moves switch the look as the
 * pointer leaves and returns, and a release inside runs the callback; that release is the one
 * event reported as handled. Nearly every change of look goes through ButtonFillVisible, so the
 * entities have to be registered before the first state is set. The toggle button couples two such
 * buttons so that a click on one deselects the other, and the multiplayer button adds a highlight
 * layout and a text that shows only while enabled.
 */
#include "velmor/ui/Button.h"

#include "velmor/sound/Sound.h"
#include "velmor/ui/LayoutLayerFactory.h"
#include "velmor/ui/ScreenContext.h"

#include "zo/Event.h"
#include "zo/layout/AbstractText.h"
#include "zo/layout/Layout.h"
#include "zo/layout/MutableText.h"
#include "zo/layout/SubLayout.h"

#include <memory>

namespace velmor {
namespace ui {

void PlayUISound(const zo::String& eventName)
{
    if (!eventName.empty())
        sound::Sound::PlayFireAndForget(eventName);
}

// The clone comes first because the fill and down entities are fetched from the referenced layout
// and kept by pointer. Without a sub-layout the button is still created, but it ignores events.
std::shared_ptr<Button> Button::Create(const std::shared_ptr<zo::layout::SubLayout>& subLayout,
                                       const zo::String& downEntityName, const std::function<void()>& onClicked,
                                       const zo::String& soundEventName)
{
    if (subLayout)
        subLayout->CloneReferencedLayout();
    auto button = std::make_shared<Button>();
    button->SetSubLayout(subLayout);
    button->SetupDefaultEntities();
    button->SetDownEntity(downEntityName);
    button->mSelected = false;
    button->ButtonFillVisible(false);
    button->mOnClicked = onClicked;
    button->mSoundEventName = soundEventName;
    return button;
}

// Until an owner sets its own rectangle, hits are measured against the whole screen. The layer
// factory must already exist, as its colour is read here.
Button::Button()
    : mParentLayoutRect(ScreenContext::GetScreenRect()),
      mDownColour(LayoutLayerFactory::GetInstance()->mButtonDownColour)
{
}

// Only stores the pointer; fill and down entities found earlier are not looked up again.
void Button::SetSubLayout(const std::shared_ptr<zo::layout::SubLayout>& subLayout)
{
    mSubLayout = subLayout;
}

void Button::SetupDefaultEntities()
{
    for (const char16_t* name : {u"BTN_FILL_L", u"BTN_FILL_M", u"BTN_FILL_R"})
        AddFillEntity(zo::String(name));
}

void Button::AddFillEntity(const std::shared_ptr<zo::layout::Entity>& entity)
{
    if (!entity)
        return;
    mFillEntities.push_back(entity);
    // Each coloured entity added replaces the fill colour, so the last one decides.
    if (const auto* coloured = dynamic_cast<const zo::layout::AbstractColoredEntity*>(entity.get()))
        mFillColour = coloured->color;
}

void Button::AddFillEntity(const zo::String& name)
{
    if (mSubLayout && mSubLayout->referencedLayout)
        AddFillEntity(mSubLayout->referencedLayout->GetEntity(name));
}

void Button::SetDownEntity(const zo::String& name)
{
    // Cleared first, so that without a layout no earlier entity remains as the down entity.
    mDownEntity.reset();
    if (mSubLayout && mSubLayout->referencedLayout)
        mDownEntity = mSubLayout->referencedLayout->GetColoredEntity(name);
}

void Button::SetDownEntity(const std::shared_ptr<zo::layout::AbstractColoredEntity>& entity)
{
    mDownEntity = entity;
}

void Button::SetUpUIEntityColour(const zo::Color& colour)
{
    mUpColour = colour;
    // The caller's alpha is dropped: it depends only on whether the button is enabled.
    mUpColour.a = mEnabled ? 255 : kDisabledAlpha;
    if (mDownEntity)
        mDownEntity->SetColor(mUpColour);
}

void Button::SetDownUIEntityColour(const zo::Color& colour)
{
    mDownColour = colour;
}

// Also ends a press in progress and drops the selection, even when the enabled state does not
// change. A finger that is still down therefore cannot click when it lifts. The up colour's alpha
// is set before ButtonFillVisible, which paints the down entity with it.
void Button::SetEnabled(bool enabled)
{
    const uint8_t alpha = enabled ? 255 : kDisabledAlpha;
    if (mSubLayout && mSubLayout->referencedLayout)
        mSubLayout->referencedLayout->SetColoredEntityAlphas(alpha);
    mUpColour.a = alpha;
    mEnabled = enabled;
    mSelected = false;
    ButtonFillVisible(false);
    mState = kIdle;
}

void Button::SetSelected(bool selected)
{
    mSelected = selected;
    ButtonFillVisible(selected);
}

void Button::SetFillVisibleOnUp(bool flag)
{
    mFillVisibleOnUp = flag;
    ButtonFillVisible(false);
}

// With mFillVisibleOnUp the fill entities never disappear; the layout's colours switch between the
// fill colour and black instead.
void Button::ButtonFillVisible(bool visible)
{
    mFillVisible = visible;
    for (const auto& entity : mFillEntities)
        entity->visible = visible || mFillVisibleOnUp;
    if (mFillVisibleOnUp && mSubLayout && mSubLayout->referencedLayout)
        mSubLayout->referencedLayout->SetColoredEntityColors(visible ? mFillColour : zo::Color::BLACK, 1);
    // Comes after the layout-wide colours so that the down entity ends with its own.
    if (mDownEntity)
        mDownEntity->SetColor(visible ? mDownColour : mUpColour);
}

void Button::ShowRestingLook()
{
    // A button that keeps its selected look returns to the highlight after an aborted press,
    // others to the plain look.
    ButtonFillVisible(mKeepSelectedLook && mSelected);
}

// Needs a sub-layout; OnEvent checks for one before calling.
bool Button::Hits(float px, float py) const
{
    const zo::BaseRectangle<float>& r = mParentLayoutRect;
    return mSubLayout->ContainsPoint(r.x, r.y, r.width, r.height, px, py);
}

bool Button::OnEvent(const zo::Event& event)
{
    if (!mEnabled || !mSubLayout)
        return false;
    if (const auto* press = dynamic_cast<const zo::PointerPressEvent*>(&event))
    {
        if (Hits(float(press->GetX()), float(press->GetY())))
        {
            ButtonFillVisible(true);
            mState = kDown;
        }
        return false; // never consumed: the screen's layout still sees the press
    }
    if (const auto* move = dynamic_cast<const zo::PointerMoveEvent*>(&event))
    {
        const bool inside = Hits(float(move->GetX()), float(move->GetY()));
        // Only a press that began on the button is followed: a pointer that was pressed elsewhere
        // and slides in finds neither state and lights nothing.
        if (mState == kDownOutside && inside)
        {
            ButtonFillVisible(true);
            mState = kDown;
        }
        else if (mState == kDown && !inside)
        {
            ButtonFillVisible(false);
            mState = kDownOutside;
        }
        return false;
    }
    if (const auto* release = dynamic_cast<const zo::PointerReleaseEvent*>(&event))
    {
        const bool wasDown = mState == kDown || mState == kDownOutside;
        // The release point is tested afresh, so leaving and coming back still clicks even if no
        // move event reported the return.
        if (wasDown && Hits(float(release->GetX()), float(release->GetY())))
        {
            mSelected = true;
            ButtonFillVisible(mKeepSelectedLook);
            mState = kReleased;
            PlayUISound(mSoundEventName);
            // The callback runs last, after look and state are settled, so a callback that
            // disables or deselects this button is not overwritten.
            if (mOnClicked)
                mOnClicked();
            return true;
        }
        ShowRestingLook();
        mState = kReleased;
        return false;
    }
    if (dynamic_cast<const zo::PointerCancelEvent*>(&event))
    {
        ShowRestingLook();
        // Leaves the pressed states, so a release that follows the cancel is no click.
        mState = kCancelled;
    }
    return false;
}

// Toggle button.

ToggleButton::ToggleButton() : mLeft(std::make_shared<Button>()), mRight(std::make_shared<Button>()) {}

void ToggleButton::SetLayout(const std::shared_ptr<zo::layout::Layout>& layout)
{
    mLayout = layout;
    if (!layout)
        return;
    // The names pair each sub-layout with its button; a side whose sub-layout is absent is skipped
    // and then ignores events.
    const std::pair<const char16_t*, Button*> sides[] = {{u"UI_BUTTON_ROUNDED_ANGLE_LARGE_L", mLeft.get()},
                                                         {u"UI_BUTTON_ROUNDED_ANGLE_LARGE_R", mRight.get()}};
    for (const auto& [name, button] : sides)
    {
        const auto subLayout = layout->GetSubLayout(zo::String(name));
        if (!subLayout)
            continue;
        button->SetSubLayout(subLayout);
        button->SetupDefaultEntities();
        button->SetSelected(false);
        // Lets the chosen side stay lit after its release, where a plain button would go dark.
        button->mKeepSelectedLook = true;
    }
}

void ToggleButton::SetLeftSelected(bool selected) { mLeft->SetSelected(selected); }
void ToggleButton::SetRightSelected(bool selected) { mRight->SetSelected(selected); }

void ToggleButton::SetUpUIEntityColour(const zo::Color& colour)
{
    if (!mLeft || !mRight)
        return;
    mLeft->SetUpUIEntityColour(colour);
    mRight->SetUpUIEntityColour(colour);
}

void ToggleButton::SetParentLayoutRect(const zo::BaseRectangle<float>& rect)
{
    if (!mLeft || !mRight)
        return;
    mLeft->mParentLayoutRect = rect;
    mRight->mParentLayoutRect = rect;
}

// Both sides see each event, and true from one means it was clicked. Clicking the side already
// selected leaves it selected, so a click cannot turn both off.
void ToggleButton::OnEvent(const zo::Event& event)
{
    if (!mLayout)
        return;
    if (mLeft->OnEvent(event))
        mRight->SetSelected(false);
    if (mRight->OnEvent(event))
        mLeft->SetSelected(false);
}

// Multiplayer button.

std::shared_ptr<MultiplayerButton>
MultiplayerButton::Create(const std::shared_ptr<zo::layout::SubLayout>& highlight,
                          const std::shared_ptr<zo::layout::AbstractText>& textEntity, const zo::Color& colour,
                          const std::function<void()>& onClicked, const zo::String& soundEventName)
{
    if (highlight)
        highlight->CloneReferencedLayout();
    auto button = std::shared_ptr<MultiplayerButton>(new MultiplayerButton());
    // The highlight is set before the colour, because SetColour tints the highlight's layout too.
    button->SetHightlight(highlight);
    button->SetTextEntity(textEntity);
    button->SetClickedCallback(onClicked);
    button->SetColour(colour);
    // Starts disabled with its text hidden; the owner must enable it before it shows text or takes
    // clicks.
    button->SetEnabled(false);
    button->mKeepSelectedLook = true;
    button->SetSoundEventName(soundEventName);
    return button;
}

void MultiplayerButton::SetHightlight(const std::shared_ptr<zo::layout::SubLayout>& subLayout)
{
    mHighlight = subLayout;
    SetSubLayout(subLayout);
    if (subLayout && subLayout->referencedLayout)
        for (const auto& entity : subLayout->referencedLayout->GetEntities())
            AddFillEntity(entity);
}

void MultiplayerButton::SetTextEntity(const std::shared_ptr<zo::layout::AbstractText>& text)
{
    mTextEntity = text;
    if (!text)
        return;
    text->visible = mEnabled;
    // The text doubles as the down entity: white while the highlight shows, in the button's colour
    // otherwise.
    Button::SetDownEntity(text);
    SetDownUIEntityColour(zo::Color::WHITE);
}

void MultiplayerButton::SetClickedCallback(const std::function<void()>& onClicked)
{
    Button::SetClickedCallback(onClicked);
}

void MultiplayerButton::SetColour(const zo::Color& colour)
{
    SetUpUIEntityColour(colour);
    if (mHighlight && mHighlight->referencedLayout)
        mHighlight->referencedLayout->OverrideColoredEntityColors(colour);
}

void MultiplayerButton::SetEnabled(bool enabled)
{
    // The base call resets look and selection; the text's visibility is this class's own addition.
    Button::SetEnabled(enabled);
    if (mTextEntity)
        mTextEntity->visible = enabled;
}

// Has an effect only if the text entity is a mutable one.
void MultiplayerButton::SetText(const zo::String& text)
{
    if (auto* mutableText = dynamic_cast<zo::layout::MutableText*>(mTextEntity.get()))
        mutableText->SetText(text);
}

zo::String MultiplayerButton::GetText() const
{
    auto* mutableText = dynamic_cast<zo::layout::MutableText*>(mTextEntity.get());
    // A disabled button reports an empty text, although the entity keeps its string.
    return mutableText && mEnabled ? mutableText->GetText() : zo::String();
}

void MultiplayerButton::ResetTextScroll()
{
    if (mTextEntity)
        mTextEntity->ResetScrolling();
}

} // namespace ui
} // namespace velmor
