// The services log: level names, thresholds, titles, the length limit, the lines kept before
// the core connects, the log file and its size guard, the callback replaced while others log.

#include "TesselLog.h"

#include "TesselClock.h"
#include "TesselSandbox.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

using tesseltest::TesselSandbox;

// A log of its own, configured from the sandbox's "TesselLog" resource.
std::shared_ptr<TesselLogImpl> connectedLog()
{
    auto log = std::make_shared<TesselLogImpl>();
    log->connectToCore(nullptr);
    return log;
}

std::string consoleOf(const std::function<void()>& write)
{
    testing::internal::CaptureStderr();
    write();
    return testing::internal::GetCapturedStderr();
}

class Untitled
{
public:
    virtual ~Untitled() = default;
};

TEST(TesselLog, LevelNamesAndConfigurationNames)
{
    const struct
    {
        int64_t level;
        const char* inLines;
    } cases[] = {
        {0, "TSL_ALL"},   {100, "TSL_VERBOSE"}, {200, "TSL_DEBUG"}, {300, "TSL_INFO"}, {400, "TSL_WARN"},
        {500, "TSL_ERROR"}, {600, "TSL_FATAL"}, {700, "TSL(700)"},  {250, "TSL(250)"}, {-1, "TSL(-1)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TesselLogLevel::nameInLines(c.level), c.inLines);
    int64_t level = -1;
    EXPECT_TRUE(TesselLogLevel::fromConfigurationName("VERBOSE", level));
    EXPECT_EQ(level, 100);
    EXPECT_TRUE(TesselLogLevel::fromConfigurationName("Silent", level));
    EXPECT_EQ(level, 700);
    EXPECT_FALSE(TesselLogLevel::fromConfigurationName("loud", level));
}

// Long lines are cut above the verbose threshold, to the configured or default limit.
TEST(TesselLog, LongLinesAreCutToTheLimit)
{
    // "TSL_INFO> " and 1490 more: a line of 1500 characters.
    const std::string long1490(1490, 'x');
    const struct
    {
        const char* settings;
        std::string expected;
    } cases[] = {
        {R"({"Level": "info"})", "TSL_INFO> " + std::string(990, 'x') + "... and 500 chars more\n"},
        {R"({"Level": 300, "MessageLengthLimit": 20})", "TSL_INFO> " + std::string(10, 'x') + "... and 1480 chars more\n"},
        {R"({"Level": "VERBOSE"})", "TSL_INFO> " + long1490 + "\n"},
        {R"({"Level": 300, "MessageLengthLimit": 0})", "TSL_INFO> " + long1490 + "\n"},
    };
    for (const auto& c : cases)
    {
        TesselSandbox sandbox;
        sandbox.writeResource("TesselLog", c.settings);
        std::shared_ptr<TesselLogImpl> log;
        consoleOf([&] { log = connectedLog(); });
        EXPECT_EQ(consoleOf([&] { log->write(TesselLogLevel::kInfo, "%s", long1490.c_str()); }), c.expected) << c.settings;
    }
    // The limit counts characters: a cut never splits one.
    TesselSandbox sandbox;
    sandbox.writeResource("TesselLog", R"({"Level": 300, "MessageLengthLimit": 15})");
    std::shared_ptr<TesselLogImpl> log;
    consoleOf([&] { log = connectedLog(); });
    EXPECT_EQ(consoleOf([&] { log->write(TesselLogLevel::kInfo, "%s", "gr\xC3\xBC\xC3\x9F" "e"); }),
              "TSL_INFO> gr\xC3\xBC\xC3\x9F" "e\n");
    EXPECT_EQ(consoleOf([&] { log->write(TesselLogLevel::kInfo, "%s", "\xC3\xBC\xC3\xBC\xC3\xBC"); }),
              "TSL_INFO> \xC3\xBC\xC3\xBC\xC3\xBC\n");
    EXPECT_EQ(consoleOf([&] { log->write(TesselLogLevel::kInfo, "%s", "\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC"); }),
              "TSL_INFO> \xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC... and 1 chars more\n");
}

// A source's own title, else its class name only at the verbose threshold or below.
TEST(TesselLog, TitlesComeFromTheSource)
{
    TesselSandbox sandbox;
    sandbox.writeResource("TesselLog", R"({"Level": "info", "MessageLengthLimit": 100})");
    std::shared_ptr<TesselLogImpl> log;
    consoleOf([&] { log = connectedLog(); });
    const Untitled untitled;
    EXPECT_EQ(consoleOf([&] { log->writeBy(TesselLogLevel::kWarn, &untitled, "careful"); }), "TSL_WARN> careful\n");
    EXPECT_EQ(consoleOf([&] { log->writeBy(TesselLogLevel::kWarn, log.get(), "no title"); }), "TSL_WARN> no title\n");
    EXPECT_EQ(consoleOf([&] { log->writeTitle(TesselLogLevel::kError, "AppEnv", "titled"); }), "TSL_ERROR>AppEnv> titled\n");
    EXPECT_EQ(consoleOf([&] { log->write(TesselLogLevel::kDebug, "below"); }), "");
    EXPECT_EQ(consoleOf([&] { log->write(TesselLogLevel::kSilent, "silent"); }), "TSL(700)> silent\n");
    log->setThresholdLevel(TesselLogLevel::kVerbose);
    EXPECT_EQ(consoleOf([&] { log->writeBy(TesselLogLevel::kWarn, &untitled, "careful"); }),
              "TSL_WARN>(anonymous namespace)::Untitled> careful\n");
}

// Lines written before the core connects all appear at the connection, even below the
// threshold configured then, without reaching the callback.
TEST(TesselLog, LinesBeforeTheConnectionAreWrittenAtIt)
{
    TesselSandbox sandbox;
    sandbox.writeResource("TesselLog", R"({"Level": "error"})");
    auto log = std::make_shared<TesselLogImpl>();
    int called = 0;
    log->setLogCallback([&](int64_t, const std::string&, const std::string&) { ++called; });
    EXPECT_EQ(consoleOf([&] { log->writeTitle(TesselLogLevel::kVerbose, "Early", "kept"); }), "");
    const std::string console = consoleOf([&] { log->connectToCore(nullptr); });
    EXPECT_NE(console.find("TSL_VERBOSE>Early> kept\n"), std::string::npos);
    EXPECT_EQ(called, 0);
    EXPECT_EQ(log->thresholdLevel(), TesselLogLevel::kError);
    EXPECT_EQ(consoleOf([&] { log->write(TesselLogLevel::kVerbose, "late"); }), "");
}

// A log whose core has not connected keeps only the newest lines (a process whose core never
// connects would otherwise grow with every line), and says at the connection how many went.
TEST(TesselLog, TheLinesKeptBeforeTheConnectionAreBounded)
{
    TesselSandbox sandbox;
    auto log = std::make_shared<TesselLogImpl>();
    const size_t written = TesselLogImpl::kMaxCachedLines + 250;
    for (size_t i = 0; i < written; ++i)
        log->write(TesselLogLevel::kInfo, "line %d", static_cast<int>(i));
    const std::string console = consoleOf([&] { log->connectToCore(nullptr); });
    EXPECT_NE(console.find("250 earlier lines were dropped while the log waited for the core"), std::string::npos)
        << console.substr(0, 300);
    EXPECT_EQ(console.find("> line 249\n"), std::string::npos);
    EXPECT_NE(console.find("> line 250\n"), std::string::npos);
    EXPECT_NE(console.find("> line " + std::to_string(written - 1) + "\n"), std::string::npos);
}

// The log file is the user's alone, its lines carry the time stamp (the calendar year, also
// in the last days of December), and the guard empties it only once it is larger than the
// limit.
TEST(TesselLog, LogFileAndItsSizeGuard)
{
    TesselSandbox sandbox;
    setenv("TZ", "UTC", 1);
    tzset();
    TesselClock::set([] { return 1609372800.25; }); // 2020-12-31 00:00:00.25 UTC, week-year 2021
    sandbox.writeResource("TesselLog", R"({"Level": "info", "File": "tessel.log"})");
    std::shared_ptr<TesselLogImpl> log;
    consoleOf([&] { log = connectedLog(); });
    const std::string path = sandbox.documents + "/tessel.log";
    ASSERT_EQ(log->getLogFilePath(), path);
    struct stat info;
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    consoleOf([&] { log->writeTitle(TesselLogLevel::kInfo, "T", "first"); });
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "[2020-12-31 00:00:00.250] TSL_INFO>T> first");

    const struct
    {
        size_t size;
        bool emptied;
    } sizes[] = {{1024 * 1024, false}, {1024 * 1024 + 1, true}};
    for (const auto& s : sizes)
    {
        std::filesystem::resize_file(path, s.size);
        log->checkFileSize();
        EXPECT_EQ(std::filesystem::file_size(path) == 0, s.emptied) << s.size;
    }
    // Writing goes on at the start of the emptied file.
    consoleOf([&] { log->writeTitle(TesselLogLevel::kInfo, "T", "again"); });
    EXPECT_EQ(std::filesystem::file_size(path), std::string("[2020-12-31 00:00:00.250] TSL_INFO>T> again\n").size());

    // The guard runs on the main run loop, every "FileCheckInterval" seconds (default an hour).
    std::filesystem::resize_file(path, 2 * 1024 * 1024);
    sandbox.advance(3599.0);
    EXPECT_EQ(std::filesystem::file_size(path), 2u * 1024 * 1024);
    sandbox.advance(1.0);
    EXPECT_EQ(std::filesystem::file_size(path), 0u);
    std::filesystem::resize_file(path, 2 * 1024 * 1024);
    sandbox.advance(3600.0);
    EXPECT_EQ(std::filesystem::file_size(path), 0u);
    TesselClock::set(nullptr);
}

// A test's log capture lives on its stack: once the callback is replaced, a thread still
// logging must not call into the one replaced (it hung a run on the freed capture's lock).
TEST(TesselLog, AReplacedCallbackIsNotCalledAnyMore)
{
    TesselSandbox sandbox;
    sandbox.writeResource("TesselLog", R"({"Level": "info"})");
    std::shared_ptr<TesselLogImpl> log;
    consoleOf([&] { log = connectedLog(); });
    std::atomic<bool> stop{false};
    std::atomic<int> lateCalls{0};
    std::atomic<int> calls{0};
    testing::internal::CaptureStderr();
    std::thread writer([&] {
        while (!stop)
            log->write(TesselLogLevel::kInfo, "busy");
    });
    for (int round = 0; round < 500; ++round)
    {
        auto alive = std::make_shared<std::atomic<bool>>(true);
        log->setLogCallback([alive, &lateCalls, &calls](int64_t, const std::string&, const std::string&) {
            ++calls;
            std::this_thread::yield();
            if (!*alive)
                ++lateCalls;
        });
        // Replace it only once the writer is calling it.
        const int before = calls;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (calls == before && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        ASSERT_GT(calls, before) << "the writer did not call the callback within 60 s";
        log->setLogCallback(nullptr);
        *alive = false;
    }
    stop = true;
    writer.join();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(lateCalls, 0);
}

} // namespace
