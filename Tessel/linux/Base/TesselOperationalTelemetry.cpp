/*
 * Logs telemetry events into one of two vectors picked by event type, and hands a whole vector
 * over when it is collected. Logging stamps the event, makes room and appends under one hold of
 * the lock, then checks the fill levels and notifies listeners after letting go of it. The limits
 * live in a map beside the queues, and changing one trims its queue at once. The helpers take the
 * lock again themselves, which works only because it is recursive.
 */
#include "TesselOperationalTelemetry.h"

#include "TesselBaseCore.h"
#include "TesselClock.h"
#include "TesselLog.h"
#include "TesselUtility.h"

#include <plat/NotificationCenter.h>

#include <algorithm>

std::string TesselOperationalTelemetryEvent::description() const
{
    return "TesselOperationalTelemetryEvent(" + eventType + ")-(" +
           TesselUtility::formatDate("yyyy-MM-dd HH:mm:ss", loggedTime, true) + ") > " +
           plat::Value::dictionary(eventDictionary).description();
}

std::shared_ptr<TesselOperationalTelemetryDispatch> TesselOperationalTelemetryDispatch::getComponent()
{
    return TesselBase::getComponentAs<TesselOperationalTelemetryDispatch>(kComponentId);
}

TesselOperationalTelemetryDispatchImpl::TesselOperationalTelemetryDispatchImpl()
    : m_maxEventQueueSizeDict{{EVENTTYPE_NETWORK_METRICS, kDefaultMaxEventCount},
                              {EVENTTYPE_TRACKING_BRIVOX_PAYLOADS, kDefaultMaxEventCount}}
{
}

// The four life-cycle steps only write a log line; queued events stay where they are through all
// of them.
void TesselOperationalTelemetryDispatchImpl::restore() { TesselLog::shared().writeBy(TesselLogLevel::kDebug, this, "restore"); }
void TesselOperationalTelemetryDispatchImpl::suspend() { TesselLog::shared().writeBy(TesselLogLevel::kDebug, this, "suspend"); }
void TesselOperationalTelemetryDispatchImpl::resume() { TesselLog::shared().writeBy(TesselLogLevel::kDebug, this, "resume"); }
void TesselOperationalTelemetryDispatchImpl::cleanup() { TesselLog::shared().writeBy(TesselLogLevel::kDebug, this, "cleanup"); }

// The single place that ties a type to its queue. The pointer leads into this object, so it is
// used only while m_lock is held. A further type needs a branch here and a place in the list of
// updateEventThresholdListeners.
std::vector<TesselOperationalTelemetryEvent>* TesselOperationalTelemetryDispatchImpl::queueOf(const std::string& eventType)
{
    if (eventType == EVENTTYPE_NETWORK_METRICS)
        return &m_networkMetricsArray;
    if (eventType == EVENTTYPE_TRACKING_BRIVOX_PAYLOADS)
        return &m_networkPayloadsArray;
    return nullptr;
}

void TesselOperationalTelemetryDispatchImpl::logEvent(const std::string& eventType,
                                                      const plat::Value::Dictionary& eventDictionary)
{
    TesselLog& log = TesselLog::shared();
    log.trace(TesselLogLevel::kVerbose, this);
    if (eventType.empty())
    {
        log.writeBy(TesselLogLevel::kError, this, "logEvent called with nil or empty eventType.");
        return;
    }
    if (eventDictionary.empty())
    {
        log.writeBy(TesselLogLevel::kError, this, "logEvent called with nil or empty eventDictionary.");
        return;
    }
    // The time is taken before the lock, so two threads may append in the other order than their
    // times. The queue is therefore not surely sorted, and purgeOldestEvent searches for the
    // earliest event.
    TesselOperationalTelemetryEvent event{eventType, eventDictionary, TesselClock::now()};
    bool supported;
    {
        // One hold covers the check, the trimming and the append, so no other thread can take the
        // freed place in between.
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        std::vector<TesselOperationalTelemetryEvent>* queue = queueOf(eventType);
        supported = queue != nullptr;
        if (supported)
        {
            if (!canLogEvent(eventType))
                trimEventQueue(eventType);
            // Asked again because trimming does not always make room: with a maximum of 0 the
            // queue is cleared but the event is still refused.
            if (canLogEvent(eventType))
                queue->push_back(std::move(event));
        }
    }
    if (!supported)
        log.writeBy(TesselLogLevel::kError, this, "logEvent, unsupported OT eventType, %s.", eventType.c_str());
    // Called after the lock is released, since it posts to listeners.
    updateEventThresholdListeners();
}

bool TesselOperationalTelemetryDispatchImpl::canLogEvent(const std::string& eventType)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    const std::vector<TesselOperationalTelemetryEvent>* queue = queueOf(eventType);
    if (!queue)
    {
        TesselLog::shared().writeBy(TesselLogLevel::kError, this, "canLogEvent, unsupported OT eventType, %s.", eventType.c_str());
        return false;
    }
    const int32_t maximum = getMaxEventCount(eventType);
    // The sign is tested before the cast, because a negative number as size_t would be a huge
    // limit instead of none. With a maximum of 100 the 100th event still goes in, as 99 < 100, and
    // the next one finds the queue full.
    return maximum != 0 && (maximum < 0 || queue->size() < static_cast<size_t>(maximum));
}

