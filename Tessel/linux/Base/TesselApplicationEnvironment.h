#pragma once
// The component that answers every question about the device and the application: bundle
// identifier, name and version, the application's language, the device's language and locale,
// the SDK's folders, carrier, machine, IP address, identifiers, a start-up snapshot of device
// parameters, the player ids the game registers, the minimum legal age of the device's region
// (from the backend) and the install attribution of the ad service (none on this platform).
//
// Folders: <documents>/Tessel/<configuration>, <caches>/Tessel/<configuration> and its "temp",
// each mode 0700.
//
// Notifications: "tessel.notification.languageChange" (a different language was assigned),
// "tessel.notification.pidMapChange" (with the player-id map), and
// "tessel.notification.age_compliance_refreshed" ({"result": "1"} or {"result": "0",
// "error": ...}).
//
// Threads: used from the main thread and from the backend client's and tracking's threads;
// one lock guards the language, the identifiers, the player ids and the parameters.

#include "TesselComponent.h"

#include <plat/NotificationCenter.h>
#include <plat/Value.h>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class TesselBaseCore;

class TesselApplicationEnvironment : public TesselComponent
{
public:
    static constexpr const char* kComponentId = "com.korv.tessel.environment.application";

    // The core's environment (no activity check); null once the core is destroyed.
    static std::shared_ptr<TesselApplicationEnvironment> getComponent();

    virtual plat::Value getApplicationBundleId() = 0;
    virtual plat::Value getApplicationVersion() = 0;
    virtual plat::Value getApplicationLanguageCode() = 0;
    virtual plat::Value getShortApplicationLanguageCode() = 0;
    virtual void setApplicationLanguageCode(const plat::Value& code) = 0;
    virtual std::string getDeviceLanguage() = 0;
    virtual std::string getStandardDeviceLocale() = 0;
    virtual std::string getDeviceString() = 0;
    virtual plat::Value getIdentifierForVendor() = 0;
    virtual std::string getDocumentPath() = 0;
    virtual std::string getCachePath() = 0;
    virtual std::string getTempPath() = 0;
};

class TesselApplicationEnvironmentImpl : public TesselApplicationEnvironment,
                                         public TesselLogSource,
                                         public std::enable_shared_from_this<TesselApplicationEnvironmentImpl>
{
public:
    static constexpr const char* kGamePlayerIdKey = "gamePlayerId";
    static constexpr double kAgeComplianceLifetime = 86399.0; // seconds an answer stays fresh
    static constexpr const char* kAgeRequirementsApi = "/rest/agerequirements/ip";
    static constexpr const char* kGeoIpServerKey = "geoip.url";

    explicit TesselApplicationEnvironmentImpl(const std::shared_ptr<TesselBaseCore>& core);

    std::string getComponentId() const override { return kComponentId; }
    std::string getLogSourceTitle() const override { return "AppEnv"; }
    void setup() override;
    void restore() override;
    void resume() override;

    // The settings "CFBundleIdentifier", "CFBundleDisplayName", "CFBundleVersion"; absent
    // (with a fatal line) when missing or empty.
    plat::Value getApplicationBundleId() override;
    plat::Value getApplicationName();
    plat::Value getApplicationVersion() override;

    plat::Value getApplicationLanguageCode() override;
    plat::Value getShortApplicationLanguageCode() override;
    void setApplicationLanguageCode(const plat::Value& code) override { setApplicationLanguageCode(code, false); }
    void setApplicationLanguageCode(const plat::Value& code, bool fromDevice);
    // "_" becomes "-"; warnings for a malformed code or an unknown language or region, which
    // never reject a non-empty code; absent for an absent or empty code.
    plat::Value validatedLanguageCode(const plat::Value& code);
    std::string getDeviceLanguage() override;
    std::string getStandardDeviceLocale() override;

    std::string getDocumentPath() override;
    std::string getCachePath() override;
    std::string getTempPath() override;

    std::string getDeviceString() override;
    std::string getIPAddress();
    plat::Value getIdentifierForVendor() override;
    plat::Value getIdentifierForAdvertiser();
    std::string getCarrier();
    plat::Value getCarrierName();
    void updateCarrierInfo();

    plat::Value::Dictionary generateParameterDictionary();
    plat::Value getParameter(const std::string& key);

    // The stored minimum age; -1 when none is stored or it is older than a day.
    int32_t getAgeCompliance();
    void refreshAgeCompliance();
    bool checkAndListenForNetworkStatus();
    void onNetworkAvailable(const plat::Notification& notification);

    void requestAttributionData();
    void requestIAdAttributionDataDetails();
    void requestIAdAttributionData();
    bool getIadAttribution();

    plat::Value::Dictionary getPlayerIdMap();
    void setPlayerId(const plat::Value& value, const plat::Value& key);
    plat::Value getGameSpecifiedPlayerId();
    void setGameSpecifiedPlayerId(const plat::Value& playerId);

    // The rules behind the device facts, over given inputs.
    static std::string carrierIdentifier(const plat::Value& countryCode, const plat::Value& networkCode,
                                         const plat::Value& carrierName);
    // IPv4 addresses by interface, in the system's order.
    static std::string chooseIPAddress(const std::vector<std::pair<std::string, std::string>>& addresses);

private:
    plat::Value bundleValue(const char* key, const char* name);
    std::string configurationName();
    std::string sdkFolder(int kind);
    // The attribution steps this platform has: a stored answer, or waiting for the network.
    void requestAttributionFromStore(const char* key, const char* foundLine, const char* waitLine);

    std::weak_ptr<TesselBaseCore> m_core;
    std::recursive_mutex m_lock; // guards every field below
    plat::Value m_language;
    plat::Value m_bundleId;
    plat::Value::Dictionary m_playerIdMap;
    std::string m_carrierID;
    plat::Value m_carrierName;
    bool m_iadAttribution = false;
    plat::Value::Dictionary m_parameters;
    bool m_listeningForNetworkStatusChange = false;
    plat::NotificationCenter::Subscription m_networkObserver;
};
