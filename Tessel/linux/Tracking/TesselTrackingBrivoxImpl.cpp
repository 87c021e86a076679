#include "TesselTrackingBrivoxImpl.h"

#include "TesselApplicationEnvironment.h"
#include "TesselBrivoxEnvironment.h"
#include "TesselBrivoxIdManager.h"
#include "TesselBrivoxNetwork.h"
#include "TesselClock.h"
#include "TesselLog.h"
#include "TesselNetwork.h"
#include "TesselOperationalTelemetry.h"
#include "TesselPersistence.h"
#include "TesselTargetedCrossPromotion.h"
#include "TesselTrackingBrivox.h"
#include "TesselUtility.h"

#include <sys/utsname.h>

#include <cstdlib>
#include <ctime>
#include <random>

namespace {

constexpr const char* kKeyPendingEvents = "pendingEvents";
constexpr const char* kSdkVersion = "1.39.0.36";
// What the telemetry copy of an upload shows instead of the anonymous user token.
constexpr const char* kMasked = "<-- MASKED -->";

// One pair of the conversion table: its number, key-type code, and either the parameter
// (without "TESSELSTANDARD::") whose value it carries or a fixed text.
struct Pair
{
    int number;
    int keyType;
    const char* parameter;
    const char* fixed;
    bool optional;
};

struct Row
{
    const char* type;
    int32_t code;
    std::vector<Pair> pairs;
};

const std::vector<Pair> kPushPairs = {{1, 18, "KEY_PN_MESSAGE_ID", nullptr, true},
                                      {2, 15, "KEY_PN_MESSAGE_TYPE", nullptr, true},
                                      {3, 15, "KEY_PN_DEVICE_ID", nullptr, true}};
const std::vector<Pair> kMigrationPairs = {{1, 15, "KEY_MIGRATION_GAME_TRIGGERED", nullptr, false},
                                           {2, 26, "KEY_IDENTITY_SOURCE", nullptr, false},
                                           {3, 26, "KEY_IDENTITY_TARGET", nullptr, false}};
const std::vector<Pair> kGroupPairs = {{1, 15, "KEY_MERIDO_GROUP_TYPE", nullptr, false},
                                       {2, 15, "KEY_MERIDO_GROUP_ID", nullptr, false},
                                       {3, 15, "KEY_MERIDO_PROGRESSION", nullptr, false}};
const std::vector<Pair> kMemberPairs = {{1, 15, "KEY_MERIDO_GROUP_ID", nullptr, false},
                                        {2, 15, "KEY_MERIDO_PROGRESSION", nullptr, false},
                                        {3, 15, "KEY_MERIDO_MEMBER_ID", nullptr, false}};
const std::vector<Pair> kMessagePairs = {{1, 15, "KEY_MERIDO_MESSAGE_TYPE", nullptr, false},
                                         {2, 15, "KEY_MERIDO_PROGRESSION", nullptr, false},
                                         {3, 15, "KEY_MERIDO_RECIPIENT_ID", nullptr, false},
                                         {4, 15, "KEY_MERIDO_RECIPIENT_TYPE", nullptr, false}};

// Every standard type the backend takes; SESSION_START's code depends on the tracker.
const std::vector<Row>& conversionTable()
{
    static const std::vector<Row> table = {
        {"APPSTART_NORMAL", 10000, {}},
        {"APPSTART_AFTERINSTALL", 10002, {}},
        {"APPSTART_AFTERUPGRADE", 10003, {}},
        {"APPSTART_FROMURL", 10009, {}},
        {"APPSTART_FROMPUSH", 10001, kPushPairs},
        {"SESSION_START", 10000, {}},
        {"APPRESUME_FROMURL", 10010, {}},
        {"APPRESUME_FROMVOSKA", 20004, {}},
        {"APPRESUME_FROMPUSH", 10007, kPushPairs},
        {"APPRESUME_NORMAL", 10004, {}},
        {"SESSION_END", 20003, {}},
        {"SESSION_TIME", 10005, {{1, 7, "KEY_DURATION", nullptr, false}}},
        {"USER_TRACKING_OPTOUT", 30024, {}},
        {"PN_DISPLAY_OPT_IN", 20008, {}},
        {"PN_USER_OPT_IN", 20008, {{2, 15, nullptr, "Yes", false}}},
        {"PN_SHOWN_TO_USER", 20009,
         {{1, 18, "KEY_PN_MESSAGE_ID", nullptr, false}, {2, 15, "KEY_PN_MESSAGE_TYPE", nullptr, true}, {3, 15, "KEY_PN_DEVICE_ID", nullptr, true}}},
        {"PN_DEVICE_REGISTERED", 20016,
         {{1, 15, "KEY_PN_DATE_OF_BIRTH", nullptr, false}, {2, 15, "KEY_PN_DISABLED_FLAG", nullptr, false}, {3, 15, "KEY_PN_DEVICE_ID", nullptr, false}}},
        {"PN_USER_CLICKED_OK", 20009, {{1, 18, "KEY_PN_MESSAGE_ID", nullptr, false}, {2, 15, nullptr, "Ok", false}}},
        {"IDENTITY_MIGRATION", 12000, kMigrationPairs},
        {"IDENTITY_LOGIN", 12001, {{1, 26, "KEY_IDENTITY_PIDMAP_LOGIN", nullptr, false}, {2, 26, "KEY_IDENTITY_TARGET", nullptr, false}}},
        {"IDENTITY_LOGOUT", 12002, {{1, 26, "KEY_IDENTITY_SOURCE", nullptr, false}, {2, 26, "KEY_IDENTITY_PIDMAP_LOGOUT", nullptr, false}}},
        {"IDENTITY_MIGRATION_STARTED", 12003, kMigrationPairs},
        {"TUTORIAL_COMPLETE", 30034, {}},
        {"LEVEL_UP", 70005,
         {{1, 7, "KEY_DURATION", nullptr, false}, {2, 7, "KEY_GAMEPLAY_DURATION", nullptr, false}, {3, 15, "KEY_USER_LEVEL", nullptr, false}}},
        {"MERIDO_SOCIAL_GROUP_CREATED", 80070, kGroupPairs},
        {"MERIDO_SOCIAL_GROUP_DELETED", 80071, kGroupPairs},
        {"MERIDO_MEMBER_ADDED_TO_GROUP", 80072, kMemberPairs},
        {"MERIDO_MEMBER_REMOVED_FROM_GROUP", 80073, kMemberPairs},
        {"MERIDO_MEMBER_REQUEST_TO_GROUP", 80074,
         {{1, 15, "KEY_MERIDO_INVITE_TYPE", nullptr, false}, {2, 15, "KEY_MERIDO_GROUP_ID", nullptr, false},
          {3, 15, "KEY_MERIDO_PROGRESSION", nullptr, false}, {4, 15, "KEY_MERIDO_MEMBER_ID", nullptr, false}}},
        {"MERIDO_MEMBER_DENIED_FROM_GROUP", 80089, kMemberPairs},
        {"MERIDO_MESSAGE_SENT_TO_GROUP_CHAT", 80075, kMessagePairs},
        {"MERIDO_MESSAGE_SENT_TO_WORLD_CHAT", 80077, kMessagePairs},
        {"MERIDO_MESSAGE_SENT_TO_P2P_CHAT", 80078, kMessagePairs},
    };
    return table;
}

std::string pairKey(const char* prefix, int number)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%s%02d", prefix, number);
    return text;
}

