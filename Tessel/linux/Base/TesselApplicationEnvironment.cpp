/*
 * Answers questions about the running application and its device, such as identity, language,
 * folders, address, carrier and age limit, and keeps the few answers that can change. Values come
 * from the bundle, the system or two persistence stores: the document store for the language and
 * the game's player id, the cache store for age and attribution answers. Changes to the language
 * or the player ids are announced by notification after m_lock is released. Work that needs the
 * network subscribes once to status changes and is tried again from onNetworkAvailable. setup()
 * prepares the folders, restore() loads saved choices and resume() refreshes the carrier.
 */
#include "TesselApplicationEnvironment.h"

#include "TesselBaseCore.h"
#include "TesselClock.h"
#include "TesselConstants.h"
#include "TesselError.h"
#include "TesselLog.h"
#include "TesselBrivoxEnvironment.h"
#include "TesselBrivoxNetwork.h"
#include "TesselNetwork.h"
#include "TesselPersistence.h"
#include "TesselUtility.h"

#include <KorvMIO/StorageDirectory.h>
#include <plat/Bundle.h>
#include <plat/DeviceInfo.h>
#include <plat/PlayerFiles.h>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <regex>

namespace {

// These strings name entries that are already stored on devices, so changing one makes the value
// saved under it unreachable. The language and the game specified id live in the document store,
// the others in the cache store.
constexpr const char* kLanguageKey = "language";
constexpr const char* kGameSpecifiedIdKey = "tessel_applicationenvironment_game_specified_id";
constexpr const char* kTimeRetrievedKey = "timeRetrieved";
constexpr const char* kAgeRequirementKey = "ageRequirement";
// The two attribution names serve twice: as keys in the cache store and as keys in m_parameters,
// where onNetworkAvailable looks for them.
constexpr const char* kIadAttributionKey = "iadAttribution";
constexpr const char* kIadAttributionDetailsKey = "iadAttributionDetails";
constexpr const char* kEnvironmentTitle = "ApplicationEnvironment";

std::shared_ptr<TesselPersistenceImpl> store(int storage)
{
    // Callers have to allow for a null result; each one in this code either falls back to an
    // absent value or logs and carries on.
    return TesselPersistenceService::getPersistenceForTesselComponent(TesselApplicationEnvironment::kComponentId, storage);
}

// Every folder made on the way is the user's alone (0700), not only the last one.
bool makeFolders(const std::string& path, std::string& error)
{
    if (plat::PlayerFiles::makePrivateFolder(path))
        return true;
    // errno is read directly after the failing call, because another library call in between could
    // overwrite it.
    error = std::strerror(errno);
    return false;
}

std::string padded(std::string code)
{
    // Fills up to three characters from the left: "12" becomes "012" and an empty code "000".
    // Longer codes are returned unchanged.
    while (code.size() < 3)
        code.insert(code.begin(), '0');
    return code;
}

} // namespace

std::shared_ptr<TesselApplicationEnvironment> TesselApplicationEnvironment::getComponent()
{
    // Uses only an existing core and does not create one, so the result is null before the core
    // exists and callers must check it.
    std::shared_ptr<TesselBaseCore> core = TesselBaseCore::existingInstance();
    return core ? core->applicationEnvironment() : nullptr;
}

TesselApplicationEnvironmentImpl::TesselApplicationEnvironmentImpl(const std::shared_ptr<TesselBaseCore>& core) : m_core(core)
{
    // Nothing called from the constructor may subscribe to network changes: weak_from_this() is
    // still empty at this point, and the observer would never reach the object.
    m_parameters = generateParameterDictionary();
    updateCarrierInfo();
}

// Application

plat::Value TesselApplicationEnvironmentImpl::bundleValue(const char* key, const char* name)
{
    const plat::Value value = plat::Bundle::infoValue(key);
    if (TesselUtility::validString(value))
        return value;
    // The level is fatal but the run goes on: the caller receives an absent value and has to cope
    // with it.
    TesselLog::shared().writeBy(TesselLogLevel::kFatal, this, "Expected non-empty string for plist property %s.", name);
    return plat::Value();
}

plat::Value TesselApplicationEnvironmentImpl::getApplicationBundleId()
{
    TesselLog::shared().trace(TesselLogLevel::kVerbose, this);
    {
        // The lock covers only the look at the kept value and is released while the bundle is
        // read. Two threads may therefore both read the identifier, which does no harm as they
        // store the same value.
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        if (!m_bundleId.isAbsent())
            return m_bundleId;
    }
    // A missing identifier is not kept, so the next call reads the settings again.
    const plat::Value id = bundleValue("CFBundleIdentifier", "BundleIdentifier");
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (!id.isAbsent())
        m_bundleId = id;
    return id;
}

