// The program as a user runs it: its options, its exit code and what it claims to have written.

#include "PngTestSupport.h"
#include "ProgramRunSupport.h"
#include "XvfbServer.h"

#include "zo/FreeTypeFont.h"
#include "zo/PosixFileSystem.h"
#include "zo/VFS.h"
#include "zo/layout/Layout.h"
#include "zo/layout/LayoutData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <utility>
#include <vector>

namespace {

class ProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mFolder = programtest::MakeTemporaryFolder("velmor");
        ASSERT_FALSE(mFolder.empty());
    }
    void TearDown() override { std::filesystem::remove_all(mFolder); }

    using Outcome = programtest::Outcome;

    // Runs the program with the arguments (each quoted for the shell), its documents in the
    // test's folder. With a bound, a run still going after that many seconds is ended (exit
    // code 124).
    Outcome Run(const std::vector<std::string>& arguments, const std::string& environment = {}, int boundSeconds = 0) const
    {
        return programtest::RunProgram(mFolder, arguments, environment, boundSeconds);
    }

    static std::string Quote(const std::string& text) { return programtest::Quote(text); }
    static std::string Read(const std::filesystem::path& path) { return programtest::Read(path); }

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

// Every option of the program's usage is in the run modes of docs/running.md or on the page of
// two players, and every option they name is in the usage.
TEST_F(ProgramTest, TheRunModesPageAndTheUsageNameTheSameOptions)
{
    const Outcome help = Run({"--help"});
    ASSERT_EQ(help.code, 0);
    const std::string page = Read(VELMOR_DOCS "/running.md");
    const size_t begin = page.find("Ways to run it");
    const size_t end = page.find("Headless runs use EGL");
    ASSERT_TRUE(begin != std::string::npos && end != std::string::npos && begin < end)
        << "the run modes of docs/running.md are between \"Ways to run it\" and \"Headless runs use EGL\"";
    const std::string twoPlayers = Read(VELMOR_DOCS "/multiplayer.md");
    ASSERT_FALSE(twoPlayers.empty()) << "docs/multiplayer.md";
    const std::string modes = page.substr(begin, end - begin) + twoPlayers;
    const std::regex option("--[a-z][a-z0-9-]*");
    std::set<std::string> inUsage, inPage;
    for (std::sregex_iterator it(help.out.begin(), help.out.end(), option), last; it != last; ++it)
        inUsage.insert(it->str());
    for (std::sregex_iterator it(modes.begin(), modes.end(), option), last; it != last; ++it)
        inPage.insert(it->str());
    EXPECT_GT(inUsage.size(), 10u) << help.out;
    for (const std::string& name : inUsage)
        EXPECT_TRUE(inPage.count(name))
            << name << " is in the usage but not in docs/running.md's run modes or docs/multiplayer.md";
    for (const std::string& name : inPage)
        EXPECT_TRUE(inUsage.count(name))
            << name << " is in docs/running.md's run modes or docs/multiplayer.md but not in the usage";
}

TEST_F(ProgramTest, NumericOptionsRefuseAnythingButTheirNumber)
{
    const std::vector<std::string> bad[] = {
        {"--size", "10x10junk"},  {"--size", "10x"},       {"--size", "x10"},   {"--size", "0x10"},
        {"--size", "+10x10"},     {"--size", " 10x10"},    {"--size", "10x-1"}, {"--size", "99999999999x1"},
        {"--frames", "5x"},       {"--frames", "-1"},      {"--frames", " 5"},  {"--frames", ""},
        {"--colour", "12345G"},   {"--colour", "1000000"}, {"--colour", "+ff"}, {"--colour", "fff"},
        {"--colour", "0x12ab"},   {"--screen", "0"},       {"--screen", "16x"}, {"--screen", "4294967312"},
        {"--race-seconds", "5x"},
    };
    for (const std::vector<std::string>& arguments : bad)
    {
        SCOPED_TRACE(arguments[0] + " '" + arguments[1] + "'");
        const Outcome o = Run(arguments);
        EXPECT_EQ(o.code, 2);
        EXPECT_NE(o.err.find("bad option " + arguments[0]), std::string::npos) << o.err;
    }
}

// A word of any length in a message is cut short: the option, the value, the event's id, the
// timeline's line; the message still names the option and says what is wrong.
TEST_F(ProgramTest, LongWordsAreCutShortInMessages)
{
    const std::string longWord(100000, 'x');
    const std::filesystem::path timeline = mFolder / "long.timeline";
    std::ofstream(timeline) << "1 tap " << longWord << "\n1 " << longWord << "\n";
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--" + longWord}, "velmor: unknown option --xxx"},
        {{"--size", longWord}, "velmor: bad option --size xxx"},
        {{"--event", longWord, "--size", "16x8"}, "velmor: --event xxx"},
        {{"--timeline", timeline.string(), "--frames", "5", "--size", "16x8"},
         "line 2: unknown event '" + longWord.substr(0, 40)},
    };
    for (const auto& [arguments, message] : cases)
    {
        SCOPED_TRACE(message);
        const Outcome o = Run(arguments);
        EXPECT_NE(o.code, 0);
        EXPECT_NE(o.err.find(message), std::string::npos) << o.err.substr(0, 500);
        EXPECT_LT(o.err.size(), 20000u) << "the word is not echoed whole";
        EXPECT_NE(o.err.find(" characters)"), std::string::npos) << o.err.substr(0, 500);
    }
}

