// HTTP exchanges of the network component against the fake backend on 127.0.0.1: statuses,
// body limits, transport failures, certificates, redirects, downloads, cancelling, the stop,
// the communication log's masking and the metrics of operational telemetry.

#include "TesselNetwork.h"

#include "BackendFixture.h"
#include "TesselLogCapture.h"
#include "TesselNetworkConnection.h"
#include "TesselNetworkImpl.h"
#include "TesselOperationalTelemetry.h"
#include "TesselSandbox.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

namespace {

using fakebackend::Answer;
using plat::Value;
using tesseltest::BackendFixture;
using tesseltest::TesselLogCapture;
using tesseltest::TesselSandbox;

std::string text(const Value::Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

std::string readFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

class TesselHttpExchangeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sandbox.launch();
        network = TesselNetwork::getComponent();
        ASSERT_NE(network, nullptr);
        ASSERT_TRUE(fixture.waitFor([this] { return network->getNetworkStatus() == TesselNetwork::kStatusOk; }));
    }

    std::string url(const std::string& path) const { return fixture.backend->baseUrl() + path; }

    std::shared_ptr<TesselHttpRequest> request(const std::string& path, double timeout = 5.0)
    {
        auto request = TesselHttpRequest::requestWithURL(url(path));
        request->setTimeout(timeout);
        return request;
    }

    // Sends and waits for the end; counts the completions. The test's thread is also the main
    // run loop, so it keeps turning it while it waits, as the game's frames do: a network status
    // check finishing meanwhile delivers its result there.
    std::shared_ptr<TesselNetworkConnectionHandle> exchange(const std::shared_ptr<TesselHttpRequest>& request)
    {
        auto handle = network->sendRequest(request, [this](const auto&) { ++completions; });
        const bool ended = fixture.waitFor([&] { return handle->response() && handle->response()->isCompleted(); }, 60.0);
        EXPECT_TRUE(ended) << "the exchange did not end";
        if (!ended)
            handle->cancel();
        handle->wait();
        return handle;
    }

    TesselSandbox sandbox;
    BackendFixture fixture{sandbox};
    std::shared_ptr<TesselNetwork> network;
    std::atomic<int> completions{0};
};

// Only 200 succeeds; every other status fails with its code, and the body stays readable.
TEST_F(TesselHttpExchangeTest, OnlyStatus200Succeeds)
{
    const int statuses[] = {200, 201, 204, 206, 404, 500};
    for (const int status : statuses)
    {
        SCOPED_TRACE(status);
        Answer answer;
        answer.status = status;
        answer.body = "body of " + std::to_string(status);
        fixture.backend->script("/status", {answer});
        completions = 0;
        const auto handle = exchange(request("/status"));
        const auto response = handle->response();
        EXPECT_TRUE(response->isCompleted());
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(response->statusCode(), status);
        // A 204 has no body by definition.
        EXPECT_EQ(text(response->data()), status == 204 ? "" : answer.body);
        EXPECT_EQ(response->headers()["Content-Type"], "application/json");
        if (status == 200)
        {
            EXPECT_TRUE(response->error().isAbsent());
            continue;
        }
        EXPECT_EQ(response->error().errorDomain(), "HttpError");
        EXPECT_EQ(response->error().errorCode(), status);
    }
}