plat::Value TesselApplicationEnvironmentImpl::getApplicationName()
{
    TesselLog::shared().trace(TesselLogLevel::kVerbose, this);
    // Read anew on each call, unlike the identifier above, so a missing name is logged every time
    // it is asked for.
    return bundleValue("CFBundleDisplayName", "BundleDisplayName");
}

plat::Value TesselApplicationEnvironmentImpl::getApplicationVersion()
{
    TesselLog::shared().trace(TesselLogLevel::kVerbose, this);
    return bundleValue("CFBundleVersion", "BundleVersion");
}

// Language

plat::Value TesselApplicationEnvironmentImpl::getApplicationLanguageCode()
{
    TesselLog::shared().trace(TesselLogLevel::kVerbose, this);
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    // Absent until restore() or a setter has supplied a language.
    return m_language;
}

plat::Value TesselApplicationEnvironmentImpl::getShortApplicationLanguageCode()
{
    TesselLog::shared().trace(TesselLogLevel::kVerbose, this);
    const plat::Value code = getApplicationLanguageCode();
    // An absent code and codes of at most two characters pass through unchanged; "en-US" is cut to
    // "en".
    if (code.isAbsent() || code.asString().size() <= 2)
        return code;
    return plat::Value::string(code.asString().substr(0, 2));
}

plat::Value TesselApplicationEnvironmentImpl::validatedLanguageCode(const plat::Value& code)
{
    TesselLog& log = TesselLog::shared();
    log.trace(TesselLogLevel::kAll, this);
    // This is the only case that rejects the code. Everything further down only logs, and the text
    // is returned even if it is malformed or names an unknown language.
    if (!TesselUtility::validString(code))
    {
        log.writeBy(TesselLogLevel::kInfo, this, "Language parameter is nil or empty; keeping language at previous value.");
        return plat::Value();
    }
    std::string text = code.asString();
    // Done before matching, because the pattern knows only hyphens: "zh_Hant_TW" is tested and
    // returned as "zh-Hant-TW".
    std::replace(text.begin(), text.end(), '_', '-');
    // Group 1 is the language, group 3 the script and group 5 the region: "zh-Hant-TW" gives zh,
    // Hant and TW. Each part is optional and the last group takes whatever follows, so "en-us"
    // matches too, but with its lower-case region in that last group and group 5 unset. "english"
    // does not match, since a hyphen must follow the language.
    static const std::regex kPattern("^([a-z]{2,3})?(-([A-Z][a-z]{3}))?(-([A-Z]{2}))?(-.*)*$");
    std::smatch match;
    if (!std::regex_search(text, match, kPattern))
    {
        log.writeBy(TesselLogLevel::kError, this,
                    "Malformed language code %s cannot be validated; backend system will likely treat it as en-US.",
                    text.c_str());
    }
    else
    {
        // A group that took no part in the match is skipped, so a code without a language or
        // region is not reported as having an unknown one.
        if (match[1].matched && !plat::IsoCodes::isLanguageCode(match[1].str()))
            log.writeBy(TesselLogLevel::kError, this,
                        "Unknown language field %s in language code %s; backend system will likely treat it as en-US.",
                        match[1].str().c_str(), text.c_str());
        // Tested independently of the language, so one code can produce both log lines.
        if (match[5].matched && !plat::IsoCodes::isCountryCode(match[5].str()))
            log.writeBy(TesselLogLevel::kError, this,
                        "Unknown region field %s in language code %s; backend system will likely treat it as en-US.",
                        match[5].str().c_str(), text.c_str());
    }
    return plat::Value::string(text);
}

// Two questions decide what happens: whether the value is new, and whether it comes from the
// device or from an explicit choice. A new value is stored and announced in both cases; only an
// explicit choice is also written to persistence.
void TesselApplicationEnvironmentImpl::setApplicationLanguageCode(const plat::Value& code, bool fromDevice)
{
    TesselLog& log = TesselLog::shared();
    log.trace(TesselLogLevel::kAll, this);
    const plat::Value validated = validatedLanguageCode(code);
    if (validated.isAbsent())
        return;
    bool same;
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        // Compared and assigned under one lock, so that two callers setting the same new language
        // cannot both see it as a change and announce it twice.
        same = m_language == validated;
        if (same && fromDevice)
        {
            log.writeBy(TesselLogLevel::kDebug, this, "Setting the same language code %s, skipping assignment.",
                        validated.asString().c_str());
            return;
        }
        if (!same)
            m_language = validated;
    }
    // Reached with the lock released, so observers that run during the post do not execute while
    // this thread holds it.
    if (!same)
    {
        log.writeBy(TesselLogLevel::kInfo, this, "Successfully set language code to %s.", validated.asString().c_str());
        plat::NotificationCenter::defaultCenter().post(TesselConstants::kNotificationLanguageChange, this);
        // A device language is not saved, so that a later start follows the device setting again
        // instead of a stale copy.
        if (fromDevice)
            return;
    }
    // Also reached when the value did not change but the choice is explicit. If the device
    // supplied "en-US" and the game then sets "en-US", nothing is announced, but the choice must
    // still be saved to outlast a later change of the device language.
    if (std::shared_ptr<TesselPersistenceImpl> document = store(kTesselStorageDocument))
    {
        log.writeBy(TesselLogLevel::kDebug, this, "Saving language data to persistence.");
        document->setValue(validated, kLanguageKey);
    }
    else
    {
        log.writeBy(TesselLogLevel::kError, this, "Could not get application environment persistence object to save to.");
    }
}

