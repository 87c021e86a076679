// The track's rules on small synthetic fixtures, one table each: spline forward and inverse
// mapping, path wraps, mapping and signed distances, piece boxes and tag names, bilinear
// heights, light interpolation and the texture-name filter. The components are read from
// records made here, linked through a lookup by name, as the scene loader links them.

#include "velmor/lighting/AmbientLightingNodeComponent.h"
#include "velmor/lighting/AmbientLightingPointInfo.h"
#include "velmor/track/EnvironmentVariantComponent.h"
#include "velmor/track/HeightMapLoader.h"
#include "velmor/track/PathComponent.h"
#include "velmor/track/PathNodeComponent.h"
#include "velmor/track/TrackLoader.h"
#include "velmor/track/TrackPieceComponent.h"
#include "velmor/track/TrackSplineComponent.h"
#include "zo/PosixFileSystem.h"
#include "zo/VFS.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/ISceneLookup.h"
#include "zo/componentsold/m3g/MeshComponent.h"
#include "zo/serialization/Database.h"
#include "zo/serialization/Handles.h"

#include "microedition/m3g/Appearance.h"
#include "microedition/m3g/CompositingMode.h"
#include "microedition/m3g/Mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <vector>

namespace {

using namespace velmor::track;
using Vectormath::Aos::Vector3;
using zo::componentsold::Component;
using zo::componentsold::component_ptr;
using zo::serialization::Array;
using zo::serialization::Database;
using zo::serialization::Object;
using zo::serialization::PrimitiveType;

// Owns the components of one fixture and resolves references to them by name.
class Parts : public zo::componentsold::ISceneLookup
{
public:
    // The fixtures have no assets behind them, so a component that asks for the collection gets
    // null.
    zo::componentsold::AssetCollection* GetAssetCollection() override { return nullptr; }
    // The type asked for is ignored and the name alone decides. A name that was not made gives an
    // empty pointer instead of an exception, unlike Get below.
    component_ptr<Component> FindComponent(const zo::String& path, const zo::componentsold::ComponentType&) override
    {
        auto it = m_Parts.find(path);
        return it == m_Parts.end() ? component_ptr<Component>() : component_ptr<Component>(it->second.get());
    }

    // Made first, read later, so that records may refer to parts not read yet.
    template <class T>
    T& Make(const zo::String& name)
    {
        // The part is held by pointer, so the returned reference stays good while further parts
        // are added to the map. Making a second part under the same name destroys the first, and
        // references to that one dangle.
        auto part = std::make_unique<T>();
        T& made = *part;
        m_Parts[name] = std::move(part);
        return made;
    }

    // T has to be the type the part was made with, because the cast is not checked. An unknown
    // name throws std::out_of_range from at().
    template <class T>
    T& Get(const zo::String& name)
    {
        return static_cast<T&>(*m_Parts.at(name));
    }

    Object Record() { return db.CreateObject(); }
    Object Vector(float x, float y, float z)
    {
        Object v = db.CreateObject();
        v.Set<float>(u"X", x);
        v.Set<float>(u"Y", y);
        v.Set<float>(u"Z", z);
        return v;
    }
    // A reference holds just the name under "path". The part it names can therefore still be
    // unread, but it has to be made before a component that refers to it looks it up.
    Object Reference(const zo::String& name)
    {
        Object reference = db.CreateObject();
        reference.Set<zo::String>(u"path", name);
        return reference;
    }
    // The array gets its full size first and is then filled by index. An empty list gives an array
    // of no elements, which the "no nodes" spline below relies on.
    Array Objects(const std::vector<Object>& objects)
    {
        Array array = db.CreateArray({PrimitiveType::ObjectRef, 0}, int(objects.size()));
        for (size_t i = 0; i < objects.size(); ++i)
            array.Set<Object>(int(i), objects[i]);
        return array;
    }

