// The desert and the mountain tracks (data/generators/track_places.cpp) as the game reads them:
// each loads race-ready with its pieces, paths and lines, a car driven round finds a piece, a
// main-path distance and the ground under it everywhere, the shortcut leaves and rejoins the
// main path, and every time of day an event names loads with the textures it swaps in.

#include "CoastTrack.h"

#include "general/math/CullingFrustum.h"
#include "velmor/physics/RigidBodyComponent.h"
#include "velmor/track/CheckLineComponent.h"
#include "velmor/track/FogComponent.h"
#include "velmor/track/PathComponent.h"
#include "velmor/track/SceneryDetailComponent.h"
#include "velmor/track/SkydomeComponent.h"
#include "velmor/track/TrackComponent.h"
#include "velmor/track/TrackCuller.h"
#include "velmor/track/TrackFixedPositionComponent.h"
#include "velmor/track/TrackPieceComponent.h"
#include "velmor/track/TrackPositionComponent.h"
#include "velmor/track/TrackSplineComponent.h"

#include "zo/componentsold/m3g/MeshComponent.h"

#include "microedition/m3g/Fog.h"
#include "microedition/m3g/Image2D.h"
#include "microedition/m3g/IndexBuffer.h"
#include "microedition/m3g/Mesh.h"
#include "microedition/m3g/Submesh.h"
#include "microedition/m3g/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace velmor::track::test {
namespace {

using Vectormath::Aos::Vector3;
using zo::componentsold::Actor;
using zo::componentsold::Component;

struct Place
{
    const char* name;
    std::vector<const char*> times; // every time of day an event or the quick race names
    float climb;                    // at least this between the main path's lowest and highest point
};
const Place kPlaces[] = {{"desert", {"day", "dusk", "night"}, 8.0f}, {"mountain", {"day", "dusk", "night", "storm"}, 40.0f}};

zo::String Path(const std::string& path) { return zo::StringFromCString(path.c_str()); }
zo::String ScenePath(const Place& p) { return Path(std::string("/published/tracks/") + p.name + "/" + p.name + ".scene.sb"); }
zo::String VariantPath(const Place& p, const std::string& time)
{
    return Path(std::string("/published/environments/") + p.name + "_" + time + ".prefabs.sb");
}

class PlaceTracks : public ::testing::TestWithParam<Place>
{
protected:
    TrackLoader::Result Load() { return data.Load(ScenePath(GetParam())); }