std::string TesselApplicationEnvironmentImpl::getDeviceLanguage()
{
    TesselLog::shared().trace(TesselLogLevel::kAll, this);
    // The user's preferred language is the locale's language and region ("en-US").
    std::string locale = plat::DeviceInfo::fromSystem().locale;
    std::replace(locale.begin(), locale.end(), '_', '-');
    return locale;
}

std::string TesselApplicationEnvironmentImpl::getStandardDeviceLocale()
{
    TesselLog::shared().trace(TesselLogLevel::kAll, this);
    const std::string locale = plat::DeviceInfo::fromSystem().locale;
    // Drops a modifier after the region: "de_DE@euro" becomes "de_DE". Without an '@' the search
    // gives npos and the whole text is kept. The underscore stays, unlike in getDeviceLanguage().
    return locale.substr(0, locale.find('@'));
}

// Folders

std::string TesselApplicationEnvironmentImpl::configurationName()
{
    // The core is held weakly, so it may be gone; the folder name then comes from the unknown
    // configuration.
    std::shared_ptr<TesselBaseCore> core = m_core.lock();
    return TesselBase::configurationToName(core ? core->configuration() : TesselBaseCore::kConfigurationUnknown);
}

// The SDK's folder of this configuration below the platform's folder of that kind.
std::string TesselApplicationEnvironmentImpl::sdkFolder(int kind)
{
    // Only builds the path and creates nothing; setup() makes the folders. No separator is added
    // after the platform's folder, so that one has to end in a slash. An empty result means that
    // the platform gave no folder, and callers test for it.
    Korv::IO::Path::PathString8 folder;
    if (!Korv::IO::GetStorageDirectory(static_cast<Korv::IO::SearchPathDirectory>(kind), folder))
        return {};
    return folder + "Tessel/" + configurationName();
}

std::string TesselApplicationEnvironmentImpl::getDocumentPath()
{
    TesselLog::shared().trace(TesselLogLevel::kVerbose, this);
    return sdkFolder(Korv::IO::kSearchPathDocumentDirectory);
}

std::string TesselApplicationEnvironmentImpl::getCachePath()
{
    TesselLog::shared().trace(TesselLogLevel::kVerbose, this);
    return sdkFolder(Korv::IO::kSearchPathCachesDirectory);
}

std::string TesselApplicationEnvironmentImpl::getTempPath()
{
    TesselLog::shared().trace(TesselLogLevel::kVerbose, this);
    const std::string cache = getCachePath();
    // The empty result must stay empty. With "/temp" appended it would name a folder at the root
    // of the file system, and setup() deletes the contents of the folder returned here.
    return cache.empty() ? cache : cache + "/temp";
}

// Device

std::string TesselApplicationEnvironmentImpl::getDeviceString()
{
    TesselLog::shared().trace(TesselLogLevel::kVerbose, this);
    return plat::DeviceInfo::fromSystem().processor;
}

std::string TesselApplicationEnvironmentImpl::chooseIPAddress(const std::vector<std::pair<std::string, std::string>>& addresses)
{
    // Overwritten by each usable address, so without an en0 the last one in the list wins: given
    // eth0 and then wlan0, the result is the address of wlan0. An en0 ends the search at once,
    // wherever it stands.
    std::string candidate;
    for (const auto& [name, address] : addresses)
    {
        // Tested before the name, so an en0 that has no real address yet does not end the search.
        if (address == "0.0.0.0" || address == "127.0.0.1")
            continue;
        if (name == "en0")
            return address;
        candidate = address;
    }
    // With no usable address, or none at all because the interfaces could not be listed, the
    // loopback address is returned, so the result is never empty.
    return candidate.empty() ? "127.0.0.1" : candidate;
}

