// A showroom frame drawn on a headless Mesa surface: the floor, the car standing on it, its
// mirrored copy showing through the see-through floor below it, and the layers below the
// showroom kept, since the showroom clears depth only.

#include "HeadlessFrame.h"
#include "SampleSceneTypes.h"
#include "MenuTestSupport.h"
#include "velmor/showroom/tests/ShowroomSceneEdits.h"

#include "velmor/car/CarComponentTypes.h"
#include "velmor/car/CarDescriptionComponent.h"
#include "velmor/gamedata/GameDescriptionComponent.h"
#include "velmor/gamedata/ProgressionManager.h"
#include "velmor/showroom/ShowroomLayer.h"
#include "velmor/showroom/ShowroomLoaderTask.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/Scene.h"
#include "zo/componentsold/cameras/CameraComponent.h"
#include "zo/m3g/ObjectCache.h"
#include "velmor/cameras/CameraControllerManager.h"

#include "microedition/m3g/Camera.h"

#include <algorithm>
#include <chrono>
#include <map>

namespace {

using namespace velmor;
using velmor::showroom::ShowroomLoaderTask;

constexpr int kSize = 128;
// The backdrop the layers below the showroom leave: pure green.
constexpr uint32_t kBackdrop = 0xFF00C800u;

class ShowroomFrameTest : public menutest::MenuTest
{
protected:
    void SetUp() override
    {
        MenuTest::SetUp();
        // The scene's meshes as the application registers them at start-up.
        velmortest::RegisterSampleSceneTypes();
        data->GetProgressionManager()->SetSelectedCareer(gamedata::kCareerRacer);
        for (const auto& car : data->GetGameDescription()->GetCarDescriptions(gamedata::kCareerRacer))
            car->PrefabFilename = u"/published/cars/models/test_car.prefabs.sb";
    }

    // The showroom built on its worker while this thread hands the renderer over, as the
    // loading screen does.
    void Build()
    {
        task = std::make_shared<ShowroomLoaderTask>(0, cache);
        ASSERT_TRUE(task->Start());
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (task->GetProgress() < 1.0f && !task->HasFailed() && std::chrono::steady_clock::now() < deadline)
            task->UpdateRender(frame.renderer.get());
        ASSERT_FALSE(task->HasFailed()) << zo::StringToStdString(task->GetFailureMessage());
        ASSERT_EQ(task->GetProgress(), 1.0f);
        ASSERT_TRUE(task->GetScene() && task->GetScene()->camera);
        task->GetScene()->camera->GetCamera()->SetAspectRatio(1.0f);
        zo::Timestep step;
        step.m_Milliseconds = 16;
        for (int i = 0; i < 3; ++i)
            task->GetGameLayer()->OnUpdate(step);
    }

    std::vector<uint8_t> Draw()
    {
        EXPECT_TRUE(frame.Draw(*task->GetGameLayer(), kBackdrop));
        return frame.pixels;
    }

    // The mean row of the pixels that differ between two frames; -1 when none does.
    static double MeanChangedRow(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int* count)
    {
        double rows = 0.0;
        *count = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
            {
                const size_t i = (size_t(y) * kSize + size_t(x)) * 4;
                if (std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]) > 24)
                {
                    rows += y;
                    ++*count;
                }
            }
        return *count ? rows / *count : -1.0;
    }

    // The mean row of the pixels near a colour.
    static double MeanRowOf(const std::vector<uint8_t>& p, int r, int g, int b)
    {
        double rows = 0.0;
        int count = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
            {
                const size_t i = (size_t(y) * kSize + size_t(x)) * 4;
                if (std::abs(p[i] - r) <= 12 && std::abs(p[i + 1] - g) <= 12 && std::abs(p[i + 2] - b) <= 12)
                {
                    rows += y;
                    ++count;
                }
            }
        return count ? rows / count : -1.0;
    }

    velmortest::HeadlessFrame frame;
    zo::m3g::ObjectCache cache;
    std::shared_ptr<ShowroomLoaderTask> task;
};

TEST_F(ShowroomFrameTest, TheCarStandsAboveItsReflectionOnTheFloor)
{
    ASSERT_TRUE(frame.Start(kSize, kSize));
    Build();
    ASSERT_TRUE(task->GetCarActor() && task->GetReflectionActor());
    const std::vector<uint8_t> full = Draw();
    const int backdrop = frame.Count(0x00, 0xC8, 0x00);
    EXPECT_GT(backdrop, kSize * 4) << "the backdrop above the floor, kept by the depth-only clear";
    // The floor, two thirds opaque over the backdrop: (0x28, 0x30, 0x38) at 176 of 255 over
    // (0, 200, 0) where nothing lies below it.
    EXPECT_GT(frame.Count(28, 95, 39), 16) << "the see-through floor over the backdrop";

    const auto locator = task->GetScene()->GetActor(u"car_locator");
    const auto floor = task->GetScene()->GetActor(u"floor");
    ASSERT_TRUE(locator && floor);
    const auto holder = task->GetReflectionActor()->GetParent()->shared_from_this();
    locator->RemoveChild(holder);
    const std::vector<uint8_t> withoutReflection = Draw();
    locator->RemoveChild(task->GetCarActor());
    const std::vector<uint8_t> empty = Draw();
    task->GetScene()->RemoveRootActor(floor);
    const std::vector<uint8_t> bare = Draw();

    int floorPixels = 0;
    int reflectionPixels = 0;
    int carPixels = 0;
    const double floorRow = MeanChangedRow(empty, bare, &floorPixels);
    const double reflectionRow = MeanChangedRow(full, withoutReflection, &reflectionPixels);
    const double carRow = MeanChangedRow(withoutReflection, empty, &carPixels);
    const double backdropRow = MeanRowOf(bare, 0x00, 0xC8, 0x00);
    EXPECT_GT(floorPixels, kSize * 16) << "the floor";
    EXPECT_GT(reflectionPixels, 16) << "the reflection shows through the floor";
    EXPECT_GT(carPixels, 16) << "the car";
    ASSERT_GE(backdropRow, 0.0);
    // Up in the read-back is away from the floor.
    const double up = floorRow < kSize / 2.0 ? 1.0 : -1.0;
    EXPECT_GT((reflectionRow - carRow) * -up, 0.0) << "the car above its reflection";
    EXPECT_EQ(frame.Count(0x00, 0xC8, 0x00), kSize * kSize) << "nothing left but the backdrop";
}

// A showroom scene without the actor the car stands on still shows the car, at the origin.
TEST_F(ShowroomFrameTest, WithoutACarLocatorTheCarIsStillDrawn)
{
    ASSERT_TRUE(showroomtest::MountRacerShowroomWithoutLocator(files / "edited_scenes"));
    ASSERT_TRUE(frame.Start(kSize, kSize));
    Build();
    ASSERT_TRUE(task->GetCarActor());
    EXPECT_FALSE(task->GetReflectionActor());
    const std::vector<uint8_t> shown = Draw();
    task->GetScene()->RemoveRootActor(task->GetCarActor());
    const std::vector<uint8_t> without = Draw();
    int carPixels = 0;
    MeanChangedRow(shown, without, &carPixels);
    EXPECT_GT(carPixels, 16) << "the car is drawn";
}

} // namespace
