#include "TesselTrackingEventWrangler.h"

#include "LegacyRecords.h"
#include "TesselApplicationEnvironment.h"
#include "TesselBaseCore.h"
#include "TesselBrivoxEnvironment.h"
#include "TesselClock.h"
#include "TesselLog.h"
#include "TesselPersistence.h"
#include "TesselTrackingWrangler.h"

#include <cstdio>

namespace {

constexpr const char* kAppStartNormal = "TESSELSTANDARD::APPSTART_NORMAL";
constexpr const char* kAppStartAfterInstall = "TESSELSTANDARD::APPSTART_AFTERINSTALL";
constexpr const char* kAppStartAfterUpgrade = "TESSELSTANDARD::APPSTART_AFTERUPGRADE";
constexpr const char* kAppStartFromUrl = "TESSELSTANDARD::APPSTART_FROMURL";
constexpr const char* kAppStartFromPush = "TESSELSTANDARD::APPSTART_FROMPUSH";
constexpr const char* kAppResumeNormal = "TESSELSTANDARD::APPRESUME_NORMAL";
constexpr const char* kAppResumeFromUrl = "TESSELSTANDARD::APPRESUME_FROMURL";
constexpr const char* kAppResumeFromPush = "TESSELSTANDARD::APPRESUME_FROMPUSH";
constexpr const char* kAppResumeFromVoska = "TESSELSTANDARD::APPRESUME_FROMVOSKA";
constexpr const char* kSessionStart = "TESSELSTANDARD::SESSION_START";
constexpr const char* kSessionEnd = "TESSELSTANDARD::SESSION_END";
constexpr const char* kSessionTime = "TESSELSTANDARD::SESSION_TIME";
constexpr const char* kKeyDuration = "TESSELSTANDARD::KEY_DURATION";
constexpr const char* kKeyMessageId = "TESSELSTANDARD::KEY_PN_MESSAGE_ID";
constexpr const char* kKeyMessageType = "TESSELSTANDARD::KEY_PN_MESSAGE_TYPE";
constexpr const char* kKeyDeviceId = "TESSELSTANDARD::KEY_PN_DEVICE_ID";

} // namespace

std::shared_ptr<TesselTrackingWrangler> TesselTrackingEventWrangler::wrangler() const
{
    return TesselBase::getComponentAs<TesselTrackingWrangler>(TesselTracking::kComponentId);
}

// --- stages ---

void TesselTrackingEventWrangler::setup()
{
    TesselLog::shared().writeBy(TesselLogLevel::kDebug, this, "TRACK: setup");
}

void TesselTrackingEventWrangler::restore()
{
    TesselLog::shared().writeBy(TesselLogLevel::kDebug, this, "TRACK: restore");
    if (std::shared_ptr<TesselApplicationLifeCycle> lifecycle = TesselApplicationLifeCycle::getComponent())
        lifecycle->registerApplicationLifecycleObserver(shared_from_this());
}

void TesselTrackingEventWrangler::suspend()
{
    TesselLog::shared().writeBy(TesselLogLevel::kDebug, this, "TRACK: suspend");
}

void TesselTrackingEventWrangler::resume()
{
    TesselLog::shared().writeBy(TesselLogLevel::kDebug, this, "TRACK: resume");
    logPendingEventWithType(kAppResumeNormal, plat::Value());
}

void TesselTrackingEventWrangler::cleanup()
{
    TesselLog::shared().writeBy(TesselLogLevel::kDebug, this, "TRACK: cleanup");
    clearTimer();
    if (std::shared_ptr<TesselApplicationLifeCycle> lifecycle = TesselApplicationLifeCycle::getComponent())
        lifecycle->unregisterApplicationLifecycleObserver(this);
}

void TesselTrackingEventWrangler::teardown()
{
    TesselLog::shared().writeBy(TesselLogLevel::kDebug, this, "TRACK: teardown");
}

// --- life cycle ---