std::string TesselApplicationEnvironmentImpl::getIPAddress()
{
    TesselLog::shared().trace(TesselLogLevel::kVerbose, this);
    std::vector<std::pair<std::string, std::string>> addresses;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) == 0)
    {
        for (const ifaddrs* entry = list; entry; entry = entry->ifa_next)
        {
            // An interface without an address has a null pointer here, so that is tested before
            // the family is read. Entries of other families are skipped, because the cast below is
            // valid only for IPv4.
            if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET)
                continue;
            // INET_ADDRSTRLEN has room for the longest dotted IPv4 text and its closing zero.
            char text[INET_ADDRSTRLEN] = {};
            const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
            if (inet_ntop(AF_INET, &address->sin_addr, text, sizeof text))
                addresses.emplace_back(entry->ifa_name, text);
        }
        // Freed only when getifaddrs succeeded. The names and addresses were copied into strings
        // in the loop, so nothing in the vector points into the list.
        freeifaddrs(list);
    }
    return chooseIPAddress(addresses);
}

// Neither a vendor nor an advertising identifier exists on this platform.
plat::Value TesselApplicationEnvironmentImpl::getIdentifierForVendor()
{
    TesselLog::shared().trace(TesselLogLevel::kVerbose, this);
    return plat::Value();
}

plat::Value TesselApplicationEnvironmentImpl::getIdentifierForAdvertiser()
{
    TesselLog::shared().trace(TesselLogLevel::kVerbose, this);
    return plat::Value();
}

std::string TesselApplicationEnvironmentImpl::getCarrier()
{
    TesselLog::shared().trace(TesselLogLevel::kVerbose, this);
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_carrierID;
}

plat::Value TesselApplicationEnvironmentImpl::getCarrierName()
{
    TesselLog::shared().trace(TesselLogLevel::kVerbose, this);
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_carrierName;
}

std::string TesselApplicationEnvironmentImpl::carrierIdentifier(const plat::Value& countryCode, const plat::Value& networkCode,
                                                                const plat::Value& carrierName)
{
    // An absent or empty country gives "000". Together with the network part this makes six digits
    // for codes of up to three: "310" and "12" give "310012".
    const std::string country = countryCode.isString() ? padded(countryCode.asString()) : "000";
    std::string network;
    if (TesselUtility::validString(networkCode))
        network = padded(networkCode.asString());
    else
        network = carrierName.asString() == "Verizon" ? "012" : "000";
    return country + network;
}

void TesselApplicationEnvironmentImpl::updateCarrierInfo()
{
    TesselLog::shared().trace(TesselLogLevel::kAll, this);
    // No telephony here: no carrier, as on a device without a SIM.
    const plat::Value name;
    // Absent codes and an absent name lead to "000000", the value getCarrier() returns here.
    const std::string id = carrierIdentifier(plat::Value(), plat::Value(), name);
    {
        // The id is worked out before the lock is taken, and the log line below uses the locals,
        // so the lock covers just the two assignments.
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        m_carrierName = name;
        m_carrierID = id;
    }
    TesselLog::shared().writeBy(TesselLogLevel::kDebug, this, "Carrier identifier [mccCode][mncCode]: %s carrier name: %s",
                                id.c_str(), name.description().c_str());
}

// Parameters

plat::Value::Dictionary TesselApplicationEnvironmentImpl::generateParameterDictionary()
{
    TesselLog::shared().trace(TesselLogLevel::kAll, this);
    // One reading supplies the system name, version and locale below; getDeviceLanguage() makes
    // its own.
    const plat::DeviceInfo device = plat::DeviceInfo::fromSystem();
    const std::string locale = device.locale;
    // The country is the two characters after the first underscore: in "en_US" it stands at index
    // 2, and substr(3, 2) gives "US". Without an underscore the country is an empty text.
    const size_t region = locale.find('_');
    // Wraps every entry as a text, the tracking flag included, so readers of the dictionary get
    // "true" as a string and not a boolean.
    auto text = [](const std::string& value) { return plat::Value::string(value); };
    plat::Value::Dictionary parameters = {
        {"idfa", text(TesselUtility::safeNSString(getIdentifierForAdvertiser()))},
        {"idfv", text(TesselUtility::safeNSString(getIdentifierForVendor()))},
        {"systemName", text(device.systemName)},
        {"systemVersion", text(device.systemVersion)},
        {"deviceLanguage", text(getDeviceLanguage())},
        {"deviceLocale", text(locale)},
        // Without an advertising identifier, advertising tracking counts as limited.
        {"limitAdTracking", text("true")},
        {"countryCode", text(region == std::string::npos ? std::string() : locale.substr(region + 1, 2))},
        {"platform", text("iOS")},
    };
    // No named pasteboard here, so no social network attribution id.
    return parameters;
}

plat::Value TesselApplicationEnvironmentImpl::getParameter(const std::string& key)
{
    TesselLog::shared().trace(TesselLogLevel::kVerbose, this);
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    // Looked up with find, not the index operator, which would add an empty entry for an unknown
    // key. onNetworkAvailable() counts keys to see whether an attribution is known, so a mere
    // question must not create one.
    auto found = m_parameters.find(key);
    return found == m_parameters.end() ? plat::Value() : found->second;
}

