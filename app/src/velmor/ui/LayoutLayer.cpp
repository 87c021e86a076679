/*
 * Runs a UI screen as a stack layer that cycles through Idle, TransitionIn, Active, TransitionOut
 * and back to Idle. A request to leave records what comes next and starts the exit; once the
 * container's animations and the UI camera rest, ScreenTransition switches container, opens a
 * dialog, replaces the layer or removes it. Input reaches the layout and the buttons only while
 * Active. Animated entities must be created before a transition is prepared, since AnimateEntity
 * skips unregistered ones. mCurrentScreenId selects the container to work on, so it has to change
 * before a new screen is tinted or entered.
 */
#include "velmor/ui/LayoutLayer.h"

#include "general/ui/FadeLayer.h"
#include "velmor/ui/DialogOptions.h"
#include "velmor/ui/LayoutButton.h"
#include "velmor/ui/LayoutContainer.h"
#include "velmor/ui/LayoutLayerFactory.h"
#include "general/ui/LocaleUtilities.h"
#include "velmor/ui/Log.h"
#include "velmor/ui/ScreenContext.h"
#include "zo/ClipRegion.h"
#include "zo/LayerStack.h"
#include "zo/TextManager.h"
#include "zo/Timer.h"
#include "zo/layout/AbstractText.h"
#include "zo/layout/Layout.h"
#include "zo/layout/SubLayout.h"
#include "zo/log/Log.h"

#include <KorvMCore/input/PhysicalKeyboard.h>