// A body in memory never passes 1 MiB, announced or not; a HEAD is never refused for size.
TEST_F(TesselHttpExchangeTest, BodiesInMemoryStopAtOneMebibyte)
{
    const int64_t limit = TesselNetworkConnection::kMaxBodyInMemory;
    const struct
    {
        const char* name;
        int64_t size;
        bool chunked;
        int method;
        int64_t code; // 0: success
    } cases[] = {
        {"exactly 1 MiB", limit, false, TesselHttpRequest::kGet, 0},
        {"one byte more", limit + 1, false, TesselHttpRequest::kGet, 1004},
        {"HEAD of a large body", limit + 1, false, TesselHttpRequest::kHead, 0},
        {"chunked, small", 100 * 1024, true, TesselHttpRequest::kGet, 0},
        {"chunked, 10 MB", 10 * 1024 * 1024, true, TesselHttpRequest::kGet, 1004},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Answer answer;
        answer.body.assign(static_cast<size_t>(c.size), 'x');
        answer.chunked = c.chunked;
        fixture.backend->script("/large", {answer});
        auto sent = request("/large");
        sent->setMethod(c.method);
        const auto response = exchange(sent)->response();
        if (c.code == 0)
        {
            EXPECT_TRUE(response->error().isAbsent()) << response->error().description();
            EXPECT_EQ(response->data().size(), c.method == TesselHttpRequest::kHead ? 0u : static_cast<size_t>(c.size));
            continue;
        }
        EXPECT_EQ(response->error().errorCode(), c.code);
        EXPECT_LE(response->data().size(), static_cast<size_t>(limit));
    }
}

// A drop, a time-out and a refused or unsupported connection each fail with their own code.
TEST_F(TesselHttpExchangeTest, TransportFailures)
{
    // Every request of the path is dropped: the transfer library resends a request whose kept-
    // alive connection closed without an answer, through whichever idle connection it holds next,
    // so how many requests one exchange makes depends on how many connections the component's
    // own background calls left open.
    Answer drop;
    drop.drop = true;
    drop.always = true;
    // The answer comes, or the body ends, long after the 1 s time-out, however slow the machine;
    // the backend lets go of them when it stops.
    Answer late;
    late.delay = 60.0;
    Answer drip;
    drip.body.assign(100, 'x');
    drip.dripBytes = 1;
    drip.dripInterval = 0.5;
    const struct
    {
        const char* name;
        std::vector<Answer> script;
        std::string url;
        int64_t code;
        bool reached; // the backend saw the request
    } cases[] = {
        {"dropped", {drop}, url("/fail"), 1002, true},
        {"answer too late", {late}, url("/fail"), 1007, true},
        {"answer dripping past the time-out", {drip}, url("/fail"), 1007, true},
        {"plain http", {}, "http://127.0.0.1:1/fail", 1001, false},
        {"nothing listening", {}, "https://127.0.0.1:1/fail", 1010, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        fixture.backend->script("/fail", c.script);
        fixture.backend->clearRequests();
        auto sent = TesselHttpRequest::requestWithURL(c.url);
        sent->setTimeout(1.0);
        const auto start = std::chrono::steady_clock::now();
        const auto response = exchange(sent)->response();
        // The request's own time-out ends it, not the 30 s default nor the scripted minute.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
        EXPECT_EQ(response->error().errorDomain(), "TesselError");
        EXPECT_EQ(response->error().errorCode(), c.code);
        EXPECT_EQ(fixture.backend->count("/fail") > 0, c.reached);
    }
}

// The certificates and the host name are always checked: a backend whose certificate comes
// from another authority is never talked to.
TEST_F(TesselHttpExchangeTest, CertificatesOfAnotherAuthorityAreRefused)
{
    fakebackend::TestPki other;
    std::string error;
    ASSERT_TRUE(fakebackend::makeTestPki(sandbox.root + "/other", "other", other, error)) << error;
    fakebackend::FakeBackend impostor({other.certFile, other.keyFile, 0, ""});
    ASSERT_TRUE(impostor.start(error)) << error;
    const auto response = exchange(TesselHttpRequest::requestWithURL(impostor.baseUrl() + "/probe"))->response();
    EXPECT_EQ(response->error().errorCode(), 1010);
    EXPECT_EQ(response->statusCode(), 0);
    EXPECT_TRUE(impostor.requests().empty());
}

// A redirect is an answer like any other: not followed, so the other host hears nothing (not
// the credentials of the first request either).
TEST_F(TesselHttpExchangeTest, RedirectsAreNotFollowed)
{
    std::string error;
    fakebackend::FakeBackend elsewhere({fixture.pki.certFile, fixture.pki.keyFile, 0, ""});
    ASSERT_TRUE(elsewhere.start(error)) << error;
    Answer redirect;
    redirect.status = 302;
    redirect.headers["Location"] = elsewhere.baseUrl() + "/collect";
    fixture.backend->script("/moved", {redirect});
    auto sent = request("/moved");
    sent->setHeader("Authorization", "Bearer secret");
    const auto response = exchange(sent)->response();
    EXPECT_EQ(response->error().errorDomain(), "HttpError");
    EXPECT_EQ(response->error().errorCode(), 302);
    EXPECT_EQ(response->url(), url("/moved"));
    EXPECT_TRUE(elsewhere.requests().empty());
}

// A download replaces its target in one step, and only when the whole body came with 200.
TEST_F(TesselHttpExchangeTest, DownloadsReplaceTheirTargetWhole)
{
    const std::string folder = sandbox.root + "/downloads";
    const std::string target = folder + "/sub/file.bin";
    std::filesystem::create_directories(folder + "/sub");
    Answer large;
    large.body.assign(3 * 1024 * 1024, 'n');
    large.headers["Last-Modified"] = "Tue, 15 Nov 1994 08:12:31 GMT";
    Answer missing;
    missing.status = 404;
    missing.body = "not here";
    Answer cut;
    cut.body.assign(200, 'c');
    cut.dripBytes = 1;
    cut.dripInterval = 0.05;
    const struct
    {
        const char* name;
        Answer answer;
        int64_t code;
        std::string content; // of the target afterwards
    } cases[] = {
        {"cut short", cut, 1007, "old"},
        {"404", missing, 404, "old"},
        {"3 MiB", large, 0, large.body},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::ofstream(target, std::ios::binary | std::ios::trunc) << "old";
        fixture.backend->script("/download", {c.answer});
        auto sent = request("/download", 1.0);
        sent->setTargetFilePath(target);
        const auto response = exchange(sent)->response();
        EXPECT_EQ(response->error().errorCode(), c.code);
        EXPECT_EQ(readFile(target), c.content);
        size_t files = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder + "/sub"))
            files += entry.is_regular_file() ? 1 : 0;
        EXPECT_EQ(files, 1u) << "nothing left beside the target";
        if (c.code == 404)
        {
            EXPECT_EQ(text(response->data()), "not here");
        }
        if (c.code == 0)
        {
            EXPECT_EQ(response->lastModified().secondsSince1970(), 784887151.0);
            EXPECT_EQ(response->downloadedContentLength(), static_cast<int64_t>(large.body.size()));
        }
    }
}

