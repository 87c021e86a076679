// The program as a user runs it: its options, its exit code and what it claims to have written.

#include "PngTestSupport.h"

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
    Outcome Run(const std::vector<std::string>& arguments) const
    {
        // The documents of the run stay in the test's folder.
        std::string command = "KORV_DOCUMENTS_DIR=" + Quote(mFolder.string()) + " " + Quote(VELMOR_PROGRAM);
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
        std::vector<std::string> arguments = {"--frames", "30", "--size", "480x320", "--output", output};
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

} // namespace
