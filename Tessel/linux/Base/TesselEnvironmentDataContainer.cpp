/*
 * Reads typed answers out of the director's loosely typed response, compares two records and
 * converts a record to and from its archived form. The response is kept as received and
 * interpreted at each read, so a value of the wrong type turns into an absent value or a default
 * at the getter and not when it is stored. The comparison goes through the same getters, so it
 * sees what callers see and not the raw values. encode and decode share their field names, which
 * must stay the same on both sides.
 */
#include "TesselEnvironmentDataContainer.h"

#include "TesselLog.h"
#include "TesselUtility.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {

// A 32-bit integer held by a JSON number; none for fractions, texts and what does not fit.
std::optional<int32_t> int32Of(const plat::Value& value)
{
    if (!value.isNumber())
        return std::nullopt;
    // The range is checked on the double, before any narrowing; both int32 limits are exact as
    // doubles. So 2.0 gives 2, while 2.5 and 2147483648 give none.
    const double real = value.asDouble();
    if (!std::isfinite(real) || real != std::floor(real) || real < std::numeric_limits<int32_t>::min() ||
        real > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return static_cast<int32_t>(value.asInt64());
}

struct DifferenceRow
{
    const char* serverKey; // null: read with the named operation instead
    const char* changeName;
};

// Left is the key looked up in m_serverUrls, right the name reported when its URL differs. A new
// row is enough to have another server compared.
const DifferenceRow kServerRows[] = {
    {"akamai.url", "ENVIRONMENT_KEY_SERVER_URL_AKAMAI"},
    {"dmg.url", "ENVIRONMENT_KEY_SERVER_URL_DYNAMIC_MORE_GAMES"},
    {"drennel.url", "ENVIRONMENT_KEY_SERVER_URL_DRENNEL"},
    {"avatars.url", "ENVIRONMENT_KEY_SERVER_URL_OSTREV_AVATAR"},
    {"ostrevcasualapp.url", "ENVIRONMENT_KEY_SERVER_URL_OSTREV_CASUAL_APP"},
    {"ostrevcasualserver.url", "ENVIRONMENT_KEY_SERVER_URL_OSTREV_CASUAL_SERVER"},
    {"friends.url", "ENVIRONMENT_KEY_SERVER_URL_OSTREV_FRIENDS"},
    {"geoip.url", "ENVIRONMENT_KEY_SERVER_URL_BRIVOX_CENTRAL_IP_GEOLOCATION"},
    {"brivox.director", "ENVIRONMENT_KEY_SERVER_URL_BRIVOX_DIRECTOR"},
    {"brivox.m2u", "ENVIRONMENT_KEY_SERVER_URL_BRIVOX_MESSAGE_TO_USER"},
    {"brivox.pns", "ENVIRONMENT_KEY_SERVER_URL_BRIVOX_PUSH_NOTIFICATION"},
    {"brivox.s2s", "ENVIRONMENT_KEY_SERVER_URL_BRIVOX_S2S"},
    {"brivox.tracking", "ENVIRONMENT_KEY_SERVER_URL_BRIVOX_TRACKING"},
    {"brivox.user", "ENVIRONMENT_KEY_SERVER_URL_BRIVOX_USER"},
    {"korvdp.friends.host", "ENVIRONMENT_KEY_SERVER_URL_KORVDP_FRIENDS_HOST"},
};

// Unchanged only when the new value is a text equal to the old one.
bool sameText(const plat::Value& current, const plat::Value& previous)
{
    // The type is checked on both sides first, so an absent value equals nothing, not even another
    // absent one.
    return current.isString() && previous.isString() && current.asString() == previous.asString();
}

plat::Value textOrNone(const plat::Value& value) { return value.isString() ? value : plat::Value(); }

} // namespace

plat::Value TesselEnvironmentDataContainer::numberText(const char* key) const
{
    const plat::Value& value = m_getDirectionResponseDictionary[key];
    if (value.isString())
        return value;
    if (!value.isNumber())
        return plat::Value();
    const double real = value.asDouble();
    char buffer[64];
    std::to_chars_result written{};
    // Whole numbers are written as integers because the shortest form of a double may use an
    // exponent: 1000000 would become "1e+06". The bound 9.0e18 stays below the int64 maximum of
    // about 9.22e18, so asInt64 can hold the value. Others, such as 1.5, are written as doubles.
    if (std::isfinite(real) && real == std::floor(real) && std::fabs(real) < 9.0e18)
        written = std::to_chars(buffer, buffer + sizeof buffer, value.asInt64());
    else
        written = std::to_chars(buffer, buffer + sizeof buffer, real);
    return plat::Value::string(std::string(buffer, written.ptr));
}

plat::Value TesselEnvironmentDataContainer::nonEmptyText(const char* key) const
{
    const plat::Value& value = m_getDirectionResponseDictionary[key];
    return TesselUtility::validString(value) ? value : plat::Value();
}

plat::Value TesselEnvironmentDataContainer::getServerUrlWithKey(const std::string& key) const
{
    // Uses find, so asking for an unknown key gives an absent value and adds no entry.
    auto found = m_serverUrls.find(key);
    return found == m_serverUrls.end() ? plat::Value() : found->second;
}

int32_t TesselEnvironmentDataContainer::getLatestAppVersionCheckResult() const
{
    const std::optional<int32_t> result = int32Of(m_getDirectionResponseDictionary["appUpgrade"]);
    // Only a whole number from 0 to 2 passes: 3, 1.5 and the text "1" all give 0, the same answer
    // as a missing field.
    return result && *result >= 0 && *result <= 2 ? *result : 0;
}

