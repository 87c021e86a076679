// Usage tracking end to end against the fake backend on 127.0.0.1: the game's events through
// the session gate, batched, uploaded, settled by the answer, kept across restarts.

#include "BackendFixture.h"
#include "TesselBrivoxEnvironment.h"
#include "TesselBrivoxIdManager.h"
#include "TesselLogCapture.h"
#include "TesselNetwork.h"
#include "TesselOperationalTelemetry.h"
#include "TesselPersistence.h"
#include "TrackingTestSupport.h"

#include <json/json.h>

#include <filesystem>
#include <fstream>
#include <set>

namespace {

using plat::Value;
using tesseltest::BackendFixture;
using trackingtest::onBrivox;
using trackingtest::onS2S;
using trackingtest::texts;

// The path also picks the tracker in settledAfter: for this one the Brivox tracker is asked
// whether it is still busy, for another path the S2S tracker.
constexpr const char* kTrackingPath = "/tracking/api/core/logEvent";
constexpr const char* kS2SPath = "/s2s/api/core/postEvents";

// The code is the mark by which a test finds its own event in an upload: custom("301") comes back
// as a record whose eventType is "301".
Value custom(const char* code)
{
    return texts({{"eventType", code}, {"keyType01", "15"}, {"keyValue01", "v"}});
}

// Runs the program against the fake backend, one or more runs per test on the same sandbox, so
// what a run stores is there for the next. A test drives events in with startRun, the wrangler and
// the sandbox's life-cycle calls, waits in settledAfter until the tracker is idle again, and then
// reads the request bodies through uploads and field.
class TrackingBackend : public ::testing::Test
{
protected:
    // One run of the program: the services registered, the launch, the start's window over.
    void startRun(bool waitForEnvironment = true)
    {
        // Needed at the start of each run, since quit() has ended the core that held the services
        // of the run before.
        Tessel::registerServices();
        sandbox.launch();
        // Tests that stop the backend first pass false: they don't wait for environment data and a
        // network status of ok.
        if (waitForEnvironment)
        {
            ASSERT_TRUE(fixture.waitFor([] {
                auto environment = TesselBrivoxEnvironment::getComponent();
                auto network = TesselNetwork::getComponent();
                return environment && environment->isDataAvailable() && network &&
                       network->getNetworkStatus() == TesselNetwork::kStatusOk;
            }));
        }
        // Tests look for the start's record, 10002 on a first run, after this step; a test that
        // launches without it finds no start record yet.
        sandbox.advance(TesselTrackingEventWrangler::kWindow);
    }

    // Background, then quit; the core is gone afterwards.
    void quit()
    {
        // The order matters: going to the background closes the session, so the run leaves its
        // 10005 and 20003 records behind before the program ends.
        sandbox.background();
        sandbox.terminate();
        tesseltest::TesselSandbox::endCore();
    }

    // Parsed bodies in the order of the backend's request list. A body on the default path is a
    // list of sessions, each with its "events", so uploads()[1][0] is the first session of the
    // second upload.
    std::vector<Json::Value> uploads(const char* path = kTrackingPath) const
    {
        std::vector<Json::Value> bodies;
        for (const fakebackend::Request& request : fixture.backend->requests())
        {
            if (request.path != path)
                continue;
            Json::Value body;
            std::istringstream(request.body) >> body;
            bodies.push_back(body);
        }
        return bodies;
    }

    // Waits until the backend saw that many uploads and the tracker settled the last one.
    bool settledAfter(size_t count, const char* path = kTrackingPath)
    {
        // The request count alone is not enough: it rises when the upload arrives, while the
        // tracker still waits for the answer and has not yet touched its queue. The count is a
        // running total for the backend, so callers pass 1, 2, 3 and not the uploads since their
        // last call.
        return fixture.waitFor([&] {
            if (fixture.backend->count(path) < count)
                return false;
            // Starts as true so that the wait goes on unless the tracker itself reports that it is
            // idle.
            bool busy = true;
            if (std::string(path) == kTrackingPath)
                onBrivox([&](TesselTrackingBrivoxImpl& t) { busy = t.isRequestInProgress(); });
            else
                onS2S([&](TesselTrackingS2SImpl& t) { busy = t.isRequestInProgress(); });
            return !busy;
        });
    }

