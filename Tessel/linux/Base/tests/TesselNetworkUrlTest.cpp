// The network's class operations: query texts and URLs built and taken apart, status names,
// the https rule of the settings, and curl's failures as the SDK's error codes.

#include "TesselNetwork.h"
#include "TesselNetworkConnection.h"
#include "TesselNetworkReachability.h"
#include "TesselSandbox.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using plat::Value;

Value map(Value::Dictionary entries) { return Value::dictionary(std::move(entries)); }

TEST(TesselNetworkUrl, QueryTextsAndUrls)
{
    // Parameters come out sorted by key, not in the order given: i, u and d become
    // "d=1.5&i=-42&u=7". A list repeats its key once for each element.
    const struct
    {
        const char* name;
        Value parameters;
        // Null and "" are different results: a missing or empty map gives no text at all, while a
        // map whose only key is empty gives an empty text.
        const char* query; // null: none
    } cases[] = {
        {"no map", Value(), nullptr},
        {"empty map", map({}), nullptr},
        {"only an empty key", map({{"", Value::string("x")}}), ""},
        {"absent and null values skipped", map({{"a", Value()}, {"b", Value::null()}, {"c", Value::string("1")}}), "c=1"},
        {"list", map({{"k", Value::array({Value::string("a"), Value::string("b")})}}), "k=a&k=b"},
        {"numbers", map({{"i", Value::fromLongLong(-42)}, {"u", Value::fromUnsignedLongLong(7)}, {"d", Value::fromDouble(1.5)}}),
         "d=1.5&i=-42&u=7"},
        {"space", map({{"v", Value::string("a b")}}), "v=a%20b"},
        // Nothing a value or key holds can add a parameter or end the query.
        {"reserved characters", map({{"v", Value::string("a&b=c+d#e?f/g")}}), "v=a%26b%3Dc%2Bd%23e%3Ff%2Fg"},
        {"key escaped", map({{"a&b=", Value::string("1")}}), "a%26b%3D=1"},
        {"unreserved kept", map({{"v", Value::string("Az09-._~")}}), "v=Az09-._~"},
        {"UTF-8 bytes", map({{"v", Value::string("\xC3\xA9")}}), "v=%C3%A9"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Value query = TesselNetwork::generateParameterString(c.parameters);
        // Checked for every row, so a missing query cannot pass as an empty one.
        EXPECT_EQ(query.isString(), c.query != nullptr);
        if (c.query)
        {
            EXPECT_EQ(query.asString(), c.query);
            EXPECT_EQ(TesselNetwork::generateURL("https://h/p", c.parameters).asString(), std::string("https://h/p?") + c.query);
        }
    }
    // Without parameters the URL comes back unchanged, with no question mark added.
    EXPECT_EQ(TesselNetwork::generateURL("https://h/p", Value()).asString(), "https://h/p");
    EXPECT_EQ(TesselNetwork::generateURL("https://h/p?x=1", map({{"y", Value::string("2")}})).asString(), "https://h/p?x=1?y=2");
    // When no URL can be made the result is absent, not an empty string, so callers have to check
    // for it.
    EXPECT_TRUE(TesselNetwork::generateURL("", map({{"y", Value::string("2")}})).isAbsent());
    EXPECT_TRUE(TesselNetwork::generateURL("no scheme at all", Value()).isAbsent());
}

TEST(TesselNetworkUrl, ParsingUrlsAndQueries)
{
    const struct
    {
        const char* url;
        const char* base;
        const char* anchor; // null: none
        Value::Dictionary params;
        // Needed beside params, because an empty dictionary there could not say whether the result
        // should hold one.
        bool hasParams;
    } cases[] = {
        {"https://h/p", "https://h/p", nullptr, {}, false},
        {"https://h/p#frag", "https://h/p#frag", nullptr, {}, false},
        {"https://h/p?a=1&b", "https://h/p", nullptr, {{"a", Value::string("1")}, {"b", Value::string("")}}, true},
        {"https://h/p?a=x%20y#top", "https://h/p", "top", {{"a", Value::string("x y")}}, true},
        {"https://h/p?a=1&a=2", "https://h/p", nullptr, {{"a", Value::string("2")}}, true},
        {"https://h/p?n%20m=%ZZ", "https://h/p", nullptr, {{"n%20m", Value::string("%ZZ")}}, true},
        {"https://h/p?a=%FF", "https://h/p", nullptr, {{"a", Value::string("%FF")}}, true},
        {"https://h/p?=v&&x=", "https://h/p", nullptr, {{"", Value::string("")}, {"x", Value::string("")}}, true},
        {"https://h/#f?a=1", "https://h/#f", nullptr, {{"a", Value::string("1")}}, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.url);
        const Value parsed = TesselNetwork::parseURL(Value::string(c.url));
        // The input is handed back whole under "url", whatever was split off for the other
        // entries.
        EXPECT_EQ(parsed["url"].asString(), c.url);
        EXPECT_EQ(parsed["base_url"].asString(), c.base);
        EXPECT_EQ(parsed["anchor"].isString(), c.anchor != nullptr);
        // A null anchor must not reach the comparison, which would read it as text.
        if (c.anchor)
        {
            EXPECT_EQ(parsed["anchor"].asString(), c.anchor);
        }
        EXPECT_EQ(parsed["params"].isDictionary(), c.hasParams);
        if (c.hasParams)
        {
            EXPECT_EQ(parsed["params"].asDictionary(), c.params);
        }
    }
    EXPECT_TRUE(TesselNetwork::parseURL(Value()).isAbsent());
}

TEST(TesselNetworkUrl, OnlyHttpsUrlsAreAccepted)
{
    const struct
    {
        const char* url;
        bool accepted;
    } cases[] = {
        {"https://backend.example", true},
        {"HTTPS://backend.example/path?x=1", true},
        {"https://127.0.0.1:8443", true},
        {"http://backend.example", false},
        {"ftp://backend.example", false},
        {"file:///etc/passwd", false},
        {"https://", false},
        {"backend.example", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TesselNetwork::isAcceptedUrl(c.url), c.accepted) << c.url;
}

// The settings name no backend by default; what they name must be https.
TEST(TesselNetworkUrl, SettingsNameHttpsBackendsOnly)
{
    // A fresh sandbox has none of these settings, so the first load shows the defaults.
    tesseltest::TesselSandbox sandbox;
    TesselNetworkSettings settings = TesselNetworkSettings::load(3);
    EXPECT_EQ(settings.probeUrl, "");
    EXPECT_EQ(settings.fallbackProbeUrl, "");
    EXPECT_EQ(settings.caFile, "");
    EXPECT_EQ(settings.timeout, 30.0);
    EXPECT_EQ(TesselNetworkSettings::directorUrl("live"), "");

    // The director URL may be a map by environment, as here, or one string for all of them, as
    // further down.
    sandbox.writeInfo(R"({"TesselBrivoxDirectorUrl": {"int": "https://int.example/", "live": "http://live.example"},
                          "TesselNetworkFallbackProbeUrl": "https://site.example",
                          "TesselNetworkCAFile": "/tmp/ca.pem", "TesselNetworkTimeout": 2.5})");
    // The settings are a snapshot, so they are loaded again after each change to the info.
    settings = TesselNetworkSettings::load(1);
    EXPECT_EQ(TesselNetworkSettings::directorUrl("int"), "https://int.example");
    // An entry that is not https reads as empty, just like "stage", which has no entry.
    EXPECT_EQ(TesselNetworkSettings::directorUrl("live"), "");
    EXPECT_EQ(TesselNetworkSettings::directorUrl("stage"), "");
    EXPECT_EQ(settings.probeUrl, "https://int.example/probe");
    EXPECT_EQ(settings.fallbackProbeUrl, "https://site.example");
    EXPECT_EQ(settings.caFile, "/tmp/ca.pem");
    EXPECT_EQ(settings.timeout, 2.5);

    // Both bad values fall back: the http probe URL gives way to the director URL with "/probe"
    // appended, and the negative timeout to the default of 30 seconds.
    sandbox.writeInfo(R"({"TesselBrivoxDirectorUrl": "https://all.example", "TesselNetworkProbeUrl": "http://probe.example",
                          "TesselNetworkTimeout": -1})");
    settings = TesselNetworkSettings::load(3);
    EXPECT_EQ(settings.probeUrl, "https://all.example/probe");
    EXPECT_EQ(settings.timeout, 30.0);
}

