/*
 * Runs the chain of requests that fills a fresh environment record: director answer, device id,
 * anonymous id. A "call" method builds a request and gives sendGet the matching "on" method, which
 * repeats the call through retry, ends the sequence, or stores the result and starts the next
 * step. The steps share the new record, the previous record and one retry counter per request.
 * Order matters: loadConfig stores the server URLs that later requests go to, and the anonymous id
 * request carries the device id. Success and failure both leave through onStartUpSequenceFinished,
 * which hands the outcome to the stored completion.
 */
#include "TesselBrivoxEnvironmentUpdater.h"

#include "TesselApplicationEnvironment.h"
#include "TesselBaseCore.h"
#include "TesselBrivoxIdManager.h"
#include "TesselBrivoxNetwork.h"
#include "TesselClock.h"
#include "TesselError.h"
#include "TesselLog.h"
#include "TesselNetwork.h"
#include "TesselUtility.h"

#include <plat/Bundle.h>
#include <plat/Paths.h>
#include <plat/PlayerFiles.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

// The director's answer is a few KiB.
constexpr size_t kMaxLocalDirectionBytes = 1024 * 1024;

// A fixed title for writeTitle, which needs no object, so the static serverUrlsOf can log with it
// as well.
constexpr const char* kUpdaterTitle = "BrivoxEnvironmentUpdater";

// A value without text leaves the dictionary as it is, so an optional id that is not known is left
// out of the request rather than sent blank.
void putIfText(plat::Value::Dictionary& parameters, const char* key, const plat::Value& value)
{
    if (TesselUtility::validString(value))
        parameters[key] = value;
}

// "uid": the decimal text of an integer, or a text of decimal digits; none otherwise.
plat::Value uidText(const plat::Value& uid)
{
    // Text is passed on unchanged, so "007" stays "007", while "12a" gives none.
    if (uid.isString())
        return TesselUtility::isOnlyDecimalCharacters(uid.asString()) ? uid : plat::Value();
    if (!uid.isNumber())
        return plat::Value();
    switch (uid.typeCode())
    {
    case 'f':
    case 'd': {
        // Beyond 2^53 a real no longer holds every integer: such an id would be wrong.
        const double real = uid.asDouble();
        // 42.0 passes these tests and becomes "42"; 12.5 differs from its floor and 1e16 is beyond
        // the limit, so both give none. The bound also keeps the asInt64 read below well inside
        // the 64-bit range.
        if (!std::isfinite(real) || real != std::floor(real) || std::fabs(real) > 9007199254740992.0)
            return plat::Value();
        return plat::Value::string(std::to_string(uid.asInt64()));
    }
    // The capital codes are the unsigned integer types. Reading them unsigned keeps an id such as
    // 18446744073709551615, for which a signed 64-bit integer has no room.
    case 'C':
    case 'S':
    case 'I':
    case 'L':
    case 'Q': return plat::Value::string(std::to_string(uid.asUInt64()));
    default: return plat::Value::string(std::to_string(uid.asInt64()));
    }
}

} // namespace

// The core is held weakly, so the updater does not prolong its life and has to lock the pointer
// before use. recordLock must not be null, because previousDeviceId dereferences it without a
// test.
TesselBrivoxEnvironmentUpdater::TesselBrivoxEnvironmentUpdater(const std::shared_ptr<TesselBaseCore>& core,
                                                               std::shared_ptr<std::recursive_mutex> recordLock)
    : m_environmentForBrivoxStartUp(std::make_shared<TesselEnvironmentDataContainer>()), m_core(core),
      m_recordLock(std::move(recordLock))
{
}

// A core that has already gone away counts as an unknown configuration, which the two switches
// below answer with the live director and the name "live".
int TesselBrivoxEnvironmentUpdater::configuration() const
{
    std::shared_ptr<TesselBaseCore> core = m_core.lock();
    return core ? core->configuration() : TesselBaseCore::kConfigurationUnknown;
}

// Two places depend on this test: canRetryCallWithResponseCode refuses a repeat for these codes,
// and onGetDirection reports them under an error code of their own.
bool TesselBrivoxEnvironmentUpdater::isTimeoutResponseCode(int64_t code)
{
    // The platform's own URL time-out and the HTTP layer's.
    return code == -1001 || code == TesselError::kTimedOut;
}