TEST_F(TesselHttpExchangeTest, CancelEndsOnceWith1005)
{
    Answer late;
    late.delay = 5.0;
    fixture.backend->script("/late", {late});
    auto handle = network->sendRequest(request("/late"), [this](const auto&) { ++completions; });
    ASSERT_TRUE(fixture.waitFor([this] { return fixture.backend->count("/late") == 1; }));
    handle->cancel();
    handle->wait();
    EXPECT_EQ(handle->response()->error().errorCode(), 1005);
    EXPECT_EQ(completions, 1);

    TesselLogCapture log(TesselLogLevel::kInfo);
    handle->cancel();
    ASSERT_TRUE(fixture.waitFor([&log] { return log.has("skipped an error"); }));
    EXPECT_EQ(completions, 1);
}

// A request submitted while the component stops is failed at once, so nobody waits on it.
TEST_F(TesselHttpExchangeTest, RequestsSubmittedDuringTheStopFail)
{
    Answer late;
    late.delay = 5.0;
    fixture.backend->script("/late", {late});
    std::shared_ptr<TesselNetworkConnectionHandle> during;
    auto first = network->sendRequest(request("/late"), [this, &during](const auto&) {
        // Runs on the network thread while the stop waits for it.
        during = network->sendRequest(request("/never"), nullptr);
    });
    ASSERT_TRUE(fixture.waitFor([this] { return fixture.backend->count("/late") == 1; }));
    network->cleanup();
    ASSERT_NE(during, nullptr);
    during->wait();
    EXPECT_EQ(during->response()->error().errorCode(), 1005);
    EXPECT_EQ(first->response()->error().errorCode(), 1005);
    EXPECT_EQ(fixture.backend->count("/never"), 0u);
    EXPECT_EQ(network->getNetworkStatus(), TesselNetwork::kStatusUnknown);

    // A later setup starts again.
    network->setup();
    ASSERT_TRUE(fixture.waitFor([this] { return network->getNetworkStatus() == TesselNetwork::kStatusOk; }));
    EXPECT_TRUE(exchange(request("/probe"))->response()->error().isAbsent());
}