namespace velmor {
namespace ui {

namespace {

using Keys = Korv::Plarn::PhysicalKeyboard;

LayoutLayerFactory& Factory()
{
    return *LayoutLayerFactory::GetInstance();
}

// Each arrow nudges 4 % of the screen towards the way it points.
struct ArrowNudge
{
    const char16_t* name;
    float dx;
    float dy;
};
constexpr ArrowNudge kArrows[] = {
    {u"ARROW_LEFT", -0.04f, 0.0f},
    {u"ARROW_RIGHT", 0.04f, 0.0f},
    {u"ARROW_UP", 0.0f, -0.04f},
    {u"ARROW_DOWN", 0.0f, 0.04f},
};

// The layout that holds the page arrows: "PAGES" when the screen layout has it.
std::shared_ptr<zo::layout::Layout> ArrowLayout(const std::shared_ptr<zo::layout::Layout>& layout)
{
    // A "PAGES" sub-layout without a referenced layout counts as absent. The argument must not be
    // null, and then the result is not null either.
    if (const auto pages = layout->GetSubLayout(u"PAGES"); pages && pages->referencedLayout)
        return pages->referencedLayout;
    return layout;
}

// The title entity: "UI_TITLE", else "UI_TITLE_FLIPPED"; empty with neither sub-layout.
std::shared_ptr<zo::layout::Entity> TitleEntity(const std::shared_ptr<zo::layout::Layout>& layout)
{
    // The sub-layout lookup only tests for presence. What is returned is its entity in this
    // layout, so an animation moves the title panel as a whole.
    if (layout->GetSubLayout(u"UI_TITLE"))
        return layout->GetEntity(u"UI_TITLE");
    if (layout->GetSubLayout(u"UI_TITLE_FLIPPED"))
        return layout->GetEntity(u"UI_TITLE_FLIPPED");
    return nullptr;
}

} // namespace

// Current and target start equal: a return from a dialog enters the target, which must then be
// this screen.
LayoutLayer::LayoutLayer(int32_t screenId)
    : zo::SpriteGraphicsLayer("SpriteGraphicsLayer"), mCurrentScreenId(screenId), mTargetScreenId(screenId)
{
}

LayoutLayer::~LayoutLayer()
{
    // Goes first, so that the factory holds no listener pointer to a screen whose members are
    // being taken down.
    Factory().RemoveEventListener(this);
    mFadeLayer.reset();
    mLeftPageButtons.clear();
    mRightPageButtons.clear();
    mLayoutButtons.clear();
    mDialogOptions.reset();
    mContainers.clear();
}

// ---- construction and queries -------------------------------------------------------------

void LayoutLayer::AddLayout(int32_t screenId, const std::shared_ptr<LayoutContainer>& container)
{
    // The first container added for an id stays; a later one with the same id is ignored.
    mContainers.emplace(screenId, container);
}

void LayoutLayer::SetInitialScreen(int32_t screenId)
{
    mCurrentScreenId = screenId;
    mTargetScreenId = screenId;
}

// Builds the animations ahead of OnConstruction, which then leaves them alone. The flag keeps it
// to one run: CreatePageButton appends to the page button lists, so a second run would list a
// button twice and stretch the stagger of the panel.
void LayoutLayer::PreConstruct()
{
    if (!mAnimationsCreated)
        CreateAnimations();
    mAnimationsCreated = true;
}

// Brings the screen on. The factory learns the current id before it is asked for the previous one,
// and the animations exist before TransitionIn, so that the entry has something to play and to
// wait for.
void LayoutLayer::OnConstruction()
{
    LayoutLayerFactory& factory = Factory();
    factory.ChangedToScreen(mCurrentScreenId);
    factory.AddEventListener(this); // held at most once, however often the screen is handed out
    mPreviousScreenId = factory.GetPreviousScreenOnStack();
    InitializeInputCallbacksOnLayouts();
    UpdateCurrentLayoutEntityColour();
    if (!mAnimationsCreated)
        CreateAnimations();
    TransitionToScreenState(int32_t(ScreenState::TransitionIn));
    mAnimationsCreated = true;
}

std::shared_ptr<LayoutContainer> LayoutLayer::GetContainer(int32_t screenId) const
{
    const auto found = mContainers.find(screenId);
    return found == mContainers.end() ? nullptr : found->second;
}

std::shared_ptr<LayoutContainer> LayoutLayer::GetCurrentContainer() const
{
    return GetContainer(mCurrentScreenId);
}

// Null both for an unknown id and for a container without a layout, so callers need to test only
// the result.
std::shared_ptr<zo::layout::Layout> LayoutLayer::GetLayout(int32_t screenId) const
{
    const auto container = GetContainer(screenId);
    return container ? container->mLayout : nullptr;
}

std::shared_ptr<zo::layout::Layout> LayoutLayer::GetCurrentLayout() const
{
    return GetLayout(mCurrentScreenId);
}

bool LayoutLayer::ContainsScreen(int32_t screenId) const
{
    return mContainers.count(screenId) != 0;
}

// Stays true from the request until after the dialog is up, because ScreenTransition copies the
// pending value to the last one before it empties it. ReturnFromDialog sets the last value to
// Dialog for the length of the return and then replaces it.
bool LayoutLayer::IsDialogTransition() const
{
    return mPendingTransition == ui::ScreenTransition::Dialog || mLastTransition == ui::ScreenTransition::Dialog;
}

bool LayoutLayer::IsAnimating() const
{
    const auto container = GetCurrentContainer();
    return container && container->mAnimating;
}

// A missing container counts as being at rest, so UpdateCurrentScreen does not wait for it.
bool LayoutLayer::IsTransitioning() const
{
    const auto container = GetCurrentContainer();
    return container && container->mTransitioning;
}

zo::layout::TexturePackList LayoutLayer::GetCurrentTexturePackList() const
{
    const auto container = GetCurrentContainer();
    return container ? container->mTexturePacks : zo::layout::TexturePackList();
}

zo::String LayoutLayer::GetCurrentLocaleCode() const
{
    return general::ui::LocaleUtilities::GetLocaleCode(ScreenContext::GetLocaleOption());
}

// ---- tint ---------------------------------------------------------------------------------

zo::Color LayoutLayer::GetCurrentLayoutEntityColour() const
{
    const auto container = GetCurrentContainer();
    return container ? container->mColour : zo::Color::WHITE;
}

void LayoutLayer::SetCurrentLayoutEntityColour(const zo::Color& colour)
{
    if (const auto container = GetCurrentContainer())
        container->mColour = colour;
}

// Applies the current container's tint to its layout and then to the icons of the layer's buttons.
// The button list is shared by the containers, so buttons of a screen that is not current are
// tinted too.
void LayoutLayer::UpdateCurrentLayoutEntityColour()
{
    const zo::Color tint = GetCurrentLayoutEntityColour();
    if (const auto layout = GetCurrentLayout())
        layout->SetColoredEntityColors(tint, 1);
    for (const auto& button : mLayoutButtons)
        button->SetIconColour(tint);
}

void LayoutLayer::UpdateColourForCareer(bool cop)
{
    // Stored in the container first, because the update below reads it from there. Other
    // containers of this layer keep their own tint.
    SetCurrentLayoutEntityColour(cop ? Factory().GetCopUIEntityColour() : Factory().GetRacerUIEntityColour());
    UpdateCurrentLayoutEntityColour();
}

void LayoutLayer::UpdateColourForCareer(int32_t careerType)
{
    // Any career type other than kCareerCop gets the racer colour.
    UpdateColourForCareer(careerType == ScreenContext::kCareerCop);
}

// ---- buttons ------------------------------------------------------------------------------

void LayoutLayer::AddButton(LayoutButton* button)
{
    // Takes ownership of the raw pointer. Pass a button only once: a second shared_ptr made from
    // the same pointer would delete it again.
    if (button)
        mLayoutButtons.emplace_back(button);
}

// Compares entity pointers, not names. Of two buttons on one entity the one added first is
// returned.
std::shared_ptr<LayoutButton> LayoutLayer::GetLayoutButton(const std::shared_ptr<zo::layout::Entity>& entity) const
{
    for (const auto& button : mLayoutButtons)
    {
        if (button->mEntity == entity)
            return button;
    }
    return nullptr;
}

// ---- frame --------------------------------------------------------------------------------

bool LayoutLayer::OnEvent(const zo::Event& event)
{
    // If nothing is pending, a dialog opened elsewhere sends the screen out, and ScreenTransition
    // leaves it Idle and hidden. When the dialog closes, ReturnFromDialog turns the empty request
    // into Screen and enters mTargetScreenId again.
    const int id = event.GetId();
    // An active screen leaves when any dialog opens.
    if (id == kDialogOpenedEventId && !IsDialogScreen(mCurrentScreenId) && mScreenState == ScreenState::Active)
        TransitionToScreenState(int32_t(ScreenState::TransitionOut));
    if (id == zo::LayerRemoveEvent::kId)
        ClearAnimatedEntities();
    // Tested after the dialog check, which may just have left Active. From here on a screen that
    // is not active handles only the closing of a dialog and its OnLayoutEvent hook; pointers and
    // keys reach no button.
    if (mScreenState != ScreenState::Active)
    {
        if (id == kDialogClosedEventId && GetStack() != nullptr)
            ReturnFromDialog();
        return OnLayoutEvent(event);
    }
    // Hit testing goes first, so on a release a tap callback can run, and even change the screen
    // state, before the buttons see the same event.
    if (const auto container = GetCurrentContainer())
        container->OnEvent(event);
    // Every button sees the event; one press feedback however many reacted.
    bool buttonReacted = false;
    // Loops over a copy, since a button's reaction may change mLayoutButtons; the copied pointers
    // also keep the buttons alive. OnEvent stands to the left of the || so that an earlier true
    // does not skip the call.
    for (const auto& button : std::vector<std::shared_ptr<LayoutButton>>(mLayoutButtons))
        buttonReacted = button->OnEvent(event) || buttonReacted;
    if (buttonReacted)
        OnButtonPressed();
    Factory().OnEvent(event);
    // A key that tapped a button is consumed. Pointer events still go on to the hooks below and to
    // OnLayoutEvent when a button reacted.
    if (id == zo::KeyPressEvent::kId && OnKey(static_cast<const zo::KeyPressEvent&>(event).GetKey()))
        return true;
    if (id == zo::PointerPressEvent::kId)
        OnPointerPress(dynamic_cast<const zo::PointerPressEvent*>(&event));
    else if (id == zo::PointerMoveEvent::kId)
        OnPointerMove(dynamic_cast<const zo::PointerMoveEvent*>(&event));
    else if (id == zo::PointerReleaseEvent::kId)
        OnPointerRelease(dynamic_cast<const zo::PointerReleaseEvent*>(&event));
    return OnLayoutEvent(event);
}

bool LayoutLayer::OnLayoutEvent(const zo::Event&)
{
    return false;
}

bool LayoutLayer::OnKey(int32_t key)
{
    // Return tries its names in the order given; an arrow key needs a button with its own name.
    // With false the event goes on to OnLayoutEvent.
    switch (key)
    {
    case Keys::kKeyReturn: return TapShownButton({u"BTN_OK", u"BTN_OK_GREEN", u"BTN_ACCEPT"});
    case Keys::kKeyLeft: return TapShownButton({u"HLP_LEFT"});
    case Keys::kKeyRight: return TapShownButton({u"HLP_RIGHT"});
    case Keys::kKeyUp: return TapShownButton({u"HLP_UP"});
    case Keys::kKeyDown: return TapShownButton({u"HLP_DOWN"});
    default: return false;
    }
}

namespace {

// Whether the entity is drawn as part of the layout: found in its tree through shown
// entities only.
bool ShownIn(const zo::layout::Layout& layout, const zo::layout::Entity* wanted)
{
    // A hidden entity ends the search of its branch, so a visible button inside a hidden
    // sub-layout is not found. The match is by pointer, which tells apart entities that share a
    // name.
    for (const std::shared_ptr<zo::layout::Entity>& entity : layout.GetEntities())
    {
        if (!entity || !entity->visible)
            continue;
        if (entity.get() == wanted)
            return true;
        const auto* sub = dynamic_cast<const zo::layout::SubLayout*>(entity.get());
        if (sub && sub->referencedLayout && ShownIn(*sub->referencedLayout, wanted))
            return true;
    }
    return false;
}

} // namespace

// Finds the button that a key stands for. The order of names outweighs the order of buttons: if
// "BTN_ACCEPT" was added before "BTN_OK" and both are shown, Return still taps "BTN_OK". Buttons
// that are switched off, disabled or not drawn are passed over, so a key cannot do what a finger
// could not.
bool LayoutLayer::TapShownButton(std::initializer_list<const char16_t*> names)
{
    const auto layout = GetCurrentLayout();
    if (!layout)
        return false;
    for (const char16_t* name : names)
    {
        for (const std::shared_ptr<LayoutButton>& button : std::vector<std::shared_ptr<LayoutButton>>(mLayoutButtons))
        {
            if (!button || !button->mEnabled || button->mDisabled || !button->mEntity ||
                button->mEntity->GetId() != name || !ShownIn(*layout, button->mEntity.get()))
                continue;
            // The same entry point as a finger's tap, so a key gives the same feedback. Returning
            // at once limits a key press to one button, and the copied list keeps that button
            // alive during the call.
            button->Tapped();
            return true;
        }
    }
    return false;
}

bool LayoutLayer::OnLayoutUpdate(const zo::Timestep&)
{
    return false;
}

bool LayoutLayer::OnUpdate(const zo::Timestep& step)
{
    // The container steps first, so that UpdateCurrentScreen below judges the transition by this
    // frame's flags and not by those of the last one.
    if (const auto container = GetCurrentContainer())
        container->OnUpdate(step, mScreenState);
    const bool result = OnLayoutUpdate(step);
    UpdateCurrentScreen(step);
    // A press animation, and with it the callback at its end, advances only on an active screen.
    if (mScreenState == ScreenState::Active)
    {
        for (const auto& button : mLayoutButtons)
            button->OnUpdate(step);
    }
    return result;
}

void LayoutLayer::OnDraw(zo::SpriteGraphics& graphics)
{
    // Idle and Closed draw nothing: a screen waiting under a dialog stays on the stack but is
    // invisible.
    if (mScreenState != ScreenState::TransitionIn && mScreenState != ScreenState::Active &&
        mScreenState != ScreenState::TransitionOut)
        return;
    if (const auto container = GetCurrentContainer())
        container->OnDraw(graphics);
}

// ---- state machine and transitions --------------------------------------------------------

void LayoutLayer::PostStateEvent()
{
    Factory().PostEvent(ScreenStateEventType(mCurrentScreenId, int32_t(mScreenState)));
}

// Takes a step only from the state that comes before it, so a repeated TransitionOut does not
// restart the exit, and Active cannot be reached from Idle. The new state is set before its hook
// runs, and the event is posted after the hook.
void LayoutLayer::TransitionToScreenState(int32_t state)
{
    const ScreenState from = mScreenState;
    switch (ScreenState(state))
    {
    case ScreenState::TransitionIn:
        if (from == ScreenState::Idle)
        {
            mScreenState = ScreenState::TransitionIn;
            OnTransitionIn();
        }
        break;
    case ScreenState::Active:
        if (from == ScreenState::TransitionIn)
        {
            mScreenState = ScreenState::Active;
            OnFinishedTransitionIn();
        }
        break;
    case ScreenState::TransitionOut:
        if (from == ScreenState::Active)
        {
            // Done while the state is still Active, because outside it OnEvent passes no pointer
            // event to the layout or the buttons.
            CancelPointerInput();
            mScreenState = ScreenState::TransitionOut;
            OnTransitionOut();
        }
        break;
    case ScreenState::Idle:
        if (from == ScreenState::TransitionOut)
            mScreenState = ScreenState::Idle;
        break;
    case ScreenState::Closed:
        if (from == ScreenState::Idle)
            mScreenState = ScreenState::Closed;
        break;
    default: break;
    }
    // Also posted for a refused request, with the state that still holds, so listeners may see the
    // same state twice in a row.
    PostStateEvent();
}

// Resetting a button drops a press animation still running together with its callback, so a tap
// made just before the exit does not act on a screen that is leaving. The cancels then go to the
// factory for pointers 0 to 2.
void LayoutLayer::CancelPointerInput()
{
    for (const auto& button : mLayoutButtons)
        button->Reset();
    for (int pointer = 0; pointer < 3; ++pointer)
        Factory().PostEvent(zo::PointerCancelEvent(0, 0, pointer));
}

void LayoutLayer::OnTransitionIn()
{
    // mScreenState is already set when this runs, so the preparation can tell an entry from an
    // exit.
    InitializeAnimations();
}

void LayoutLayer::OnTransitionOut()
{
    InitializeAnimations();
}

// Only records the target and starts the exit. The change itself happens in ScreenTransition,
// called from UpdateCurrentScreen when the exit has finished; until then mCurrentScreenId still
// names the old screen.
void LayoutLayer::TransitionToScreen(int32_t screenId)
{
    if (mScreenState == ScreenState::Closed)
        return;
    Factory().PostEvent(ScreenTransitionEventType(mCurrentScreenId, screenId));
    mPendingTransition = ui::ScreenTransition::Screen;
    mTargetScreenId = screenId;
    TransitionToScreenState(int32_t(ScreenState::TransitionOut));
}

void LayoutLayer::TransitionToDialog(std::shared_ptr<DialogOptions> options)
{
    if (mScreenState == ScreenState::Closed)
        return;
    // Options that answer nothing have no dialog layout: leaving for them would leave the
    // player a blank screen with nothing to tap.
    if (!options || options->GetLayoutScreen() < 0)
    {
        if (logWarning.enabled)
            logWarning.stream << "ui: a dialog without confirm, decline or update callback cannot be shown; screen "
                              << mCurrentScreenId << " stays\n";
        return;
    }
    // A dialog asked for while the screen leaves for another one (a request arriving as the
    // page changes) does not cancel that change: the dialog shows first and, once it has
    // closed, the return runs the screen transition still held in the target id.
    const bool leaving = mPendingTransition == ui::ScreenTransition::Screen && mTargetScreenId != mCurrentScreenId;
    // The test for a running screen change has to stand above this line, which overwrites the
    // value it reads.
    mPendingTransition = ui::ScreenTransition::Dialog;
    mDialogOptions = std::move(options);
    // Say screen 4 is leaving for 7 when the dialog is asked for: the target stays 7, and closing
    // the dialog enters 7. If 4 was not leaving, the target becomes 4 and the dialog returns to
    // it.
    if (!leaving)
        mTargetScreenId = mCurrentScreenId; // back to itself afterwards
    // Refused if the exit already runs. That exit then ends in the dialog, since ScreenTransition
    // reads the pending value only when the exit is over.
    TransitionToScreenState(int32_t(ScreenState::TransitionOut));
}

void LayoutLayer::TransitionAndRemove()
{
    // The layer stays on the stack until its exit has played; only then does ScreenTransition take
    // it off.
    mPendingTransition = ui::ScreenTransition::Remove;
    TransitionToScreenState(int32_t(ScreenState::TransitionOut));
}

void LayoutLayer::UpdateCurrentScreen(const zo::Timestep&)
{
    if (mScreenState == ScreenState::TransitionOut)
    {
        // An exit waits for both the UI camera and the animated entities, an entry only for the
        // entities.
        if (Factory().IsUICameraAnimating() || IsTransitioning())
            return;
        ScreenTransition();
    }
    else if (mScreenState == ScreenState::TransitionIn)
    {
        if (!IsTransitioning())
            TransitionToScreenState(int32_t(ScreenState::Active));
    }
}

// Carries out the pending request and files it as the last one. The pending value is read again
// after the step, not remembered from before: when no dialog could be made, the step clears it, so
// the last transition becomes None and IsDialogTransition turns false.
void LayoutLayer::ScreenTransition()
{
    mLastTransition = ui::ScreenTransition::None;
    ScreenTransition(mPendingTransition);
    mLastTransition = mPendingTransition;
    mPendingTransition = ui::ScreenTransition::None;
}

void LayoutLayer::ScreenTransition(ui::ScreenTransition transition)
{
    // Needed first, since TransitionIn is accepted only from Idle. On the way back from a dialog
    // the screen is Idle already, so this changes nothing and just posts the event.
    TransitionToScreenState(int32_t(ScreenState::Idle));
    zo::LayerStack* stack = GetStack();
    // The stack may hold the last reference: keep this screen alive until the step is done.
    std::shared_ptr<zo::Layer> self;
    if (stack)
    {
        for (const auto& layer : stack->GetLayers())
            if (layer.get() == this)
                self = layer;
    }
    switch (transition)
    {
    case ui::ScreenTransition::Remove:
        if (stack)
            stack->Remove(*this);
        // Reached with or without a stack. After the removal above, self is what keeps this object
        // valid for the call.
        OnRemovedTransition();
        break;
    case ui::ScreenTransition::Dialog:
    {
        if (!mDialogOptions)
            break;
        const std::shared_ptr<LayoutLayer> dialog = Factory().CreateDialog(mDialogOptions);
        // Released once used, because ReturnFromDialog takes options still held as another dialog
        // to show.
        mDialogOptions.reset();
        if (dialog && stack)
            stack->Push(dialog);
        else
        {
            // No dialog came: the screen comes back rather than stay hidden under nothing.
            mPendingTransition = ui::ScreenTransition::None;
            TransitionToScreenState(int32_t(ScreenState::TransitionIn));
        }
        break;
    }
    case ui::ScreenTransition::Screen:
    {
        if (const auto container = GetCurrentContainer())
            container->ResetAnimations();
        // A layer that holds the target itself changes its id and enters again, with the stack
        // untouched. A return from a dialog to the same screen also goes this way, with the target
        // equal to the current id.
        if (ContainsScreen(mTargetScreenId))
        {
            Factory().ChangedToScreen(mTargetScreenId);
            mPreviousScreenId = Factory().GetPreviousScreenOnStack();
            // Changed before the two calls below: the tint and the entry both look up the
            // container by this id, and the state event carries it.
            mCurrentScreenId = mTargetScreenId;
            UpdateCurrentLayoutEntityColour();
            TransitionToScreenState(int32_t(ScreenState::TransitionIn));
            break;
        }
        // The new screen is built before this one leaves: an id nothing can build must not
        // leave the player without a screen.
        const int32_t target = mTargetScreenId;
        const std::shared_ptr<LayoutLayer> next = Factory().CreateLayoutLayer(target);
        if (!next)
        {
            if (logWarning.enabled)
                logWarning.stream << "ui: screen " << target << " cannot be built; screen " << mCurrentScreenId
                                  << " stays\n";
            // The failed id must not stay behind, since a later dialog opened by event would
            // return to mTargetScreenId and try it again.
            mTargetScreenId = mCurrentScreenId;
            TransitionToScreenState(int32_t(ScreenState::TransitionIn));
            break;
        }
        if (stack)
        {
            stack->Remove(*this);
            stack->Push(next);
        }
        break;
    }
    default: break;
    }
}

// Brings a hidden screen back, after a dialog has closed or when BeginFade uncovers it. Options
// still held mean another dialog, which is shown next. Otherwise a pending request stands, and
// with none the target screen is entered. While a covering fade runs, an empty request stays
// empty, so the screen remains Idle and hidden.
void LayoutLayer::ReturnFromDialog()
{
    if (mScreenState == ScreenState::Closed)
        return;
    mLastTransition = ui::ScreenTransition::Dialog;
    ui::ScreenTransition transition = mPendingTransition;
    if (mDialogOptions)
    {
        mPendingTransition = ui::ScreenTransition::Dialog;
        transition = ui::ScreenTransition::Dialog;
    }
    else if (!(mFading && mFadeTo == FadeTo::Cover) && transition == ui::ScreenTransition::None)
    {
        mPendingTransition = ui::ScreenTransition::Screen;
        transition = ui::ScreenTransition::Screen;
    }
    ScreenTransition(transition);
    // The same bookkeeping as in the ScreenTransition without arguments: a step that cleared the
    // pending value leaves None as the last transition.
    mLastTransition = mPendingTransition;
    mPendingTransition = ui::ScreenTransition::None;
}

// ---- animations ---------------------------------------------------------------------------

void LayoutLayer::CreateAnimations()
{
    // Cleared first, because CreateAnimatedEntity hands back an entity's existing animation
    // instead of making a new one.
    for (auto& [id, container] : mContainers)
        container->ClearAnimations();
    CreateCommonAnimations();
}

void LayoutLayer::InitializeAnimations()
{
    // Only the buttons are put to rest here. Entities get their transition settings from
    // InitializeCommonAnimations, which this method does not call.
    for (const auto& button : mLayoutButtons)
        button->Reset();
}

void LayoutLayer::ClearAnimatedEntities()
{
    for (auto& [id, container] : mContainers)
        container->ClearAnimations();
}

// Registers an animation for the entity in the container of the given screen. A null entity or an
// unknown id gives null, so callers may pass the result of a failed lookup. If the entity already
// has an animation, that one is returned and rect is ignored.
std::shared_ptr<AnimatedEntity> LayoutLayer::CreateAnimatedEntity(const std::shared_ptr<zo::layout::Entity>& entity,
                                                                  zo::BaseRectangle<float> rect, int32_t screenId)
{
    const auto container = GetContainer(screenId);
    if (!entity || !container)
        return nullptr;
    if (auto existing = container->GetAnimatedEntity(entity))
        return existing;
    auto animated = std::shared_ptr<AnimatedEntity>(new AnimatedEntity(entity, rect));
    container->AddAnimatedEntity(animated);
    return animated;
}

// Sets up one entity of the current screen for its next transition. An entity that
// CreateAnimatedEntity has not registered is skipped silently, so an optional part of a layout
// needs no test by the caller.
void LayoutLayer::AnimateEntity(const std::shared_ptr<zo::layout::Entity>& entity, TransitionType type, int32_t flags,
                                float delay, float angle)
{
    const auto container = GetCurrentContainer();
    if (!container || !entity)
        return;
    const auto animated = container->GetAnimatedEntity(entity);
    if (!animated)
        return;
    // One animated entity serves entries and exits alike, so it is reset before it takes the
    // settings of the new transition.
    animated->Reset();
    animated->SetTransitionType(type);
    animated->SetTransitionFlags(flags, InterpolationType::Linear);
    animated->SetInitialDelay(delay);
    animated->SetAngle(angle);
}

// Registers the parts that many layouts share, for the containers of this layer and not just the
// current one, so that a later change of mCurrentScreenId finds its animations ready. Rectangles
// are worked out against the whole screen.
void LayoutLayer::CreateCommonAnimations()
{
    const zo::BaseRectangle<float> screen = ScreenContext::GetScreenRect();
    const float w = screen.width;
    const float h = screen.height;
    for (auto& [id, container] : mContainers)
    {
        const std::shared_ptr<zo::layout::Layout> layout = container->mLayout;
        if (!layout)
            continue;
        if (layout->GetSubLayout(u"BG"))
            CreateAnimatedEntity(layout->GetEntity(u"BG"), layout->GetEntityRect(u"BG", 0, 0, w, h), id);

        const auto panel = [&](const char16_t* name) { return layout->GetEntityRect(name, 0, 0, w, h); };
        // The first panel found wins, so a layout gets one back panel at most. The order of the
        // calls matters: it is the order in which InitializeCommonAnimations staggers the buttons.
        if (layout->GetSubLayout(u"UI_BUTTON_BACK_HOME"))
        {
            AddBottomLeftPageButton(u"UI_BUTTON_BACK_HOME", u"BTN_HOME", panel(u"UI_BUTTON_BACK_HOME"), id);
            AddBottomLeftPageButton(u"UI_BUTTON_BACK_HOME", u"BTN_BACK", panel(u"UI_BUTTON_BACK_HOME"), id);
        }
        else if (layout->GetSubLayout(u"UI_BUTTON_BACK"))
        {
            AddBottomLeftPageButton(u"UI_BUTTON_BACK", u"BTN_BACK", panel(u"UI_BUTTON_BACK"), id);
        }
        else if (layout->GetSubLayout(u"UI_BUTTON_BACK_CAR"))
        {
            AddBottomLeftPageButton(u"UI_BUTTON_BACK_CAR", u"BTN_CAR", panel(u"UI_BUTTON_BACK_CAR"), id);
            AddBottomLeftPageButton(u"UI_BUTTON_BACK_CAR", u"BTN_BACK", panel(u"UI_BUTTON_BACK_CAR"), id);
        }

        // A layout without a title gives a null entity here, for which nothing is created.
        CreateAnimatedEntity(TitleEntity(layout), screen, id);

        if (const auto prompt = layout->GetEntity(u"TAP_TO_CONTINUE"))
        {
            CreateAnimatedEntity(prompt, screen, id);
            CreateAnimatedEntity(layout->GetEntity(u"BG_TAP_TO_CONTINUE"), screen, id);
        }

        const auto arrows = ArrowLayout(layout);
        for (const ArrowNudge& arrow : kArrows)
        {
            // The offset is set once, at creation. InitializeCommonAnimations later starts the
            // movement through AnimateEntity, which sets no position.
            if (const auto animated = CreateAnimatedEntity(arrows->GetEntity(arrow.name), screen, id))
                animated->SetTargetPosition(0.0f, 0.0f, arrow.dx, arrow.dy, InterpolationType::Linear);
        }
    }
}

void LayoutLayer::AddBottomLeftPageButton(const zo::String& subLayoutName, const zo::String& entityName,
                                          zo::BaseRectangle<float> rect, int32_t screenId)
{
    // Indexing creates the list on first use, even if nothing is then added to it; an empty list
    // is skipped when a transition is prepared.
    CreatePageButton(mLeftPageButtons[screenId], subLayoutName, entityName, rect, screenId);
}

void LayoutLayer::AddBottomRightPageButton(const zo::String& subLayoutName, const zo::String& entityName,
                                           zo::BaseRectangle<float> rect, int32_t screenId)
{
    CreatePageButton(mRightPageButtons[screenId], subLayoutName, entityName, rect, screenId);
}

// Appends a panel's line and one of its buttons to the list. Called for "BTN_HOME" and then
// "BTN_BACK" of a panel that has all its parts, it leaves LINE, BTN_HOME, BTN_BACK: the second
// call finds the line registered and does not add it again. A button missing from the panel is
// left out.
void LayoutLayer::CreatePageButton(EntityList& list, const zo::String& subLayoutName, const zo::String& entityName,
                                   zo::BaseRectangle<float> rect, int32_t screenId)
{
    const auto container = GetContainer(screenId);
    if (!container || !container->mLayout)
        return;
    const auto sub = container->mLayout->GetSubLayout(subLayoutName);
    if (!sub || !sub->referencedLayout)
        return;
    // The panel's line goes in once, before its first button.
    if (const auto line = sub->referencedLayout->GetEntity(u"LINE"); line && !container->GetAnimatedEntity(line))
    {
        CreateAnimatedEntity(line, rect, screenId);
        list.push_back(line);
    }
    if (const auto button = sub->referencedLayout->GetEntity(entityName))
    {
        // The line and the buttons of a panel are given the panel's rectangle, not their own.
        CreateAnimatedEntity(button, rect, screenId);
        list.push_back(button);
    }
}

// Prepares the shared parts of the current screen for an entry or exit; with animate false they
// are simply shown. The background comes first because it sets mCommonDelay, which the prompt and
// arrows below read. Without an animated background, mCommonDelay keeps the value it had. The
// delay argument is used only for the background's exit.
void LayoutLayer::InitializeCommonAnimations(bool animate, ScreenState state, float delay)
{
    const auto container = GetCurrentContainer();
    if (!container || !container->mLayout)
        return;
    const std::shared_ptr<zo::layout::Layout>& layout = container->mLayout;
    const bool in = state == ScreenState::TransitionIn;
    const bool out = state == ScreenState::TransitionOut;
    const int32_t fade = in ? kTransitionFadeIn : kTransitionFadeOut;

    // The background unfolds from zero height while fading in, and folds back (opaque) 0.1
    // later than the screen's delay on exit.
    if (layout->GetSubLayout(u"BG"))
    {
        if (const auto bg = container->GetAnimatedEntity(layout->GetEntity(u"BG")))
        {
            bg->Reset();
            bg->SetTransitionType(TransitionType::None);
            if (!animate)
            {
                bg->SetTransitionFlags(kTransitionShown | kTransitionScale, InterpolationType::EaseOutQuad);
                bg->SetInitialDelay(0.0f);
                // The four values are the start and end scale, x before y. Here both are 1, so the
                // background stands open at once.
                bg->SetTargetScale(1, 1, 1, 1, InterpolationType::Linear);
                mCommonDelay = 0.0f;
            }
            else if (in)
            {
                bg->SetTransitionFlags(kTransitionFadeIn | kTransitionScale, InterpolationType::EaseOutQuad);
                bg->SetInitialDelay(0.0f);
                bg->SetTargetScale(1, 0, 1, 1, InterpolationType::EaseOutQuad);
                // Later parts wait for the background: the prompt starts at 0.3 and the arrows at
                // 0.3 + 0.3 = 0.6.
                mCommonDelay = 0.3f;
            }
            else if (out)
            {
                bg->SetTransitionFlags(kTransitionShown | kTransitionScale, InterpolationType::EaseOutQuad);
                // With a delay of 0.3 the fold starts at 0.4, while the prompt, whose delay
                // becomes 0 below, starts to fade at once.
                bg->SetInitialDelay(delay + 0.1f);
                bg->SetTargetScale(1, 1, 1, 0, InterpolationType::EaseInCubic);
                mCommonDelay = 0.0f;
            }
            else
            {
                // Neither entry nor exit: full size without a fade flag, and mCommonDelay stays as
                // it was.
                bg->SetTransitionFlags(kTransitionScale, InterpolationType::EaseOutQuad);
                bg->SetInitialDelay(0.0f);
                bg->SetTargetScale(1, 1, 1, 1, InterpolationType::Linear);
            }
        }
    }

    const int32_t listFlags = animate ? fade : kTransitionShown;
    // Picks the direction for a part that comes in from and leaves by the same edge. Without
    // animation, or in another state, the part does not slide.
    const auto slide = [&](TransitionType inType, TransitionType outType) {
        if (!animate)
            return TransitionType::None;
        return in ? inType : (out ? outType : TransitionType::None);
    };
    // Looked up with find, so a screen without page buttons gets no empty list.
    if (auto left = mLeftPageButtons.find(mCurrentScreenId); left != mLeftPageButtons.end())
        InitializeCommonAnimations(left->second, animate, state,
                                   slide(TransitionType::InFromLeft, TransitionType::OutToLeft), listFlags);
    if (auto right = mRightPageButtons.find(mCurrentScreenId); right != mRightPageButtons.end())
        InitializeCommonAnimations(right->second, animate, state,
                                   slide(TransitionType::InFromRight, TransitionType::OutToRight), listFlags);

    // The title moves against the left page buttons, in from the right and out to the right, and
    // starts without a delay.
    AnimateEntity(TitleEntity(layout), slide(TransitionType::InFromRight, TransitionType::OutToRight), listFlags, 0,
                  0);

    if (const auto prompt = layout->GetEntity(u"TAP_TO_CONTINUE"))
    {
        // Unlike the lists and the title, the prompt gets no flags at all when not animated.
        const int32_t flags = animate ? fade : kTransitionNoFlags;
        AnimateEntity(prompt, TransitionType::None, flags, mCommonDelay, 0);
        AnimateEntity(layout->GetEntity(u"BG_TAP_TO_CONTINUE"), TransitionType::None, flags, mCommonDelay, 0);
    }

    // Arrows start to bob once the background has opened; an exit lets them finish their cycle.
    if (in)
    {
        // Does not depend on animate: on an entry without animation over a background,
        // mCommonDelay is 0 and the arrows start at 0.3.
        const auto arrows = ArrowLayout(layout);
        for (const ArrowNudge& arrow : kArrows)
            AnimateEntity(arrows->GetEntity(arrow.name), TransitionType::Custom, kTransitionPulse | kTransitionLoop,
                          mCommonDelay + 0.3f, 0);
    }
}

// Staggers one panel so that the last button in is the first out. For LINE, BTN_HOME, BTN_BACK an
// entry gives the delays 0, 0 and 0.3. An animated exit starts at (3 - 2) * 0.3 = 0.3 and gives
// 0.3, 0.3 and 0, so the line leaves together with the first button.
void LayoutLayer::InitializeCommonAnimations(EntityList& list, bool animate, ScreenState state, TransitionType type,
                                             int32_t flags)
{
    if (list.empty())
        return;
    float start = 0.0f;
    // The 2 stands for the line and one button, which add no step. The size test also keeps the
    // unsigned subtraction from wrapping for a single entry.
    if (state == ScreenState::TransitionOut && animate && list.size() >= 2)
        start = float(list.size() - 2) * 0.3f;
    float delay = start;
    for (const auto& entity : list)
    {
        if (entity->GetId() == u"LINE")
        {
            // The line takes the first button's delay and does not advance the stagger.
            AnimateEntity(entity, type, flags, start, 0);
            continue;
        }
        AnimateEntity(entity, type, flags, delay, 0);
        if (state == ScreenState::TransitionIn)
            delay += 0.3f;
        else if (state == ScreenState::TransitionOut)
            delay -= 0.3f;
    }
}

// ---- title, bars, fade --------------------------------------------------------------------

void LayoutLayer::UpdateTitle(const zo::String& textId)
{
    // Shows a text in the title, in the large font if it fits and otherwise in the small one. The
    // large text must be filled before it is measured, so each call starts again with it and hides
    // the small one. Without a text manager the title becomes empty.
    const auto layout = GetCurrentLayout();
    if (!layout)
        return;
    const zo::TextManager* text = zo::TextManager::GetInstance();
    const zo::String title = text ? text->GetString(textId) : zo::String();
    auto sub = layout->GetSubLayout(u"UI_TITLE_FLIPPED");
    if (!sub)
        sub = layout->GetSubLayout(u"UI_TITLE");
    if (!sub || !sub->referencedLayout)
        return;
    const auto& titleLayout = sub->referencedLayout;
    titleLayout->SetMutableText(u"UI_TITLE", title);
    titleLayout->SetEntityVisible(u"UI_TITLE_SMALL", false);
    const auto entity = titleLayout->GetTextEntity(u"UI_TITLE");
    if (!entity)
        return;
    const zo::BaseRectangle<float> box = entity->GetTextBoundingBox();
    // The box holds left, top, right, bottom; its third value is the text's extent.
    const float extent = box.width;
    // A long title uses the small font.
    if (extent / ScreenContext::GetScreenRect().width > 0.375f)
    {
        // On a screen 1280 wide the limit is 480: an extent of 500 gives 0.39 and moves the title
        // to the small font, while exactly 480 stays large.
        titleLayout->SetMutableText(u"UI_TITLE_SMALL", title);
        titleLayout->SetEntityVisible(u"UI_TITLE_SMALL", true);
        // Emptied, not hidden, so that the next call can fill and measure it again.
        titleLayout->SetMutableText(u"UI_TITLE", zo::String());
    }
}

// Gives the caller a layout of its own to change, since layout data may be shared with other
// users. It clones on each call, so fetch it once and keep the result: changes made to an earlier
// copy are not carried over on purpose by this method.
std::shared_ptr<zo::layout::Layout> LayoutLayer::ClonedSubLayout(const std::shared_ptr<zo::layout::Layout>& layout,
                                                                 const char16_t* name)
{
    const auto sub = layout ? layout->GetSubLayout(name) : nullptr;
    if (!sub || !sub->referencedLayout)
        return nullptr;
    sub->CloneReferencedLayout();
    return sub->referencedLayout;
}

std::shared_ptr<zo::layout::Layout> LayoutLayer::ClonedSubLayout(const std::shared_ptr<zo::layout::Layout>& layout,
                                                                 const char16_t* name,
                                                                 std::set<zo::layout::SubLayout*>& cloned)
{
    const auto sub = layout ? layout->GetSubLayout(name) : nullptr;
    if (!sub)
        return nullptr;
    // The insertion succeeds only the first time, so repeated calls with one set clone a
    // sub-layout once and then return the same copy. The set holds bare pointers and must not be
    // used beyond the life of the sub-layouts.
    if (cloned.insert(sub.get()).second)
        sub->CloneReferencedLayout();
    return sub->referencedLayout;
}

void LayoutLayer::UpdateSubLayoutBar(const std::shared_ptr<zo::layout::SubLayout>& subLayout, float fraction)
{
    UpdateSubLayoutBar(subLayout, fraction, ScreenContext::GetScreenRect());
}

// Shows part of a bar by clipping it to a slanted four-sided shape whose right side moves with
// fraction. At 0 the right side lies on the left one and nothing shows; at 1 its top corner
// reaches the right edge of the rectangle.
void LayoutLayer::UpdateSubLayoutBar(const std::shared_ptr<zo::layout::SubLayout>& subLayout, float fraction,
                                     const zo::BaseRectangle<float>& rect)
{
    if (!subLayout)
        return;
    const zo::BaseRectangle<float> r = subLayout->GetRect(rect.x, rect.y, rect.width, rect.height);
    // A bar 28 high has a slant of 28 / 7 * 2.25 = 9. With x 0, width 208 and fraction 0.5, right
    // is 8 + 200 * 0.5 = 108, so the top runs from 8 to 108 and the bottom from -1 to 99.
    const float slant = r.height / 7.0f * 2.25f;
    korvstl::vector<Vectormath::Aos::Vector2> corners;
    const float right = r.x + (slant - 1.0f) + (r.width - (slant - 1.0f)) * fraction;
    // The corners go round the outline: bottom left, top left, top right, bottom right. Another
    // order would make the sides cross.
    corners.push_back(Vectormath::Aos::Vector2(r.x - 1.0f, r.y + r.height));
    corners.push_back(Vectormath::Aos::Vector2(r.x + slant - 1.0f, r.y - 1.0f));
    corners.push_back(Vectormath::Aos::Vector2(right, r.y - 1.0f));
    corners.push_back(Vectormath::Aos::Vector2(right - slant, r.y + r.height));
    subLayout->SetClipRegion(std::make_shared<zo::ClipPolygon>(corners));
}

bool LayoutLayer::OnMoreGamesPressed()
{
    // With a fade already running this does nothing, yet true is still returned.
    BeginFade(FadeTo::Cover);
    return true;
}

void LayoutLayer::OnMoreGamesExited()
{
    BeginFade(FadeTo::Uncover);
}

// Starts covering or uncovering the screen; a request made during a running fade is dropped. The
// fade layer is made on first use and put just above this screen, then kept so that uncovering
// works on the layer that covers. mFadeTo and mFading are set before the branches because
// ReturnFromDialog reads them.
void LayoutLayer::BeginFade(FadeTo fadeTo)
{
    if (mFading)
        return;
    if (!mFadeLayer)
    {
        mFadeLayer = std::make_shared<general::ui::FadeLayer>();
        if (zo::LayerStack* stack = GetStack())
            stack->InsertAbove(*this, mFadeLayer);
    }
    mFadeTo = fadeTo;
    mFading = true;
    if (fadeTo == FadeTo::Cover)
    {
        mFadeLayer->FadeOut();
        // No next step is recorded here, so with nothing else pending the exit ends in Idle and
        // the screen waits, hidden, for the uncovering.
        TransitionToScreenState(int32_t(ScreenState::TransitionOut));
    }
    else
    {
        mFadeLayer->FadeIn();
        // mFadeTo is Uncover by now, so ReturnFromDialog does not take the covering case and the
        // screen enters again while the fade clears.
        ReturnFromDialog();
    }
}

// Finishes a fade once its layer reports the end. Until mFading is cleared here, BeginFade ignores
// new requests. After Cover the layer stays in place and goes on hiding what is below.
void LayoutLayer::UpdateFade()
{
    if (!mFading || !mFadeLayer || !mFadeLayer->FadeFinished())
        return;
    mFading = false;
    if (mFadeTo == FadeTo::Uncover)
    {
        // The stack is asked of the fade layer itself, which has none if it was made while this
        // screen was on no stack.
        if (zo::LayerStack* stack = mFadeLayer->GetStack())
            stack->Remove(*mFadeLayer);
        mFadeLayer.reset();
    }
}

} // namespace ui
} // namespace velmor
