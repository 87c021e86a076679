#pragma once
// The application delegate: the process's start through the host. At launch it prepares the
// shell, builds the root view controller and the OpenGL ES view over the host's GL surface,
// initialises the shell and starts the frame driver; from then on it turns the host's
// life-cycle callbacks into the shell's raw messages:
//   resign active      raw focus lost, drained at once
//   become active      raw focus gained, handled at the next frame
//   background         a background task whose expiry stops the frames and posts raw pause
//   foreground         raw resume, frames started, the audio hint; drained at once
//   memory warning     raw memory warning, handled at the next frame
//   terminate          the shell's shutdown
// Once the shell has exited, the frame driver ends the run with the shell's exit code.
//
// Threads: main thread only.

#include <KorvMCore/host/RootViewController.h>
#include <KorvMCore/system/SystemIos.h>
#include <plat/AppHost.h>
#include <plat/AppHostDelegate.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace plat {
class Screen;
enum class AudioInterruption;
}

namespace Korv {
namespace Plarn {

class EAGLView;

class AppDelegate : public plat::AppHostDelegate
{
public:
    // Seconds after launch at which the delegate tells the shell whether other audio plays.
    static constexpr double kAudioCheckDelaySeconds = 20.0;
    static constexpr const char* kBackgroundTaskName = "BackgroundTask";

    // The shell's allocator; null takes the process default.
    explicit AppDelegate(Allocator::ICoreAllocator* allocator = nullptr);
    ~AppDelegate() override;
    AppDelegate(const AppDelegate&) = delete;
    AppDelegate& operator=(const AppDelegate&) = delete;

    // The delegate of the running process, or null.
    static AppDelegate* GetInstance();

    bool didFinishLaunching(plat::AppHost& host) override;
    void willResignActive() override;
    void didBecomeActive() override;
    void didEnterBackground() override;
    void willEnterForeground() override;
    void didReceiveMemoryWarning() override;
    void willTerminate() override;
    // An audio hint of the session: begin or end of another program's audio.
    void audioSessionInterrupted(plat::AudioInterruption type);

    // The shell's shutdown: frames stopped, the system shut down, the application's hook and
    // tracing ended. With forceExit the run ends with the shell's exit code.
    void Terminate(SystemIos& system, bool forceExit);

    SystemIos& GetSystem() { return mSystem; }
    // The OpenGL ES view of a screen (0 the main one; no second screen here); null before
    // the launch and after termination.
    EAGLView* GetGLView(unsigned screenIndex = 0) const;
    plat::Screen* GetScreen(unsigned screenIndex = 0) const;
    RootViewController* GetRootViewController() const { return mRootViewController.get(); }
    plat::AppHost* GetHost() const { return mHost; }

    // Upper-case hexadecimal text of the bytes, two characters a byte.
    static std::string bytes2hex(const uint8_t* bytes, size_t length);

private:
    void Post(uint32_t id);
    void Drain();
    void PostAudioHint();

    SystemIos mSystem;
    Allocator::ICoreAllocator* mAllocator = nullptr;  // the system's, after PreInit
    Messaging::Server* mDispatcher = nullptr;         // the system's, after PreInit
    plat::AppHost* mHost = nullptr;
    std::unique_ptr<RootViewController> mRootViewController;
    std::unique_ptr<EAGLView> mGLView;
    bool mTerminated = false;
    plat::AppHost::BackgroundTaskId mBackgroundTask = plat::AppHost::kInvalidBackgroundTask;
};

// The root view controller of the application delegate (null without one).
RootViewController* GetIOSRootViewController();

} // namespace Plarn
} // namespace Korv