    // One entry per record, in upload order, so comparing with a whole list checks number and
    // order too. A record without the name gives an empty string.
    static std::vector<std::string> field(const Json::Value& element, const char* name)
    {
        std::vector<std::string> values;
        for (const Json::Value& record : element["events"])
            values.push_back(record[name].asString());
        return values;
    }

    // Reads what was written to the tracker's store, as opposed to what it holds in memory. The
    // queued sessions are in the cache store, the enabled flag in the document store.
    std::shared_ptr<TesselPersistenceImpl> brivoxStore(int storage)
    {
        return TesselPersistenceService::getPersistenceForTesselComponent(TesselTrackingBrivoxImpl::kComponentId, storage);
    }

    // Declared before the fixture, which is built from it; members are destroyed in reverse, so
    // the sandbox also outlives the fixture.
    tesseltest::TesselSandbox sandbox;
    BackendFixture fixture{sandbox};
};

// A first run sends its start alone; what follows is held until the session ends and then goes out
// as one batch.
TEST_F(TrackingBackend, InstallStartThenTheSessionAtItsEnd)
{
    startRun();
    ASSERT_TRUE(settledAfter(1));
    std::vector<Json::Value> bodies = uploads();
    ASSERT_EQ(bodies.size(), 1u);
    ASSERT_EQ(bodies[0].size(), 1u);
    EXPECT_EQ(field(bodies[0][0], "eventType"), (std::vector<std::string>{"10002"}));
    // Kept to show that the second upload continues the same session: the start took step 1, so
    // the next records must begin at step 2.
    const std::string session = bodies[0][0]["events"][0]["session"].asString();

    for (const char* code : {"301", "302", "303"})
        trackingtest::wrangler()->logEvent("BRIVOXTRACKING::CUSTOM", custom(code));
    // Going to the background adds the session time (10005) and the session end (20003) and
    // triggers the upload: three custom events and these two make five records, steps 2 to 6.
    sandbox.background();
    ASSERT_TRUE(settledAfter(2));
    bodies = uploads();
    ASSERT_EQ(bodies.size(), 2u);
    ASSERT_EQ(bodies[1].size(), 1u);
    const Json::Value& element = bodies[1][0];
    EXPECT_EQ(field(element, "eventType"), (std::vector<std::string>{"301", "302", "303", "10005", "20003"}));
    EXPECT_EQ(field(element, "step"), (std::vector<std::string>{"2", "3", "4", "5", "6"}));
    EXPECT_EQ(field(element, "session"), std::vector<std::string>(5, session));
    EXPECT_EQ(field(element, "repostCount"), std::vector<std::string>(5, "0"));
    EXPECT_EQ(element["platform"].asString(), "ios");
    EXPECT_TRUE(element.isMember("aut")) << "the backend needs the anonymous user token";

    // The upload's telemetry copy keeps no token.
    std::optional<std::vector<TesselOperationalTelemetryEvent>> copies =
        TesselOperationalTelemetryDispatch::getComponent()->getEvents(TesselTrackingBrivoxImpl::kComponentId);
    // Without this check an empty list of copies would let the loop below pass with nothing
    // compared.
    ASSERT_TRUE(copies && !copies->empty());
    for (const TesselOperationalTelemetryEvent& copy : *copies)
        for (const Value& item : copy.eventDictionary.at("POSTDATA").asArray())
            EXPECT_EQ(item["aut"].asString(), "<-- MASKED -->");

    onBrivox([](TesselTrackingBrivoxImpl& t) { EXPECT_TRUE(!t.sessionsToPost() || t.sessionsToPost()->empty()); });
    // The stored queue must be emptied as well as the one in memory, or the next run would send
    // the session again.
    const Value stored = brivoxStore(kTesselStorageCache)->getValue("queuedSessionObjects");
    EXPECT_TRUE(stored.isArray() && stored.asArray().empty());
}

// The answer decides what happens to the session just sent. It stays queued after a 500 or a 200
// whose body is no JSON map or has a negative resultCode; it is dropped after a 400, a 415 or a
// 200 with a plain map, where sending it again would not help.
TEST_F(TrackingBackend, AnswersSettleTheQueue)
{
    startRun();
    ASSERT_TRUE(settledAfter(1));
    const struct
    {
        const char* name;
        fakebackend::Answer answer;
        bool kept;
    } cases[] = {
        {"500", {500, {}, "application/json", "{}"}, true},
        {"200 not JSON", {200, {}, "text/plain", "hello"}, true},
        {"200 negative result", {200, {}, "application/json", "{\"resultCode\":-5}"}, true},
        {"200 a list", {200, {}, "application/json", "[1]"}, true},
        {"400", {400, {}, "application/json", "{}"}, false},
        {"415", {415, {}, "text/plain", "no"}, false},
        {"200 {}", {200, {}, "application/json", "{}"}, false},
    };
    // The start's upload is already counted. A kept case adds two uploads and a dropped one adds
    // one, so after the first row the total is 3.
    size_t sent = 1;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // One answer is scripted, for the first post of the case; the second post of a kept
        // session gets the backend's default answer, which must empty the queue.
        fixture.backend->script(kTrackingPath, {c.answer});
        trackingtest::wrangler()->logEvent("BRIVOXTRACKING::CUSTOM", custom("7"));
        onBrivox([](TesselTrackingBrivoxImpl& t) {
            t.killPostTimer();          // the batch's own timer
            t.setPostRetryDelay(60.0);  // a retry must not fire before it is looked at
            t.postPendingEvents(false);
        });
        ASSERT_TRUE(settledAfter(++sent));
        bool retryArmed = false;
        size_t queued = 0;
        // Queue and timer are read in one task on the worker, before the timer is killed. Left
        // armed, the timer could post by itself and upset the count in sent.
        onBrivox([&](TesselTrackingBrivoxImpl& t) {
            queued = t.sessionsToPost() ? t.sessionsToPost()->size() : 0;
            retryArmed = t.hasPostTimer();
            t.killPostTimer();
        });
        EXPECT_EQ(queued, c.kept ? 1u : 0u);
        EXPECT_EQ(retryArmed, c.kept) << "a failure arms the retry";
        if (!c.kept)
            continue;
        // The kept session goes again, counted once more.
        onBrivox([](TesselTrackingBrivoxImpl& t) { t.postPendingEvents(false); });
        ASSERT_TRUE(settledAfter(++sent));
        EXPECT_EQ(field(uploads().back()[0], "repostCount"), (std::vector<std::string>{"1"}));
        onBrivox([&](TesselTrackingBrivoxImpl& t) { EXPECT_TRUE(t.sessionsToPost()->empty()); });
    }
}