// An option the program does not have is called unknown, whether or not a value follows it.
TEST_F(ProgramTest, AnUnknownOptionIsCalledUnknown)
{
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--frobnicate"}, "--frobnicate"},
        {{"--frobnicate", "5"}, "--frobnicate"},
        {{"stray"}, "stray"},
        {{"--frames", "1", "-x"}, "-x"},
    };
    for (const auto& [arguments, unknown] : cases)
    {
        SCOPED_TRACE(arguments[0]);
        const Outcome o = Run(arguments);
        EXPECT_EQ(o.code, 2);
        EXPECT_NE(o.err.find("velmor: unknown option " + unknown + "\n"), std::string::npos) << o.err;
        EXPECT_EQ(o.err.find("needs a value"), std::string::npos) << o.err;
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
        {"Core/Draw Calls=-5", "is outside the item's range -1..250"},
        {"Core/Draw Calls=1e9", "is outside the item's range -1..250"},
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

// The game's own menus come with its start-up: a command for one of their items waits for
// them and is applied before the first screen; one that names nothing there still fails.
TEST_F(ProgramTest, DebugCommandsForTheGamesMenusWaitForItsStartUp)
{
    const std::filesystem::path shown = mFolder / "menu.timeline";
    std::ofstream(shown) << "1 wait screen 16 120\n2 quit 0\n";
    Outcome o = Run({"--frames", "0", "--size", "568x320", "--output", (mFolder / "a").string(), "--screen", "16",
                     "--timeline", shown.string(), "--debug", "Debug Options/Tutorial/Show Tips=off", "--debug",
                     "Core/Draw Calls=12", "--debug-dump"});
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_NE(o.out.find("Debug Options/Tutorial/Show Tips = \u2718\n"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("Core/Draw Calls = 12.00\n"), std::string::npos) << "a later command keeps its turn";

    o = Run({"--frames", "0", "--size", "568x320", "--output", (mFolder / "b").string(), "--screen", "16",
             "--timeline", shown.string(), "--debug", "Debug Options/Nothing"});
    EXPECT_EQ(o.code, 2);
    EXPECT_NE(o.err.find("no debug-menu item \"Debug Options/Nothing\""), std::string::npos) << o.err;
}

using programtest::CarObjects;
using programtest::NumberAfter;

// A race run: start-up, the event at once, the player's car on its autopilot with four
// opponents (a crackdown: the player's police car), the race's frames and its results, exit 0.
TEST_F(ProgramTest, ARaceRunsOnTheAutopilotAndWritesFramesAndResults)
{
    const struct
    {
        const char* event;
        size_t cars;
        bool playerIsPolice;
        const char* opponent; // the first opponent's name, as the game shows it
    } races[] = {
        {"racer_e01_coast_roadrace", 5, false, "Dana Kestrel"},
        {"cop_e06_coast_crackdown", 5, true, "Jax Moreno"},
        // The cop career's Quorvane: the player at the police car's wheel after a racer.
        {"cop_e05_mountain_quorvane", 2, true, "Racer"},
    };
    for (const auto& race : races)
    {
        SCOPED_TRACE(race.event);
        const std::string output = (mFolder / (std::string("out-") + race.event)).string();
        const Outcome o = Run({"--event", race.event, "--race-seconds", "6", "--size", "160x96", "--every", "100",
                               "--output", output});
        ASSERT_EQ(o.code, 0) << o.err;
        EXPECT_NE(o.err.find("results in " + output + "/results.json"), std::string::npos) << o.err;
        EXPECT_TRUE(std::filesystem::is_regular_file(output + "/last-frame.png"));
        EXPECT_TRUE(std::filesystem::is_regular_file(output + "/frame-000100.png"));
        const std::string results = Read(output + "/results.json");
        EXPECT_NE(results.find("\"event\":\"" + std::string(race.event) + "\""), std::string::npos) << results;
        EXPECT_NE(results.find("\"completed\":false"), std::string::npos) << "stopped by the race time: " << results;
        EXPECT_GE(NumberAfter(results, "race_ms"), 6000.0) << results;
        const std::vector<std::string> cars = CarObjects(results);
        ASSERT_EQ(cars.size(), race.cars) << results;
        const auto isPlayer = [](const std::string& car) { return car.find("\"player\":true") != std::string::npos; };
        const auto playerCar = std::find_if(cars.begin(), cars.end(), isPlayer);
        ASSERT_NE(playerCar, cars.end()) << results;
        const std::string& player = *playerCar;
        const std::string& opponent = *std::find_if_not(cars.begin(), cars.end(), isPlayer);
        EXPECT_NE(player.find(race.playerIsPolice ? "\"police\":true" : "\"police\":false"), std::string::npos) << player;
        EXPECT_GT(NumberAfter(player, "speed"), 5.0) << "the autopilot drives: " << player;
        EXPECT_GT(NumberAfter(results, "traffic"), 0.0) << results;
        EXPECT_NE(opponent.find("\"name\":\"" + std::string(race.opponent) + "\""), std::string::npos) << opponent;
        for (const std::string& car : cars)
            EXPECT_EQ(car.find('_'), std::string::npos) << "a name, not a text id: " << car;
    }
}

// A crackdown on the autopilot: the player's police car goes after each racer as a player
// would (the EMP, a roadblock ahead, spikes before a racer it has passed, nitro for the run-in,
// ramming on the racer's line) and takes racers down before the clock runs out.
TEST_F(ProgramTest, TheCopsAutopilotTakesRacersDownInEveryCrackdown)
{
    for (const char* event : {"cop_e06_coast_crackdown", "cop_e03_mountain_crackdown"})
    {
        SCOPED_TRACE(event);
        const std::string output = (mFolder / (std::string("hunt-") + event)).string();
        const int bound = 900;
        // A fixed seed: the racers' luck is the same in every run.
        const Outcome o = Run({"--event", event, "--no-draw", "--seed", "1", "--size", "160x96", "--output", output},
                              "SDL_AUDIODRIVER=dummy", bound);
        ASSERT_NE(o.code, 124) << "the crackdown did not reach its results within " << bound << " s:\n" << o.err;
        ASSERT_EQ(o.code, 0) << o.err;
        const std::string results = Read(output + "/results.json");
        EXPECT_NE(results.find("\"completed\":true"), std::string::npos) << "the crackdown runs to its end: " << results;
        EXPECT_GT(NumberAfter(results, "takedowns"), 0.0) << results;
        // A racer taken down is wrecked before the player's eyes: its crash sequence with its
        // fire, sparks and smoke, not a car that just stops.
        for (const std::string& car : CarObjects(results))
        {
            if (car.find("\"police\":false") != std::string::npos && car.find("\"result\":\"loss\"") != std::string::npos)
            {
                EXPECT_NE(car.find("\"wrecked\":true"), std::string::npos) << "a racer taken down shows its wreck: " << car;
            }
        }
    }
}

// The guided tutorial on the autopilot: its prompts wait for a person's gestures, which the
// autopilot gives, so the run comes through all of them to the tutorial's end and its results,
// in the tutorial's own police car.
TEST_F(ProgramTest, TheTutorialOnTheAutopilotComesThroughItsPromptsToItsResults)
{
    const std::string output = (mFolder / "tutorial").string();
    const int bound = 900;
    // Long enough for every prompt; a tutorial that waits for ever stops at this race time.
    const Outcome o = Run({"--event", "tutorial", "--no-draw", "--race-seconds", "300", "--size", "160x96", "--output", output},
                          "SDL_AUDIODRIVER=dummy", bound);
    ASSERT_NE(o.code, 124) << "the tutorial's race did not reach its results within " << bound << " s:\n" << o.err;
    ASSERT_EQ(o.code, 0) << o.err;
    EXPECT_EQ(o.err.find("not in the game description"), std::string::npos) << o.err;
    const std::string results = Read(output + "/results.json");
    EXPECT_NE(results.find("\"completed\":true"), std::string::npos) << "the tutorial ends its race: " << results;
    const std::vector<std::string> cars = CarObjects(results);
    ASSERT_FALSE(cars.empty()) << results;
    EXPECT_NE(cars.back().find("\"player\":true"), std::string::npos) << results;
    EXPECT_NE(cars.back().find("\"police\":true"), std::string::npos) << "the cop's tutorial: " << results;
    // The tutorial's time is the time it took, its intro left out.
    EXPECT_LT(NumberAfter(results, "playing_ms"), NumberAfter(results, "race_ms")) << results;
    EXPECT_GT(NumberAfter(results, "playing_ms"), 0.5 * NumberAfter(results, "race_ms")) << results;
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
        // The start lights' controller reset clears a pedal held through them, and when it
        // comes is a matter of race time, which a window run spends in real time: a loaded
        // machine draws fewer heartbeats in it. So the key goes down again every other
        // heartbeat from the race's start on (to well past the race's end at any frame
        // rate), as it would stay down under a finger: the pedal is back within two frames of
        // the reset, whenever that comes. The race's own wait is generous for the same reason.
        std::ofstream script(input);
        script << "1 wait screen 0 300\n";
        for (int heartbeat = 2; heartbeat <= 2400; heartbeat += 2)
            script << heartbeat << " key-down " << keys[i] << "\n";
        script.close();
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

// A race started straight at the window is the person's to drive: its results say the
// autopilot never took the car (the car still rolls off the grid on its own accelerator).
TEST_F(ProgramTest, UnderXvfbARaceAtTheWindowIsThePersonsToDrive)
{
    plat::test::XvfbServer server;
    std::string why;
    if (!server.start(why))
        GTEST_SKIP() << why;
    const std::string output = (mFolder / "window-event").string();
    const Outcome o = Run({"--window", "--event", "racer_e01_coast_roadrace", "--race-seconds", "4", "--size",
                           "320x180", "--output", output},
                          "DISPLAY=" + server.display() + " SDL_AUDIODRIVER=dummy");
    ASSERT_EQ(o.code, 0) << o.err;
    const std::string results = Read(output + "/results.json");
    EXPECT_NE(results.find("\"autopilot\":false"), std::string::npos) << results;
}

TEST_F(ProgramTest, AnUnknownEventIsRefusedWithTheKnownOnes)
{
    const Outcome o = Run({"--event", "racer_e99_nowhere", "--size", "16x8", "--output", (mFolder / "x").string()});
    EXPECT_EQ(o.code, 2);
    EXPECT_NE(o.err.find("--event racer_e99_nowhere: no such event"), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("racer_e01_coast_roadrace"), std::string::npos) << o.err;
    EXPECT_FALSE(std::filesystem::exists(mFolder / "x" / "results.json"));
}

// The quick-race list's events start directly too ("quick:" and the event's id), each raced as
// the quick-race screen starts it: the side's car, and paid as a quick race, the results screen
// showing what the race paid.
TEST_F(ProgramTest, AQuickRaceStartsDirectlyAndIsPaidAsAQuickRace)
{
    const Outcome list = Run({"--event", "racer_e99_nowhere", "--size", "16x8", "--output", (mFolder / "x").string()});
    for (const char* event : {"quick:racer_e01_coast_roadrace", "quick:cop_e01_coast_interceptor"})
        EXPECT_NE(list.err.find(std::string(" ") + event), std::string::npos) << "listed: " << event << "\n" << list.err;

    const std::string output = (mFolder / "quick").string();
    const Outcome o = Run({"--event", "quick:racer_e01_coast_roadrace", "--no-draw", "--race-seconds", "300", "--size",
                           "160x96", "--output", output},
                          "SDL_AUDIODRIVER=dummy", 900);
    ASSERT_EQ(o.code, 0) << o.err;
    const std::string results = Read(output + "/results.json");
    ASSERT_NE(results.find("\"completed\":true"), std::string::npos) << results;
    const std::vector<std::string> cars = CarObjects(results);
    ASSERT_EQ(cars.size(), 5u) << results;
    const double place = NumberAfter(cars.front(), "place");
    const double paid = NumberAfter(results, "quick_race_bounty");
    // The first three places are paid, the others not.
    if (place <= 3.0)
        EXPECT_GT(paid, 0.0) << "placed " << place << ": " << results;
    else
        EXPECT_EQ(paid, 0.0) << "placed " << place << ": " << results;
    EXPECT_EQ(NumberAfter(results, "bounty"), NumberAfter(results, "rating_bounty") + NumberAfter(results, "action_bounty") +
                                                 NumberAfter(results, "achievement_bounty") + paid)
        << results;
    const size_t screen = results.find("\"results_screen\":");
    ASSERT_NE(screen, std::string::npos) << results;
    EXPECT_EQ(NumberAfter(results.substr(screen), "bounty"), NumberAfter(results, "bounty")) << results;
}

// A road race's grid slides up to the start line as the intro plays and is let go there: every
// car rolls off at the grid's speed, so the grid slot does not hand some cars a flying start.
TEST_F(ProgramTest, TheGridRollsOffTheStartTogether)
{
    for (const char* event : {"racer_e01_coast_roadrace", "racer_e04_desert_roadrace"})
    {
        SCOPED_TRACE(event);
        const std::string output = (mFolder / event).string();
        const Outcome o = Run({"--event", event, "--no-draw", "--race-seconds", "1", "--seed", "1", "--size", "160x96",
                               "--output", output},
                              "SDL_AUDIODRIVER=dummy", 300);
        ASSERT_EQ(o.code, 0) << o.err;
        const std::string results = Read(output + "/results.json");
        const std::vector<std::string> cars = CarObjects(results);
        ASSERT_EQ(cars.size(), 5u) << results;
        double slowest = 1e9, fastest = -1e9;
        for (const std::string& car : cars)
        {
            const double speed = NumberAfter(car, "speed");
            slowest = std::min(slowest, speed);
            fastest = std::max(fastest, speed);
        }
        // A second after the start, cars of one make that rolled off alike are still alike.
        EXPECT_LT(fastest - slowest, 3.0) << results;
        EXPECT_GT(slowest, 5.0) << "every car is under way: " << results;
    }
}

// Two runs of one race with one seed show the same race. The load runs on threads, so the
// race starts at a different frame of each run; a race stopped after a fixed time ends on the
// same moment of it, and that last frame is the same to the pixel: the start's tyre smoke,
// drawn puff over puff, blends in the same order in both runs.
TEST_F(ProgramTest, TwoRunsOfOneSeedShowTheSameRace)
{
    plat::test::PngImage frames[2];
    std::string results[2];
    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE(run);
        const std::string output = (mFolder / ("run" + std::to_string(run))).string();
        const Outcome o = Run({"--event", "racer_e01_coast_roadrace", "--race-seconds", "7", "--seed", "1", "--size",
                               "480x320", "--output", output},
                              "SDL_AUDIODRIVER=dummy", 600);
        ASSERT_EQ(o.code, 0) << o.err;
        ASSERT_TRUE(plat::test::readPng(output + "/last-frame.png", frames[run]));
        results[run] = Read(output + "/results.json");
    }
    EXPECT_EQ(results[0], results[1]);
    ASSERT_EQ(frames[0].rgba.size(), frames[1].rgba.size());
    int differing = 0;
    for (size_t p = 0; p < frames[0].rgba.size(); p += 4)
        differing += !std::equal(&frames[0].rgba[p], &frames[0].rgba[p] + 4, &frames[1].rgba[p]);
    EXPECT_EQ(differing, 0) << "pixels that differ between the two runs' frames at 7 s of race";
}

// The autopilot drives as a competent player would, whole races undrawn with the audit's seed:
// chased by the police on the mountain it keeps its line through the EMP's turned-round
// steering (and jams the lock when it can) and gets away; on the desert it takes the bends as
// fast as the car holds and fires its boosts where the road allows, and wins. Where a row says
// so, it never needs the run to put its car back on the road (which the run says in its log).
TEST_F(ProgramTest, TheAutopilotRacesTheEventsAsACompetentPlayerWould)
{
    const struct
    {
        const char* event;
        const char* seed;
        const char* result; // the player's
        bool onItsOwn;      // never put back on the road
    } races[] = {
        {"racer_e05_mountain_quorvane", "1", "win", true},
        // The racer that ran into the police car braking in front of it at the top of the climb
        // stood stuck there until it was busted.
        {"racer_e05_mountain_quorvane", "3", "win", false},
        {"racer_e04_desert_roadrace", "1", "win", true},
        // The racer that queued behind the car in front of it on the grid was rammed in the
        // start's scramble and spent the lap fourth, a minute at top speed behind the leaders.
        {"racer_e01_coast_roadrace", "1", "win", true},
        // The racer that took the mountain ridge's crest into the long bend beyond it at full
        // speed flew off the crest, landed on the verge and stuck at the rail, lap after lap:
        // third.
        {"racer_e03_mountain_eliminator", "3", "win", true},
        // The police car that braked to a crawl for every bend and ran away from a racer it
        // had passed lost this chase on time.
        {"cop_e01_coast_interceptor", "2", "win", false},
        // The police car that pushed at a racer stopped in front of it for 10 s without one blow
        // (the damage starts at 2.5 m/s), then backed onto the verge and pushed there until it was
        // put back on the road, left the racer on 5 % and lost the chase on time.
        {"cop_e01_coast_interceptor", "7", "win", true},
        // The police car that crawled through the bends and then stuck nose-on at its own
        // roadblock, put back on the road three times, lost this chase.
        {"cop_e01_coast_interceptor", "1", "win", true},
        // The police car that rammed a racer into the outside of the second hairpin sat with its
        // nose in the bank, throttle down, until it was put back on the road (four times).
        {"cop_e03_mountain_crackdown", "68", "win", true},
    };
    for (const auto& race : races)
    {
        SCOPED_TRACE(std::string(race.event) + " seed " + race.seed);
        const std::string output = (mFolder / (std::string("pilot-") + race.event)).string();
        const Outcome o = Run({"--event", race.event, "--no-draw", "--seed", race.seed, "--size", "160x96", "--output", output},
                              "SDL_AUDIODRIVER=dummy", 900);
        ASSERT_EQ(o.code, 0) << o.err;
        const std::string results = Read(output + "/results.json");
        ASSERT_NE(results.find("\"completed\":true"), std::string::npos) << results;
        const std::vector<std::string> cars = CarObjects(results);
        const auto player = std::find_if(cars.begin(), cars.end(),
                                         [](const std::string& car) { return car.find("\"player\":true") != std::string::npos; });
        ASSERT_NE(player, cars.end()) << results;
        EXPECT_NE(player->find(std::string("\"result\":\"") + race.result + "\""), std::string::npos) << results;
        if (race.onItsOwn)
        {
            EXPECT_EQ(o.err.find("put back on the road"), std::string::npos) << o.err;
        }
    }
}

// A graphics driver without framebuffer objects (Mesa told to leave the extension out): the game
// cannot draw, so every kind of run ends at once with a failure that says why, instead of a race
// waiting forever for frames or a frame-limited run ending with success after drawing none.
TEST_F(ProgramTest, WithoutFramebufferObjectsEveryRunFailsAtOnceSayingWhy)
{
    const std::vector<std::vector<std::string>> runs = {
        {"--event", "racer_e01_coast_roadrace", "--race-seconds", "2"},
        {"--frames", "20"},
        {"--screen", "16", "--frames", "20"},
        {"--menu", "--frames", "20"},
    };
    for (std::vector<std::string> arguments : runs)
    {
        std::string named;
        for (const std::string& argument : arguments)
            named += argument + ' ';
        arguments.insert(arguments.end(), {"--size", "160x96", "--output", (mFolder / "frames").string()});
        // Bounded: the fault this guards against was a run that never ended (124 from timeout).
        const Outcome o = Run(arguments, "SDL_AUDIODRIVER=dummy MESA_EXTENSION_OVERRIDE=-GL_OES_framebuffer_object", 300);
        EXPECT_EQ(o.code, 1) << named << "(124: still running after 300 s)\n" << o.err;
        EXPECT_NE(o.err.find("lacks GL_OES_framebuffer_object; the game cannot draw"), std::string::npos) << named << o.err;
        EXPECT_NE(o.out.find("0 frames drawn"), std::string::npos) << named << o.out;
        EXPECT_NE(o.out.find("exit code 1"), std::string::npos) << named << o.out;
    }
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
        {"--race-seconds", "5", "--menu"}, // the game's races run to their end
        {"--event", "racer_e01_coast_roadrace", "--screen", "16"},
        {"--seed", "x"},
        {"--every", "0"},
        {"--no-draw", "--menu"}, // nothing drawn is for race runs
        {"--no-draw", "--event", "racer_e01_coast_roadrace", "--every", "10"},
        {"--no-draw", "--event", "racer_e01_coast_roadrace", "--window"},
        {"--audit", "5"},                        // measures nothing without a race
        {"--backend-ca", input.string()},        // trusts nothing without a backend
        {"--event", "--output", input.string()}, // the option has no value: "--output" is the next option
    };
    for (const std::vector<std::string>& arguments : bad)
    {
        SCOPED_TRACE(arguments[0] + " " + arguments[1] + (arguments.size() > 2 ? " " + arguments[2] : ""));
        EXPECT_EQ(Run(arguments).code, 2);
    }
}

// What a damaged file can be.
enum class Damage
{
    Empty,  // a file of no bytes
    Cut,    // the first half of the file
    EndCut, // the file without its last line (a text cut where its end was)
    Folder, // a folder, holding a file, in its place
    Fifo,   // a FIFO in its place: a reader that opens it blindly waits for ever
    Huge,   // the file's bytes followed by 3 GiB of nothing (a sparse file)
    Flipped // the file's bytes with one bit flipped in every 500 (from the eighth byte on)
};

const char* DamageName(Damage damage)
{
    switch (damage)
    {
    case Damage::Empty: return "empty";
    case Damage::Cut: return "cut";
    case Damage::EndCut: return "without its last line";
    case Damage::Folder: return "a folder";
    case Damage::Fifo: return "a FIFO";
    case Damage::Huge: return "huge";
    case Damage::Flipped: return "bit-flipped";
    }
    return "?";
}

// Puts the damage at path; original: the good file's bytes (empty when there was none).
void Damaged(const std::filesystem::path& path, Damage damage, const std::string& original)
{
    std::filesystem::create_directories(path.parent_path());
    std::filesystem::remove_all(path);
    switch (damage)
    {
    case Damage::Empty: std::ofstream(path, std::ios::binary).flush(); break;
    case Damage::Cut: std::ofstream(path, std::ios::binary) << original.substr(0, original.size() / 2); break;
    case Damage::EndCut: {
        const size_t end = original.find_last_not_of('\n');
        const size_t line = end == std::string::npos ? std::string::npos : original.rfind('\n', end);
        std::ofstream(path, std::ios::binary) << original.substr(0, line == std::string::npos ? 0 : line + 1);
        break;
    }
    case Damage::Folder:
        std::filesystem::create_directories(path);
        std::ofstream(path / "inside", std::ios::binary) << "kept";
        break;
    case Damage::Fifo: ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); break;
    case Damage::Huge:
        std::ofstream(path, std::ios::binary) << original;
        std::filesystem::resize_file(path, original.size() + (uintmax_t(3) << 30));
        break;
    case Damage::Flipped: {
        std::string bytes = original;
        for (size_t at = 7; at < bytes.size(); at += 500)
            bytes[at] = char(bytes[at] ^ 1);
        std::ofstream(path, std::ios::binary) << bytes;
        break;
    }
    }
}

