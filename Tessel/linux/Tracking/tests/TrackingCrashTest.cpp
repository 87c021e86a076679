// Program runs killed (SIGKILL) at random points: every event the tracker had stored reaches
// the backend after a later run; only a batch the backend had accepted may come twice.

#include "BackendFixture.h"
#include "TrackingTestSupport.h"

#include <json/json.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <map>
#include <random>
#include <set>

extern char** environ;

namespace {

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
    tesseltest::BackendFixture fixture{sandbox};
    const std::string journal = sandbox.root + "/journal.txt";
    std::mt19937 random(4711);
    std::uniform_int_distribution<int> killAfterMs(150, 1500);
    for (int run = 0; run < 20; ++run)
    {
        const pid_t pid = spawnChild(journal, 1000, "r" + std::to_string(run));
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(killAfterMs(random)));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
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