// Anything but a time-out or a cancel counts as repeatable, server result codes included. A caller
// that treats some code specially must therefore test for it before it calls retry.
bool TesselBrivoxEnvironmentUpdater::canRetryCallWithResponseCode(int64_t code)
{
    return !isTimeoutResponseCode(code) && code != TesselError::kCanceled;
}

// With kMaxRetries at 3, the first three failures raise the counter to 1, 2 and 3 and return true;
// the fourth finds 3 < 3 false, resets the counter and returns false. One step can thus send four
// requests in a row. The counter is raised before the return, so the callers' log lines show the
// number of the attempt about to start.
bool TesselBrivoxEnvironmentUpdater::retry(uint32_t& counter, const plat::Value& error)
{
    if (canRetryCallWithResponseCode(error.errorCode()) && counter < kMaxRetries)
    {
        ++counter;
        return true;
    }
    counter = 0;
    return false;
}

plat::Value::Dictionary TesselBrivoxEnvironmentUpdater::serverUrlsOf(const plat::Value& serverData)
{
    plat::Value::Dictionary urls;
    // A later element wins over an earlier one with the same key, even when it is unusable: an
    // https URL followed by a plain http one under the same key leaves no entry, not the first
    // URL.
    for (const plat::Value& element : serverData.asArray())
    {
        const plat::Value& key = element["key"];
        if (!element.isDictionary() || !TesselUtility::validString(key))
            continue;
        const plat::Value& value = element["value"];
        if (value.isString() && TesselNetwork::isAcceptedUrl(value.asString()))
        {
            urls[key.asString()] = value;
            continue;
        }
        // A missing value removes the key silently; a value that is present but not accepted is
        // also logged.
        if (!value.isAbsent())
            TesselLog::shared().writeTitle(TesselLogLevel::kWarn, kUpdaterTitle, "Server URL for %s is not an https URL; dropped.",
                                           key.asString().c_str());
        urls.erase(key.asString());
    }
    return urls;
}

std::string TesselBrivoxEnvironmentUpdater::getBrivoxDirectorServerUrl()
{
    const int configuration = this->configuration();
    switch (configuration)
    {
    case TesselBaseCore::kConfigurationInt: return TesselNetworkSettings::directorUrl("int");
    case TesselBaseCore::kConfigurationStage: return TesselNetworkSettings::directorUrl("stage");
    case TesselBaseCore::kConfigurationLive: return TesselNetworkSettings::directorUrl("live");
    case TesselBaseCore::kConfigurationCustom: {
        // The custom endpoint is used when it is an accepted URL. A rejected one is logged and a
        // missing one is not, and both end at the live director.
        const plat::Value custom = TesselUtility::userDefaultsValue(kCustomEndpointDefault);
        if (TesselUtility::validString(custom))
        {
            if (TesselNetwork::isAcceptedUrl(custom.asString()))
                return custom.asString();
            TesselLog::shared().writeBy(TesselLogLevel::kError, this,
                                        "Customized Brivox server endpoint is not an https URL; the live director is used.");
        }
        return TesselNetworkSettings::directorUrl("live");
    }
    // No URL is needed here, because callBrivoxGetDirection deals with the manual configuration
    // before it gets to sendGet.
    case TesselBaseCore::kConfigurationManual: return {};
    default:
        TesselLog::shared().writeBy(TesselLogLevel::kFatal, this,
                                    "Request for Brivox Director server URL with unknown TesselConfiguration, %d.", configuration);
        return TesselNetworkSettings::directorUrl("live");
    }
}

std::string TesselBrivoxEnvironmentUpdater::getBrivoxServerEnvironmentName()
{
    const int configuration = this->configuration();
    switch (configuration)
    {
    case TesselBaseCore::kConfigurationInt: return "int";
    case TesselBaseCore::kConfigurationStage: return "stage";
    case TesselBaseCore::kConfigurationLive: return "live";
    case TesselBaseCore::kConfigurationCustom: {
        // The name has its own fallback, independent of the endpoint's: a custom endpoint without
        // a custom name is asked for the "live" environment.
        const plat::Value name = TesselUtility::userDefaultsValue(kCustomEnvironmentDefault);
        return TesselUtility::validString(name) ? name.asString() : "live";
    }
    case TesselBaseCore::kConfigurationManual: return {};
    default:
        TesselLog::shared().writeBy(TesselLogLevel::kFatal, this,
                                    "Request for Brivox server environment name with unknown TesselConfiguration, %d.", configuration);
        return "live";
    }
}