// The game's data as the program reads it, every entry a link to the real one, except that
// the file at relative is a real file (a copy) or folder of its own: damage it alone.
std::filesystem::path MirrorData(const std::filesystem::path& into, const std::filesystem::path& relative)
{
    const std::filesystem::path data = VELMOR_DATA_DIR;
    std::filesystem::path from = data;
    std::filesystem::path to = into;
    std::filesystem::create_directories(to);
    for (const std::filesystem::path& part : relative)
    {
        for (const auto& entry : std::filesystem::directory_iterator(from))
            if (entry.path().filename() != part)
                std::filesystem::create_symlink(entry.path(), to / entry.path().filename());
        from /= part;
        to /= part;
        if (std::filesystem::is_directory(from))
            std::filesystem::create_directories(to);
        else
            std::filesystem::copy_file(from, to);
    }
    return into;
}

// Every damaged file the program reads is named in a message. A damaged player's file (the
// save, the preferences, a services store) is set aside and the game starts without it: the
// race run does its job and ends with 0. A damaged file of the game's own data that the game
// cannot go on without (its description, layouts, main menu scene, main font, walk, a track's
// model) ends the run at once with 1, naming it (by its path on disk where the row says so),
// instead of waiting for a step that never comes or running on without it; one the game can
// do without (a string table) is named and the run goes on.
TEST_F(ProgramTest, DamagedFilesAreNamedAndEndTheRunOnlyWhenItCannotGoOn)
{
    struct Case
    {
        std::string file;      // below the documents ("documents/..."), else below the game data
        std::vector<Damage> damages;
        std::string message;   // in the run's error output
        std::string setAside;  // the copy's name beside the file; empty for the game's own data
        int code;
        bool named = false;                      // the message names the file by its path on disk
        std::vector<std::string> arguments = {}; // the run instead of the default one
    };
    const std::vector<Damage> all = {Damage::Empty, Damage::Cut, Damage::Folder, Damage::Fifo, Damage::Huge};
    const std::vector<Damage> notAFile = {Damage::Folder, Damage::Fifo, Damage::Huge};
    const std::vector<std::string> coastRace = {
        "--event",  "racer_e01_coast_roadrace", "--race-seconds", "0.5", "--no-draw",
        "--output", (mFolder / "out").string()};
    const Case cases[] = {
        {"documents/var/velmor_save.sb", all, "save: /var/velmor_save.sb ", ".damaged", 0},
        {"documents/Preferences.json", notAFile, "Preferences.json ", ".bad", 0},
        {"documents/Preferences.json",
         {Damage::Flipped},
         "Preferences.json holds a key the services never write",
         ".bad",
         0},
        {"documents/Tessel/live/persistence/[COMPONENT]com.korv.tessel.tracking.eventwrangler.dat", notAFile,
         "[COMPONENT]com.korv.tessel.tracking.eventwrangler.dat is ", ".bad", 0},
        {"documents/Tessel/live/persistence/[COMPONENT]com.korv.tessel.trackingimpl.brivox.dat",
         {Damage::Flipped},
         "[COMPONENT]com.korv.tessel.trackingimpl.brivox.dat (the store of id[",
         ".bad",
         0},
        {"published/tracks/coast/coast.m3g",
         {Damage::Empty, Damage::Cut, Damage::Flipped},
         "the track model",
         "",
         1,
         true,
         coastRace},
        {"published/fonts/DroidSans.ttf",
         {Damage::Empty, Damage::Cut, Damage::Flipped},
         " is missing, empty or damaged (its text would be drawn as boxes)",
         "",
         1,
         true},
        {"published/walk/terms.timeline", {Damage::Empty}, ": it has no steps (empty or cut)", "", 1, true},
        {"published/walk/tutorial.timeline", {Damage::EndCut}, ": it does not end with its quit step", "", 1, true},
        {"published/stringdata/ENG_US/vlm_quor_vane_iphone.bin",
         {Damage::Cut},
         " did not load (missing or damaged)",
         "",
         0,
         true},
        {"published/game/game.prefabs.sb", all, "the game description /published/game/game.prefabs.sb did not load", "",
         1},
        {"published/layoutdata/layouts.xml.sb", all,
         "the layout data /published/layoutdata/layouts.xml.sb does not load", "", 1},
        {"published/scenes/main_menu.scene.sb",
         {Damage::Empty, Damage::Fifo},
         "the main menu's scene /published/scenes/main_menu.scene.sb did not load",
         "",
         1},
    };
    // A first run leaves a save and the services' stores to damage.
    const std::filesystem::path first = mFolder / "first";
    const std::string caches = " KORV_CACHES_DIR=" + Quote((mFolder / "caches").string());
    const std::vector<std::string> race = {"--event", "racer_e01_coast_roadrace", "--race-seconds", "0.5", "--size", "480x320",
                                           "--output", (mFolder / "out").string()};
    ASSERT_EQ(Run(race, caches).code, 0);
    std::map<std::string, std::string> originals;
    for (const Case& c : cases)
    {
        const std::filesystem::path path = c.file.rfind("documents/", 0) == 0 ? mFolder / c.file.substr(10)
                                                                              : std::filesystem::path(VELMOR_DATA_DIR) / c.file;
        originals[c.file] = Read(path);
    }
    std::filesystem::create_directories(first);
    for (const char* entry : {"var", "Tessel", "Preferences.json", "caches"})
        if (std::filesystem::exists(mFolder / entry))
            std::filesystem::copy(mFolder / entry, first / entry, std::filesystem::copy_options::recursive);
    for (const Case& c : cases)
    {
        for (const Damage damage : c.damages)
        {
            SCOPED_TRACE(c.file + ", " + DamageName(damage));
            std::string environment = caches;
            std::filesystem::path path;
            if (c.setAside.empty())
            {
                const std::filesystem::path data = MirrorData(mFolder / "data", c.file);
                path = data / c.file;
                environment += " KORV_RESOURCE_DIR=" + Quote(data.string());
            }
            else
            {
                path = mFolder / c.file.substr(10);
            }
            Damaged(path, damage, originals[c.file]);
            std::vector<std::string> arguments = race;
            // The game's own data: the whole game from its start, whose walk would wait for
            // a screen that never comes.
            if (c.setAside.empty())
            {
                arguments = {"--size", "480x320", "--output", (mFolder / "out").string()};
            }
            if (!c.arguments.empty())
            {
                arguments = c.arguments;
            }
            const Outcome o = Run(arguments, environment);
            EXPECT_EQ(o.code, c.code) << o.err.substr(0, 3000);
            EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err.substr(0, 3000);
            if (c.named)
            {
                EXPECT_NE(o.err.find(path.string()), std::string::npos) << path << "\n" << o.err.substr(0, 3000);
            }
            if (!c.setAside.empty())
            {
                EXPECT_TRUE(std::filesystem::exists(path.string() + c.setAside)) << path;
            }
            // At once: before a step of the walk would time out (60 s of frames after the intro),
            // or before the first frame (a walk that cannot be read).
            if (c.code != 0)
            {
                const size_t drawn = o.out.find("velmor: ");
                if (drawn != std::string::npos)
                {
                    EXPECT_LT(std::stoull(o.out.substr(drawn + 8)), 3000u) << o.out;
                }
            }
            // The next case starts from the first run's files and the real data.
            std::filesystem::remove_all(mFolder / "data");
            for (const char* folder : {"var", "Tessel", "Preferences.json", "caches"})
                std::filesystem::remove_all(mFolder / folder);
            for (const auto& entry : std::filesystem::directory_iterator(first))
                std::filesystem::copy(entry.path(), mFolder / entry.path().filename(),
                                      std::filesystem::copy_options::recursive);
        }
    }
}

