// The sample circuit set up for a race: the variants' tags, fog and light nodes, the culler
// over it and the layerer after it.

#include "CoastTrack.h"

#include "general/math/CullingFrustum.h"
#include "velmor/lighting/AmbientLightingNodeComponent.h"
#include "velmor/lighting/AmbientLightingPointInfo.h"
#include "velmor/physics/PhysicsWorld.h"
#include "velmor/track/FogComponent.h"
#include "velmor/track/PathComponent.h"
#include "velmor/track/TrackCollidableComponent.h"
#include "velmor/track/TrackCuller.h"
#include "velmor/track/TrackPieceComponent.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/m3g/MeshComponent.h"
#include "zo/componentsold/m3g/NodeComponent.h"

#include "microedition/m3g/Appearance.h"
#include "microedition/m3g/AppearanceBase.h"
#include "microedition/m3g/CompositingMode.h"
#include "microedition/m3g/Fog.h"
#include "microedition/m3g/Image2D.h"
#include "microedition/m3g/Texture2D.h"
#include "microedition/m3g/Mesh.h"

namespace velmor::track::test {
namespace {

using Vectormath::Aos::Matrix4;
using Vectormath::Aos::Point3;
using Vectormath::Aos::Vector3;

TEST(CoastRace, VariantsApplyTagFogAndLight)
{
    struct Case
    {
        const char16_t* path;
        const char16_t* name;
        const char16_t* scenery; // the piece's scenery group after the tag
        int fogColour;           // 0xRRGGBB
        int lightLevel;          // red of light node 1 (day 255, night 130, dusk 200, storm 145)
    };
    // Dusk and storm have no scenery of their own: the pieces keep their authored (day) group.
    const Case cases[] = {{kDayVariant, u"coast_day", u"scen_day1", 0xC8D2E1, 255},
                          {kNightVariant, u"coast_night", u"scen_night1", 0x080A18, 130},
                          {kDuskVariant, u"coast_dusk", u"scen_day1", 0xD7966E, 200},
                          {kStormVariant, u"coast_storm", u"scen_day1", 0x5A5F69, 145}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(zo::StringToStdString(c.name));
        CoastTrack coast;
        const std::shared_ptr<layers::VLMScene> race = coast.Race(c.path, c.name);
        ASSERT_TRUE(race->GetEnvironmentVariant());
        const TrackComponent& track = *race->GetTrackComponent();
        EXPECT_EQ(track.GetScene(), race.get());
        for (const auto& piece : track.GetTrackPieces())
        {
            ASSERT_TRUE(piece->GetSceneryGroup());
            EXPECT_EQ(piece->GetSceneryGroup()->GetOwner()->GetName(), c.scenery);
        }
        ASSERT_TRUE(track.GetFog());
        EXPECT_EQ(track.GetFog()->GetFog()->GetColor() & 0xFFFFFF, c.fogColour);
        const auto& node = track.GetMainPath()->GetLightNodes()[1];
        EXPECT_EQ(node->GetColour().r, c.lightLevel);
    }
}

// At every time of day every surface of the circuit (road, land, beach, scenery, the lamps' light
// and the sky) is drawn with its own picture: the variant's name for the day's texture is a file
// the data has, and no mesh is left with the one-pixel stand-in the model file holds in its place.
TEST(CoastRace, EveryTimeOfDayDrawsEverySurfaceWithItsTexture)
{
    const std::pair<const char16_t*, const char*> variants[] = {
        {kDayVariant, "day"}, {kNightVariant, "night"}, {kDuskVariant, "dusk"}, {kStormVariant, "storm"}};
    for (const auto& [path, time] : variants)
    {
        SCOPED_TRACE(time);
        CoastTrack coast;
        const std::string name = std::string("coast_") + time;
        auto variant = coast.LoadVariant(path, zo::StringFromCString(name.c_str()).c_str());
        ASSERT_TRUE(variant);
        for (const char* surface : {"road", "land", "beach", "scenery", "sky", "sea"})
        {
            const std::string folder = std::string("/published/textures/tracks/coast/coast_") + surface + "_";
            zo::String texture = zo::StringFromCString((folder + "day.m3g").c_str());
            variant->FilterTextureFilename(texture);
            EXPECT_EQ(zo::StringToStdString(texture), folder + time + ".m3g");
            zo::IFileSystem::FileInfo info;
            EXPECT_TRUE(zo::VFS::GetVFS()->GetFileInfo(texture, info)) << zo::StringToStdString(texture);
        }
        // The race scene as the event loader makes it: textures through the variant's names.
        coast.cache.textureFilenameFilter = [variant](zo::String& file) { variant->FilterTextureFilename(file); };
        auto race = std::make_shared<layers::VLMScene>();
        race->SetEnvironmentVariant(variant);
        ASSERT_TRUE(race->SetTrack(coast.Load(), zo::String(path)));
        coast.cache.textureFilenameFilter = nullptr;
        ASSERT_TRUE(race->GetTrackComponent());
        int meshes = 0;
        auto textured = [&meshes](zo::componentsold::m3g::MeshComponent& component) {
            ::m3g::Mesh* mesh = component.GetMesh();
            ASSERT_TRUE(mesh);
            const auto* appearance = dynamic_cast<const ::m3g::Appearance*>(mesh->GetAppearance(0));
            ASSERT_TRUE(appearance && appearance->GetTexture(0)) << zo::StringToStdString(component.GetOwner()->GetName());
            const ::m3g::Image2D* image = appearance->GetTexture(0)->GetImage();
            ASSERT_TRUE(image);
            EXPECT_GT(image->GetWidth(), 1) << "a stand-in left on " << zo::StringToStdString(component.GetOwner()->GetName());
            ++meshes;
        };
        for (const auto& piece : race->GetTrackComponent()->GetTrackPieces())
        {
            textured(*piece->GetMesh());
            for (const auto& mesh : piece->GetSceneryMeshes())
                textured(*mesh);
        }
        EXPECT_GE(meshes, 8 * 5);
    }
}

TEST(CoastRace, WithoutVariantNoTagAndWhiteAmbient)
{
    CoastTrack coast;
    const std::shared_ptr<layers::VLMScene> race = coast.Race(nullptr, nullptr);
    ASSERT_TRUE(race->GetTrackComponent());
    EXPECT_FALSE(race->GetEnvironmentVariant());
    // No tag: every alternative dropped, the authored groups kept; light nodes keep their own
    // (white) light.
    const TrackComponent& track = *race->GetTrackComponent();
    EXPECT_EQ(track.GetTrackPieces()[0]->GetSceneryGroup()->GetOwner()->GetName(), u"scen_day1");
    EXPECT_EQ(track.GetMainPath()->CalculateLightingPointInfo(100.0f, false).colour.GetARGB(), 0xFFFFFFFFu);
}

TEST(CoastRace, LightInterpolatesAcrossTheStartLine)
{
    CoastTrack coast;
    const std::shared_ptr<layers::VLMScene> race = coast.Race(kNightVariant, u"coast_night");
    const PathComponent& main = *race->GetTrackComponent()->GetMainPath();
    const auto& nodes = main.GetLightNodes();
    ASSERT_EQ(nodes.size(), 6u);
    // The last node stands at 1000 m and leads on to the first at 0, across the line.
    for (const float d : {1100.0f, kMainLength - 50.0f})
    {
        const float t = (d - 1000.0f) / (kMainLength - 1000.0f);
        const lighting::AmbientLightingPointInfo light = main.CalculateLightingPointInfo(d, false);
        const lighting::AmbientLightingPointInfo lerp = lighting::AmbientLightingPointInfo::Lerp(*nodes[5], *nodes[0], t);
        EXPECT_EQ(light.colour.GetARGB(), lerp.colour.GetARGB()) << d;
        EXPECT_NE(light.colour.GetARGB(), nodes[5]->GetColour().GetARGB()) << d;
    }
}

// The walls the cars meet: none on the road of either path, where the shortcut forks off and
// rejoins and one road's roadside posts would otherwise stand on the other's carriageway; one
// at every chevron board outside the big bend, where a car that runs wide gets to, above the
// height of the posts (which are walls already).
TEST(CoastRace, WallsStandBesideTheRoadsAndAtTheChevronBoards)
{
    CoastTrack coast;
    const std::shared_ptr<layers::VLMScene> race = coast.Race(kDayVariant, u"coast_day");
    ASSERT_TRUE(race->GetPhysicsWorld());
    physics::PhysicsWorld& world = *race->GetPhysicsWorld();
    // One step, as the race has taken before any car moves: the bodies' boxes are placed.
    world.StepSimulation(0.016f);
    for (const auto& path : race->GetTrackComponent()->GetPaths())
    {
        const float start = path->GetStartDistance(), end = path->GetEndDistance();
        for (const float lane : {-5.5f, -3.0f, 0.0f, 3.0f, 5.5f})
            for (float d = start; d + 1.0f <= end; d += 1.0f)
            {
                const Vector3 up(0.0f, 0.6f, 0.0f);
                const Vector3 from = path->GetSplinePointInfo({d, lane}).position + up;
                const Vector3 to = path->GetSplinePointInfo({d + 1.0f, lane}).position + up;
                ASSERT_EQ(world.ClearShareOfRay(from, to, physics::PhysicsWorld::kWallGroup), 1.0f)
                    << "a wall on the road at " << d << " m, " << lane << " m across, of "
                    << zo::StringToStdString(path->GetOwner()->GetName()) << " (" << from.getX() << ", " << from.getZ()
                    << ")";
            }
    }
    // The bend runs from 300 m round half a circle of 95 m; a board every 24 m from 12 m in,
    // 2 m beyond the verge's edge (9 m out), its board reaching 2.4 m across.
    const PathComponent& main = *race->GetTrackComponent()->GetMainPath();
    const Vector3 up(0.0f, 1.5f, 0.0f);
    int boards = 0;
    for (float d = 312.0f; d < 300.0f + kPi * 95.0f; d += 24.0f)
    {
        bool stopped = false;
        for (const float out : {-11.4f, 11.4f})
        {
            const Vector3 from = main.GetSplinePointInfo({d - 3.0f, out}).position + up;
            const Vector3 to = main.GetSplinePointInfo({d + 3.0f, out}).position + up;
            stopped = stopped || world.ClearShareOfRay(from, to, physics::PhysicsWorld::kWallGroup) < 1.0f;
        }
        EXPECT_TRUE(stopped) << "nothing stops a car at the board at " << d << " m";
        ++boards;
    }
    EXPECT_EQ(boards, 12);
}

// A camera at the start line looking along the road (-Z of the camera is +X of the world).
Matrix4 StartCamera(const Vector3& at)
{
    return Matrix4::lookAt(Point3(at), Point3(at + Vector3(1, 0, 0)), Vector3(0, 1, 0));
}

TEST(CoastRace, CullerHidesFarAndOutOfViewPiecesThenLayersTheRest)
{
    CoastTrack coast;
    const std::shared_ptr<layers::VLMScene> race = coast.Race(kNightVariant, u"coast_night");
    TrackCuller& culler = race->GetTrackCuller();
    const auto& pieces = race->GetTrackComponent()->GetTrackPieces();
    // Bound: every piece hidden until the first pass.
    for (const auto& piece : pieces)
        EXPECT_TRUE(piece->culled);

    // The distance test alone (a frustum that holds everything): 499 m from the box is in,
    // 501 m out, whatever the camera's height.
    const general::math::CullingFrustum everything(Matrix4::orthographic(-1e5f, 1e5f, -1e5f, 1e5f, -1e5f, 1e5f));
    const TrackPieceComponent& first = *pieces[0];
    const float edge = first.GetVisibleBounds().centre.getX() + first.GetVisibleBounds().halfExtents.getX();
    for (const auto& [distance, cull] : {std::pair{499.0f, false}, std::pair{501.0f, true}})
    {
        bool tooFar = false;
        const Vector3 camera(edge + distance, 300.0f, first.GetVisibleBounds().centre.getZ());
        EXPECT_EQ(culler.ShouldCull(&first, camera, camera, everything, tooFar), cull) << distance;
        EXPECT_EQ(tooFar, cull) << distance;
    }

    // From the start line looking along the start straight with a 60 degree view: the pieces
    // ahead are drawn, the bend behind the camera is not.
    const Matrix4 world = inverse(StartCamera(Vector3(5, 3, 0)));
    const Matrix4 projection = Matrix4::perspective(60.0f * kPi / 180.0f, 16.0f / 9.0f, 0.5f, 1000.0f);
    race->UpdateTrackView(world, projection * inverse(world));
    const auto& visible = culler.GetVisiblePieces();
    auto shown = [&](const char16_t* name) {
        for (const auto& piece : visible)
            if (piece->GetPrefabName() == name)
                return true;
        return false;
    };
    EXPECT_TRUE(shown(u"piece_0"));
    EXPECT_TRUE(shown(u"piece_1"));
    EXPECT_FALSE(shown(u"piece_6")); // the bend behind the camera
    for (const auto& piece : pieces)
    {
        EXPECT_EQ(piece->GetMesh()->IsVisible(), !piece->culled);
        EXPECT_EQ(piece->GetSceneryGroup()->IsVisible(), !piece->culled);
    }

    // The layerer: one road layer each from -99, the opaque scenery (lamps, land, props) one
    // layer a piece from -20; the night's pools of light under the lamps blend and stay at 0.
    ASSERT_GE(visible.size(), 2u);
    int blended = 0;
    for (size_t i = 0; i < visible.size(); ++i)
    {
        EXPECT_EQ(visible[i]->GetMesh()->GetMesh()->GetAppearance(0)->GetLayer(), -99 + int(i));
        for (const auto& mesh : visible[i]->GetSceneryMeshes())
        {
            const auto* appearance = mesh->GetMesh()->GetAppearance(0);
            const ::m3g::CompositingMode* mode = appearance->GetCompositingMode();
            const bool opaque = !mode || mode->GetBlending() == ::m3g::CompositingMode::REPLACE;
            EXPECT_EQ(appearance->GetLayer(), opaque ? -20 + int(i) : 0) << zo::StringToStdString(mesh->GetOwner()->GetName());
            blended += !opaque;
        }
    }
    EXPECT_GT(blended, 0);
}

// A race run with nothing drawn keeps of the track view what the race reads: the pieces'
// marks, which their props' collision follows, come out as a drawn pass gives them, while the
// scenery's stretches keep the visibility they had.
TEST(CoastRace, UndrawnTrackViewMarksThePiecesAsTheDrawnOneAndLeavesTheScenery)
{
    CoastTrack coast;
    const std::shared_ptr<layers::VLMScene> race = coast.Race(kNightVariant, u"coast_night");
    const auto& pieces = race->GetTrackComponent()->GetTrackPieces();
    const Matrix4 projection = Matrix4::perspective(60.0f * kPi / 180.0f, 16.0f / 9.0f, 0.5f, 1000.0f);
    // Along the start straight, then back the other way: pieces come into view and leave it.
    const Matrix4 views[] = {inverse(StartCamera(Vector3(5, 3, 0))),
                             inverse(Matrix4::lookAt(Point3(200, 3, 0), Point3(199, 3, 0), Vector3(0, 1, 0)))};
    struct Marks
    {
        std::vector<bool> culled, collidables, scenery;
    };
    auto marks = [&] {
        Marks m;
        for (const auto& piece : pieces)
        {
            m.culled.push_back(piece->culled);
            for (const auto& collidable : piece->GetTrackCollidables())
                m.collidables.push_back(collidable && collidable->GetOwner()->IsEnabled());
            for (const auto& mesh : piece->GetSceneryMeshes())
                m.scenery.push_back(mesh && mesh->IsVisible());
        }
        return m;
    };
    std::vector<Marks> drawn;
    for (const Matrix4& world : views)
    {
        race->UpdateTrackView(world, projection * inverse(world));
        drawn.push_back(marks());
    }
    race->SetDrawn(false);
    const std::vector<bool> sceneryBefore = marks().scenery;
    for (size_t i = 0; i < std::size(views); ++i)
    {
        race->UpdateTrackView(views[i], projection * inverse(views[i]));
        const Marks undrawn = marks();
        EXPECT_EQ(undrawn.culled, drawn[i].culled) << "view " << i;
        EXPECT_EQ(undrawn.collidables, drawn[i].collidables) << "view " << i;
        EXPECT_EQ(undrawn.scenery, sceneryBefore) << "view " << i;
    }
    // The two views do differ, so the marks above followed the camera.
    EXPECT_NE(drawn[0].culled, drawn[1].culled);
}

} // namespace
} // namespace velmor::track::test
