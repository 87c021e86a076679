// The showroom built on a worker thread (run under TSan) and handed to the main thread: the
// last unlocked car on the locator, lifted, its mirrored copy below it, the factory's
// listeners taken only when the layer is inserted, and the confirmation screen on top.

#include "MenuTestSupport.h"
#include "ShowroomSceneEdits.h"

#include "velmor/car/CarComponentTypes.h"
#include "velmor/car/CarDescriptionComponent.h"
#include "velmor/car/RaycastCarComponent.h"
#include "velmor/gamedata/GameDescriptionComponent.h"
#include "velmor/gamedata/ProgressionManager.h"
#include "general/ui/FadeLayer.h"
#include "velmor/showroom/ShowroomLayer.h"
#include "velmor/showroom/ShowroomLoaderTask.h"
#include "velmor/ui/results/CareerStatsLayoutLayer.h"
#include "velmor/ui/results/ResultScreens.h"
#include "velmor/ui/results/ShowroomLayoutLayer.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/Scene.h"
#include "zo/componentsold/transforms/TransformComponent.h"
#include "zo/m3g/ObjectCache.h"

#include <algorithm>
#include <thread>

namespace {

using namespace velmor;
using velmor::showroom::ShowroomLoaderTask;

class ShowroomTest : public menutest::MenuTest
{
protected:
    void SetUp() override
    {
        MenuTest::SetUp();
        static const bool registered = [] {
            car::RegisterCarComponentTypes();
            return true;
        }();
        (void)registered;
        ui::RegisterResultScreens();
        ui::CareerStatsLayoutLayer::SetFrontEndLoader([this](int32_t entry) { menuEntries.push_back(entry); });
        data->GetProgressionManager()->SetSelectedCareer(gamedata::kCareerRacer);
        // The generated test car stands in for the sample cars' models.
        for (const auto& car : data->GetGameDescription()->GetCarDescriptions(gamedata::kCareerRacer))
            car->PrefabFilename = u"/published/cars/models/test_car.prefabs.sb";
    }
    void TearDown() override
    {
        stack.Clear();
        ui::CareerStatsLayoutLayer::SetFrontEndLoader(nullptr);
        MenuTest::TearDown();
    }
    // The build on a worker thread, as the loading screen runs it.
    std::shared_ptr<ShowroomLoaderTask> Build()
    {
        auto task = std::make_shared<ShowroomLoaderTask>(0, cache);
        const size_t listeners = factory.GetEventListenerCount();
        std::thread worker([&] { task->Run(); });
        // The loading screen goes on posting to the factory's listeners meanwhile.
        while (task->GetProgress() < 1.0f)
            factory.PostEvent(zo::PointerMoveEvent(1, 1, 0));
        worker.join();
        EXPECT_EQ(factory.GetEventListenerCount(), listeners) << "the worker leaves the listeners alone";
        return task;
    }

    // The showroom screen on top settles, and confirming it picks the shown car for the
    // racer's next race and goes on to the menus.
    void ConfirmTheShownCar(const zo::String& shown)
    {
        auto* screen = TopAs<ui::ShowroomLayoutLayer>();
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(Settle(ui::ShowroomLayoutLayer::kScreenId));
        for (int i = 0; i < 10; ++i)
            Frame();
        EXPECT_TRUE(screen->OnConfirmPressed());
        EXPECT_EQ(menuEntries, std::vector<int32_t>{3});
        EXPECT_EQ(data->GetProgressionManager()->GetSelectedCar(gamedata::kCareerRacer), shown);
    }

