// Tables of the usage-tracking rules: codes and names, event-type comparisons, the backend
// conversion, held-back records, retry delays, queue trimming, launch precedence, the
// cross-promotion tags and the older store layout.

#include "TesselLogCapture.h"
#include "TesselPersistence.h"
#include "TesselTargetedCrossPromotion.h"
#include "TesselTrackingBrivox.h"
#include "TesselTrackingEventWrangler.h"
#include "TesselUtility.h"
#include "TrackingTestSupport.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

namespace {

using plat::Value;
using trackingtest::onBrivox;
using trackingtest::onS2S;
using trackingtest::texts;

// Start, end and name are separate questions. 20007 closes a session when the id changes but does
// not count as an end type, and 10005 is neither start nor end. A code without a name gives
// "UNDEFINED_ENUM", while -1 has a name of its own, "EVT_UNDEFINED".
TEST(TrackingCodes, SessionCodesAndNames)
{
    const struct
    {
        int32_t code;
        bool start;
        bool end;
        const char* name;
    } cases[] = {
        {10000, true, false, "EVT_APP_START_NORMALLY"},   {10002, true, false, "EVT_APP_START_AFTERINSTALL"},
        {10012, true, false, "EVT_NEW_SESSION_START_BRIVOXID_CHANGE"},
        {10005, false, false, "EVT_APP_SESSION_TIME"},    {10006, false, false, "UNDEFINED_ENUM"},
        {10011, false, false, "UNDEFINED_ENUM"},          {20003, false, true, "EVT_APP_SESSION_END"},
        {20007, false, false, "EVT_SESSION_END_BRIVOXID_CHANGE"},
        {12001, false, false, "UNDEFINED_ENUM"},          {80089, false, false, "UNDEFINED_ENUM"},
        {30024, false, false, "EVT_USER_TRACKING_OPTOUT"}, {90001, false, false, "EVT_GAME_ERROR_GAMEPLAY"},
        {-1, false, false, "EVT_UNDEFINED"},              {0, false, false, "UNDEFINED_ENUM"},
        {100000, false, false, "UNDEFINED_ENUM"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(TesselTrackingBrivox::isSessionStartEventType(c.code), c.start);
        EXPECT_EQ(TesselTrackingBrivox::isSessionEndEventType(c.code), c.end);
        EXPECT_STREQ(TesselTrackingBrivox::getStringNameForBrivoxTrackingEventType(c.code), c.name);
    }
}

// Families are matched by an exact, case-sensitive prefix from the first character, including the
// "::". Values that are not strings never match here, not even two equal numbers or two empty
// values.
TEST(TrackingCodes, EventTypeComparisons)
{
    EXPECT_TRUE(TesselTracking::isTesselStandardEvent(Value::string("TESSELSTANDARD::SESSION_END")));
    EXPECT_FALSE(TesselTracking::isTesselStandardEvent(Value::string("tesselstandard::SESSION_END")));
    EXPECT_FALSE(TesselTracking::isTesselStandardEvent(Value::string(" TESSELSTANDARD::SESSION_END")));
    EXPECT_FALSE(TesselTracking::isTesselStandardEvent(Value::fromInt(3)));
    EXPECT_FALSE(TesselTracking::isEventType(Value(), Value()));
    EXPECT_FALSE(TesselTracking::isEventType(Value::fromInt(1), Value::fromInt(1)));
    EXPECT_TRUE(TesselTracking::isEventType(Value::string("A"), Value::string("A")));
    EXPECT_TRUE(TesselTrackingS2SImpl::isS2SEvent(Value::string("BRIVOXS2S::CUSTOM")));
    EXPECT_FALSE(TesselTrackingS2SImpl::isS2SEvent(Value::string("BRIVOXS2SCUSTOM")));
}

TEST(TrackingThreadManager, TimersAndRelease)
{
    std::shared_ptr<TesselTrackingThreadManager> first = TesselTrackingThreadManager::acquireInstance();
    std::atomic<int> runs{0};
    std::shared_ptr<TesselTrackingThreadManager::Timer> timer;
    std::mutex lock;
    {
        // Held until the handle is assigned. A timer of zero seconds can fire on the worker before
        // createTimer's result is stored; its callback then waits for this lock and so cancels the
        // real timer and not an empty handle.
        std::lock_guard<std::mutex> guard(lock);
        timer = first->createTimer(0.0, [&] {
            std::lock_guard<std::mutex> g(lock);
            first->cancelTimer(timer);
            ++runs;
        });
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Queues an empty task and waits for it, which lets the worker get on with its work and keeps
    // this loop from spinning.
    while (runs == 0 && std::chrono::steady_clock::now() < deadline)
        first->runInWorkerThread(true, [] {});
    ASSERT_EQ(runs, 1) << "the zero timer never fired on the worker within 60 s";
    // Not cancelled, it would fire again every millisecond.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(runs, 1) << "a zero timer that cancels itself runs once";
    // A waiting task queued from the worker runs at once instead of waiting for itself.
    bool inner = false;
    first->runInWorkerThread(true, [&] { first->runInWorkerThread(true, [&] { inner = true; }); });
    EXPECT_TRUE(inner);
    // The last release ends the manager; the next acquire makes a new one.
    std::weak_ptr<TesselTrackingThreadManager> old = first;
    // The test's own reference has to go first; while it is held, releaseInstance can't let go of
    // the last one.
    first.reset();
    TesselTrackingThreadManager::releaseInstance();
    EXPECT_TRUE(old.expired());
    std::shared_ptr<TesselTrackingThreadManager> second = TesselTrackingThreadManager::acquireInstance();
    second->runInWorkerThread(true, [&] { ++runs; });
    // One run from the zero timer and one from this task: the new manager works, and nothing is
    // left over from the old one.
    EXPECT_EQ(runs, 2);
    second.reset();
    TesselTrackingThreadManager::releaseInstance();
}

// A tracker's destructor cancels its timer, which takes the queue's lock; a task or timer
// holding the last reference to it must let go with the lock off, or the worker (or the thread
// ending the queue) waits on itself for ever. The order a test binary ran its cases in once
// hung exactly so. A watchdog ends the process with the case's name if a release never returns.
TEST(TrackingThreadManager, WhatATaskOrTimerHoldsLastIsLetGoWithTheLockOff)
{
    // Its destructor calls back into the manager, as a real tracker's does; that is what would
    // block if the last reference were dropped under the queue's lock.
    struct Tracker
    {
        // A plain pointer, so the tracker does not keep the manager alive; the manager is let go
        // after the tracker at the end of the case.
        TesselTrackingThreadManager* manager = nullptr;
        std::shared_ptr<TesselTrackingThreadManager::Timer> own; // never due
        std::atomic<bool>* gone = nullptr;
        ~Tracker()
        {
            manager->cancelTimer(own);
            *gone = true;
        }
    };
    const char* const cases[] = {"a queued task", "a cancelled timer", "a timer the queue's end clears"};
    for (const char* what : cases)
    {
        std::shared_ptr<TesselTrackingThreadManager> manager = TesselTrackingThreadManager::acquireInstance();
        std::atomic<bool> gone{false}, finished{false};
        // Runs on a thread of its own, because the thread that would report the failure may be the
        // one that is stuck.
        std::thread watchdog([&] {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
            while (!finished && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (!finished)
            {
                std::fprintf(stderr, "%s: the last reference's release did not return within 120 s\n", what);
                // Ends the process at once without running destructors, which could wait on the
                // same lock; a thread that is stuck can't be joined either.
                std::_Exit(1);
            }
        });
        auto tracker = std::make_shared<Tracker>();
        tracker->manager = manager.get();
        tracker->gone = &gone;
        tracker->own = manager->createTimer(3600.0, [] {});
        const std::string name = what;
        if (name == "a queued task")
        {
            // After the reset on the next line, the copy captured by the queued task keeps the
            // tracker alive until the worker drops the task.
            manager->runInWorkerThread([tracker] {});
            tracker.reset();
        }
        else
        {
            // The timer to be cancelled is nearly due at 0.01 s, so it may fire or be cancelled
            // first; in both cases its callback must let go of the tracker. The other one, at an
            // hour, is still waiting when shutdown clears it.
            auto timer = manager->createTimer(name == "a cancelled timer" ? 0.01 : 3600.0, [tracker] {});
            tracker.reset();
            if (name == "a cancelled timer")
                manager->cancelTimer(timer);
            // The handle goes too, so that the test does not itself hold on to the callback and
            // through it the tracker.
            timer.reset();
            if (name != "a cancelled timer")
                manager->shutdown();
        }
        // Half the watchdog's time: a tracker that is merely never released fails the expectation
        // below, and a call that never returns is left to the watchdog.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!gone && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_TRUE(gone) << what << ": the tracker was never let go within 60 s";
        // The worker still answers.
        bool answered = false;
        // Would not come back if the worker were stuck on the lock. In the third case it also
        // shows that the manager takes work after shutdown.
        manager->runInWorkerThread(true, [&] { answered = true; });
        EXPECT_TRUE(answered) << what;
        manager.reset();
        TesselTrackingThreadManager::releaseInstance();
        // Set after the last release, so the watchdog covers that too; it sees the flag within its
        // 20 ms sleep and the join returns.
        finished = true;
        watchdog.join();
    }
}

// The SDK launched without a backend: the trackers exist and run their stages.
class TrackingTables : public ::testing::Test
{
protected:
    // Services are registered before the launch that uses them. The start window is not advanced,
    // so no start record is waiting when a test begins.
    void SetUp() override
    {
        Tessel::registerServices();
        sandbox.launch();
    }

    // Converts on the worker queue; the tracker's session state persists between calls.
    Value::Array convert(const std::string& type, const Value& parameters)
    {
        // Filled by reference from the worker's task and returned right after, which relies on
        // onBrivox coming back only when the task has run.
        Value::Array result;
        onBrivox([&](TesselTrackingBrivoxImpl& t) {
            // A fixed date makes the stamp predictable: 1700000000 seconds since 1970 is 14
            // November 2023, 22:13:20 UTC, expected below as "20231114_221320".
            result = t.convertEvent({type, parameters, Value::dateSince1970(1700000000.0)});
        });
        return result;
    }

    // Made anew for each test, so session state, tags and stores from one test do not reach the
    // next.
    tesseltest::TesselSandbox sandbox;
};

// Each row turns one event into at most one backend record. The rows cover numbered key pairs,
// attribute replacement, the standard events' own codes and the types for which no record is made.
TEST_F(TrackingTables, BackendConversionRows)
{
    // Without an open session convertEvent would hold the records back and return nothing, and
    // each row expecting a record would fail.
    onBrivox([](TesselTrackingBrivoxImpl& t) {
        t.setTrackingAttribute("12", "level");
        t.resetSession(); // a session is open: records are stamped at once
    });
    // Two rows traced: keyValue02 alone still yields pair 1, as "0" and "", and type "0" for pair
    // 2, with three errors. "7abc" is read as code 7, while the pair numbers 21 and 0 are refused
    // with one error each, so no pair is left.
    const struct
    {
        const char* name;
        const char* type;
        Value parameters;
        // Compared as a whole map, so a key too many fails as well as a missing one. Level up
        // without its gameplay duration has eventKeyType02 but no eventValue02.
        std::map<std::string, std::string> expected; // pairs and code; empty: no record
        // The number of log lines with "500 " that the row must cause; a faulty parameter is
        // reported, yet the record is still made.
        size_t errors;
    } cases[] = {
        {"custom pairs", "BRIVOXTRACKING::CUSTOM", texts({{"eventType", "301"}, {"keyType01", "15"}, {"keyValue01", "career"}}),
         {{"eventType", "301"}, {"eventKeyType01", "15"}, {"eventValue01", "career"}}, 0},
        {"only the second value", "BRIVOXTRACKING::CUSTOM", texts({{"eventType", "5"}, {"keyValue02", "x"}}),
         {{"eventType", "5"}, {"eventKeyType01", "0"}, {"eventValue01", ""}, {"eventKeyType02", "0"}, {"eventValue02", "x"}}, 3},
        {"numbers out of range", "BRIVOXTRACKING::CUSTOM", texts({{"eventType", "7abc"}, {"keyType21", "1"}, {"keyType0", "1"}}),
         {{"eventType", "7"}}, 2},
        {"missing code", "BRIVOXTRACKING::CUSTOM", texts({{"keyType01", "15"}, {"keyValue01", "v"}}),
         {{"eventType", "0"}, {"eventKeyType01", "15"}, {"eventValue01", "v"}}, 0},
        {"attribute", "BRIVOXTRACKING::CUSTOM", texts({{"eventType", "9"}, {"keyType01", "15"}, {"keyValue01", "${level}"}}),
         {{"eventType", "9"}, {"eventKeyType01", "15"}, {"eventValue01", "12"}}, 0},
        {"unknown attribute", "BRIVOXTRACKING::CUSTOM", texts({{"eventType", "9"}, {"keyType01", "15"}, {"keyValue01", "${nope}"}}),
         {{"eventType", "9"}, {"eventKeyType01", "15"}, {"eventValue01", ""}}, 0},
        {"opt-in", "TESSELSTANDARD::PN_USER_OPT_IN", Value(), {{"eventType", "20008"}, {"eventKeyType02", "15"}, {"eventValue02", "Yes"}}, 0},
        {"level up without gameplay duration", "TESSELSTANDARD::LEVEL_UP",
         texts({{"TESSELSTANDARD::KEY_DURATION", "30"}, {"TESSELSTANDARD::KEY_USER_LEVEL", "4"}}),
         {{"eventType", "70005"}, {"eventKeyType01", "7"}, {"eventValue01", "30"}, {"eventKeyType02", "7"}}, 2},
        {"push start, optional pairs", "TESSELSTANDARD::APPRESUME_FROMPUSH", texts({{"TESSELSTANDARD::KEY_PN_MESSAGE_ID", "m"}}),
         {{"eventType", "10007"}, {"eventKeyType01", "18"}, {"eventValue01", "m"}}, 0},
        {"session time", "TESSELSTANDARD::SESSION_TIME", texts({{"TESSELSTANDARD::KEY_DURATION", "90"}}),
         {{"eventType", "10005"}, {"eventKeyType01", "7"}, {"eventValue01", "90"}}, 0},
        {"registration is not the backend's", "TESSELSTANDARD::USER_REGISTERED", Value(), {}, 0},
        {"another backend type", "BRIVOXTRACKING::OTHER", Value(), {}, 0},
        {"no family", "GAME::CUSTOM", Value(), {}, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Made inside the loop, so that a row's errors are counted apart from those of the rows
        // before it.
        tesseltest::TesselLogCapture capture(TesselLogLevel::kError);
        const Value::Array records = convert(c.type, c.parameters);
        if (c.expected.empty())
        {
            EXPECT_TRUE(records.empty());
            continue;
        }
        ASSERT_EQ(records.size(), 1u);
        std::map<std::string, std::string> got;
        // These three are set when the record is stamped and not by the row; the timestamp is
        // checked separately below.
        for (const auto& [key, value] : records[0].asDictionary())
            if (key != "timestamp" && key != "session" && key != "step")
                got[key] = value.asString();
        EXPECT_EQ(got, c.expected);
        EXPECT_EQ(records[0]["timestamp"].asString(), "20231114_221320");
        EXPECT_EQ(capture.count("500 "), c.errors);
    }
}

// A record needs a session id and a step, and both come from an open session. Until one starts,
// convertEvent returns nothing and keeps the record for later.
TEST_F(TrackingTables, RecordsWaitForASessionStart)
{
    // Nothing stamped yet: records wait; the start releases them first, then takes the next step.
    EXPECT_TRUE(convert("BRIVOXTRACKING::CUSTOM", texts({{"eventType", "1"}})).empty());
    EXPECT_TRUE(convert("BRIVOXTRACKING::CUSTOM", texts({{"eventType", "2"}})).empty());
    Value::Array released = convert("TESSELSTANDARD::SESSION_START", Value());
    ASSERT_EQ(released.size(), 3u);
    const std::string session = released[0]["session"].asString();
    // The id is 24 digits: today's date as the first 8, then 16 more.
    EXPECT_EQ(session.size(), 24u);
    EXPECT_EQ(session.find_first_not_of("0123456789"), std::string::npos);
    EXPECT_EQ(session.substr(0, 8), TesselUtility::formatDate("yyyyMMdd", TesselClock::now(), true));
    const char* codes[] = {"1", "2", "10000"};
    // The waiting records get their steps on release, in the order they were given: events 1 and 2
    // take steps 1 and 2, and the start itself, although it opened the session, takes step 3.
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(released[i]["eventType"].asString(), codes[i]);
        EXPECT_EQ(released[i]["step"].asString(), std::to_string(i + 1));
        EXPECT_EQ(released[i]["session"].asString(), session);
    }
    // The end closes the session: the next record waits again; the next start is 10004.
    ASSERT_EQ(convert("TESSELSTANDARD::SESSION_END", Value()).size(), 1u);
    // Shows that the end really closed the session: the same kind of event that would have been
    // stamped a moment ago now waits.
    EXPECT_TRUE(convert("BRIVOXTRACKING::CUSTOM", texts({{"eventType", "3"}})).empty());
    released = convert("TESSELSTANDARD::SESSION_START", Value());
    // Again the waiting record comes first and the start second, this time under a new session id.
    ASSERT_EQ(released.size(), 2u);
    EXPECT_EQ(released[1]["eventType"].asString(), "10004");
    EXPECT_NE(released[1]["session"].asString(), session);
}

TEST_F(TrackingTables, RetryDelaysDouble)
{
    onBrivox([](TesselTrackingBrivoxImpl& t) {
        // The base delay. It doubles per attempt and is capped at 300 seconds: after 256 the next
        // would be 512, so 300 is given and stays.
        t.setPostRetryDelay(1.0);
        std::vector<double> delays;
        // Asking for the delay is what moves it on, so eleven calls in a row stand for eleven
        // failed posts; code that merely wants to look must not call it.
        for (int i = 0; i < 11; ++i)
            delays.push_back(t.getRetryTime(Value()));
        EXPECT_EQ(delays, (std::vector<double>{1, 2, 4, 8, 16, 32, 64, 128, 256, 300, 300}));
    });
    onS2S([](TesselTrackingS2SImpl& t) {
        t.setPostRetryDelay(1.0);
        // This error has its own two steps on the S2S tracker, 60 and then 600 seconds, whatever
        // the base delay is. After both are used up it is not retried, while an HTTP 500 still is.
        const Value backendRefusal = Value::error("BrivoxServerError", -20100);
        EXPECT_EQ(t.getRetryTime(backendRefusal), 60.0);
        EXPECT_EQ(t.getRetryTime(backendRefusal), 600.0);
        EXPECT_FALSE(t.shouldAttemptReTrans(backendRefusal));
        EXPECT_TRUE(t.shouldAttemptReTrans(Value::error("HttpError", 500)));
    });
}

// Trimming works by tracking session and not by queue entry, and spares the one with the install
// start as long as dropping others is enough.
TEST_F(TrackingTables, TrimmingKeepsTheQueueBelowFifty)
{
    // A queue entry with a single record. The id decides which entries are dropped together, the
    // code whether the session is spared at first.
    auto session = [](const std::string& id, const char* code) {
        auto s = std::make_shared<TesselTrackingBaseSessionObject>();
        s->events.push_back(trackingtest::texts({{"session", id.c_str()}, {"eventType", code}}));
        return s;
    };
    onBrivox([&](TesselTrackingBrivoxImpl& t) {
        // Distinct sessions: the 50th removes the oldest.
        t.sessionsToPost().emplace();
        for (int i = 0; i < 49; ++i)
            t.sessionsToPost()->push_back(session("s" + std::to_string(i), "1"));
        // The fiftieth session is put in as the current one, so that queueCurrentEventsForPost
        // does the trimming itself: 49 and 1 make 50, s0 is dropped, and s1 leads the 49 left.
        t.currentSessionObject()->events.push_back(texts({{"session", "s49"}, {"eventType", "1"}}));
        t.queueCurrentEventsForPost();
        ASSERT_EQ(t.sessionsToPost()->size(), 49u);
        EXPECT_EQ(t.sessionsToPost()->front()->events[0]["session"].asString(), "s1");

        // One tracking session holding the install start: refused first, then dropped anyway.
        t.sessionsToPost()->clear();
        // All 55 entries share one id, so there is no other session to give up. Since they go as a
        // unit, the queue ends empty and not at 49.
        for (int i = 0; i < 55; ++i)
            t.sessionsToPost()->push_back(session("one", "10002"));
        t.dropExtraSessions();
        EXPECT_TRUE(t.sessionsToPost()->empty());

        // The install session survives the first pass while others can go.
        t.sessionsToPost()->push_back(session("install", "10002"));
        // With the install session in front this makes 50. The oldest would be that one, but s0
        // goes in its place and 49 remain.
        for (int i = 0; i < 49; ++i)
            t.sessionsToPost()->push_back(session("s" + std::to_string(i), "1"));
        t.dropExtraSessions();
        ASSERT_EQ(t.sessionsToPost()->size(), 49u);
        EXPECT_EQ(t.sessionsToPost()->front()->events[0]["session"].asString(), "install");
        // Leaves the tracker without a queue, so the made-up sessions do not stay in it after the
        // test.
        t.sessionsToPost().reset();
    });
}

// Decides whether a newer launch event replaces the one still pending. A plain start yields to a
// more specific start but not to a resume, and a resume never yields to a start; a start from a
// URL gives way to a plain resume, yet not to a resume from a URL.
TEST_F(TrackingTables, LaunchPrecedence)
{
    auto events = TesselBase::getComponentAs<TesselTrackingEventWrangler>(TesselTrackingEventWrangler::kComponentId);
    ASSERT_NE(events, nullptr);
    const std::string start = "TESSELSTANDARD::APPSTART_", resume = "TESSELSTANDARD::APPRESUME_";
    const struct
    {
        std::string pending;
        std::string newer;
        bool wins;
    } cases[] = {
        {start + "NORMAL", start + "FROMURL", true},       {start + "NORMAL", start + "AFTERINSTALL", true},
        {start + "NORMAL", resume + "FROMURL", false},     {start + "AFTERINSTALL", start + "FROMPUSH", true},
        {start + "AFTERINSTALL", start + "NORMAL", false}, {start + "AFTERUPGRADE", start + "FROMURL", true},
        {start + "FROMURL", resume + "NORMAL", true},      {start + "FROMURL", resume + "FROMURL", false},
        {resume + "NORMAL", resume + "FROMPUSH", true},    {resume + "NORMAL", resume + "FROMVOSKA", true},
        {resume + "NORMAL", start + "NORMAL", false},      {resume + "FROMPUSH", resume + "FROMURL", false},
    };
    // The newer event is the first argument and the pending one the second, the reverse of the
    // table's columns.
    for (const auto& c : cases)
        EXPECT_EQ(events->isPrecedenceHigherForEvent(c.newer, c.pending), c.wins) << c.pending << " <- " << c.newer;
}

// Four tags, indexed 0 to 3, are kept as JSON text in the user defaults and given out as one flag
// string.
TEST_F(TrackingTables, CrossPromotionTags)
{
    std::shared_ptr<TesselTargetedCrossPromotionImpl> tags = TesselTargetedCrossPromotion::getComponent();
    ASSERT_NE(tags, nullptr);
    // First run: four "N", stored at once.
    EXPECT_EQ(tags->getTargetingFlag(), "FB=\"N\"&SP=\"N\"&WK=\"N\"&WKCURRENT=\"N\"");
    const Value stored = TesselUtility::userDefaultsValue(TesselTargetedCrossPromotionImpl::kDefaultsKey);
    // A missing value would also fail here, so this proves that the first run wrote the defaults
    // without waiting for an update.
    ASSERT_TRUE(stored.isString());
    EXPECT_EQ(TesselUtility::convertJSONStringToObject(stored.asString())["WKCURRENT"].asString(), "N");
    EXPECT_EQ(TesselTargetedCrossPromotionImpl::getTagName(4), nullptr);
    EXPECT_EQ(TesselTargetedCrossPromotionImpl::getTagName(-1), nullptr);

    tags->updateTag(3, Value::string("Y"));
    // 7 is outside the four tags and must change nothing; the size check after the reread still
    // finds four.
    tags->updateTag(7, Value::string("Y"));
    EXPECT_EQ(tags->getTagValue(3).asString(), "Y");
    // A second object has no memory of the update, so the "Y" it returns can only have come from
    // the user defaults.
    TesselTargetedCrossPromotionImpl reread;
    reread.setup();
    EXPECT_EQ(reread.getTagValue(3).asString(), "Y");
    EXPECT_EQ(reread.getTargetingTags().size(), 4u);
    // Tag 3 also travels with the uploads: the session info takes its "ostrevUser" from it.
    onBrivox([](TesselTrackingBrivoxImpl& t) { EXPECT_EQ(t.generateSessionInfoDictionaryWithBrivoxId(Value())["ostrevUser"].asString(), "Y"); });

    // Stored text that is no JSON map: no tags, nothing written until an update.
    TesselUtility::setUserDefaultsValue(TesselTargetedCrossPromotionImpl::kDefaultsKey, Value::string("[1,2]"));
    TesselTargetedCrossPromotionImpl broken;
    broken.setup();
    EXPECT_FALSE(broken.getTagValue(3));
    EXPECT_EQ(broken.getTargetingFlag(), "");
    // The unreadable text is still there unchanged: setup and reading must not overwrite it with
    // the defaults of a first run.
    EXPECT_EQ(TesselUtility::userDefaultsValue(TesselTargetedCrossPromotionImpl::kDefaultsKey).asString(), "[1,2]");
}

// Records stored in the older layout are taken over at the next launch, in their order, and their
// old key is removed.
TEST(TrackingStore, OldEventQueueBecomesTheCurrentSession)
{
    tesseltest::TesselSandbox sandbox;
    Tessel::registerServices();
    sandbox.launch();
    // The older layout: pending records as a plain list beside an empty session.
    std::shared_ptr<TesselPersistenceImpl> cache =
        TesselPersistenceService::getPersistenceForTesselComponent(TesselTrackingBrivoxImpl::kComponentId, kTesselStorageCache);
    ASSERT_NE(cache, nullptr);
    // Written straight to the store under the old key. The run then has to end, because the
    // takeover happens when a new run reads the store.
    cache->setValue(Value::array({texts({{"eventType", "1"}}), texts({{"eventType", "2"}}), texts({{"eventType", "3"}})}), "eventQueue");
    sandbox.terminate();
    TesselBaseCore::injectMock(nullptr);

    Tessel::registerServices();
    sandbox.launch();
    onBrivox([](TesselTrackingBrivoxImpl& t) {
        // Three and not four: the window has not been advanced, so no start record has joined
        // them.
        ASSERT_EQ(t.currentSessionObject()->countOfEvents(), 3u);
        EXPECT_EQ(t.currentSessionObject()->events[2]["eventType"].asString(), "3");
        // Records taken over must also be scheduled for posting; otherwise they would wait until
        // some new event arms the timer.
        EXPECT_TRUE(t.hasPostTimer());
    });
    std::shared_ptr<TesselPersistenceImpl> reread =
        TesselPersistenceService::getPersistenceForTesselComponent(TesselTrackingBrivoxImpl::kComponentId, kTesselStorageCache);
    // With the key still there, the next launch would take the same three records over a second
    // time.
    EXPECT_FALSE(reread->getValue("eventQueue"));
}

} // namespace
