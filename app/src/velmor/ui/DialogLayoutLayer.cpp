/*
 * Fills, wires and animates the layout that the dialog's options choose. The layout id is read
 * once, in the constructor, so the option callbacks must be set before the layer is built; from
 * then on the id selects the text entity, the buttons and the entities to animate. A button, a tap
 * to continue or the update callback acts only while the screen is active, and each of them ends
 * in TransitionAndRemove.
 */
#include "velmor/ui/DialogLayoutLayer.h"

#include "velmor/sound/SoundLoader.h"
#include "velmor/ui/DialogOptions.h"
#include "velmor/ui/LayoutButton.h"
#include "velmor/ui/LayoutContainer.h"
#include "velmor/ui/LayoutLayerFactory.h"
#include "velmor/ui/ScreenContext.h"
#include "general/ui/TapToContinue.h"
#include "zo/layout/AbstractColoredEntity.h"
#include "zo/layout/Layout.h"
#include "zo/layout/SubLayout.h"

namespace velmor {
namespace ui {

// The id comes from the parameter because the base is initialised before mOptions. Null options
// pass -1, the same id as options with no callbacks.
DialogLayoutLayer::DialogLayoutLayer(const std::shared_ptr<DialogOptions>& options)
    : LayoutLayer(options ? options->GetLayoutScreen() : -1), mOptions(options)
{
}

DialogLayoutLayer::~DialogLayoutLayer() = default;

void DialogLayoutLayer::OnConstruction()
{
    const auto layout = GetCurrentLayout();
    const zo::String text = mOptions ? mOptions->mText : zo::String();
    if (layout)
    {
        switch (mCurrentScreenId)
        {
        case kNotificationDialogScreen:
            layout->SetMutableText(u"NOTIFICATION", text);
            layout->SetEntityVisible(u"BG_TAP_TO_CONTINUE", true);
            // Created for this layout alone, so OnLayoutEvent and OnLayoutUpdate test the pointer
            // before they use it.
            mTapToContinue = std::make_shared<TapToContinue>(layout->GetColoredEntity(u"TAP_TO_CONTINUE"), true);
            break;
        case kNotificationOkDialogScreen:
        case kNotificationCancelDialogScreen: layout->SetMutableText(u"NOTIFICATION", text); break;
        case kConfirmationDialogScreen: layout->SetMutableText(u"CONFIRMATION", text); break;
        // This dialog closes when its update callback returns true and takes no tap, so the hint
        // and its background are hidden.
        case kUpdateDialogScreen:
            layout->SetMutableText(u"NOTIFICATION", text);
            layout->SetEntityVisible(u"BG_TAP_TO_CONTINUE", false);
            layout->SetEntityVisible(u"TAP_TO_CONTINUE", false);
            break;
        default: break;
        }
    }
    LayoutLayer::OnConstruction();
    // Posted last, once the text is set and the base construction has run.
    LayoutLayerFactory::GetInstance()->PostEvent(DialogOpenedEvent());
}

void DialogLayoutLayer::InitializeInputCallbacksOnLayouts()
{
    const auto layout = GetCurrentLayout();
    if (!layout)
        return;
    // Each button calls back through a raw this, so it must not outlive the layer. A name that the
    // layout lacks simply adds no button.
    const auto add = [&](const char16_t* name, bool (DialogLayoutLayer::*handler)(), const zo::String& sound) {
        if (const auto sub = layout->GetSubLayout(name))
            AddButton(new LayoutButton(
                std::shared_ptr<zo::layout::Entity>(sub), [this, handler] { return (this->*handler)(); }, sound));
    };
    switch (mCurrentScreenId)
    {
    case kConfirmationDialogScreen:
        add(u"BTN_CANCEL", &DialogLayoutLayer::OnDeclinePressed, sound::SoundLoader::GetUISoundPopupNo());
        add(u"BTN_OK_GREEN", &DialogLayoutLayer::OnConfirmPressed, sound::SoundLoader::GetUISoundPopupYes());
        break;
    case kNotificationOkDialogScreen:
        add(u"BTN_OK", &DialogLayoutLayer::OnConfirmPressed, sound::SoundLoader::GetUISoundPopupYes());
        break;
    case kNotificationCancelDialogScreen:
        add(u"BTN_CANCEL", &DialogLayoutLayer::OnDeclinePressed, sound::SoundLoader::GetUISoundPopupNo());
        break;
    default: break;
    }
}

// Returning false tells an unanimated LayoutButton to stay silent. An animated one calls this only
// when its press animation ends, so the screen may have left the active state since the tap; the
// state is therefore tested here and not at the tap.
bool DialogLayoutLayer::OnConfirmPressed()
{
    if (GetScreenState() != ScreenState::Active)
        return false;
    // The option runs before the removal is started. Null options still close the dialog.
    if (mOptions)
        mOptions->Confirm();
    TransitionAndRemove();
    return true;
}

bool DialogLayoutLayer::OnDeclinePressed()
{
    if (GetScreenState() != ScreenState::Active)
        return false;
    if (mOptions)
        mOptions->Decline();
    TransitionAndRemove();
    return true;
}

bool DialogLayoutLayer::OnLayoutEvent(const zo::Event& event)
{
    // The state is tested before the event is handed over, so mTapToContinue sees nothing of the
    // entrance or the exit.
    if (mCurrentScreenId == kNotificationDialogScreen && GetScreenState() == ScreenState::Active && mTapToContinue &&
        mTapToContinue->OnEvent(event))
    {
        if (mOptions)
            mOptions->Confirm();
        TransitionAndRemove();
    }
    return true; // nothing below a dialog takes input
}

bool DialogLayoutLayer::OnLayoutUpdate(const zo::Timestep& step)
{
    // Updated in every screen state, unlike the events, which reach it only while the screen is
    // active.
    if (mTapToContinue)
        mTapToContinue->Update(step);
    return mOptions && mOptions->mBlocksUpdate;
}

void DialogLayoutLayer::UpdateCurrentScreen(const zo::Timestep& step)
{
    LayoutLayer::UpdateCurrentScreen(step);
    // The state test comes first so that the callback is not polled during the entrance or the
    // exit. The layout id is not tested: a confirmation dialog that also has an update callback
    // can close this way, with neither Confirm nor Decline run.
    if (GetScreenState() == ScreenState::Active && mOptions && mOptions->Update(step))
        TransitionAndRemove();
}

void DialogLayoutLayer::OnRemovedTransition()
{
    LayoutLayerFactory::GetInstance()->PostEvent(DialogClosedEvent());
}

// Takes an id because CreateAnimations asks for every container while InitializeAnimations asks
// for the current screen. Both use this list, so an entity added here is created and animated
// alike. Names missing from the layout are skipped; layout 54, for example, gives "BG_TEXT",
// "NOTIFICATION" and "BTN_OK".
LayoutLayer::EntityList DialogLayoutLayer::AnimatedEntities(int32_t screenId) const
{
    EntityList list;
    const auto layout = GetLayout(screenId);
    if (!layout)
        return list;
    const auto add = [&](const char16_t* name) {
        if (auto entity = layout->GetEntity(name))
            list.push_back(entity);
    };
    add(u"BG_TEXT");
    const bool notification = screenId == kNotificationDialogScreen || screenId == kUpdateDialogScreen ||
                              screenId == kNotificationOkDialogScreen || screenId == kNotificationCancelDialogScreen;
    add(notification ? u"NOTIFICATION" : u"CONFIRMATION");
    if (screenId == kNotificationOkDialogScreen)
        add(u"BTN_OK");
    if (screenId == kConfirmationDialogScreen || screenId == kNotificationCancelDialogScreen)
        add(u"BTN_CANCEL");
    if (screenId == kConfirmationDialogScreen)
        add(u"BTN_OK_GREEN");
    return list;
}

void DialogLayoutLayer::CreateAnimations()
{
    LayoutLayer::CreateAnimations();
    const float w = ScreenContext::GetScreenRect().width;
    // Both extents are the width, as the dialogs were laid out.
    const zo::BaseRectangle<float> rect{0.0f, 0.0f, w, w};
    for (auto& [id, container] : mContainers)
    {
        if (!container->mLayout)
            continue;
        // The dialog animates its own copy of the panel.
        if (const auto panel = container->mLayout->GetSubLayout(u"BG_TEXT"))
            panel->CloneReferencedLayout();
        for (const auto& entity : AnimatedEntities(id))
            CreateAnimatedEntity(entity, rect, id);
    }
}

void DialogLayoutLayer::InitializeAnimations()
{
    LayoutLayer::InitializeAnimations();
    InitializeCommonAnimations(true, GetScreenState(), 0.0f);
    // Only the entrance and the exit fade; any other state passes no flags. All entities get the
    // same delay, so they move together.
    const int32_t flags = GetScreenState() == ScreenState::TransitionIn    ? kTransitionFadeIn
                          : GetScreenState() == ScreenState::TransitionOut ? kTransitionFadeOut
                                                                           : kTransitionNoFlags;
    for (const auto& entity : AnimatedEntities(mCurrentScreenId))
        AnimateEntity(entity, TransitionType::None, flags, mCommonDelay, 0.0f);
}

} // namespace ui
} // namespace velmor