    CoastTrack data; // mounts the data and registers the component types
};

std::string NameOf(const Component& component)
{
    return component.GetOwner() ? zo::StringToStdString(component.GetOwner()->GetName()) : std::string();
}

TEST_P(PlaceTracks, LoadsRaceReadyWithLinesPathsAndLanes)
{
    const TrackLoader::Result result = Load();
    ASSERT_TRUE(result.track) << GetParam().name;
    const TrackComponent& track = *result.track;
    EXPECT_TRUE(track.IsLooped());
    EXPECT_TRUE(track.GetSkydome());
    EXPECT_TRUE(track.GetFog());
    ASSERT_TRUE(result.startPiece);
    EXPECT_EQ(result.startPiece->GetPrefabName(), u"piece_0");

    // A lap of 2 km or more, and one side path that leaves it and comes back further on.
    ASSERT_EQ(track.GetPaths().size(), 2u);
    const PathComponent& main = *track.GetMainPath();
    const PathComponent& shortcut = *track.GetPaths()[1];
    EXPECT_GE((main.GetEndDistance() - main.GetStartDistance()), 2000.0f);
    EXPECT_GT(shortcut.GetEndMainPathDistance(), shortcut.GetStartMainPathDistance());
    EXPECT_LT((shortcut.GetEndDistance() - shortcut.GetStartDistance()), shortcut.GetEndMainPathDistance() - shortcut.GetStartMainPathDistance())
        << "the shortcut is shorter than the main road it cuts out";
    for (const float end : {shortcut.GetStartMainPathDistance(), shortcut.GetEndMainPathDistance()})
    {
        const Vector3 onMain = main.GetSplinePointInfo({end, 0.0f}).position;
        const Vector3 onShortcut = shortcut.GetSplinePointInfo({shortcut.MapMainPathToCurrentPath(end), 0.0f}).position;
        EXPECT_LT(length(onMain - onShortcut), 0.5f) << "the shortcut's end at main-path distance " << end;
    }

    // The lines the modes name, each on the main path; the route's four lines in order round
    // the lap.
    std::map<std::string, float> lines;
    for (const auto& line : result.checkLines)
        if (auto position = Get<TrackFixedPositionComponent>(line->GetOwner()->shared_from_this()))
            lines[NameOf(*line)] = position->GetDistance();
    for (const char* name : {"start_line", "check_1", "check_2", "route_1", "route_2", "route_3", "route_4"})
        EXPECT_TRUE(lines.count(name)) << name;
    EXPECT_TRUE(result.scene->GetActor(u"finish_line"));
    bool routeFound = false;
    for (const auto& list : result.checkLineLists)
    {
        if (NameOf(*list) != "checkpoint_route")
            continue;
        routeFound = true;
        ASSERT_EQ(list->GetCheckLines().size(), 4u);
        float last = 0.0f;
        for (const auto& line : list->GetCheckLines())
        {
            ASSERT_TRUE(line);
            const float at = lines[NameOf(*line)];
            EXPECT_GT(at, last) << NameOf(*line);
            last = at;
        }
        EXPECT_GT(last, (main.GetEndDistance() - main.GetStartDistance()) - 10.0f) << "the route's last line is the finish";
    }
    EXPECT_TRUE(routeFound);

    // Every piece: a spline with traffic lanes both ways, a height map, road and scenery
    // meshes; ground and walls collide.
    for (const auto& piece : track.GetTrackPieces())
    {
        SCOPED_TRACE(zo::StringToStdString(piece->GetPrefabName()));
        ASSERT_EQ(piece->GetSplines().size(), 1u);
        EXPECT_EQ(piece->GetSplines()[0]->GetForwardTrafficLanes().size(), 1u);
        EXPECT_EQ(piece->GetSplines()[0]->GetReverseTrafficLanes().size(), 1u);
        EXPECT_TRUE(piece->GetSceneryGroup());
    }
    const std::shared_ptr<Actor> root = result.scene->GetActor(u"track_info");
    for (const auto& [name, group] : {std::pair{u"ground_collider", 8}, std::pair{u"wall_collider", 16}})
    {
        auto body = Get<physics::RigidBodyComponent>(root->FindRelativeActor(name));
        ASSERT_TRUE(body) << zo::StringToStdString(name);
        EXPECT_EQ(body->GetCollisionGroup(), group);
    }
    EXPECT_FALSE(main.GetLightNodes().empty());
}

TEST_P(PlaceTracks, RoadblocksStandAcrossTheRoad)
{
    const TrackLoader::Result result = Load();
    ASSERT_TRUE(result.track);
    ExpectRoadblocksAcrossTheRoad(result);
}

// A kinematic car driven a lap and a bit along the main path's centre line, and then along the
// shortcut: it is on a piece everywhere, its main-path distance follows, the height maps give
// the road's height, and the road climbs and falls as the place does.
TEST_P(PlaceTracks, CarDrivenRoundFindsPiecesAndGround)
{
    const TrackLoader::Result result = Load();
    ASSERT_TRUE(result.track);
    const TrackComponent& track = *result.track;
    KinematicCar car(result);
    const TrackPositionComponent* position = car.position;
    const PathComponent& main = *track.GetMainPath();
    float lowest = 1e9f, highest = -1e9f;
    for (float d = 0.5f; d < 1.1f * (main.GetEndDistance() - main.GetStartDistance()); d += 5.0f)
    {
        const TrackSplinePointInfo on = main.GetSplinePointInfo({d, 0.0f});
        car.Place(on);
        ASSERT_TRUE(position->GetTrackPiece()) << d;
        EXPECT_NEAR(position->GetMainPathDistance(), main.GetNormalisedDistance(d), 0.5f) << d;
        EXPECT_EQ(position->GetDirection(), TrackCarDirection::Forward) << d;
        float height = 0.0f;
        ASSERT_TRUE(track.GetHeight(on.position, height)) << d;
        EXPECT_NEAR(height, on.position.getY(), 0.2f) << d;
        // Across the road too: it lies level from kerb to kerb.
        for (const float offset : {-5.0f, 5.0f})
        {
            const TrackSplinePointInfo side = main.GetSplinePointInfo({d, offset});
            ASSERT_TRUE(track.GetHeight(side.position, height)) << d << " " << offset;
            EXPECT_NEAR(height, on.position.getY(), 0.3f) << d << " " << offset;
        }
        lowest = std::min(lowest, on.position.getY()), highest = std::max(highest, on.position.getY());
    }
    EXPECT_GE(highest - lowest, GetParam().climb);

    const PathComponent& shortcut = *track.GetPaths()[1];
    float last = -1.0f;
    for (float d = shortcut.GetStartDistance() + 2.0f; d < shortcut.GetEndDistance() - 2.0f; d += 5.0f)
    {
        car.Place(shortcut.GetSplinePointInfo({d, 0.0f}));
        ASSERT_TRUE(position->GetTrackPiece()) << d;
        const float mainDistance = position->GetMainPathDistance();
        EXPECT_GE(mainDistance, shortcut.GetStartMainPathDistance() - 1.0f) << d;
        EXPECT_LE(mainDistance, shortcut.GetEndMainPathDistance() + 1.0f) << d;
        EXPECT_GE(mainDistance, last - 0.5f) << "the main-path distance runs on along the shortcut at " << d;
        last = mainDistance;
    }
}

// Every time of day: the variant's tag, fog and light, and every texture the track's model
// names, with the variant's replacement applied, is a file the data has.
TEST_P(PlaceTracks, EveryTimeOfDayLoadsWithItsTextures)
{
    const Place& p = GetParam();
    for (const char* time : p.times)
    {
        SCOPED_TRACE(time);
        const zo::String path = VariantPath(p, time);
        auto variant = data.LoadVariant(path.c_str(), Path(std::string(p.name) + "_" + time).c_str());
        ASSERT_TRUE(variant);
        EXPECT_EQ(variant->visibilityTag, Path(time));
        ASSERT_TRUE(variant->fogReplacement);
        for (const char* surface : {"road", "ground", "scenery", "sky"})
        {
            zo::String texture = Path(std::string("/published/textures/tracks/") + p.name + "/" + p.name + "_" + surface + "_day.m3g");
            variant->FilterTextureFilename(texture);
            EXPECT_EQ(texture, Path(std::string("/published/textures/tracks/") + p.name + "/" + p.name + "_" + surface + "_" + time + ".m3g"));
            zo::IFileSystem::FileInfo info;
            EXPECT_TRUE(zo::VFS::GetVFS()->GetFileInfo(texture, info)) << zo::StringToStdString(texture);
        }
        // The race scene as the event loader makes it: textures through the variant's names.
        data.cache.textureFilenameFilter = [variant](zo::String& name) { variant->FilterTextureFilename(name); };
        auto race = std::make_shared<layers::VLMScene>();
        race->SetEnvironmentVariant(variant);
        ASSERT_TRUE(race->SetTrack(Load(), path));
        data.cache.textureFilenameFilter = nullptr;
        ASSERT_TRUE(race->GetTrackComponent());
        ASSERT_TRUE(race->GetTrackComponent()->GetFog());
        EXPECT_EQ(race->GetTrackComponent()->GetFog()->GetFog()->GetColor() & 0xFFFFFF,
                  variant->fogReplacement->GetFog()->GetColor() & 0xFFFFFF);
        // The stars are drawn at night; by day their texture is all clear, and a dome that
        // changes no pixel is not drawn at all.
        const auto& dome = race->GetTrackComponent()->GetSkydome();
        ASSERT_TRUE(dome && dome->GetOwner());
        korvstl::vector<zo::componentsold::component_ptr<zo::componentsold::m3g::MeshComponent>> meshes;
        Actor::GetComponentsInChildren<zo::componentsold::m3g::MeshComponent>(dome->GetOwner()->shared_from_this(), meshes);
        int stars = 0, sky = 0;
        for (const auto& mesh : meshes)
        {
            if (NameOf(*mesh) == "stars")
            {
                ++stars;
                EXPECT_EQ(mesh->IsVisible(), std::string(time) == "night");
            }
            else
            {
                ++sky;
                EXPECT_TRUE(mesh->IsVisible()) << NameOf(*mesh);
            }
        }
        EXPECT_EQ(stars, 1);
        EXPECT_GT(sky, 0);
    }
}

// Half way along the start straight, looking down it: the culler draws the scenery stretches
// ahead and hides those behind the camera, even on the piece the camera stands on (a piece's
// scenery drawn whole costs the frame as much as the rest of the view). Every place, the coast
// included.
class SceneryStretches : public ::testing::TestWithParam<const char*>
{
protected:
    // The place's race scene, culled from 3 m above the main path `from` metres along it,
    // looking 10 m further along; `at` and `forward` are the camera's place and heading.
    std::shared_ptr<layers::VLMScene> LookAlongTheMainPath(float from, Vector3& at, Vector3& forward)
    {
        using Vectormath::Aos::Matrix4;
        using Vectormath::Aos::Point3;
        const std::string place(GetParam());
        const TrackLoader::Result loaded = data.Load(Path("/published/tracks/" + place + "/" + place + ".scene.sb"));
        auto race = std::make_shared<layers::VLMScene>();
        if (!race->SetTrack(loaded, zo::String()))
            return nullptr;
        const PathComponent& main = *race->GetTrackComponent()->GetMainPath();
        at = main.GetSplinePointInfo({from, 0.0f}).position + Vector3(0.0f, 3.0f, 0.0f);
        const Vector3 ahead = main.GetSplinePointInfo({from + 10.0f, 0.0f}).position + Vector3(0.0f, 3.0f, 0.0f);
        forward = normalize(ahead - at);
        const Matrix4 world = inverse(Matrix4::lookAt(Point3(at), Point3(ahead), Vector3(0.0f, 1.0f, 0.0f)));
        const Matrix4 projection = Matrix4::perspective(60.0f * 3.14159265f / 180.0f, 1.5f, 0.5f, 500.0f);
        viewProjection = projection * inverse(world);
        race->UpdateTrackView(world, viewProjection);
        return race;
    }