// The decimal integer at the start of a text (0 when there is none); numbers as they are.
int64_t leadingInteger(const plat::Value& value)
{
    if (value.isNumber())
        return value.asInt64();
    if (!value.isString())
        return 0;
    return std::strtoll(value.asString().c_str(), nullptr, 10);
}

std::string timeZoneAbbreviation()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_zone ? local.tm_zone : "";
}

std::string systemRelease()
{
    utsname name{};
    return uname(&name) == 0 ? name.release : "";
}

plat::Value text(const std::string& value)
{
    return plat::Value::string(value);
}

// A copy of an upload body fit for telemetry: every "aut" masked.
plat::Value maskedBody(const plat::Value::Array& body)
{
    plat::Value::Array copy;
    for (const plat::Value& element : body)
    {
        plat::Value::Dictionary entries = element.asDictionary();
        if (entries.count("aut"))
            entries["aut"] = text(kMasked);
        copy.push_back(plat::Value::dictionary(std::move(entries)));
    }
    return plat::Value::array(std::move(copy));
}

} // namespace

TesselTrackingBrivoxImpl::TesselTrackingBrivoxImpl()
{
    setName("BrivoxImpl");
}

bool TesselTrackingBrivoxImpl::isBrivoxEvent(const plat::Value& type)
{
    return type.isString() && type.asString().rfind(kBrivoxPrefix, 0) == 0;
}

