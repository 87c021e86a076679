#pragma once
// Lets game-side objects follow the application's life cycle through the services SDK: the
// bridge (one per process) observes the SDK's life-cycle component and forwards each event,
// with its arguments as 8-bit strings and string maps, to its observers in the order they
// were added. An observer leaves the list when it is removed or destroyed.
//
// Maps: a launch gives {"mode": "url"} for an opened address, else {"mode": "pn"} (with
// "pushId" and "pnType" when the notification has a "pushId") for a remote or local
// notification, else nothing; a push gives {"messageId"} or {"pushId", "pnType"} or nothing,
// and reaches the observers only when it brought the application back.
//
// Threads: main thread.

#include "TesselApplicationLifeCycle.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Korv {
namespace Tessel {
namespace Base {

class ApplicationLifeCycleObserver
{
public:
    virtual ~ApplicationLifeCycleObserver();
    virtual void onApplicationLaunchWithOptions(std::map<std::string, std::string> const& info) {}
    virtual void onApplicationBackground() {}
    virtual void onApplicationForeground(std::map<std::string, std::string> const& info) {}
    virtual void onApplicationTerminate() {}
    virtual void onApplicationOpenedByUrl(std::string const& url) {}
    virtual void onPushNotificationReceived(std::map<std::string, std::string> const& info) {}
    virtual bool handleApplicationOpenedByUrl(std::string const& url) { return false; }
};

class ApplicationLifeCycleBridge : public TesselApplicationLifecycleObserver
{
public:
    // The launch-option keys of the platform.
    static constexpr const char* kLaunchUrlKey = "UIApplicationLaunchOptionsURLKey";
    static constexpr const char* kLaunchRemoteNotificationKey = "UIApplicationLaunchOptionsRemoteNotificationKey";
    static constexpr const char* kLaunchLocalNotificationKey = "UIApplicationLaunchOptionsLocalNotificationKey";

    // The bridge; the first call makes it and registers it with the SDK's life-cycle
    // component.
    static std::shared_ptr<ApplicationLifeCycleBridge> getInstance();

    // Once each; removing an observer not listed changes nothing.
    void addObserver(ApplicationLifeCycleObserver* observer);
    void removeObserver(ApplicationLifeCycleObserver* observer);

    void onApplicationLaunchWithOptions(const plat::Value& launchOptions) override;
    void onApplicationBackground() override;
    void onApplicationForeground() override;
    void onApplicationTerminate() override;
    void onApplicationOpenedByUrl(const std::string& url, const std::string& sourceApplication,
                                  const plat::Value& annotation) override;
    void onPushNotificationReceivedWithUserInfo(const plat::Value& userInfo) override;
    bool handleApplicationOpenedByUrl(const std::string& url, const std::string& sourceApplication,
                                      const plat::Value& annotation) override;

    static std::map<std::string, std::string> launchMap(const plat::Value& launchOptions);
    // False when the push did not bring the application back (nobody is told).
    static bool pushMap(const plat::Value& userInfo, std::map<std::string, std::string>& map);

private:
    friend class ApplicationLifeCycleObserver;
    static void forget(ApplicationLifeCycleObserver* observer);

    std::vector<ApplicationLifeCycleObserver*> m_observers; // not owned
};

} // namespace Base
} // namespace Tessel
} // namespace Korv
