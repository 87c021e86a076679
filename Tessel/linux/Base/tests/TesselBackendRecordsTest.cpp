// The pieces of the backend client that need no transfer: operational telemetry's bounded
// queues, the environment record's getters and change detection, and how the request layer
// reads hostile answers.

#include "TesselBrivoxEnvironmentUpdater.h"
#include "TesselBrivoxNetwork.h"
#include "TesselEnvironmentDataContainer.h"
#include "TesselError.h"
#include "TesselHttp.h"
#include "TesselOperationalTelemetry.h"

#include <plat/Bundle.h>
#include <plat/NotificationCenter.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using plat::Value;
using OT = TesselOperationalTelemetryDispatch;

// Turns JSON text into a value and fails the running test, quoting the text, when it does not
// parse. EXPECT is used because the fatal ASSERT forms need a function that returns void.
Value parse(const std::string& json)
{
    std::string error;
    const Value value = plat::Bundle::fromJson(json, error);
    EXPECT_TRUE(error.empty()) << error << " in " << json;
    return value;
}

// Collects the events to count them, which empties the queue: a second call gives 0. A refused
// type counts as 0 too, so a test that must tell the two apart calls getEvents itself.
size_t queued(TesselOperationalTelemetryDispatchImpl& ot, const char* type)
{
    const auto events = ot.getEvents(type);
    return events ? events->size() : 0;
}

// Logs n events; answers how many threshold warnings were posted meanwhile.
int logEvents(TesselOperationalTelemetryDispatchImpl& ot, const std::string& type, int n)
{
    // Declared before the observer and so destroyed after it, since the callback writes to it by
    // reference. The count is complete at the return because warnings are posted while logEvent
    // runs.
    int warnings = 0;
    auto observer = plat::NotificationCenter::defaultCenter().addObserver(OT::kNotificationEventThresholdWarning, nullptr,
                                                                         [&warnings](const plat::Notification&) { ++warnings; });
    // Numbers the events from 0 in each call, which lets a test see which of them survived.
    for (int i = 0; i < n; ++i)
        ot.logEvent(type, {{"i", Value::string(std::to_string(i))}});
    return warnings;
}