// A save that cannot be written (a folder stands where its new file goes) says so by the file's
// path and never claims the changes are kept; the run's last lines say the progress is not
// saved and it ends with 1. With the way clear, the next run saves and ends with 0.
TEST_F(ProgramTest, AFailedSaveIsSaidAtTheEndAndFailsTheRun)
{
    const std::filesystem::path blocker = mFolder / "var" / "velmor_save.sb.tmp";
    std::filesystem::create_directories(blocker);
    const std::vector<std::string> saving = {"--debug",  "Cheats/Progression/Complete Events/3-Star All",
                                             "--frames", "60",
                                             "--size",   "16x8",
                                             "--output", (mFolder / "out").string()};
    const std::string file = (mFolder / "var" / "velmor_save.sb").string();
    const Outcome failed = Run(saving);
    EXPECT_EQ(failed.code, 1) << failed.err;
    EXPECT_NE(failed.err.find("save: writing " + file + " failed"), std::string::npos) << failed.err;
    EXPECT_EQ(failed.err.find("kept"), std::string::npos) << failed.err;
    const std::string end = "velmor: the game's progress is not saved: the last save, to " + file + ", failed";
    const size_t said = failed.err.rfind(end);
    ASSERT_NE(said, std::string::npos) << failed.err;
    EXPECT_EQ(failed.err.find("save:", said), std::string::npos) << "the last of the save's lines";
    EXPECT_NE(failed.out.find("exit code 1"), std::string::npos) << failed.out;

    std::filesystem::remove_all(blocker);
    const Outcome saved = Run(saving);
    EXPECT_EQ(saved.code, 0) << saved.err;
    EXPECT_EQ(saved.err.find("not saved"), std::string::npos) << saved.err;
    EXPECT_TRUE(std::filesystem::is_regular_file(file));
}

} // namespace

