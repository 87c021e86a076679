// Program runs killed (SIGKILL) at random points: every event the tracker had stored reaches
// the backend after a later run; only a batch the backend had accepted may come twice.
//
// The kill points are counted in the child's own progress (events it has journaled), not in
// time since its launch: on a loaded machine a start-up alone can outlast any fixed delay, and
// the runs would then die before storing anything.

#include "BackendFixture.h"
#include "TrackingTestSupport.h"

#include <json/json.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>

extern char** environ;

namespace {

// Lines of the journal that the run of the tag wrote ("<tag>-<n>").
size_t journaledBy(const std::string& journal, const std::string& tag)
{
    size_t lines = 0;
    std::ifstream in(journal);
    for (std::string line; std::getline(in, line);)
        lines += line.rfind(tag + "-", 0) == 0;
    return lines;
}

// Waits until the child has journaled `events` events; false (with the reason) when it ends
// first or the generous bound passes.
bool awaitJournaled(pid_t pid, const std::string& journal, const std::string& tag, size_t events, std::string& why)
{
    constexpr double kBoundSeconds = 120.0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kBoundSeconds);
    for (;;)
    {
        const size_t journaled = journaledBy(journal, tag);
        if (journaled >= events)
            return true;
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
        {
            why = "run " + tag + " ended after journaling " + std::to_string(journaled) + " of the " + std::to_string(events) +
                  " events awaited";
            return false;
        }
        if (std::chrono::steady_clock::now() > deadline)
        {
            why = "run " + tag + " journaled " + std::to_string(journaled) + " of the " + std::to_string(events) +
                  " events awaited within " + std::to_string(int(kBoundSeconds)) + " s";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

pid_t spawnChild(const std::string& journal, int count, const std::string& tag)
{
    const std::string countText = std::to_string(count);
    char* const argv[] = {const_cast<char*>(TRACKING_CRASH_CHILD), const_cast<char*>(journal.c_str()),
                          const_cast<char*>(countText.c_str()), const_cast<char*>(tag.c_str()), nullptr};
    pid_t pid = -1;
    return posix_spawn(&pid, TRACKING_CRASH_CHILD, nullptr, nullptr, argv, environ) == 0 ? pid : -1;
}

TEST(TrackingCrash, KilledRunsLoseNothingStored)
{
    tesseltest::TesselSandbox sandbox;
    // The last run's quit waits for its upload in flight as long as it takes (the default
    // bound of a few seconds could cut it on a loaded machine, leaving stored events unsent).
    tesseltest::BackendFixture fixture{sandbox, true, ",\"TesselTrackingQuitWait\": 120"};
    const std::string journal = sandbox.root + "/journal.txt";
    std::mt19937 random(4711);
    // Each run dies after a number of stored events (none: somewhere in its start-up), at a
    // random moment of the next event's 50 ms round.
    std::uniform_int_distribution<int> eventsBeforeKill(0, 24);
    std::uniform_int_distribution<int> startUpKillMs(0, 300);
    std::uniform_int_distribution<int> inRoundMs(0, 50);
    for (int run = 0; run < 20; ++run)
    {
        const std::string tag = "r" + std::to_string(run);
        const pid_t pid = spawnChild(journal, 1000, tag);
        ASSERT_GT(pid, 0);
        const int events = eventsBeforeKill(random);
        const int delayMs = events == 0 ? startUpKillMs(random) : inRoundMs(random);
        std::string why;
        const bool reached = events == 0 || awaitJournaled(pid, journal, tag, size_t(events), why);
        if (reached)
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(reached) << why;
    }
    // A last run that ends normally takes whatever is left.
    const pid_t pid = spawnChild(journal, 3, "last");
    ASSERT_GT(pid, 0);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    std::set<std::string> stored;
    std::ifstream in(journal);
    for (std::string line; std::getline(in, line);)
        stored.insert(line);
    std::map<std::string, int> arrived;                       // value -> times
    std::map<std::pair<std::string, std::string>, std::string> steps; // (session, step) -> value
    for (const fakebackend::Request& request : fixture.backend->requests())
    {
        if (request.path != "/tracking/api/core/logEvent")
            continue;
        Json::Value body;
        std::istringstream(request.body) >> body;
        for (const Json::Value& element : body)
            for (const Json::Value& record : element["events"])
            {
                const std::string value = record["eventValue01"].asString();
                const auto key = std::make_pair(record["session"].asString(), record["step"].asString());
                const auto [it, fresh] = steps.emplace(key, value);
                EXPECT_EQ(it->second, value) << "one session step, one record";
                if (record["eventType"].asString() == "777")
                    ++arrived[value];
            }
    }
    ASSERT_GT(stored.size(), 20u);
    for (const std::string& value : stored)
        EXPECT_GE(arrived[value], 1) << value << " was stored but never arrived";
    size_t repeats = 0;
    for (const auto& [value, times] : arrived)
        repeats += times - 1;
    // Every answer was 200: a repeat is a batch the backend had accepted before the kill.
    RecordProperty("repeats", static_cast<int>(repeats));
}

} // namespace