// Every finished exchange leaves one metrics event.
TEST_F(TesselHttpExchangeTest, ExchangesRecordNetworkMetrics)
{
    auto telemetry = TesselOperationalTelemetryDispatch::getComponent();
    ASSERT_NE(telemetry, nullptr);
    Answer late;
    late.delay = 3.0;
    fixture.backend->script("/metrics", {Answer{}, late});
    telemetry->getEvents(TesselOperationalTelemetryDispatch::EVENTTYPE_NETWORK_METRICS);
    exchange(request("/metrics?x=1"));
    exchange(request("/metrics", 0.5));
    std::vector<Value::Dictionary> mine;
    const auto events = telemetry->getEvents(TesselOperationalTelemetryDispatch::EVENTTYPE_NETWORK_METRICS);
    ASSERT_TRUE(events.has_value());
    for (const auto& event : *events)
    {
        if (event.eventDictionary.at("URL_PATH").asString() == "/metrics")
            mine.push_back(event.eventDictionary);
    }
    ASSERT_EQ(mine.size(), 2u);
    EXPECT_EQ(mine[0]["URL_PROTOCOL"].asString(), "https");
    EXPECT_EQ(mine[0]["URL_HOST"].asString(), "127.0.0.1");
    EXPECT_EQ(mine[0]["URL_QUERY"].asString(), "x=1");
    EXPECT_EQ(mine[0]["HTTP_STATUS_CODE"].asString(), "200");
    EXPECT_EQ(mine[0]["REQUEST_TIMED_OUT"].asString(), "false");
    EXPECT_EQ(mine[0].count("TESSEL_ERROR_CODE"), 0u);
    EXPECT_EQ(mine[1]["REQUEST_TIMED_OUT"].asString(), "true");
    EXPECT_EQ(mine[1]["TESSEL_ERROR_CODE"].asString(), "1007");
    EXPECT_EQ(mine[1]["TESSEL_ERROR_DOMAIN"].asString(), "TesselError");
    EXPECT_EQ(mine[1]["HTTP_STATUS_CODE"].asString(), "0");
}

