#pragma once
// The one maker of screens, in-race menus and dialogs: callers name a screen by its id and get
// it built with its layouts, texture packs and tint, ready to push onto the layer stack. The
// factory knows which layout, packs and tint each id uses (its screen table); the screen
// classes register how they are made (SetScreenMaker). An id outside the table, or one whose
// class has not registered, builds nothing (logged): the screen that asked for it stays.
//
// It also keeps the front end's navigation (the screen stack), the UI event listeners and
// their dispatch, the swipe detector and the UI camera. The libraries below the screens reach
// it as general::ui::ScreenFactory; its texture packs are the game's pack cache
// (general::ui::TexturePackCache).
//
// Threads: main thread, except the loader tasks' LoadTexturePack, GetTexturePack,
// ClearTexturePack and ReleaseEventSelect, and listener registration by screens built on
// loader threads. The pack cache, the listener list and the preloaded screen each have their
// own lock. Whatever builds a screen from the layout data (LoadScreenLayout, CreateLayoutLayer,
// PreloadEventSelect) runs on the main thread: the layouts are shared with the screens on show,
// which the main thread animates, and a screen's buttons clone sub-layouts out of them.

#include "general/ui/ScreenFactory.h"
#include "velmor/ui/UIEvents.h"
#include "zo/Color.h"
#include "zo/Forward.h"
#include "zo/KorvSTL.h"
#include "zo/ProcessContext.h"
#include "zo/String.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

class AnimPlayer3D;

namespace zo {
class TexturePack;
namespace layout {
class Layout;
}
} // namespace zo

namespace velmor {
namespace ui {

class DialogOptions;
class LayoutContainer;
class LayoutLayer;
class SwipeGestureDetector;

class LayoutLayerFactory final : public general::ui::ScreenFactory
{
public:
    static constexpr int32_t kPopupTipScreen = ui::kPopupTipScreen;
    static constexpr const char16_t* kFontsFolder = u"/published/fonts";

    // Makes the screen class of an id, constructed with that id; the factory attaches the
    // layouts of every id the class serves and runs OnConstruction.
    using ScreenMaker = std::function<std::shared_ptr<LayoutLayer>(int32_t screenId)>;

    // The current process context's factory (kLayoutLayerFactorySlot), which the context
    // makes (the program's after the texts and the layout data) and destroys.
    static LayoutLayerFactory* GetInstance();
    LayoutLayerFactory();

    // Layout data: loaded once; false when already loaded or when the file does not load.
    bool LoadLayoutData(const zo::String& path);
    // For callers (tests, tools) that load the layout data themselves.
    void SetLayoutDataLoaded(bool loaded) { mLayoutDataLoaded = loaded; }
    bool IsLayoutDataLoaded() const { return mLayoutDataLoaded; }
    // "COP_BLUE" and "RACER_ORANGE" of the layout data, looked up at every call.
    const zo::Color& GetCopUIEntityColour() const;
    const zo::Color& GetRacerUIEntityColour() const;

    // The game's texture-pack cache, keyed by virtual path. A pack that failed to load is kept
    // as an empty pointer until cleared. Any thread.
    void LoadTexturePack(const zo::String& path);
    std::shared_ptr<zo::TexturePack> GetTexturePack(const zo::String& path);
    void ClearTexturePack(const zo::String& path);

    // The container of an id of the table; empty for other ids or before the layout data.
    std::shared_ptr<LayoutContainer> LoadScreenLayout(int32_t screenId);
    std::shared_ptr<LayoutContainer> CreateLayoutContainer(const zo::String& layoutName,
                                                           const std::vector<zo::String>& packPaths,
                                                           const zo::Color& tint, int unused);
    std::shared_ptr<LayoutContainer> CreateLayoutContainer(const zo::String& layoutName, const zo::String& packPath,
                                                           const zo::Color& tint, int unused);
    // Shows, in every "BTN_x" sub-layout (cloned first), only its "ICON_x" entity.
    static void InitButtonSublayouts(const std::shared_ptr<zo::layout::Layout>& layout, int depth);
    // The help screen's imprint variant, by the application identifier and the region of the
    // host's locale.
    static bool ShowImpressumButton();

