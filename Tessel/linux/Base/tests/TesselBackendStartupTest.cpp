// The backend environment's start-up against the fake backend on 127.0.0.1: the first start on
// empty folders, restarts before and after the record goes stale, the sequence's errors and
// repeats, and the requests held until the start-up requests end.

#include "BackendFixture.h"
#include "TesselBrivoxEnvironment.h"
#include "TesselBrivoxIdManager.h"
#include "TesselBrivoxNetwork.h"
#include "TesselClock.h"
#include "TesselConstants.h"
#include "TesselError.h"
#include "TesselNetwork.h"
#include "TesselSandbox.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace {

using fakebackend::Answer;
using plat::Value;
using tesseltest::BackendFixture;
using tesseltest::TesselSandbox;

constexpr const char* kDirector = "/director/api/iphone/getDirectionByBundle";
constexpr const char* kGetDeviceId = "/user/api/iphone/getDeviceID";
constexpr const char* kValidate = "/user/api/iphone/validateDeviceID";
constexpr const char* kGetAnonUid = "/user/api/iphone/getAnonUid";

Answer json(const std::string& body, int status = 200)
{
    Answer answer;
    answer.status = status;
    answer.body = body;
    return answer;
}

// One SDK with its own backend, on a wall clock the test moves. The requests' time-out is
// generous: a loaded machine can take seconds to carry one over the loopback, and only the
// cases about a time-out may meet one.
constexpr double kGenerousTimeout = 60.0;

class Backend
{
public:
    explicit Backend(double timeout = kGenerousTimeout)
    {
        TesselClock::set([this] { return clock.load(); });
        fixture.writeSettings("", "live", timeout);
    }
    ~Backend() { TesselClock::set(nullptr); }

    // Launches the SDK (again) and waits for the end of the start-up requests when one is
    // expected; otherwise for the network and a moment more. Answers the end's user information.
    Value launch(bool expectUpdate = true)
    {
        finished.clear();
        requestsAtEnd.reset();
        dataAtEnd.reset();
        auto& center = plat::NotificationCenter::defaultCenter();
        std::atomic<int> starts{0};
        std::atomic<int> ends{0};
        auto started = center.addObserver(TesselBrivoxEnvironment::kNotificationStartupRequestsStarted, nullptr,
                                          [&starts](const plat::Notification&) { ++starts; });
        auto observer = center.addObserver(
            TesselBrivoxEnvironment::kNotificationStartupRequestsFinished, nullptr, [this, &ends](const plat::Notification& n) {
                std::lock_guard<std::mutex> guard(lock);
                if (finished.empty())
                {
                    requestsAtEnd = fixture.backend->requests().size();
                    auto environment = TesselBrivoxEnvironment::getComponent();
                    dataAtEnd = environment && environment->isDataAvailable();
                }
                finished.push_back(n.userInfo);
                ++ends;
            });
        sandbox.launch();
        if (expectUpdate)
        {
            // The end is posted on the network thread to its observers in turn, this one first;
            // the update counts as running until the post returns. A restart before then cuts
            // the other observers short (the id manager saving the anonymous id). A next update
            // starts only once the ended one is let go.
            EXPECT_TRUE(fixture.waitFor([&] {
                auto environment = TesselBrivoxEnvironment::getComponent();
                return ends > 0 && (starts > 1 || (environment && !environment->isUpdateInProgress()));
            })) << "the start-up requests' end never came (ends " << ends << ", starts " << starts << ")";
        }
        else
        {
            EXPECT_TRUE(fixture.waitFor([] {
                auto network = TesselNetwork::getComponent();
                return network && network->getNetworkStatus() == TesselNetwork::kStatusOk;
            })) << "the network status never became OK";
            fixture.waitFor([] { return false; }, 0.3);
        }
        std::lock_guard<std::mutex> guard(lock);
        // The launch's own end; another update may begin on demand right after it.
        return finished.empty() ? Value() : finished.front();
    }

    void restart(double later)
    {
        sandbox.terminate();
        TesselSandbox::endCore();
        fixture.backend->clearRequests();
        clock = clock + later;
    }

