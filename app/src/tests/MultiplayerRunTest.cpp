// The program's two-player options as a user gives them: the combinations it refuses, and a
// host that reaches its lobby page on the address it was given and says so in its log.

#include "ProgramRunSupport.h"
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

class MultiplayerRunTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mFolder = programtest::MakeTemporaryFolder("velmor-mp");
        ASSERT_FALSE(mFolder.empty());
    }
    void TearDown() override { std::filesystem::remove_all(mFolder); }

    struct Outcome
    {
        int code = -1;
        std::string err;
    };

    Outcome Run(const std::vector<std::string>& arguments) const
    {
        std::string command = "SDL_AUDIODRIVER=dummy XDG_DATA_HOME=" + Quote((mFolder / "data").string()) + " " +
                              Quote(VELMOR_PROGRAM);
        for (const std::string& argument : arguments)
            command += ' ' + Quote(argument);
        command += " >/dev/null 2>" + Quote((mFolder / "stderr.txt").string());
        Outcome outcome;
        const int status = std::system(command.c_str());
        outcome.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        outcome.err = Read(mFolder / "stderr.txt");
        return outcome;
    }

    static std::string Quote(const std::string& text) { return programtest::Quote(text); }
    static std::string Read(const std::filesystem::path& path) { return programtest::Read(path); }

    std::filesystem::path mFolder;
};

// Each refused before anything starts, with exit code 2 and a line that names the problem.
TEST_F(MultiplayerRunTest, OptionsThatDoNotFitAreRefused)
{
    const struct
    {
        std::vector<std::string> arguments;
        const char* says;
    } cases[] = {
        {{"--host", "--join"}, "one process is one player"},
        {{"--join", "--rounds", "0"}, "bad option --rounds 0"},
        {{"--join", "--rounds", "2x"}, "bad option --rounds 2x"},
        {{"--host", "--rounds"}, "--rounds needs a value"},
        {{"--rounds", "3"}, "belong to --host or --join"},
        {{"--host", "--address", "300.1.2.3"}, "bad option --address 300.1.2.3"},
        {{"--join", "--multicast-ttl", "256"}, "bad option --multicast-ttl 256"},
        {{"--host", "--menu"}, "not with --menu or --screen"},
        {{"--join", "--replay", "x.timeline"}, "a two-player race follows its peer"},
    };
    for (const auto& c : cases)
    {
        const Outcome o = Run(c.arguments);
        EXPECT_EQ(o.code, 2) << c.says << "\n" << o.err;
        EXPECT_NE(o.err.find(c.says), std::string::npos) << o.err;
    }
}

// A host alone: the script hosts and reaches the lobby page; the game's socket is bound to
// the given address; the run's log says so line by line.
TEST_F(MultiplayerRunTest, AHostReachesItsLobbyOnItsOwnAddress)
{
    const std::filesystem::path script = mFolder / "host.timeline";
    std::ofstream(script) << "0 wait screen 38 60\n1 tap BTN_HOST\n2 wait screen 40 30\n30 quit 0\n";
    const std::filesystem::path output = mFolder / "out";
    const Outcome o = Run({"--host", "--timeline", script.string(), "--address", "127.0.0.1", "--multicast-ttl", "0",
                           "--size", "480x320", "--output", output.string()});
    EXPECT_EQ(o.code, 0) << o.err;
    const std::string log = Read(output / "multiplayer.jsonl");
    EXPECT_NE(log.find("\"k\":\"start\",\"role\":\"host\",\"rounds\":1"), std::string::npos) << log;
    EXPECT_NE(log.find("\"k\":\"screen\",\"id\":40"), std::string::npos) << log;
    EXPECT_NE(log.find("\"address\":\"127.0.0.1\""), std::string::npos) << log;
}

} // namespace