int32_t TesselEnvironmentDataContainer::getTrackingPostInterval() const
{
    // Only the type and the int32 range are checked, so 0 or a negative number from the director
    // is passed on as it is.
    return int32Of(m_getDirectionResponseDictionary["telemetryFreq"]).value_or(kInvalidIntValue);
}

bool TesselEnvironmentDataContainer::isFeatureDisabled(const std::string& feature) const
{
    for (const plat::Value& item : m_getDirectionResponseDictionary["disabledFeatures"].asArray())
    {
        // The match is exact, including case; entries that are not texts are skipped.
        if (item.isString() && item.asString() == feature)
            return true;
    }
    return false;
}

std::optional<std::set<std::string>> TesselEnvironmentDataContainer::getKeysOfDifferences(
    const TesselEnvironmentDataContainer* previous) const
{
    // An empty record stands in for a missing previous one. Each text row then counts as changed,
    // but the version check row only for a result of 1 or 2, because the empty record answers 0 as
    // well.
    static const TesselEnvironmentDataContainer kNone;
    const TesselEnvironmentDataContainer& old = previous ? *previous : kNone;
    std::set<std::string> changes;
    const auto compare = [&](const plat::Value& current, const plat::Value& before, const char* name) {
        if (!sameText(current, before))
            changes.insert(name);
    };
    // Ids are compared as the text their getters give, so a product id that changes from the
    // number 123 to the text "123" is no change.
    compare(getKorvDeviceId(), old.getKorvDeviceId(), "ENVIRONMENT_KEY_KORVDEVICEID");
    compare(getKorvHardwareId(), old.getKorvHardwareId(), "ENVIRONMENT_KEY_KORVHARDWAREID");
    compare(getBrivoxId(), old.getBrivoxId(), "ENVIRONMENT_KEY_BRIVOXID");
    compare(getSellId(), old.getSellId(), "ENVIRONMENT_KEY_SELLID");
    compare(getProductId(), old.getProductId(), "ENVIRONMENT_KEY_PRODUCTID");
    compare(getAnonymousUserToken(), old.getAnonymousUserToken(), "ENVIRONMENT_KEY_ANONYMOUS_USER_TOKEN");
    for (const DifferenceRow& row : kServerRows)
        compare(getServerUrlWithKey(row.serverKey), old.getServerUrlWithKey(row.serverKey), row.changeName);
    if (getLatestAppVersionCheckResult() != old.getLatestAppVersionCheckResult())
        changes.insert("ENVIRONMENT_KEY_APPVERSION_CHECK_RESULT");
    // Client id and secret, the MDM key, the telemetry interval and the disabled features are not
    // compared, so a new answer that differs only in those also ends here.
    if (changes.empty())
        return std::nullopt;
    return changes;
}

plat::Value TesselEnvironmentDataContainer::encode() const
{
    plat::Value::Dictionary fields{{"dataVersion", plat::Value::fromLongLong(kDataVersion)}};
    // Absent values are left out of the record, and decode reads a missing field back as absent.
    // The record includes the anonymous user token, so it must stay out of the log just as the
    // token does.
    const auto put = [&fields](const char* key, const plat::Value& value) {
        if (!value.isAbsent())
            fields[key] = value;
    };
    put("m_getDirectionResponseDictionary", m_getDirectionResponseDictionary);
    put("m_serverUrls", plat::Value::dictionary(m_serverUrls));
    put("m_korvDeviceId", m_korvDeviceId);
    put("m_brivoxAnonymousId", m_brivoxAnonymousId);
    put("m_lastDirectorResponseTimestamp", m_lastDirectorResponseTimestamp);
    put("m_anonymousUserToken", m_anonymousUserToken);
    return plat::Value::record(kClassName, std::move(fields));
}

std::optional<TesselEnvironmentDataContainer> TesselEnvironmentDataContainer::decode(const plat::Value& record)
{
    // The class name decides whether the record is accepted. The data version is only logged, as 0
    // when it is missing, and doesn't change how the fields are read.
    if (!record.isRecord() || record.className() != kClassName)
        return std::nullopt;
    const plat::Value& version = record["dataVersion"];
    TesselLog::shared().write(TesselLogLevel::kVerbose, "Loaded EnvironmentDataContainer using dataVersion, %d.",
                              version.isNumber() ? static_cast<int>(version.asInt64()) : 0);
    // From here each field is checked by itself: one of the wrong type stays absent, and a server
    // URL that is not a text is dropped, while the rest of the record still loads.
    TesselEnvironmentDataContainer container;
    if (record["m_getDirectionResponseDictionary"].isDictionary())
        container.m_getDirectionResponseDictionary = record["m_getDirectionResponseDictionary"];
    for (const auto& [key, url] : record["m_serverUrls"].asDictionary())
    {
        if (url.isString())
            container.m_serverUrls[key] = url;
    }
    container.m_korvDeviceId = textOrNone(record["m_korvDeviceId"]);
    container.m_brivoxAnonymousId = textOrNone(record["m_brivoxAnonymousId"]);
    container.m_anonymousUserToken = textOrNone(record["m_anonymousUserToken"]);
    if (record["m_lastDirectorResponseTimestamp"].isDate())
        container.m_lastDirectorResponseTimestamp = record["m_lastDirectorResponseTimestamp"];
    return container;
}