// A session closed while an upload is under way must not be removed by that upload's answer, nor
// be added to what was already sent.
TEST_F(TrackingBackend, SessionsQueuedDuringAnUploadStayForTheNext)
{
    startRun();
    ASSERT_TRUE(settledAfter(1));
    fakebackend::Answer slow;
    slow.body = "{}";
    // Holds the answer back for a second, long enough for the id change below to fall inside the
    // upload.
    slow.delay = 1.0;
    fixture.backend->script(kTrackingPath, {slow});
    trackingtest::wrangler()->logEvent("BRIVOXTRACKING::CUSTOM", custom("8"));
    onBrivox([](TesselTrackingBrivoxImpl& t) { t.postPendingEvents(false); });
    // The count reaches 2 when the request has arrived; settledAfter would be wrong here, as it
    // waits for the answer too.
    ASSERT_TRUE(fixture.waitFor([&] { return fixture.backend->count(kTrackingPath) == 2; }));
    // The backend id changes while the answer is on its way.
    plat::NotificationCenter::defaultCenter().post(
        TesselBrivoxIdManager::kNotificationBrivoxIdChanged, nullptr,
        texts({{TesselBrivoxIdManager::kKeyPreviousBrivoxId, "111"}, {TesselBrivoxIdManager::kKeyCurrentBrivoxId, "222"}}));
    // The test asks for no third post: the tracker must send the newly queued sessions itself once
    // the slow answer is in.
    ASSERT_TRUE(settledAfter(3));
    const std::vector<Json::Value> bodies = uploads();
    EXPECT_EQ(field(bodies[1][0], "eventType"), (std::vector<std::string>{"8"}));
    // The id change makes two sessions, the old one closed by 20007 and a new one opened by 10012.
    // Event 8 is in neither, since the second upload settled it.
    ASSERT_EQ(bodies[2].size(), 2u);
    EXPECT_EQ(field(bodies[2][0], "eventType"), (std::vector<std::string>{"20007"}));
    EXPECT_EQ(bodies[2][0]["events"][0]["eventValue01"].asString(), "111");
    EXPECT_EQ(bodies[2][0]["events"][0]["eventValue02"].asString(), "222");
    EXPECT_EQ(bodies[2][0]["uid"].asString(), "111") << "the closed session is reported under the old id";
    EXPECT_EQ(field(bodies[2][1], "eventType"), (std::vector<std::string>{"10012"}));
    // Steps count within a session, so the new one begins at 1 again.
    EXPECT_EQ(field(bodies[2][1], "step"), (std::vector<std::string>{"1"}));
}

