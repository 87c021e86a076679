// The sample circuit through the track loader: what the race gets back and what the loader
// set up on the way.

#include "CoastTrack.h"

#include "velmor/physics/RigidBodyComponent.h"
#include "velmor/track/CheckLineComponent.h"
#include "velmor/track/PathComponent.h"
#include "velmor/track/TrackPieceComponent.h"
#include "zo/componentsold/cameras/CameraComponent.h"
#include "zo/componentsold/transforms/TransformComponent.h"

#include "microedition/m3g/Camera.h"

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

    // The track's root at the origin, grown by both factors; every other root by the second.
    const boost::shared_ptr<Actor> root = result.scene->GetActor(u"track_info");
    ASSERT_TRUE(root && root->GetTransformComponent());
    EXPECT_FLOAT_EQ(root->GetTransformComponent()->GetLocalScale().getX(), 1.001f * 1.0001f);
    EXPECT_FLOAT_EQ(result.scene->GetActor(u"props")->GetTransformComponent()->GetLocalScale().getY(), 1.0001f);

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
    const boost::shared_ptr<Actor>& camera = roots.back();
    EXPECT_EQ(zo::StringToStdString(camera->GetName()), "camera");
    ASSERT_TRUE(result.scene->camera);
    EXPECT_EQ(result.scene->camera->GetOwner(), camera.get());
    EXPECT_EQ(result.scene->camera->GetCamera()->GetFarClip(), 300.0f);
    EXPECT_EQ(result.scene->camera->GetCamera()->GetFovy(), 90.0f);
    EXPECT_FLOAT_EQ(result.scene->GetActor(u"track_info")->GetTransformComponent()->GetLocalScale().getX(), 1.001f);
}

} // namespace
} // namespace velmor::track::test