std::string TesselTrackingBrivoxImpl::getSessionId()
{
    std::lock_guard<std::mutex> guard(m_sessionIdLock);
    return m_sessionId.isString() ? m_sessionId.asString() : "";
}

plat::Value TesselTrackingBrivoxImpl::sessionIdValue()
{
    std::lock_guard<std::mutex> guard(m_sessionIdLock);
    return m_sessionId;
}

void TesselTrackingBrivoxImpl::setSessionId(const plat::Value& id)
{
    std::lock_guard<std::mutex> guard(m_sessionIdLock);
    m_sessionId = id;
}

std::string TesselTrackingBrivoxImpl::generateBrivoxSessionId()
{
    std::string id = TesselUtility::formatDate("yyyyMMddHHmmss", TesselClock::now(), true);
    static thread_local std::mt19937_64 random{std::random_device{}()};
    std::uniform_int_distribution<int> digit(0, 9);
    while (id.size() < 24)
        id.push_back(static_cast<char>('0' + digit(random)));
    return id;
}

void TesselTrackingBrivoxImpl::resetSession()
{
    setSessionId(text(generateBrivoxSessionId()));
    m_eventNumber = 1;
}

void TesselTrackingBrivoxImpl::setEnable(bool on)
{
    TesselTrackingImplBase::setEnable(on);
    if (!on)
        setSessionId(plat::Value());
}

// --- conversion ---

bool TesselTrackingBrivoxImpl::convertStandard(const TesselTrackingEventBase& event, int32_t& code, Dictionary& record)
{
    const std::string name = event.type.substr(std::char_traits<char>::length(kStandardPrefix));
    const Row* row = nullptr;
    for (const Row& candidate : conversionTable())
        if (name == candidate.type)
            row = &candidate;
    if (!row)
        return false;
    code = row->code;
    if (name == "SESSION_START" && m_eventNumber > 0)
        code = 10004;
    const plat::Value& parameters = event.parameters;
    bool complete = true;
    for (const Pair& pair : row->pairs)
    {
        plat::Value value;
        if (pair.fixed)
            value = text(pair.fixed);
        else
        {
            value = parameters[std::string(kStandardPrefix) + pair.parameter];
            if (!value && pair.optional)
                continue;
        }
        record[pairKey("eventKeyType", pair.number)] = text(std::to_string(pair.keyType));
        if (!value)
        {
            TesselLog& log = TesselLog::shared();
            log.writeBy(TesselLogLevel::kError, this, "Error: event: %d", code);
            log.writeBy(TesselLogLevel::kError, this, "Missing event parameter: %s%s", kStandardPrefix, pair.parameter);
            complete = false;
            break;
        }
        record[pairKey("eventValue", pair.number)] = value;
    }
    if (complete && name == "IDENTITY_LOGIN")
    {
        Dictionary map = parameters[std::string(kStandardPrefix) + "KEY_IDENTITY_TARGET"].asDictionary();
        for (const auto& [key, value] : parameters[std::string(kStandardPrefix) + "KEY_IDENTITY_PIDMAP_LOGIN"].asDictionary())
            map[key] = value;
        m_pidMap = plat::Value::dictionary(std::move(map));
    }
    else if (complete && name == "IDENTITY_LOGOUT")
        m_pidMap = parameters[std::string(kStandardPrefix) + "KEY_IDENTITY_PIDMAP_LOGOUT"];
    return true;
}