namespace walk {

// One line of the program's screens' log.
struct ScreenEvent
{
    uint64_t frame = 0;
    uint64_t sample = 0;
    int event = 0;
    int screen = -1; // 1096
    int state = -1;
    int from = -1; // 1095
    int to = -1;
};

long long Field(const std::string& line, const std::string& key, long long absent = -1)
{
    const size_t at = line.find("\"" + key + "\":");
    return at == std::string::npos ? absent : std::atoll(line.c_str() + at + key.size() + 3);
}

std::vector<ScreenEvent> ReadScreens(const std::filesystem::path& path)
{
    std::vector<ScreenEvent> events;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        events.push_back({uint64_t(Field(line, "frame")), uint64_t(Field(line, "sample")), int(Field(line, "event")),
                          int(Field(line, "screen")), int(Field(line, "state")), int(Field(line, "from")),
                          int(Field(line, "to"))});
    return events;
}

constexpr int kShown = 2;
constexpr int kTip = 58;

// The screens as they were shown (1096, state 2), in order, a screen shown again at once
// counted once; the pop-up tips left out.
std::vector<int> ShownOrder(const std::vector<ScreenEvent>& events)
{
    std::vector<int> order;
    for (const ScreenEvent& e : events)
        if (e.event == 1096 && e.state == kShown && e.screen != kTip && (order.empty() || order.back() != e.screen))
            order.push_back(e.screen);
    return order;
}

// The n-th (from 0) time the screen was shown: that event, and the frame it began to leave
// (1096 state 3 or 0), or ~0 while it stayed.
std::pair<ScreenEvent, uint64_t> Showing(const std::vector<ScreenEvent>& events, int screen, int nth = 0)
{
    for (size_t i = 0; i < events.size(); ++i)
    {
        const ScreenEvent& e = events[i];
        if (e.event != 1096 || e.screen != screen || e.state != kShown || nth-- > 0)
            continue;
        for (size_t j = i + 1; j < events.size(); ++j)
            if (events[j].event == 1096 && events[j].screen == screen && (events[j].state == 3 || events[j].state == 0))
                return {e, events[j].frame};
        return {e, ~uint64_t(0)};
    }
    return {ScreenEvent(), 0};
}

// An entity's rectangle in screen pixels, from the game's layout data.
struct Rect
{
    int x = 0, y = 0, w = 0, h = 0;
};

class Layouts
{
public:
    Layouts(int width, int height) : mWidth(width), mHeight(height)
    {
        static const bool loaded = [] {
            zo::InitFreeType();
            zo::VFS::GetVFS()->Mount(std::make_shared<zo::PosixFileSystem>(), zo::StringFromCString(VELMOR_DATA_DIR), u"/");
            return zo::layout::LayoutData::GetInstance()->Load(u"/published/layoutdata/layouts.xml.sb", u"/published/fonts");
        }();
        EXPECT_TRUE(loaded);
    }
    // Grown by the margin on every side, clipped to the screen; empty when the layout or the
    // entity is missing.
    Rect Of(const char16_t* layoutId, const char16_t* entity, int margin = 0) const
    {
        const auto layout = zo::layout::LayoutData::GetInstance()->GetLayout(layoutId);
        if (!layout || !layout->GetEntity(entity))
            return Rect();
        const auto r = layout->GetEntityRect(entity, 0, 0, float(mWidth), float(mHeight));
        const int x0 = std::max(0, int(r.x) - margin), y0 = std::max(0, int(r.y) - margin);
        const int x1 = std::min(mWidth, int(r.x + r.width) + margin), y1 = std::min(mHeight, int(r.y + r.height) + margin);
        return x1 > x0 && y1 > y0 ? Rect{x0, y0, x1 - x0, y1 - y0} : Rect();
    }

private:
    int mWidth, mHeight;
};

// Something is drawn in the rectangle: besides its most common colour, other colours cover at
// least 3% of it.
bool Drawn(const plat::test::PngImage& frame, const Rect& r)
{
    if (r.w <= 0 || r.h <= 0 || r.x + r.w > frame.width || r.y + r.h > frame.height)
        return false;
    std::map<uint32_t, int> colours;
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x)
        {
            const uint8_t* p = frame.pixel(x, y);
            ++colours[uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]];
        }
    int most = 0;
    for (const auto& [colour, count] : colours)
        most = std::max(most, count);
    return (r.w * r.h - most) * 100 >= 3 * r.w * r.h;
}

// The name --every gives frame n.
std::string FrameName(uint64_t n)
{
    char file[32];
    std::snprintf(file, sizeof file, "frame-%06llu.png", static_cast<unsigned long long>(n));
    return file;
}

// Frame n of a run's folder, or false where it was not written.
bool ReadFrame(const std::filesystem::path& folder, uint64_t n, plat::test::PngImage& frame)
{
    return plat::test::readPng((folder / FrameName(n)).string(), frame);
}

// The frame written while the screen showed (frames every `every`), or false.
bool FrameOf(const std::filesystem::path& folder, uint64_t shown, uint64_t left, unsigned every,
             plat::test::PngImage& frame, std::string& name)
{
    for (uint64_t n = (shown / every + 1) * every; n + 2 < left; n += every)
    {
        name = FrameName(n);
        if (ReadFrame(folder, n, frame))
            return true;
    }
    return false;
}

// The sound's 16-bit samples (all channels mixed), from the WAV's data chunk.
struct Wav
{
    int channels = 0;
    std::vector<int16_t> samples;

    // Root mean square of the frames [from, from + count) over all channels, 0 to 1.
    double Level(uint64_t from, uint64_t count) const
    {
        double sum = 0.0;
        uint64_t n = 0;
        for (uint64_t frame = from; frame < from + count && (frame + 1) * channels <= samples.size(); ++frame)
            for (int c = 0; c < channels; ++c, ++n)
            {
                const double v = samples[frame * channels + c] / 32768.0;
                sum += v * v;
            }
        return n ? std::sqrt(sum / double(n)) : 0.0;
    }
};

bool ReadWav(const std::filesystem::path& path, Wav& wav)
{
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
        return false;
    auto u32 = [&](size_t at) { uint32_t v; std::memcpy(&v, bytes.data() + at, 4); return v; };
    auto u16 = [&](size_t at) { uint16_t v; std::memcpy(&v, bytes.data() + at, 2); return v; };
    for (size_t at = 12; at + 8 <= bytes.size();)
    {
        const std::string id = bytes.substr(at, 4);
        const uint32_t size = u32(at + 4);
        if (id == "fmt " && at + 8 + 16 <= bytes.size())
        {
            wav.channels = u16(at + 8 + 2);
            if (u16(at + 8 + 14) != 16)
                return false;
        }
        else if (id == "data")
        {
            const size_t count = std::min<size_t>(size, bytes.size() - at - 8) / 2;
            wav.samples.resize(count);
            std::memcpy(wav.samples.data(), bytes.data() + at + 8, count * 2);
            return wav.channels > 0;
        }
        at += 8 + size + (size & 1);
    }
    return false;
}

// The samples at which the sound log started the event, in order.
std::vector<uint64_t> Starts(const std::string& soundLog, const std::string& event)
{
    std::vector<uint64_t> starts;
    std::istringstream in(soundLog);
    for (std::string line; std::getline(in, line);)
        if (line.find("\"call\":\"start\"") != std::string::npos && line.find("\"event\":\"" + event + "\"") != std::string::npos)
            starts.push_back(uint64_t(Field(line, "sample")));
    return starts;
}

std::string Joined(const std::vector<int>& ids)
{
    std::string text;
    for (int id : ids)
        text += (text.empty() ? "" : " ") + std::to_string(id);
    return text;
}

// The shown order without the screens a race may or may not bring after its career results
// (the achievements, the offer to race again, the showroom with an unlocked car), nor the page
// of another tier that an event page moves on to when the race unlocked an event there.
std::vector<int> WithoutOptional(std::vector<int> order)
{
    std::erase_if(order, [](int id) { return id == 45 || id == 53 || id == 27; });
    const auto eventPage = [](int id) { return id >= 8 && id < 16; };
    order.erase(std::unique(order.begin(), order.end(), [&](int a, int b) { return eventPage(a) && eventPage(b); }),
                order.end());
    return order;
}

const std::vector<int> kReturningWalk = {16, 17, 12, 7, 47, 44, 12, 16};

// The traffic and the opponents draw from generators that would read the clock: unseeded,
// the autopilot's race to the results takes anything from one to well over two minutes of
// game time, as the traffic happens to stand in its way, and now and then runs into the walk's
// wait for the results. The walks' runs take this seed, so each run is the same race.
const std::string kWalkSeed = "7";

} // namespace walk

