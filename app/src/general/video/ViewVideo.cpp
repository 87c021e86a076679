/*
 * Plays one movie through the platform's player and puts it behind the engine's view interface.
 * The bridge turns each command into a closure for the host's main queue, while orientation
 * changes and queries reach the view directly. The end of the movie, a touch that skips it and a
 * movie that cannot be played all meet in movieFinished, where m_Finished lets the clean-up and
 * the pop happen once per load. A new load sets the same flag to silence that path while it
 * replaces the player.
 */
#include "general/video/ViewVideo.h"

#include "zo/Event.h"
#include "zo/Orientation.h"
#include "zo/Platform.h"

#include <plat/AppHost.h>
#include <plat/AudioSession.h>
#include <plat/MainQueue.h>
#include <plat/MoviePlayer.h>
#include <plat/Screen.h>

namespace zo {

namespace {

IVideoSound* s_Sound = nullptr; // the sound manager; not owned

} // namespace

void IViewVideo::SetSound(IVideoSound* sound)
{
    s_Sound = sound;
}

std::shared_ptr<IViewVideo> IViewVideo::CreateViewVideo()
{
    // With no running host the three pointers stay null; the view and Perform test each one before
    // using it.
    VideoHost host;
    if (plat::AppHost* running = plat::AppHost::running())
    {
        host.queue = &running->mainQueue();
        host.audio = &running->audioSession();
        host.screen = &running->screen();
    }
    return std::make_shared<ViewVideoBridge>(std::make_shared<ViewVideo>(host));
}

ViewVideo::ViewVideo(const VideoHost& host) : ViewInteractive(this), m_Host(host)
{
    if (const std::shared_ptr<Orientation> screen = Platform::GetPlatform()->GetOrientation())
    {
        m_Width = screen->GetWidth();
        m_Height = screen->GetHeight();
    }
}

ViewVideo::~ViewVideo()
{
    Platform* platform = Platform::GetPlatform();
    platform->SetScreenDimEnabled(platform->GetScreenDimEnabled());
    // Runs when the last reference goes, which may be one held by a queued command, so a sound
    // manager has to be unset with SetSound(nullptr) before it is destroyed.
    if (s_Sound)
        s_Sound->StopVideo();
}

void ViewVideo::initURL(const String& path)
{
    // Finished first: ending the previous movie here must not pop the view stack.
    m_Finished = true;
    // This also drops the orientation, so the owner hands that over after the load has run, not
    // before.
    cleanup();
    if (s_Sound)
    {
        s_Sound->StartVideo();
        s_Sound->KillMusic();
    }
    // Without the host's main queue there is no clock to play on: the movie cannot be played.
    if (m_Host.queue)
    {
        m_MoviePlayer = std::make_unique<plat::MoviePlayer>(*m_Host.queue);
        // The handler can hold a bare this because the player belongs to the view.
        m_MoviePlayer->setEndHandler([this] { moviePlayBackDidFinish(); });
        m_MoviePlayer->open(StringToStdString(path));
    }
    // Has to follow the player's creation: disableControls ignores the call while there is no
    // player, and a second movie would then start with the first one's controls.
    disableControls();
    // Over the game's view, the whole screen, taking the touches.
    if (m_Host.screen)
        m_Host.screen->placeView(plat::ViewPlacement{"video", 0.0f, 0.0f, float(m_Width), float(m_Height), 0.0f});
    m_Preloaded = true;
    // Cleared only after loading: until here movieFinished returns at once.
    m_Finished = false;
    m_Skipped = false;
}

void ViewVideo::play()
{
    if (!m_Preloaded)
        return; // no movie was ever loaded
    if (!m_MoviePlayer || m_MoviePlayer->hasError())
    {
        // Nothing would ever end such a movie, and the splash lets the player skip only after
        // half a second of play: finish now.
        movieFinished();
        return;
    }
    // Decided anew at each play, so a resumed movie follows the audio playing at that moment.
    m_MoviePlayer->setMuted(m_Host.audio && m_Host.audio->isOtherAudioPlaying());
    m_MoviePlayer->play();
}

void ViewVideo::pause()
{
    if (m_MoviePlayer)
        m_MoviePlayer->pause();
}

// Rewinds and closes the movie but keeps the player and leaves m_Finished alone; leaving the view
// stack is left to movieFinished.
void ViewVideo::stop()
{
    if (!m_MoviePlayer)
        return;
    m_MoviePlayer->seek(0.0);
    m_MoviePlayer->pause();
    m_MoviePlayer->close();
}

void ViewVideo::enableControls()
{
    if (m_MoviePlayer)
        m_ControlsEnabled = true;
}

void ViewVideo::disableControls()
{
    if (m_MoviePlayer)
        m_ControlsEnabled = false;
}

void ViewVideo::cleanup()
{
    if (m_MoviePlayer)
    {
        m_MoviePlayer->pause();
        m_MoviePlayer->close();
        m_MoviePlayer.reset();
    }
    m_Orientation = nullptr;
    setIMOrientation(nullptr);
}

void ViewVideo::movieFinished()
{
    if (m_Finished)
        return;
    // Set before the clean-up, so that an end reported while the player closes cannot enter a
    // second time.
    m_Finished = true;
    cleanup();
    // Only this view leaves the stack: one that was never pushed takes no other view with it.
    Platform* platform = Platform::GetPlatform();
    // This reference keeps the bridge, and through it this view, alive while PopView drops the
    // stack's own.
    const std::shared_ptr<IView> top = platform->GetView();
    const auto* bridge = dynamic_cast<const ViewUIViewBridgeBase*>(top.get());
    if (bridge && bridge->GetBridgedView() == this)
        platform->PopView();
}

void ViewVideo::touchesEnded()
{
    if (m_ControlsEnabled && m_Preloaded)
    {
        // Set before finishing, so an owner that sees the view finished can already tell a skip
        // from a normal end.
        m_Skipped = true;
        stop();
        movieFinished();
    }
    else if (!m_ControlsEnabled && m_Preloaded && !playing())
    {
        play();
    }
}

bool ViewVideo::playing() const
{
    return m_MoviePlayer && m_MoviePlayer->rate() != 0.0f && !m_MoviePlayer->hasError();
}

bool ViewVideo::IsMuted() const
{
    return m_MoviePlayer && m_MoviePlayer->isMuted();
}

void ViewVideo::setZOOrientation(Orientation* orientation)
{
    m_Orientation = orientation;
    setIMOrientation(orientation);
}

bool ViewVideo::OnEvent(const Event& event)
{
    if (event.GetId() == PointerReleaseEvent::kId)
        touchesEnded();
    return true;
}

ViewVideoBridge::~ViewVideoBridge() = default;

template <class Command>
void ViewVideoBridge::Perform(Command command)
{
    // The closure shares the view instead of holding the bridge, so the bridge may go while a
    // command still waits.
    std::shared_ptr<ViewVideo> view = m_View;
    if (plat::MainQueue* queue = view->GetHost().queue)
        queue->post([view, command] { command(*view); }); // dropped once the program has shut down
    else
        command(*view);
}

bool ViewVideoBridge::SetOrientation(const std::shared_ptr<Orientation>& orientation)
{
    // The view gets the new bare pointer before the assignment below can release the old
    // orientation.
    m_View->setZOOrientation(orientation.get());
    m_Orientation = orientation;
    return false;
}

void ViewVideoBridge::InitURL(const String& path)
{
    Perform([path](ViewVideo& view) { view.initURL(path); });
}

void ViewVideoBridge::Play()
{
    Perform([](ViewVideo& view) { view.play(); });
}

void ViewVideoBridge::Pause()
{
    Perform([](ViewVideo& view) { view.pause(); });
}

void ViewVideoBridge::Stop()
{
    Perform([](ViewVideo& view) { view.stop(); });
}

void ViewVideoBridge::EnableControls()
{
    // Tests the flag as it is now, not as commands still in the queue will leave it.
    if (!m_View->finished() && !m_View->controlsEnabled())
        Perform([](ViewVideo& view) { view.enableControls(); });
}

void ViewVideoBridge::DisableControls()
{
    if (!m_View->finished() && m_View->controlsEnabled())
        Perform([](ViewVideo& view) { view.disableControls(); });
}

} // namespace zo
