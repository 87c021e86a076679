#include "TesselTrackingS2SImpl.h"

#include "TesselApplicationEnvironment.h"
#include "TesselBrivoxEnvironment.h"
#include "TesselBrivoxIdManager.h"
#include "TesselBrivoxNetwork.h"
#include "TesselClock.h"
#include "TesselLog.h"
#include "TesselTargetedCrossPromotion.h"
#include "TesselUtility.h"

#include <plat/Bundle.h>

#include <sys/utsname.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <random>

namespace {

plat::Value s2sText(const std::string& value)
{
    return plat::Value::string(value);
}

plat::Value textOrEmpty(const plat::Value& value)
{
    return s2sText(TesselUtility::safeNSString(value));
}

std::string newTransactionId()
{
    static thread_local std::mt19937_64 random{std::random_device{}()};
    std::uniform_int_distribution<int> nibble(0, 15);
    static const char* digits = "0123456789ABCDEF";
    std::string id;
    for (int i = 0; i < 32; ++i)
    {
        if (i == 8 || i == 12 || i == 16 || i == 20)
            id.push_back('-');
        int n = nibble(random);
        if (i == 12)
            n = 4; // version 4
        else if (i == 16)
            n = 8 | (n & 3); // the variant bits
        id.push_back(digits[n]);
    }
    return id;
}

struct S2SRow
{
    const char* type;
    int code;
    const char* name;
    const char* keys[3];       // record key names; null: none
    const char* parameters[3]; // the parameters they carry
};

const S2SRow kRows[] = {
    {"TESSELSTANDARD::APPSTART_AFTERINSTALL", 101, "Launch", {}, {}},
    {"TESSELSTANDARD::APPSTART_NORMAL", 102, "Launch", {}, {}},
    {"TESSELSTANDARD::APPSTART_AFTERUPGRADE", 102, "Launch", {}, {}},
    {"TESSELSTANDARD::APPSTART_FROMURL", 102, "Launch", {}, {}},
    {"TESSELSTANDARD::APPSTART_FROMPUSH", 102, "NotificationLaunch", {}, {}},
    {"TESSELSTANDARD::APPRESUME_NORMAL", 103, "Resume", {}, {}},
    {"TESSELSTANDARD::APPRESUME_FROMURL", 103, "Resume", {}, {}},
    {"TESSELSTANDARD::APPRESUME_FROMVOSKA", 103, "Resume", {}, {}},
    {"TESSELSTANDARD::APPRESUME_FROMPUSH", 103, "NotificationResume", {}, {}},
    {"TESSELSTANDARD::USER_REGISTERED", 104, "Registration", {"username"}, {"TESSELSTANDARD::KEY_USERNAME"}},
    {"TESSELSTANDARD::TUTORIAL_COMPLETE", 107, "TutorialComplete", {}, {}},
    {"TESSELSTANDARD::LEVEL_UP",
     108,
     "LevelUp",
     {"duration", "gameplayDuration", "userLevel"},
     {"TESSELSTANDARD::KEY_DURATION", "TESSELSTANDARD::KEY_GAMEPLAY_DURATION", "TESSELSTANDARD::KEY_USER_LEVEL"}},
};

} // namespace

bool TesselTrackingS2SImpl::isS2SEvent(const plat::Value& type)
{
    return type.isString() && type.asString().rfind(kS2SPrefix, 0) == 0;
}

