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
// Notifications and opened addresses are queued and posted without a drain, so handlers see
// them at the next frame. This platform delivers none by itself; they arrive through the
// calls below.
// Once the shell has exited, the frame driver ends the run with the shell's exit code.
//
// Threads: main thread only.

#include <KorvMCore/host/NotificationQueue.h>
#include <KorvMCore/host/RootViewController.h>
#include <KorvMCore/system/SystemIos.h>
#include <plat/AppHost.h>
#include <plat/AppHostDelegate.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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

    // A remote notification: queued, then raw 0x2000C with its description and 0.
    void didReceiveRemoteNotification(const std::string& description);
    // A local notification: queued, then raw 0xC.
    void didReceiveLocalNotification(const std::string& notification);
    // The device token is kept; raw 0x4000C with the token in upper-case hexadecimal and the
    // kept copy's handle.
    void didRegisterForRemoteNotificationsWithDeviceToken(const uint8_t* token, size_t length);
    // Raw 0x6000C with the error text and code.
    void didFailToRegisterForRemoteNotificationsWithError(const std::string& text, int64_t code);
    // An address the program was asked to open: queued, then raw 0x8000C with the address,
    // percent escapes replaced, and 0. True.
    bool handleOpenURL(const std::string& url);

    NotificationQueue& GetPushNotificationData() { return mPushNotificationData; }
    NotificationQueue& GetLocalNotificationData() { return mLocalNotificationData; }
    NotificationQueue& GetOpenUrlData() { return mOpenUrlData; }
    const std::vector<uint8_t>& GetDeviceToken() const { return mDeviceToken; }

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
    // The text with every %XX escape replaced by its byte; a malformed escape stays as it is.
    static std::string ReplacePercentEscapes(const std::string& text);

private:
    void Post(uint32_t id);
    void Drain();
    void PostAudioHint();
    void PostNotification(uint32_t id, const std::string& text, int64_t number);

    SystemIos mSystem;
    Allocator::ICoreAllocator* mAllocator = nullptr;  // the system's, after PreInit
    Messaging::Server* mDispatcher = nullptr;         // the system's, after PreInit
    plat::AppHost* mHost = nullptr;
    std::unique_ptr<RootViewController> mRootViewController;
    std::unique_ptr<EAGLView> mGLView;
    bool mTerminated = false;
    NotificationQueue mPushNotificationData;
    NotificationQueue mLocalNotificationData;
    NotificationQueue mOpenUrlData;
    std::vector<uint8_t> mDeviceToken;
    plat::AppHost::BackgroundTaskId mBackgroundTask = plat::AppHost::kInvalidBackgroundTask;
};

// The root view controller of the application delegate (null without one).
RootViewController* GetIOSRootViewController();

} // namespace Plarn
} // namespace Korv