void TesselTrackingEventWrangler::onApplicationLaunchWithOptions(const plat::Value& launchOptions)
{
    TesselLog& log = TesselLog::shared();
    log.writeBy(TesselLogLevel::kDebug, this, "TRACK: onApplicationLaunchWithOptions(%s)",
                launchOptions ? "options" : "none");
    if (launchOptions[kLaunchUrlKey])
        return logPendingEventWithType(kAppStartFromUrl, plat::Value());
    if (const plat::Value& push = launchOptions[kLaunchRemoteNotificationKey])
        return logPendingEventWithType(kAppStartFromPush, pushParameters(push, false));
    if (launchOptions[kLaunchLocalNotificationKey])
        return logPendingEventWithType(kAppStartFromPush, plat::Value::dictionary({}));

    std::optional<CoreUserInfo> legacy = LegacyDataObjects::loadZivUserInfo();
    const plat::Value legacyVersion = legacy ? legacy->m_AppVersion : plat::Value();
    std::shared_ptr<TesselPersistenceImpl> document =
        TesselPersistenceService::getPersistenceForTesselComponent(kComponentId, kTesselStorageDocument);
    plat::Value cached = document ? document->getValue(kVersionKey) : plat::Value();
    if (!cached)
        if (std::shared_ptr<TesselPersistenceImpl> cache =
                TesselPersistenceService::getPersistenceForTesselComponent(kComponentId, kTesselStorageCache))
            cached = cache->getValue(kVersionKey);
    std::shared_ptr<TesselApplicationEnvironment> application = TesselApplicationEnvironment::getComponent();
    const plat::Value current = application ? application->getApplicationVersion() : plat::Value();
    log.writeBy(TesselLogLevel::kDebug, this, "TRACK::Current app version, %s. Cached app version, %s",
                current.description().c_str(), cached.description().c_str());
    auto store = [&] {
        if (!document)
            return;
        document->setValue(current, kVersionKey);
        // At once: a crash before the delayed save would report the install or upgrade again.
        document->synchronize();
    };
    if (cached && cached == current)
        return logPendingEventWithType(kAppStartNormal, plat::Value());
    store();
    if (cached)
        return logPendingEventWithType(kAppStartAfterUpgrade, plat::Value());
    if (legacyVersion.isString() && !legacyVersion.asString().empty())
    {
        log.writeBy(TesselLogLevel::kDebug, this, "TRACK::VRIX app version, %s. ", legacyVersion.asString().c_str());
        return logPendingEventWithType(kAppStartAfterUpgrade, plat::Value());
    }
    logPendingEventWithType(kAppStartAfterInstall, plat::Value());
}

void TesselTrackingEventWrangler::onApplicationOpenedByUrl(const std::string&, const std::string&, const plat::Value&)
{
    TesselLog::shared().writeBy(TesselLogLevel::kDebug, this, "TRACK::NOTE::onApplicationOpenedByUrl");
    logPendingEventWithType(kAppResumeFromUrl, plat::Value());
}

plat::Value TesselTrackingEventWrangler::pushParameters(const plat::Value& payload, bool preferMessageId) const
{
    plat::Value::Dictionary parameters;
    if (preferMessageId && payload["messageId"])
    {
        parameters[kKeyMessageId] = payload["messageId"];
        return plat::Value::dictionary(std::move(parameters));
    }
    if (payload["pushId"])
    {
        parameters[kKeyMessageId] = payload["pushId"];
        if (payload["pnType"])
            parameters[kKeyMessageType] = payload["pnType"];
        if (std::shared_ptr<TesselBrivoxEnvironment> environment = TesselBrivoxEnvironment::getComponent())
            if (plat::Value device = environment->getKorvDeviceId())
                parameters[kKeyDeviceId] = device;
    }
    return plat::Value::dictionary(std::move(parameters));
}

void TesselTrackingEventWrangler::onPushNotificationReceivedWithUserInfo(const plat::Value& userInfo)
{
    TesselLog::shared().writeBy(TesselLogLevel::kDebug, this, "TRACK::onPushNotificationReceivedWithUserInfo");
    if (userInfo[TesselApplicationLifeCycle::kResumedByPushKey] == plat::Value::string("TRUE"))
        logPendingEventWithType(kAppResumeFromPush, pushParameters(userInfo, true));
}

void TesselTrackingEventWrangler::onApplicationBackground()
{
    TesselLog::shared().writeBy(TesselLogLevel::kDebug, this, "TRACK::onApplicationBackground");
    // A start still in its window is logged first, so the session it opens can end.
    if (m_pendingEventWaitingPeriodTimer)
        pendingEventWaitingPeriodExpired();
    logAndCheckEventWithType(kSessionEnd);
}

void TesselTrackingEventWrangler::onApplicationTerminate()
{
    TesselLog::shared().writeBy(TesselLogLevel::kDebug, this, "TRACK::onApplicationWillTerminate");
}

void TesselTrackingEventWrangler::onApplicationForeground()
{
    TesselLog::shared().writeBy(TesselLogLevel::kDebug, this, "TRACK::onApplicationForeground");
}

void TesselTrackingEventWrangler::onApplicationActive()
{
    TesselLog::shared().writeBy(TesselLogLevel::kDebug, this, "TRACK::onApplicationActive");
}

void TesselTrackingEventWrangler::onApplicationInactive()
{
    TesselLog::shared().writeBy(TesselLogLevel::kDebug, this, "TRACK::onApplicationInactive");
}

// --- the window ---

