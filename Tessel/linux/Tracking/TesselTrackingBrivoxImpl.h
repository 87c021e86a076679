#pragma once
// The tracker that delivers usage events to the backend's tracking service: each event
// becomes a numbered backend record (a code, key-type/value pairs, the time, the tracking
// session id and step), sessions are described by session information (device, application,
// identity), and the queue goes as one JSON array to "/tracking/api/core/logEvent" on the
// server key "brivox.tracking". A backend id change closes the tracking session under the old
// id and opens a new one.
//
// Records converted while no tracking session is open wait for the next session start; they
// are kept in the cache store ("pendingEvents") so a restart does not lose them.
//
// Threads: the tracking worker queue (through TesselTrackingBrivoxComponent); the session id
// is also read from the caller's thread under its own lock.

#include "TesselTrackingImplBase.h"
#include "TesselTrackingThreadProxy.h"

#include <mutex>

class TesselBrivoxNetworkConnection;
class TesselBrivoxRequest;

class TesselTrackingBrivoxImpl : public TesselTrackingImplBase
{
public:
    static constexpr const char* kComponentId = "com.korv.tessel.trackingimpl.brivox";
    static constexpr const char* kServerKey = "brivox.tracking";
    static constexpr const char* kApi = "/tracking/api/core/logEvent";
    static constexpr const char* kPostingNotification = "tessel.notification.trackingimpl.brivox.postingToServer";
    static constexpr const char* kPidNotification = "tessel.notification.identity.authenticator.pid.info.update";
    static constexpr const char* kCustomEvent = "BRIVOXTRACKING::CUSTOM";
    static constexpr const char* kBrivoxPrefix = "BRIVOXTRACKING::";
    static constexpr int kMaxCustomPairs = 20;
    static constexpr double kSessionStartPostDelay = 0.1;

    TesselTrackingBrivoxImpl();

    std::string getComponentId() const override { return kComponentId; }
    std::string getLogSourceTitle() const override { return "TrackingBrivox"; }
    std::string getFeatureTag() const override { return "BrivoxTracker"; }
    std::string getSessionId() override;

    void setEnable(bool on) override;
    void restore() override;
    void cleanup() override;

    plat::Value::Array convertEvent(const TesselTrackingEventBase& event) override;
    void prepareForPost() override;
    void postPendingEvents(bool inBackground) override;
    bool isSameSession(const TesselTrackingBaseSessionObject& a, const TesselTrackingBaseSessionObject& b) override;
    bool canDropSession(const Sessions& sessions) override;
    void saveExtras(TesselPersistenceImpl& cache) override;
    void restoreExtras(TesselPersistenceImpl& cache) override;

    std::shared_ptr<TesselBrivoxRequest> createPostRequest(const Sessions& sessions);
    // Settles the upload of exactly the sessions that went out in it.
    void onPostComplete(const std::shared_ptr<TesselBrivoxNetworkConnection>& connection, const Sessions& posted);
    void clearPostedSessions(const plat::Value::Array& posted);
    void resetSession();
    static std::string generateBrivoxSessionId();
    Dictionary generateSessionInfoDictionaryWithBrivoxId(const plat::Value& brivoxId);
    void parseCustomParameters(const plat::Value& parameters, Dictionary& record);
    static bool isBrivoxEvent(const plat::Value& type);

    void wakeup();
    void sleep();
    void onBrivoxIdChangedImpl(const plat::Value& userInfo);
    void onPidInfoUpdateImpl(const plat::Value& userInfo);

    int32_t eventNumber() const { return m_eventNumber; }
    void setEventNumber(int32_t number) { m_eventNumber = number; }
    void setSessionId(const plat::Value& id);
    const plat::Value::Array& pendingEvents() const { return m_pendingEvents; }

private:
    plat::Value sessionIdValue();
    // Writes the pairs of a standard type; false when the type is not converted.
    bool convertStandard(const TesselTrackingEventBase& event, int32_t& code, Dictionary& record);

    int32_t m_eventNumber = 0;
    mutable std::mutex m_sessionIdLock; // guards m_sessionId (read from any thread)
    plat::Value m_sessionId;
    plat::Value::Array m_pendingEvents;
    plat::Value m_pidMap;
    plat::NotificationCenter::Subscription m_idObserver;
    plat::NotificationCenter::Subscription m_pidObserver;
};

// The registered component: the proxy that makes and wraps the backend tracker.
class TesselTrackingBrivoxComponent : public TesselTrackingThreadProxy
{
public:
    TesselTrackingBrivoxComponent() : TesselTrackingThreadProxy(std::make_shared<TesselTrackingBrivoxImpl>()) {}
};