    zo::m3g::ObjectCache cache;
    std::vector<int32_t> menuEntries;
};

TEST_F(ShowroomTest, TheLastUnlockedCarStandsOnTheLocatorAboveItsReflection)
{
    const auto task = Build();
    ASSERT_FALSE(task->HasFailed()) << zo::StringToStdString(task->GetFailureMessage());
    const auto& cars = data->GetGameDescription()->GetCarDescriptions(gamedata::kCareerRacer);
    ShowroomLoaderTask::CarHandle expected;
    for (const auto& car : cars)
        if (data->GetProgressionManager()->IsCarUnlocked(car->CarIdentifier))
            expected = car;
    ASSERT_TRUE(expected);
    EXPECT_EQ(task->GetCarDescription(), expected);
    ASSERT_TRUE(task->GetScene() && task->GetScene()->camera) << "the front-end camera";

    const auto car = task->GetCarActor();
    ASSERT_TRUE(car);
    const auto locator = task->GetScene()->GetActor(u"car_locator");
    ASSERT_TRUE(locator);
    EXPECT_EQ(car->GetParent(), locator.get());
    const auto reflection = task->GetReflectionActor();
    ASSERT_TRUE(reflection);
    EXPECT_EQ(reflection->GetParent()->GetParent(), locator.get());
    const float rest = zo::componentsold::component_ptr<car::RaycastCarComponent>(
                           car->GetComponent(car::RaycastCarComponent::Type()))
                           ->GetChassisRestHeight();
    const float carY = car->GetTransformComponent()->GetLocalPosition().getY();
    const float mirrorY = reflection->GetTransformComponent()->GetLocalPosition().getY();
    EXPECT_NEAR(carY - mirrorY, ShowroomLoaderTask::kCarLift + 2.0f * rest, 1e-4f);
    EXPECT_FLOAT_EQ(reflection->GetTransformComponent()->GetLocalScale().getY(), -1.0f);

    // Handed over: inserted on the main thread, it takes the listeners and opens 27.
    stack.Push(task->GetGameLayer());
    const size_t heard = events.ids.size();
    factory.PostEvent(zo::PointerMoveEvent(1, 1, 0));
    EXPECT_EQ(events.ids.size(), heard) << "the earlier listeners are gone";
    EXPECT_EQ(factory.GetEventListenerCount(), 2u) << "the showroom and its confirmation";
    ConfirmTheShownCar(expected->CarIdentifier);
}

TEST_F(ShowroomTest, WithNoUnlockedCarTheShowroomGoesOnToTheMenus)
{
    for (const auto& car : data->GetGameDescription()->GetCarDescriptions(gamedata::kCareerRacer))
        car->CarIdentifier = u"not_a_car_" + car->CarIdentifier;
    const auto task = Build();
    ASSERT_FALSE(task->HasFailed());
    EXPECT_FALSE(task->GetCarDescription());
    EXPECT_FALSE(task->GetCarActor());
    stack.Push(task->GetGameLayer());
    EXPECT_EQ(menuEntries, std::vector<int32_t>{3});
    EXPECT_EQ(TopAs<ui::ShowroomLayoutLayer>(), nullptr);
}

// A showroom scene made without the actor the car stands on: the car stands at the scene's
// origin without its reflection, and the showroom still confirms the car for the next race.
TEST_F(ShowroomTest, WithoutACarLocatorTheCarStandsAtTheOriginAndIsStillChosen)
{
    ASSERT_TRUE(showroomtest::MountRacerShowroomWithoutLocator(files / "edited_scenes"));
    const auto task = Build();
    ASSERT_FALSE(task->HasFailed()) << zo::StringToStdString(task->GetFailureMessage());
    ASSERT_TRUE(task->GetScene());
    EXPECT_FALSE(task->GetScene()->GetActor(u"car_locator")) << "the edited scene is the one loaded";
    const auto car = task->GetCarActor();
    ASSERT_TRUE(car) << "the car is still shown";
    EXPECT_EQ(car->GetParent(), nullptr);
    const auto& roots = task->GetScene()->GetRootActors();
    EXPECT_NE(std::find(roots.begin(), roots.end(), car), roots.end()) << "the car is one of the scene's roots";
    const auto at = car->GetTransformComponent()->GetLocalPosition();
    EXPECT_NEAR(at.getX(), 0.0f, 1e-4f);
    EXPECT_NEAR(at.getZ(), 0.0f, 1e-4f);
    EXPECT_FALSE(task->GetReflectionActor()) << "no reflection without the locator";

    stack.Push(task->GetGameLayer());
    ConfirmTheShownCar(task->GetCarDescription()->CarIdentifier);
}

TEST_F(ShowroomTest, TheWayInIsAFadeToALoadingScreen)
{
    ShowroomLoaderTask::LoadBehindFade(stack, cache);
    ASSERT_EQ(stack.GetLayers().size(), 1u);
    EXPECT_NE(dynamic_cast<general::ui::FadeLayer*>(stack.GetLayers().back().get()), nullptr);
}

} // namespace