void TesselTrackingBrivoxImpl::parseCustomParameters(const plat::Value& parameters, Dictionary& record)
{
    TesselLog& log = TesselLog::shared();
    std::vector<plat::Value> types;
    std::vector<plat::Value> values;
    for (const auto& [key, value] : parameters.asDictionary())
    {
        std::vector<plat::Value>* slots = nullptr;
        std::string rest;
        if (key.rfind("keyType", 0) == 0)
        {
            slots = &types;
            rest = key.substr(7);
        }
        else if (key.rfind("keyValue", 0) == 0)
        {
            slots = &values;
            rest = key.substr(8);
        }
        else
            continue;
        const long number = std::strtol(rest.c_str(), nullptr, 10);
        if (number < 1 || number > kMaxCustomPairs)
        {
            log.writeBy(TesselLogLevel::kError, this, "Error: Custom parameter number %ld is out of range of 1-%d", number, kMaxCustomPairs);
            continue;
        }
        if (slots->size() < static_cast<size_t>(number))
            slots->resize(number);
        (*slots)[number - 1] = value;
    }
    const size_t count = std::max(types.size(), values.size());
    for (size_t i = 0; i < count; ++i)
    {
        const int number = static_cast<int>(i) + 1;
        plat::Value type = i < types.size() ? types[i] : plat::Value();
        plat::Value value = i < values.size() ? values[i] : plat::Value();
        if (!type)
        {
            log.writeBy(TesselLogLevel::kError, this, "Error: No corresponding keyType entry for parameter number %d", number);
            type = text("0");
        }
        if (!value)
        {
            log.writeBy(TesselLogLevel::kError, this, "Error: No corresponding keyValue entry for parameter number %d", number);
            value = text("");
        }
        record[pairKey("eventKeyType", number)] = type;
        record[pairKey("eventValue", number)] = value;
    }
}

plat::Value::Array TesselTrackingBrivoxImpl::convertEvent(const TesselTrackingEventBase& event)
{
    const plat::Value type = text(event.type);
    if (!isTesselStandardEvent(type) && !isBrivoxEvent(type))
        return {};
    Dictionary record;
    int32_t code = 0;
    if (event.type == kCustomEvent)
    {
        code = static_cast<int32_t>(leadingInteger(event.parameters["eventType"]));
        parseCustomParameters(event.parameters, record);
    }
    else if (!isTesselStandardEvent(type) || !convertStandard(event, code, record))
        return {};

    // "${name}" values stand for the tracking attribute of that name.
    for (auto& [key, value] : record)
    {
        if (!value.isString())
            continue;
        const std::string& v = value.asString();
        if (v.size() >= 3 && v.rfind("${", 0) == 0 && v.back() == '}')
        {
            const auto it = trackingAttributes().find(v.substr(2, v.size() - 3));
            value = it != trackingAttributes().end() ? it->second : text("");
        }
    }
    record["eventType"] = text(std::to_string(code));
    record["timestamp"] = text(TesselUtility::getUTCDateStringFormat(event.timestamp));

    plat::Value::Array result;
    const bool sessionStart = TesselTrackingBrivox::isSessionStartEventType(code);
    if (sessionStart)
    {
        if (currentSessionObject()->countOfEvents() > 0)
        {
            if (currentSessionObject()->sessionData->empty())
                currentSessionObject()->sessionData =
                    std::make_shared<Dictionary>(generateSessionInfoDictionaryWithBrivoxId(plat::Value()));
            queueCurrentEventsForPost();
        }
        resetSession();
        const plat::Value session = sessionIdValue();
        for (const plat::Value& pending : m_pendingEvents)
        {
            Dictionary stamped = pending.asDictionary();
            stamped["session"] = session;
            stamped["step"] = text(std::to_string(m_eventNumber++));
            result.push_back(plat::Value::dictionary(std::move(stamped)));
        }
        m_pendingEvents.clear();
    }
    else if (!sessionIdValue())
    {
        m_pendingEvents.push_back(plat::Value::dictionary(std::move(record)));
        saveToPersistence();
        return {};
    }
    record["session"] = sessionIdValue();
    record["step"] = text(std::to_string(m_eventNumber++));
    if (sessionStart)
    {
        TesselLog::shared().writeBy(TesselLogLevel::kDebug, this, "Logging session start event, %s. Posting event queue now.",
                                    TesselTrackingBrivox::getStringNameForBrivoxTrackingEventType(code));
        resetPostTimer(kSessionStartPostDelay);
    }
    if (TesselTrackingBrivox::isSessionEndEventType(code))
        setSessionId(plat::Value());
    result.push_back(plat::Value::dictionary(std::move(record)));
    return result;
}

