// Where a place's shortcut forks off its main road and where it rejoins, the two roads share
// ground: one road's verge is the other's carriageway. There the cars drive one ground, so the
// shortcut's driven surface must meet the main road's flush (a step would jolt a car crossing
// from one to the other, a road lying over another would stand up as a lip). What is drawn must
// keep the main road whole: drawn at one depth the two surfaces fight, and both roads' stripes and
// kerbs show stippled through each other, crawling as the car moves.

#include "RoadSurface.h"
#include "TrackFrame.h"

#include "velmor/physics/MeshShapeComponent.h"
#include "velmor/track/PathComponent.h"
#include "velmor/track/PathNodeComponent.h"
#include "velmor/track/TrackComponent.h"
#include "velmor/track/TrackPieceComponent.h"
#include "zo/componentsold/m3g/MeshComponent.h"

#include "microedition/m3g/Mesh.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace velmor::track::test {
namespace {

using Vectormath::Aos::Matrix4;
using Vectormath::Aos::Point3;
using Vectormath::Aos::Vector3;

// How far the shortcut's surface lies above the main road's (negative: under it) wherever the
// main road covers it, at each vertex, each edge's middle and each triangle's middle; the lowest
// and highest of these, and where.
struct Overlap
{
    int points = 0;
    float low = 1e9f, high = -1e9f;
    std::string lowest, highest;
};

Overlap Compare(const Road& shortcut, const std::vector<Road>& main)
{
    Overlap overlap;
    for (size_t t = 0; t + 2 < shortcut.corners.size(); t += 3)
    {
        const Vector3 &a = shortcut.corners[t], &b = shortcut.corners[t + 1], &c = shortcut.corners[t + 2];
        for (const Vector3& p : {a, b, c, (a + b) * 0.5f, (b + c) * 0.5f, (c + a) * 0.5f, (a + b + c) / 3.0f})
            for (const Road& road : main)
            {
                float height = 0.0f;
                if (!road.HeightOver(p.getX(), p.getZ(), height))
                    continue;
                ++overlap.points;
                const float rise = p.getY() - height;
                const std::string where = road.name + " at (" + std::to_string(p.getX()) + ", " + std::to_string(p.getZ()) +
                                          "): the shortcut " + std::to_string(p.getY()) + ", the main road " + std::to_string(height);
                if (rise < overlap.low)
                    overlap.low = rise, overlap.lowest = where;
                if (rise > overlap.high)
                    overlap.high = rise, overlap.highest = where;
            }
    }
    return overlap;
}

class ShortcutForks : public ::testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        scene = PlaceDayScene(data, GetParam());
        ASSERT_TRUE(scene);
        const TrackComponent& track = *scene->GetTrackComponent();
        ASSERT_EQ(track.GetPaths().size(), 2u);
        shortcut = track.GetPaths()[1].get();
        ASSERT_FALSE(shortcut->GetPathNodes().empty());
        shortcutPiece = shortcut->GetPathNodes().front()->ParentTrackPiece.get();
        ASSERT_TRUE(shortcutPiece);
        for (const auto& piece : track.GetTrackPieces())
            if (piece && piece.get() != shortcutPiece)
                mainPieces.push_back(piece.get());
    }

    // Each piece's road as the piece draws it: its road actor's mesh.
    static Road Drawn(const TrackPieceComponent& piece)
    {
        Road road(zo::StringToStdString(piece.GetPrefabName()));
        const ::m3g::Mesh* mesh = piece.GetMesh() ? piece.GetMesh()->GetMesh() : nullptr;
        EXPECT_TRUE(mesh) << road.name;
        for (int i = 0; mesh && i < mesh->GetSubmeshCount(); ++i)
            road.Add(*mesh->GetVertexBuffer(), *mesh->GetIndexBuffer(i));
        return road;
    }
    // Each piece's road as the cars drive it: the shape its ground collider is built from.
    static Road Driven(const TrackPieceComponent& piece)
    {
        Road road(zo::StringToStdString(piece.GetPrefabName()));
        const auto actor = piece.GetOwner() ? piece.GetOwner()->FindRelativeActor(u"collision_ground/mesh") : nullptr;
        const auto shape = Get<physics::MeshShapeComponent>(actor);
        EXPECT_TRUE(shape && shape->GetVertexBuffer()) << road.name;
        if (shape && shape->GetVertexBuffer())
            for (const auto& indices : shape->GetIndexBuffers())
                road.Add(*shape->GetVertexBuffer(), *indices);
        return road;
    }

    // Every piece's road as drawn.
    std::vector<Road> Roads() const
    {
        std::vector<Road> roads;
        for (const auto& piece : scene->GetTrackComponent()->GetTrackPieces())
            roads.push_back(Drawn(*piece));
        return roads;
    }
    // Every piece's drawn ground: grass, sand, rock faces, beach.
    std::vector<Road> Grounds() const
    {
        std::vector<Road> grounds;
        for (const auto& piece : scene->GetTrackComponent()->GetTrackPieces())
            for (const auto& mesh : piece->GetSceneryMeshes())
            {
                const std::string name = mesh->GetOwner() ? zo::StringToStdString(mesh->GetOwner()->GetName()) : std::string();
                if ((name.rfind("ground", 0) != 0 && name.rfind("land", 0) != 0 && name.rfind("beach", 0) != 0) || !mesh->GetMesh())
                    continue;
                grounds.emplace_back(zo::StringToStdString(piece->GetPrefabName()) + "/" + name);
                for (int i = 0; i < mesh->GetMesh()->GetSubmeshCount(); ++i)
                    grounds.back().Add(*mesh->GetMesh()->GetVertexBuffer(), *mesh->GetMesh()->GetIndexBuffer(i));
            }
        return grounds;
    }
    // The highest of the surfaces over p; false where none is.
    static bool Top(const std::vector<Road>& surfaces, const Vector3& p, float& height)
    {
        bool any = false;
        for (const Road& surface : surfaces)
        {
            float h = 0.0f;
            if (surface.HeightOver(p.getX(), p.getZ(), h) && (!any || h > height))
                height = h, any = true;
        }
        return any;
    }
    // A line across the shortcut from 40 m left of its centre to 40 m right, a point every 0.25 m
    // (the main road, and the land between, lies within that).
    struct Across
    {
        static constexpr float kStep = 0.25f, kReach = 40.0f;
        float along; // metres from the shortcut's start
        std::vector<Vector3> points;
        static float Offset(size_t k) { return -kReach + k * kStep; }
        std::string Where(size_t k) const
        {
            return std::to_string(along) + " m along the shortcut, " + std::to_string(Offset(k)) + " m across";
        }
    };
    // One every metre along the shortcut's first and last 200 m.
    std::vector<Across> AcrossTheEnds() const
    {
        std::vector<Across> lines;
        const float start = shortcut->GetStartDistance(), end = shortcut->GetEndDistance();
        for (float at = start; at <= end; at += 1.0f)
        {
            if (at > start + 200.0f && at < end - 200.0f)
                continue;
            const TrackSplinePointInfo on = shortcut->GetSplinePointInfo({at, 0.0f});
            const Vector3 right = normalize(Vector3(-on.tangent.getZ(), 0.0f, on.tangent.getX()));
            Across& line = lines.emplace_back(Across{at - start, {}});
            for (size_t k = 0; Across::Offset(k) <= Across::kReach; ++k)
                line.points.push_back(on.position + right * Across::Offset(k));
        }
        return lines;
    }

    CoastTrack data;
    std::shared_ptr<layers::VLMScene> scene;
    const PathComponent* shortcut = nullptr;
    const TrackPieceComponent* shortcutPiece = nullptr;
    std::vector<const TrackPieceComponent*> mainPieces;
};