TEST(TesselNetworkUrl, StatusNamesAndProxy)
{
    EXPECT_EQ(TesselNetwork::stringFromTesselNetworkStatus(0), "TESSEL_NETWORK_UNKNOWN");
    EXPECT_EQ(TesselNetwork::stringFromTesselNetworkStatus(1), "TESSEL_NETWORK_NONE");
    EXPECT_EQ(TesselNetwork::stringFromTesselNetworkStatus(2), "TESSEL_NETWORK_DEAD");
    EXPECT_EQ(TesselNetwork::stringFromTesselNetworkStatus(3), "TESSEL_NETWORK_OK");
    // A number outside the known statuses still gives a printable text.
    EXPECT_EQ(TesselNetwork::stringFromTesselNetworkStatus(7), "<unknown enum value>");

    // The environment belongs to the process and may already name a proxy on the machine running
    // the tests, so all four spellings are cleared before the first check.
    const char* variables[] = {"https_proxy", "HTTPS_PROXY", "http_proxy", "HTTP_PROXY"};
    for (const char* variable : variables)
        unsetenv(variable);
    EXPECT_TRUE(TesselNetwork::getHttpProxy().isAbsent());
    setenv("http_proxy", "http://proxy.example:3128", 1);
    // The scheme is cut off, leaving host and port.
    EXPECT_EQ(TesselNetwork::getHttpProxy().asString(), "proxy.example:3128");
    // http_proxy is still set here, so this shows that https_proxy takes precedence; a value
    // without a scheme is returned as it is.
    setenv("https_proxy", "secure.example", 1);
    EXPECT_EQ(TesselNetwork::getHttpProxy().asString(), "secure.example");
    // Cleared again so that tests running later in this process do not pick up the proxy.
    for (const char* variable : variables)
        unsetenv(variable);
}