    // The distance counts along the spline itself, not along the path: both straights of the
    // circuit below run from 0 to 500, and the spline's start distance puts them in their place.
    struct Node
    {
        float distance;
        Vector3 position;
        Vector3 tangent;
    };
    // A spline of the nodes, each node i with road widths -(4 + i) to 4 + i and track widths
    // -(6 + i) to 6 + i.
    TrackSplineComponent& Spline(const zo::String& name, const std::vector<Node>& nodes, float startDistance)
    {
        // The two arrays run in parallel: entry i of the widths belongs to entry i of the nodes.
        // Nothing here checks the distances, so unsorted or repeated ones reach LoadData as they
        // were given.
        std::vector<Object> structs, widths;
        for (size_t i = 0; i < nodes.size(); ++i)
        {
            Object node = Record();
            node.Set<float>(u"StartDistance", nodes[i].distance);
            // A node's length reaches to the next node, and the last one has none. Distances 0,
            // 100, 200 give lengths 100, 100, 0, and the decreasing pair 100, 0 gives -100, 0.
            node.Set<float>(u"Length", i + 1 < nodes.size() ? nodes[i + 1].distance - nodes[i].distance : 0.0f);
            node.Set<Object>(u"Position", Vector(nodes[i].position.getX(), nodes[i].position.getY(), nodes[i].position.getZ()));
            node.Set<Object>(u"Tangent", Vector(nodes[i].tangent.getX(), nodes[i].tangent.getY(), nodes[i].tangent.getZ()));
            structs.push_back(node);
            Object width = Record();
            // The widths grow by one per node so that a result tells which nodes it came from:
            // halfway between nodes 0 and 1 the minimum road width is -4.5 and the maximum track
            // width 6.5.
            width.Set<float>(u"MinimumRoadWidth", -4.0f - float(i));
            width.Set<float>(u"MaximumRoadWidth", 4.0f + float(i));
            width.Set<float>(u"MinimumTrackWidth", -6.0f - float(i));
            width.Set<float>(u"MaximumTrackWidth", 6.0f + float(i));
            widths.push_back(width);
        }
        Object record = Record();
        record.Set<Array>(u"NodesStructs", Objects(structs));
        record.Set<Array>(u"TrackWidths", Objects(widths));
        record.Set<float>(u"Length", nodes.empty() ? 0.0f : nodes.back().distance - nodes.front().distance);
        record.Set<float>(u"StartDistance", startDistance);
        // Unlike Make, which returns a part still to be read, this hands back a spline that has
        // already loaded its record.
        TrackSplineComponent& spline = Make<TrackSplineComponent>(name);
        spline.LoadData(*this, record);
        return spline;
    }

