#pragma once
// The record of what the backend's director told this installation, with the identities the
// start-up sequence obtained: the director's whole answer, the server base URLs by key, the
// backend device id, the anonymous backend id, the anonymous user token (a credential: never
// logged) and when the answer came. It answers the environment's read operations; the
// environment component keeps the current one and compares each new one with it.
//
// Stored as a keyed-archive record of the class "TesselEnvironmentDataContainer":
// "dataVersion" (2), "m_getDirectionResponseDictionary", "m_serverUrls", "m_korvDeviceId",
// "m_brivoxAnonymousId", "m_lastDirectorResponseTimestamp", "m_anonymousUserToken".
//
// Threads: a plain value. The start-up sequence fills a new one alone; once it is the
// environment's, the environment's lock guards it.

#include <plat/Value.h>

#include <cstdint>
#include <optional>
#include <set>
#include <string>

class TesselEnvironmentDataContainer
{
public:
    static constexpr const char* kClassName = "TesselEnvironmentDataContainer";
    static constexpr int64_t kDataVersion = 2;
    static constexpr int32_t kInvalidIntValue = -1; // TESSEL_BRIVOX_ENVIRONMENT_INVALID_INT_VALUE

    // Answers of the read protocol.
    plat::Value getKorvDeviceId() const { return m_korvDeviceId; }
    plat::Value getBrivoxId() const { return m_brivoxAnonymousId; }
    // "sellId", "productId", "hwId" as decimal text (a text value as it stands).
    plat::Value getSellId() const { return numberText("sellId"); }
    plat::Value getProductId() const { return numberText("productId"); }
    plat::Value getKorvHardwareId() const { return numberText("hwId"); }
    // "clientId", "clientSecret", "mdmAppKey": non-empty texts only.
    plat::Value getVerrinClientId() const { return nonEmptyText("clientId"); }
    plat::Value getVerrinClientSecret() const { return nonEmptyText("clientSecret"); }
    plat::Value getZerlMdmAppKey() const { return nonEmptyText("mdmAppKey"); }
    plat::Value getServerUrlWithKey(const std::string& key) const;
    // "appUpgrade" 0, 1 or 2; 0 for anything else.
    int32_t getLatestAppVersionCheckResult() const;
    // "telemetryFreq" in seconds; -1 without one.
    int32_t getTrackingPostInterval() const;
    plat::Value getAnonymousUserToken() const { return m_anonymousUserToken; }
    bool isFeatureDisabled(const std::string& feature) const;

    // The names of what differs from the previous record (none: every row changed); nullopt
    // when nothing did. Text rows count as unchanged only when both are equal texts, so a
    // value absent from both counts as changed.
    std::optional<std::set<std::string>> getKeysOfDifferences(const TesselEnvironmentDataContainer* previous) const;

    // The keyed-archive record, and back (a record of another class gives none).
    plat::Value encode() const;
    static std::optional<TesselEnvironmentDataContainer> decode(const plat::Value& record);

    // Plain fields, stored and returned without checks.
    const plat::Value& getDirectionResponseDictionary() const { return m_getDirectionResponseDictionary; }
    void setGetDirectionResponseDictionary(plat::Value answer) { m_getDirectionResponseDictionary = std::move(answer); }
    const plat::Value::Dictionary& serverUrls() const { return m_serverUrls; }
    void setServerUrls(plat::Value::Dictionary urls) { m_serverUrls = std::move(urls); }
    const plat::Value& korvDeviceId() const { return m_korvDeviceId; }
    void setKorvDeviceId(plat::Value id) { m_korvDeviceId = std::move(id); }
    const plat::Value& brivoxAnonymousId() const { return m_brivoxAnonymousId; }
    void setBrivoxAnonymousId(plat::Value id) { m_brivoxAnonymousId = std::move(id); }
    const plat::Value& anonymousUserToken() const { return m_anonymousUserToken; }
    void setAnonymousUserToken(plat::Value token) { m_anonymousUserToken = std::move(token); }
    // A date, or absent.
    const plat::Value& mostRecentDirectorResponseTimestamp() const { return m_lastDirectorResponseTimestamp; }
    void setMostRecentDirectorResponseTimestamp(plat::Value date) { m_lastDirectorResponseTimestamp = std::move(date); }

private:
    plat::Value numberText(const char* key) const;
    plat::Value nonEmptyText(const char* key) const;

    plat::Value m_getDirectionResponseDictionary; // the director's answer (a map)
    plat::Value::Dictionary m_serverUrls;         // server key to base URL
    plat::Value m_korvDeviceId;
    plat::Value m_brivoxAnonymousId;
    plat::Value m_anonymousUserToken;
    plat::Value m_lastDirectorResponseTimestamp;
};
