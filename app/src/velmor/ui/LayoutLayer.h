#pragma once
// The base of every menu screen, dialog, pause menu and in-race panel: a 2D layer that draws
// one of its layout containers (one per screen id it serves), runs the screen state machine
// and the transitions between ids, to dialogs and off the stack, animates the entities all
// screens share (background, title, page buttons, tap prompt, page arrows), routes input to
// the current layout's taps, its layout buttons, the factory's swipe detection and three
// pointer hooks, and applies the career tint. Screen classes customise it through the virtual
// hooks; each has a default.
//
// Every state step posts 1096 (the id and the state after it), every request to change screen
// 1095, through the factory to the UI listeners.
//
// Owned by the layer stack (shared). Main thread; PreConstruct may run on a loader thread
// before the screen is handed over.

#include "velmor/ui/AnimatedEntity.h"
#include "velmor/ui/UIEvents.h"
#include "zo/Color.h"
#include "zo/Event.h"
#include "zo/SpriteGraphicsLayer.h"
#include "zo/String.h"
#include "zo/layout/Entity.h"


#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace zo {
namespace layout {
class Layout;
class SubLayout;
} // namespace layout
} // namespace zo

namespace general {
namespace ui {
class FadeLayer;
}
} // namespace general

namespace velmor {
namespace ui {

class DialogOptions;
class RadialMenu;
class LayoutButton;
class LayoutContainer;

class LayoutLayer : public zo::SpriteGraphicsLayer
{
public:
    enum class FadeTo : int32_t
    {
        Uncover = 0, // covered to clear
        Cover = 1,   // clear to covered
    };
    // For screens that page through content with arrows; not used by the base.
    enum class ArrowPress : int32_t
    {
        None = 0,
        Left = 1,
        Right = 2,
    };
    using EntityList = std::vector<std::shared_ptr<zo::layout::Entity>>;

    explicit LayoutLayer(int32_t screenId);
    ~LayoutLayer() override;

    // zo::Layer
    bool OnEvent(const zo::Event& event) override;
    bool OnUpdate(const zo::Timestep& step) override;
    using zo::SpriteGraphicsLayer::OnDraw;
    void OnDraw(zo::SpriteGraphics& graphics) override;

    // The screen's own hooks, in this order.
    virtual void OnConstruction();
    virtual bool OnLayoutEvent(const zo::Event& event);
    virtual bool OnLayoutUpdate(const zo::Timestep& step);
    virtual void TransitionToScreen(int32_t screenId);
    virtual void TransitionToDialog(std::shared_ptr<DialogOptions> options);
    virtual void ReturnFromDialog();
    virtual void TransitionAndRemove();
    virtual void OnButtonPressed() {}
    virtual void ScreenTransition();
    virtual void ScreenTransition(ui::ScreenTransition transition);
    virtual void OnTransitionIn();
    virtual void OnFinishedTransitionIn() {}
    virtual void OnTransitionOut();
    virtual void TransitionToScreenState(int32_t state);
    virtual void InitializeInputCallbacksOnLayouts() {}
    virtual void CreateAnimations();
    virtual void InitializeAnimations();
    virtual void UpdateCurrentScreen(const zo::Timestep& step);
    virtual bool IsTransitioning() const;
    virtual void OnPointerPress(const zo::PointerPressEvent* event) {}
    virtual void OnPointerMove(const zo::PointerMoveEvent* event) {}
    virtual void OnPointerRelease(const zo::PointerReleaseEvent* event) {}
    virtual void OnRemovedTransition() {}
    virtual bool OnMoreGamesPressed();
    virtual void OnMoreGamesExited();
    virtual void UpdateTitle(const zo::String& textId);
    virtual void ClearAnimatedEntities();
    // The screen's turning wheel, when it has one (the main menu and the pause screens).
    virtual RadialMenu* GetRadialMenu() const { return nullptr; }
    // A key pressed while the screen is active, before OnLayoutEvent sees it; true when the
    // screen took it. Return taps the screen's shown OK (or accept), Left and Right its
    // browse arrows, Up and Down its page arrows; Esc is the application's back key.
    virtual bool OnKey(int32_t key);

    // Construction (the factory).
    // An id already registered keeps its first container.
    void AddLayout(int32_t screenId, const std::shared_ptr<LayoutContainer>& container);
    void SetInitialScreen(int32_t screenId);
    // Creates the animations now (a screen built on a loader thread ahead of its use).
    void PreConstruct();

    // Queries.
    std::shared_ptr<zo::layout::Layout> GetLayout(int32_t screenId) const;
    std::shared_ptr<zo::layout::Layout> GetCurrentLayout() const;
    std::shared_ptr<LayoutContainer> GetContainer(int32_t screenId) const;
    std::shared_ptr<LayoutContainer> GetCurrentContainer() const;
    bool ContainsScreen(int32_t screenId) const;
    static bool IsDialogScreen(int32_t screenId) { return IsDialogScreenId(screenId); }
    bool IsDialogTransition() const;
    bool IsAnimating() const;
    zo::layout::TexturePackList GetCurrentTexturePackList() const;
    zo::String GetCurrentLocaleCode() const;
    int32_t GetCurrentScreenId() const { return mCurrentScreenId; }
    int32_t GetTargetScreenId() const { return mTargetScreenId; }
    ScreenState GetScreenState() const { return mScreenState; }
    ui::ScreenTransition GetPendingTransition() const { return mPendingTransition; }
    ui::ScreenTransition GetLastTransition() const { return mLastTransition; }