    // The backend calls in their order, up to the launch's end when there was one (an update
    // begun on demand afterwards is not the launch's). The probe is left out: with a route the
    // status is OK before the probe answers, so the first call may overtake it.
    std::vector<std::string> paths()
    {
        std::vector<fakebackend::Request> requests = fixture.backend->requests();
        {
            std::lock_guard<std::mutex> guard(lock);
            if (requestsAtEnd && *requestsAtEnd < requests.size())
                requests.resize(*requestsAtEnd);
        }
        std::vector<std::string> paths;
        for (const auto& request : requests)
        {
            if (request.path != "/probe")
                paths.push_back(request.path);
        }
        return paths;
    }

    std::atomic<double> clock{1.9e9};
    TesselSandbox sandbox;
    BackendFixture fixture{sandbox};
    std::mutex lock;
    std::vector<Value> finished;
    std::optional<size_t> requestsAtEnd; // the backend's request count at the launch's end
    // Whether the environment had its data when the launch's end was posted: an update that
    // another component starts on demand right after may bring the data a moment later.
    std::optional<bool> dataAtEnd;
};

std::string header(const fakebackend::Request& request, const std::string& name)
{
    const auto found = request.headers.find(name);
    return found == request.headers.end() ? "<none>" : found->second;
}

TEST(TesselBackendStartup, FirstStartAsksDirectorDeviceAndAnonymousIdInOrder)
{
    Backend backend;
    const Value end = backend.launch();
    EXPECT_EQ(end["result"].asString(), "1");
    EXPECT_EQ(backend.paths(), (std::vector<std::string>{kDirector, kGetDeviceId, kGetAnonUid}));
    EXPECT_EQ(backend.fixture.backend->count("/probe"), 1u);

    std::vector<fakebackend::Request> requests{fakebackend::Request{}};
    for (const auto& request : backend.fixture.backend->requests())
    {
        if (request.path == "/probe")
            requests[0] = request;
        else
            requests.push_back(request);
    }
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0].method, "HEAD");
    for (size_t i = 1; i < requests.size(); ++i)
    {
        const auto& request = requests[i];
        SCOPED_TRACE(request.path);
        EXPECT_EQ(request.method, "GET");
        EXPECT_EQ(header(request, "Content-Type"), "application/json");
        EXPECT_EQ(header(request, "SDK-VERSION"), TesselBrivoxRequest::kSdkVersion);
        EXPECT_EQ(header(request, "SDK-TYPE"), "Tessel");
        EXPECT_TRUE(std::regex_match(header(request, "KORVM-SESSION"), std::regex("[0-9a-f]{32}")));
        EXPECT_EQ(request.query.at("appVer"), "1.0");
        EXPECT_EQ(request.query.at("apiVer"), "1.0.0");
        EXPECT_EQ(request.body, "");
    }
    // One session for the whole start.
    EXPECT_EQ(header(requests[1], "KORVM-SESSION"), header(requests[3], "KORVM-SESSION"));
    EXPECT_EQ(requests[1].query.at("bundleId"), "com.korv.velmor");
    EXPECT_EQ(requests[1].query.at("serverEnvironment"), "live");
    EXPECT_EQ(requests[1].query.at("sdkVer"), TesselBrivoxRequest::kSdkVersion);
    EXPECT_FALSE(requests[1].query.at("deviceString").empty());
    EXPECT_EQ(requests[3].query.at("korvdeviceid"), "D1");
    EXPECT_EQ(requests[3].query.at("updatePriority"), "false");
    // The user id reaches the headers only once it is known.
    EXPECT_EQ(header(requests[3], "KORVM-USER-ID"), "<none>");

    auto environment = TesselBrivoxEnvironment::getComponent();
    ASSERT_NE(environment, nullptr);
    EXPECT_EQ(environment->getKorvDeviceId().asString(), "D1");
    EXPECT_EQ(environment->getBrivoxId().asString(), "1000002");
    EXPECT_EQ(environment->getServerUrlWithKey("brivox.tracking").asString(), backend.fixture.backend->baseUrl());
    EXPECT_EQ(TesselBrivoxIdManager::getComponent()->getAnonymousBrivoxId().asString(), "1000002");
    // The anonymous user token is kept, and nothing the program writes shows it in the clear.
    EXPECT_EQ(environment->getAnonymousUserToken().asString(), "anonymous-user-token");
    for (const auto& entry : std::filesystem::recursive_directory_iterator(backend.sandbox.root))
    {
        if (!entry.is_regular_file())
            continue;
        std::ifstream file(entry.path(), std::ios::binary);
        const std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        EXPECT_EQ(content.find("anonymous-user-token"), std::string::npos) << entry.path();
    }
}

