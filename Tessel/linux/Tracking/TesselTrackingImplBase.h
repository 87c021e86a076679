#pragma once
// The common base of every tracker: it collects the events that reach it into a current
// session, keeps the finished sessions waiting for upload, decides when an upload is tried
// (50 events, a session end, the post timer, network and environment readiness), trims the
// queue at 50 sessions, implements the user's switches (tracking on/off, posting on/off) and
// keeps all of this across runs in the tracker's two stores (document: the switches; cache,
// encrypted: sessions, waiting records, custom values, attributes). It knows no wire format:
// a subclass converts events into stored records, builds the upload and performs it.
//
// Stores, both named by the component id:
//   document  "trackingEnabledFlag", "trackingPostEnabledFlag"   (backed up)
//   cache     "dataVersion" (2), "currentSessionObject", "queuedSessionObjects",
//             "sessionData", "trackingAttributes", and the subclass's own keys;
//             "eventQueue" of the older layout is read once and removed.
// A store that cannot be read was set aside by the persistence layer with an error line; the
// tracker then starts from what the other store holds.
//
// Threads: the tracking worker queue (through the thread proxy), except the atomic reads of
// the switches and the feature flag, and updateFeatureDisableState on the notifying thread.

#include "TesselTracking.h"
#include "TesselTrackingBaseSessionObject.h"
#include "TesselTrackingThreadManager.h"

#include <plat/NotificationCenter.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TesselPersistenceImpl;
class TesselBrivoxNetworkConnection;
class TesselBrivoxRequest;