// --- session information ---

TesselTrackingImplBase::Dictionary TesselTrackingBrivoxImpl::generateSessionInfoDictionaryWithBrivoxId(const plat::Value& brivoxId)
{
    auto safe = [](const plat::Value& v) { return text(TesselUtility::safeNSString(v)); };
    std::shared_ptr<TesselBrivoxEnvironment> environment = TesselBrivoxEnvironment::getComponent();
    std::shared_ptr<TesselBrivoxIdManager> ids = TesselBrivoxIdManager::getComponent();
    auto application = std::dynamic_pointer_cast<TesselApplicationEnvironmentImpl>(TesselApplicationEnvironment::getComponent());
    std::shared_ptr<TesselNetwork> network = TesselNetwork::getComponent();

    Dictionary info;
    info["carrier"] = text(application ? application->getCarrier() : "");
    info["timezone"] = text(timeZoneAbbreviation());
    info["firmwareVer"] = text(systemRelease());
    info["sellId"] = safe(environment ? environment->getSellId() : plat::Value());
    info["buildId"] = safe(application ? application->getApplicationVersion() : plat::Value());
    info["sdkVer"] = text(kSdkVersion);
    info["deviceId"] = safe(environment ? environment->getKorvDeviceId() : plat::Value());
    info["hwId"] = safe(environment ? environment->getKorvHardwareId() : plat::Value());
    info["schemaVer"] = text("2");
    info["platform"] = text("ios");
    info["iadAttribution"] = text(application && application->getIadAttribution() ? "true" : "false");
    // No advertising identifier exists here: ad tracking is limited.
    info["limitAdTracking"] = text("true");
    std::string access = "N";
    if (network && network->getNetworkStatus() == TesselNetwork::kStatusOk)
        access = network->isNetworkWifi() ? "W" : "G";
    info["networkAccess"] = text(access);
    std::shared_ptr<TesselTargetedCrossPromotionImpl> promotion = TesselTargetedCrossPromotion::getComponent();
    info["ostrevUser"] = text(promotion && promotion->getTagValue(3) == text("Y") ? "Y" : "N");
    plat::Value uid = brivoxId.isString() && !brivoxId.asString().empty() ? brivoxId : (ids ? ids->getBrivoxId() : plat::Value());
    if (uid)
        info["uid"] = safe(uid);
    if (application)
    {
        if (plat::Value advertiser = application->getIdentifierForAdvertiser())
            info["advertiserID"] = safe(advertiser);
        if (plat::Value vendor = application->getIdentifierForVendor())
            info["vendorId"] = safe(vendor);
    }
    info["aut"] = safe(environment ? environment->getAnonymousUserToken() : plat::Value());
    if (m_pidMap.isDictionary() && !m_pidMap.asDictionary().empty())
        info["pidMap"] = m_pidMap;
    if (application)
    {
        const plat::Value player = application->getGameSpecifiedPlayerId();
        if (player.isString() && !player.asString().empty())
            info["gamePlayerId"] = player;
    }
    for (const auto& [key, value] : customSessionData())
        info[key] = value;
    return info;
}

