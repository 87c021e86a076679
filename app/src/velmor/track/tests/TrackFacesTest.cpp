// Every place's track drawn through the race layer by GL ES 1.1 on a headless Mesa surface, from
// a driver's eye and from above at points round the lap, looking ahead, back and to both sides:
// once as the data has it (back faces culled, open shapes laid both ways round) and once with
// every mesh drawn from both sides. The frames must match: a shape turned inside out, or open
// where a player can look into it, shows the sky or the ground through itself when culled.

#include "TrackFrame.h"

#include "general/math/CullingFrustum.h"
#include "velmor/track/PathComponent.h"
#include "velmor/track/TrackComponent.h"
#include "velmor/track/TrackCuller.h"
#include "velmor/track/TrackPieceComponent.h"

#include "microedition/m3g/Appearance.h"
#include "microedition/m3g/IndexBuffer.h"
#include "microedition/m3g/Mesh.h"
#include "microedition/m3g/PolygonMode.h"
#include "zo/componentsold/m3g/MeshComponent.h"

#include <cmath>
#include <cstdlib>
#include <map>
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

    std::vector<uint8_t> Draw(layers::RaceLayer& layer, const Matrix4& world, const std::function<void()>& afterCulling = {})
    {
        return frames.Draw(layer, world, afterCulling);
    }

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
// place, 3 m up, looking 20 m ahead), something is drawn at every pixel: the land, the sky dome
// where the land ends, or under the dome's open foot the race layer's clear to the sky's colour
// under the horizon. A pixel left at the colour below the race layer (magenta here, black or the
// menu's colour in the game) is a hole in the world: the land's far edge seen from above, on a
// rise beside the road, where the dome stops.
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

// The track's generator says which scenery meshes the ground hides from each stretch of road
// (behind a hill, round a bend), and the culler hides those while the camera is over that
// stretch. From cameras every 10 m along every path, at a driver's eye, at the chase camera's
// place and 5 m up, looking ahead and back, the frame must match the one drawn with the table
// ignored: the table hides only what no pixel shows. And it must hide something.
class GroundViews : public TrackFaces
{};

TEST_P(GroundViews, TheGroundHidesOnlyWhatNoPixelShows)
{
    CoastTrack data;
    const std::shared_ptr<layers::VLMScene> scene = PlaceDayScene(data, GetParam());
    ASSERT_TRUE(scene);
    layers::RaceLayer layer(scene);
    const Matrix4 projection =
        Matrix4::perspective(60.0f * kPi / 180.0f, float(kFrameWidth) / float(kFrameHeight), 0.5f, 500.0f);
    int frames = 0, hidden = 0, worst = 0;
    std::string where;
    for (const auto& path : scene->GetTrackComponent()->GetPaths())
        for (float at = path->GetStartDistance(); at < path->GetEndDistance(); at += 10.0f)
        {
            const TrackSplinePointInfo on = path->GetSplinePointInfo({at, 0.0f});
            const Vector3 ahead = normalize(Vector3(on.tangent.getX(), 0.0f, on.tangent.getZ()));
            for (const float up : {1.2f, 3.0f, 5.0f})
                for (const bool back : {false, true})
                {
                    const Vector3 look = back ? -ahead : ahead;
                    const Vector3 eye = on.position - look * (up == 3.0f ? 8.0f : 0.0f) + Vector3(0.0f, up, 0.0f);
                    const Vector3 target = eye + look * 20.0f - Vector3(0.0f, up * 0.1f, 0.0f);
                    const Matrix4 view =
                        inverse(Matrix4::lookAt(Point3(eye), Point3(target), Vector3(0.0f, 1.0f, 0.0f)));
                    const std::vector<uint8_t> culled = Draw(layer, view);
                    // The same culling without the table: every shown piece's scenery again, from the
                    // camera's place as the culler reads it off the transform.
                    const std::vector<uint8_t> all = Draw(layer, view, [&] {
                        for (const auto& piece : scene->GetTrackCuller().GetVisiblePieces())
                        {
                            const auto& meshes = piece->GetSceneryMeshes();
                            std::vector<bool> before;
                            for (const auto& mesh : meshes)
                                before.push_back(mesh && mesh->IsVisible());
                            TrackCuller::CullScenery(*piece, view.getTranslation(),
                                                     general::math::CullingFrustum(projection * inverse(view)));
                            for (size_t i = 0; i < meshes.size(); ++i)
                                hidden += meshes[i] && meshes[i]->IsVisible() && !before[i];
                        }
                    });
                    ASSERT_EQ(all.size(), culled.size());
                    int changed = 0;
                    for (size_t p = 0; p + 3 < all.size(); p += 4)
                        changed += std::abs(all[p] - culled[p]) + std::abs(all[p + 1] - culled[p + 1]) +
                                       std::abs(all[p + 2] - culled[p + 2]) >
                                   24;
                    ++frames;
                    if (changed > worst)
                        worst = changed,
                        where = (path.get() == scene->GetTrackComponent()->GetMainPath().get() ? "main path at "
                                                                                               : "shortcut at ") +
                                std::to_string(int(at)) + " m, " + std::to_string(up) + " m up, looking " +
                                (back ? "back" : "ahead");
                }
        }
    EXPECT_GT(frames, 100);
    EXPECT_GT(hidden, 0) << "the table hides nothing from any of " << frames << " views";
    EXPECT_LE(worst, kFrameWidth * kFrameHeight / 500)
        << worst << " pixels differ from the frame with the table ignored at " << where;
}