// The bundled walks, headless: a new player's (terms, the tutorial's race, skipped from the
// pause screen, the career hub with its first tip), then, the save now there, a returning
// player's through the menus, a race on the autopilot, its results and back. Checked by the
// screens' log, by pixels where the layouts put the menu's wheel, the hub's discs, the event
// markers, the HUD's minimap and speed, the rating stars and the rank bar, and by the sound
// where the sound log starts the menu music, the countdown and the results' sting.
TEST_F(ProgramTest, TheWalksOfANewPlayerAndThenOfAReturningOneGoThroughTheGame)
{
    using namespace walk;
    constexpr unsigned kEvery = 30;
    const Layouts layouts(1136, 640);

    const std::filesystem::path first = mFolder / "first";
    Outcome o = Run({"--seed", kWalkSeed, "--output", first.string()}, "SDL_AUDIODRIVER=dummy");
    ASSERT_EQ(o.code, 0) << o.err;
    std::vector<ScreenEvent> events = ReadScreens(first / "screens.jsonl");
    EXPECT_EQ(Joined(ShownOrder(events)), "62 43 53 17");
    const auto hub = Showing(events, 17);
    const bool tipAfterHub = std::any_of(events.begin(), events.end(), [&](const ScreenEvent& e) {
        return e.event == 1096 && e.screen == kTip && e.state == kShown && e.frame >= hub.first.frame;
    });
    EXPECT_TRUE(tipAfterHub) << "the first-run hub brings its tip, shown on top of it";
    plat::test::PngImage last;
    ASSERT_TRUE(plat::test::readPng((first / "last-frame.png").string(), last));
    EXPECT_TRUE(Drawn(last, layouts.Of(u"UI_CAREER_SELECT", u"DISC_COP")));
    EXPECT_TRUE(Drawn(last, layouts.Of(u"UI_CAREER_SELECT", u"DISC_RACER")));
    ASSERT_TRUE(std::filesystem::is_regular_file(mFolder / "var" / "velmor_save.sb")) << "the first start saved";

    // The save is there: the returning player's walk.
    const std::filesystem::path out = mFolder / "returning";
    o = Run({"--seed", kWalkSeed, "--every", std::to_string(kEvery), "--output", out.string()}, "SDL_AUDIODRIVER=dummy");
    ASSERT_EQ(o.code, 0) << o.err;
    events = ReadScreens(out / "screens.jsonl");
    const std::vector<int> order = ShownOrder(events);
    ASSERT_EQ(Joined(WithoutOptional(order)), Joined(kReturningWalk)) << "shown: " << Joined(order);

    // A frame of each key screen, and the same places in a black frame of the screen's size,
    // where nothing is drawn (the start now shows its notice's text there): the check tells
    // the two apart.
    plat::test::PngImage start;
    ASSERT_TRUE(plat::test::readPng((out / "last-frame.png").string(), start));
    for (size_t p = 0; p < start.rgba.size(); p += 4)
        start.rgba[p] = start.rgba[p + 1] = start.rgba[p + 2] = 0;
    struct Key
    {
        int screen;
        const char16_t* layout;
        const char16_t* entity;
        int margin;
    } keys[] = {
        {16, u"UI_MAIN_MENU", u"RADIAL_CENTRE", 120},      // the menu's wheel
        {17, u"UI_CAREER_SELECT", u"DISC_COP", 0},          // the hub's discs
        {17, u"UI_CAREER_SELECT", u"DISC_RACER", 0},
        {17, u"UI_CAREER_SELECT", u"BAR_RACER_BG", 6},      // the rank bar
        {12, u"UI_EVENT_SELECT_RACER_1", u"EVENT_01", 0},   // the event markers
        {12, u"UI_EVENT_SELECT_RACER_1", u"EVENT_02", 0},
        {47, u"UI_RESULTS_ESCAPED", u"STAR_EMPTY_2", 50},   // the rating's stars
    };
    for (const Key& key : keys)
    {
        const Rect r = layouts.Of(key.layout, key.entity, key.margin);
        SCOPED_TRACE(std::to_string(key.screen) + " " + std::string(key.entity, key.entity + std::char_traits<char16_t>::length(key.entity)));
        ASSERT_GT(r.w, 0);
        const auto [shown, left] = Showing(events, key.screen);
        plat::test::PngImage frame;
        std::string name;
        ASSERT_TRUE(FrameOf(out, shown.frame, left, kEvery, frame, name)) << "no frame while " << key.screen << " showed";
        EXPECT_TRUE(Drawn(frame, r)) << name;
        EXPECT_FALSE(Drawn(start, r)) << "a black frame";
    }
    // The HUD, five seconds of race before the results.
    const auto results = Showing(events, 47);
    plat::test::PngImage race;
    std::string name;
    ASSERT_TRUE(FrameOf(out, results.first.frame - 320, results.first.frame - 200, kEvery, race, name));
    for (const char16_t* entity : {u"MINIMAP_BASE", u"SPEED"})
    {
        EXPECT_TRUE(Drawn(race, layouts.Of(u"HUD_MINIMAP", entity, 4))) << name;
        EXPECT_FALSE(Drawn(start, layouts.Of(u"HUD_MINIMAP", entity, 4)));
    }

    // The sound: silent before anything starts; the menu music as the menu comes, the
    // countdown's three beeps and the go while the race starts, the results' sting with
    // their screen, each heard where the sound log starts it.
    Wav wav;
    ASSERT_TRUE(ReadWav(out / "audio.wav", wav));
    const std::string soundLog = Read(out / "sound.jsonl");
    const std::vector<uint64_t> music = Starts(soundLog, "music/music/main_menu");
    const std::vector<uint64_t> countdown = Starts(soundLog, "ui/unique/countdown");
    const std::vector<uint64_t> go = Starts(soundLog, "ui/unique/go");
    const std::vector<uint64_t> sting = Starts(soundLog, "ui/unique/results/show");
    ASSERT_FALSE(music.empty());
    ASSERT_EQ(countdown.size(), 3u);
    ASSERT_EQ(go.size(), 1u);
    ASSERT_EQ(sting.size(), 1u);
    const auto menu = Showing(events, 16);
    const auto details = Showing(events, 7);
    EXPECT_LE(music.front(), menu.first.sample) << "the menu music plays as the menu shows";
    EXPECT_GT(countdown.front(), details.first.sample) << "after the details' OK";
    EXPECT_LT(go.front(), results.first.sample);
    const auto resultsEntering = std::find_if(events.begin(), events.end(), [](const ScreenEvent& e) {
        return e.event == 1096 && e.screen == 47 && e.state == 1;
    });
    ASSERT_NE(resultsEntering, events.end());
    EXPECT_LE(std::llabs(static_cast<long long>(sting.front()) - static_cast<long long>(resultsEntering->sample)), 2000)
        << "the sting comes with the results screen";
    EXPECT_LT(wav.Level(0, 2000), 1e-4) << "silence before any sound";
    constexpr uint64_t kTenth = 4410;
    for (const uint64_t at : {music.front(), countdown[0], countdown[1], countdown[2], go.front(), sting.front()})
        EXPECT_GT(wav.Level(at, kTenth), 1e-3) << "heard at sample " << at;
}

// The returning player's walk in a window under Xvfb, with the taps as clicks on SDL's event
// queue: the menus, the event's race, left from the pause screen, back on the event page and
// home to the menu.
TEST_F(ProgramTest, UnderXvfbAReturningPlayerWalksThroughTheWindow)
{
    using namespace walk;
    plat::test::XvfbServer server;
    std::string why;
    if (!server.start(why))
        GTEST_SKIP() << "no X server for the window walk: " << why;
    const std::string environment = "DISPLAY=" + server.display() + " SDL_AUDIODRIVER=dummy";
    // Both runs tap only by name and this test reads no pixels: they draw a quarter of the
    // default screen's pixels. A window run draws in real time, and a frame of 0.15 s or more
    // leaves the wheel's turn where it was: the smaller frames keep a machine running several
    // times more work than it has cores above that rate.
    const std::vector<std::string> size = {"--size", "568x320"};
    // A save of a returning player: the new player's walk, headless.
    std::vector<std::string> first = {"--seed", kWalkSeed, "--output", (mFolder / "first").string()};
    first.insert(first.end(), size.begin(), size.end());
    ASSERT_EQ(Run(first, "SDL_AUDIODRIVER=dummy").code, 0);
    const std::filesystem::path timeline = mFolder / "window.timeline";
    // The pause wheel's item before the front one, Quit, stands in its next slot: turned to the
    // front, then the front chosen, each tap once the wheel stands still. A window run's steps
    // wait in real time, for loads and animations that a loaded machine slows down: their
    // bounds are generous (a step goes on as soon as it is met), and every tap waits for the
    // thing it taps to take input.
    std::ofstream(timeline)
        << "0 wait screen 16 300\n30 tap RADIAL_CENTRE 120\n30 wait screen 17 120\n60 tap DISC_RACER 120\n"
           "60 wait screen 12 120\n90 tap EVENT_01 120\n120 tap BTN_OK 120\n120 wait screen 7 120\n"
           "150 tap BTN_OK 120\n150 tap STRING_TAP_TO_CONTINUE 300\n150 wait screen 0 120\n"
           "400 key escape\n400 wait screen 43 120\n430 tap RADIAL_NEXT 120\n480 tap RADIAL_FRONT 120\n"
           "480 wait screen 53 120\n510 tap BTN_OK_GREEN 120\n510 wait screen 12 120\n540 tap BTN_HOME 120\n"
           "540 wait screen 16 120\n570 quit 0\n";
    const std::filesystem::path out = mFolder / "window";
    std::vector<std::string> window = {"--window", "--timeline", timeline.string(), "--output", out.string()};
    window.insert(window.end(), size.begin(), size.end());
    const Outcome o = Run(window, environment);
    ASSERT_EQ(o.code, 0) << o.err;
    EXPECT_EQ(Joined(ShownOrder(ReadScreens(out / "screens.jsonl"))), "16 17 12 7 43 53 12 16");
}

