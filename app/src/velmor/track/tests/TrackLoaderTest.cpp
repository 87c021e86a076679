// The sample circuit through the track loader: what the race gets back and what the loader
// set up on the way; and every place's road drawn where the cars drive it.

#include "RoadSurface.h"
#include "TrackFrame.h"

#include "velmor/physics/MeshShapeComponent.h"
#include "velmor/physics/PhysicsWorld.h"
#include "velmor/physics/RigidBodyComponent.h"
#include "velmor/track/CheckLineComponent.h"
#include "velmor/track/PathComponent.h"
#include "velmor/track/PathNodeComponent.h"
#include "velmor/track/TrackPieceComponent.h"
#include "zo/componentsold/cameras/CameraComponent.h"
#include "zo/componentsold/m3g/MeshComponent.h"
#include "zo/componentsold/transforms/TransformComponent.h"

#include "microedition/m3g/Camera.h"
#include "microedition/m3g/IndexBuffer.h"
#include "microedition/m3g/Mesh.h"

#include <cmath>
#include <string>
#include <vector>

namespace velmor::track::test {
namespace {

using Vectormath::Aos::Vector3;
using zo::componentsold::Actor;

TEST(TrackLoader, CoastLoadsRaceReady)
{
    CoastTrack coast;
    const TrackLoader::Result result = coast.Load();
    ASSERT_TRUE(result.scene);
    ASSERT_TRUE(result.track);
    const TrackComponent& track = *result.track;
    EXPECT_EQ(track.GetTrackPieces().size(), 8u);
    EXPECT_TRUE(track.IsLooped());
    ASSERT_EQ(track.GetPaths().size(), 2u);
    ASSERT_TRUE(track.GetMainPath());
    EXPECT_NEAR(track.GetMainPath()->GetEndDistance(), kMainLength, 0.01f);
    ASSERT_TRUE(result.startPiece);
    EXPECT_EQ(result.startPiece->GetPrefabName(), u"piece_0");
    // The start line, two check lines and the checkpoint modes' four-line route.
    EXPECT_EQ(result.checkLines.size(), 7u);
    ASSERT_EQ(result.checkLineLists.size(), 2u);
    EXPECT_EQ(result.checkLineLists[0]->GetCheckLines().size(), 2u);
    EXPECT_TRUE(track.GetSkydome());
    EXPECT_TRUE(track.GetFog());

    const std::shared_ptr<Actor> root = result.scene->GetActor(u"track_info");
    ASSERT_TRUE(root && root->GetTransformComponent());

    // Ground and walls: the custom contact callback, their groups, every group in the mask.
    for (const auto& [name, group] : {std::pair{u"ground_collider", 8}, std::pair{u"wall_collider", 16}})
    {
        auto body = Get<physics::RigidBodyComponent>(root->FindRelativeActor(name));
        ASSERT_TRUE(body) << zo::StringToStdString(name);
        EXPECT_EQ(body->GetCollisionGroup(), group);
        EXPECT_EQ(body->GetCollisionMask(), 63);
    }
}

// The same file as a front-end scene: no track is looked for, every root grows by the front
// end's factor alone, and one root actor "Camera" is added whose camera the scene is seen through.
TEST(TrackLoader, AFrontEndSceneGainsOneCameraActor)
{
    CoastTrack coast;
    std::unique_ptr<zo::componentsold::SceneDeserializer> deserializer =
        zo::componentsold::SceneDeserializer::NewInstance(kScenePath, coast.cache);
    ASSERT_TRUE(deserializer);
    const TrackLoader::Result plain = coast.Load();
    ASSERT_TRUE(plain.scene);
    const TrackLoader::Result result = TrackLoaderSB().LoadFrontEndScene(*deserializer);
    ASSERT_TRUE(result.scene);
    EXPECT_FALSE(result.track);
    const auto& roots = result.scene->GetRootActors();
    ASSERT_EQ(roots.size(), plain.scene->GetRootActors().size() + 1);
    const std::shared_ptr<Actor>& camera = roots.back();
    EXPECT_EQ(zo::StringToStdString(camera->GetName()), "camera");
    ASSERT_TRUE(result.scene->camera);
    EXPECT_EQ(result.scene->camera->GetOwner(), camera.get());
    EXPECT_EQ(result.scene->camera->GetCamera()->GetFarClip(), 300.0f);
    EXPECT_EQ(result.scene->camera->GetCamera()->GetFovy(), 90.0f);
    EXPECT_FLOAT_EQ(result.scene->GetActor(u"track_info")->GetTransformComponent()->GetLocalScale().getX(), 1.001f);
}

// What the player sees of the road near the camera lies where the cars drive: across the main path every 5 m
// (half way between the pieces' ends, which lie on whole metres),
// 0.2 m inside either edge of the road the path's widths give, the drawn road (the pieces' meshes
// where the scene places them) covers the point, and a line straight down through it meets the
// cars' ground at the drawn road's height. A drawn track grown about the origin by 0.1 % lies
// half a metre beside the driven one 450 m out. The main road is drawn in fewer triangles than
// the cars drive (the rows that lie on its surface left out): every triangle drawn costs the
// frame, near the camera most of all, where the road's triangles reach across the screen.
class DrawnAndDriven : public ::testing::TestWithParam<const char*>
{
};

TEST_P(DrawnAndDriven, WhatIsDrawnLiesWhereItIsDriven)
{
    CoastTrack data;
    const std::shared_ptr<layers::VLMScene> scene = PlaceDayScene(data, GetParam());
    ASSERT_TRUE(scene && scene->GetPhysicsWorld());
    physics::PhysicsWorld& world = *scene->GetPhysicsWorld();
    world.StepSimulation(0.016f); // one step, as a race takes before any car moves: the bodies are placed
    const TrackComponent& track = *scene->GetTrackComponent();
    std::vector<Road> drawn;
    int drawnTriangles = 0, drivenTriangles = 0;
    for (const auto& piece : track.GetTrackPieces())
    {
        const auto& mesh = piece->GetMesh();
        ASSERT_TRUE(mesh && mesh->GetMesh() && mesh->GetOwner() && mesh->GetOwner()->GetTransformComponent());
        Road& road = drawn.emplace_back(zo::StringToStdString(piece->GetPrefabName()));
        // The road as drawn near the camera: its parts from no distance on (the coarser copies
        // drawn far away are left out).
        const ::m3g::Mesh& m = *mesh->GetMesh();
        const auto& distances = piece->GetRoadPartDistances();
        auto near = [&](int i) { return size_t(i) >= distances.size() || distances[size_t(i)].nearDistance == 0.0f; };
        for (int i = 0; i < m.GetSubmeshCount(); ++i)
            if (near(i))
                road.Add(*m.GetVertexBuffer(), *m.GetIndexBuffer(i),
                         mesh->GetOwner()->GetTransformComponent()->GetWorldTransform());
        const auto shape = Get<physics::MeshShapeComponent>(piece->GetOwner()->FindRelativeActor(u"collision_ground/mesh"));
        ASSERT_TRUE(shape) << road.name << " has no ground to drive on";
        if (track.GetMainPath() && piece->GetPathNodes().size() && piece->GetPathNodes().front() &&
            piece->GetPathNodes().front()->ParentPath.get() == track.GetMainPath().get())
        {
            for (int i = 0; i < m.GetSubmeshCount(); ++i)
                drawnTriangles += near(i) ? m.GetIndexBuffer(i)->GetIndexCount() / 3 : 0;
            for (const auto& indices : shape->GetIndexBuffers())
                drivenTriangles += indices->GetIndexCount() / 3;
        }
    }
    EXPECT_LT(drawnTriangles, drivenTriangles * 9 / 10) << "the main road is drawn in " << drawnTriangles << " triangles, driven in "
                                                        << drivenTriangles;

    const PathComponent& main = *track.GetMainPath();
    int points = 0, farOut = 0;
    for (float d = main.GetStartDistance() + 2.5f; d < main.GetEndDistance(); d += 5.0f)
    {
        const TrackSplinePointInfo on = main.GetSplinePointInfo({d, 0.0f});
        const Vector3 across = normalize(Vector3(on.normal.getX(), 0.0f, on.normal.getZ()));
        for (const float side : {-1.0f, 1.0f})
        {
            const Vector3 at = on.position + across * side * (on.maximumTrackWidth - 0.2f);
            const std::string where = "at " + std::to_string(d) + " m (" + std::to_string(at.getX()) + ", " + std::to_string(at.getZ()) + ")";
            float height = 0.0f;
            bool covered = false;
            for (const Road& road : drawn)
                if (road.HeightOver(at.getX(), at.getZ(), height))
                {
                    covered = true;
                    break;
                }
            ASSERT_TRUE(covered) << "no road drawn " << where;
            const Vector3 up(0.0f, 3.0f, 0.0f);
            const float share = world.ClearShareOfRay(Vector3(at.getX(), height, at.getZ()) + up, Vector3(at.getX(), height, at.getZ()) - up,
                                                      physics::PhysicsWorld::kGroundGroup);
            ASSERT_LT(share, 1.0f) << "no ground to drive on under the road drawn " << where;
            EXPECT_NEAR(height + 3.0f - share * 6.0f, height, 0.04f) << "the ground driven on and the road drawn " << where;
            ++points;
            farOut += length(Vector3(at.getX(), 0.0f, at.getZ())) > 400.0f;
        }
    }
    EXPECT_GT(farOut, 20) << "of " << points << " points";
}

INSTANTIATE_TEST_SUITE_P(Places, DrawnAndDriven, ::testing::Values("coast", "desert", "mountain"));

} // namespace
} // namespace velmor::track::test
