#pragma once
// Operational telemetry: bounded in-memory queues of events about the SDK's own traffic, one
// per finished HTTP exchange ("com.korv.tessel.network") and one per tracking upload
// ("com.korv.tessel.trackingimpl.brivox"). A full queue drops its older half before the next
// event goes in; from three quarters of the maximum on, every logged event posts
// "tessel.notification.ot.eventthresholdwarning" ({"eventType": the type}). Collecting a
// queue empties it. Nothing is stored; the queues last as long as the process.
//
// A maximum of 0 queues nothing, a negative one never trims; a type without one counts 100.
//
// Threads: events come from the network thread and the tracking worker, collectors from
// anywhere; one recursive lock guards the queues and the maxima.

#include "TesselComponent.h"

#include <plat/Value.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// One queued event.
struct TesselOperationalTelemetryEvent
{
    std::string eventType;
    plat::Value::Dictionary eventDictionary;
    double loggedTime = 0.0; // seconds since 1970

    // "TesselOperationalTelemetryEvent(<type>)-(<time>) > <dictionary>"
    std::string description() const;
};

// Where events go: the component itself, or the backend layer's per-exchange wrapper.
class TesselOperationalTelemetryDispatch
{
public:
    static constexpr const char* kComponentId = "com.korv.tessel.operationaltelemetrydispatch";
    static constexpr const char* EVENTTYPE_NETWORK_METRICS = "com.korv.tessel.network";
    static constexpr const char* EVENTTYPE_TRACKING_BRIVOX_PAYLOADS = "com.korv.tessel.trackingimpl.brivox";
    static constexpr const char* kNotificationEventThresholdWarning = "tessel.notification.ot.eventthresholdwarning";
    static constexpr int32_t kDefaultMaxEventCount = 100;

    virtual ~TesselOperationalTelemetryDispatch() = default;

    // The registered component (null while the core is not active).
    static std::shared_ptr<TesselOperationalTelemetryDispatch> getComponent();

    virtual void logEvent(const std::string& eventType, const plat::Value::Dictionary& eventDictionary) = 0;
    // The whole queue of the type, which is left empty; none (nullopt) for a type not queued.
    virtual std::optional<std::vector<TesselOperationalTelemetryEvent>> getEvents(const std::string& eventType) = 0;
    virtual void setMaxEventCount(const std::string& eventType, int32_t count) = 0;
    virtual int32_t getMaxEventCount(const std::string& eventType) = 0;
};

class TesselOperationalTelemetryDispatchImpl : public TesselComponent,
                                               public TesselOperationalTelemetryDispatch,
                                               public TesselLogSource
{
public:
    TesselOperationalTelemetryDispatchImpl();

    std::string getComponentId() const override { return kComponentId; }
    std::string getLogSourceTitle() const override { return "OTDispatch"; }
    void restore() override;
    void suspend() override;
    void resume() override;
    void cleanup() override;

    void logEvent(const std::string& eventType, const plat::Value::Dictionary& eventDictionary) override;
    std::optional<std::vector<TesselOperationalTelemetryEvent>> getEvents(const std::string& eventType) override;
    void setMaxEventCount(const std::string& eventType, int32_t count) override;
    int32_t getMaxEventCount(const std::string& eventType) override;

private:
    // The queue of a supported type; null for others.
    std::vector<TesselOperationalTelemetryEvent>* queueOf(const std::string& eventType);
    bool canLogEvent(const std::string& eventType);
    void trimEventQueue(const std::string& eventType);
    void purgeOldestEvent(std::vector<TesselOperationalTelemetryEvent>& queue);
    void updateEventThresholdListeners();

    std::recursive_mutex m_lock; // guards the two queues and the maxima
    std::vector<TesselOperationalTelemetryEvent> m_networkMetricsArray;
    std::vector<TesselOperationalTelemetryEvent> m_networkPayloadsArray;
    std::map<std::string, int32_t> m_maxEventQueueSizeDict;
};
