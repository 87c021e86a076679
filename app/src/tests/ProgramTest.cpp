// The program as a user runs it: its options, its exit code and what it claims to have written.

#include <gtest/gtest.h>

#include <cstdlib>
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
        std::string command = Quote(VELMOR_PROGRAM);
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
    };
    for (const std::vector<std::string>& arguments : bad)
    {
        SCOPED_TRACE(arguments[0] + " '" + arguments[1] + "'");
        const Outcome o = Run(arguments);
        EXPECT_EQ(o.code, 2);
        EXPECT_NE(o.err.find("bad option " + arguments[0]), std::string::npos) << o.err;
    }
}

} // namespace