// The record lasts 300 s: a restart within asks nothing; after, the director again and the
// validation of the device id it kept (the anonymous id is kept too).
TEST(TesselBackendStartup, RestartsAskAgainOnlyOnceTheRecordIsStale)
{
    Backend backend;
    backend.launch();
    backend.restart(299);
    EXPECT_TRUE(backend.launch(false).isAbsent());
    EXPECT_TRUE(backend.paths().empty());
    EXPECT_EQ(TesselBrivoxEnvironment::getComponent()->getKorvDeviceId().asString(), "D1");

    backend.restart(2);
    EXPECT_EQ(backend.launch()["result"].asString(), "1");
    EXPECT_EQ(backend.paths(), (std::vector<std::string>{kDirector, kValidate}));
    for (const auto& request : backend.fixture.backend->requests())
    {
        if (request.path == kValidate)
        {
            EXPECT_EQ(request.query.at("korvdeviceid"), "D1");
        }
    }
    EXPECT_EQ(TesselBrivoxEnvironment::getComponent()->getBrivoxId().asString(), "1000002");
    // The anonymous id is not asked for again: its token stays with the new record.
    EXPECT_EQ(TesselBrivoxEnvironment::getComponent()->getAnonymousUserToken().asString(), "anonymous-user-token");
    backend.restart(1);
    backend.launch(false);
    EXPECT_EQ(TesselBrivoxEnvironment::getComponent()->getAnonymousUserToken().asString(), "anonymous-user-token");
}

// The id manager's own store may lack the anonymous id (its save was cut short by the end of
// the program): on the next start it asks the environment before the environment's restore
// stage. That read must find the stored record, not start a fresh start-up without the kept
// device id.
TEST(TesselBackendStartup, EarlyReadsFindTheStoredRecord)
{
    Backend backend;
    backend.launch();
    backend.restart(299);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(backend.sandbox.root))
    {
        if (entry.path().filename().string().find("brivoxidmanager") != std::string::npos)
            std::filesystem::remove(entry.path());
    }
    EXPECT_TRUE(backend.launch(false).isAbsent());
    EXPECT_TRUE(backend.paths().empty());
    EXPECT_EQ(TesselBrivoxEnvironment::getComponent()->getKorvDeviceId().asString(), "D1");
    EXPECT_EQ(TesselBrivoxIdManager::getComponent()->getAnonymousBrivoxId().asString(), "1000002");

    backend.restart(2);
    EXPECT_EQ(backend.launch()["result"].asString(), "1");
    EXPECT_EQ(backend.paths(), (std::vector<std::string>{kDirector, kValidate}));
    EXPECT_EQ(TesselBrivoxEnvironment::getComponent()->getKorvDeviceId().asString(), "D1");
}