// Age compliance

int32_t TesselApplicationEnvironmentImpl::getAgeCompliance()
{
    TesselLog& log = TesselLog::shared();
    log.trace(TesselLogLevel::kVerbose, this);
    std::shared_ptr<TesselPersistenceImpl> cache = store(kTesselStorageCache);
    // A missing cache store is treated like a missing time, and both give -1. A stored time
    // therefore also proves that the cache pointer used further down is not null.
    const plat::Value retrieved = cache ? cache->getValue(kTimeRetrievedKey) : plat::Value();
    if (!retrieved.isDate())
    {
        log.writeBy(TesselLogLevel::kInfo, this,
                    "Application Environment: getAgeCompliance- No stored value in persistance. Call refreshAgeCompliance and "
                    "listen for 'NOTIFICATION_AGE_COMPLIANCE_REFRESHED' to retrieve minAgeCompliance.");
        return -1;
    }
    // The age is rounded down to whole seconds and must exceed the limit, so a value exactly as
    // old as the limit still counts.
    if (std::floor(TesselClock::now() - retrieved.secondsSince1970()) > kAgeComplianceLifetime)
    {
        log.writeBy(TesselLogLevel::kInfo, this,
                    "Application Environment: getAgeCompliance- Stored value is older than 24 hours. Call refreshAgeCompliance "
                    "and listen for 'NOTIFICATION_AGE_COMPLIANCE_REFRESHED' to retrieve minAgeCompliance.");
        return -1;
    }
    // refreshAgeCompliance() saves the number as text, so it is parsed here: "16" gives 16, and a
    // text without leading digits gives 0.
    return static_cast<int32_t>(std::atoi(cache->getValue(kAgeRequirementKey).asString().c_str()));
}

void TesselApplicationEnvironmentImpl::refreshAgeCompliance()
{
    TesselLog& log = TesselLog::shared();
    log.trace(TesselLogLevel::kVerbose, this);
    // When the network is not usable, this call has also subscribed to status changes, and
    // onNetworkAvailable() starts the refresh again. No result is posted for the postponed
    // attempt.
    if (!checkAndListenForNetworkStatus())
    {
        log.writeBy(TesselLogLevel::kDebug, this, "Adding network observer for age compliance refresh");
        return;
    }
    std::shared_ptr<TesselBrivoxNetwork> network = TesselBrivoxNetwork::getComponent();
    if (!network)
        return;
    // The first callback runs once the request is prepared: it looks up the server address at that
    // moment and sends the request itself. Neither callback captures the environment, so both can
    // run after it is gone; they reach the log, the store and the notification centre through
    // static calls.
    auto request = std::make_shared<TesselBrivoxRequest>(kAgeRequirementsApi, TesselHttpRequest::kGet,
                                                         [](TesselBrivoxRequest& prepared) {
        TesselLog::shared().writeTitle(TesselLogLevel::kInfo, kEnvironmentTitle, "TesselBrivoxRequest completed; request callback triggered");
        std::shared_ptr<TesselBrivoxEnvironment> backend = TesselBrivoxEnvironment::getComponent();
        const plat::Value server = backend ? backend->getServerUrlWithKey(kGeoIpServerKey) : plat::Value();
        prepared.setBaseUrl(server.asString());
        prepared.send();
    });
    network->sendRequest(request, [](const std::shared_ptr<TesselBrivoxNetworkConnection>& connection) {
        TesselLog& log = TesselLog::shared();
        log.writeTitle(TesselLogLevel::kInfo, kEnvironmentTitle, "TesselBrivoxNetworkConnection completed; completion callback triggered");
        const plat::Value body = connection->response()->jsonData();
        // The checks below run from the general to the particular, and the first that fails
        // decides the error: the connection, the shape of the body, the server's own code, then
        // the age itself. The later ones index the body and so rely on its being a dictionary.
        const plat::Value responseError = connection->response()->error();
        plat::Value error;
        if (!responseError.isAbsent())
            error = responseError;
        else if (!body.isDictionary())
            error = TesselError::errorWithErrorCode(TesselError::kInvalidResponse, "Empty response from server");
        else if (body["code"].isNumber() && body["code"].asDouble() > 0)
            error = TesselError::make(plat::Value(), TesselConstants::kBrivoxServerErrorDomain, body["code"].asInt64(),
                                      TesselUtility::validString(body["message"]) ? body["message"] : plat::Value());
        else if (!body["agerequirements"].isDictionary())
            error = TesselError::errorWithErrorCode(TesselError::kInvalidResponse,
                                                    "Invalid response from server about age requirements.");
        else if (const plat::Value& age = body["agerequirements"]["minLegalRegAge"]; !age.isNumber() || !(age.asDouble() > 0))
            error = TesselError::errorWithErrorCode(TesselError::kInvalidResponse,
                                                    "Invalid response from server about minimum age as %s.",
                                                    age.description().c_str());
        else if (std::shared_ptr<TesselPersistenceImpl> cache = store(kTesselStorageCache))
        {
            // Written only after every check has passed, so a failed refresh leaves the earlier
            // time and age in place, and getAgeCompliance() can go on using them until they
            // expire. The two entries belong together: the time decides whether the age is
            // believed.
            cache->setValue(plat::Value::dateSince1970(TesselClock::now()), kTimeRetrievedKey);
            cache->setValue(plat::Value::string(std::to_string(age.asInt64())), kAgeRequirementKey);
        }

        // A success carries the result alone; a failure adds the error under its own key, so
        // listeners should look at the result first.
        plat::Value::Dictionary result;
        if (!error.isAbsent())
        {
            log.writeTitle(TesselLogLevel::kError, "AppEnv",
                           "Application Environment: refreshAgeCompliance - Error during refresh: %s",
                           TesselError::description(error).c_str());
            result = {{TesselConstants::kKeyResult, plat::Value::string(TesselConstants::kValueResultFailure)},
                      {TesselConstants::kKeyError, error}};
        }
        else
        {
            result = {{TesselConstants::kKeyResult, plat::Value::string(TesselConstants::kValueResultSuccess)}};
        }
        // Posted for a failure as well as a success, so a listener is not left waiting once the
        // request has completed. The sender is null because the environment is not captured.
        plat::NotificationCenter::defaultCenter().post(TesselConstants::kNotificationAgeComplianceRefreshed, nullptr,
                                                       plat::Value::dictionary(std::move(result)));
    });
}

