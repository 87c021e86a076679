/*
 * Maps screen ids to makers in the single LayoutLayerFactory, so that the statistics, credits and
 * showroom layers can be built from an id alone; PostRaceLayoutLayer adds its own screens first.
 */
#include "velmor/ui/results/ResultScreens.h"

#include "velmor/ui/LayoutLayerFactory.h"
#include "velmor/ui/PostRaceLayoutLayer.h"
#include "velmor/ui/results/CareerStatsLayoutLayer.h"
#include "velmor/ui/results/CreditsLayoutLayer.h"
#include "velmor/ui/results/ShowroomLayoutLayer.h"

namespace velmor {
namespace ui {

void RegisterResultScreens()
{
    PostRaceLayoutLayer::RegisterScreens();
    LayoutLayerFactory& factory = *LayoutLayerFactory::GetInstance();
    // One maker serves the six ids below: it hands on the id it was asked for, and the layer tells
    // its pages apart by that. A further page of this class needs its id in the list.
    auto stats = [](int32_t screenId) { return std::make_shared<CareerStatsLayoutLayer>(screenId); };
    for (int32_t id : {CareerStatsLayoutLayer::kCopStatsScreen, CareerStatsLayoutLayer::kCopAchievementsScreen,
                       CareerStatsLayoutLayer::kRacerStatsScreen, CareerStatsLayoutLayer::kRacerAchievementsScreen,
                       CareerStatsLayoutLayer::kResultsScreen, CareerStatsLayoutLayer::kResultsAchievementsScreen})
        factory.SetScreenMaker(id, stats);
    auto credits = [](int32_t screenId) { return std::make_shared<CreditsLayoutLayer>(screenId); };
    factory.SetScreenMaker(CreditsLayoutLayer::kCreditsScreen, credits);
    factory.SetScreenMaker(CreditsLayoutLayer::kCareerCompleteScreen, credits);
    factory.SetScreenMaker(ShowroomLayoutLayer::kScreenId,
                           [](int32_t screenId) { return std::make_shared<ShowroomLayoutLayer>(screenId); });
}

} // namespace ui
} // namespace velmor