// The default walk from every state a save can be in: it chooses its parts by the save and
// comes through (exit code 0) with every text of the English table (a strict run). Each state
// is made as a player makes it: a start left before the terms were accepted; the terms
// accepted and the game left in the tutorial's load; the whole first start, then the game
// left on an event page, or both careers completed. (A new player's start and the returning
// walk are the walks' test.)
struct SaveStateCase
{
    const char* name;
    bool firstStart;                     // the new player's walk first
    const char* timeline;                // then this timeline (frames: its own quit)
    std::vector<std::string> arguments;  // that run's further arguments, or a short run with them
    const char* shown;                   // the walk's screens, the optional ones left out
    // The screen of the new player's walk and of the walk: the walks tap only by name and this
    // test reads no pixels, so they may draw at a quarter of the default screen's pixels (less
    // CPU), where the screens are laid out at the smallest laid-out size and drawn scaled down.
    const char* walkSize = nullptr;
};

// A case prints as its name: ctest names each case with what GoogleTest prints of it, which
// must read the same on every listing (the bytes of its pointers change from run to run).
void PrintTo(const SaveStateCase& c, std::ostream* os)
{
    *os << c.name;
}

class WalkFromSaveState : public ProgramTest, public ::testing::WithParamInterface<SaveStateCase>
{
};