// What each failure of the sequence does: the error it ends with, which calls it made, and
// whether the on-demand update is held back afterwards.
TEST(TesselBackendStartup, SequenceErrors)
{
    // The director's answer that never comes: held at a gate nobody opens (the backend lets it
    // go when it stops), so the time-out is met however slowly the machine runs.
    Answer never = json(R"({"resultCode":0})");
    never.gate = "never";
    constexpr double kShortTimeout = 1.0;
    const Answer serverError = json("{}", 500);
    const struct
    {
        const char* name;
        std::string path;
        std::vector<Answer> script;
        int64_t code;
        std::vector<std::string> calls;
        bool rateLimited;
        double timeout = kGenerousTimeout;
    } cases[] = {
        {"server unavailable",
         kDirector,
         {json(R"({"resultCode":-70002,"message":"busy"})")},
         TesselError::kServerUnavailable,
         {kDirector},
         true},
        {"director timed out, not repeated", kDirector, {never}, TesselError::kDirectionTimedOut, {kDirector}, true, kShortTimeout},
        {"500 four times",
         kGetDeviceId,
         {serverError, serverError, serverError, serverError},
         TesselError::kDeviceIdRequestFailed,
         {kDirector, kGetDeviceId, kGetDeviceId, kGetDeviceId, kGetDeviceId},
         false},
        {"500 three times, then an answer",
         kGetDeviceId,
         {serverError, serverError, serverError},
         0,
         {kDirector, kGetDeviceId, kGetDeviceId, kGetDeviceId, kGetDeviceId, kGetAnonUid},
         false},
        {"anonymous id refused",
         kGetAnonUid,
         {json(R"({"resultCode":-1})"), json(R"({"resultCode":-1})"), json(R"({"resultCode":-1})"), json(R"({"resultCode":-1})")},
         TesselError::kAnonymousIdRequestFailed,
         {kDirector, kGetDeviceId, kGetAnonUid, kGetAnonUid, kGetAnonUid, kGetAnonUid},
         false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Backend backend(c.timeout);
        backend.fixture.backend->script(c.path, c.script);
        const Value end = backend.launch();
        EXPECT_EQ(backend.paths(), c.calls);
        auto environment = TesselBrivoxEnvironment::getComponent();
        if (c.code == 0)
        {
            EXPECT_EQ(end["result"].asString(), "1");
            EXPECT_TRUE(environment->isDataAvailable());
            continue;
        }
        EXPECT_EQ(end["result"].asString(), "0");
        EXPECT_EQ(end["error"].errorCode(), c.code);
        EXPECT_EQ(backend.dataAtEnd, std::optional<bool>(false));
        // The end is announced while the update still counts as running.
        ASSERT_TRUE(backend.fixture.waitFor([&environment] { return !environment->isUpdateInProgress(); }));
        // Only the director's time-out and its server-unavailable signal hold updates back
        // for 60 s. (Other components may start the next update on demand meanwhile: what
        // the environment answers a second caller then varies, the rate limit does not.)
        auto impl = std::dynamic_pointer_cast<TesselBrivoxEnvironmentImpl>(environment);
        ASSERT_NE(impl, nullptr);
        EXPECT_EQ(impl->isInBrivoxEnvironmentUpdateRateLimitingPeriod(), c.rateLimited);
        if (c.rateLimited)
        {
            const Value again = environment->checkAndInitiateBrivoxEnvironmentUpdate();
            EXPECT_EQ(again.errorCode(), TesselError::kEnvironmentUpdateNotStarted);
            // Nor does an update that was queued for the network go out when the network
            // comes back within the period.
            const size_t requests = backend.fixture.backend->requests().size();
            impl->onNetworkStatusChange(plat::Notification{});
            EXPECT_FALSE(environment->isUpdateInProgress()) << "a queued update escaped the rate limit";
            EXPECT_EQ(backend.fixture.backend->requests().size(), requests);
            backend.clock = backend.clock + 61;
            EXPECT_FALSE(impl->isInBrivoxEnvironmentUpdateRateLimitingPeriod());
        }
        environment->checkAndInitiateBrivoxEnvironmentUpdate();
        EXPECT_TRUE(backend.fixture.waitFor([&environment] { return environment->isDataAvailable(); }));
    }
}

// The backend's signal to drop the device id: a new one is asked for, and kept.
TEST(TesselBackendStartup, DeletedDeviceIdIsReplaced)
{
    Backend backend;
    backend.launch();
    backend.restart(301);
    backend.fixture.backend->script(kValidate, {json(R"({"resultCode":-20094})")});
    EXPECT_EQ(backend.launch()["result"].asString(), "1");
    EXPECT_EQ(backend.paths(), (std::vector<std::string>{kDirector, kValidate, kGetDeviceId}));
    EXPECT_EQ(TesselBrivoxEnvironment::getComponent()->getKorvDeviceId().asString(), "D3");

    backend.restart(1);
    backend.launch(false);
    EXPECT_EQ(TesselBrivoxEnvironment::getComponent()->getKorvDeviceId().asString(), "D3");
}

// The manual configuration reads the director's answer from the bundle; one that cannot be
// read still ends the update, with 300.
TEST(TesselBackendStartup, ManualConfigurationWithoutALocalAnswerEnds)
{
    Backend backend;
    backend.fixture.writeSettings("", "manual");
    const Value end = backend.launch();
    EXPECT_EQ(end["result"].asString(), "0");
    EXPECT_EQ(end["error"].errorCode(), TesselError::kInvalidArgument);
    EXPECT_EQ(backend.fixture.backend->count(kDirector), 0u);
}

// Requests sent before the director's data exists wait for the end of the start-up requests;
// they go out in order after a success and fail with the end's error otherwise, including an
// update dropped half-way (the application went to the background).
TEST(TesselBackendStartup, HeldRequestsFollowTheEndOfTheStart)
{
    // The late answer waits at a gate the test opens once the requests are held, so the
    // order does not hang on how fast the threads run.
    Answer unavailable = json(R"({"resultCode":-70002})");
    unavailable.gate = "late";
    Answer device = json(R"({"resultCode":0,"deviceId":"D9"})");
    device.gate = "late";
    const struct
    {
        const char* name;
        std::string path; // answers once the gate opens
        Answer answer;
        bool background;
        int64_t code; // 0: success, -1: any error
        double timeout = kGenerousTimeout;
    } cases[] = {
        {"success", kGetDeviceId, device, false, 0},
        {"server unavailable", kDirector, unavailable, false, TesselError::kServerUnavailable},
        // The background cancels the call in flight and drops the update before the answer
        // can come (the gate stays shut): the end carries an error (-1: any). When the
        // director's answer is being handled on the network thread just as the background
        // comes, the dropped update's next call can still leave after it and wait at the gate
        // for its time-out: a short one keeps that end well within the wait below.
        {"dropped by the background", kGetDeviceId, device, true, -1, 5.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Backend backend(c.timeout);
        backend.fixture.backend->script(c.path, {c.answer});
        backend.sandbox.launch();
        auto environment = TesselBrivoxEnvironment::getComponent();
        ASSERT_TRUE(backend.fixture.waitFor([&environment] { return environment->isUpdateInProgress(); }))
            << "the start-up requests never began";
        auto layer = TesselBrivoxNetwork::getComponent();
        std::mutex lock;
        std::vector<std::pair<int, Value>> completions;
        for (int i = 0; i < 2; ++i)
        {
            auto request = std::make_shared<TesselBrivoxRequest>("/held", TesselHttpRequest::kGet, [](TesselBrivoxRequest& held) {
                held.setBaseUrl(TesselBrivoxEnvironment::getComponent()->getServerUrlWithKey("brivox.user").asString());
                held.send();
            });
            layer->sendRequest(request, [i, &lock, &completions](const auto& connection) {
                std::lock_guard<std::mutex> guard(lock);
                completions.emplace_back(i, connection->response()->error());
            });
        }
        if (c.background)
            backend.sandbox.background();
        else
            backend.fixture.backend->openGate("late");
        ASSERT_TRUE(backend.fixture.waitFor([&] {
            std::lock_guard<std::mutex> guard(lock);
            return completions.size() == 2;
        })) << "the held requests never completed";
        // Failed held requests end in the order they were held (started ones race each other).
        if (c.code != 0)
        {
            EXPECT_EQ(completions[0].first, 0);
            EXPECT_EQ(completions[1].first, 1);
        }
        for (const auto& [index, error] : completions)
        {
            if (c.code == 0)
            {
                // The fake knows no "/held": its 404 shows the request went out.
                EXPECT_EQ(error.errorCode(), 404);
                continue;
            }
            EXPECT_FALSE(error.isAbsent()) << "a failed start must never read as success";
            if (c.code > 0)
            {
                EXPECT_EQ(error.errorCode(), c.code);
            }
        }
        EXPECT_EQ(backend.fixture.backend->count("/held"), c.code == 0 ? 2u : 0u);
        if (c.background)
        {
            // Every backend request reads the user id, which starts an update on demand; in the
            // background none may start, or its end would send held requests from there.
            const size_t directorCalls = backend.fixture.backend->count(kDirector);
            environment->getBrivoxId();
            EXPECT_FALSE(environment->isUpdateInProgress()) << "a read in the background started an update";
            EXPECT_EQ(environment->checkAndInitiateBrivoxEnvironmentUpdate().errorCode(), TesselError::kEnvironmentUpdateNotStarted);
            EXPECT_EQ(backend.fixture.backend->count(kDirector), directorCalls);
        }
    }
}

} // namespace
