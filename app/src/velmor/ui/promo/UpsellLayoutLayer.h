#pragma once
// The promotional screen, reached from the developers' menu only: screen 60 plays the trailer
// full-screen over a black layer, with no input of its own; when the trailer ends or is skipped
// the same layer becomes screen 61, the promotional page: the locale's picture, a buy button
// and a back button to the main menu. The buy button reports a usage-tracking event when the
// device has a network connection and otherwise says in a dialog that there is none; it
// grants, unlocks and checks nothing.
//
// Both ids use the layout "UI_UPSELL" with the locale's promotional texture pack, which the
// screen drops from the factory's cache when it goes. Main thread.

#include "velmor/ui/LayoutLayer.h"
#include "zo/Forward.h"
#include "zo/ProcessContext.h"

#include <functional>
#include <memory>

namespace zo {
class IViewVideo;
} // namespace zo

namespace velmor {
namespace ui {

class Button;

class UpsellLayoutLayer : public LayoutLayer
{
public:
    // The screen's hooks (SetVideoViewMaker, SetConnectionTest, SetTrackingLog) are a part of
    // the process context, which the program makes; main thread.
    static void MakeProcessParts(zo::ProcessContext& context);

    static constexpr int32_t kTrailerScreen = 60;
    static constexpr int32_t kPageScreen = 61;
    static constexpr int32_t kMainMenuScreen = 16;
    static constexpr const char16_t* kLayout = u"UI_UPSELL";
    static constexpr const char16_t* kPackPrefix = u"/published/texturepacks_ui/upsell_";
    static constexpr const char16_t* kTrailerFile = u"/published/video/trailer_iphone4.mp4";
    // Usage tracking: buy pressed with a connection; page entered from the main menu; trailer
    // skipped (or cut short on an old system).
    static constexpr int32_t kTrackingBuyPressed = 30000;
    static constexpr int32_t kTrackingPageFromMenu = 30008;
    static constexpr int32_t kTrackingTrailerSkipped = 30023;
    static constexpr float kTrailerSeconds = 40.0f;
    // The game's resumed event and the application's deactivation.
    static constexpr int32_t kResumedGameEvent = 1141;
    static constexpr int32_t kDeactivatedEvent = 21;

    enum class VideoState : int32_t
    {
        Idle = 0,
        LoadRequested = 1,
        Loading = 2,
        Playing = 3,
        Ended = 4,
    };

    using VideoViewMaker = std::function<std::shared_ptr<zo::IViewVideo>()>;
    using ConnectionTest = std::function<bool()>;
    using TrackingLog = std::function<void(int32_t event)>;

    // Registers the maker of screens 60 and 61 with the screen factory and, when a way to the
    // running layer stack is given, the developers' menu entries "Cheats/Promotional trailer"
    // and "Cheats/Promotional page", which push the screen over whatever shows.
    static void RegisterScreen(std::function<zo::LayerStack*()> stack = nullptr);
    // For tests: the trailer's view (default: the platform's video view), the connection test
    // (default: the platform's network reachability) and the tracking log (default: the
    // services' tracking); empty restores the default.
    static void SetVideoViewMaker(VideoViewMaker maker);
    static void SetConnectionTest(ConnectionTest test);
    static void SetTrackingLog(TrackingLog log);

    // The locale's texture pack of the page.
    static zo::String PackPath(const zo::String& localeCode);

    explicit UpsellLayoutLayer(int32_t screenId);
    ~UpsellLayoutLayer() override;

    bool OnEvent(const zo::Event& event) override;
    using LayoutLayer::OnDraw;
    void OnDraw(zo::SpriteGraphics& graphics) override;
    bool OnLayoutEvent(const zo::Event& event) override;
    void OnTransitionIn() override;
    void InitializeInputCallbacksOnLayouts() override;
    void CreateAnimations() override;
    void InitializeAnimations() override;
    void UpdateCurrentScreen(const zo::Timestep& step) override;
    void OnPointerPress(const zo::PointerPressEvent*) override {}
    void OnPointerMove(const zo::PointerMoveEvent*) override {}
    void OnPointerRelease(const zo::PointerReleaseEvent*) override {}

    void LoadVideo();
    void VideoEnded();
    bool OnBackPressed();
    bool OnBuyPressed();
    bool OnWifi3gConnectionNotFound() { return true; }

    VideoState GetVideoState() const { return m_videoState; }
    float GetPlayTime() const { return m_playTime; }
    Button* GetBuyButton() const { return m_buyButton.get(); }

private:
    std::shared_ptr<zo::IViewVideo> m_videoView;
    VideoState m_videoState = VideoState::Idle;
    std::shared_ptr<Button> m_buyButton;
    float m_playTime = 0.0f;
    zo::String m_packPath;
};

} // namespace ui
} // namespace velmor