bool TesselApplicationEnvironmentImpl::checkAndListenForNetworkStatus()
{
    TesselLog::shared().trace(TesselLogLevel::kAll, this);
    // Held over both the status test and the flag, so that two threads finding the network down
    // cannot both subscribe.
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    std::shared_ptr<TesselNetwork> network = TesselNetwork::getComponent();
    // A missing network component counts as an unusable network.
    const bool usable = network && network->getNetworkStatus() == TesselNetwork::kStatusOk;
    // The flag allows one subscription at a time, however many callers are waiting;
    // onNetworkAvailable() clears it.
    if (!usable && !m_listeningForNetworkStatusChange)
    {
        m_listeningForNetworkStatusChange = true;
        // The observer holds only a weak reference, so the subscription stored in the environment
        // does not keep the environment alive.
        const std::weak_ptr<TesselApplicationEnvironmentImpl> weak = weak_from_this();
        // The subscription is the environment's own: it ends with it.
        m_networkObserver = plat::NotificationCenter::defaultCenter().addObserver(
            TesselConstants::kNotificationNetworkStatusChange, nullptr, [weak](const plat::Notification& notification) {
                // The locked pointer keeps the environment alive until the handler has returned.
                if (std::shared_ptr<TesselApplicationEnvironmentImpl> self = weak.lock())
                    self->onNetworkAvailable(notification);
            });
    }
    return usable;
}

void TesselApplicationEnvironmentImpl::onNetworkAvailable(const plat::Notification& notification)
{
    TesselLog::shared().trace(TesselLogLevel::kAll, this);
    if (notification.name != TesselConstants::kNotificationNetworkStatusChange)
        return;
    bool askAttribution;
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        // Must happen before the refresh below. Any status change leads here, not only one to a
        // usable network, so the refresh may find the network still down; with the flag still set
        // it would not subscribe again and the next change would go unnoticed.
        m_listeningForNetworkStatusChange = false;
        m_networkObserver.cancel();
        // Asked only if neither answer is known; one of the two is enough to skip it.
        askAttribution = !m_parameters.count(kIadAttributionKey) && !m_parameters.count(kIadAttributionDetailsKey);
    }
    // Called outside the block above, so the request is not started with the lock held.
    refreshAgeCompliance();
    if (askAttribution)
        requestAttributionData();
}

// Attribution: the ad service does not exist on this platform, so only stored answers count.

void TesselApplicationEnvironmentImpl::requestAttributionData()
{
    TesselLog::shared().trace(TesselLogLevel::kAll, this);
    TesselLog::shared().writeBy(TesselLogLevel::kDebug, this,
                                "requesetAttributionData(): iOS version does not support iAdAttribution.");
}

