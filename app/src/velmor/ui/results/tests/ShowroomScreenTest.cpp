// The showroom's confirmation (27): a confirm selects the new car and goes back to the menus
// once, a decline changes nothing, taps outside its buttons pass through, and neither answer
// writes the save game.

#include "ResultsTestSupport.h"

#include "velmor/car/CarDescriptionComponent.h"
#include "velmor/gamedata/GameDescriptionComponent.h"
#include "velmor/gamedata/ProgressionManager.h"
#include "velmor/ui/results/CareerStatsLayoutLayer.h"
#include "velmor/ui/results/ShowroomLayoutLayer.h"

#include <filesystem>

namespace resultstest {
namespace {

// Each test starts with the first racer car selected and saved and the showroom pushed for the
// last one, so a change of selection shows up as a change of identifier. Leaving the screen only
// appends to menuEntries, which lets a test check both the target and the number of exits.
class ShowroomScreenTest : public ResultsTest
{
protected:
    void SetUp() override
    {
        ResultsTest::SetUp();
        // The recorder captures this fixture, so TearDown has to unset it before the fixture is
        // destroyed.
        CareerStatsLayoutLayer::SetFrontEndLoader([this](int32_t entry) { menuEntries.push_back(entry); });
        Progression().SetSelectedCareer(velmor::gamedata::kCareerRacer);
        const auto& cars = data->GetGameDescription()->GetCarDescriptions(velmor::gamedata::kCareerRacer);
        // With a single car, front and back would be the same one and the selection checks could
        // not tell a confirm from a decline.
        ASSERT_GE(cars.size(), 2u);
        newCar = cars.back();
        Progression().SetSelectedCar(cars.front()->CarIdentifier);
        ASSERT_TRUE(SaveFile());
        // Taken after the save, so an unchanged time later means that nothing has written the file
        // since.
        stamp = std::filesystem::last_write_time(VarFile());
        screen = std::dynamic_pointer_cast<ShowroomLayoutLayer>(factory.CreateLayoutLayer(ShowroomLayoutLayer::kScreenId));
        ASSERT_TRUE(screen);
        screen->SetCarDescription(newCar);
        stack.Push(screen);
    }
    void TearDown() override
    {
        // Both references to the screen go while the recorder and the sound manager are still in
        // place; the base class shuts the sound down afterwards.
        stack.Clear();
        screen.reset();
        CareerStatsLayoutLayer::SetFrontEndLoader(nullptr);
        ResultsTest::TearDown();
    }
    velmor::gamedata::ProgressionManager& Progression() { return *data->GetProgressionManager(); }

    ShowroomLayoutLayer::CarHandle newCar;
    std::shared_ptr<ShowroomLayoutLayer> screen;
    std::vector<int32_t> menuEntries;
    std::filesystem::file_time_type stamp;
};

TEST_F(ShowroomScreenTest, ConfirmingOnceActiveSelectsTheCarAndLeavesOnceWithoutSaving)
{
    // CallTimes also counts calls made since the last frame, so the sting is found before the
    // screen has settled.
    EXPECT_EQ(CallTimes({"car_unlock/racer", "start"}).size(), 1u) << "the racer's sting";
    EXPECT_FALSE(screen->OnConfirmPressed()) << "not during the entry";
    EXPECT_TRUE(menuEntries.empty());
    ASSERT_TRUE(Settle(ShowroomLayoutLayer::kScreenId));
    EXPECT_TRUE(screen->OnConfirmPressed());
    EXPECT_FALSE(screen->OnConfirmPressed()) << "leaving already";
    EXPECT_EQ(menuEntries, std::vector<int32_t>{ShowroomLayoutLayer::kMenuEntry});
    EXPECT_EQ(Progression().GetSelectedCar(velmor::gamedata::kCareerRacer), newCar->CarIdentifier);
    EXPECT_EQ(screen->GetUnlockSound(), nullptr) << "the sting stops with the answer";
    EXPECT_EQ(std::filesystem::last_write_time(VarFile()), stamp);
}

TEST_F(ShowroomScreenTest, DecliningChangesNothingAndTapsOffTheButtonsPassThrough)
{
    // A copy of the identifier, which is the first car's from SetUp.
    const zo::String before = Progression().GetSelectedCar(velmor::gamedata::kCareerRacer);
    ASSERT_TRUE(Settle(ShowroomLayoutLayer::kScreenId));
    EXPECT_FALSE(screen->OnEvent(zo::PointerPressEvent(20, 300, 1))) << "the camera's";
    EXPECT_FALSE(screen->OnEvent(zo::PointerReleaseEvent(20, 300, 1)));
    EXPECT_TRUE(screen->OnDeclinePressed());
    // Declining leaves through the same menu entry as confirming; the selection is what tells the
    // two answers apart.
    EXPECT_EQ(menuEntries, std::vector<int32_t>{ShowroomLayoutLayer::kMenuEntry});
    EXPECT_EQ(Progression().GetSelectedCar(velmor::gamedata::kCareerRacer), before);
    EXPECT_EQ(std::filesystem::last_write_time(VarFile()), stamp);
}

} // namespace
} // namespace resultstest