void TesselBrivoxEnvironmentUpdater::startBrivoxStartupSequenceWithPreviousEnvironmentData(
    std::shared_ptr<TesselEnvironmentDataContainer> previous, Completion completion)
{
    TesselLog::shared().trace(TesselLogLevel::kVerbose, this);
    // The completion and the previous record are stored before the first step, because that step
    // can end the sequence at once, for example when there is no network. The completion then runs
    // on the caller's thread, before this method returns.
    m_completionCallback = std::move(completion);
    m_previousValidEnvironmentData = std::move(previous);
    // This check comes before the configuration is looked at, so the manual configuration needs a
    // reachable network too. Its director answer is local, but its id requests still go out.
    std::shared_ptr<TesselNetwork> network = TesselNetwork::getComponent();
    if (network && network->getNetworkStatus() == TesselNetwork::kStatusOk)
        callBrivoxGetDirection();
    else
        onStartUpSequenceFinished(TesselError::errorWithErrorCode(TesselError::kNotReachable, "Network is not reachable"), plat::Value());
}

// The answer argument names the member that continues the sequence once the request completes. The
// updater must be owned by a shared_ptr, since shared_from_this throws std::bad_weak_ptr
// otherwise.
void TesselBrivoxEnvironmentUpdater::sendGet(const std::string& baseUrl, const char* api, plat::Value::Dictionary parameters,
                                             void (TesselBrivoxEnvironmentUpdater::*answer)(const Connection&))
{
    // Without a request layer no answer would arrive to continue the chain, so the sequence is
    // ended here with an error instead of being left waiting.
    std::shared_ptr<TesselBrivoxNetwork> network = TesselBrivoxNetwork::getComponent();
    if (!network)
    {
        onStartUpSequenceFinished(TesselError::errorWithErrorCode(TesselError::kNoNetwork, "No backend request layer"), plat::Value());
        return;
    }
    // The pending call's completion keeps the sequence alive, also once the environment has
    // dropped it.
    const std::shared_ptr<TesselBrivoxEnvironmentUpdater> self = shared_from_this();
    network->sendGetRequestWithBaseUrl(baseUrl, api, parameters, [self, answer](const Connection& connection) {
        (self.get()->*answer)(connection);
    });
}

std::string TesselBrivoxEnvironmentUpdater::userServerUrl() const
{
    // Read from the new record at each request, so the result is meaningful only after loadConfig
    // has stored the server URLs.
    return m_environmentForBrivoxStartUp->getServerUrlWithKey(kUserServerKey).asString();
}

plat::Value TesselBrivoxEnvironmentUpdater::previousDeviceId()
{
    // The id is returned by value, so callers go on with it after the lock is released. The mutex
    // is recursive, so a thread that already holds it can come through here without blocking
    // itself.
    std::lock_guard<std::recursive_mutex> guard(*m_recordLock);
    return m_previousValidEnvironmentData ? m_previousValidEnvironmentData->korvDeviceId() : plat::Value();
}

// Director