    Database db;

private:
    std::map<zo::String, std::unique_ptr<Component>> m_Parts;
};

// Compares axis by axis, so the tolerance applies to each coordinate and not to the length of the
// difference. A tolerance of 0 asks for exact equality. The text names the table row that failed.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance, const char* what)
{
    EXPECT_NEAR(actual.getX(), expected.getX(), tolerance) << what;
    EXPECT_NEAR(actual.getY(), expected.getY(), tolerance) << what;
    EXPECT_NEAR(actual.getZ(), expected.getZ(), tolerance) << what;
}

const Vector3 kAlongX(1.0f, 0.0f, 0.0f);

// Nodes every 100 m along X, tangent along X: the Hermite curve is the straight line.
TrackSplineComponent& StraightSpline(Parts& parts, const zo::String& name, int nodes)
{
    std::vector<Parts::Node> list;
    for (int i = 0; i < nodes; ++i)
        list.push_back({100.0f * float(i), Vector3(100.0f * float(i), 0.0f, 0.0f), kAlongX});
    return parts.Spline(name, list, 0.0f);
}

TEST(TrackTables, SplineForwardEvaluation)
{
    Parts parts;
    const TrackSplineComponent& spline = StraightSpline(parts, u"spline", 3);
    const struct
    {
        const char* name;
        float distance, offset;
        Vector3 position, splinePosition;
    } cases[] = {
        {"mid segment", 50.0f, 0.0f, {50, 0, 0}, {50, 0, 0}},
        {"offset to the normal's side", 50.0f, 2.0f, {50, 0, 2}, {50, 0, 0}},
        {"negative zero offset", 50.0f, -0.0f, {50, 0, 0}, {50, 0, 0}},
        {"start", 0.0f, 0.0f, {0, 0, 0}, {0, 0, 0}},
        {"on the inner node", 100.0f, 0.0f, {100, 0, 0}, {100, 0, 0}},
        {"before the first node clamps", -10.0f, 0.0f, {0, 0, 0}, {0, 0, 0}},
        {"past the last node: the last segment's end", 250.0f, 1.0f, {200, 0, 1}, {200, 0, 0}},
    };
    for (const auto& c : cases)
    {
        // The spline position stays on the curve, while the position is moved along the normal by
        // the lateral offset. At distance 50 with offset 2 they are (50, 0, 0) and (50, 0, 2),
        // since the normal of a tangent along +X is +Z here. The clamped rows must still give a
        // usable tangent and normal.
        const TrackSplinePointInfo info = spline.CalculateSplineInfo(TrackSplineCoordinate(c.distance, c.offset));
        ExpectNear(info.position, c.position, 1e-4f, c.name);
        ExpectNear(info.splinePosition, c.splinePosition, 1e-4f, c.name);
        ExpectNear(info.tangent, kAlongX, 1e-4f, c.name);
        ExpectNear(info.normal, Vector3(0, 0, 1), 1e-4f, c.name);
    }

    // GetWidth returns whether it interpolated, not whether it succeeded: outside the nodes it
    // returns false and still fills in the widths of the nearest end. Past the end that is node 2,
    // with -(4 + 2) = -6 and 6 + 2 = 8.
    const struct
    {
        const char* name;
        float distance;
        bool interpolated;
        float minimumRoad, maximumTrack;
    } widths[] = {
        {"between nodes 0 and 1", 50.0f, true, -4.5f, 6.5f},
        {"negative distance: the first node's", -5.0f, false, -4.0f, 6.0f},
        {"past the end: the last node's", 250.0f, false, -6.0f, 8.0f},
    };
    for (const auto& c : widths)
    {
        // Zero is not an expected value in the table, so an output left unwritten fails the
        // comparison below.
        float minimumRoad = 0.0f, maximumRoad = 0.0f, minimumTrack = 0.0f, maximumTrack = 0.0f;
        EXPECT_EQ(spline.GetWidth(c.distance, &minimumRoad, &maximumRoad, &minimumTrack, &maximumTrack), c.interpolated)
            << c.name;
        EXPECT_NEAR(minimumRoad, c.minimumRoad, 1e-5f) << c.name;
        EXPECT_NEAR(maximumTrack, c.maximumTrack, 1e-5f) << c.name;
    }
}

TEST(TrackTables, SplineInverseMapping)
{
    Parts parts;
    const TrackSplineComponent& spline = StraightSpline(parts, u"spline", 3);
    const struct
    {
        const char* name;
        Vector3 position;
        float distance, offset;
    } cases[] = {
        {"beside the middle, normal side", {50, 0, 2}, 50.0f, 2.0f},
        {"beside the middle, other side", {50, 0, -2}, 50.0f, -2.0f},
        {"height does not count", {150, 30, 1}, 150.0f, 1.0f},
        {"on the inner node", {100, 0, 0}, 100.0f, 0.0f},
        {"behind the first node", {-20, 0, 0}, 0.0f, 0.0f},
        {"beyond the last node", {230, 0, 0}, 200.0f, 0.0f},
    };
    for (const auto& c : cases)
    {
        const TrackSplineCoordinate coordinate = spline.calculateSplineCoordinate(c.position);
        // The way back is held to about a hundredth along the spline, far looser than the 1e-4 of
        // the forward mapping.
        EXPECT_NEAR(coordinate.distance, c.distance, 0.011f) << c.name;
        // An expected offset of 0 means "not compared". The rows on the inner node and off both
        // ends therefore check the distance alone, which must stay within 0 and 200.
        if (c.offset != 0.0f)
        {
            EXPECT_NEAR(coordinate.lateralOffset, c.offset, 1e-3f) << c.name;
        }
    }
    // Equally near two nodes: the lower one's segment.
    std::shared_ptr<TrackSplineNode> a, b;
    // The point is 50 from the nodes at 0 and at 100. The comparisons after it are by pointer, so
    // they ask for the spline's own node objects and not for equal copies.
    ASSERT_TRUE(spline.findAdjacentNodes(Vector3(50, 0, 0), a, b));
    EXPECT_EQ(a, spline.GetNodes()[0].node);
    EXPECT_EQ(b, spline.GetNodes()[1].node);
}

// A spline needs at least two nodes with strictly increasing distances. LoadData drops the nodes
// of one that breaks this, and the queries must then still be callable: the position is exactly
// zero and the search for adjacent nodes reports false.
TEST(TrackTables, SplinesThatCannotBeEvaluatedAreLeftEmpty)
{
    const struct
    {
        const char* name;
        std::vector<float> distances;
    } cases[] = {
        {"no nodes", {}},
        {"one node", {0.0f}},
        {"equal distances", {0.0f, 100.0f, 100.0f}},
        {"decreasing distances", {100.0f, 0.0f}},
    };
    for (const auto& c : cases)
    {
        // New parts for every row, so that a spline from an earlier row cannot be found under the
        // same name.
        Parts parts;
        std::vector<Parts::Node> nodes;
        for (float d : c.distances)
            nodes.push_back({d, Vector3(d, 0, 0), kAlongX});
        const TrackSplineComponent& spline = parts.Spline(u"spline", nodes, 0.0f);
        EXPECT_TRUE(spline.GetNodes().empty()) << c.name;
        const TrackSplinePointInfo info = spline.CalculateSplineInfo(TrackSplineCoordinate(50.0f, 1.0f));
        ExpectNear(info.position, Vector3(0, 0, 0), 0.0f, c.name);
        std::shared_ptr<TrackSplineNode> a, b;
        EXPECT_FALSE(spline.findAdjacentNodes(Vector3(10, 0, 0), a, b)) << c.name;
    }
}

// A 1000 m main path of two 500 m straights along X, closed into a circuit or not, and a
// side path that leaves it at 300 and rejoins it at 500 over 250 m of its own (300 to 550).
struct Circuit
{
    // Paths and nodes refer to one another, so they are all made before the first of them is
    // loaded; a reference to a part not made yet would find nothing. The splines refer to no other
    // part and can be made and loaded in one step. The nodes that use them follow, and the paths
    // that list the nodes come last.
    explicit Circuit(bool looped)
    {
        PathComponent& main = parts.Make<PathComponent>(u"main");
        PathComponent& side = parts.Make<PathComponent>(u"side");
        PathNodeComponent& first = parts.Make<PathNodeComponent>(u"first");
        PathNodeComponent& second = parts.Make<PathNodeComponent>(u"second");
        PathNodeComponent& branch = parts.Make<PathNodeComponent>(u"branch");
        // The last argument is where the spline starts on its path. Distance 750 on the main path
        // is 250 along the second spline, which is X = 500 + 250. The side path runs at Z = 50, so
        // a position shows which of the two paths it was taken from.
        parts.Spline(u"spline0", {{0, {0, 0, 0}, kAlongX}, {500, {500, 0, 0}, kAlongX}}, 0.0f);
        parts.Spline(u"spline1", {{0, {500, 0, 0}, kAlongX}, {500, {1000, 0, 0}, kAlongX}}, 500.0f);
        parts.Spline(u"spline2", {{0, {300, 0, 50}, kAlongX}, {250, {550, 0, 50}, kAlongX}}, 300.0f);

        // Closing the circuit takes both links, second to first as the next node and first to
        // second as the previous one. With two nodes, each is then the other's neighbour on both
        // sides.
        Node(first, u"main", u"spline0", u"second", looped ? u"second" : u"");
        Node(second, u"main", u"spline1", looped ? u"first" : u"", u"first");
        Node(branch, u"side", u"spline2", u"", u"");
        Path(main, {u"first", u"second"}, 0, 1000, 0, 0, u"", u"");
        // The side path's own 250 m stand for 200 m of the main path, so one metre on it counts as
        // 0.8 m there. The unequal lengths make a mapping that forgets to scale show up.
        Path(side, {u"branch"}, 300, 550, 300, 500, u"main", u"main");
    }