// The communication log of one exchange, with every credential masked: headers, query
// parameters and JSON members at any depth, in the request and in the response.
TEST_F(TesselHttpExchangeTest, CommunicationLogMasksCredentials)
{
    Answer answer;
    answer.body = R"({"resultCode":0,"anonUsrTok":"server-token","uid":5})";
    answer.headers["Set-Cookie"] = "session=server-cookie";
    fixture.backend->script("/logged", {answer});
    auto sent = request("/logged?aut=query-token&x=1");
    sent->setMethod(TesselHttpRequest::kPost);
    sent->setHeaders({{"Authorization", "Bearer header-token"}, {"Cookie", "s=client-cookie"}, {"Content-Type", "application/json"},
                      {"X-Plain", "visible"}});
    const std::string body =
        R"({"clientSecret":"client-secret","nested":{"encryptedToken":"sealed-token","keep":"v"},"list":[{"AUT":"list-token"}]})";
    sent->setData(Value::Bytes(body.begin(), body.end()));

    std::vector<std::string> lines;
    {
        TesselLogCapture log(TesselLogLevel::kVerbose);
        exchange(sent);
        lines = log.lines();
    }
    for (const char* secret : {"query-token", "header-token", "client-cookie", "client-secret", "sealed-token",
                               "list-token", "server-token", "server-cookie"})
    {
        for (const std::string& line : lines)
            EXPECT_EQ(line.find(secret), std::string::npos) << secret << " in " << line;
    }
    std::string finish;
    for (const std::string& line : lines)
    {
        if (line.find(" FINISH >>>>") != std::string::npos && line.find("/logged") != std::string::npos)
            finish = line;
    }
    finish = std::regex_replace(finish, std::regex("CONNECTION ID [0-9]+"), "CONNECTION ID N");
    finish = std::regex_replace(finish, std::regex("127\\.0\\.0\\.1:[0-9]+"), "127.0.0.1:PORT");
    const char* const golden = R"(200 Network> 
>>>> CONNECTION ID N FINISH >>>> REQUEST >>>>
REQUEST: POST https://127.0.0.1:PORT/logged?aut=<-- MASKED -->&x=1
REQ HEADER: Authorization VALUE: <-- MASKED -->
REQ HEADER: Content-Type VALUE: application/json
REQ HEADER: Cookie VALUE: <-- MASKED -->
REQ HEADER: X-Plain VALUE: visible
REQ BODY: 
{
  "clientSecret" : "<-- MASKED -->",
  "list" : 
  [
    {
      "AUT" : "<-- MASKED -->"
    }
  ],
  "nested" : 
  {
    "encryptedToken" : "<-- MASKED -->",
    "keep" : "v"
  }
}
<<<< REQUEST <<<<<<<< -- >>>>>>>> RESPONSE >>>>
RESP URL: https://127.0.0.1:PORT/logged?aut=<-- MASKED -->&x=1
RESP STATUS: 200
RESP HEADER: Content-Length VALUE: 52
RESP HEADER: Content-Type VALUE: application/json
RESP HEADER: Set-Cookie VALUE: <-- MASKED -->
RESP BODY: 
{
  "anonUsrTok" : "<-- MASKED -->",
  "resultCode" : 0,
  "uid" : 5
}
<<<< RESPONSE <<<< CONNECTION FINISH <<<<<<<<<<)";
    EXPECT_EQ(finish, golden);
}

// Above the verbose threshold nothing of the communication log is built or written.
TEST_F(TesselHttpExchangeTest, CommunicationLogOnlyAtVerbose)
{
    TesselLogCapture log(TesselLogLevel::kDebug);
    exchange(request("/probe"));
    EXPECT_FALSE(log.has("CONNECTION ID"));
}

// With no backend named (the default), the network stays unusable and nothing is sent:
// requests fail at once, on the caller's thread.
TEST(TesselNetworkDefaults, NothingIsSentWithoutABackend)
{
    TesselSandbox sandbox;
    sandbox.launch();
    sandbox.advance(0.0);
    std::shared_ptr<TesselNetwork> network = TesselNetwork::getComponent();
    ASSERT_NE(network, nullptr);
    EXPECT_EQ(network->getNetworkStatus(), TesselNetwork::kStatusNone);
    bool completed = false;
    auto handle = network->sendGetRequest("https://backend.example/x", [&completed](const auto&) { completed = true; });
    EXPECT_TRUE(completed);
    EXPECT_TRUE(handle->response()->isCompleted());
    EXPECT_EQ(handle->response()->error().errorCode(), 1002);
    EXPECT_EQ(handle->response()->error()["reason"].asString(), "No network connection, network status TESSEL_NETWORK_NONE");
}

} // namespace
