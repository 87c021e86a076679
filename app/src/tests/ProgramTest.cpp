// The program as a user runs it: its options, its exit code and what it claims to have written.

#include "PngTestSupport.h"
#include "XvfbServer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>

namespace {

class ProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "velmor-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        mFolder = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(mFolder); }

    struct Outcome
    {
        int code = -1;
        std::string out;
        std::string err;
    };

    // Runs the program with the arguments (each quoted for the shell).
    Outcome Run(const std::vector<std::string>& arguments, const std::string& environment = {}) const
    {
        // The documents of the run stay in the test's folder.
        std::string command = environment + " KORV_DOCUMENTS_DIR=" + Quote(mFolder.string()) + " " + Quote(VELMOR_PROGRAM);
        for (const std::string& argument : arguments)
            command += ' ' + Quote(argument);
        const std::filesystem::path out = mFolder / "stdout.txt";
        const std::filesystem::path err = mFolder / "stderr.txt";
        command += " >" + Quote(out.string()) + " 2>" + Quote(err.string());
        Outcome outcome;
        const int status = std::system(command.c_str());
        outcome.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        outcome.out = Read(out);
        outcome.err = Read(err);
        return outcome;
    }

    static std::string Quote(const std::string& text)
    {
        std::string quoted = "'";
        for (char c : text)
            quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return quoted + "'";
    }
    static std::string Read(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::filesystem::path mFolder;
};

TEST_F(ProgramTest, AHeadlessRunWritesTheLastFrameAndSaysWhere)
{
    const std::string output = (mFolder / "frames").string();
    const Outcome o = Run({"--frames", "2", "--size", "16x8", "--output", output});
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_NE(o.out.find("last frame in " + output + "/last-frame.png"), std::string::npos) << o.out;
    EXPECT_TRUE(std::filesystem::is_regular_file(output + "/last-frame.png"));
}

TEST_F(ProgramTest, ALastFrameThatCannotBeWrittenFailsTheRunAndIsNotClaimed)
{
    // A folder holds the file's name.
    std::filesystem::create_directories(mFolder / "frames" / "last-frame.png");
    const Outcome o = Run({"--frames", "2", "--size", "16x8", "--output", (mFolder / "frames").string()});
    EXPECT_NE(o.code, 0);
    EXPECT_NE(o.err.find("cannot write"), std::string::npos) << o.err;
    EXPECT_EQ(o.out.find("last frame in"), std::string::npos) << o.out;
}

TEST_F(ProgramTest, ATimelineThatNamesAFolderIsRefused)
{
    const Outcome o = Run({"--frames", "2", "--output", (mFolder / "frames").string(), "--timeline", mFolder.string()});
    EXPECT_NE(o.code, 0);
    EXPECT_NE(o.err.find("is a folder"), std::string::npos) << o.err;
}

TEST_F(ProgramTest, NumericOptionsRefuseAnythingButTheirNumber)
{
    const std::vector<std::string> bad[] = {
        {"--size", "10x10junk"}, {"--size", "10x"},      {"--size", "x10"},   {"--size", "0x10"},
        {"--size", "+10x10"},    {"--size", " 10x10"},   {"--size", "10x-1"}, {"--size", "99999999999x1"},
        {"--frames", "5x"},      {"--frames", "-1"},     {"--frames", " 5"},  {"--frames", ""},
        {"--colour", "12345G"},  {"--colour", "1000000"}, {"--colour", "+ff"},
        {"--screen", "0"},       {"--screen", "16x"},    {"--screen", "4294967312"},
    };
    for (const std::vector<std::string>& arguments : bad)
    {
        SCOPED_TRACE(arguments[0] + " '" + arguments[1] + "'");
        const Outcome o = Run(arguments);
        EXPECT_EQ(o.code, 2);
        EXPECT_NE(o.err.find("bad option " + arguments[0]), std::string::npos) << o.err;
    }
}

// Pixels of the frame's top-right corner that differ from the cleared colour.
int TopRightMarks(const plat::test::PngImage& frame)
{
    const uint8_t* clear = frame.pixel(0, frame.height - 1);
    int marks = 0;
    for (int y = 0; y < 12; ++y)
        for (int x = frame.width - 60; x < frame.width; ++x)
            marks += std::memcmp(frame.pixel(x, y), clear, 3) != 0;
    return marks;
}

TEST_F(ProgramTest, TheDebugHUDSwitchedOnFromTheCommandLineShowsItsReadOutTopRight)
{
    std::vector<int> marks;
    for (const bool hud : {false, true})
    {
        const std::string output = (mFolder / (hud ? "hud" : "plain")).string();
        std::vector<std::string> arguments = {"--menu", "--frames", "30", "--size", "480x320", "--output", output};
        if (hud)
            arguments.insert(arguments.end(), {"--debug", "Core/HUD/Enable HUD"});
        const Outcome o = Run(arguments);
        ASSERT_EQ(o.code, 0) << o.err;
        plat::test::PngImage frame;
        ASSERT_TRUE(plat::test::readPng(output + "/last-frame.png", frame));
        marks.push_back(TopRightMarks(frame));
    }
    EXPECT_EQ(marks[0], 0);
    EXPECT_GT(marks[1], 10); // "FPS: ..." in the default font at size 8
}

TEST_F(ProgramTest, DebugCommandsThatDoNotFitEndTheRunBeforeItsFirstFrame)
{
    const std::pair<std::string, std::string> bad[] = {
        {"Core/Nothing", "no debug-menu item \"Core/Nothing\""},
        {"Core/HUD", "is a branch"},
        {"Core/Draw Calls=many", "is not a number"},
        {"Debug Options/Career/=Thief", "is not one of \"Racer\" \"Cop\""},
    };
    for (const auto& [command, reason] : bad)
    {
        SCOPED_TRACE(command);
        const Outcome o = Run({"--frames", "5", "--size", "16x8", "--output", (mFolder / "frames").string(), "--debug", command});
        EXPECT_EQ(o.code, 2);
        EXPECT_NE(o.err.find("velmor: --debug " + command + ": "), std::string::npos) << o.err;
        EXPECT_NE(o.err.find(reason), std::string::npos) << o.err;
    }
    const Outcome empty = Run({"--debug", ""});
    EXPECT_EQ(empty.code, 2);
    EXPECT_NE(empty.err.find("bad option --debug"), std::string::npos) << empty.err;
}

TEST_F(ProgramTest, TheDumpShowsValuesSetBeforeIt)
{
    const Outcome o = Run({"--frames", "1", "--size", "16x8", "--output", (mFolder / "frames").string(), "--debug",
                           "Core/Draw Calls=12", "--debug", "Debug Options/Career/=Cop", "--debug-dump"});
    EXPECT_EQ(o.code, 0) << o.err;
    for (const char* line : {"Core/Draw Calls = 12.00\n", "Debug Options/Career/ = Cop\n", "Core/HUD/Enable HUD = \u2718\n",
                             "Core/HUD/HUD Items/FPS = \u2714\n", "Core/Allocations/Report all = \n"})
        EXPECT_NE(o.out.find(line), std::string::npos) << line << "\n" << o.out;
}

// The screens answer the timeline's named steps: the main menu shown from the start is met,
// a screen that never comes fails the run by name, and an id the table lacks is refused.
TEST_F(ProgramTest, AStartScreenMeetsTheTimelinesWaitAndAMissingOneFailsByName)
{
    const std::filesystem::path shown = mFolder / "shown.txt";
    // The screen enters once its loads finish on their thread, in real time, while the headless
    // clock runs a frame per step: a generous wait keeps a loaded machine from failing it. The
    // script quits with its own code once the screen is in.
    std::ofstream(shown) << "1 wait screen 16 120\n2 quit 7\n";
    Outcome o = Run({"--frames", "0", "--size", "568x320", "--output", (mFolder / "a").string(), "--screen", "16",
                     "--timeline", shown.string()});
    EXPECT_EQ(o.code, 7) << o.err;

    const std::filesystem::path never = mFolder / "never.txt";
    std::ofstream(never) << "1 wait screen 17 1\n";
    o = Run({"--frames", "0", "--size", "568x320", "--output", (mFolder / "b").string(), "--screen", "16",
             "--timeline", never.string()});
    EXPECT_EQ(o.code, 1);
    EXPECT_NE(o.err.find("wait screen 17 timed out"), std::string::npos) << o.err;
    EXPECT_EQ(o.err.find("answers no named steps"), std::string::npos) << "the screens answer: " << o.err;

    o = Run({"--frames", "2", "--output", (mFolder / "c").string(), "--screen", "99"});
    EXPECT_EQ(o.code, 2);
    EXPECT_NE(o.err.find("--screen 99"), std::string::npos) << o.err;
}

// The results file's car objects, as (name, the object's text).
std::vector<std::string> CarObjects(const std::string& results)
{
    std::vector<std::string> cars;
    const size_t list = results.find("\"cars\":[");
    for (size_t at = results.find('{', list); list != std::string::npos && at != std::string::npos;
         at = results.find('{', at + 1))
        cars.push_back(results.substr(at, results.find('}', at) - at + 1));
    return cars;
}

double NumberAfter(const std::string& text, const std::string& key)
{
    const size_t at = text.find("\"" + key + "\":");
    return at == std::string::npos ? -1e9 : std::atof(text.c_str() + at + key.size() + 3);
}

// A race run: start-up, the event at once, the player's car on its autopilot with four
// opponents (a crackdown: the player's police car), the race's frames and its results, exit 0.
TEST_F(ProgramTest, ARaceRunsOnTheAutopilotAndWritesFramesAndResults)
{
    const struct
    {
        const char* event; // empty: the default
        size_t cars;
        bool playerIsPolice;
    } races[] = {
        {"", 5, false},
        {"cop_e06_coast_crackdown", 5, true},
    };
    for (const auto& race : races)
    {
        SCOPED_TRACE(race.event);
        const std::string output = (mFolder / (std::string("out-") + race.event)).string();
        std::vector<std::string> arguments = {"--race-seconds", "6", "--size", "160x96", "--every", "100",
                                              "--output", output};
        if (*race.event)
            arguments.insert(arguments.end(), {"--event", race.event});
        const Outcome o = Run(arguments);
        ASSERT_EQ(o.code, 0) << o.err;
        EXPECT_NE(o.err.find("results in " + output + "/results.json"), std::string::npos) << o.err;
        EXPECT_TRUE(std::filesystem::is_regular_file(output + "/last-frame.png"));
        EXPECT_TRUE(std::filesystem::is_regular_file(output + "/frame-000100.png"));
        const std::string results = Read(output + "/results.json");
        const std::string event = *race.event ? race.event : "racer_e01_coast_roadrace";
        EXPECT_NE(results.find("\"event\":\"" + event + "\""), std::string::npos) << results;
        EXPECT_NE(results.find("\"completed\":false"), std::string::npos) << "stopped by the race time: " << results;
        EXPECT_GE(NumberAfter(results, "race_ms"), 6000.0) << results;
        const std::vector<std::string> cars = CarObjects(results);
        ASSERT_EQ(cars.size(), race.cars) << results;
        const std::string& player = cars.front();
        EXPECT_NE(player.find("\"player\":true"), std::string::npos) << player;
        EXPECT_NE(player.find(race.playerIsPolice ? "\"police\":true" : "\"police\":false"), std::string::npos) << player;
        EXPECT_GT(NumberAfter(player, "speed"), 5.0) << "the autopilot drives: " << player;
        EXPECT_GT(NumberAfter(results, "traffic"), 0.0) << results;
    }
}

// A person's keys in the window: held accelerator, the car leaves the grid over the start line;
// held brake, it stays behind. The keys are injected through the host's input script, which
// counts from the race's start.
TEST_F(ProgramTest, UnderXvfbTheDrivingKeysTakeTheCarOverTheStartLine)
{
    plat::test::XvfbServer server;
    std::string why;
    if (!server.start(why))
        GTEST_SKIP() << why;
    double x[2] = {};
    const char* keys[2] = {"a", "z"};
    for (int i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(keys[i]);
        const std::filesystem::path input = mFolder / (std::string("keys-") + keys[i] + ".txt");
        // After the start, whose controller reset would clear a pedal held through it.
        std::ofstream(input) << "1 wait screen 0 120\n120 key-down " << keys[i] << "\n";
        const std::string output = (mFolder / (std::string("window-") + keys[i])).string();
        const Outcome o = Run({"--window", "--input", input.string(), "--race-seconds", "8", "--size", "320x180",
                               "--output", output},
                              "DISPLAY=" + server.display() + " SDL_AUDIODRIVER=dummy");
        ASSERT_EQ(o.code, 0) << o.err;
        const std::vector<std::string> cars = CarObjects(Read(output + "/results.json"));
        ASSERT_FALSE(cars.empty());
        const size_t at = cars.front().find("\"position\":[");
        ASSERT_NE(at, std::string::npos) << cars.front();
        x[i] = std::atof(cars.front().c_str() + at + 12);
    }
    // The start line stands at the circuit's origin, the grid behind it.
    EXPECT_GT(x[0], 5.0) << "accelerating, the car is over the start line";
    EXPECT_LT(x[1], x[0] - 10.0) << "braking, it stays well behind";
}

TEST_F(ProgramTest, AnUnknownEventIsRefusedWithTheKnownOnes)
{
    const Outcome o = Run({"--event", "racer_e99_nowhere", "--size", "16x8", "--output", (mFolder / "x").string()});
    EXPECT_EQ(o.code, 2);
    EXPECT_NE(o.err.find("--event racer_e99_nowhere: no such event"), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("racer_e01_coast_roadrace"), std::string::npos) << o.err;
    EXPECT_FALSE(std::filesystem::exists(mFolder / "x" / "results.json"));
}

TEST_F(ProgramTest, InputOptionsThatCannotBeMetAreRefused)
{
    const std::filesystem::path input = mFolder / "input.txt";
    std::ofstream(input) << "1 wait screen 0 60\n";
    const std::vector<std::string> bad[] = {
        {"--input", input.string(), "--menu"},
        {"--replay", input.string(), "--screen", "16"},
        {"--input", input.string(), "--timeline", input.string()},
        {"--race-seconds", "0"},
        {"--race-seconds", "-3"},
        {"--seed", "x"},
        {"--every", "0"},
    };
    for (const std::vector<std::string>& arguments : bad)
    {
        SCOPED_TRACE(arguments[0] + " " + arguments[1] + (arguments.size() > 2 ? " " + arguments[2] : ""));
        EXPECT_EQ(Run(arguments).code, 2);
    }
}

} // namespace