    void Node(PathNodeComponent& node, const zo::String& path, const zo::String& spline, const zo::String& next,
              const zo::String& previous)
    {
        Object record = parts.Record();
        record.Set<Object>(u"ParentPath", parts.Reference(path));
        record.Set<Object>(u"ParentSpline", parts.Reference(spline));
        record.Set<Object>(u"NextPathNodeInPath", parts.Reference(next));
        record.Set<Object>(u"PreviousPathNodeInPath", parts.Reference(previous));
        node.LoadData(parts, record);
    }

    // s and e are the path's own start and end distances; sm and em are the main-path distances
    // where it leaves and rejoins. They are 0 for the main path, which has no parents.
    void Path(PathComponent& path, const std::vector<zo::String>& nodes, float s, float e, float sm, float em,
              const zo::String& startParent, const zo::String& endParent)
    {
        std::vector<Object> references;
        for (const zo::String& node : nodes)
            references.push_back(parts.Reference(node));
        Object record = parts.Record();
        record.Set<Array>(u"PathNodesArray", parts.Objects(references));
        record.Set<float>(u"StartDistance", s);
        record.Set<float>(u"EndDistance", e);
        record.Set<float>(u"StartMainPathDistance", sm);
        record.Set<float>(u"EndMainPathDistance", em);
        record.Set<Object>(u"StartParent", parts.Reference(startParent));
        record.Set<Object>(u"EndParent", parts.Reference(endParent));
        path.LoadData(parts, record);
    }

    PathComponent& Main() { return parts.Get<PathComponent>(u"main"); }
    PathComponent& Side() { return parts.Get<PathComponent>(u"side"); }