// --- upload ---

void TesselTrackingBrivoxImpl::prepareForPost()
{
    if (currentSessionObject()->countOfEvents() == 0)
        return;
    currentSessionObject()->sessionData = std::make_shared<Dictionary>(generateSessionInfoDictionaryWithBrivoxId(plat::Value()));
    queueCurrentEventsForPost();
}

std::shared_ptr<TesselBrivoxRequest> TesselTrackingBrivoxImpl::createPostRequest(const Sessions& sessions)
{
    TesselLog& log = TesselLog::shared();
    std::shared_ptr<TesselBrivoxEnvironment> environment = TesselBrivoxEnvironment::getComponent();
    const plat::Value url = environment ? environment->getServerUrlWithKey(kServerKey) : plat::Value();
    if (!url.isString() || url.asString().empty())
    {
        log.writeBy(TesselLogLevel::kInfo, this, "Tracking server URL from TesselEnvironment is nil. Adding observer for environment update finish.");
        addObserverForBrivoxEnvironmentUpdateFinished();
        return nullptr;
    }
    std::shared_ptr<TesselBrivoxIdManager> ids = TesselBrivoxIdManager::getComponent();
    const plat::Value now = text(TesselUtility::formatDate("yyyyMMdd_HHmmss", TesselClock::now(), true));
    plat::Value::Array body;
    for (const TesselTrackingSessionPtr& session : sessions)
    {
        Dictionary element = *session->sessionData;
        element["now_timestamp"] = now;
        plat::Value::Array events;
        for (const plat::Value& record : session->events)
        {
            Dictionary copy = record.asDictionary();
            copy["repostCount"] = text(std::to_string(session->repostCount));
            events.push_back(plat::Value::dictionary(std::move(copy)));
        }
        element["events"] = plat::Value::array(std::move(events));
        if (!element.count("uid") && ids)
        {
            const plat::Value uid = ids->getBrivoxId();
            if (uid.isString() && !uid.asString().empty())
            {
                // The id itself stays out of the log.
                log.writeBy(TesselLogLevel::kVerbose, this, "Creating post request. No uid in session info dictionary, inserting uid value now.");
                element["uid"] = uid;
            }
            else
                log.writeBy(TesselLogLevel::kVerbose, this, "Creating post request. No uid in session info dictionary, still no uid available now.");
        }
        body.push_back(plat::Value::dictionary(std::move(element)));
    }
    auto request = std::make_shared<TesselBrivoxRequest>(kApi, TesselHttpRequest::kPost, nullptr);
    request->setBaseUrl(url.asString());
    if (std::shared_ptr<TesselOperationalTelemetryDispatch> telemetry = TesselOperationalTelemetryDispatch::getComponent())
        telemetry->logEvent(kComponentId, {{"BASEURL", url}, {"API", text(kApi)}, {"POSTDATA", maskedBody(body)}});
    request->setJsonData(plat::Value::array(std::move(body)));
    plat::NotificationCenter::defaultCenter().post(kPostingNotification, this);
    return request;
}

void TesselTrackingBrivoxImpl::postPendingEvents(bool inBackground)
{
    if (!mayStartPost())
        return;
    prepareForPost();
    if (!sessionsToPost() || sessionsToPost()->empty())
        return;
    const Sessions posted = *sessionsToPost();
    std::shared_ptr<TesselBrivoxRequest> request = createPostRequest(posted);
    if (!request || !TesselBrivoxNetwork::getComponent())
        return;
    request->httpRequest()->setRunInBackground(inBackground);
    for (const TesselTrackingSessionPtr& session : posted)
        ++session->repostCount;
    sendPost(request, [posted](TesselTrackingImplBase& self, const std::shared_ptr<TesselBrivoxNetworkConnection>& connection) {
        static_cast<TesselTrackingBrivoxImpl&>(self).onPostComplete(connection, posted);
    });
}

