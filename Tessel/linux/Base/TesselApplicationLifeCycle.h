#pragma once
// The life-cycle component: turns the application's notifications (finished launching,
// background, foreground, active, inactive, terminate), which the host posts on the default
// notification centre, into calls on the services core and on a list of observers. It is
// what starts the SDK: it subscribes as soon as the core makes it, so the launch reaches the
// core without a call from the game.
//
// Order between the core and the observers, which other components rely on:
//   launch, foreground     the core first, then the observers (so components that subscribe
//                          during the core's restore stage hear the same launch)
//   background, terminate  the observers first, then the core (they hear it while every
//                          component still runs)
//   active, inactive       the observers only
//
// Threads: main thread.

#include "TesselComponent.h"

#include <plat/NotificationCenter.h>
#include <plat/Value.h>

#include <memory>
#include <string>
#include <vector>

class TesselBaseCore;

// Every operation is optional: an observer overrides those it wants.
class TesselApplicationLifecycleObserver
{
public:
    virtual ~TesselApplicationLifecycleObserver() = default;
    virtual void onApplicationLaunchWithOptions(const plat::Value& launchOptions) {}
    virtual void onApplicationTerminate() {}
    virtual void onApplicationForeground() {}
    virtual void onApplicationBackground() {}
    virtual void onApplicationActive() {}
    virtual void onApplicationInactive() {}
    virtual void onApplicationOpenedByUrl(const std::string& url, const std::string& sourceApplication,
                                          const plat::Value& annotation)
    {
    }
    // True when the observer handled the address.
    virtual bool handleApplicationOpenedByUrl(const std::string& url, const std::string& sourceApplication,
                                              const plat::Value& annotation)
    {
        return false;
    }
    virtual void onPushNotificationReceivedWithUserInfo(const plat::Value& userInfo) {}
};

class TesselApplicationLifeCycle : public TesselComponent
{
public:
    static constexpr const char* kComponentId = "com.korv.tessel.applicationlifecycle";
    // The key a received push's user information gets: "TRUE" when the push brought the
    // application back, "FALSE" when it was active.
    static constexpr const char* kResumedByPushKey = "app.resume.pn";

    // The core's life-cycle component (no activity check); null once the core is destroyed.
    static std::shared_ptr<TesselApplicationLifeCycle> getComponent();

    // Observers are held until unregistered or until teardown; one registered twice hears
    // everything twice.
    virtual void registerApplicationLifecycleObserver(std::shared_ptr<TesselApplicationLifecycleObserver> observer) = 0;
    // Removes every occurrence.
    virtual void unregisterApplicationLifecycleObserver(const TesselApplicationLifecycleObserver* observer) = 0;
    // Every observer hears of the address; then they are asked in order until one handles it.
    virtual bool notifyApplicationOpenedByUrl(const std::string& url, const std::string& sourceApplication,
                                              const plat::Value& annotation) = 0;
    virtual void notifyPushNotificationReceived(bool applicationActive, const plat::Value& userInfo) = 0;
};

class TesselApplicationLifeCycleImpl : public TesselApplicationLifeCycle,
                                       public TesselLogSource,
                                       public std::enable_shared_from_this<TesselApplicationLifeCycleImpl>
{
public:
    // Made subscribed to the application's notifications.
    static std::shared_ptr<TesselApplicationLifeCycleImpl> create(const std::shared_ptr<TesselBaseCore>& core);

    std::string getComponentId() const override { return kComponentId; }
    std::string getLogSourceTitle() const override { return "AppLifecycle"; }
    void setup() override;
    void teardown() override;

    void registerApplicationLifecycleObserver(std::shared_ptr<TesselApplicationLifecycleObserver> observer) override;
    void unregisterApplicationLifecycleObserver(const TesselApplicationLifecycleObserver* observer) override;
    bool notifyApplicationOpenedByUrl(const std::string& url, const std::string& sourceApplication,
                                      const plat::Value& annotation) override;
    void notifyPushNotificationReceived(bool applicationActive, const plat::Value& userInfo) override;

    // Subscribes (true) or unsubscribes (false) when the flag changes.
    void useOSNotification(bool use);
    // The plain flag, without subscribing or unsubscribing.
    bool usesOSNotification() const { return m_useOSNotification; }
    void setUseOSNotification(bool use) { m_useOSNotification = use; }
    void hookNotification();
    void unhookNotification();

    void notifyApplicationLaunch(const plat::Value& launchOptions);
    void notifyApplicationForeground();
    void notifyApplicationBackground();
    void notifyApplicationTerminate();
    void notifyApplicationActive();
    void notifyApplicationInactive();

    size_t observerCount() const { return m_observers.size(); }

private:
    explicit TesselApplicationLifeCycleImpl(const std::shared_ptr<TesselBaseCore>& core);
    template <class Call>
    void performOnObservers(Call call);

    std::weak_ptr<TesselBaseCore> m_core;
    std::vector<std::shared_ptr<TesselApplicationLifecycleObserver>> m_observers;
    bool m_useOSNotification = false;
    std::vector<plat::NotificationCenter::Subscription> m_subscriptions;
};