// Three runs on one sandbox: what the first could not send must arrive in the second and not be
// repeated in the third.
TEST_F(TrackingBackend, OfflineRecordsArriveOnceAfterARestart)
{
    // Run 1: the server is down.
    fixture.backend->stop();
    startRun(false);
    for (const char* code : {"401", "402", "403"})
        trackingtest::wrangler()->logEvent("BRIVOXTRACKING::CUSTOM", custom(code));
    quit();

    // Run 2: the server is up again; the stored session and the new start go out.
    std::string error;
    // The new backend object has its own request list, so the counts below cover runs 2 and 3.
    fixture.backend = std::make_unique<fakebackend::FakeBackend>(
        fakebackend::FakeBackend::Options{fixture.pki.certFile, fixture.pki.keyFile, 0, ""});
    ASSERT_TRUE(fixture.backend->start(error)) << error;
    fixture.writeSettings("");
    startRun();
    // A session id and a step together name one record, so a count of 2 means that the record was
    // uploaded twice.
    std::map<std::pair<std::string, std::string>, int> seen; // (session, step) -> times
    std::set<std::string> codes;
    // Counts from the start at each call, because the wait below calls it again and again; without
    // the clearing, one upload would be counted once per poll.
    auto collect = [&] {
        seen.clear();
        codes.clear();
        for (const Json::Value& body : uploads())
            for (const Json::Value& element : body)
                for (const Json::Value& record : element["events"])
                {
                    ++seen[{record["session"].asString(), record["step"].asString()}];
                    codes.insert(record["eventType"].asString());
                }
    };
    ASSERT_TRUE(fixture.waitFor([&] {
        collect();
        return codes.count("20003") && codes.count("10000");
    }));
    quit();
    collect();
    // 10002 is run 1's install start and 10000 the normal start of run 2, so both runs are present
    // beside the three offline events.
    EXPECT_EQ(codes, (std::set<std::string>{"10002", "401", "402", "403", "10005", "20003", "10000"}));
    for (const auto& [key, times] : seen)
        EXPECT_EQ(times, 1) << key.first << " step " << key.second;
    const size_t before = fixture.backend->requests().size();
    const std::map<std::pair<std::string, std::string>, int> earlier = seen;

    // Run 3: nothing old goes again.
    startRun();
    quit();
    collect();
    for (const auto& [key, times] : seen)
        EXPECT_EQ(times, 1) << key.first << " step " << key.second;
    // Shows that run 3 did reach the backend; otherwise the check for repeats would pass on a
    // silent run.
    EXPECT_GT(fixture.backend->requests().size(), before);
}

// The two stores are read independently: damage to one is reported and set aside, and must not
// cost the contents of the other.
TEST_F(TrackingBackend, DamagedStoresAreRefusedAndTheOtherIsStillRead)
{
    const struct
    {
        const char* name;
        int damaged;
    } cases[] = {{"cache store", kTesselStorageCache}, {"document store", kTesselStorageDocument}};
    fixture.backend->stop(); // nothing leaves: the records stay in the stores
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        startRun(false);
        trackingtest::wrangler()->logEvent("BRIVOXTRACKING::CUSTOM", custom("501"));
        // Tracking off is in the document store; the session in the cache store.
        trackingtest::proxyOf(TesselTrackingBrivoxImpl::kComponentId)->runAndWait([](TesselTrackingImplBase& t) {
            t.saveToPersistence();
        });
        const std::string path = TesselPersistenceImpl::getPersistencePath(
            std::string(TesselPersistenceService::kComponentPrefix) + TesselTrackingBrivoxImpl::kComponentId, c.damaged);
        sandbox.terminate();
        tesseltest::TesselSandbox::endCore();
        ASSERT_TRUE(std::filesystem::exists(path));
        // Cut to half its length, the file still exists but can't be read whole.
        std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);

        // Must be in place before the launch, which is when the stores are read and the errors
        // logged.
        tesseltest::TesselLogCapture capture(TesselLogLevel::kError);
        Tessel::registerServices();
        sandbox.launch();
        size_t events = 0;
        onBrivox([&](TesselTrackingBrivoxImpl& t) { events = t.currentSessionObject()->countOfEvents(); });
        // Two names are accepted: ".bad" added to the full path, or put in place of its last four
        // characters.
        EXPECT_TRUE(std::filesystem::exists(path + ".bad") || std::filesystem::exists(path.substr(0, path.size() - 4) + ".bad"))
            << "the damaged file is set aside";
        EXPECT_GT(capture.count("500 "), 0u);
        // The sessions live in the cache store, so they are lost with it and survive damage to the
        // document store.
        if (c.damaged == kTesselStorageCache)
            EXPECT_EQ(events, 0u);
        else
            EXPECT_GT(events, 0u) << "the sessions of the cache store are restored without the document store";
        sandbox.terminate();
        tesseltest::TesselSandbox::endCore();
        // Clears both directories, set-aside files included, so that the next case starts as a
        // first run.
        std::filesystem::remove_all(sandbox.documents);
        std::filesystem::remove_all(sandbox.caches);
    }
}