void TesselTrackingBrivoxImpl::onPostComplete(const std::shared_ptr<TesselBrivoxNetworkConnection>& connection, const Sessions& posted)
{
    TesselLog& log = TesselLog::shared();
    const std::shared_ptr<TesselBrivoxResponse> response = connection ? connection->response() : nullptr;
    bool settled = false;
    if (!response)
        log.writeBy(TesselLogLevel::kError, this, "No response exists in this post!");
    else
    {
        const plat::Value error = response->error();
        const std::shared_ptr<TesselHttpResponse> http = response->httpResponse();
        const int64_t status = http ? http->statusCode() : 0;
        if (!error)
            settled = true;
        else if (status == 400 || status == 415)
        {
            log.writeBy(TesselLogLevel::kError, this, "Received HTTP status %d. Discarding post.", static_cast<int>(status));
            settled = true;
        }
        else
            log.writeBy(TesselLogLevel::kDebug, this, "Failed to send tracking events");
    }
    if (settled)
    {
        // Only what went out is settled: sessions queued meanwhile wait for the next upload.
        dropSessions(posted);
        setPostRetryDelay(kFirstRetryDelay);
        saveToPersistence();
    }
    log.writeBy(TesselLogLevel::kDebug, this, "Telemetry request finished, setting 'requestInProgress' flag to false");
    setRequestInProgress(false);
    if (hasPostTimer())
        return;
    if (!settled)
        resetPostTimer(getRetryTime(plat::Value()));
    else if (sessionsToPost() && !sessionsToPost()->empty())
        resetPostTimer(0.0);
}

void TesselTrackingBrivoxImpl::clearPostedSessions(const plat::Value::Array& posted)
{
    if (!sessionsToPost())
        return;
    for (const plat::Value& element : posted)
    {
        const plat::Value& events = element["events"];
        const plat::Value session = events.asArray().empty() ? plat::Value() : events.asArray().front()["session"];
        if (!session)
            continue;
        Sessions& queue = *sessionsToPost();
        for (auto it = queue.begin(); it != queue.end(); ++it)
        {
            if (!(*it)->events.empty() && (*it)->events.front()["session"] == session)
            {
                queue.erase(it);
                break;
            }
        }
    }
}

// --- grouping for trimming ---

bool TesselTrackingBrivoxImpl::isSameSession(const TesselTrackingBaseSessionObject& a, const TesselTrackingBaseSessionObject& b)
{
    TesselLog& log = TesselLog::shared();
    if (a.events.empty() || b.events.empty())
    {
        log.writeBy(TesselLogLevel::kError, this, "Trying to compare session with no events");
        return true;
    }
    const plat::Value& first = a.events.front()["session"];
    const plat::Value& second = b.events.front()["session"];
    if (!first || !second)
    {
        log.writeBy(TesselLogLevel::kError, this, "Trying to compare event with no session");
        return true;
    }
    return first == second;
}

bool TesselTrackingBrivoxImpl::canDropSession(const Sessions& sessions)
{
    if (sessions.empty() || sessions.front()->events.empty())
    {
        TesselLog::shared().writeBy(TesselLogLevel::kError, this, "Trying to drop session with no events");
        return true;
    }
    const plat::Value install = text(std::to_string(TesselTrackingBrivox::kInstallStartCode));
    for (const plat::Value& record : sessions.front()->events)
        if (record["eventType"] == install)
            return false;
    return true;
}

// --- persistence of the waiting records ---

void TesselTrackingBrivoxImpl::saveExtras(TesselPersistenceImpl& cache)
{
    cache.setValue(plat::Value::array(m_pendingEvents), kKeyPendingEvents);
}

