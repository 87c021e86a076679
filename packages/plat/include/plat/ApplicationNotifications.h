#pragma once
// The application's life cycle as the system broadcasts it: the host posts each step on the
// default notification centre (NotificationCenter::defaultCenter), with the host as sender,
// right after its delegate heard the same step. Services that follow the application without
// being its delegate observe these names. The launch carries the launch options as user
// information (none on this platform).

namespace plat {

struct ApplicationNotifications {
    static constexpr const char* kDidFinishLaunching = "UIApplicationDidFinishLaunchingNotification";
    static constexpr const char* kWillResignActive = "UIApplicationWillResignActiveNotification";
    static constexpr const char* kDidBecomeActive = "UIApplicationDidBecomeActiveNotification";
    static constexpr const char* kDidEnterBackground = "UIApplicationDidEnterBackgroundNotification";
    static constexpr const char* kWillEnterForeground = "UIApplicationWillEnterForegroundNotification";
    static constexpr const char* kDidReceiveMemoryWarning = "UIApplicationDidReceiveMemoryWarningNotification";
    static constexpr const char* kWillTerminate = "UIApplicationWillTerminateNotification";
};

} // namespace plat