// The ground beside the road comes in stretches, each in several details: as laid near the camera,
// and farther with rows left out that lie within a fraction of a pixel of the straight line
// between their neighbours. From the chase camera every 20 m round the lap, the frame drawn in the
// details the culler picks must match the frame with every stretch's ground as laid (no crack
// between stretches or at the road's edge, nothing moved a player could see), and the ground must
// cost fewer triangles than as laid.
class GroundDetails : public TrackFaces
{
};

TEST_P(GroundDetails, TheFarGroundLooksAsLaidWithFewerTriangles)
{
    CoastTrack data;
    const std::shared_ptr<layers::VLMScene> scene = PlaceDayScene(data, GetParam());
    ASSERT_TRUE(scene);
    layers::RaceLayer layer(scene);
    // The ground meshes of every stretch, by the stretch's own name ("ground_3" and its farther
    // details "groundfar150_3" both under "3").
    struct Stretch
    {
        zo::componentsold::m3g::MeshComponent* laid = nullptr;
        std::vector<zo::componentsold::m3g::MeshComponent*> details;
    };
    std::map<std::string, Stretch> stretches;
    for (const auto& piece : scene->GetTrackComponent()->GetTrackPieces())
        for (const auto& mesh : piece->GetSceneryMeshes())
        {
            const std::string name = mesh && mesh->GetOwner() ? zo::StringToStdString(mesh->GetOwner()->GetName()) : "";
            const std::string key = zo::StringToStdString(piece->GetPrefabName()) + name.substr(name.rfind('_'));
            if (name.rfind("ground_", 0) == 0)
                stretches[key].laid = mesh.get();
            else if (name.rfind("groundfar", 0) == 0)
                stretches[key].details.push_back(mesh.get());
        }
    ASSERT_FALSE(stretches.empty());
    auto triangles = [](const zo::componentsold::m3g::MeshComponent* mesh) {
        int count = 0;
        for (int i = 0; i < mesh->GetMesh()->GetSubmeshCount(); ++i)
            count += mesh->GetMesh()->GetIndexBuffer(i)->GetIndexCount() / 3;
        return count;
    };
    // Counts the ground drawn, after putting the laid ground in place of any detail when `laid`.
    long drawnInDetail = 0, drawnAsLaid = 0;
    auto ground = [&](bool laid) {
        for (auto& [key, stretch] : stretches)
        {
            bool shown = stretch.laid && stretch.laid->IsVisible();
            for (auto* detail : stretch.details)
                shown = shown || detail->IsVisible();
            ASSERT_TRUE(stretch.laid) << key << " has no ground as laid";
            if (laid)
            {
                for (auto* detail : stretch.details)
                    detail->SetVisible(false);
                stretch.laid->SetVisible(shown);
            }
            if (shown)
                for (auto* mesh : stretch.details)
                    (laid ? drawnAsLaid : drawnInDetail) += mesh->IsVisible() ? triangles(mesh) : 0;
            if (shown && stretch.laid->IsVisible())
                (laid ? drawnAsLaid : drawnInDetail) += triangles(stretch.laid);
        }
    };
    int frames = 0, worst = 0;
    std::string where;
    const PathComponent& main = *scene->GetTrackComponent()->GetMainPath();
    for (float at = main.GetStartDistance(); at < main.GetEndDistance(); at += 20.0f)
    {
        const TrackSplinePointInfo on = main.GetSplinePointInfo({at, 0.0f});
        const Vector3 ahead = normalize(Vector3(on.tangent.getX(), 0.0f, on.tangent.getZ()));
        const Vector3 eye = on.position - ahead * 8.0f + Vector3(0.0f, 3.0f, 0.0f);
        const Vector3 target = on.position + ahead * 20.0f + Vector3(0.0f, 1.0f, 0.0f);
        const Matrix4 view = inverse(Matrix4::lookAt(Point3(eye), Point3(target), Vector3(0.0f, 1.0f, 0.0f)));
        const std::vector<uint8_t> inDetail = Draw(layer, view, [&] { ground(false); });
        const std::vector<uint8_t> asLaid = Draw(layer, view, [&] { ground(true); });
        ASSERT_EQ(inDetail.size(), asLaid.size());
        // Far away the ground's texture sparkles as it shifts by a fraction of a pixel, so the
        // frames are compared in blocks of 4 x 4 pixels: a crack showing the sky, or a hillside
        // moved, still changes a block's mean.
        int changed = 0;
        for (int by = 0; by + 4 <= kFrameHeight; by += 4)
            for (int bx = 0; bx + 4 <= kFrameWidth; bx += 4)
            {
                int d[3] = {0, 0, 0};
                for (int y = by; y < by + 4; ++y)
                    for (int x = bx; x < bx + 4; ++x)
                        for (int c = 0; c < 3; ++c)
                            d[c] += inDetail[size_t(y * kFrameWidth + x) * 4 + c] - asLaid[size_t(y * kFrameWidth + x) * 4 + c];
                changed += std::abs(d[0]) + std::abs(d[1]) + std::abs(d[2]) > 16 * 12;
            }
        ++frames;
        if (changed > worst)
            worst = changed, where = std::to_string(int(at)) + " m";
    }
    EXPECT_GT(frames, 20);
    EXPECT_LE(worst, kFrameWidth * kFrameHeight / 16 / 200) << worst << " blocks of 4 x 4 pixels differ from the ground as laid at " << where;
    EXPECT_LT(drawnInDetail, drawnAsLaid * 95 / 100) << "the ground drawn costs " << drawnInDetail << " triangles, as laid " << drawnAsLaid;
}

INSTANTIATE_TEST_SUITE_P(Places, TrackFaces, ::testing::Values("coast", "desert", "mountain"));
INSTANTIATE_TEST_SUITE_P(Places, GroundDetails, ::testing::Values("desert", "mountain"));
// The circuit's land rises to its ridge in sight of the whole lap: it hides nothing.
INSTANTIATE_TEST_SUITE_P(Places, GroundViews, ::testing::Values("desert", "mountain"));

} // namespace
} // namespace faces
} // namespace velmor::track::test