TEST_F(TrackingBackend, OptOutSendsItsRecordThenNothing)
{
    startRun();
    ASSERT_TRUE(settledAfter(1));
    trackingtest::wrangler()->logEvent("BRIVOXTRACKING::CUSTOM", custom("601"));
    trackingtest::wrangler()->setEnable(false);
    // Nothing else asks for a post here: switching off must itself send the waiting event 601
    // together with the opt-out record 30024.
    ASSERT_TRUE(settledAfter(2));
    EXPECT_EQ(field(uploads()[1][0], "eventType"), (std::vector<std::string>{"601", "30024"}));
    EXPECT_FALSE(trackingtest::wrangler()->enable());
    trackingtest::wrangler()->logEvent("BRIVOXTRACKING::CUSTOM", custom("602"));
    sandbox.background();
    // A condition that is never met makes this a half-second pause, giving an unwanted third
    // upload the time to show up before the count is taken.
    fixture.waitFor([] { return false; }, 0.5);
    EXPECT_EQ(fixture.backend->count(kTrackingPath), 2u);
    EXPECT_FALSE(brivoxStore(kTesselStorageDocument)->getValue("trackingEnabledFlag").asBool());
}

TEST_F(TrackingBackend, ServerToServerInstallWaitsForAttributionAndIsKeptUntilSent)
{
    // Scripted for one request, so the first post is refused and the retry gets the default
    // answer.
    fixture.backend->script(kS2SPath, {{500, {}, "application/json", "{\"resultCode\":0}"}});
    startRun();
    // No attribution data on this platform: three waits, then the post.
    onS2S([](TesselTrackingS2SImpl& t) {
        EXPECT_TRUE(t.isAppLaunchAfterInstall());
        EXPECT_FALSE(t.checkForAttributionData());
        EXPECT_FALSE(t.checkForAttributionData());
        EXPECT_FALSE(t.checkForAttributionData());
        EXPECT_TRUE(t.checkForAttributionData());
        t.setPostRetryDelay(3.0); // the retry comes after the queue was looked at
        t.postPendingEvents(false);
    });
    ASSERT_TRUE(settledAfter(1, kS2SPath));
    onS2S([](TesselTrackingS2SImpl& t) {
        ASSERT_TRUE(t.sessionsToPost() && t.sessionsToPost()->size() == 1u) << "a 500 with a JSON map is no receipt";
        EXPECT_TRUE(TesselTrackingS2SImpl::sessionContainsAppInstallEvent(*t.sessionsToPost()->front()));
        EXPECT_TRUE(t.hasPostTimer()) << "retried";
    });
    // No post is asked for here; the second upload comes from the retry timer, 3 seconds after the
    // refusal.
    ASSERT_TRUE(settledAfter(2, kS2SPath));
    const Json::Value body = uploads(kS2SPath).back();
    EXPECT_EQ(body["adEvents"][0]["eventType"].asString(), "101");
    EXPECT_EQ(body["iadAttribution"].asString(), "false");
    onS2S([](TesselTrackingS2SImpl& t) { EXPECT_TRUE(t.sessionsToPost()->empty()); });
}

} // namespace