void TesselApplicationEnvironmentImpl::requestAttributionFromStore(const char* key, const char* foundLine, const char* waitLine)
{
    std::shared_ptr<TesselPersistenceImpl> cache = store(kTesselStorageCache);
    const plat::Value stored = cache ? cache->getStringValue(key) : plat::Value();
    // An empty stored text counts as no answer. A valid one is copied into m_parameters, from
    // where getParameter() returns it under the same key.
    if (TesselUtility::validString(stored))
    {
        TesselLog::shared().writeBy(TesselLogLevel::kDebug, this, "%s", foundLine);
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        m_parameters[key] = stored;
        return;
    }
    // With a usable network nothing more happens and the parameter stays unset. Otherwise this
    // call subscribes, unless a subscription already exists, and the line is logged either way.
    if (!checkAndListenForNetworkStatus())
        TesselLog::shared().writeBy(TesselLogLevel::kDebug, this, "%s", waitLine);
}

void TesselApplicationEnvironmentImpl::requestIAdAttributionDataDetails()
{
    TesselLog::shared().trace(TesselLogLevel::kAll, this);
    requestAttributionFromStore(kIadAttributionDetailsKey,
                                "requestIAdAttributionDataDetails(): iAdAttributionDataDetails found in persistence.",
                                "requestIAdAttributionDataDetails(): Network Status is NOT OK. Listening for status change.");
}

void TesselApplicationEnvironmentImpl::requestIAdAttributionData()
{
    TesselLog::shared().trace(TesselLogLevel::kAll, this);
    requestAttributionFromStore(kIadAttributionKey, "requestIAdAttributionData(): iAdAttributionData found in persistence.",
                                "requestIAdAttributionData(): Network Status is NOT OK. Listening for status change.");
}

bool TesselApplicationEnvironmentImpl::getIadAttribution()
{
    TesselLog::shared().trace(TesselLogLevel::kVerbose, this);
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_iadAttribution;
}

// Player ids

plat::Value::Dictionary TesselApplicationEnvironmentImpl::getPlayerIdMap()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    // Returned by value, so the caller gets a copy and cannot change the map behind the lock.
    return m_playerIdMap;
}

void TesselApplicationEnvironmentImpl::setPlayerId(const plat::Value& value, const plat::Value& key)
{
    TesselLog& log = TesselLog::shared();
    if (!TesselUtility::validString(key))
    {
        log.writeBy(TesselLogLevel::kWarn, this, "setPlayerId: Empty/Null key");
        return;
    }
    const std::string& name = key.asString();
    // Absent and empty values are treated alike from here on: both mean that the entry is to be
    // removed.
    const std::string newValue = TesselUtility::safeNSString(value);
    plat::Value map;
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        auto found = m_playerIdMap.find(name);
        // A missing entry reads as empty, so removing a key that is not there compares equal and
        // ends below without a notification. Setting "a" over "a" ends there too; setting an empty
        // value over "a" goes on and removes the entry.
        const std::string current = found == m_playerIdMap.end() ? std::string() : found->second.asString();
        if (current == newValue)
        {
            log.writeBy(TesselLogLevel::kVerbose, this,
                        "setPlayerId: [%s = %s] skipped. Same key/value exists ot the new value to be set is empty", name.c_str(),
                        newValue.c_str());
            return;
        }
        if (!newValue.empty())
        {
            m_playerIdMap[name] = plat::Value::string(newValue);
            log.writeBy(TesselLogLevel::kVerbose, this, "setPlayerId: [%s = %s] success", name.c_str(), newValue.c_str());
        }
        else
        {
            m_playerIdMap.erase(name);
            log.writeBy(TesselLogLevel::kVerbose, this, "setPlayerId: Empty value. Removed entry for key %s", name.c_str());
        }
        // A snapshot taken under the lock, so listeners receive the map as this change left it,
        // even if another thread alters it before the post.
        map = plat::Value::dictionary(m_playerIdMap);
    }
    plat::NotificationCenter::defaultCenter().post(TesselConstants::kNotificationPlayerIdMapChange, this, map);
}

plat::Value TesselApplicationEnvironmentImpl::getGameSpecifiedPlayerId()
{
    TesselLog::shared().trace(TesselLogLevel::kVerbose, this);
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    // Looks in the same map as the other ids, so setPlayerId() with this key changes the answer
    // too, but without saving it.
    auto found = m_playerIdMap.find(kGamePlayerIdKey);
    return found == m_playerIdMap.end() ? plat::Value() : found->second;
}

