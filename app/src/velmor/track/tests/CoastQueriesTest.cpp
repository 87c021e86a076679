// What the loaded sample circuit answers: the piece under a point, spline coordinates, ground
// heights, main-path distances through the shortcut, and a car driven round it.

#include "CoastTrack.h"

#include "velmor/track/PathComponent.h"
#include "velmor/track/TrackPieceComponent.h"

namespace velmor::track::test {
namespace {

using Vectormath::Aos::Vector3;

class CoastQueries : public ::testing::Test
{
protected:
    void SetUp() override
    {
        result = coast.Load();
        ASSERT_TRUE(result.track);
    }

    const TrackComponent& track() const { return *result.track; }

    CoastTrack coast;
    TrackLoader::Result result;
};

TEST_F(CoastQueries, PieceSplineAndHeightUnderPoints)
{
    // A point, the piece under it, its distance on that piece's spline and its offset.
    struct Case
    {
        Vector3 point;
        const char16_t* piece;
        float splineDistance;
        float offset;
    };
    const Case cases[] = {
        {Vector3(75, 0, 0), u"piece_0", 75.0f, 0.0f},
        {Vector3(200, 0, 4), u"piece_1", 50.0f, 4.0f},              // right of the road, +z when heading +x
        {Vector3(395, 0, -kRadius), u"piece_2", kPi * kRadius / 2, 0.0f}, // the far end of the first bend
        {Vector3(225, 0, -190), u"piece_3", 75.0f, 0.0f},
        {Vector3(150 + kRadius, 0, -kRadius), u"piece_7", kPi * kRadius / 2, 0.0f}, // the middle of the shortcut
        {Vector3(-kRadius + 3, 0, -kRadius), u"piece_5", kPi * kRadius / 2, -3.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.point.getX() << ", " << c.point.getZ());
        TrackPieceComponent* piece = nullptr;
        ASSERT_TRUE(track().GetTrackPieceComponent(c.point, piece));
        EXPECT_EQ(piece->GetPrefabName(), c.piece);
        const TrackSplinePointInfo info = track().GetSplinePointInfo(c.point);
        EXPECT_NEAR(info.coordinate.distance, c.splineDistance, 0.1f);
        EXPECT_NEAR(info.coordinate.lateralOffset, c.offset, 0.05f);
        float height = 0.0f;
        ASSERT_TRUE(track().GetHeight(c.point, height));
        EXPECT_NEAR(height, Ground(c.point.getX(), c.point.getZ()), 0.05f);
    }
    // Far outside every box there is still a nearest piece, but no ground.
    float height = 0.0f;
    EXPECT_FALSE(track().GetHeight(Vector3(2000, 0, 2000), height));
}

TEST_F(CoastQueries, RoadblocksStandAcrossTheRoad)
{
    ExpectRoadblocksAcrossTheRoad(result);
}

TEST_F(CoastQueries, ShortcutMapsOntoTheMainPath)
{
    const PathComponent& shortcut = *track().GetPaths()[1];
    const PathComponent& main = *track().GetMainPath();
    const struct
    {
        float local, mainDistance;
    } cases[] = {{kShortcutStart, kShortcutStart},
                 {kShortcutStart + kShortcutLength, kShortcutEnd},
                 {kShortcutStart + kShortcutLength / 2, (kShortcutStart + kShortcutEnd) / 2},
                 {100.0f, 100.0f}, // before it leaves: the main path's numbering
                 {kShortcutStart + kShortcutLength + 50.0f, kShortcutEnd + 50.0f}};
    for (const auto& c : cases)
        EXPECT_NEAR(shortcut.MapCurrentPathToMainPath(c.local), c.mainDistance, 0.01f) << c.local;
    EXPECT_NEAR(shortcut.MapMainPathToCurrentPath(kShortcutEnd), kShortcutStart + kShortcutLength, 0.01f);

    // Main-path distances wrap at the circuit's length; signed distances take the short way.
    EXPECT_NEAR(main.GetNormalisedDistance(kMainLength + 10.0f), 10.0f, 0.01f);
    EXPECT_NEAR(main.GetNormalisedDistance(-10.0f), kMainLength - 10.0f, 0.01f);
    EXPECT_NEAR(main.GetNormalisedDistance(1e9f), std::fmod(1e9f, kMainLength), 1.0f);
    EXPECT_NEAR(main.GetSignedDistance(kMainLength - 10.0f, 10.0f), 20.0f, 0.01f);
    EXPECT_NEAR(main.GetSignedDistance(10.0f, kMainLength - 10.0f), -20.0f, 0.01f);

    // The point half-way along the shortcut lies on its spline.
    const TrackSplinePointInfo point = shortcut.GetSplinePointInfo({kShortcutStart + kShortcutLength / 2, 0.0f});
    EXPECT_NEAR(point.position.getX(), 150.0f + kRadius, 0.05f);
    EXPECT_NEAR(point.position.getZ(), -kRadius, 0.05f);
}

// A kinematic car driven 1.2 laps along the main path's centre line, facing along the road (or
// against it).
TEST_F(CoastQueries, CarDrivenRoundTheCircuit)
{
    for (const bool reversed : {false, true})
    {
        SCOPED_TRACE(reversed ? "reversed" : "forward");
        KinematicCar car(result);
        const TrackPositionComponent* position = car.position;
        const PathComponent& main = *track().GetMainPath();

        int wraps = 0;
        float last = -1.0f;
        for (float d = 0.5f; d < 1.2f * kMainLength; d += 4.0f)
        {
            const TrackSplinePointInfo on = main.GetSplinePointInfo({d, 0.0f});
            car.Place(on, reversed);

            ASSERT_TRUE(position->GetTrackPiece()) << d;
            const float mainDistance = position->GetMainPathDistance();
            EXPECT_NEAR(mainDistance, main.GetNormalisedDistance(d), 0.2f) << d;
            if (last >= 0.0f && mainDistance < last - kMainLength / 2)
                ++wraps;
            last = mainDistance;
            EXPECT_EQ(position->GetDirection(), reversed ? TrackCarDirection::Reverse : TrackCarDirection::Forward) << d;
            float height = 0.0f;
            ASSERT_TRUE(track().GetHeight(on.position, height)) << d;
            EXPECT_NEAR(height, on.position.getY(), 0.1f) << d;
        }
        EXPECT_EQ(wraps, 1);
    }
}

} // namespace
} // namespace velmor::track::test