// The shortcut's driven surface meets the main road's wherever they share ground, within the
// 16-bit positions' rounding of both (under a centimetre each) and the creases of the main road's
// own triangles on a steep bend (about 3 cm, which the shortcut's finer triangles cannot follow).
TEST_P(ShortcutForks, TheShortcutIsDrivenFlushOnTheMainRoad)
{
    std::vector<Road> main;
    for (const TrackPieceComponent* piece : mainPieces)
        main.push_back(Driven(*piece));
    const Overlap overlap = Compare(Driven(*shortcutPiece), main);
    ASSERT_GT(overlap.points, 100) << "the shortcut's ground meets the main road's nowhere";
    constexpr float kFlush = 0.04f;
    EXPECT_GT(overlap.low, -kFlush) << "a step down onto the shortcut, on " << overlap.lowest;
    EXPECT_LT(overlap.high, kFlush) << "a lip up onto the shortcut, on " << overlap.highest;
}

// Drawn, the main road wins wherever it lies over the shortcut: every point of the shortcut's
// drawn surface under it lies clearly under it (more than both roads' rounding), and frames at the
// fork and where the shortcut rejoins, looking over the shared ground, show the main road the same
// whether the shortcut is drawn or not.
TEST_P(ShortcutForks, TheShortcutLiesUnderTheMainRoadWhereTheyMeet)
{
    std::vector<Road> main;
    for (const TrackPieceComponent* piece : mainPieces)
        main.push_back(Drawn(*piece));
    const Overlap overlap = Compare(Drawn(*shortcutPiece), main);
    ASSERT_GT(overlap.points, 100) << "the shortcut's drawn road meets the main road's nowhere";
    EXPECT_LT(overlap.high, -0.03f) << "not clearly under the main road, on " << overlap.highest;

    constexpr int kWidth = 400, kHeight = 240;
    TrackFrames frames(kWidth, kHeight);
    ASSERT_TRUE(frames.Ready()) << frames.Error();
    layers::RaceLayer layer(scene);
    auto show = [](const TrackPieceComponent* piece, bool shown) { piece->GetMesh()->SetVisible(shown); };
    auto differs = [](const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, size_t p) {
        return std::abs(a[p] - b[p]) + std::abs(a[p + 1] - b[p + 1]) + std::abs(a[p + 2] - b[p + 2]) > 24;
    };
    // From 20 m up over the shortcut's first metres, looking down at it 40 m on, where the two
    // roads part with their verges still on each other; and over its last metres, looking back.
    for (const bool rejoin : {false, true})
    {
        SCOPED_TRACE(rejoin ? "where the shortcut rejoins" : "where the shortcut forks off");
        const float at = rejoin ? shortcut->GetEndDistance() - 40.0f : shortcut->GetStartDistance() + 40.0f;
        const TrackSplinePointInfo on = shortcut->GetSplinePointInfo({at, 0.0f});
        const Vector3 ahead = normalize(Vector3(on.tangent.getX(), 0.0f, on.tangent.getZ())) * (rejoin ? -1.0f : 1.0f);
        const Vector3 eye = on.position - ahead * 20.0f + Vector3(0.0f, 20.0f, 0.0f);
        const Matrix4 view = inverse(Matrix4::lookAt(Point3(eye), Point3(on.position), Vector3(0.0f, 1.0f, 0.0f)));

        const std::vector<uint8_t> both = frames.Draw(layer, view);
        std::vector<bool> shown{shortcutPiece->GetMesh()->IsVisible()};
        for (const TrackPieceComponent* piece : mainPieces)
            shown.push_back(piece->GetMesh()->IsVisible());
        show(shortcutPiece, false);
        const std::vector<uint8_t> mainOnly = frames.Draw(layer, view);
        for (const TrackPieceComponent* piece : mainPieces)
            show(piece, false);
        const std::vector<uint8_t> neither = frames.Draw(layer, view);
        show(shortcutPiece, shown[0]);
        for (size_t i = 0; i < mainPieces.size(); ++i)
            show(mainPieces[i], shown[i + 1]);
        ASSERT_EQ(both.size(), size_t(kWidth * kHeight * 4));

        // The main road's pixels: where it shows when the shortcut is not drawn. Over them the
        // shortcut may change nothing.
        int road = 0, shortcutShows = 0, overMain = 0;
        for (size_t p = 0; p < both.size(); p += 4)
        {
            const bool mainRoad = differs(mainOnly, neither, p), changed = differs(both, mainOnly, p);
            road += mainRoad;
            shortcutShows += changed;
            overMain += mainRoad && changed;
        }
        EXPECT_GT(road, kWidth * kHeight / 10) << "the main road fills too little of the view";
        EXPECT_GT(shortcutShows, kWidth * kHeight / 250) << "the shortcut is not in view";
        EXPECT_LE(overMain, road / 500) << overMain << " of the main road's " << road << " pixels change when the shortcut is drawn";
    }
}