void TesselBrivoxEnvironmentUpdater::callBrivoxGetDirection()
{
    TesselLog& log = TesselLog::shared();
    log.trace(TesselLogLevel::kVerbose, this);
    // Gathered anew on each attempt, since onGetDirection calls this method again for a repeat. If
    // the core or its application environment is gone, both values are absent and the checks below
    // end the sequence.
    std::shared_ptr<TesselBaseCore> core = m_core.lock();
    std::shared_ptr<TesselApplicationEnvironment> application = core ? core->applicationEnvironment() : nullptr;
    const plat::Value bundleId = application ? application->getApplicationBundleId() : plat::Value();
    const plat::Value deviceString = application ? plat::Value::string(application->getDeviceString()) : plat::Value();
    // This check and the next run before the manual branch, so that configuration needs a bundle
    // id and a device string as well, although it sends neither to a director.
    if (!TesselUtility::validString(bundleId))
    {
        log.writeBy(TesselLogLevel::kError, this, "getDirection: Bundle ID is invalid (likely nil)");
        onStartUpSequenceFinished(TesselError::errorWithErrorCode(TesselError::kInvalidArgument,
                                                                  "Brivox \"get direction\" got invalid bundle ID."),
                                  plat::Value());
        return;
    }
    if (!TesselUtility::validString(deviceString))
    {
        log.writeBy(TesselLogLevel::kError, this, "getDirection: Apple Device String is invalid (likely nil)");
        onStartUpSequenceFinished(TesselError::errorWithErrorCode(TesselError::kInvalidArgument,
                                                                  "Brivox \"get direction\" got invalid Apple Device ID."),
                                  plat::Value());
        return;
    }

    if (configuration() == TesselBaseCore::kConfigurationManual)
    {
        // The director's answer from the bundle. It is the sequence's only source here: when
        // it cannot be read the sequence must still end, or the environment would wait forever.
        const std::string path = plat::Paths::resourceDirectory() + kLocalDirectionResource + ".json";
        // Read only when it is a file of a sensible size: a folder or FIFO in its place must
        // end the sequence with an error, not throw or block.
        std::string text;
        const plat::PlayerFiles::Result read = plat::PlayerFiles::read(path, kMaxLocalDirectionBytes, text);
        if (!read.ok())
        {
            log.writeBy(TesselLogLevel::kFatal, this, "Cannot read local brivox configuration %s: it %s", path.c_str(),
                        read.reason.c_str());
            onStartUpSequenceFinished(TesselError::errorWithErrorCode(TesselError::kInvalidArgument,
                                                                      "Local brivox configuration cannot be read."),
                                      plat::Value());
            return;
        }
        std::string error;
        const plat::Value answer = plat::Bundle::fromJson(text, error);
        // Testing for a dictionary covers two cases: text that does not parse, and valid JSON of
        // another kind, such as an array. In the second case there may be no parser message, hence
        // the fallback wording in the log.
        if (!answer.isDictionary())
        {
            log.writeBy(TesselLogLevel::kFatal, this, "Failed to parse local brivox configuration: %s",
                        error.empty() ? "not a JSON object" : error.c_str());
            onStartUpSequenceFinished(TesselError::errorWithErrorCode(TesselError::kInvalidArgument,
                                                                      "Local brivox configuration cannot be parsed."),
                                      plat::Value());
            return;
        }
        // From here the manual configuration follows the same path as a network answer, including
        // the id requests, which go to the user server named in the local file.
        loadConfig(answer);
        return;
    }

    // sendGet may already have ended the sequence when it returns, so it stays the last statement
    // here, as in the other methods that send a request.
    sendGet(getBrivoxDirectorServerUrl(), kDirectorApi,
            {{"bundleId", bundleId},
             {"deviceString", deviceString},
             {"serverEnvironment", plat::Value::string(getBrivoxServerEnvironmentName())},
             {"sdkVer", plat::Value::string(TesselBrivoxRequest::kSdkVersion)},
             {"apiVer", plat::Value::string(kApiVersion)}},
            &TesselBrivoxEnvironmentUpdater::onGetDirection);
}

void TesselBrivoxEnvironmentUpdater::onGetDirection(const Connection& connection)
{
    TesselLog& log = TesselLog::shared();
    log.writeTitle(TesselLogLevel::kInfo, kUpdaterTitle, "GetDirection finished; completion callback triggered");
    const plat::Value answer = connection->response()->jsonData();
    const plat::Value error = connection->response()->error();
    // The server's own signal is tested before the general error, so it ends the sequence without
    // a repeat even when the connection reports an error as well.
    const std::optional<int32_t> resultCode = TesselBrivoxResponse::resultCodeOf(answer["resultCode"]);
    if (resultCode && *resultCode == kServerUnavailableCode)
    {
        m_getDirectionRetryCount = 0;
        onStartUpSequenceFinished(TesselError::errorWithErrorCode(TesselError::kServerUnavailable, "Brivox ServerUnavailable signal received."),
                                  error);
        return;
    }
    if (!error.isAbsent())
    {
        if (retry(m_getDirectionRetryCount, error))
        {
            log.writeBy(TesselLogLevel::kDebug, this, "GetDirection, call failed. Making retry attempt number %u.", m_getDirectionRetryCount);
            callBrivoxGetDirection();
            return;
        }
        // Reached when no repeat is due. A time-out gets the updater's own director code; other
        // errors, such as a cancelled call or a fourth failure in a row, are passed on as they
        // came.
        if (isTimeoutResponseCode(error.errorCode()))
            onStartUpSequenceFinished(TesselError::errorWithErrorCode(TesselError::kDirectionTimedOut,
                                                                      "Brivox /getDirectionByBundleId request timed out."),
                                      error);
        else
            onStartUpSequenceFinished(error, error);
        return;
    }
    loadConfig(answer);
}