// Does nothing below the maximum, so it can be called after any change of the limit. A full queue
// of 100 loses 100 / 2 = 50 events and keeps 50; a maximum of 0 empties it.
void TesselOperationalTelemetryDispatchImpl::trimEventQueue(const std::string& eventType)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    std::vector<TesselOperationalTelemetryEvent>* queue = queueOf(eventType);
    if (!queue)
    {
        TesselLog::shared().writeBy(TesselLogLevel::kError, this, "trimEventQueue, unsupported OT eventType, %s.", eventType.c_str());
        return;
    }
    const int32_t maximum = getMaxEventCount(eventType);
    if (maximum < 0 || queue->empty() || queue->size() < static_cast<size_t>(maximum))
        return;
    if (maximum == 0)
    {
        queue->clear();
        return;
    }
    // Half at once, so trimming runs once every maximum / 2 events.
    const int32_t purge = maximum / 2;
    TesselLog::shared().writeBy(TesselLogLevel::kInfo, this,
                                "trimEventQueues, queue threshold surprassed, purging (%d) older events", purge);
    for (int32_t i = 0; i < purge; ++i)
        purgeOldestEvent(*queue);
}

void TesselOperationalTelemetryDispatchImpl::purgeOldestEvent(std::vector<TesselOperationalTelemetryEvent>& queue)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    // On an empty queue min_element returns the end, and erasing that is undefined.
    if (queue.empty())
    {
        TesselLog::shared().writeBy(TesselLogLevel::kDebug, this, "purgeOldestEvent called with empty event array.");
        return;
    }
    // The earliest; among equal times the one nearest the front.
    auto oldest = std::min_element(queue.begin(), queue.end(), [](const auto& a, const auto& b) { return a.loggedTime < b.loggedTime; });
    queue.erase(oldest);
}

// Looks at both queues, whichever type was just logged. The level is read under the lock but the
// notification is posted outside this function's hold of it, so a listener that waits for another
// thread to collect the queue does not block that thread.
void TesselOperationalTelemetryDispatchImpl::updateEventThresholdListeners()
{
    for (const char* type : {EVENTTYPE_NETWORK_METRICS, EVENTTYPE_TRACKING_BRIVOX_PAYLOADS})
    {
        bool warn;
        {
            std::lock_guard<std::recursive_mutex> guard(m_lock);
            const int32_t maximum = getMaxEventCount(type);
            // The product is cut to a whole number: 100 warns from 75 events on, 10 from 7. A
            // maximum of 0 or below gives no warning.
            warn = maximum > 0 && queueOf(type)->size() >= static_cast<size_t>(maximum * 0.75);
        }
        if (!warn)
            continue;
        plat::NotificationCenter::defaultCenter().post(
            kNotificationEventThresholdWarning, nullptr,
            plat::Value::dictionary({{"eventType", plat::Value::string(type)}}));
        TesselLog::shared().writeBy(TesselLogLevel::kVerbose, this,
                                    "updateEventThresholdListeners, notifying listeners event queue is approaching threshold.");
    }
}

std::optional<std::vector<TesselOperationalTelemetryEvent>> TesselOperationalTelemetryDispatchImpl::getEvents(
    const std::string& eventType)
{
    TesselLog& log = TesselLog::shared();
    log.trace(TesselLogLevel::kVerbose, this);
    if (eventType.empty())
    {
        log.writeBy(TesselLogLevel::kError, this, "getEvents called with nil or empty eventType.");
        return std::nullopt;
    }
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        if (std::vector<TesselOperationalTelemetryEvent>* queue = queueOf(eventType))
        {
            std::vector<TesselOperationalTelemetryEvent> events;
            // The swap takes the events and leaves an empty queue in one step under the lock, so
            // an event is handed out once and none logged meanwhile is lost. An empty vector means
            // nothing was queued, unlike nullopt.
            events.swap(*queue);
            return events;
        }
    }
    log.writeBy(TesselLogLevel::kError, this, "getEvents, unsupported OT eventType, %s.", eventType.c_str());
    return std::nullopt;
}

void TesselOperationalTelemetryDispatchImpl::setMaxEventCount(const std::string& eventType, int32_t count)
{
    TesselLog& log = TesselLog::shared();
    log.trace(TesselLogLevel::kVerbose, this);
    if (eventType.empty())
    {
        log.writeBy(TesselLogLevel::kError, this, "setMaxEventCount called with nil or empty eventType.");
        return;
    }
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    // The number is stored for any non-empty type, even one without a queue; for that one
    // trimEventQueue then logs the error.
    m_maxEventQueueSizeDict[eventType] = count;
    trimEventQueue(eventType);
}

int32_t TesselOperationalTelemetryDispatchImpl::getMaxEventCount(const std::string& eventType)
{
    TesselLog& log = TesselLog::shared();
    log.trace(TesselLogLevel::kVerbose, this);
    if (eventType.empty())
    {
        log.writeBy(TesselLogLevel::kError, this, "getMaxEventCount called with nil or empty eventType.");
        return kDefaultMaxEventCount;
    }
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    auto found = m_maxEventQueueSizeDict.find(eventType);
    // A type without an entry gets the default, so callers need not register a type before asking.
    return found == m_maxEventQueueSizeDict.end() ? kDefaultMaxEventCount : found->second;
}