// Queue lengths after logging, by maximum.
TEST(TesselOperationalTelemetry, QueuesAreTrimmedByHalfAtTheirMaximum)
{
    // Warnings start at three quarters of the maximum. With the default 100, events 75 to 100
    // warn, which makes 26. The 101st finds the queue full, drops 50 and leaves 51, below 75, so
    // it adds no warning. With a maximum of 1 half is 0: nothing is purged, the queue stays full
    // and new events are dropped.
    const struct
    {
        const char* name;
        bool setMax;
        // Used only when setMax is true; otherwise the default applies.
        int32_t max;
        int events;
        size_t left;
        int warnings;
    } cases[] = {
        {"default: 100 fit", false, 0, 100, 100, 26},
        {"default: the 101st drops the oldest 50", false, 0, 101, 51, 26},
        {"74 events warn of nothing", false, 0, 74, 74, 0},
        // Three quarters of 1 is 0: every event warns.
        {"maximum 1 keeps the first", true, 1, 5, 1, 5},
        {"maximum 0 keeps nothing", true, 0, 5, 0, 0},
        {"negative never trims nor warns", true, -1, 150, 150, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        TesselOperationalTelemetryDispatchImpl ot;
        if (c.setMax)
            ot.setMaxEventCount(OT::EVENTTYPE_NETWORK_METRICS, c.max);
        EXPECT_EQ(logEvents(ot, OT::EVENTTYPE_NETWORK_METRICS, c.events), c.warnings);
        // Taken once and kept, because collecting empties the queue and the later checks need the
        // events.
        const auto events = ot.getEvents(OT::EVENTTYPE_NETWORK_METRICS);
        ASSERT_TRUE(events.has_value());
        // Fatal on purpose: back() on an empty list below would be undefined.
        ASSERT_EQ(events->size(), c.left);
        // The newest event is always the one kept last (but with a maximum of 1 the first stays).
        if (c.left > 1)
        {
            // Numbering starts at 0, so after 101 events the last one carries "100".
            EXPECT_EQ(events->back().eventDictionary.at("i").asString(), std::to_string(c.events - 1));
        }
        // Collecting empties the queue; the other queue is untouched.
        EXPECT_EQ(queued(ot, OT::EVENTTYPE_NETWORK_METRICS), 0u);
        EXPECT_EQ(queued(ot, OT::EVENTTYPE_TRACKING_BRIVOX_PAYLOADS), 0u);
    }
}

TEST(TesselOperationalTelemetry, LoweringTheMaximumTrimsAtOnce)
{
    TesselOperationalTelemetryDispatchImpl ot;
    logEvents(ot, OT::EVENTTYPE_TRACKING_BRIVOX_PAYLOADS, 80);
    // The purge takes half of the new maximum, not whatever is above it, so 75 of the 80 events
    // remain and the queue is still far longer than 10.
    ot.setMaxEventCount(OT::EVENTTYPE_TRACKING_BRIVOX_PAYLOADS, 10);
    EXPECT_EQ(ot.getMaxEventCount(OT::EVENTTYPE_TRACKING_BRIVOX_PAYLOADS), 10);
    // 80 >= 10: 5 purged at once; each new event purges 5 more and is itself dropped.
    logEvents(ot, OT::EVENTTYPE_TRACKING_BRIVOX_PAYLOADS, 1);
    const auto events = ot.getEvents(OT::EVENTTYPE_TRACKING_BRIVOX_PAYLOADS);
    ASSERT_TRUE(events.has_value());
    ASSERT_EQ(events->size(), 70u);
    // Two purges of five removed 0 to 9. The extra event carried "0", as the helper starts
    // counting again, so "79" at the back shows that it was not kept.
    EXPECT_EQ(events->front().eventDictionary.at("i").asString(), "10");
    EXPECT_EQ(events->back().eventDictionary.at("i").asString(), "79");
}

TEST(TesselOperationalTelemetry, InvalidInputIsRefused)
{
    TesselOperationalTelemetryDispatchImpl ot;
    // An unsupported type is dropped but still checks the thresholds.
    ot.setMaxEventCount(OT::EVENTTYPE_NETWORK_METRICS, 4);
    // Three quarters of 4 is 3, so the queue now stands exactly at its warning threshold.
    logEvents(ot, OT::EVENTTYPE_NETWORK_METRICS, 3);
    // The one warning is about the metrics queue, which still holds three events; the unsupported
    // type has no queue of its own.
    EXPECT_EQ(logEvents(ot, "com.korv.tessel.tracking", 1), 1);
    // No value at all, which keeps a refused type apart from a queue that is merely empty.
    EXPECT_FALSE(ot.getEvents("com.korv.tessel.tracking").has_value());
    EXPECT_FALSE(ot.getEvents("").has_value());
    // Neither an empty event nor an empty type adds anything: the count below is still 3.
    ot.logEvent(OT::EVENTTYPE_NETWORK_METRICS, {});
    ot.logEvent("", {{"a", Value::string("b")}});
    // An empty type answers the default maximum, not the 4 set above.
    EXPECT_EQ(ot.getMaxEventCount(""), 100);
    EXPECT_EQ(queued(ot, OT::EVENTTYPE_NETWORK_METRICS), 3u);
}

// Builds a record from a director's answer given as JSON, or a blank one for empty text. The
// server addresses are set separately from the answer itself, after passing through the updater's
// filter. The device, user and token values are not part of the answer and stay unset.
TesselEnvironmentDataContainer record(const std::string& answer)
{
    TesselEnvironmentDataContainer record;
    if (!answer.empty())
    {
        const Value map = parse(answer);
        record.setGetDirectionResponseDictionary(map);
        record.setServerUrls(TesselBrivoxEnvironmentUpdater::serverUrlsOf(map["serverData"]));
    }
    return record;
}

TEST(TesselEnvironmentRecord, GettersReadTheDirectorsAnswer)
{
    // The defaults differ: text getters are absent, the version check gives 0, and the post
    // interval gives -1, because 0 is an interval the backend can send.
    const TesselEnvironmentDataContainer none = record("");
    EXPECT_TRUE(none.getSellId().isAbsent());
    EXPECT_TRUE(none.getKorvHardwareId().isAbsent());
    EXPECT_EQ(none.getLatestAppVersionCheckResult(), 0);
    EXPECT_EQ(none.getTrackingPostInterval(), -1);
    EXPECT_FALSE(none.isFeatureDisabled("a"));

    // Each row bends the types. A sell id may be a number or text, but not a list; a client id
    // must be text that is not empty. An upgrade value of 3, -1 or the text "2" falls back to 0.
    // "disabledFeatures" counts only as a list, so the plain text "b" disables nothing, and a
    // number inside the list does no harm.
    const struct
    {
        const char* answer;
        const char* sellId;   // "" for none
        const char* clientId; // "" for none
        int32_t appUpgrade;
        int32_t postInterval;
        bool bDisabled;
    } cases[] = {
        {R"({"sellId": 12, "clientId": "c", "appUpgrade": 2, "telemetryFreq": 0, "disabledFeatures": ["a", "b"]})", "12", "c", 2, 0, true},
        {R"({"sellId": "12a", "clientId": "", "appUpgrade": 3, "telemetryFreq": 60, "disabledFeatures": "b"})", "12a", "", 0, 60, false},
        {R"({"sellId": [1], "clientId": 5, "appUpgrade": -1, "disabledFeatures": [1, "c"]})", "", "", 0, -1, false},
        {R"({"appUpgrade": "2", "telemetryFreq": "abc"})", "", "", 0, -1, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.answer);
        const TesselEnvironmentDataContainer r = record(c.answer);
        // Absent is turned into "" to match the table, where "" stands for none.
        EXPECT_EQ(r.getSellId().isAbsent() ? "" : r.getSellId().asString(), c.sellId);
        EXPECT_EQ(r.getVerrinClientId().isAbsent() ? "" : r.getVerrinClientId().asString(), c.clientId);
        EXPECT_EQ(r.getLatestAppVersionCheckResult(), c.appUpgrade);
        EXPECT_EQ(r.getTrackingPostInterval(), c.postInterval);
        EXPECT_EQ(r.isFeatureDisabled("b"), c.bDisabled);
    }
}

// "serverData" items without a key or value, or with a URL that is not https, are skipped.
TEST(TesselEnvironmentRecord, ServerDataKeepsHttpsUrlsWithKeys)
{
    // "geoip.url" comes twice, first with https and then with ftp, and is missing from the result:
    // the later item is not just passed over, it costs the key its earlier address. Plain text in
    // place of an item and a numeric key are dropped without disturbing the rest.
    const Value urls = Value::dictionary(TesselBrivoxEnvironmentUpdater::serverUrlsOf(parse(R"([
        {"key": "brivox.user", "value": "https://user.example"},
        {"value": "https://nokey.example"},
        {"key": "brivox.tracking"},
        {"key": "", "value": "https://empty.example"},
        {"key": "brivox.s2s", "value": "http://plain.example"},
        {"key": "geoip.url", "value": "https://geo.example"},
        {"key": "geoip.url", "value": "ftp://geo.example"},
        "text",
        {"key": 7, "value": "https://number.example"}
    ])")));
    EXPECT_EQ(urls, Value::dictionary({{"brivox.user", Value::string("https://user.example")}}));
    // The same pair that would be kept inside a list yields nothing when "serverData" is a single
    // dictionary.
    EXPECT_TRUE(TesselBrivoxEnvironmentUpdater::serverUrlsOf(parse(R"({"key": "a", "value": "https://a.example"})")).empty());
}

TEST(TesselEnvironmentRecord, DifferencesCountAbsentInBothAsChanged)
{
    // Names every server address the comparison looks at. Leaving one out would make it absent on
    // both sides, and the record would then differ from itself.
    const std::string full = R"({"sellId": 1, "productId": 2, "hwId": 3, "appUpgrade": 1, "serverData": [
        {"key": "akamai.url", "value": "https://a"}, {"key": "dmg.url", "value": "https://a"},
        {"key": "drennel.url", "value": "https://a"}, {"key": "avatars.url", "value": "https://a"},
        {"key": "ostrevcasualapp.url", "value": "https://a"}, {"key": "ostrevcasualserver.url", "value": "https://a"},
        {"key": "friends.url", "value": "https://a"}, {"key": "geoip.url", "value": "https://a"},
        {"key": "brivox.director", "value": "https://a"}, {"key": "brivox.m2u", "value": "https://a"},
        {"key": "brivox.pns", "value": "https://a"}, {"key": "brivox.s2s", "value": "https://a"},
        {"key": "brivox.tracking", "value": "https://a"}, {"key": "brivox.user", "value": "https://a"},
        {"key": "korvdp.friends.host", "value": "https://a"}]})";
    // Adds the three values that do not come from the director, for the same reason: an unset one
    // would count as changed.
    auto filled = [&full](const std::string& answer) {
        TesselEnvironmentDataContainer r = record(answer);
        r.setKorvDeviceId(Value::string("D1"));
        r.setBrivoxAnonymousId(Value::string("7"));
        r.setAnonymousUserToken(Value::string("t"));
        return r;
    };
    const TesselEnvironmentDataContainer a = filled(full);
    // No difference gives no value, not an empty set.
    EXPECT_EQ(a.getKeysOfDifferences(&a), std::nullopt);

    // Without a previous record every text row changed, and the app version row since 1 != 0.
    const auto fromNothing = a.getKeysOfDifferences(nullptr);
    ASSERT_TRUE(fromNothing.has_value());
    // 15 server addresses, the sell, product and hardware ids, the three values added by filled,
    // and the app version make 22.
    EXPECT_EQ(fromNothing->size(), 22u);

    TesselEnvironmentDataContainer b = filled(full);
    b.setKorvDeviceId(Value::string("D2"));
    EXPECT_EQ(b.getKeysOfDifferences(&a), (std::set<std::string>{"ENVIRONMENT_KEY_KORVDEVICEID"}));

    // Both lack "akamai.url" (and the same for the token): still named.
    TesselEnvironmentDataContainer c = filled(R"({"sellId": 1, "productId": 2, "hwId": 3, "appUpgrade": 1})");
    TesselEnvironmentDataContainer d = c;
    const auto bothLack = d.getKeysOfDifferences(&c);
    ASSERT_TRUE(bothLack.has_value());
    // The answer has no "serverData", so exactly the 15 address rows are absent on both sides; the
    // ids are present and equal and are not named.
    EXPECT_EQ(bothLack->size(), 15u);
    EXPECT_EQ(bothLack->count("ENVIRONMENT_KEY_SERVER_URL_AKAMAI"), 1u);
    EXPECT_EQ(bothLack->count("ENVIRONMENT_KEY_SELLID"), 0u);
}

TEST(TesselEnvironmentRecord, ArchiveRoundTrip)
{
    // Most rows are left unset on purpose, so that the archive also has to bring back absent
    // values as absent.
    TesselEnvironmentDataContainer r = record(R"({"sellId": 1, "serverData": [{"key": "brivox.user", "value": "https://u"}]})");
    r.setKorvDeviceId(Value::string("D1"));
    r.setBrivoxAnonymousId(Value::string("7"));
    r.setAnonymousUserToken(Value::string("t"));
    r.setMostRecentDirectorResponseTimestamp(Value::dateSince1970(1.9e9));
    const auto back = TesselEnvironmentDataContainer::decode(r.encode());
    ASSERT_TRUE(back.has_value());
    // Rows absent from both count as changed, so the same names as the record against itself.
    EXPECT_EQ(back->getKeysOfDifferences(&r), r.getKeysOfDifferences(&r));
    EXPECT_EQ(back->getKorvDeviceId(), r.getKorvDeviceId());
    EXPECT_EQ(back->getBrivoxId(), r.getBrivoxId());
    EXPECT_EQ(back->getAnonymousUserToken(), r.getAnonymousUserToken());
    EXPECT_EQ(back->serverUrls(), r.serverUrls());
    // The timestamp is not among the rows the difference check compares, so a loss in the archive
    // would show only here.
    EXPECT_EQ(back->mostRecentDirectorResponseTimestamp(), r.mostRecentDirectorResponseTimestamp());
    EXPECT_EQ(back->getDirectionResponseDictionary(), r.getDirectionResponseDictionary());
    // Neither plain text nor a record of another type is taken for an archive; both give no value
    // instead of a blank record.
    EXPECT_FALSE(TesselEnvironmentDataContainer::decode(Value::string("x")).has_value());
    EXPECT_FALSE(TesselEnvironmentDataContainer::decode(Value::record("Other", {})).has_value());
}

// Answers the request layer must read as clean errors, never as success or a crash.
TEST(TesselBrivoxResponse, HostileAnswers)
{
    // A missing result code counts as success, and a number written as text is read as one. Other
    // codes must fit exactly: -4294967296 cut to 32 bits would be 0 and pass as success, and -1.5
    // would turn into -1. The 100000 nested lists would exhaust the stack of a parser that
    // recursed without a limit.
    const struct
    {
        const char* name;
        std::string body;
        const char* domain; // "" for success
        int64_t code;
    } cases[] = {
        {"a map", R"({"resultCode": 0, "uid": 5})", "", 0},
        {"no result code", R"({"uid": 5})", "", 0},
        {"numeric text", R"({"resultCode": "-70002", "message": "busy"})", "BrivoxServerError", -70002},
        {"negative", R"({"resultCode": -20094})", "BrivoxServerError", -20094},
        {"not JSON", "<html>oops</html>", "TesselError", 1006},
        {"empty", "", "TesselError", 1006},
        {"a list", R"([{"resultCode": 0}])", "TesselError", 1006},
        {"a scalar", "17", "TesselError", 1006},
        {"text code", R"({"resultCode": "abc"})", "TesselError", 1006},
        {"huge code", R"({"resultCode": 1e40})", "TesselError", 1006},
        {"fractional code", R"({"resultCode": -1.5})", "TesselError", 1006},
        {"code beyond 32 bits", R"({"resultCode": -4294967296})", "TesselError", 1006},
        {"not UTF-8", std::string("{\"resultCode\": \"\xff\xfe\"}"), "TesselError", 1006},
        {"deep nesting", std::string(100000, '[') + std::string(100000, ']'), "TesselError", 1006},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto http = std::make_shared<TesselHttpResponse>();
        // Status 200 with a JSON content type for every row, so the body alone decides the
        // outcome.
        http->setHead("https://backend.example/x", 200, {{"Content-Type", "application/json"}}, -1);
        http->appendData(c.body.data(), c.body.size());
        http->markCompleted();
        TesselBrivoxResponse response;
        response.setHttpResponse(http);
        // Reads the completed reply attached just above, so the head, the body and the completion
        // mark all have to be in place first.
        response.parseData();
        const Value error = response.error();
        // Wrapped in a string because comparing two const char pointers would compare addresses,
        // not text.
        if (std::string(c.domain).empty())
        {
            EXPECT_TRUE(error.isAbsent()) << TesselError::description(error);
            EXPECT_TRUE(response.jsonData().isDictionary());
            continue;
        }
        EXPECT_EQ(error.errorDomain(), c.domain);
        EXPECT_EQ(error.errorCode(), c.code);
        // The backend's own errors keep its answer; unreadable ones keep nothing.
        EXPECT_EQ(response.jsonData().isDictionary(), std::string(c.domain) == "BrivoxServerError");
    }
}

} // namespace
