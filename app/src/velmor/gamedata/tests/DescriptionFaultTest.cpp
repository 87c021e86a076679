// Descriptions that do not load, or load without what the game needs: each problem is
// logged naming its file, the child is left out and the lookups answer with their defaults.

#include "GameDataFixture.h"

#include "velmor/gamedata/CareerDescriptionComponent.h"
#include "velmor/gamedata/TierDescriptionComponent.h"
#include "zo/tests/StderrCapture.h"

#include <fstream>

namespace velmortest {
namespace {

using namespace velmor::gamedata;

#ifdef VELMOR_GAMEDATA_FIXTURES

class DescriptionFaultTest : public GameDataTest
{
protected:
    void SetUp() override
    {
        GameDataTest::SetUp();
        // The fixtures lie in one folder, which stands in for every description folder.
        zo::VFS::GetVFS()->Clear();
        Mount(files / "docs/var", u"/var");
        Mount(files / "docs/legacy/var", u"/old_var");
        for (const char16_t* folder :
             {u"/published/game", u"/published/careers", u"/published/ranks", u"/published/tiers", u"/published/cars"})
            Mount(VELMOR_GAMEDATA_FIXTURES, folder);
        // A car file that is not an object database.
        files.Write("broken/car_garbage.prefabs.sb", "SBIN but not really");
        Mount(files / "broken", u"/published/cars");
    }
};

TEST_F(DescriptionFaultTest, ProblemsAreNamedAndTheLookupsAnswerDefaults)
{
    zo::test::StderrCapture capture;
    data = std::make_unique<GameData>();
    data->PreInit();
    ASSERT_TRUE(data->Init(cache));
    const std::string log = capture.Finish();
    for (const char* expected : {
             "/published/careers/career_missing.prefabs.sb does not load",
             "/published/tiers/tier_missing.prefabs.sb does not load",
             "/published/tiers/rank_paid.prefabs.sb has no TierDescriptionComponent",
             "/published/cars/car_garbage.prefabs.sb does not load",
             "/published/careers/career_bare.prefabs.sb lists no tier",
             "/published/careers/career_bare.prefabs.sb has no starting car",
             // Neither list is in this data.
             "/published/multiplayer/multiplayer.prefabs.sb does not load",
             "/published/quickrace/quickrace.prefabs.sb does not load",
         })
        EXPECT_NE(log.find(expected), std::string::npos) << expected << "\n" << log;

    GameDescriptionComponent& game = Description();
    auto cop = game.GetCareerDescription(kCareerCop);
    ASSERT_TRUE(cop);
    EXPECT_EQ(cop->Cars.filenames, std::vector<zo::String>{u"car_paid"});
    EXPECT_TRUE(cop->Tiers.empty());
    EXPECT_FALSE(game.GetCareerDescription(kCareerRacer));
    EXPECT_EQ(game.GetStartingTierID(kCareerCop), u"");
    EXPECT_TRUE(game.GetStartingCarIDs(kCareerCop).empty());
    EXPECT_TRUE(game.GetStartingCarIDs(kCareerRacer).empty());
    EXPECT_FALSE(game.GetCurrentRank(kCareerRacer, 0));
    EXPECT_FALSE(game.GetNextRank(kCareerRacer, 0));
    EXPECT_TRUE(game.GetRaceDescriptions(kCareerBoth).empty());

    // The progression runs on what there is.
    ProgressionManager& progression = Progression();
    EXPECT_EQ(progression.GetSelectedCar(kCareerCop), u"");
    EXPECT_EQ(progression.GetSelectedTierID(kCareerCop), u"");
    EXPECT_FALSE(progression.IsCarUnlocked(u"car_paid"));
    progression.SetCareerPoints(100, kCareerCop);
    progression.UpdateProgression();
    EXPECT_TRUE(progression.IsCarUnlocked(u"car_paid"));
    EXPECT_TRUE(SaveFile());
}

TEST_F(DescriptionFaultTest, WithoutTheGameDescriptionTheStartReportsIt)
{
    zo::VFS::GetVFS()->Clear();
    Mount(files / "docs/var", u"/var");
    zo::test::StderrCapture capture;
    data = std::make_unique<GameData>();
    data->PreInit();
    EXPECT_FALSE(data->Init(cache));
    EXPECT_NE(capture.Finish().find("/published/game/game.prefabs.sb does not load"), std::string::npos);
    EXPECT_EQ(data->GetProgression(), nullptr);
    EXPECT_TRUE(data->GetRaceEventIDs().empty());
    // The options and the save game work all the same.
    EXPECT_TRUE(SaveFile());
}

#endif

} // namespace
} // namespace velmortest