    // The screen of that id, constructed and entering; empty when the id has no screen class
    // (outside the table, or not registered) or the layout data is not loaded.
    std::shared_ptr<LayoutLayer> CreateLayoutLayer(int32_t screenId);
    std::shared_ptr<zo::Layer> MakeScreen(int32_t screenId) override;
    // The dialog screen of the options; empty when they select no layout.
    std::shared_ptr<LayoutLayer> CreateDialog(const std::shared_ptr<DialogOptions>& options);
    // How the screen class of an id is made; an empty maker takes it away again.
    void SetScreenMaker(int32_t screenId, ScreenMaker maker);
    bool HasScreenMaker(int32_t screenId) const;

    // The event-select screen built ahead of use (main thread; the main-menu loader hands it
    // over) by the maker of id 7, handed out for ids 7-15; a request before any preload builds
    // it then.
    void PreloadEventSelect();
    void ReleaseEventSelect() override;

    // Screen stack: dialogs (51-55) and the pop-up tip (58) never enter it; an id already on
    // it cuts the stack back to its lowest occurrence.
    void ChangedToScreen(int32_t screenId) override;
    bool ScreenStackContainsScreen(int32_t screenId) const;
    int32_t GetCurrentScreenOnStack() const;
    int32_t GetPreviousScreenOnStack() const;
    void ClearScreenStack();
    const std::vector<int32_t>& GetScreenStack() const { return mScreenStack; }

    // UI listeners in registration order, each at most once; not owned. The list is the
    // process context's general::ui::UIEventListeners.
    void AddEventListener(zo::IEventListener* listener);
    void RemoveEventListener(zo::IEventListener* listener);
    void ClearEventListeners();
    // Offers the event to a copy of the listener list, in order, until one consumes it.
    void PostEvent(const zo::Event& event);
    size_t GetEventListenerCount() const;
    // Sees every posted event before the listeners do, consumed or not (any thread: the
    // observer guards itself). Empty: none. For a program that logs the screens it walks.
    void SetEventObserver(std::function<void(const zo::Event&)> observer);

    // The UI camera's animation player (the main menu's cutscene); may be empty.
    void SetUICamera(std::shared_ptr<AnimPlayer3D> camera) { mUICamera = std::move(camera); }
    bool IsUICameraAnimating() const;
    bool IsUICameraLooping() const;

    // Once a frame before the layer stack: the swipe detector's clock.
    void OnUpdate(const zo::Timestep& step);
    // Every event an active screen receives; feeds the swipe detector; never consumes.
    bool OnEvent(const zo::Event& event);

    // The colour every Button takes for its pressed look when it is made.
    zo::Color mButtonDownColour;
    // Top of the stack before its last change; screens read it to choose their way back.
    int32_t mPreviousScreen = 0;

private:
    // The table rows for ids below 30, and for 30 and above.
    std::shared_ptr<LayoutContainer> LoadScreenLayout1(int32_t screenId);
    std::shared_ptr<LayoutContainer> LoadScreenLayout2(int32_t screenId);
    std::shared_ptr<LayoutLayer> Construct(int32_t screenId);

    // Navigation, main thread.
    std::vector<int32_t> mScreenStack; // bottom first

    bool mLayoutDataLoaded = false;

    std::shared_ptr<SwipeGestureDetector> mSwipeGestureDetector;

    // Guarded by mEventSelectLock: built and released by the loader tasks.
    mutable std::mutex mEventSelectLock;
    std::shared_ptr<LayoutLayer> mEventSelectLayer;

    std::shared_ptr<AnimPlayer3D> mUICamera;
    std::map<int32_t, ScreenMaker> mScreenMakers; // main thread
};

inline constinit const zo::ProcessSlot<LayoutLayerFactory> kLayoutLayerFactorySlot{
    "screen factory", "main thread (the event-select screen's release also on loader threads)"};

} // namespace ui
} // namespace velmor