TEST_P(WalkFromSaveState, TheDefaultWalkComesThrough)
{
    using namespace walk;
    const SaveStateCase& c = GetParam();
    const std::string environment = "SDL_AUDIODRIVER=dummy KORV_STRICT_TEXTS=1";
    std::vector<std::string> size;
    if (c.walkSize)
        size = {"--size", c.walkSize};
    if (c.firstStart)
    {
        std::vector<std::string> first = {"--seed", kWalkSeed, "--output", (mFolder / "first").string()};
        first.insert(first.end(), size.begin(), size.end());
        const Outcome o = Run(first, environment);
        ASSERT_EQ(o.code, 0) << "the new player's walk: " << o.err;
    }
    if (c.timeline)
    {
        const std::filesystem::path timeline = mFolder / "state.timeline";
        std::ofstream(timeline) << c.timeline;
        std::vector<std::string> arguments = {"--timeline", timeline.string(), "--frames", "0", "--output",
                                              (mFolder / "state").string()};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const Outcome o = Run(arguments, environment);
        ASSERT_EQ(o.code, 0) << "making the state: " << o.err;
    }
    else if (!c.arguments.empty())
    {
        std::vector<std::string> arguments = c.arguments;
        arguments.insert(arguments.end(), {"--output", (mFolder / "state").string()});
        const Outcome o = Run(arguments, environment);
        ASSERT_EQ(o.code, 0) << "making the state: " << o.err;
    }
    ASSERT_TRUE(std::filesystem::is_regular_file(mFolder / "var" / "velmor_save.sb")) << "the state left a save";

    const std::filesystem::path out = mFolder / "walk";
    std::vector<std::string> walk = {"--seed", kWalkSeed, "--output", out.string()};
    walk.insert(walk.end(), size.begin(), size.end());
    const Outcome o = Run(walk, environment);
    ASSERT_EQ(o.code, 0) << o.err;
    EXPECT_EQ(o.err.find("has no text"), std::string::npos) << o.err;
    EXPECT_EQ(Joined(WithoutOptional(ShownOrder(ReadScreens(out / "screens.jsonl")))), c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    States, WalkFromSaveState,
    ::testing::Values(
        SaveStateCase{"TermsPending", false, nullptr, {"--frames", "400"}, "62 43 17"},
        SaveStateCase{"TutorialPending", false, "0 wait screen 62 60\n30 tap BTN_ACCEPT\n90 quit 0\n", {}, "43 17"},
        SaveStateCase{"LeftOnAnEventPage", true,
                      "0 wait screen 16 60\n30 tap RADIAL_CENTRE\n30 wait screen 17 20\n60 tap DISC_RACER\n"
                      "60 wait screen 12 20\n90 quit 0\n",
                      {}, "16 17 12 7 47 44 12 16", "480x320"},
        // Every event of both careers at three stars, through the developers' cheat once the
        // game's menus are in.
        SaveStateCase{"CareersCompleted", true, "0 wait screen 16 60\n30 quit 0\n",
                      {"--debug", "Cheats/Progression/Complete Events/3-Star All"}, "16 17 12 7 47 44 12 16",
                      "568x320"}),
    [](const ::testing::TestParamInfo<SaveStateCase>& info) { return std::string(info.param.name); });

// A first start shows the public-service notice, a line of text, before the terms: its layout
// was missing, so a new player looked at a black screen for the notice's five seconds.
TEST_F(ProgramTest, AFirstStartShowsTheNoticesTextBeforeTheTerms)
{
    using namespace walk;
    const std::filesystem::path timeline = mFolder / "terms.txt";
    // The notice and the terms wait for the start-up's loads, which run on threads in real time
    // while the headless clock runs a frame per step: up to 300 s for the terms screen.
    std::ofstream(timeline) << "0 wait screen 62 300\n1 quit 0\n";
    const std::filesystem::path output = mFolder / "start";
    const Outcome o = Run({"--frames", "0", "--size", "960x640", "--every", "10", "--timeline", timeline.string(),
                           "--output", output.string()});
    ASSERT_EQ(o.code, 0) << o.err;
    const std::vector<ScreenEvent> events = ReadScreens(output / "screens.jsonl");
    ASSERT_FALSE(events.empty());
    const uint64_t terms = events.front().frame;
    int frames = 0, textPixels = 0;
    for (uint64_t n = 10; n < terms; n += 10)
    {
        plat::test::PngImage frame;
        if (!ReadFrame(output, n, frame))
            continue;
        ++frames;
        // Light pixels across the middle band, the spinner's square in the middle left out.
        int light = 0;
        for (int y = frame.height / 2 - 60; y < frame.height / 2 + 60; ++y)
            for (int x = 0; x < frame.width; ++x)
                light += std::abs(x - frame.width / 2) > 40 && frame.pixel(x, y)[0] > 160 && frame.pixel(x, y)[2] > 160;
        textPixels = std::max(textPixels, light);
    }
    EXPECT_GT(frames, 0) << "frames drawn before the terms at frame " << terms;
    EXPECT_GT(textPixels, 500) << "light pixels of the notice's text in the best of " << frames << " frames";
}

// Each dialog kind opens alone from the command line with a message of the game's and its
// buttons, over the game's start (a dialog without a kind would leave nothing on screen).
TEST_F(ProgramTest, EveryDialogKindOpensAloneWithItsMessage)
{
    using namespace walk;
    for (const int id : {51, 52, 53, 54, 55})
    {
        SCOPED_TRACE(id);
        const std::filesystem::path folder = mFolder / ("dialog" + std::to_string(id));
        const std::filesystem::path shown = mFolder / "dialog.timeline";
        std::ofstream(shown) << "1 wait screen " << id << " 120\n30 quit 0\n";
        const Outcome o = Run({"--frames", "0", "--size", "568x320", "--output", folder.string(), "--screen",
                               std::to_string(id), "--timeline", shown.string()},
                              "SDL_AUDIODRIVER=dummy KORV_STRICT_TEXTS=1");
        EXPECT_EQ(o.code, 0) << o.err;
        EXPECT_EQ(o.err.find("has no text"), std::string::npos) << o.err;
        plat::test::PngImage last;
        ASSERT_TRUE(plat::test::readPng((folder / "last-frame.png").string(), last));
        // The dialog's panel in the middle of the screen (drawn at half size here), lighter than
        // the black start round it.
        EXPECT_TRUE(Drawn(last, Rect{84, 60, 400, 200})) << "the dialog's panel";
    }
}

namespace {

// The text an entity last showed in a run's text log (KORV_TEXT_LOG), empty when it showed none.
std::string LastTextOf(const std::filesystem::path& log, const std::string& entity)
{
    std::ifstream in(log);
    const std::string key = "{\"entity\":\"" + entity + "\",\"text\":\"";
    std::string line, text;
    while (std::getline(in, line))
        if (line.compare(0, key.size(), key) == 0)
            text = line.substr(key.size(), line.find('"', key.size()) - key.size());
    return text;
}

} // namespace

// A screen opened alone shows what the game shows there: the racer's car select the racer's
// cars (not the cop career's that a start selects), and an options screen's second page its
// own rows, in the front end and in the pause menu.
TEST_F(ProgramTest, ScreensOpenedAloneShowTheirOwnCareerAndPage)
{
    struct Case
    {
        int screen;
        const char* entity;
    };
    std::map<int, std::string> shown;
    for (const Case& c : {Case{25, "UI_CAR_TXT_BRANDS_MODEL"}, Case{26, "UI_CAR_TXT_BRANDS_MODEL"},
                          Case{29, "TXT_HORIZON_TILT"}, Case{49, "TXT_HORIZON_TILT"}})
    {
        SCOPED_TRACE(c.screen);
        const std::filesystem::path folder = mFolder / ("screen" + std::to_string(c.screen));
        const std::filesystem::path timeline = mFolder / "screen.timeline";
        std::ofstream(timeline) << "1 wait screen " << c.screen << " 120\n30 quit 0\n";
        const Outcome o = Run({"--frames", "0", "--size", "1136x640", "--output", folder.string(), "--screen",
                               std::to_string(c.screen), "--timeline", timeline.string()},
                              "SDL_AUDIODRIVER=dummy KORV_STRICT_TEXTS=1 KORV_TEXT_LOG=" +
                                  Quote((folder.string() + ".texts")));
        ASSERT_EQ(o.code, 0) << "waited up to 120 s for screen " << c.screen << "\n" << o.err;
        shown[c.screen] = LastTextOf(folder.string() + ".texts", c.entity);
        EXPECT_FALSE(shown[c.screen].empty()) << c.entity << " shows nothing";
    }
    EXPECT_NE(shown[25], shown[26]) << "the cop's and the racer's car select show the same car";
}

namespace {

// An entity's line in a run's text log (KORV_TEXT_LOG), empty when it drew nothing.
std::string TextLineOf(const std::filesystem::path& log, const std::string& entity)
{
    std::ifstream in(log);
    const std::string key = "{\"entity\":\"" + entity + "\",";
    std::string line, found;
    while (std::getline(in, line))
        if (line.compare(0, key.size(), key) == 0)
            found = line;
    return found;
}

// The four numbers of the box after the key in a text log line ("ink", or the "box" of what
// the text lies on after "under"); all 0 when it is not there.
std::array<float, 4> BoxAfter(const std::string& line, const std::string& key)
{
    std::array<float, 4> box{};
    size_t at = line.find(key);
    if (at == std::string::npos)
        return box;
    at = line.find('[', at);
    for (float& value : box)
    {
        if (at == std::string::npos)
            break;
        value = std::strtof(line.c_str() + at + 1, nullptr);
        at = line.find(',', at + 1);
    }
    return box;
}

} // namespace

// The button labels beside OK read as OK's does: in English and in German, at a phone's size
// and at a large one, the car select's "Look" and "Paint", the paint picker's "Random" and the
// event page's "Career", "Home" and "Back" (German "Start" and "Zurück") and the quick race's
// "Random" stand in the OK button's text size, on one line, their letters on their buttons.
TEST_F(ProgramTest, ButtonLabelsBesideOKReadAsLargeAsIt)
{
    struct Case
    {
        const char* name;
        const char* language;
        const char* size;
        int screen;           // the screen the run starts on
        const char* timeline; // to the screen looked at, then the end
        std::vector<std::string> labels;
    };
    const char* const cars = "1 wait screen 26 120\n40 quit 0\n";
    const char* const paint = "1 wait screen 26 120\n10 tap BTN_CAR_COLOUR\n11 wait screen 37 120\n60 quit 0\n";
    const char* const event = "1 wait screen 12 120\n40 quit 0\n";
    const char* const quick = "1 wait screen 35 120\n40 quit 0\n";
    const Case cases[] = {
        {"cars-en-small", "en_US.UTF-8", "480x320", 26, cars, {"ICON_FREELOOK", "ICON_CAR_COLOUR"}},
        {"cars-en-large", "en_US.UTF-8", "1136x640", 26, cars, {"ICON_FREELOOK", "ICON_CAR_COLOUR"}},
        {"cars-de-small", "de_DE.UTF-8", "480x320", 26, cars, {"ICON_FREELOOK", "ICON_CAR_COLOUR"}},
        {"cars-de-large", "de_DE.UTF-8", "1136x640", 26, cars, {"ICON_FREELOOK", "ICON_CAR_COLOUR"}},
        {"paint-en", "en_US.UTF-8", "1136x640", 26, paint, {"ICON_RANDOM"}},
        {"paint-de", "de_DE.UTF-8", "480x320", 26, paint, {"ICON_RANDOM"}},
        {"event-en", "en_US.UTF-8", "480x320", 12, event, {"ICON_CAREER", "ICON_HOME", "ICON_BACK"}},
        {"event-de", "de_DE.UTF-8", "1136x640", 12, event, {"ICON_CAREER", "ICON_HOME", "ICON_BACK"}},
        {"quick-race-de", "de_DE.UTF-8", "1136x640", 35, quick, {"TEXT_RANDOM"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::filesystem::path folder = mFolder / c.name;
        std::filesystem::create_directories(folder / "documents");
        const std::filesystem::path timeline = folder / "screen.timeline";
        std::ofstream(timeline) << c.timeline;
        const std::filesystem::path log = folder / "texts.jsonl";
        // A save of its own, so that the language comes from the environment.
        const Outcome o =
            programtest::RunProgram(folder / "documents",
                                    {"--frames", "0", "--size", c.size, "--output", (folder / "out").string(),
                                     "--screen", std::to_string(c.screen), "--timeline", timeline.string()},
                                    std::string("SDL_AUDIODRIVER=dummy KORV_STRICT_TEXTS=1 LANG=") + c.language +
                                        " KORV_TEXT_LOG=" + Quote(log.string()));
        ASSERT_EQ(o.code, 0) << "waited up to 120 s for the screen\n" << o.err;
        const std::string ok = TextLineOf(log, "ICON_OK");
        ASSERT_FALSE(ok.empty()) << "OK is not drawn";
        for (const std::string& label : c.labels)
        {
            const std::string line = TextLineOf(log, label);
            ASSERT_FALSE(line.empty()) << label << " is not drawn";
            EXPECT_GE(programtest::NumberAfter(line, "glyph"), programtest::NumberAfter(ok, "glyph")) << line;
            EXPECT_NE(line.find("\"overflows\":false"), std::string::npos) << line;
            const std::array<float, 4> ink = BoxAfter(line, "\"ink\"");
            const size_t under = line.find("\"under\"");
            ASSERT_NE(under, std::string::npos) << line;
            const std::array<float, 4> button = BoxAfter(line.substr(under), "\"box\"");
            EXPECT_TRUE(ink[0] >= button[0] && ink[1] >= button[1] && ink[2] <= button[2] && ink[3] <= button[3])
                << "letters off their button: " << line;
        }
    }
}

// The achievements page as it comes in: the frame round the selected achievement is an outline
// from the first frame, not a white box standing in the grid before the icons arrive.
TEST_F(ProgramTest, TheSelectedAchievementsFrameComesInAsAnOutline)
{
    const std::filesystem::path folder = mFolder / "achievements";
    const std::filesystem::path timeline = mFolder / "achievements.timeline";
    std::ofstream(timeline) << "1 wait screen 45 120\n30 quit 0\n";
    const Outcome o = Run({"--frames", "0", "--size", "1136x640", "--every", "4", "--output", folder.string(), "--screen",
                           "45", "--timeline", timeline.string()},
                          "SDL_AUDIODRIVER=dummy");
    ASSERT_EQ(o.code, 0) << "waited up to 120 s for screen 45\n" << o.err;
    // The selected achievement's cell: 56..120 x 152..216 at this size. Early in the entrance
    // (frame 20) the icons have not come; the cell's middle shows the panel, and its edge the
    // frame.
    plat::test::PngImage early;
    ASSERT_TRUE(plat::test::readPng((folder / "frame-000020.png").string(), early));
    const uint8_t* middle = early.pixel(88, 184);
    EXPECT_LT(std::max({middle[0], middle[1], middle[2]}), 100)
        << "a light box in the grid: " << int(middle[0]) << "," << int(middle[1]) << "," << int(middle[2]);
    const uint8_t* edge = early.pixel(58, 184);
    EXPECT_GT(std::min({edge[0], edge[1], edge[2]}), 150) << "the frame's edge is not drawn";
}

// The pause screen's resume button (top right) is a play arrow pulsing over a second, not a
// white square: over a whole pulse the top right corner of its box stays dark while its middle
// lights up.
TEST_F(ProgramTest, ThePauseScreensResumeButtonIsAPlayArrow)
{
    const std::filesystem::path folder = mFolder / "pause";
    const std::filesystem::path timeline = mFolder / "pause.timeline";
    std::ofstream(timeline) << "1 wait screen 43 120\n90 quit 0\n";
    const Outcome o = Run({"--frames", "0", "--size", "1136x640", "--every", "6", "--output", folder.string(), "--screen",
                           "43", "--timeline", timeline.string()},
                          "SDL_AUDIODRIVER=dummy");
    ASSERT_EQ(o.code, 0) << "waited up to 120 s for screen 43\n" << o.err;
    const std::vector<walk::ScreenEvent> events = walk::ReadScreens(folder / "screens.jsonl");
    const auto shown = walk::Showing(events, 43);
    // The button's box is 1052..1100 x 36..84 at this size.
    int frames = 0, brightest = 0;
    for (uint64_t n = (shown.first.frame / 6 + 1) * 6; n <= shown.first.frame + 72; n += 6)
    {
        plat::test::PngImage frame;
        if (!walk::ReadFrame(folder, n, frame))
            continue;
        const std::string file = walk::FrameName(n);
        ++frames;
        const uint8_t* corner = frame.pixel(1096, 40);
        EXPECT_LT(std::max({corner[0], corner[1], corner[2]}), 60) << file << ": the play button's corner is lit";
        brightest = std::max(brightest, int(frame.pixel(1066, 60)[0]));
    }
    EXPECT_GE(frames, 8) << "frames of the shown pause screen";
    EXPECT_GT(brightest, 120) << "the play arrow never lit up";
}