void TesselTrackingBrivoxImpl::restoreExtras(TesselPersistenceImpl& cache)
{
    const plat::Value stored = cache.getValue(kKeyPendingEvents);
    if (!stored.isArray())
        return;
    plat::Value::Array restored = stored.asArray();
    // Records that arrived before the restore follow the stored ones.
    for (const plat::Value& record : m_pendingEvents)
        restored.push_back(record);
    m_pendingEvents = std::move(restored);
}

// --- stages and notifications ---

void TesselTrackingBrivoxImpl::restore()
{
    TesselTrackingImplBase::restore();
    wakeup();
    std::weak_ptr<TesselTrackingImplBase> weak = weak_from_this();
    m_pidObserver = plat::NotificationCenter::defaultCenter().addObserver(kPidNotification, nullptr, [weak](const plat::Notification& n) {
        auto self = std::static_pointer_cast<TesselTrackingBrivoxImpl>(weak.lock());
        if (self && self->threadManager())
            self->threadManager()->runInWorkerThread([weak, userInfo = n.userInfo] {
                if (auto me = std::static_pointer_cast<TesselTrackingBrivoxImpl>(weak.lock()))
                    me->onPidInfoUpdateImpl(userInfo);
            });
    });
}

void TesselTrackingBrivoxImpl::cleanup()
{
    sleep();
    TesselTrackingImplBase::cleanup();
    m_pidObserver.cancel();
}

void TesselTrackingBrivoxImpl::wakeup()
{
    std::weak_ptr<TesselTrackingImplBase> weak = weak_from_this();
    m_idObserver = plat::NotificationCenter::defaultCenter().addObserver(
        TesselBrivoxIdManager::kNotificationBrivoxIdChanged, nullptr, [weak](const plat::Notification& n) {
            auto self = std::static_pointer_cast<TesselTrackingBrivoxImpl>(weak.lock());
            if (self && self->threadManager())
                self->threadManager()->runInWorkerThread([weak, userInfo = n.userInfo] {
                    if (auto me = std::static_pointer_cast<TesselTrackingBrivoxImpl>(weak.lock()))
                        me->onBrivoxIdChangedImpl(userInfo);
                });
        });
}

void TesselTrackingBrivoxImpl::sleep()
{
    m_idObserver.cancel();
}

void TesselTrackingBrivoxImpl::onBrivoxIdChangedImpl(const plat::Value& userInfo)
{
    const plat::Value previous = userInfo[TesselBrivoxIdManager::kKeyPreviousBrivoxId];
    const plat::Value current = userInfo[TesselBrivoxIdManager::kKeyCurrentBrivoxId];
    Dictionary parameters = {{"eventType", plat::Value::fromInt(TesselTrackingBrivox::kIdChangeSessionEndCode)},
                             {"keyType01", text("25")},
                             {"keyValue01", text(TesselUtility::safeNSString(previous))},
                             {"keyType02", text("25")},
                             {"keyValue02", text(TesselUtility::safeNSString(current))}};
    TesselTrackingImplBase::logEvent(kCustomEvent, plat::Value::dictionary(parameters));
    // The closing session is reported under the id it was recorded with.
    currentSessionObject()->sessionData = std::make_shared<Dictionary>(generateSessionInfoDictionaryWithBrivoxId(previous));
    queueCurrentEventsForPost();
    resetSession();
    parameters["eventType"] = plat::Value::fromInt(TesselTrackingBrivox::kIdChangeSessionStartCode);
    TesselTrackingImplBase::logEvent(kCustomEvent, plat::Value::dictionary(parameters));
}

void TesselTrackingBrivoxImpl::onPidInfoUpdateImpl(const plat::Value& userInfo)
{
    TesselLog::shared().writeBy(TesselLogLevel::kDebug, this, "Pid info updated. Update the cache.");
    m_pidMap = userInfo["pidMapId"];
}
