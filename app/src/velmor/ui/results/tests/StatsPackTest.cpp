// The statistics pages' images: which icon each achievement and which insignia each rank
// shows, that the generated stats pack holds every one of them, and that the achievement
// pages draw their career's icons.

#include "ResultsTestSupport.h"

#include "velmor/gamedata/CareerDescriptionComponent.h"
#include "velmor/gamedata/GameDescriptionComponent.h"
#include "velmor/gamedata/RankDescriptionComponent.h"
#include "velmor/ui/results/CareerStatsLayoutLayer.h"
#include "zo/TexturePack.h"
#include "zo/layout/AbstractImageEntity.h"
#include "zo/layout/SubLayout.h"

namespace resultstest {
namespace {

using Stats = CareerStatsLayoutLayer;

std::string Name(const zo::String& s)
{
    return zo::StringToStdString(s);
}

TEST(StatsImagesTest, IconAndInsigniaFileNames)
{
    struct Icon
    {
        int32_t achievement;
        int32_t career;
        const char* file;
    };
    const Icon icons[] = {
        {0, 1, "stats_screens/ui_achievement_09.tif"},  {0, 2, "stats_screens/ui_achievement_34.tif"},
        {1, 1, "stats_screens/ui_achievement_04.tif"},  {1, 2, "stats_screens/ui_achievement_04.tif"},
        {5, 2, "stats_screens/ui_achievement_21.tif"},  {8, 2, "stats_screens/ui_achievement_31.tif"},
        {14, 1, "stats_screens/ui_achievement_08.tif"}, {23, 2, "stats_screens/ui_achievement_19.tif"},
        // Neither career: the shared table alone, where the careers' own ids have no icon.
        {0, 0, "stats_screens/ui_achievement_00.tif"},  {5, 0, "stats_screens/ui_achievement_00.tif"},
        {6, 0, "stats_screens/ui_achievement_10.tif"},  {24, 1, "stats_screens/ui_achievement_00.tif"},
    };
    for (const Icon& icon : icons)
        EXPECT_EQ(Name(Stats::GetAchievementIconTextureFilename(icon.achievement, icon.career)), icon.file)
            << icon.achievement << " of career " << icon.career;

    const std::pair<const char16_t*, const char*> ranks[] = {
        {u"cop_rank_02", "stats_screens/ui_insignia_cop_02.tif"},
        {u"racer_rank_01", "stats_screens/ui_insignia_racer_01.tif"},
        {u"MAXRANK", "stats_screens/ui_insignia_racer_NK.tif"},
        {u"co", "stats_screens/ui_insignia_racer_co.tif"}, // too short to name the cop career
    };
    for (const auto& [id, file] : ranks)
        EXPECT_EQ(Name(Stats::GetRankIconTextureFilename(id)), file) << Name(id);
}

class StatsPackTest : public ResultsTest
{
};

// Every icon of either career and the insignia of every rank of the game are in the pack the
// front-end screens load.
TEST_F(StatsPackTest, ThePackHoldsEveryImageTheScreensAskFor)
{
    const auto pack = zo::TexturePack::Load(u"/published/texturepacks_ui/stats_screens.m3g", cache);
    ASSERT_TRUE(pack);
    for (int32_t career : {1, 2})
        for (int32_t id = 0; id < Stats::kAchievementCount; ++id)
            EXPECT_TRUE(pack->GetImage(Stats::GetAchievementIconTextureFilename(id, career)))
                << Name(Stats::GetAchievementIconTextureFilename(id, career));
    size_t ranks = 0;
    for (const auto career : {velmor::gamedata::kCareerCop, velmor::gamedata::kCareerRacer})
        for (const auto& rank : Description().GetCareerDescription(career)->Ranks.descriptions)
        {
            ++ranks;
            EXPECT_TRUE(pack->GetImage(Stats::GetRankIconTextureFilename(rank->ID))) << Name(rank->ID);
        }
    EXPECT_GT(ranks, 0u);
}

// The achievement pages draw each career's own icons, tinted by level.
TEST_F(StatsPackTest, EachAchievementPageShowsItsCareersIcons)
{
    auto screen = Show(Stats::kCopAchievementsScreen);
    ASSERT_TRUE(Settle(Stats::kCopAchievementsScreen));
    const auto icon = [&](const char16_t* name) {
        const auto grid = screen->GetCurrentLayout()->GetSubLayout(u"UI_STATS_ACHIEVEMENTS_ALL");
        auto* image = grid ? grid->referencedLayout->GetEntity<zo::layout::AbstractImageEntity>(name) : nullptr;
        return image ? Name(image->imageName) : std::string("<none>");
    };
    EXPECT_EQ(icon(u"ICON_ACHIEVEMENTS_01"), "stats_screens/ui_achievement_09.tif");
    EXPECT_EQ(icon(u"ICON_ACHIEVEMENTS_03"), "stats_screens/ui_achievement_01.tif");
    screen->TransitionToScreen(Stats::kRacerAchievementsScreen);
    ASSERT_TRUE(Settle(Stats::kRacerAchievementsScreen));
    EXPECT_EQ(icon(u"ICON_ACHIEVEMENTS_01"), "stats_screens/ui_achievement_34.tif");
    EXPECT_EQ(icon(u"ICON_ACHIEVEMENTS_03"), "stats_screens/ui_achievement_25.tif");
}

} // namespace
} // namespace resultstest