void TesselTrackingEventWrangler::logPendingEventWithType(const std::string& type, const plat::Value& parameters)
{
    if (m_pendingEventWaitingPeriodTimer)
    {
        if (isPrecedenceHigherForEvent(type, m_pendingEventType))
        {
            TesselLog::shared().writeBy(TesselLogLevel::kDebug, this, "TRACK::Marking event %s with higher precedence", type.c_str());
            m_pendingEventType = type;
            m_pendingEventParameters = parameters;
        }
        return;
    }
    m_pendingEventType = type;
    m_pendingEventParameters = parameters;
    if (std::shared_ptr<TesselTrackingWrangler> w = wrangler())
        w->setSessionPrepStatus(true);
    std::weak_ptr<TesselTrackingEventWrangler> weak = weak_from_this();
    m_pendingEventWaitingPeriodTimer = TesselMainRunLoop::schedule(kWindow, [weak] {
        if (std::shared_ptr<TesselTrackingEventWrangler> self = weak.lock())
            self->pendingEventWaitingPeriodExpired();
    });
    if (!m_pendingEventWaitingPeriodTimer)
    {
        // No main run loop (a tool without a host): the window ends at once.
        m_pendingEventWaitingPeriodTimer = std::make_shared<TesselMainRunLoop::Timer>();
        pendingEventWaitingPeriodExpired();
    }
}

void TesselTrackingEventWrangler::pendingEventWaitingPeriodExpired()
{
    if (!m_pendingEventWaitingPeriodTimer)
        return;
    std::shared_ptr<TesselTrackingWrangler> w = wrangler();
    if (w)
        w->setSessionPrepStatus(false);
    logAndCheckEventWithType(m_pendingEventType, m_pendingEventParameters);
    if (w)
        w->logSessionPrepEvents();
    clearTimer();
}

void TesselTrackingEventWrangler::clearTimer()
{
    m_pendingEventType.clear();
    m_pendingEventParameters = plat::Value();
    if (m_pendingEventWaitingPeriodTimer)
        m_pendingEventWaitingPeriodTimer->cancel();
    m_pendingEventWaitingPeriodTimer.reset();
}

bool TesselTrackingEventWrangler::isPrecedenceHigherForEvent(const std::string& newType, const std::string& pendingType)
{
    TesselLog& log = TesselLog::shared();
    log.writeBy(TesselLogLevel::kDebug, this, "TRACK::Comparing precedence between event %s, and event %s", newType.c_str(),
                pendingType.c_str());
    struct Rule
    {
        const char* pending;
        std::vector<std::string> winners;
    };
    static const Rule rules[] = {
        {kAppStartNormal, {kAppStartFromUrl, kAppStartFromPush, kAppStartAfterUpgrade, kAppStartAfterInstall}},
        {kAppStartAfterUpgrade, {kAppStartFromUrl, kAppStartFromPush}},
        {kAppStartAfterInstall, {kAppStartFromUrl, kAppStartFromPush}},
        {kAppResumeNormal, {kAppResumeFromVoska, kAppResumeFromPush, kAppResumeFromUrl}},
    };
    if (pendingType == kAppStartFromUrl)
        return newType != kAppResumeFromUrl;
    for (const Rule& rule : rules)
        if (pendingType == rule.pending)
            return TesselTracking::isEventTypeMemberOfSet(plat::Value::string(newType), rule.winners);
    log.writeBy(TesselLogLevel::kDebug, this, "TRACK::Undefined precedence comparison between event %s, and event %s", newType.c_str(),
                pendingType.c_str());
    return false;
}

bool TesselTrackingEventWrangler::isSessionStartEvent(const std::string& type)
{
    static const std::vector<std::string> starts = {kAppStartNormal,   kAppStartAfterInstall, kAppStartAfterUpgrade,
                                                    kAppStartFromPush, kAppStartFromUrl,      kAppResumeNormal,
                                                    kAppResumeFromPush, kAppResumeFromUrl,    kSessionStart};
    return TesselTracking::isEventTypeMemberOfSet(plat::Value::string(type), starts);
}

// --- the session rules ---

void TesselTrackingEventWrangler::logAndCheckEventWithType(const std::string& type, const plat::Value& parameters)
{
    TesselLog& log = TesselLog::shared();
    std::shared_ptr<TesselTrackingWrangler> w = wrangler();
    bool ended = false;
    if (isSessionStartEvent(type))
    {
        if (m_sessionStartTimestamp)
            log.writeBy(TesselLogLevel::kError, this,
                        "TRACK::Pre-existing session start timestamp found while logging new session start! Overwriting previous session start timestamp.");
        else
            log.writeBy(TesselLogLevel::kDebug, this, "TRACK::Marking session start time.");
        m_sessionStartTimestamp = plat::Value::fromDouble(TesselClock::now());
        if (w)
            w->setSessionState(true);
    }
    else if (!m_sessionStartTimestamp)
    {
        log.writeBy(TesselLogLevel::kError, this, "No current session. %s will not be logged.", type.c_str());
        return;
    }
    else if (type == kSessionEnd)
    {
        char length[32];
        std::snprintf(length, sizeof(length), "%.0f", TesselClock::now() - m_sessionStartTimestamp.asDouble());
        log.writeBy(TesselLogLevel::kDebug, this, "TRACK::Logging session time, %s seconds.", length);
        logAndCheckEventWithType(kSessionTime, plat::Value::dictionary({{kKeyDuration, plat::Value::string(length)}}));
        m_sessionStartTimestamp = plat::Value();
        ended = true;
    }
    if (!w)
        return;
    w->gateEvent(type, parameters);
    if (ended)
        w->setSessionState(false);
}