    // Tint.
    zo::Color GetCurrentLayoutEntityColour() const;
    void SetCurrentLayoutEntityColour(const zo::Color& colour);
    void UpdateCurrentLayoutEntityColour();
    void UpdateColourForCareer(bool cop);
    void UpdateColourForCareer(int32_t careerType);

    // Buttons and animated entities.
    // Takes ownership of a new button.
    void AddButton(LayoutButton* button);
    std::shared_ptr<LayoutButton> GetLayoutButton(const std::shared_ptr<zo::layout::Entity>& entity) const;
    const std::vector<std::shared_ptr<LayoutButton>>& GetLayoutButtons() const { return mLayoutButtons; }
    // Taps the first enabled button, in the order the names are given, whose entity has one
    // of the names and is drawn on the current layout (it and every sub-layout holding it
    // shown); false when the screen shows none of them.
    bool TapShownButton(std::initializer_list<const char16_t*> names);
    std::shared_ptr<AnimatedEntity> CreateAnimatedEntity(const std::shared_ptr<zo::layout::Entity>& entity,
                                                         zo::BaseRectangle<float> rect, int32_t screenId);
    void AnimateEntity(const std::shared_ptr<zo::layout::Entity>& entity, TransitionType type, int32_t flags,
                       float delay, float angle);
    void CreateCommonAnimations();
    void InitializeCommonAnimations(bool animate, ScreenState state, float delay);
    void InitializeCommonAnimations(EntityList& list, bool animate, ScreenState state, TransitionType type,
                                    int32_t flags);
    void AddBottomLeftPageButton(const zo::String& subLayoutName, const zo::String& entityName,
                                 zo::BaseRectangle<float> rect, int32_t screenId);
    void AddBottomRightPageButton(const zo::String& subLayoutName, const zo::String& entityName,
                                  zo::BaseRectangle<float> rect, int32_t screenId);
    void CreatePageButton(EntityList& list, const zo::String& subLayoutName, const zo::String& entityName,
                          zo::BaseRectangle<float> rect, int32_t screenId);

    // The named sub-layout's layout made its own copy, so that what its buttons light up shows
    // on this sub-layout alone; empty without the layout, the sub-layout or its layout.
    static std::shared_ptr<zo::layout::Layout> ClonedSubLayout(const std::shared_ptr<zo::layout::Layout>& layout,
                                                               const char16_t* name);
    // The same for a panel that several buttons bind to: copied only the first time (`cloned`
    // holds the sub-layouts copied so far), since a second copy would take the place of the
    // one the earlier buttons were bound to and they would draw and answer nowhere.
    static std::shared_ptr<zo::layout::Layout> ClonedSubLayout(const std::shared_ptr<zo::layout::Layout>& layout,
                                                               const char16_t* name,
                                                               std::set<zo::layout::SubLayout*>& cloned);
    // A slanted bar (a parallelogram) filled to a fraction by clipping.
    static void UpdateSubLayoutBar(const std::shared_ptr<zo::layout::SubLayout>& subLayout, float fraction);
    static void UpdateSubLayoutBar(const std::shared_ptr<zo::layout::SubLayout>& subLayout, float fraction,
                                   const zo::BaseRectangle<float>& rect);

    // Fade.
    void BeginFade(FadeTo fadeTo);
    void UpdateFade();

    // Resets the buttons and posts a pointer cancel for pointers 0, 1 and 2.
    void CancelPointerInput();

protected:
    // Posts 1096 with the current id and state.
    void PostStateEvent();

    std::map<int32_t, std::shared_ptr<LayoutContainer>> mContainers;
    int32_t mCurrentScreenId;
    int32_t mTargetScreenId;
    int32_t mPreviousScreenId = 0;
    ScreenState mScreenState = ScreenState::Idle;
    ui::ScreenTransition mPendingTransition = ui::ScreenTransition::None;
    ui::ScreenTransition mLastTransition = ui::ScreenTransition::None;
    std::shared_ptr<DialogOptions> mDialogOptions;
    std::vector<std::shared_ptr<LayoutButton>> mLayoutButtons;
    std::map<int32_t, EntityList> mLeftPageButtons;
    std::map<int32_t, EntityList> mRightPageButtons;
    float mCommonDelay = 0.0f;
    std::shared_ptr<general::ui::FadeLayer> mFadeLayer;
    FadeTo mFadeTo = FadeTo::Uncover;
    bool mFading = false;
    bool mAnimationsCreated = false;
};

} // namespace ui
} // namespace velmor