void TesselBrivoxEnvironmentUpdater::loadConfig(const plat::Value& answer)
{
    TesselLog::shared().trace(TesselLogLevel::kVerbose, this);
    m_environmentForBrivoxStartUp->setMostRecentDirectorResponseTimestamp(plat::Value::dateSince1970(TesselClock::now()));
    m_environmentForBrivoxStartUp->setGetDirectionResponseDictionary(answer);
    // The URLs have to be in the record before either device id call starts, because userServerUrl
    // takes the address from there.
    m_environmentForBrivoxStartUp->setServerUrls(serverUrlsOf(answer["serverData"]));
    // A previous id is offered to the server for validation, so the device can keep it from one
    // start to the next. A new one is requested at this point only when there is none.
    if (TesselUtility::validString(previousDeviceId()))
        callBrivoxValidateKorvDeviceId();
    else
        callBrivoxGetKorvDeviceId();
}

// Device id

void TesselBrivoxEnvironmentUpdater::callBrivoxGetKorvDeviceId()
{
    // Reached from loadConfig when there is no previous id, from onValidateKorvDeviceId when the
    // server turns the previous id down, and from onGetKorvDeviceId for a repeat. A missing
    // application environment costs just the vendorID parameter here, whereas the director step
    // cannot go on without it.
    std::shared_ptr<TesselBaseCore> core = m_core.lock();
    std::shared_ptr<TesselApplicationEnvironment> application = core ? core->applicationEnvironment() : nullptr;
    plat::Value::Dictionary parameters{{"apiVer", plat::Value::string(kApiVersion)}};
    putIfText(parameters, "hwId", m_environmentForBrivoxStartUp->getKorvHardwareId());
    if (application)
        putIfText(parameters, "vendorID", application->getIdentifierForVendor());
    sendGet(userServerUrl(), kGetDeviceIdApi, std::move(parameters), &TesselBrivoxEnvironmentUpdater::onGetKorvDeviceId);
}

void TesselBrivoxEnvironmentUpdater::onGetKorvDeviceId(const Connection& connection)
{
    TesselLog& log = TesselLog::shared();
    log.writeTitle(TesselLogLevel::kInfo, kUpdaterTitle, "GetDeviceId completed; completion callback triggered");
    const plat::Value error = connection->response()->error();
    if (!error.isAbsent())
    {
        if (retry(m_getKorvDeviceIDRetryCount, error))
        {
            log.writeBy(TesselLogLevel::kDebug, this, "GetKORVDeviceID, call failed. Making retry attempt number %u.",
                        m_getKorvDeviceIDRetryCount);
            callBrivoxGetKorvDeviceId();
            return;
        }
        log.writeBy(TesselLogLevel::kDebug, this, "GetKORVDeviceID Error (%s)", TesselError::description(error).c_str());
        // The completion receives this step's own code; the underlying error is described in the
        // log line above.
        onStartUpSequenceFinished(TesselError::errorWithErrorCode(TesselError::kDeviceIdRequestFailed, "GetKORVDeviceId call failed"), error);
        return;
    }
    log.writeBy(TesselLogLevel::kDebug, this, "GetKORVDeviceID Success");
    const plat::Value deviceId = connection->response()->jsonData()["deviceId"];
    // A device id that is not text is stored as none and is not an error at this point.
    // callBrivoxGetAnonUid then ends the sequence with kInvalidArgument, unless the id manager
    // already has an anonymous id.
    m_environmentForBrivoxStartUp->setKorvDeviceId(deviceId.isString() ? deviceId : plat::Value());
    callBrivoxGetAnonUid();
}