plat::Value::Array TesselTrackingS2SImpl::convertEvent(const TesselTrackingEventBase& event)
{
    TesselLog& log = TesselLog::shared();
    const plat::Value type = s2sText(event.type);
    const plat::Value& parameters = event.parameters;
    plat::Value code;
    plat::Value name;
    plat::Value keys[3];
    plat::Value values[3];
    if (event.type == std::string(kS2SPrefix) + "CUSTOM")
    {
        const plat::Value& given = parameters["eventType"];
        code = s2sText(std::to_string(given.isNumber() ? given.asInt64() : std::strtoll(TesselUtility::safeNSString(given).c_str(), nullptr, 10)));
        name = parameters["name"];
        for (int i = 0; i < 3; ++i)
        {
            keys[i] = parameters["keyType0" + std::to_string(i + 1)];
            values[i] = parameters["keyValue0" + std::to_string(i + 1)];
        }
    }
    else if (isTesselStandardEvent(type))
    {
        const S2SRow* row = nullptr;
        for (const S2SRow& candidate : kRows)
            if (event.type == candidate.type)
                row = &candidate;
        if (!row)
            return {};
        if (row->code == 101)
            m_isAppLaunchAfterInstall = true;
        code = s2sText(std::to_string(row->code));
        name = s2sText(row->name);
        for (int i = 0; i < 3 && row->keys[i]; ++i)
        {
            keys[i] = s2sText(row->keys[i]);
            values[i] = parameters[row->parameters[i]];
            if (!values[i])
                log.writeBy(TesselLogLevel::kError, this, "Error: missing event parameter \"%s\"", row->parameters[i]);
        }
    }
    else
        return {};

    Dictionary record;
    record["eventType"] = code;
    record["eventName"] = textOrEmpty(name);
    record["timestamp"] = s2sText(TesselUtility::getUTCDateStringFormat(event.timestamp));
    for (int i = 0; i < 3; ++i)
    {
        const std::string n = std::to_string(i + 1);
        const bool named = keys[i].isString() && !keys[i].asString().empty();
        record["eventKeyType0" + n] = named ? keys[i] : s2sText("0");
        record["eventValue0" + n] = textOrEmpty(values[i]);
    }
    record["transactionId"] = s2sText(newTransactionId());

    const std::string& c = code.asString();
    if (c == "101" || c == "102" || c == "103")
    {
        if (currentSessionObject()->countOfEvents() > 0)
        {
            if (currentSessionObject()->sessionData->empty())
                currentSessionObject()->sessionData = std::make_shared<Dictionary>(createEventRequestPostDictionary());
            queueCurrentEventsForPost();
        }
        log.writeBy(TesselLogLevel::kDebug, this, "Logging application start/resume event. Posting event queue now.");
        resetPostTimer(kStartPostDelay);
    }
    return {plat::Value::dictionary(std::move(record))};
}

TesselTrackingImplBase::Dictionary TesselTrackingS2SImpl::createEventRequestPostDictionary()
{
    std::shared_ptr<TesselBrivoxEnvironment> environment = TesselBrivoxEnvironment::getComponent();
    std::shared_ptr<TesselBrivoxIdManager> ids = TesselBrivoxIdManager::getComponent();
    auto application = std::dynamic_pointer_cast<TesselApplicationEnvironmentImpl>(TesselApplicationEnvironment::getComponent());
    utsname system{};
    uname(&system);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);

    Dictionary data;
    data["bundleId"] = textOrEmpty(application ? application->getApplicationBundleId() : plat::Value());
    data["sellId"] = textOrEmpty(environment ? environment->getSellId() : plat::Value());
    data["appName"] = textOrEmpty(application ? application->getApplicationName() : plat::Value());
    data["appVersion"] = textOrEmpty(application ? application->getApplicationVersion() : plat::Value());
    data["deviceId"] = textOrEmpty(environment ? environment->getKorvDeviceId() : plat::Value());
    data["systemName"] = s2sText(system.sysname);
    data["systemVersion"] = s2sText(system.release);
    data["deviceType"] = s2sText(system.machine);
    const std::string locale = application ? application->getStandardDeviceLocale() : "";
    const size_t underscore = locale.find('_');
    data["countryCode"] = s2sText(underscore == std::string::npos ? "" : locale.substr(underscore + 1, 2));
    data["appLanguage"] = textOrEmpty(application ? application->getShortApplicationLanguageCode() : plat::Value());
    data["localization"] = textOrEmpty(application ? application->getApplicationLanguageCode() : plat::Value());
    data["deviceLanguage"] = s2sText(application ? application->getDeviceLanguage() : "");
    data["deviceLocale"] = s2sText(locale);
    data["timezone"] = s2sText(local.tm_zone ? local.tm_zone : "");
    data["gmtOffset"] = s2sText(std::to_string(local.tm_gmtoff));
    data["brivoxId"] = textOrEmpty(ids ? ids->getBrivoxId() : plat::Value());
    data["limitAdTracking"] = s2sText("true");
    data["deviceBrand"] = s2sText("Apple");
    const plat::Value carrier = application ? application->getCarrierName() : plat::Value();
    data["carrierName"] = carrier.isString() && !carrier.asString().empty() ? carrier : s2sText("no carrier");
    if (application)
    {
        if (plat::Value advertiser = application->getIdentifierForAdvertiser())
            data["advertiserID"] = advertiser;
        if (plat::Value vendor = application->getIdentifierForVendor())
            data["vendorID"] = vendor;
        const plat::Value player = application->getGameSpecifiedPlayerId();
        if (player.isString() && !player.asString().empty())
            data["gamePlayerId"] = player;
    }
    // No shared pasteboard here: no social-network attribution id.
    if (plat::Value appId = plat::Bundle::infoValue("FacebookAppID"))
        data["fbAppId"] = appId;
    else
        TesselLog::shared().writeBy(TesselLogLevel::kVerbose, this,
                                    "Cannot find Facebook App ID from main info plist for S2S. Please check that it is named FacebookAppID");
    std::shared_ptr<TesselTargetedCrossPromotionImpl> promotion = TesselTargetedCrossPromotion::getComponent();
    data["ostrevUser"] = s2sText(promotion && promotion->getTagValue(3) == s2sText("Y") ? "Y" : "N");
    for (const auto& [key, value] : customSessionData())
        data[key] = value;
    data["adEvents"] = plat::Value::array(currentSessionObject()->events);
    return data;
}

