// Every place's track drawn through the race layer by GL ES 1.1 on a headless Mesa surface, from
// a driver's eye and from above at points round the lap, looking ahead, back and to both sides:
// once as the data has it (back faces culled, open shapes laid both ways round) and once with
// every mesh drawn from both sides. The frames must match: a shape turned inside out, or open
// where a player can look into it, shows the sky or the ground through itself when culled.

#include "TrackFrame.h"

#include "velmor/track/PathComponent.h"
#include "velmor/track/TrackComponent.h"

#include "microedition/m3g/Appearance.h"
#include "microedition/m3g/Mesh.h"
#include "microedition/m3g/PolygonMode.h"
#include "zo/componentsold/m3g/MeshComponent.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace velmor::track::test {
namespace faces {
namespace {

using Vectormath::Aos::Matrix4;
using Vectormath::Aos::Point3;
using Vectormath::Aos::Vector3;

constexpr int kFrameWidth = 240;
constexpr int kFrameHeight = 160;

class TrackFaces : public ::testing::TestWithParam<const char*>
{
protected:
    void SetUp() override { ASSERT_TRUE(frames.Ready()) << frames.Error(); }

    std::vector<uint8_t> Draw(layers::RaceLayer& layer, const Matrix4& world) { return frames.Draw(layer, world); }

    TrackFrames frames{kFrameWidth, kFrameHeight};
};

TEST_P(TrackFaces, CulledFramesMatchTheTwoSidedOnes)
{
    CoastTrack data;
    const std::shared_ptr<layers::VLMScene> scene = PlaceDayScene(data, GetParam());
    ASSERT_TRUE(scene);
    layers::RaceLayer layer(scene);
    const PathComponent& main = *scene->GetTrackComponent()->GetMainPath();
    const float lap = main.GetEndDistance() - main.GetStartDistance();

    // The views: eight points round the lap, at a driver's eye and from 8 m up, looking along
    // the road, back, and to both sides.
    std::vector<Matrix4> views;
    for (int point = 0; point < 8; ++point)
    {
        const TrackSplinePointInfo on = main.GetSplinePointInfo({main.GetStartDistance() + lap * (point + 0.5f) / 8, 0.0f});
        const Vector3 ahead = normalize(Vector3(on.tangent.getX(), 0.0f, on.tangent.getZ()));
        const Vector3 left(ahead.getZ(), 0.0f, -ahead.getX());
        for (const float eye : {1.2f, 8.0f})
            for (const Vector3& look : {ahead, -ahead, left, -left})
            {
                const Vector3 at = on.position + Vector3(0.0f, eye, 0.0f);
                views.push_back(inverse(Matrix4::lookAt(Point3(at), Point3(at + look * 10.0f - Vector3(0.0f, eye * 0.1f, 0.0f)),
                                                        Vector3(0.0f, 1.0f, 0.0f))));
            }
    }
    std::vector<std::vector<uint8_t>> culled;
    for (const Matrix4& view : views)
        culled.push_back(Draw(layer, view));

    // Every mesh of the scene from both sides. The scenery (props, posts, lamps) culls.
    int scenery = 0;
    for (zo::componentsold::m3g::MeshComponent* component : scene->GetScene()->GetMeshes())
    {
        ::m3g::Mesh* mesh = component ? component->GetMesh() : nullptr;
        const std::string name = component && component->GetOwner() ? zo::StringToStdString(component->GetOwner()->GetName()) : "";
        const bool props = name.rfind("props", 0) == 0 || name == "lamps";
        for (int i = 0; mesh && i < mesh->GetSubmeshCount(); ++i)
            if (::m3g::AppearanceBase* appearance = mesh->GetAppearance(i))
                if (::m3g::PolygonMode* mode = appearance->GetPolygonMode())
                {
                    if (props)
                    {
                        ++scenery;
                        EXPECT_EQ(mode->GetCulling(), ::m3g::PolygonMode::CULL_BACK) << name << " is drawn from both sides";
                    }
                    mode->SetCulling(::m3g::PolygonMode::CULL_NONE);
                }
    }
    EXPECT_GT(scenery, 0);

    for (size_t v = 0; v < views.size(); ++v)
    {
        const std::vector<uint8_t> both = Draw(layer, views[v]);
        ASSERT_EQ(both.size(), culled[v].size());
        // A pixel counts when it changed visibly; edges drawn alike either way may round apart.
        int changed = 0;
        for (size_t p = 0; p + 3 < both.size(); p += 4)
        {
            const int d = std::abs(both[p] - culled[v][p]) + std::abs(both[p + 1] - culled[v][p + 1]) +
                          std::abs(both[p + 2] - culled[v][p + 2]);
            changed += d > 24;
        }
        EXPECT_LE(changed, kFrameWidth * kFrameHeight / 500)
            << "view " << v << " (point " << v / 8 << ", " << (v % 8 < 4 ? "eye" : "8 m up") << ", direction " << v % 4
            << "): " << changed << " pixels differ between the culled and the two-sided frame";
    }
}

// From the chase camera every 20 m round the lap and along the shortcut (8 m behind the car's
// place, 3 m up, looking 20 m ahead), something is drawn at every pixel: the land, or the sky
// dome where the land ends. A pixel left at the clear colour (magenta here, black or the menu's
// colour in the game) is a hole in the world: the land's far edge seen from above, under the
// dome's lower rim, on a rise beside the road.
TEST_P(TrackFaces, TheChaseCameraSeesNoClearColour)
{
    CoastTrack data;
    const std::shared_ptr<layers::VLMScene> scene = PlaceDayScene(data, GetParam());
    ASSERT_TRUE(scene);
    layers::RaceLayer layer(scene);
    int frames = 0, holed = 0, worst = 0;
    std::string where;
    for (const auto& path : scene->GetTrackComponent()->GetPaths())
        for (float at = path->GetStartDistance(); at < path->GetEndDistance(); at += 20.0f)
        {
            const TrackSplinePointInfo on = path->GetSplinePointInfo({at, 0.0f});
            const Vector3 ahead = normalize(Vector3(on.tangent.getX(), 0.0f, on.tangent.getZ()));
            const Vector3 eye = on.position - ahead * 8.0f + Vector3(0.0f, 3.0f, 0.0f);
            const Vector3 target = on.position + ahead * 20.0f + Vector3(0.0f, 1.0f, 0.0f);
            const std::vector<uint8_t> frame = Draw(layer, inverse(Matrix4::lookAt(Point3(eye), Point3(target), Vector3(0.0f, 1.0f, 0.0f))));
            int clear = 0;
            for (size_t p = 0; p + 3 < frame.size(); p += 4)
                clear += frame[p] == 255 && frame[p + 1] == 0 && frame[p + 2] == 255;
            ++frames;
            holed += clear > 0;
            if (clear > worst)
                worst = clear, where = (path.get() == scene->GetTrackComponent()->GetMainPath().get() ? "main path at " : "shortcut at ") +
                                       std::to_string(int(at)) + " m";
        }
    EXPECT_GT(frames, 20);
    EXPECT_EQ(holed, 0) << holed << " of " << frames << " chase views show the clear colour; the most, " << worst << " pixels, on the "
                        << where;
}

INSTANTIATE_TEST_SUITE_P(Places, TrackFaces, ::testing::Values("coast", "desert", "mountain"));

} // namespace
} // namespace faces
} // namespace velmor::track::test
