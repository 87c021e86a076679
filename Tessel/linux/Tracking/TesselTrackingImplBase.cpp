#include "TesselTrackingImplBase.h"

#include "LegacyRecords.h"
#include "TesselBrivoxEnvironment.h"
#include "TesselBrivoxIdManager.h"
#include "TesselBrivoxNetwork.h"
#include "TesselClock.h"
#include "TesselLog.h"
#include "TesselNetwork.h"
#include "TesselPersistence.h"
#include "TesselUtility.h"

#include <plat/Bundle.h>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace {

constexpr const char* kKeyEnabled = "trackingEnabledFlag";
constexpr const char* kKeyPostEnabled = "trackingPostEnabledFlag";
constexpr const char* kKeyDataVersion = "dataVersion";
constexpr const char* kKeyCurrentSession = "currentSessionObject";
constexpr const char* kKeyQueuedSessions = "queuedSessionObjects";
constexpr const char* kKeySessionData = "sessionData";
constexpr const char* kKeyTrackingAttributes = "trackingAttributes";
constexpr const char* kKeyEventQueue = "eventQueue";

bool equalsIgnoringCase(const std::string& a, const char* b)
{
    const std::string other(b);
    return a.size() == other.size() && std::equal(a.begin(), a.end(), other.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::shared_ptr<TesselPersistenceImpl> storeOf(const std::string& componentId, int storage)
{
    return TesselPersistenceService::getPersistenceForTesselComponent(componentId, storage);
}

} // namespace

TesselTrackingImplBase::TesselTrackingImplBase() : m_currentSessionObject(std::make_shared<TesselTrackingBaseSessionObject>()) {}

TesselTrackingImplBase::~TesselTrackingImplBase()
{
    // A core dropped without its teardown still gives the queue back.
    if (m_threadManager)
    {
        m_threadManager->cancelTimer(m_postTimer);
        m_threadManager.reset();
        TesselTrackingThreadManager::releaseInstance();
    }
}

// --- the protocol ---

void TesselTrackingImplBase::logEvent(const std::string& type, const plat::Value& parameters)
{
    if (!m_enable || m_isFeatureDisabledFromServer)
        return;
    logEvent(TesselTrackingEventBase{type, parameters, plat::Value::dateSince1970(TesselClock::now())});
}

void TesselTrackingImplBase::logEvent(const TesselTrackingEventBase& event)
{
    TesselLog& log = TesselLog::shared();
    const plat::Value::Array records = convertEvent(event);
    if (!records.empty())
    {
        for (const plat::Value& record : records)
        {
            m_currentSessionObject->events.push_back(record);
            log.writeBy(TesselLogLevel::kDebug, this, "Logged event: %s", record.description().c_str());
        }
        saveToPersistence();
        if (m_postInterval == 0.0)
            postIntervalTimerExpired();
        else if (!m_postTimer && !m_isRequestInProgress && isAbleToPostEvent())
            resetPostTimer(m_postInterval);
    }
    if (event.type == kSessionEndEvent)
    {
        // No background task on this platform: the quit waits for the upload instead.
        log.writeBy(TesselLogLevel::kDebug, this, "Logging session end event, %s. Posting event queue now.", event.type.c_str());
        postPendingEvents(true);
    }
    else if (m_currentSessionObject->countOfEvents() >= kMaxEventsPerSession)
    {
        log.writeBy(TesselLogLevel::kDebug, this, "Current number of events (%d) has reached maximum (%d). Posting event queue now.",
                    static_cast<int>(m_currentSessionObject->countOfEvents()), static_cast<int>(kMaxEventsPerSession));
        postPendingEvents(false);
    }
}

void TesselTrackingImplBase::addCustomSessionValue(const plat::Value& value, const std::string& key)
{
    if (!value || key.empty())
    {
        TesselLog::shared().writeBy(TesselLogLevel::kDebug, this, "Attempt to add custom session data with nils.");
        return;
    }
    m_customSessionData[key] = value;
}

void TesselTrackingImplBase::removeCustomSessionValue(const std::string& key)
{
    if (key.empty())
    {
        TesselLog::shared().writeBy(TesselLogLevel::kDebug, this, "Attempt to remove custom session value with nil key.");
        return;
    }
    m_customSessionData.erase(key);
}

void TesselTrackingImplBase::setTrackingAttribute(const std::string& value, const std::string& key)
{
    if (!value.empty() && !key.empty())
        m_trackingAttributes[key] = plat::Value::string(value);
}

void TesselTrackingImplBase::setEnable(bool on)
{
    TesselLog& log = TesselLog::shared();
    log.writeBy(TesselLogLevel::kDebug, this, "Tracking %s", on ? "ENABLED" : "DISABLED");
    if (on == m_enable)
        return;
    if (on)
    {
        m_enable = true;
        return;
    }
    // The user's opt-out: its own record goes out with what is queued, then nothing more.
    logEvent(kOptOutEvent, plat::Value::dictionary({{"eventType", plat::Value::string(kOptOutEvent)}}));
    std::shared_ptr<TesselBrivoxEnvironment> environment = TesselBrivoxEnvironment::getComponent();
    if (environment && environment->isDataAvailable())
    {
        log.writeBy(TesselLogLevel::kDebug, this, "Posting queued events up to and including tracking disable event.");
        postPendingEvents(false);
    }
    if (m_currentSessionObject->countOfEvents() > 0)
    {
        log.writeBy(TesselLogLevel::kDebug, this, "Removing events from queue.");
        m_currentSessionObject = std::make_shared<TesselTrackingBaseSessionObject>();
    }
    if (m_sessionsToPost && !m_sessionsToPost->empty())
    {
        log.writeBy(TesselLogLevel::kDebug, this, "Removing unposted sessions.");
        m_sessionsToPost.reset();
    }
    killPostTimer();
    m_enable = false;
}

void TesselTrackingImplBase::setPostEnable(bool on)
{
    if (on == m_postEnable)
        return;
    m_postEnable = on;
    if (std::shared_ptr<TesselPersistenceImpl> document = storeOf(getComponentId(), kTesselStorageDocument))
    {
        document->setValue(plat::Value::fromBool(on), kKeyPostEnabled);
        document->synchronize();
    }
    else
        TesselLog::shared().writeBy(TesselLogLevel::kError, this, "Could not get persistence object for tracking component (document storage)!");
    if (isAbleToPostEvent())
        resetPostTimer(m_postInterval);
}

// --- posting decisions ---

bool TesselTrackingImplBase::isAbleToPostEvent()
{
    if (!m_enable || m_isFeatureDisabledFromServer || !m_postEnable)
        return false;
    std::shared_ptr<TesselNetwork> network = TesselNetwork::getComponent();
    if (!network || network->getNetworkStatus() != TesselNetwork::kStatusOk)
    {
        resetPostTimer(kNetworkRecheckDelay);
        return false;
    }
    std::shared_ptr<TesselBrivoxEnvironment> environment = TesselBrivoxEnvironment::getComponent();
    if (environment && environment->isDataAvailable())
        return true;
    m_isPostPending = true;
    addObserverForBrivoxEnvironmentUpdateFinished();
    return false;
}

void TesselTrackingImplBase::resetPostTimer(double seconds)
{
    killPostTimer();
    if (!m_threadManager)
        return;
    TesselLog::shared().writeBy(TesselLogLevel::kDebug, this, "Creating event post timer for %.2f seconds.", seconds);
    std::weak_ptr<TesselTrackingImplBase> weak = weak_from_this();
    m_postTimer = m_threadManager->createTimer(seconds, [weak] {
        if (std::shared_ptr<TesselTrackingImplBase> self = weak.lock())
            self->postIntervalTimerExpired();
    });
}

void TesselTrackingImplBase::killPostTimer()
{
    if (!m_postTimer)
        return;
    if (m_threadManager)
        m_threadManager->cancelTimer(m_postTimer);
    m_postTimer.reset();
}

void TesselTrackingImplBase::postIntervalTimerExpired()
{
    killPostTimer();
    postPendingEvents(false);
}

bool TesselTrackingImplBase::mayStartPost()
{
    if (m_isRequestInProgress)
    {
        TesselLog::shared().writeBy(TesselLogLevel::kDebug, this, "Previous telemetry post request in-progress.  Waiting to send next post.");
        return false;
    }
    return isAbleToPostEvent();
}

void TesselTrackingImplBase::sendPost(const std::shared_ptr<TesselBrivoxRequest>& request, PostCompletion completion)
{
    std::shared_ptr<TesselBrivoxNetwork> network = TesselBrivoxNetwork::getComponent();
    if (!network)
        return;
    m_isRequestInProgress = true;
    std::shared_ptr<TesselTrackingThreadManager> manager = TesselTrackingThreadManager::acquireInstance();
    std::weak_ptr<TesselTrackingImplBase> weak = weak_from_this();
    network->sendRequest(request, [manager, weak, completion](const std::shared_ptr<TesselBrivoxNetworkConnection>& connection) {
        manager->runInWorkerThread([weak, completion, connection] {
            if (std::shared_ptr<TesselTrackingImplBase> self = weak.lock())
                completion(*self, connection);
        });
        TesselTrackingThreadManager::releaseInstance();
    });
}

double TesselTrackingImplBase::getRetryTime(const plat::Value&)
{
    const double answer = m_postRetryDelay;
    m_postRetryDelay = std::min(m_postRetryDelay * 2.0, kMaxRetryDelay);
    return answer;
}

bool TesselTrackingImplBase::hasDataToPost() const
{
    return (m_sessionsToPost && !m_sessionsToPost->empty()) || m_currentSessionObject->countOfEvents() > 0;
}

// --- the queue ---

void TesselTrackingImplBase::queueCurrentEventsForPost()
{
    if (!m_sessionsToPost)
        m_sessionsToPost.emplace();
    if (m_currentSessionObject->countOfEvents() > 0)
    {
        m_sessionsToPost->push_back(m_currentSessionObject);
        dropExtraSessions();
    }
    else
        TesselLog::shared().writeBy(TesselLogLevel::kError, this, "Unexpected state, currentSessionObject events list is nil or empty.");
    m_currentSessionObject = std::make_shared<TesselTrackingBaseSessionObject>(m_currentSessionObject->sessionData);
}

void TesselTrackingImplBase::dropExtraSessions()
{
    if (dropExtraSessions(true))
        return;
    TesselLog::shared().writeBy(TesselLogLevel::kDebug, this,
                                "Failed to drop enough sessions. Dropping sessions without checking canDropSession.");
    dropExtraSessions(false);
}

bool TesselTrackingImplBase::dropExtraSessions(bool check)
{
    if (!m_sessionsToPost || m_sessionsToPost->size() < kMaxSessions)
        return true;
    TesselLog::shared().writeBy(TesselLogLevel::kDebug, this,
                                "Current number of sessions (%d) has reached maximum (%d). Removing old sessions.",
                                static_cast<int>(m_sessionsToPost->size()), static_cast<int>(kMaxSessions));
    // Walks a snapshot oldest first, in runs of sessions that belong together.
    const Sessions snapshot = *m_sessionsToPost;
    Sessions run;
    auto settle = [&]() {
        if (!run.empty() && !(check && !canDropSession(run)))
            dropSessions(run);
        run.clear();
        return m_sessionsToPost->size() < kMaxSessions;
    };
    for (const TesselTrackingSessionPtr& session : snapshot)
    {
        if (!run.empty() && !isSameSession(*run.back(), *session))
        {
            if (settle())
                return true;
        }
        run.push_back(session);
    }
    return settle();
}

void TesselTrackingImplBase::dropSessions(const Sessions& sessions)
{
    if (!m_sessionsToPost)
        return;
    Sessions& queue = *m_sessionsToPost;
    for (const TesselTrackingSessionPtr& session : sessions)
        queue.erase(std::remove(queue.begin(), queue.end(), session), queue.end());
}

// --- the environment ---

void TesselTrackingImplBase::updateFeatureDisableState()
{
    std::shared_ptr<TesselBrivoxEnvironment> environment = TesselBrivoxEnvironment::getComponent();
    if (!environment || !environment->isDataAvailable())
        return;
    m_isFeatureDisabledFromServer = environment->isFeatureDisabled(getFeatureTag());
    if (m_isFeatureDisabledFromServer)
        TesselLog::shared().writeBy(TesselLogLevel::kInfo, this, "*** FEATURE DISABLED FROM SERVER ***");
}

void TesselTrackingImplBase::addObserverForBrivoxEnvironmentUpdateFinished()
{
    if (m_observer.active())
        return;
    std::weak_ptr<TesselTrackingImplBase> weak = weak_from_this();
    m_observer = plat::NotificationCenter::defaultCenter().addObserver(
        TesselBrivoxEnvironment::kNotificationStartupRequestsFinished, nullptr, [weak](const plat::Notification& notification) {
            std::shared_ptr<TesselTrackingImplBase> self = weak.lock();
            if (!self)
                return;
            self->updateFeatureDisableState();
            if (const std::shared_ptr<TesselTrackingThreadManager> manager = self->m_threadManager)
                manager->runInWorkerThread([weak, userInfo = notification.userInfo] {
                    if (std::shared_ptr<TesselTrackingImplBase> me = weak.lock())
                        me->onBrivoxEnvironmentUpdateFinished(userInfo);
                });
        });
}

void TesselTrackingImplBase::takePostIntervalFromEnvironment()
{
    std::shared_ptr<TesselBrivoxEnvironment> environment = TesselBrivoxEnvironment::getComponent();
    if (!environment)
        return;
    const int32_t seconds = environment->getTrackingPostInterval();
    m_postInterval = seconds < 0 ? kDefaultPostInterval : static_cast<double>(seconds);
}

void TesselTrackingImplBase::onBrivoxEnvironmentUpdateFinished(const plat::Value& userInfo)
{
    if (userInfo["result"] != plat::Value::string("1"))
        return;
    TesselLog& log = TesselLog::shared();
    if (m_isFeatureDisabledFromServer)
        m_currentSessionObject = std::make_shared<TesselTrackingBaseSessionObject>();
    takePostIntervalFromEnvironment();
    std::shared_ptr<TesselBrivoxEnvironment> environment = TesselBrivoxEnvironment::getComponent();
    std::shared_ptr<TesselBrivoxIdManager> ids = TesselBrivoxIdManager::getComponent();
    if (m_sessionsToPost && environment)
    {
        auto missing = [](const plat::Value& v, bool zero) {
            return !v.isString() || v.asString().empty() || (zero && v.asString() == "0");
        };
        struct Field
        {
            const char* key;
            bool zeroIsMissing;
            plat::Value value;
            const char* complaint;
        };
        Field fields[] = {
            {"sellId", true, environment->getSellId(), "TRACK_BASE:%s: SELLID WAS STILL NULL AFTER BRIVOX UPDATE"},
            {"hwId", false, environment->getKorvHardwareId(), "TRACK_BASE:%s: HARDWARE ID WAS STILL NULL AFTER BRIVOX UPDATE"},
            {"deviceId", true, environment->getKorvDeviceId(), "TRACK_BASE:%s: DEVICE ID WAS STILL NULL AFTER BRIVOX UPDATE"},
            {"brivoxId", false, ids ? ids->getBrivoxId() : plat::Value(), "TRACK_BASE:%s: BRIVOX ID WAS STILL NULL AFTER BRIVOX UPDATE"},
        };
        for (const TesselTrackingSessionPtr& session : *m_sessionsToPost)
        {
            Dictionary& data = *session->sessionData;
            if (data.empty())
                continue;
            for (const Field& field : fields)
            {
                const auto it = data.find(field.key);
                if (it != data.end() && !missing(it->second, field.zeroIsMissing))
                    continue;
                data[field.key] = plat::Value::string(TesselUtility::safeNSString(field.value));
                if (missing(field.value, field.zeroIsMissing))
                    log.writeBy(TesselLogLevel::kError, this, field.complaint, m_name.c_str());
            }
        }
    }
    log.writeBy(TesselLogLevel::kDebug, this, "Brivox environment update successful. Removing observer and re-attempting event post.");
    m_observer.cancel();
    if (m_isPostPending)
    {
        m_isPostPending = false;
        resetPostTimer(0.0);
    }
}

// --- stages ---

void TesselTrackingImplBase::setup()
{
    m_postRetryDelay = kFirstRetryDelay;
    if (!m_threadManager)
        m_threadManager = TesselTrackingThreadManager::acquireInstance();
}

void TesselTrackingImplBase::suspend()
{
    saveToPersistence();
    killPostTimer();
}

void TesselTrackingImplBase::resume()
{
    if (hasDataToPost() && !m_postTimer)
        resetPostTimer(m_postInterval);
    m_postRetryDelay = kFirstRetryDelay;
    updateFeatureDisableState();
}

void TesselTrackingImplBase::cleanup()
{
    m_observer.cancel();
    saveToPersistence();
}

void TesselTrackingImplBase::teardown()
{
    killPostTimer();
    if (m_threadManager)
    {
        m_threadManager.reset();
        TesselTrackingThreadManager::releaseInstance();
    }
}

// --- persistence ---

void TesselTrackingImplBase::saveToPersistence()
{
    TesselLog& log = TesselLog::shared();
    if (std::shared_ptr<TesselPersistenceImpl> cache = storeOf(getComponentId(), kTesselStorageCache))
    {
        log.writeBy(TesselLogLevel::kDebug, this, "Saving event queue to persistence (cache storage).");
        // Session information carries the anonymous user token: never on disk in the clear.
        if (!cache->encryption())
            cache->setEncryption(true);
        cache->setValue(plat::Value::fromLongLong(kDataVersion), kKeyDataVersion);
        cache->setValue(m_currentSessionObject->encode(), kKeyCurrentSession);
        plat::Value queued;
        if (m_sessionsToPost)
        {
            plat::Value::Array items;
            for (const TesselTrackingSessionPtr& session : *m_sessionsToPost)
                items.push_back(session->encode());
            queued = plat::Value::array(std::move(items));
        }
        cache->setValue(queued, kKeyQueuedSessions);
        cache->setValue(plat::Value::dictionary(m_customSessionData), kKeySessionData);
        cache->setValue(plat::Value::dictionary(m_trackingAttributes), kKeyTrackingAttributes);
        saveExtras(*cache);
        cache->synchronize();
    }
    else
        log.writeBy(TesselLogLevel::kError, this, "Could not get persistence object for tracking component (cache storage)!");

    if (std::shared_ptr<TesselPersistenceImpl> document = storeOf(getComponentId(), kTesselStorageDocument))
    {
        log.writeBy(TesselLogLevel::kDebug, this, "Saving tracking enable/disable flag to persistence (document storage).");
        if (!document->backUp())
            document->setBackUp(true);
        document->setValue(plat::Value::fromBool(m_enable), kKeyEnabled);
        document->synchronize();
    }
    else
        log.writeBy(TesselLogLevel::kError, this, "Could not get persistence object for tracking component (document storage)!");
}

void TesselTrackingImplBase::restore()
{
    TesselLog& log = TesselLog::shared();
    std::shared_ptr<TesselBrivoxEnvironment> environment = TesselBrivoxEnvironment::getComponent();
    if (environment && environment->isDataAvailable())
    {
        updateFeatureDisableState();
        takePostIntervalFromEnvironment();
    }
    else
        addObserverForBrivoxEnvironmentUpdateFinished();

    // Each store is read on its own: a missing one costs only what it holds.
    std::shared_ptr<TesselPersistenceImpl> document = storeOf(getComponentId(), kTesselStorageDocument);
    std::shared_ptr<TesselPersistenceImpl> cache = storeOf(getComponentId(), kTesselStorageCache);
    if (!document)
        log.writeBy(TesselLogLevel::kError, this, "Could not get persistence object for tracking component!");
    restoreSwitch(document.get(), cache.get());

    bool postEnabled = true;
    const plat::Value storedPost = document ? document->getValue(kKeyPostEnabled) : plat::Value();
    if (storedPost.isNumber())
        postEnabled = storedPost.asBool();
    else
    {
        const plat::Value flag = plat::Bundle::infoValue("TesselDefaultTrackingPostFlag");
        if (flag.isString() && equalsIgnoringCase(flag.asString(), "disable"))
            postEnabled = false;
    }
    m_postEnable = postEnabled;
    log.writeBy(TesselLogLevel::kDebug, this, "Tracking Post %s", postEnabled ? "Enabled" : "Disabled");

    restoreSessions(cache.get());

    if (cache)
    {
        const plat::Value data = cache->getValue(kKeySessionData);
        if (data.isDictionary())
        {
            if (!m_customSessionData.empty())
                log.writeBy(TesselLogLevel::kError, this, "Session Data for post events was restored after new data was added. Overriding new data");
            m_customSessionData = data.asDictionary();
        }
        const plat::Value attributes = cache->getValue(kKeyTrackingAttributes);
        if (attributes.isDictionary())
        {
            if (!m_trackingAttributes.empty())
                log.writeBy(TesselLogLevel::kError, this, "Tracking attributes were restored after new data was added. Overriding new data");
            m_trackingAttributes = attributes.asDictionary();
        }
    }
}

void TesselTrackingImplBase::restoreSwitch(TesselPersistenceImpl* document, TesselPersistenceImpl* cache)
{
    TesselLog& log = TesselLog::shared();
    for (TesselPersistenceImpl* store : {document, cache})
    {
        const plat::Value flag = store ? store->getValue(kKeyEnabled) : plat::Value();
        if (flag.isNumber())
        {
            m_enable = flag.asBool();
            log.writeBy(TesselLogLevel::kDebug, this, "Tracking enable flag restored from persistence: %s",
                        m_enable ? "ENABLED" : "DISABLED");
            return;
        }
    }
    if (std::optional<CoreUserInfo> legacy = LegacyDataObjects::loadZivUserInfo())
    {
        log.writeBy(TesselLogLevel::kDebug, this, "Loaded VRIX data, tracking disable is: %s",
                    legacy->m_bUserLoggingDisabled ? "true" : "false");
        m_enable = !legacy->m_bUserLoggingDisabled;
        const plat::Value& dob = legacy->m_AgeGateDateOfBirthYearMonth;
        if (dob.isString() && !dob.asString().empty())
        {
            // The birth month is personal: only that it was carried over is logged.
            log.writeBy(TesselLogLevel::kDebug, this, "Setting ageGateDob from VRIX data file.");
            addCustomSessionValue(dob, "ageGateDob");
        }
        return;
    }
    configureTrackingOnFirstInstall();
}

void TesselTrackingImplBase::restoreSessions(TesselPersistenceImpl* cache)
{
    TesselLog& log = TesselLog::shared();
    if (!m_enable || m_isFeatureDisabledFromServer)
    {
        m_currentSessionObject = std::make_shared<TesselTrackingBaseSessionObject>();
        return;
    }
    if (!cache)
        return;
    if (TesselTrackingSessionPtr stored = TesselTrackingBaseSessionObject::decode(cache->getValue(kKeyCurrentSession)))
    {
        // Records logged before the restore belong after the stored ones: both are kept.
        if (m_currentSessionObject->countOfEvents() > 0)
        {
            log.writeBy(TesselLogLevel::kError, this,
                        "Events logged during startup before persistently cached events were restored. Appending them to the cached events.");
            for (const plat::Value& record : m_currentSessionObject->events)
                stored->events.push_back(record);
        }
        m_currentSessionObject = stored;
    }
    const plat::Value queued = cache->getValue(kKeyQueuedSessions);
    if (queued.isArray())
    {
        Sessions sessions;
        for (const plat::Value& item : queued.asArray())
        {
            if (TesselTrackingSessionPtr session = TesselTrackingBaseSessionObject::decode(item))
                sessions.push_back(session);
            else
                log.writeBy(TesselLogLevel::kError, this, "Skipping a queued session that cannot be read.");
        }
        m_sessionsToPost = std::move(sessions);
    }
    const plat::Value oldQueue = cache->getValue(kKeyEventQueue);
    if (oldQueue.isArray())
    {
        cache->setValue(plat::Value(), kKeyEventQueue);
        if (!oldQueue.asArray().empty())
        {
            if (m_currentSessionObject->countOfEvents() > 0)
                log.writeBy(TesselLogLevel::kError, this,
                            "Restored old format event queue in addition to new format session object. Ignoring event queue.");
            else
            {
                log.writeBy(TesselLogLevel::kDebug, this, "Restored old format event queue, storing in new format session object.");
                m_currentSessionObject->events = oldQueue.asArray();
            }
        }
    }
    restoreExtras(*cache);
    if (m_currentSessionObject->countOfEvents() > 0)
        resetPostTimer(m_postInterval);
}

void TesselTrackingImplBase::configureTrackingOnFirstInstall()
{
    TesselLog& log = TesselLog::shared();
    log.writeBy(TesselLogLevel::kDebug, this, "First Install. Look for App Settings to enable/disable tracking.");
    const plat::Value flag = plat::Bundle::infoValue("DefaultTrackingEnableFlag");
    if (flag.isString() && !flag.asString().empty())
    {
        if (equalsIgnoringCase(flag.asString(), "enable"))
        {
            log.writeBy(TesselLogLevel::kDebug, this, "Default App Setting : Enable Tracking");
            setEnable(true);
        }
        else if (equalsIgnoringCase(flag.asString(), "disable"))
        {
            log.writeBy(TesselLogLevel::kDebug, this, "Default App Setting : Disable Tracking");
            setEnable(false);
        }
    }
    else
        log.writeBy(TesselLogLevel::kDebug, this, "Default App Setting (to enable/disable tracking) is not found.");
    log.writeBy(TesselLogLevel::kDebug, this, "Configured as per default setting available in App's plist.");
}