void TesselTrackingS2SImpl::prepareForPost()
{
    if (currentSessionObject()->countOfEvents() == 0)
        return;
    auto data = std::make_shared<Dictionary>(createEventRequestPostDictionary());
    const bool hasEvents = !(*data)["adEvents"].asArray().empty();
    currentSessionObject()->sessionData = data;
    if (hasEvents)
        queueCurrentEventsForPost();
}

bool TesselTrackingS2SImpl::checkForAttributionData()
{
    auto application = std::dynamic_pointer_cast<TesselApplicationEnvironmentImpl>(TesselApplicationEnvironment::getComponent());
    auto present = [&](const char* key) {
        const plat::Value v = application ? application->getParameter(key) : plat::Value();
        return v.isString() && !v.asString().empty();
    };
    if (m_attributionDataCheckRetryCount < kMaxAttributionChecks && !present("iadAttribution") && !present("iadAttributionDetails"))
    {
        ++m_attributionDataCheckRetryCount;
        TesselLog::shared().writeBy(TesselLogLevel::kVerbose, this, "checkForAttributionData(): Not available. Retry Count %d/3",
                                    m_attributionDataCheckRetryCount);
        resetPostTimer(kAttributionWait);
        return false;
    }
    return true;
}

bool TesselTrackingS2SImpl::sessionContainsAppInstallEvent(const TesselTrackingBaseSessionObject& session)
{
    return std::any_of(session.events.begin(), session.events.end(),
                       [](const plat::Value& record) { return record["eventType"] == plat::Value::string("101"); });
}

void TesselTrackingS2SImpl::postPendingEvents(bool inBackground)
{
    TesselLog& log = TesselLog::shared();
    if (!mayStartPost())
        return;
    if (m_isAppLaunchAfterInstall && !checkForAttributionData())
        return;
    prepareForPost();
    if (!sessionsToPost() || sessionsToPost()->empty())
        return;
    const TesselTrackingSessionPtr session = sessionsToPost()->front();
    if (sessionContainsAppInstallEvent(*session))
    {
        auto application = std::dynamic_pointer_cast<TesselApplicationEnvironmentImpl>(TesselApplicationEnvironment::getComponent());
        const plat::Value details = application ? application->getParameter("iadAttributionDetails") : plat::Value();
        const plat::Value flag = application ? application->getParameter("iadAttribution") : plat::Value();
        Dictionary& data = *session->sessionData;
        if (details.isString() && !details.asString().empty())
        {
            const plat::Value parsed = TesselUtility::convertJSONStringToObject(details.asString());
            if (parsed)
                data["iadAttributionDetails"] = parsed;
            else
                log.writeBy(TesselLogLevel::kError, this, "postPendingEvents(): Invalid attributionDataDetails JSON string.");
        }
        else if (flag.isString() && !flag.asString().empty())
            data["iadAttribution"] = flag;
        else
        {
            log.writeBy(TesselLogLevel::kWarn, this, "postPendingEvents(): Unexpected state. Both iadAttribution parameters are invalid.");
            data["iadAttribution"] = s2sText("false");
        }
    }
    std::shared_ptr<TesselBrivoxRequest> request = createPostRequest(*session);
    if (!request || !TesselBrivoxNetwork::getComponent())
        return;
    request->httpRequest()->setRunInBackground(inBackground);
    log.writeBy(TesselLogLevel::kDebug, this, "Event queue marshalled. Incrementing repost count from %d to %d", session->repostCount,
                session->repostCount + 1);
    ++session->repostCount;
    sendPost(request, [session](TesselTrackingImplBase& self, const std::shared_ptr<TesselBrivoxNetworkConnection>& connection) {
        static_cast<TesselTrackingS2SImpl&>(self).onPostComplete(connection, session);
    });
}