    Parts parts;
};

TEST(TrackTables, PathDistancesWrapAndMeasureTheShorterWay)
{
    Circuit circuit(true), open(false);
    ASSERT_TRUE(circuit.Main().IsLooped());
    ASSERT_FALSE(open.Main().IsLooped());
    // On the closed path the shorter way round wins. From 990 to 10 the direct difference is -980,
    // and adding the lap of 1000 gives 20; from 10 to 990 it is 980 - 1000 = -20. From 0 to 500
    // both ways are 500 long, and the direct, positive one is kept. The absolute distance is the
    // size of the signed one.
    const struct
    {
        const char* name;
        PathComponent& path;
        float a, b, signedDistance, absoluteDistance;
    } distances[] = {
        {"across the start line forward", circuit.Main(), 990, 10, 20, 20},
        {"across the start line backward", circuit.Main(), 10, 990, -20, 20},
        {"half a lap: a tie keeps the direct difference", circuit.Main(), 0, 500, 500, 500},
        {"an open path measures directly", open.Main(), 990, 10, -980, 980},
        {"a side path measures directly", circuit.Side(), 540, 310, -230, 230},
    };
    for (const auto& c : distances)
    {
        EXPECT_FLOAT_EQ(c.path.GetSignedDistance(c.a, c.b), c.signedDistance) << c.name;
        EXPECT_FLOAT_EQ(c.path.GetAbsoluteDistance(c.a, c.b), c.absoluteDistance) << c.name;
    }

    // Wrapping adds or takes off whole laps: -1 becomes 999 and 2500 becomes 500. The end itself,
    // 1000, counts as in range and is not turned into 0. Near 1e9 a float moves in steps of 64, so
    // 1e9 + 250 is stored as 1000000256; the expected value is therefore computed from the same
    // sum and not written as 250.
    const struct
    {
        float distance, normalised;
    } wraps[] = {{-1, 999}, {2500, 500}, {1000, 1000}, {0, 0}, {1e9f + 250.0f, std::fmod(1e9f + 250.0f, 1000.0f)}};
    for (const auto& c : wraps)
        EXPECT_FLOAT_EQ(circuit.Main().GetNormalisedDistance(c.distance), c.normalised) << c.distance;

    // A path of no length leaves distances as they are instead of looping for ever.
    Parts empty;
    PathComponent& point = empty.Make<PathComponent>(u"point");
    // Start and end are equal, so the lap length is 0 and adding or removing laps could not bring
    // a distance into range. The record leaves out the nodes and parents, which LoadData has to
    // accept.
    Object record = empty.Record();
    record.Set<float>(u"StartDistance", 100.0f);
    record.Set<float>(u"EndDistance", 100.0f);
    point.LoadData(empty, record);
    EXPECT_FLOAT_EQ(point.GetNormalisedDistance(-5.0f), -5.0f);
    EXPECT_FLOAT_EQ(point.GetNormalisedDistance(1e9f), 1e9f);
}

TEST(TrackTables, PathPointsAndMappingToTheMainPath)
{
    Circuit circuit(true), open(false);
    // Outside its own range the side path answers with the main path. Distance 250 lies before its
    // start at 300 and gives the main path's (250, 0, 0). Distance 600 is 50 past its end at 550,
    // which is carried on from the rejoin point at 500 to 550, again with Z = 0.
    const struct
    {
        const char* name;
        PathComponent& path;
        float distance;
        bool found;
        Vector3 position;
    } points[] = {
        {"on the second straight", circuit.Main(), 750, true, {750, 0, 0}},
        {"past the lap wraps", circuit.Main(), 1005, true, {5, 0, 0}},
        {"before the start wraps", circuit.Main(), -5, true, {995, 0, 0}},
        {"at the boundary: the earlier node", circuit.Main(), 500, true, {500, 0, 0}},
        {"an open path before its start", open.Main(), -5, false, {0, 0, 0}},
        {"an open path past its end", open.Main(), 1005, false, {0, 0, 0}},
        {"on the side path", circuit.Side(), 425, true, {425, 0, 50}},
        {"before the side path: its start parent's", circuit.Side(), 250, true, {250, 0, 0}},
        {"past the side path: carried on from the rejoin point", circuit.Side(), 600, true, {550, 0, 0}},
    };
    for (const auto& c : points)
    {
        const TrackSplinePointInfo info = c.path.GetSplinePointInfo(TrackSplineCoordinate(c.distance, 0.0f));
        ExpectNear(info.position, c.position, 1e-3f, c.name);
        // A point that was not found comes back as zeros, and (0, 0, 0) is also a real place on
        // the main path. The tangent tells the two apart: the splines here run along X, so a found
        // point has a tangent X other than 0.
        EXPECT_EQ(info.tangent.getX() != 0.0f, c.found) << c.name;
    }

    // Inside the side path the distance is scaled: 300 + (425 - 300) * 200 / 250 = 400. Beyond it
    // the excess is added unscaled: 500 + (600 - 550) = 550. The main path returns its argument
    // without wrapping it, even when negative or far past a lap.
    const struct
    {
        const char* name;
        PathComponent& path;
        float distance, main;
    } toMain[] = {
        {"the main path returns its argument", circuit.Main(), -7, -7},
        {"the main path, far out", circuit.Main(), 1e9f, 1e9f},
        {"inside the side path", circuit.Side(), 425, 400},
        {"before it: the start parent's numbering", circuit.Side(), 250, 250},
        {"beyond it: carried on from the rejoin point", circuit.Side(), 600, 550},
    };
    for (const auto& c : toMain)
        EXPECT_FLOAT_EQ(c.path.MapCurrentPathToMainPath(c.distance), c.main) << c.name;

    // The scaling runs the other way here: 300 + (400 - 300) * 250 / 200 = 425, and the rejoin
    // point 500 gives the side path's end, 550. Main distances outside 300 to 500 come back
    // unchanged, so past the rejoin point this does not undo the mapping above: 520 stays 520.
    const struct
    {
        float main, current;
    } fromMain[] = {{400, 425}, {520, 520}, {250, 250}, {300, 300}, {500, 550}};
    for (const auto& c : fromMain)
        EXPECT_FLOAT_EQ(circuit.Side().MapMainPathToCurrentPath(c.main), c.current) << c.main;

    // A lap by way of the side path: 300 m of main path up to the branch, its own 250 m, and 500 m
    // from the rejoin point to the end of the main path.
    EXPECT_FLOAT_EQ(circuit.Side().GetTotalTrackDistance(), 300.0f + 250.0f + 500.0f);
}

TEST(TrackTables, PieceBoxesRoundAndTagsMatchByTheirEnd)
{
    // Halves go away from zero on both sides, so -10.5 becomes -11 and not -10. Other values go to
    // the nearest whole number.
    const struct
    {
        float value, rounded;
    } rounding[] = {{0.5f, 1}, {-0.5f, -1}, {0.0f, 0}, {-10.5f, -11}, {20.5f, 21}, {4.4f, 4}, {30.6f, 31}, {-0.4f, 0}};
    for (const auto& c : rounding)
        EXPECT_EQ(TrackPieceComponent::RoundHalfAway(c.value), c.rounded) << c.value;

    Parts parts;
    TrackPieceComponent& piece = parts.Make<TrackPieceComponent>(u"piece");
    Object record = parts.Record();
    // X and Z are rounded and Y is kept. Centre and half extents come from the rounded corners,
    // which the half extents show: X gives (21 + 11) / 2 = 16, where the unrounded corners would
    // give 15.5.
    record.Set<Object>(u"MinBounds", parts.Vector(-10.5f, 2.3f, 4.4f));
    record.Set<Object>(u"MaxBounds", parts.Vector(20.5f, 7.7f, 30.6f));
    piece.LoadData(parts, record);
    const general::math::BoundingBox& box = piece.GetDataBounds();
    ExpectNear(box.minimum, Vector3(-11, 2.3f, 4), 1e-5f, "minimum");
    ExpectNear(box.maximum, Vector3(21, 7.7f, 31), 1e-5f, "maximum");
    ExpectNear(box.centre, Vector3(5, 5, 17.5f), 1e-5f, "centre");
    ExpectNear(box.halfExtents, Vector3(16, 2.7f, 13.5f), 1e-5f, "half extents");

    // A name belongs to a tag when exactly one character follows the tag's first occurrence. In
    // "scen_city_night1" the tag starts at 10, and 10 + 5 + 1 is the length, 16. In
    // "scen_night_city_night1" it is first found at 5, and 5 + 5 + 1 = 11 falls short of the
    // length, 22, although the end would match.
    const struct
    {
        const char16_t* name;
        bool belongs;
    } tags[] = {
        {u"scen_city_night1", true},
        {u"scen_city_night", false},         // nothing after the tag
        {u"scen_city_night12", false},       // two characters after it
        {u"scen_night_city_night1", false},  // the first occurrence decides
        {u"lights", false},                  // as long as the tag and one more, without it
        {u"night", false},
    };
    for (const auto& c : tags)
        EXPECT_EQ(TrackPieceComponent::BelongsToTag(c.name, u"night"), c.belongs) << zo::StringToStdString(c.name);
}

TEST(TrackTables, AlphaTestedGeometryStopsBlendingBySourceAlpha)
{
    using ::m3g::CompositingMode;
    // Two conditions must hold for a change: a threshold above 0 and a mode that weighs the source
    // by its alpha. ALPHA then becomes REPLACE and ALPHA_ADD becomes ADDITIVE. The remaining rows
    // meet one condition at most and must keep their mode.
    const struct
    {
        float threshold;
        int blending, loaded;
    } cases[] = {
        {0.5f, CompositingMode::ALPHA, CompositingMode::REPLACE},        // 64 -> 68
        {0.5f, CompositingMode::ALPHA_ADD, CompositingMode::ADDITIVE},   // 65 -> 69
        {0.0f, CompositingMode::ALPHA, CompositingMode::ALPHA},          // not alpha-tested
        {0.5f, CompositingMode::MODULATE, CompositingMode::MODULATE},
        {0.5f, CompositingMode::REPLACE, CompositingMode::REPLACE},
    };
    // One submesh per case on a child of the piece, and one submesh without a compositing mode.
    const int count = int(std::size(cases));
    midp::ReferenceCountedPointer<::m3g::Mesh> mesh(new ::m3g::Mesh(count + 1, 0));
    for (int i = 0; i < count; ++i)
    {
        // Appearance and mode are made anew for each submesh. Were they shared, a change meant for
        // one case would show in the others.
        midp::ReferenceCountedPointer<::m3g::Appearance> appearance(new ::m3g::Appearance());
        midp::ReferenceCountedPointer<CompositingMode> mode(new CompositingMode());
        mode->SetAlphaThreshold(cases[i].threshold);
        mode->SetBlending(cases[i].blending);
        appearance->SetCompositingMode(mode.get());
        mesh->SetAppearance(i, appearance.get());
    }
    midp::ReferenceCountedPointer<::m3g::Appearance> plain(new ::m3g::Appearance());
    mesh->SetAppearance(count, plain.get());
    auto piece = std::make_shared<zo::componentsold::Actor>(u"piece");
    auto child = std::make_shared<zo::componentsold::Actor>(u"scenery");
    piece->AddChild(child);
    child->AddComponent(component_ptr<Component>(new zo::componentsold::m3g::MeshComponent(mesh)));

    // Called on the piece while the mesh hangs on its child, so the function has to go down
    // through the children. It changes the modes in place, which is why the results are read back
    // from the same mesh.
    TrackLoaderSB::StopAlphaTestedBlending(*piece);
    for (int i = 0; i < count; ++i)
    {
        const CompositingMode* mode = mesh->GetAppearance(i)->GetCompositingMode();
        EXPECT_EQ(mode->GetBlending(), cases[i].loaded) << i;
        // The threshold has to survive: with it gone, the alpha test would no longer cut out the
        // transparent parts.
        EXPECT_EQ(mode->GetAlphaThreshold(), cases[i].threshold) << i;
    }
    // An appearance without a compositing mode must be passed over, neither dereferenced nor given
    // a new mode.
    EXPECT_FALSE(mesh->GetAppearance(count)->GetCompositingMode());
}

TEST(TrackTables, HeightsAreBilinearInTheirCell)
{
#ifndef VELMOR_TRACK_FIXTURES
    GTEST_SKIP() << "the fixture needs sbintool";
#else
    // The folder named by the build macro appears under /trackfix, so the mount has to come before
    // the first Load of this test.
    zo::VFS::GetVFS()->Mount(std::make_shared<zo::PosixFileSystem>(), zo::StringFromCString(VELMOR_TRACK_FIXTURES),
                             u"/trackfix");
    const auto collection = HeightMapCollection::Load(u"/trackfix/heights.sb");
    ASSERT_TRUE(collection);
    // Sizes of 0, below 0 or of more cells than a grid holds leave their entry out; a later
    // entry of a piece replaces the earlier, a later bad one takes it out.
    for (const char16_t* left : {u"empty", u"negative", u"huge", u"gone"})
        EXPECT_FALSE(collection->Find(left)) << zo::StringToStdString(left);

    // Cell (0, 0) has corners (1, 2, 3, 4), cell (0, 1) is flat at 5, cell (1, 0) is absent;
    // cells listed outside the grid are ignored.
    const auto grid = collection->Find(u"grid");
    const auto moved = collection->Find(u"moved"); // the same cell, offset (10, 0, 10)
    const auto twice = collection->Find(u"twice");
    // The table below binds references to these maps, so a missing one has to end the test here.
    ASSERT_TRUE(grid && moved && twice);
    // Cells are 3 wide, numbered along X and then Z, so (1, 0, 4) falls in cell (0, 1). The middle
    // of cell (0, 0) is the mean of its corners, 2.5. At Z = 1.5 its height rises from 1.5 to 3.5
    // over the 3 units of X, so X = -1 extrapolates to about 0.83. The map's offset is added to
    // the query: -10 + 10 = 0 is the low corner. 1e30 and NaN have no cell number that an int
    // could hold and must count as not found.
    const struct
    {
        const char* name;
        const HeightMapResource& map;
        Vector3 local;
        bool found;
        float height;
    } cases[] = {
        {"low corner", *grid, {0, 0, 0}, true, 1.0f},
        {"cell middle", *grid, {1.5f, 0, 1.5f}, true, 2.5f},
        {"height of the query does not count", *grid, {1.5f, 80, 1.5f}, true, 2.5f},
        {"flat cell", *grid, {1, 0, 4}, true, 5.0f},
        {"absent cell", *grid, {3, 0, 0}, false, 0.0f},
        {"less than a cell before the grid: extrapolated", *grid, {-1, 0, 1.5f}, true, 1.5f + (-1.0f / 3.0f) * 2.0f},
        {"a cell before the grid", *grid, {-3.5f, 0, 0}, false, 0.0f},
        {"past the grid", *grid, {0, 0, 6.5f}, false, 0.0f},
        {"far away", *grid, {1e30f, 0, 0}, false, 0.0f},
        {"not a number", *grid, {NAN, 0, 0}, false, 0.0f},
        {"offset grid, low corner", *moved, {-10, 0, -10}, true, 1.0f},
        {"offset grid, its origin is outside", *moved, {0, 0, 0}, false, 0.0f},
        {"the later entry", *twice, {1, 0, 1}, true, 2.0f},
    };
    for (const auto& c : cases)
    {
        // The marker shows whether get wrote to the height: when it returns false, the caller's
        // value must be left as it was.
        float height = -99.0f;
        EXPECT_EQ(c.map.get(c.local, height), c.found) << c.name;
        EXPECT_NEAR(height, c.found ? c.height : -99.0f, 1e-5f) << c.name;
    }

    // The loader reads a file once for all its sections; a missing file or section gives none.
    HeightMapLoader loader;
    const auto first = loader.Load(u"/trackfix/heights.sb", u"grid");
    // Two null results would compare equal on the next line, so the first load is required to
    // succeed. The comparison is by pointer: the second load must return the same resource and not
    // an equal copy.
    ASSERT_TRUE(first);
    EXPECT_EQ(loader.Load(u"/trackfix/heights.sb", u"grid"), first);
    EXPECT_FALSE(loader.Load(u"/trackfix/heights.sb", u"no such piece"));
    EXPECT_FALSE(loader.Load(u"/trackfix/missing.sb", u"grid"));
    EXPECT_FALSE(HeightMapCollection::Load(u"/trackfix/missing.sb"));
#endif
}

TEST(TrackTables, LightInterpolationAndTint)
{
    Parts parts;
    // The return type is written out because a lambda would otherwise deduce a value and copy the
    // component instead of referring to the one in parts. A node that is not coloured gets a
    // record without "Colour", which leaves LoadData to fall back on its default.
    auto node = [&parts](const zo::String& name, bool coloured, int value, bool noTint) -> velmor::lighting::AmbientLightingNodeComponent& {
        auto& made = parts.Make<velmor::lighting::AmbientLightingNodeComponent>(name);
        Object record = parts.Record();
        if (coloured)
        {
            Object colour = parts.Record();
            colour.Set<int32_t>(u"Red", value);
            colour.Set<int32_t>(u"Green", value);
            colour.Set<int32_t>(u"Blue", value);
            record.Set<Object>(u"Colour", colour);
        }
        record.Set<bool>(u"NoEnvironmentTint", noTint);
        made.LoadData(parts, record);
        return made;
    };
    const auto& black = node(u"black", true, 0, false);
    const auto& white = node(u"white", true, 255, false);
    const auto& untinted = node(u"untinted", true, 255, true);
    const auto& none = node(u"none", false, 0, false);
    EXPECT_EQ(none.GetColour().GetARGB(), 0xFF000000u); // opaque black

    using velmor::lighting::AmbientLightingPointInfo;
    // Colours are cut down to whole numbers, not rounded: 0.5 * 255 = 127.5 gives 127, and 25 / 30
    // * 255 = 212.5 gives 212. NoEnvironmentTint turns into a factor of 0, and its absence into 1,
    // so a quarter of the way from an untinted node to a tinted one is 0.25.
    const struct
    {
        const char* name;
        const velmor::lighting::AmbientLightingNodeComponent& a;
        const velmor::lighting::AmbientLightingNodeComponent& b;
        float t;
        int grey;
        float tint;
    } lerps[] = {
        {"halfway from black to white", black, white, 0.5f, 127, 1.0f},
        {"at the first node", black, white, 0.0f, 0, 1.0f},
        {"at the second node", black, white, 1.0f, 255, 1.0f},
        {"the tint factor runs from 0 to 1", untinted, white, 0.25f, 255, 0.25f},
        {"across the start line (25 of 30 m)", black, white, 25.0f / 30.0f, 212, 1.0f},
    };
    for (const auto& c : lerps)
    {
        const AmbientLightingPointInfo info = AmbientLightingPointInfo::Lerp(c.a, c.b, c.t);
        EXPECT_EQ(int(info.colour.r), c.grey) << c.name;
        EXPECT_EQ(int(info.colour.b), c.grey) << c.name;
        EXPECT_FLOAT_EQ(info.tint, c.tint) << c.name;
    }

    // The factor says how much of the environment's colour is applied. At 1 white is multiplied by
    // the grey and becomes 0x80 in each channel; at 0 the grey has no effect and white stays
    // white.
    const zo::Color grey(0xFF808080u);
    EXPECT_EQ(AmbientLightingPointInfo(zo::Color::WHITE, 1.0f).ApplyEnvironmentTint(grey).GetARGB(), 0xFF808080u);
    EXPECT_EQ(AmbientLightingPointInfo(zo::Color::WHITE, 0.0f).ApplyEnvironmentTint(grey).GetARGB(), 0xFFFFFFFFu);
}

TEST(TrackTables, TextureNamesTakeTheFirstMatchingReplacementOnce)
{
    Parts parts;
    auto& variant = parts.Make<EnvironmentVariantComponent>(u"variant");
    std::vector<Object> pairs;
    // The order of the pairs decides, not the place in the name: "_d" occurs in "track_day_d.png"
    // one character before "day", yet the "day" pair is applied because it is listed first. The
    // third pattern is longer than several of the names below, which then simply do not match.
    for (auto [from, to] : {std::pair{u"day", u"night"}, std::pair{u"_d", u"_n"}, std::pair{u"longer_than_x", u"y"}})
    {
        Object pair = parts.Record();
        pair.Set<zo::String>(u"OriginalTextureName", from);
        pair.Set<zo::String>(u"ReplacementTextureName", to);
        pairs.push_back(pair);
    }
    Object record = parts.Record();
    record.Set<Array>(u"TextureReplacements", parts.Objects(pairs));
    variant.LoadData(parts, record);

    const struct
    {
        const char16_t* name;
        const char16_t* filtered;
    } cases[] = {
        {u"track_day_d.png", u"track_night_d.png"}, // the first pair only, at its first place
        {u"day_day.png", u"night_day.png"},
        {u"road_d.png", u"road_n.png"},
        {u"sky.png", u"sky.png"},
        {u"_", u"_"},
        {u"", u""},
    };
    for (const auto& c : cases)
    {
        // The filter changes its argument in place, so it works on a copy and the table keeps the
        // original name for the failure message.
        zo::String name = c.name;
        variant.FilterTextureFilename(name);
        EXPECT_EQ(name, zo::String(c.filtered)) << zo::StringToStdString(c.name);
    }
}

} // namespace