TEST(TesselNetworkReachability, FlagsToStatus)
{
    using R = TesselNetworkReachability;
    // Reachable alone is not enough when a connection is still required: that counts as reachable
    // only if traffic brings the connection up, and not if someone has to intervene as well.
    const struct
    {
        uint32_t flags;
        int32_t status;
    } cases[] = {
        {0, R::kNotReachable},
        {R::kFlagReachable | R::kFlagIsWWAN, R::kReachableViaWWAN},
        {R::kFlagReachable, R::kReachableViaWiFi},
        {R::kFlagReachable | R::kFlagConnectionRequired, R::kNotReachable},
        {R::kFlagReachable | R::kFlagConnectionRequired | R::kFlagConnectionOnTraffic, R::kReachableViaWiFi},
        {R::kFlagReachable | R::kFlagConnectionRequired | R::kFlagConnectionOnTraffic | R::kFlagInterventionRequired, R::kNotReachable},
    };
    for (const auto& c : cases)
        EXPECT_EQ(R::statusForFlags(c.flags, false), c.status) << c.flags;
    // With true as the second argument the direct flag is needed too: kFlagReachable alone gave
    // WiFi in the table above but is not reachable here.
    EXPECT_EQ(R::statusForFlags(R::kFlagReachable | R::kFlagIsDirect, true), R::kReachableViaWiFi);
    EXPECT_EQ(R::statusForFlags(R::kFlagReachable, true), R::kNotReachable);
    // Each flag has a fixed place, shown by its letter when set and by a dash when not, so texts
    // line up for comparison.
    EXPECT_EQ(R::flagText(R::kFlagReachable | R::kFlagIsWWAN | R::kFlagIsDirect), "WR ------d");
    // Creation can fail with a null pointer, which callers must check for.
    EXPECT_EQ(R::reachabilityWithHostName(""), nullptr);
    EXPECT_EQ(R::reachabilityWithAddress("10.0.0.1"), nullptr);
}

// curl's failures as the platform's URL errors were mapped.
TEST(TesselNetworkConnection, CurlFailuresBecomeSdkErrors)
{
    // Several curl results share one SDK code: an empty reply, a receive error and a send error
    // all become 1002. Only that reason text includes the status name passed in.
    const struct
    {
        int curl;
        int64_t code;
        const char* reason;
    } cases[] = {
        {CURLE_OPERATION_TIMEDOUT, 1007, "Network request timeout"},
        {CURLE_COULDNT_RESOLVE_HOST, 1003, "Network request failed for unreachable host"},
        {CURLE_GOT_NOTHING, 1002, "No network connection, network status TESSEL_NETWORK_OK"},
        {CURLE_RECV_ERROR, 1002, "No network connection, network status TESSEL_NETWORK_OK"},
        {CURLE_SEND_ERROR, 1002, "No network connection, network status TESSEL_NETWORK_OK"},
        {CURLE_WEIRD_SERVER_REPLY, 1006, "Network request failed with bad server response"},
        {CURLE_PEER_FAILED_VERIFICATION, 1010, "Unexpected connection error"},
        {CURLE_SSL_CONNECT_ERROR, 1010, "Unexpected connection error"},
        {CURLE_COULDNT_CONNECT, 1010, "Unexpected connection error"},
    };
    for (const auto& c : cases)
    {
        const Value error = TesselNetworkConnection::errorForCurlResult(c.curl, "TESSEL_NETWORK_OK");
        EXPECT_EQ(error.errorDomain(), "TesselError") << c.curl;
        EXPECT_EQ(error.errorCode(), c.code) << c.curl;
        EXPECT_EQ(error["reason"].asString(), c.reason) << c.curl;
        // The curl number survives as the cause, which is the only way to tell apart failures that
        // share a code.
        EXPECT_EQ(error["cause"].errorCode(), c.curl);
    }
}

TEST(TesselNetworkConnection, IdsRunFrom100To1000)
{
    // The counter is shared by the process and other tests may have moved it, so the check starts
    // from whatever id comes next.
    const int first = std::atoi(TesselNetworkConnection::nextConnectionId().c_str());
    int last = first;
    bool wrapped = false;
    // The range 100 to 1000 holds 901 ids, so 901 further calls go round exactly once from any
    // start. From 100, the first 900 calls reach 1000 and the last returns to 100.
    for (int i = 0; i < 901; ++i)
    {
        const int id = std::atoi(TesselNetworkConnection::nextConnectionId().c_str());
        EXPECT_GE(id, 100);
        EXPECT_LE(id, 1000);
        // The only step allowed other than plus one is from 1000 straight to 100.
        if (id == 100 && last == 1000)
            wrapped = true;
        else
            EXPECT_EQ(id, last + 1);
        last = id;
    }
    EXPECT_TRUE(wrapped);
}

} // namespace
