#pragma once
// The platform half of the video view over the Linux movie player stand-in (which shows the
// movie black for its duration), and ViewVideoBridge, which puts it behind IViewVideo.
//
// The view is an interactive view, so while it is on top of the view stack the platform gives
// it every touch: a touch skips the movie when the controls are on, and resumes a movie that
// is not playing when they are off. When the movie ends, is skipped, or cannot be played at
// all, the view finishes once: it ends the movie and pops itself from the view stack. Main
// thread only.

#include "general/video/IViewVideo.h"
#include "zo/IEventListener.h"
#include "zo/ViewInteractive.h"

#include <cstdint>
#include <memory>
#include <utility>

namespace plat {
class AudioSession;
class MainQueue;
class MoviePlayer;
class Screen;
} // namespace plat

namespace zo {

// What the view uses of the host; each may be null (no host: commands run at once, no other
// audio plays, nothing records where views go).
struct VideoHost
{
    plat::MainQueue* queue = nullptr;
    plat::AudioSession* audio = nullptr;
    plat::Screen* screen = nullptr;
};

class ViewVideo : public ViewInteractive, private IEventListener
{
public:
    // A view of the screen's size; the frame is taken from the platform's screen.
    explicit ViewVideo(const VideoHost& host);
    ~ViewVideo() override;

    ViewVideo(const ViewVideo&) = delete;
    ViewVideo& operator=(const ViewVideo&) = delete;

    void initURL(const String& path);
    // Muted when other audio plays. A movie that cannot be played finishes at once instead of
    // leaving the view waiting for an end that never comes.
    void play();
    void pause();
    void stop();
    void enableControls();
    void disableControls();
    // Ends the loaded movie, if any.
    void cleanup();
    // Once per loaded movie: cleans up and pops the view, if it is on top of the view stack.
    void movieFinished();
    void moviePlayBackDidFinish() { movieFinished(); }
    void touchesEnded();

    bool preloaded() const { return true; }
    bool playing() const;
    bool finished() const { return m_Finished; }
    bool controlsEnabled() const { return m_ControlsEnabled; }
    bool skipped() const { return m_Skipped; }
    void setZOOrientation(Orientation* orientation);
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    bool IsMuted() const;

    const VideoHost& GetHost() const { return m_Host; }

private:
    // Touches, from the interactive half.
    bool OnEvent(const Event& event) override;

    VideoHost m_Host;
    std::unique_ptr<plat::MoviePlayer> m_MoviePlayer; // null when idle
    Orientation* m_Orientation = nullptr;             // not owned; cleared by cleanup
    int m_Width = 0;                                  // the view's frame, the screen's size
    int m_Height = 0;
    bool m_Preloaded = false;
    bool m_Finished = false;
    bool m_ControlsEnabled = false;
    bool m_Skipped = false;
};

// The engine's side of the view. Owns the platform view through a shared pointer that queued
// commands share, so a command never outlives its view.
class ViewVideoBridge : public IViewVideo, public ViewUIViewBridgeBase
{
public:
    explicit ViewVideoBridge(std::shared_ptr<ViewVideo> view) : m_View(std::move(view)) {}
    ~ViewVideoBridge() override;

    int GetUntransformedWidth() const override { return m_View->GetWidth(); }
    int GetUntransformedHeight() const override { return m_View->GetHeight(); }
    int GetContentScale() const override { return 1; }
    void ClearInput() override {}
    const std::shared_ptr<Orientation>& GetOrientation() const override { return m_Orientation; }
    // Gives the view the orientation for its touches; the views below see it too.
    bool SetOrientation(const std::shared_ptr<Orientation>& orientation) override;
    // The video view sends no input events.
    IEventListener* GetListener() const override { return nullptr; }

    void InitURL(const String& path) override;
    void Play() override;
    void Pause() override;
    void Stop() override;
    void EnableControls() override;
    void DisableControls() override;
    bool IsPreloaded() override { return m_View->preloaded(); }
    bool IsPlaying() override { return m_View->playing(); }
    bool IsFinished() override { return m_View->finished(); }
    bool ControlsEnabled() override { return m_View->controlsEnabled(); }
    bool IsSkipped() override { return m_View->skipped(); }

    ViewInteractive* GetBridgedView() const override { return m_View.get(); }
    // The platform view and its 32-bit value.
    std::pair<ViewVideo*, int32_t> GetViewHandle() const { return {m_View.get(), m_Handle}; }

private:
    // Runs the view's command on the main queue after the current frame (at once without a
    // queue).
    template <class Command>
    void Perform(Command command);

    std::shared_ptr<ViewVideo> m_View;
    std::shared_ptr<Orientation> m_Orientation;
    int32_t m_Handle = 0;
};

} // namespace zo
