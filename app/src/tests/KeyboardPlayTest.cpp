// A person at the keyboard: the keys drive the car, and a car the keys have driven into a dead
// end gets the game's way back.

#include "ProgramRunSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using programtest::CarObjects;
using programtest::NumberAfter;

class KeyboardPlayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Folder = programtest::MakeTemporaryFolder("velmor-keys");
        ASSERT_FALSE(m_Folder.empty());
    }
    void TearDown() override { std::filesystem::remove_all(m_Folder); }

    programtest::Outcome Run(const std::vector<std::string>& arguments, const std::string& environment) const
    {
        return programtest::RunProgram(m_Folder, arguments, environment);
    }

    std::filesystem::path m_Folder;
};

// The left arrow held for two and a half seconds early in the race turns the car off the road
// and round until it stands with its nose against the track's edge, the accelerator still on:
// the HUD asks the player to back out, and soon after the car is back on the road, facing the
// race, and drives on. (Standing there it stayed put for as long as the race lasted.)
TEST_F(KeyboardPlayTest, ACarStuckOffTheRoadIsAskedToBackOutThenPutBackOnTheRoad)
{
    // The frames count from the race's screen (the intro and the countdown take about 5.3 s of
    // them; the loading before it takes real time), and the opponents drive by the seed. The
    // car stands from about 8.5 s into the race, the prompt comes 2.5 s later and the car is
    // put back 6 s after it stopped.
    const std::filesystem::path keys = m_Folder / "keys.txt";
    std::ofstream(keys) << "0 wait screen 0 300\n330 key-down left\n480 key-up left\n";
    const std::string environment = "SDL_AUDIODRIVER=dummy";

    // While it stands: the prompt.
    const std::filesystem::path log = m_Folder / "texts.jsonl";
    const programtest::Outcome standing =
        Run({"--event", "racer_e01_coast_roadrace", "--seed", "1", "--input", keys.string(), "--race-seconds", "13",
             "--size", "568x320", "--output", (m_Folder / "standing").string()},
            environment + " KORV_TEXT_LOG=" + programtest::Quote(log.string()));
    ASSERT_EQ(standing.code, 0) << standing.err;
    const std::vector<std::string> stood = CarObjects(programtest::Read(m_Folder / "standing" / "results.json"));
    ASSERT_FALSE(stood.empty());
    EXPECT_LT(std::fabs(NumberAfter(stood.front(), "speed")), 1.0) << "the car is not standing: " << stood.front();
    // The HUD's warning line shows it in capitals.
    EXPECT_NE(programtest::Read(log).find("\"entity\":\"WRONG_WAY\",\"text\":\"STUCK? HOLD Z TO REVERSE\""),
              std::string::npos)
        << programtest::Read(log);

    // Later: back on the road and away.
    const programtest::Outcome later =
        Run({"--event", "racer_e01_coast_roadrace", "--seed", "1", "--input", keys.string(), "--race-seconds", "20",
             "--no-draw", "--output", (m_Folder / "later").string()},
            environment);
    ASSERT_EQ(later.code, 0) << later.err;
    const std::vector<std::string> cars = CarObjects(programtest::Read(m_Folder / "later" / "results.json"));
    ASSERT_FALSE(cars.empty());
    const std::string& player = cars.front();
    EXPECT_GT(NumberAfter(player, "speed"), 10.0) << player;
    // The first straight runs along x with its centre line at z = 0.
    const size_t at = player.find("\"position\":[");
    double x = 0.0, y = 0.0, z = 1e9;
    ASSERT_TRUE(at != std::string::npos && std::sscanf(player.c_str() + at + 12, "%lf,%lf,%lf", &x, &y, &z) == 3)
        << player;
    EXPECT_LT(std::fabs(z), 5.0) << "off the road: " << player;
}

} // namespace