    CoastTrack data;
    Vectormath::Aos::Matrix4 viewProjection = Vectormath::Aos::Matrix4::identity();
};

TEST_P(SceneryStretches, CullerDrawsOnlyTheStretchesInView)
{
    Vector3 at(0.0f), forward(0.0f);
    const std::shared_ptr<layers::VLMScene> race = LookAlongTheMainPath(100.0f, at, forward);
    ASSERT_TRUE(race);

    int behind = 0, inFront = 0;
    for (const auto& piece : race->GetTrackCuller().GetVisiblePieces())
    {
        const auto& meshes = piece->GetSceneryMeshes();
        const auto& boxes = piece->GetSceneryBounds();
        const auto& distances = piece->GetSceneryDistances();
        ASSERT_EQ(meshes.size(), boxes.size());
        ASSERT_EQ(meshes.size(), distances.size());
        for (size_t i = 0; i < meshes.size(); ++i)
        {
            // The box's nearest and farthest reach along the view from the camera.
            float nearest = 1e9f, farthest = -1e9f;
            for (const float x : {boxes[i].minimum.getX(), boxes[i].maximum.getX()})
                for (const float y : {boxes[i].minimum.getY(), boxes[i].maximum.getY()})
                    for (const float z : {boxes[i].minimum.getZ(), boxes[i].maximum.getZ()})
                    {
                        const float along = dot(Vector3(x, y, z) - at, forward);
                        nearest = std::min(nearest, along), farthest = std::max(farthest, along);
                    }
            const std::string name = zo::StringToStdString(piece->GetPrefabName()) + "/" + NameOf(*meshes[i]);
            if (farthest < -1.0f)
            {
                EXPECT_FALSE(meshes[i]->IsVisible()) << name << " lies wholly behind the camera and is drawn";
                ++behind;
            }
            // Straight ahead within 150 m, across the road: in view (in full or in its far
            // shapes, whichever its distance asks for).
            const Vector3 centre = boxes[i].centre;
            const float across = length(centre - at - forward * dot(centre - at, forward));
            if (nearest > 1.0f && nearest < 150.0f && across < boxes[i].halfExtents.getX() + boxes[i].halfExtents.getZ() &&
                distances[i].Shows(TrackCuller::HorizontalDistance(boxes[i], at)))
            {
                EXPECT_TRUE(meshes[i]->IsVisible()) << name << " lies ahead of the camera and is not drawn";
                ++inFront;
            }
        }
    }
    EXPECT_GT(behind, 0) << "no scenery of a drawn piece lies behind the camera: the stretches are too long to cull";
    EXPECT_GT(inFront, 0) << "no scenery ahead of the camera";
}

// Every stretch's props come twice: in full, drawn while the stretch's box is nearer the camera
// than 150 m across the ground, and in fewer triangles beyond. Whichever is in view, one of the
// two is drawn, never both and never neither (a stretch of trees must not blink out as the
// camera passes the distance).
TEST_P(SceneryStretches, PropsAreDrawnInFullNearAndInTheirFarShapesBeyond)
{
    Vector3 at(0.0f), forward(0.0f);
    const std::shared_ptr<layers::VLMScene> race = LookAlongTheMainPath(100.0f, at, forward);
    ASSERT_TRUE(race);
    int pairs = 0, full = 0, plain = 0;
    for (const auto& piece : race->GetTrackComponent()->GetTrackPieces())
    {
        const auto& meshes = piece->GetSceneryMeshes();
        const auto& boxes = piece->GetSceneryBounds();
        const auto& distances = piece->GetSceneryDistances();
        std::map<std::string, size_t> byName;
        for (size_t i = 0; i < meshes.size(); ++i)
            byName[NameOf(*meshes[i])] = i;
        for (const auto& [name, i] : byName)
        {
            if (name.rfind("props_", 0) != 0)
                continue;
            const auto far = byName.find("far_" + name.substr(6));
            const std::string where = zo::StringToStdString(piece->GetPrefabName()) + "/" + name;
            ASSERT_NE(far, byName.end()) << where << " has no far shapes";
            const size_t j = far->second;
            ++pairs;
            EXPECT_EQ(distances[i].nearDistance, 0.0f) << where;
            EXPECT_EQ(distances[i].farDistance, 150.0f) << where;
            EXPECT_EQ(distances[j].nearDistance, 150.0f) << where;
            EXPECT_EQ(distances[j].farDistance, std::numeric_limits<float>::infinity()) << where;
            EXPECT_LT(meshes[j]->GetMesh()->GetIndexBuffer(0)->GetIndexCount(), meshes[i]->GetMesh()->GetIndexBuffer(0)->GetIndexCount())
                << where << ": the far shapes cost as many triangles as the full ones";
            if (piece->culled)
                continue;
            const bool shownFull = meshes[i]->IsVisible(), shownFar = meshes[j]->IsVisible();
            EXPECT_FALSE(shownFull && shownFar) << where << " is drawn twice";
            const float distance = TrackCuller::HorizontalDistance(boxes[i], at);
            bool tooFar = false;
            if (TrackCuller::ShouldCull(boxes[i], at, general::math::CullingFrustum(viewProjection), tooFar))
                continue; // out of view: neither is drawn
            EXPECT_EQ(shownFull, distance < 150.0f) << where << " at " << distance << " m";
            EXPECT_EQ(shownFar, distance >= 150.0f) << where << " at " << distance << " m";
            full += shownFull, plain += shownFar;
        }
    }
    EXPECT_GT(pairs, 0);
    EXPECT_GT(full, 0) << "no stretch drawn in full near the camera";
    EXPECT_GT(plain, 0) << "no stretch drawn in its far shapes";
}

// Every stretch of every road comes in detail: as laid, drawn while the stretch's box is nearer
// the camera than the first coarser copy's distance across the ground, and in fewer triangles
// beyond, each copy from its distance to the next one's. Whichever distance the camera is at,
// a stretch in view is drawn unless the ground hides it from the camera's stretch of road: a
// coarser copy lies within its finer one's box, so that the two boxes' distances never leave a
// gap between the copies (a stretch of road must not blink out as the camera passes a distance).
TEST_P(SceneryStretches, RoadStretchesAreDrawnFromCoarserCopiesFarAway)
{
    int stretches = 0, coarser = 0, drawnCoarse = 0, drawnAsLaid = 0;
    for (const float from : {100.0f, 400.0f})
    {
        Vector3 at(0.0f), forward(0.0f);
        const std::shared_ptr<layers::VLMScene> race = LookAlongTheMainPath(from, at, forward);
        ASSERT_TRUE(race);
        TrackPieceComponent* under = nullptr;
        race->GetTrackComponent()->GetTrackPieceComponent(at, under);
        const RoadView view = race->GetTrackCuller().GetRoadView(at, under);
        for (const auto& piece : race->GetTrackComponent()->GetTrackPieces())
        {
            ::m3g::Mesh* road = piece->GetMesh() ? piece->GetMesh()->GetMesh() : nullptr;
            ASSERT_TRUE(road);
            const auto& boxes = piece->GetRoadPartBounds();
            const auto& distances = piece->GetRoadPartDistances();
            const std::string name = zo::StringToStdString(piece->GetPrefabName());
            ASSERT_EQ(boxes.size(), size_t(road->GetSubmeshCount())) << name;
            ASSERT_EQ(distances.size(), boxes.size()) << name;
            // Each copy's stretches by the stretch as laid whose box holds theirs.
            auto inside = [](const general::math::BoundingBox& part, const general::math::BoundingBox& whole) {
                const Vector3 low = part.centre - part.halfExtents - (whole.centre - whole.halfExtents);
                const Vector3 high = whole.centre + whole.halfExtents - (part.centre + part.halfExtents);
                return std::min({low.getX(), low.getY(), low.getZ(), high.getX(), high.getY(), high.getZ()}) > -0.01f;
            };
            std::vector<size_t> owner(boxes.size(), boxes.size());
            for (size_t j = 0; j < boxes.size(); ++j)
                for (size_t i = 0; i < boxes.size() && distances[j].nearDistance > 0.0f; ++i)
                    if (distances[i].nearDistance == 0.0f && inside(boxes[j], boxes[i]) &&
                        (owner[j] == boxes.size() ||
                         length(boxes[j].centre - boxes[i].centre) < length(boxes[j].centre - boxes[owner[j]].centre)))
                        owner[j] = i;
            for (size_t j = 0; j < boxes.size(); ++j)
                EXPECT_TRUE(distances[j].nearDistance == 0.0f || owner[j] < boxes.size())
                    << name << ": part " << j << " lies beyond the box of every stretch as laid";
            for (size_t i = 0; i < boxes.size(); ++i)
            {
                if (distances[i].nearDistance > 0.0f)
                    continue;
                std::vector<size_t> copies{i};
                for (size_t j = 0; j < boxes.size(); ++j)
                    if (owner[j] == i)
                        copies.push_back(j);
                std::sort(copies.begin(), copies.end(),
                          [&](size_t a, size_t b) { return distances[a].nearDistance < distances[b].nearDistance; });
                const std::string where = name + " stretch " + std::to_string(stretches++);
                for (size_t k = 0; k + 1 < copies.size(); ++k)
                {
                    EXPECT_EQ(distances[copies[k]].farDistance, distances[copies[k + 1]].nearDistance)
                        << where << " copy " << k;
                    EXPECT_LT(road->GetIndexBuffer(int(copies[k + 1]))->GetIndexCount(),
                              road->GetIndexBuffer(int(copies[k]))->GetIndexCount())
                        << where << ": a coarser copy costs as many triangles";
                }
                EXPECT_EQ(distances[copies.back()].farDistance, std::numeric_limits<float>::infinity()) << where;
                coarser += int(copies.size()) - 1;
                bool tooFar = false;
                if (piece->culled ||
                    TrackCuller::ShouldCull(boxes[i], at, general::math::CullingFrustum(viewProjection), tooFar))
                    continue;
                int shown = 0, hidden = 0;
                for (size_t k = 0; k < copies.size(); ++k)
                {
                    if (road->GetSubmesh(int(copies[k]))->IsVisible())
                        ++shown, (k == 0 ? drawnAsLaid : drawnCoarse) += 1;
                    const auto* detail = distances[copies[k]].detail;
                    hidden += detail && detail->IsPartHiddenFrom(copies[k], view) ? 1 : 0;
                }
                const float distance = TrackCuller::HorizontalDistance(boxes[i], at);
                EXPECT_GE(shown + hidden, 1) << where << " is in view at " << distance << " m and not drawn";
                if (copies.size() > 1 && distance < distances[copies[1]].nearDistance - 1.0f)
                {
                    EXPECT_EQ(shown, 1) << where << " is drawn twice at " << distance << " m";
                    EXPECT_TRUE(road->GetSubmesh(int(i))->IsVisible())
                        << where << " is drawn coarse at " << distance << " m";
                }
            }
        }
    }
    EXPECT_GT(stretches, 0);
    EXPECT_GT(coarser, 0) << "no stretch of road has a coarser copy";
    EXPECT_GT(drawnAsLaid, 0) << "no stretch drawn as laid near the camera";
    EXPECT_GT(drawnCoarse, 0) << "no stretch drawn from a coarser copy";
}

// Every time of day of every place gives the race cars its own reflection pictures, the cops'
// and the racers' (the cars' paint shows the place's sky instead of none).
TEST(PlaceReflections, EveryTimeOfDayOfEveryPlaceHasTheCarsReflections)
{
    CoastTrack data;
    const std::vector<Place> places = {{"coast", {"day", "dusk", "night", "storm"}, 0.0f}, kPlaces[0], kPlaces[1]};
    for (const Place& p : places)
        for (const char* time : p.times)
        {
            SCOPED_TRACE(std::string(p.name) + "_" + time);
            auto variant = data.LoadVariant(VariantPath(p, time).c_str(), Path(std::string(p.name) + "_" + time).c_str());
            ASSERT_TRUE(variant);
            for (const auto* map : {&variant->copEnvironmentMap, &variant->racerEnvironmentMap})
            {
                ASSERT_TRUE(*map);
                ASSERT_TRUE((*map)->GetImage());
                EXPECT_EQ((*map)->GetImage()->GetWidth(), 64);
            }
            EXPECT_NE(variant->copEnvironmentMap.get(), variant->racerEnvironmentMap.get());
        }
}

INSTANTIATE_TEST_SUITE_P(Places, SceneryStretches, ::testing::Values("coast", "desert", "mountain"));
INSTANTIATE_TEST_SUITE_P(Places, PlaceTracks, ::testing::ValuesIn(kPlaces),
                         [](const ::testing::TestParamInfo<Place>& info) { return std::string(info.param.name); });

} // namespace
} // namespace velmor::track::test