// Between the two roads where the shortcut runs beside the main road, after it forks off and
// before it rejoins, the land is whole: every point there is under a road or a piece's drawn
// ground. A strip that no piece draws (the two roads' grounds each stopping short of the line
// half way between them) or a crack along a row of a road's triangles shows the sky, or the clear
// colour, through the ground to a player looking across from either road.
TEST_P(ShortcutForks, TheLandBetweenTheRoadsHasNoHoles)
{
    const std::vector<Road> roads = Roads(), grounds = Grounds();
    ASSERT_FALSE(grounds.empty()) << "no piece draws ground";
    int points = 0, holes = 0;
    std::string first;
    for (const Across& line : AcrossTheEnds())
        for (size_t k = 0; k < line.points.size(); ++k)
        {
            const Vector3& p = line.points[k];
            float height = 0.0f;
            ++points;
            if (!Top(roads, p, height) && !Top(grounds, p, height) && holes++ == 0)
                first = "(" + std::to_string(p.getX()) + ", " + std::to_string(p.getZ()) + "), " + line.Where(k);
        }
    EXPECT_EQ(holes, 0) << holes << " of " << points << " points of the land beside the shortcut's ends lie under nothing drawn, first at "
                        << first;
}

// Where the two roads run close beside each other near the shortcut's ends, the land between them
// keeps to their height: it may fall from the lower road as a bank does, not drop away into a slot.
// Each road's ground once fell as a rock face down to the place's ground below the embankment: a
// slot a hand wide and up to 10 m deep between the mountain's two roads, through which a driver
// looking along it saw the sky, a thin crease in the hillside.
TEST_P(ShortcutForks, TheLandBetweenTheRoadsKeepsToTheirHeight)
{
    const std::vector<Road> roads = Roads(), grounds = Grounds();
    // Each stretch of land with a road on either side of it, up to 10 m wide.
    constexpr float kClose = 10.0f;
    int strips = 0;
    float worst = 0.0f;
    std::string where;
    for (const Across& line : AcrossTheEnds())
    {
        float roadBefore = 0.0f, lowest = 0.0f;
        size_t from = 0;
        bool afterRoad = false, inStrip = false;
        for (size_t k = 0; k < line.points.size(); ++k)
        {
            const Vector3& p = line.points[k];
            float road = 0.0f, land = 0.0f;
            if (Top(roads, p, road))
            {
                const float width = (k - from) * Across::kStep;
                if (inStrip && width <= kClose)
                {
                    ++strips;
                    // As deep as half its width below the lower road, and a metre: a bank.
                    const float excess = std::min(roadBefore, road) - lowest - (1.0f + width / 2);
                    if (excess > worst)
                        worst = excess, where = line.Where(from) + " to " + std::to_string(line.Offset(k)) + " m, land at " +
                                                std::to_string(lowest) + " between roads at " + std::to_string(roadBefore) + " and " +
                                                std::to_string(road);
                }
                roadBefore = road, afterRoad = true, inStrip = false;
            }
            else if (Top(grounds, p, land) && afterRoad)
            {
                if (!inStrip)
                    inStrip = true, from = k, lowest = land;
                lowest = std::min(lowest, land);
            }
            else
                afterRoad = inStrip = false;
        }
    }
    EXPECT_GT(strips, 10) << "the roads run close beside each other nowhere";
    EXPECT_LE(worst, 0.0f) << "the land between the roads falls " << worst << " m further than a bank would, at " << where;
}

INSTANTIATE_TEST_SUITE_P(Places, ShortcutForks, ::testing::Values("coast", "desert", "mountain"));

} // namespace
} // namespace velmor::track::test