void TesselBrivoxEnvironmentUpdater::callBrivoxValidateKorvDeviceId()
{
    std::shared_ptr<TesselBaseCore> core = m_core.lock();
    std::shared_ptr<TesselApplicationEnvironment> application = core ? core->applicationEnvironment() : nullptr;
    plat::Value::Dictionary parameters{{"apiVer", plat::Value::string(kApiVersion)}};
    putIfText(parameters, "hwId", m_environmentForBrivoxStartUp->getKorvHardwareId());
    // The previous id is read again under the lock. Should it have been cleared since loadConfig
    // tested it, putIfText leaves the parameter out.
    putIfText(parameters, "korvdeviceid", previousDeviceId());
    if (application)
        putIfText(parameters, "vendorID", application->getIdentifierForVendor());
    sendGet(userServerUrl(), kValidateDeviceIdApi, std::move(parameters), &TesselBrivoxEnvironmentUpdater::onValidateKorvDeviceId);
}

void TesselBrivoxEnvironmentUpdater::onValidateKorvDeviceId(const Connection& connection)
{
    TesselLog& log = TesselLog::shared();
    log.writeTitle(TesselLogLevel::kInfo, kUpdaterTitle, "ValidateDeviceID completed; completion callback triggered");
    const plat::Value error = connection->response()->error();
    if (!error.isAbsent())
    {
        log.writeBy(TesselLogLevel::kDebug, this, "ValidateKORVDeviceID Error (%s)", TesselError::description(error).c_str());
        // This test and the next must come before retry, which would take both codes for
        // repeatable and send the refused id again. Code -20094 also wipes the id from the
        // previous record, while -20093 leaves that record alone; both then lead to a request for
        // a new id.
        if (error.errorCode() == kDeleteDeviceIdCode)
        {
            // The environment's current record loses its device id at once, under its lock:
            // other threads read it meanwhile.
            {
                // The inner scope releases the lock before the next request is started, so other
                // readers of the record do not wait for it.
                std::lock_guard<std::recursive_mutex> guard(*m_recordLock);
                if (m_previousValidEnvironmentData)
                    m_previousValidEnvironmentData->setKorvDeviceId(plat::Value());
            }
            m_validateKorvDeviceIDRetryCount = 0;
            log.writeBy(TesselLogLevel::kDebug, this,
                        "ValidateKORVDeviceID, Server signal received to delete cached KORV Device ID. Making request to get a new "
                        "KORV Device ID.");
            callBrivoxGetKorvDeviceId();
            return;
        }
        if (error.errorCode() == kInvalidDeviceIdCode)
        {
            m_validateKorvDeviceIDRetryCount = 0;
            log.writeBy(TesselLogLevel::kDebug, this,
                        "ValidateKORVDeviceID, KORVDeviceID validation failed. Making request to get a new KORV Device ID.");
            callBrivoxGetKorvDeviceId();
            return;
        }
        // Other errors repeat the validation of the same id. Once no repeat is due the sequence
        // fails; it does not fall back to requesting a new id, since the server has not rejected
        // the old one.
        if (retry(m_validateKorvDeviceIDRetryCount, error))
        {
            log.writeBy(TesselLogLevel::kDebug, this, "ValidateKORVDeviceID, call failed. Making retry attempt number %u.",
                        m_validateKorvDeviceIDRetryCount);
            callBrivoxValidateKorvDeviceId();
            return;
        }
        onStartUpSequenceFinished(TesselError::errorWithErrorCode(TesselError::kDeviceIdValidationFailed, "ValidateKORVDeviceId call failed"),
                                  error);
        return;
    }
    log.writeBy(TesselLogLevel::kDebug, this, "ValidateKORVDeviceID Success");
    const plat::Value deviceId = connection->response()->jsonData()["deviceId"];
    // The id kept is the one in the answer, not the one that was sent. A value that is not text is
    // stored as none, as in onGetKorvDeviceId.
    m_environmentForBrivoxStartUp->setKorvDeviceId(deviceId.isString() ? deviceId : plat::Value());
    callBrivoxGetAnonUid();
}

// Anonymous id

