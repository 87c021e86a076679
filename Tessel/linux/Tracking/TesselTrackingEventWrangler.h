#pragma once
// Turns the application's life cycle into the standard tracking events and owns the tracking
// session: why the application started or came back (normal, after install or upgrade, from
// a URL or a push), when the session began, how long it lasted, when it ended. A start or
// resume reason opens a window of 0.25 s in which a more specific reason may replace it; at
// its end the reason is logged as the session start and the events buffered meanwhile follow.
//
// Stored: "applicationBundleVersion" in the document store of
// "com.korv.tessel.tracking.eventwrangler" (read from the cache store when the document store
// has none), saved at once when it changes.
//
// Threads: the main thread (life-cycle calls, the window's timer on the main run loop).

#include "TesselApplicationLifeCycle.h"
#include "TesselMainRunLoop.h"
#include "TesselTracking.h"

#include <memory>
#include <string>

class TesselTrackingWrangler;

class TesselTrackingEventWrangler : public TesselComponent,
                                    public TesselApplicationLifecycleObserver,
                                    public TesselLogSource,
                                    public std::enable_shared_from_this<TesselTrackingEventWrangler>
{
public:
    static constexpr const char* kComponentId = "com.korv.tessel.tracking.eventwrangler";
    static constexpr const char* kVersionKey = "applicationBundleVersion";
    static constexpr double kWindow = 0.25; // seconds
    static constexpr const char* kLaunchUrlKey = "UIApplicationLaunchOptionsURLKey";
    static constexpr const char* kLaunchRemoteNotificationKey = "UIApplicationLaunchOptionsRemoteNotificationKey";
    static constexpr const char* kLaunchLocalNotificationKey = "UIApplicationLaunchOptionsLocalNotificationKey";

    std::string getComponentId() const override { return kComponentId; }
    std::string getLogSourceTitle() const override { return "TrackingEventWrangler"; }
    void setup() override;
    void restore() override;
    void suspend() override;
    void resume() override;
    void cleanup() override;
    void teardown() override;

    void onApplicationLaunchWithOptions(const plat::Value& launchOptions) override;
    void onApplicationOpenedByUrl(const std::string& url, const std::string& sourceApplication, const plat::Value& annotation) override;
    void onPushNotificationReceivedWithUserInfo(const plat::Value& userInfo) override;
    void onApplicationBackground() override;
    void onApplicationTerminate() override;
    void onApplicationForeground() override;
    void onApplicationActive() override;
    void onApplicationInactive() override;

    void logAndCheckEventWithType(const std::string& type, const plat::Value& parameters = plat::Value());
    void logPendingEventWithType(const std::string& type, const plat::Value& parameters);
    void pendingEventWaitingPeriodExpired();
    void clearTimer();
    bool isPrecedenceHigherForEvent(const std::string& newType, const std::string& pendingType);
    static bool isSessionStartEvent(const std::string& type);

    bool hasPendingEvent() const { return m_pendingEventWaitingPeriodTimer != nullptr; }

private:
    std::shared_ptr<TesselTrackingWrangler> wrangler() const;
    plat::Value pushParameters(const plat::Value& payload, bool preferMessageId) const;

    std::string m_pendingEventType;
    plat::Value m_pendingEventParameters;
    std::shared_ptr<TesselMainRunLoop::Timer> m_pendingEventWaitingPeriodTimer;
    plat::Value m_sessionStartTimestamp; // seconds since 1970, absent outside a session
};