class TesselTrackingImplBase : public TesselTracking,
                               public TesselLogSource,
                               public std::enable_shared_from_this<TesselTrackingImplBase>
{
public:
    using Dictionary = plat::Value::Dictionary;
    using Sessions = std::vector<TesselTrackingSessionPtr>;

    static constexpr size_t kMaxEventsPerSession = 50;
    static constexpr size_t kMaxSessions = 50;
    static constexpr double kDefaultPostInterval = 1.0;
    static constexpr double kNetworkRecheckDelay = 5.0;
    static constexpr double kFirstRetryDelay = 1.0;
    static constexpr double kMaxRetryDelay = 300.0;
    static constexpr int64_t kDataVersion = 2;
    static constexpr const char* kOptOutEvent = "TESSELSTANDARD::USER_TRACKING_OPTOUT";
    static constexpr const char* kSessionEndEvent = "TESSELSTANDARD::SESSION_END";

    TesselTrackingImplBase();
    ~TesselTrackingImplBase() override;

    // The protocol.
    void logEvent(const std::string& type, const plat::Value& parameters) override;
    void setEnable(bool on) override;
    bool enable() override { return m_enable; }
    void setPostEnable(bool on) override;
    bool postEnable() override { return m_postEnable; }
    void addCustomSessionValue(const plat::Value& value, const std::string& key) override;
    void removeCustomSessionValue(const std::string& key) override;
    void setTrackingAttribute(const std::string& value, const std::string& key) override;
    std::string getSessionId() override { return ""; }
    std::string getLogSourceTitle() const override { return "Tracking"; }

    // Stages.
    void setup() override;
    void restore() override;
    void suspend() override;
    void resume() override;
    void cleanup() override;
    void teardown() override;

    // Hooks of the subclasses.
    virtual plat::Value::Array convertEvent(const TesselTrackingEventBase& event) = 0;
    virtual std::string getFeatureTag() const = 0;
    virtual void postPendingEvents(bool inBackground) = 0;
    virtual void prepareForPost() = 0;
    virtual bool canDropSession(const Sessions& sessions) { return true; }
    virtual bool isSameSession(const TesselTrackingBaseSessionObject& a, const TesselTrackingBaseSessionObject& b) { return false; }
    virtual double getRetryTime(const plat::Value& error);
    virtual bool shouldAttemptReTrans(const plat::Value& error) { return true; }
    // The subclass's own keys of the cache store.
    virtual void saveExtras(TesselPersistenceImpl& cache) {}
    virtual void restoreExtras(TesselPersistenceImpl& cache) {}

    // Offered to the subclasses.
    void logEvent(const TesselTrackingEventBase& event);
    void saveToPersistence();
    void configureTrackingOnFirstInstall();
    void queueCurrentEventsForPost();
    void dropExtraSessions();
    bool dropExtraSessions(bool check);
    void dropSessions(const Sessions& sessions);
    bool hasDataToPost() const;
    bool isAbleToPostEvent();
    void resetPostTimer(double seconds);
    void killPostTimer();
    void postIntervalTimerExpired();
    // The start every upload shares: false while one is in flight (logged) or when posting
    // may not start now (isAbleToPostEvent arranges what follows).
    bool mayStartPost();
    // Marks the upload in flight and sends it; the completion runs on the worker queue, which
    // is held until the completion has been handed to it.
    using PostCompletion = std::function<void(TesselTrackingImplBase& self, const std::shared_ptr<TesselBrivoxNetworkConnection>&)>;
    void sendPost(const std::shared_ptr<TesselBrivoxRequest>& request, PostCompletion completion);
    void updateFeatureDisableState();
    void addObserverForBrivoxEnvironmentUpdateFinished();
    void onBrivoxEnvironmentUpdateFinished(const plat::Value& userInfo);

    // State, for the subclasses and tests (worker queue).
    const TesselTrackingSessionPtr& currentSessionObject() const { return m_currentSessionObject; }
    void setCurrentSessionObject(TesselTrackingSessionPtr session) { m_currentSessionObject = std::move(session); }
    // Absent until the first session is queued; cleared (absent) by the opt-out.
    const std::optional<Sessions>& sessionsToPost() const { return m_sessionsToPost; }
    std::optional<Sessions>& sessionsToPost() { return m_sessionsToPost; }
    const Dictionary& customSessionData() const { return m_customSessionData; }
    const Dictionary& trackingAttributes() const { return m_trackingAttributes; }
    double postInterval() const { return m_postInterval; }
    void setPostInterval(double seconds) { m_postInterval = seconds; }
    bool hasPostTimer() const { return m_postTimer != nullptr; }
    bool isRequestInProgress() const { return m_isRequestInProgress; }
    void setRequestInProgress(bool value) { m_isRequestInProgress = value; }
    double postRetryDelay() const { return m_postRetryDelay; }
    void setPostRetryDelay(double seconds) { m_postRetryDelay = seconds; }
    bool isFeatureDisabledFromServer() const { return m_isFeatureDisabledFromServer; }
    const std::shared_ptr<TesselTrackingThreadManager>& threadManager() const { return m_threadManager; }
    const std::string& name() const { return m_name; }

protected:
    // For the subclasses' names in log lines ("BrivoxImpl", "S2SImpl").
    void setName(std::string name) { m_name = std::move(name); }

private:
    void restoreSessions(TesselPersistenceImpl* cache);
    void restoreSwitch(TesselPersistenceImpl* document, TesselPersistenceImpl* cache);
    void takePostIntervalFromEnvironment();

    std::string m_name;
    std::optional<Sessions> m_sessionsToPost;
    bool m_isPostPending = false;
    std::atomic<bool> m_isRequestInProgress{false};
    double m_postRetryDelay = kFirstRetryDelay;
    std::shared_ptr<TesselTrackingThreadManager> m_threadManager;
    Dictionary m_trackingAttributes;
    std::atomic<bool> m_isFeatureDisabledFromServer{false};
    std::atomic<bool> m_postEnable{true};
    plat::NotificationCenter::Subscription m_observer;
    std::atomic<bool> m_enable{true};
    Dictionary m_customSessionData;
    double m_postInterval = kDefaultPostInterval;
    TesselTrackingSessionPtr m_currentSessionObject;
    std::shared_ptr<TesselTrackingThreadManager::Timer> m_postTimer;
};