void TesselBrivoxEnvironmentUpdater::callBrivoxGetAnonUid()
{
    TesselLog& log = TesselLog::shared();
    std::shared_ptr<TesselBrivoxIdManager> ids = TesselBrivoxIdManager::getComponent();
    // The id manager is asked first, so a known anonymous id ends the sequence without a request
    // and without needing a device id. A missing manager counts as no known id.
    const plat::Value known = ids ? ids->getAnonymousBrivoxId() : plat::Value();
    if (TesselUtility::validString(known))
    {
        log.writeBy(TesselLogLevel::kDebug, this, "Not getting anonymous ID from Brivox since it was loaded from persistence");
        m_environmentForBrivoxStartUp->setBrivoxAnonymousId(known);
        // The token came with that id: the new record keeps it, or later calls go without it.
        if (m_previousValidEnvironmentData)
            m_environmentForBrivoxStartUp->setAnonymousUserToken(m_previousValidEnvironmentData->getAnonymousUserToken());
        onStartUpSequenceFinished(plat::Value(), plat::Value());
        return;
    }
    // This is the id stored by the step before. The request identifies the device by it, so a
    // missing one is an error here rather than an omitted parameter like hwId.
    const plat::Value deviceId = m_environmentForBrivoxStartUp->getKorvDeviceId();
    if (!TesselUtility::validString(deviceId))
    {
        log.writeBy(TesselLogLevel::kError, this, "GetAnonUid failed, KORVDeviceID is invalid");
        onStartUpSequenceFinished(TesselError::errorWithErrorCode(TesselError::kInvalidArgument,
                                                                  "Brivox \"get anonymous id\" got invalid KORVDeviceID."),
                                  plat::Value());
        return;
    }
    plat::Value::Dictionary parameters{{"apiVer", plat::Value::string(kApiVersion)},
                                       {"updatePriority", plat::Value::string("false")},
                                       {"korvdeviceid", deviceId}};
    putIfText(parameters, "hwId", m_environmentForBrivoxStartUp->getKorvHardwareId());
    sendGet(userServerUrl(), kGetAnonUidApi, std::move(parameters), &TesselBrivoxEnvironmentUpdater::onGetAnonUid);
}

void TesselBrivoxEnvironmentUpdater::onGetAnonUid(const Connection& connection)
{
    TesselLog& log = TesselLog::shared();
    log.writeTitle(TesselLogLevel::kInfo, kUpdaterTitle, "GetAnonUid completed; completion callback triggered");
    const plat::Value error = connection->response()->error();
    if (!error.isAbsent())
    {
        // A repeat goes through callBrivoxGetAnonUid, which asks the id manager again; an id that
        // has turned up meanwhile ends the sequence without another request.
        if (retry(m_getAnonUIDRetryCount, error))
        {
            log.writeBy(TesselLogLevel::kDebug, this, "GetAnonUid, call failed. Making retry attempt number %u.", m_getAnonUIDRetryCount);
            callBrivoxGetAnonUid();
            return;
        }
        log.writeBy(TesselLogLevel::kDebug, this, "GETANON Error, (%s)", TesselError::description(error).c_str());
        onStartUpSequenceFinished(TesselError::errorWithErrorCode(TesselError::kAnonymousIdRequestFailed,
                                                                  "Brivox \"get anonymous id\" call failed."),
                                  error);
        return;
    }
    log.writeBy(TesselLogLevel::kDebug, this, "GETANON Success");
    const plat::Value answer = connection->response()->jsonData();
    // The number 1234 and the text "1234" both become "1234". An unusable uid is stored as none
    // and the sequence still ends without an error, so a reader of the record has to check the id
    // itself.
    m_environmentForBrivoxStartUp->setBrivoxAnonymousId(uidText(answer["uid"]));
    // Kept with the record; it is saved only to the encrypted stores and never logged.
    const plat::Value token = answer["anonUsrTok"];
    if (TesselUtility::validString(token))
        m_environmentForBrivoxStartUp->setAnonymousUserToken(token);
    onStartUpSequenceFinished(plat::Value(), plat::Value());
}

void TesselBrivoxEnvironmentUpdater::onStartUpSequenceFinished(const plat::Value& error, const plat::Value&)
{
    TesselLog::shared().trace(TesselLogLevel::kVerbose, this);
    // The completion is moved out and the member cleared before the call, so a second finish finds
    // nothing to call and the running completion can store a new one. A moved-from std::function
    // has an unspecified value, hence the explicit nullptr.
    Completion completion = std::move(m_completionCallback);
    m_completionCallback = nullptr;
    if (completion)
        completion(error);
}