std::shared_ptr<TesselBrivoxRequest> TesselTrackingS2SImpl::createPostRequest(const TesselTrackingBaseSessionObject& session)
{
    TesselLog& log = TesselLog::shared();
    std::shared_ptr<TesselBrivoxEnvironment> environment = TesselBrivoxEnvironment::getComponent();
    if (!environment || !environment->isDataAvailable())
    {
        log.writeBy(TesselLogLevel::kInfo, this,
                    "Brivox Environment data not available to make S2S server post.  Adding observer for environment update finish.");
        addObserverForBrivoxEnvironmentUpdateFinished();
        return nullptr;
    }
    const plat::Value url = environment->getServerUrlWithKey(kServerKey);
    const plat::Value brivoxId = (*session.sessionData)["brivoxId"];
    const plat::Value sellId = environment->getSellId();
    auto nonEmpty = [](const plat::Value& v) { return v.isString() && !v.asString().empty(); };
    if (!nonEmpty(url) || !nonEmpty(brivoxId) || !nonEmpty(sellId))
    {
        log.writeBy(TesselLogLevel::kError, this, "Brivox environment updated, with server url, brivox ID, or sell ID still nil! Aborting S2S server post.");
        return nullptr;
    }
    Dictionary body = *session.sessionData;
    body["now_timestamp"] = s2sText(TesselUtility::formatDate("yyyyMMdd_HHmmss", TesselClock::now(), true));
    body["adEvents"] = plat::Value::array(session.events);
    auto request = std::make_shared<TesselBrivoxRequest>(kApi, TesselHttpRequest::kPost, nullptr);
    request->setBaseUrl(url.asString());
    request->setUrlParameters({{"apiVer", s2sText("1.0.0")}});
    request->setJsonData(plat::Value::dictionary(std::move(body)));
    return request;
}

void TesselTrackingS2SImpl::onPostComplete(const std::shared_ptr<TesselBrivoxNetworkConnection>& connection,
                                           const TesselTrackingSessionPtr& session)
{
    TesselLog& log = TesselLog::shared();
    const std::shared_ptr<TesselBrivoxResponse> response = connection ? connection->response() : nullptr;
    const std::shared_ptr<TesselHttpResponse> http = response ? response->httpResponse() : nullptr;
    const int64_t status = http ? http->statusCode() : 0;
    const plat::Value error = response ? response->error() : plat::Value::error("TesselTracking", 0);
    if (!response)
        log.writeBy(TesselLogLevel::kError, this, "No response exists in this post!");
    double next = 0.0;
    if (error && (status == 400 || status == 415))
    {
        log.writeBy(TesselLogLevel::kError, this, "Received HTTP status %d. Discarding post.", static_cast<int>(status));
        dropSessions({session});
        saveToPersistence();
        setPostRetryDelay(kFirstRetryDelay);
    }
    else if (error || status != 200)
    {
        // Only a 200 settles a post: an error page that happens to be a JSON map is no receipt.
        log.writeBy(TesselLogLevel::kDebug, this, "Failed to send tracking events");
        next = postRetryDelay();
        setPostRetryDelay(std::min(next * 2.0, kMaxRetryDelay));
    }
    else
    {
        dropSessions({session});
        saveToPersistence();
        setPostRetryDelay(kFirstRetryDelay);
    }
    log.writeBy(TesselLogLevel::kDebug, this, "Telemetry request finished, setting 'requestInProgress' flag to false");
    setRequestInProgress(false);
    if (!hasPostTimer() && sessionsToPost() && !sessionsToPost()->empty())
        resetPostTimer(next);
}

bool TesselTrackingS2SImpl::canDropSession(const Sessions& sessions)
{
    if (sessions.empty() || sessions.front()->events.empty())
    {
        TesselLog::shared().writeBy(TesselLogLevel::kError, this, "Trying to drop session with no events");
        return true;
    }
    return !sessionContainsAppInstallEvent(*sessions.front());
}

bool TesselTrackingS2SImpl::shouldAttemptReTrans(const plat::Value& error)
{
    const int64_t code = error ? error.errorCode() : 0;
    return !(code >= -20999 && code <= -20000);
}

double TesselTrackingS2SImpl::getRetryTime(const plat::Value& error)
{
    if (!error)
        return 1.0;
    double delay = postRetryDelay();
    const int64_t code = error.errorCode();
    if (code >= -20999 && code <= -20000)
    {
        delay = std::max(delay, 60.0);
        setPostRetryDelay(std::min(delay * 10.0, 86400.0));
        return delay;
    }
    setPostRetryDelay(std::min(delay * 2.0, kMaxRetryDelay));
    return delay;
}