void TesselApplicationEnvironmentImpl::setGameSpecifiedPlayerId(const plat::Value& playerId)
{
    TesselLog::shared().trace(TesselLogLevel::kVerbose, this);
    // The map comes first and announces the change, if there is one. The write below follows in
    // any case, also when the id was already the same.
    setPlayerId(playerId, plat::Value::string(kGamePlayerIdKey));
    // An empty id is written as it is; restore() ignores an empty text, so the next start has no
    // player id.
    if (std::shared_ptr<TesselPersistenceImpl> document = store(kTesselStorageDocument))
        document->setValue(playerId.isString() ? playerId : plat::Value(), kGameSpecifiedIdKey);
    else
        TesselLog::shared().writeTitle(TesselLogLevel::kWarn, kEnvironmentTitle,
                                       "Persistence is null - Couldn't save Game Specified Player ID to Persistence");
}

// Stages

void TesselApplicationEnvironmentImpl::setup()
{
    TesselLog& log = TesselLog::shared();
    // What earlier runs (or older versions) left with looser modes is made private first: the
    // services' folders below the documents and the caches, and the preferences.
    for (const int kind : {Korv::IO::kSearchPathDocumentDirectory, Korv::IO::kSearchPathCachesDirectory})
    {
        Korv::IO::Path::PathString8 root;
        if (Korv::IO::GetStorageDirectory(static_cast<Korv::IO::SearchPathDirectory>(kind), root))
        {
            // The folder above the configuration's own, so the trees of the other configurations
            // are covered too.
            TesselUtility::makeStoredTreePrivate(root + "Tessel");
            if (kind == Korv::IO::kSearchPathDocumentDirectory)
                TesselUtility::makeStoredTreePrivate(root + TesselUtility::kUserDefaultsFile);
        }
    }
    const std::string document = getDocumentPath();
    const std::string temp = getTempPath();
    // Reported when a path is empty, since the test below then stops before makeFolders can put in
    // a reason of its own.
    std::string error = "no storage folder";
    // Evaluated from left to right: both paths are known to be non-empty before anything is
    // created, and the temporary folder is made only after the document folder.
    if (document.empty() || temp.empty() || !makeFolders(document, error) || !makeFolders(temp, error))
    {
        log.writeBy(TesselLogLevel::kFatal, this, "Cannot create necessary folder for error %s", error.c_str());
        return;
    }
    std::error_code code;
    // With the error code argument, a folder that cannot be opened gives an empty loop instead of
    // an exception.
    for (const auto& entry : std::filesystem::directory_iterator(temp, code))
    {
        log.writeBy(TesselLogLevel::kVerbose, this, "Delete temp file %s", entry.path().filename().c_str());
        // A code of its own for each entry: one that cannot be removed is left behind and the loop
        // goes on.
        std::error_code removeCode;
        std::filesystem::remove_all(entry.path(), removeCode);
    }
}

void TesselApplicationEnvironmentImpl::restore()
{
    TesselLog& log = TesselLog::shared();
    if (std::shared_ptr<TesselPersistenceImpl> document = store(kTesselStorageDocument))
    {
        const plat::Value playerId = document->getStringValue(kGameSpecifiedIdKey);
        if (TesselUtility::validString(playerId))
        {
            std::lock_guard<std::recursive_mutex> guard(m_lock);
            // Put straight into the map instead of through setPlayerId(), so restoring posts no
            // change and writes nothing back.
            m_playerIdMap[kGamePlayerIdKey] = playerId;
            log.writeBy(TesselLogLevel::kDebug, this, "Restored Game Player ID (%s) from persistence.",
                        playerId.asString().c_str());
        }
        const plat::Value language = document->getStringValue(kLanguageKey);
        if (TesselUtility::validString(language))
        {
            std::lock_guard<std::recursive_mutex> guard(m_lock);
            // Also assigned directly: no notification is posted and the text is not validated
            // again. Only explicit choices are saved, so a stored language takes precedence over
            // the device's.
            m_language = language;
            log.writeBy(TesselLogLevel::kDebug, this, "Restored language (%s) from persistence.", language.asString().c_str());
        }
        else
        {
            log.writeBy(TesselLogLevel::kDebug, this,
                        "Unable to restore language from persistence. Setting language to device language.");
            // Passing true marks the language as the device's, so it is announced but not saved,
            // and the next start asks the device again.
            setApplicationLanguageCode(plat::Value::string(getDeviceLanguage()), true);
        }
    }
    else
    {
        // Without a store the device language is still set, so the application has a language even
        // when nothing can be read.
        setApplicationLanguageCode(plat::Value::string(getDeviceLanguage()), true);
        log.writeTitle(TesselLogLevel::kWarn, kEnvironmentTitle,
                       "Persistence is null - Couldn't read Game Specified Player ID or Language from Persistence");
    }
    requestAttributionData();
}

void TesselApplicationEnvironmentImpl::resume()
{
    // Only the carrier is refreshed. m_parameters was filled in the constructor and is not
    // rebuilt, so a locale changed in the meantime shows in getDeviceLanguage() but not in
    // getParameter("deviceLanguage").
    updateCarrierInfo();
}
