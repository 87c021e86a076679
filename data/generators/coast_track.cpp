// Writes the sample circuit "coast": a stadium of about 1.2 km (two 300 m straights and two
// half circles of radius 95 m) in seven pieces, with an eighth piece holding the one side path,
// a shortcut across the infield that leaves the main path at 150 m and rejoins it at 748 m.
// Gentle hills come from one height function that the splines, the road meshes, the collision
// meshes and the height maps all sample, so every part of the track agrees on the ground.
//
// Usage: coast_track <data root> <description folder>
// Model files go below the data root; the object-database descriptions (scene, height maps,
// day, dusk, night and storm variants) go to the description folder as JSON for sbintool.
//
// Deterministic: the same program writes the same bytes.

#include "Reflections.h"
#include "TrackDescription.h"
#include "zo/m3g/ModelWriter.h"

#include "microedition/m3g/Appearance.h"
#include "microedition/m3g/CompositingMode.h"
#include "microedition/m3g/Group.h"
#include "microedition/m3g/IndexBuffer.h"
#include "microedition/m3g/Mesh.h"
#include "microedition/m3g/PolygonMode.h"
#include "microedition/m3g/VertexArray.h"
#include "microedition/m3g/VertexBuffer.h"

#include <json/json.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRadius = 95.0;
constexpr double kRoadHalfWidth = 6.0;   // drivable road, each side of the centre line
constexpr double kTrackHalfWidth = 9.0;  // the whole surface, verges included
constexpr double kLaneOffset = 3.0;      // traffic lanes, right of the centre line each way
constexpr double kCell = 3.0;            // height-map cell size
constexpr double kStep = 10.0;           // spline node spacing along the road (at most)
constexpr float kPositionScale = 1.0f / 64.0f; // model vertex precision: 1.6 cm, range 512 m

const char* kModel = "/published/tracks/coast/coast.m3g";
// The traffic cars' headlights are the test car's lamp (written by the car visuals' generator).
const char* kTestCarModel = "/published/models/cars/test_car.m3g";
const char* kHeights = "/published/tracks/coast/coast_heights.sb";

double Ground(double x, double z)
{
    return 2.0 * std::sin(x / 80.0) + 1.5 * std::sin(z / 60.0);
}

struct V3
{
    double x = 0, y = 0, z = 0;
};

// One stretch of centre line: a straight or a circular arc, parameterised by horizontal
// distance s in [0, length].
struct Stretch
{
    double length = 0;
    std::function<V3(double)> point;     // y is filled from the ground
    std::function<V3(double)> direction; // unit, horizontal
};

Stretch Straight(V3 a, V3 b)
{
    const double dx = b.x - a.x, dz = b.z - a.z, length = std::sqrt(dx * dx + dz * dz);
    Stretch s;
    s.length = length;
    s.point = [=](double d) { return V3{a.x + dx * d / length, 0, a.z + dz * d / length}; };
    s.direction = [=](double) { return V3{dx / length, 0, dz / length}; };
    return s;
}

// Around the centre (cx, cz), from angle a0 through sweep radians (positive: x towards -z,
// the way the circuit turns).
Stretch Arc(double cx, double cz, double a0, double sweep)
{
    Stretch s;
    s.length = std::fabs(sweep) * kRadius;
    const double sign = sweep > 0 ? 1.0 : -1.0;
    s.point = [=](double d) {
        const double a = a0 + sign * d / kRadius;
        return V3{cx + kRadius * std::cos(a), 0, cz + kRadius * std::sin(a)};
    };
    s.direction = [=](double d) {
        const double a = a0 + sign * d / kRadius;
        return V3{-sign * std::sin(a), 0, sign * std::cos(a)};
    };
    return s;
}

struct Piece
{
    std::string name;
    Stretch stretch;
    double pathStart = 0; // on its own path
    bool shortcut = false;
};


// ---- model ------------------------------------------------------------------------------------

using MeshPtr = midp::ReferenceCountedPointer<m3g::Mesh>;

// A mesh of triangles from positions (metres, world) and per-vertex 0xAARRGGBB colours, stored
// in the vertex array's R, G, B, A byte order.
MeshPtr MakeMesh(const std::string& name, const std::vector<V3>& points, const std::vector<uint32_t>& argb,
                 const std::vector<int>& triangles, bool blended)
{
    const int count = int(points.size());
    std::vector<short> positions;
    for (const V3& p : points)
        for (double c : {p.x, p.y, p.z})
            positions.push_back(short(std::lround(c / kPositionScale)));
    auto* positionArray = new m3g::VertexArray(count, 3, m3g::VertexArray::SHORT);
    positionArray->Set(0, count, midp::array<short>(positions.data(), int(positions.size())));
    std::vector<signed char> colours;
    for (uint32_t c : argb)
        for (int shift : {16, 8, 0, 24})
            colours.push_back(static_cast<signed char>((c >> shift) & 0xFF));
    auto* colourArray = new m3g::VertexArray(count, 4, m3g::VertexArray::BYTE);
    colourArray->Set(0, count, colours.data());
    midp::ReferenceCountedPointer<m3g::VertexBuffer> vertices(new m3g::VertexBuffer());
    vertices->SetPositions(positionArray, kPositionScale, static_cast<const float*>(nullptr));
    vertices->SetColors(colourArray);
    midp::ReferenceCountedPointer<m3g::IndexBuffer> indices(new m3g::IndexBuffer(
        m3g::IndexBuffer::TRIANGLES, int(triangles.size() / 3), midp::array<int>(const_cast<int*>(triangles.data()), int(triangles.size()))));
    midp::ReferenceCountedPointer<m3g::Appearance> appearance(new m3g::Appearance());
    appearance->m_Name = zo::StringFromCString((name + "_look").c_str());
    midp::ReferenceCountedPointer<m3g::PolygonMode> polygons(new m3g::PolygonMode());
    polygons->SetCulling(m3g::PolygonMode::CULL_NONE);
    appearance->SetPolygonMode(polygons.get());
    if (blended)
    {
        midp::ReferenceCountedPointer<m3g::CompositingMode> mode(new m3g::CompositingMode());
        mode->SetBlending(m3g::CompositingMode::ALPHA);
        appearance->SetCompositingMode(mode.get());
    }
    MeshPtr mesh(new m3g::Mesh(vertices.get(), indices.get(), appearance.get()));
    mesh->m_Name = zo::StringFromCString(name.c_str());
    return mesh;
}

// The road of a stretch as a strip across the whole surface, a row every few metres.
MeshPtr RoadMesh(const std::string& name, const Stretch& s, uint32_t asphalt, uint32_t verge)
{
    std::vector<V3> points;
    std::vector<uint32_t> colours;
    std::vector<int> triangles;
    const int rows = int(std::ceil(s.length / 5.0)) + 1;
    const double across[4] = {-kTrackHalfWidth, -kRoadHalfWidth, kRoadHalfWidth, kTrackHalfWidth};
    for (int r = 0; r < rows; ++r)
    {
        const double d = s.length * r / (rows - 1);
        const V3 c = s.point(d), t = s.direction(d);
        for (int k = 0; k < 4; ++k)
        {
            // Right of the direction is (-t.z, 0, t.x).
            const double x = c.x - t.z * across[k], z = c.z + t.x * across[k];
            points.push_back({x, Ground(x, z), z});
            colours.push_back(k == 0 || k == 3 ? verge : asphalt);
        }
        if (r > 0)
            for (int k = 0; k < 3; ++k)
            {
                const int a = 4 * (r - 1) + k, b = a + 1, c2 = a + 4, d2 = b + 4;
                triangles.insert(triangles.end(), {a, c2, b, b, c2, d2});
            }
    }
    return MakeMesh(name, points, colours, triangles, false);
}

// Whether (x, z) lies on the surface of a piece other than `own`, or within a post's width
// of it: where the shortcut forks off, one road's verge is the other's carriageway.
bool OnAnotherPiece(const std::vector<Piece>& pieces, size_t own, double x, double z)
{
    constexpr double kClear = kTrackHalfWidth + 0.5;
    for (size_t i = 0; i < pieces.size(); ++i)
    {
        if (i == own)
            continue;
        const Stretch& s = pieces[i].stretch;
        for (double d = 0; d <= s.length; d += 0.5)
        {
            const V3 c = s.point(d);
            if ((c.x - x) * (c.x - x) + (c.z - z) * (c.z - z) < kClear * kClear)
                return true;
        }
    }
    return false;
}

// Boxes standing beside the road every so often: posts by day, lamps by night. None stands
// on another piece's road (they are walls to the cars).
MeshPtr PostsMesh(const std::string& name, const std::vector<Piece>& pieces, size_t own, double spacing, double height,
                  uint32_t colour, bool blended)
{
    const Stretch& s = pieces[own].stretch;
    std::vector<V3> points;
    std::vector<uint32_t> colours;
    std::vector<int> triangles;
    for (double d = spacing * 0.5; d < s.length; d += spacing)
        for (double side : {-kTrackHalfWidth - 1.0, kTrackHalfWidth + 1.0})
        {
            const V3 c = s.point(d), t = s.direction(d);
            const double x = c.x - t.z * side, z = c.z + t.x * side, y = Ground(x, z);
            if (OnAnotherPiece(pieces, own, x, z))
                continue;
            const int base = int(points.size());
            for (int corner = 0; corner < 8; ++corner)
            {
                const double dx = (corner & 1) ? 0.3 : -0.3, dz = (corner & 2) ? 0.3 : -0.3;
                points.push_back({x + dx, y + ((corner & 4) ? height : 0.0), z + dz});
                colours.push_back(colour);
            }
            const int faces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
            for (const auto& f : faces)
                triangles.insert(triangles.end(), {base + f[0], base + f[1], base + f[2], base + f[0], base + f[2], base + f[3]});
        }
    return MakeMesh(name, points, colours, triangles, blended);
}

// A box of half extents (hx, hy, hz) around the origin.
MeshPtr BoxMesh(const std::string& name, double hx, double hy, double hz, uint32_t top, uint32_t bottom)
{
    std::vector<V3> points;
    std::vector<uint32_t> colours;
    for (int corner = 0; corner < 8; ++corner)
    {
        points.push_back({(corner & 1) ? hx : -hx, (corner & 4) ? hy : -hy, (corner & 2) ? hz : -hz});
        colours.push_back((corner & 4) ? top : bottom);
    }
    std::vector<int> triangles;
    const int faces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
    for (const auto& f : faces)
        triangles.insert(triangles.end(), {f[0], f[1], f[2], f[0], f[2], f[3]});
    return MakeMesh(name, points, colours, triangles, false);
}

// ---- the circuit -------------------------------------------------------------------------------

std::vector<Piece> Pieces()
{
    const double half = kPi * kRadius;
    std::vector<Piece> pieces;
    pieces.push_back({"piece_0", Straight({0, 0, 0}, {150, 0, 0}), 0});
    pieces.push_back({"piece_1", Straight({150, 0, 0}, {300, 0, 0}), 150});
    pieces.push_back({"piece_2", Arc(300, -kRadius, kPi / 2, -kPi), 300});
    pieces.push_back({"piece_3", Straight({300, 0, -2 * kRadius}, {150, 0, -2 * kRadius}), 300 + half});
    pieces.push_back({"piece_4", Straight({150, 0, -2 * kRadius}, {0, 0, -2 * kRadius}), 450 + half});
    pieces.push_back({"piece_5", Arc(0, -kRadius, -kPi / 2, -kPi / 2), 600 + half});
    pieces.push_back({"piece_6", Arc(0, -kRadius, -kPi, -kPi / 2), 600 + 1.5 * half});
    pieces.push_back({"piece_7", Arc(150, -kRadius, kPi / 2, -kPi), 150, true}); // numbered from where it leaves
    return pieces;
}

struct SplineNode
{
    double s;
    V3 p, t;
};

std::vector<SplineNode> Nodes(const Stretch& s)
{
    const int segments = std::max(1, int(std::ceil(s.length / kStep)));
    std::vector<SplineNode> nodes;
    for (int i = 0; i <= segments; ++i)
    {
        const double d = s.length * i / segments;
        V3 p = s.point(d), t = s.direction(d);
        p.y = Ground(p.x, p.z);
        // The slope per metre along the road, so that the Hermite curve follows the hills.
        const double e = 0.01;
        t.y = (Ground(p.x + t.x * e, p.z + t.z * e) - Ground(p.x - t.x * e, p.z - t.z * e)) / (2 * e);
        nodes.push_back({d, p, t});
    }
    return nodes;
}

using D = Description;
using namespace track_description;

const char* kDayVariant = "/published/environments/coast_day.prefabs.sb";
const char* kNightVariant = "/published/environments/coast_night.prefabs.sb";
const char* kDuskVariant = "/published/environments/coast_dusk.prefabs.sb";
const char* kStormVariant = "/published/environments/coast_storm.prefabs.sb";

// The checkpoint modes' route: four lines from the start line round the loop, the last one the
// finish, as the list "checkpoint_route".
void AddCheckpointRoute(D& d, std::vector<int>& roots)
{
    std::vector<int> refs;
    const double distances[] = {250, 500, 750, 1000};
    for (size_t i = 0; i < std::size(distances); ++i)
    {
        const std::string name = "route_" + std::to_string(i + 1);
        roots.push_back(CheckLine(d, name, distances[i]));
        refs.push_back(d.Ref("/" + name));
    }
    roots.push_back(d.Actor("checkpoint_route", {d.Component("CheckLineListComponent", {D::RefField("CheckLines", d.Refs(refs))})}));
}

bool WriteScene(const std::vector<Piece>& pieces, double mainLength, double shortcutStart, double shortcutEnd,
                const std::filesystem::path& descriptions)
{
    D d;
    const int mainCount = 7;
    auto base = [](int i) { return "/track_info/piece_" + std::to_string(i); };
    // Neighbours on the main path, which is a loop.
    auto next = [&](int i) { return i == 7 ? 4 : (i + 1) % mainCount; };
    auto previous = [&](int i) { return i == 7 ? 0 : (i + mainCount - 1) % mainCount; };

    // Props: cones along the start straight's second piece.
    const std::vector<double> coneDistances{40, 60, 80, 100};
    std::vector<int> pieceActors, groundShapes, wallShapes;
    for (size_t i = 0; i < pieces.size(); ++i)
    {
        const Piece& piece = pieces[i];
        const std::string b = base(int(i));
        const std::vector<SplineNode> nodes = Nodes(piece.stretch);

        // The data box: the extent of the surface's two edges. It ends where the piece ends along
        // the road, so that a car just past a piece's end finds the next piece.
        double minX = 1e9, minZ = 1e9, maxX = -1e9, maxZ = -1e9;
        for (double step = 0; step <= piece.stretch.length + 1e-9; step += piece.stretch.length / 400)
            for (double side : {-kTrackHalfWidth, kTrackHalfWidth})
            {
                const V3 c = piece.stretch.point(step), t = piece.stretch.direction(step);
                const double x = c.x - t.z * side, z = c.z + t.x * side;
                minX = std::min(minX, x), maxX = std::max(maxX, x);
                minZ = std::min(minZ, z), maxZ = std::max(maxZ, z);
            }

        std::vector<int> nodeRecords, widthRecords;
        for (size_t k = 0; k < nodes.size(); ++k)
        {
            const double length = k + 1 < nodes.size() ? nodes[k + 1].s - nodes[k].s : 0.0;
            nodeRecords.push_back(d.Object({D::Field("StartDistance", "Float", nodes[k].s),
                                            D::Field("Length", "Float", length),
                                            D::Field("CornerRadius", "Float", piece.stretch.length > 160 || i >= 5 ? kRadius : 0.0),
                                            D::RefField("Position", d.Vector(nodes[k].p.x, nodes[k].p.y, nodes[k].p.z)),
                                            D::RefField("Tangent", d.Vector(nodes[k].t.x, nodes[k].t.y, nodes[k].t.z))}));
            widthRecords.push_back(d.Object({D::Field("MaximumTrackWidth", "Float", kTrackHalfWidth),
                                             D::Field("MinimumTrackWidth", "Float", -kTrackHalfWidth),
                                             D::Field("MaximumRoadWidth", "Float", kRoadHalfWidth),
                                             D::Field("MinimumRoadWidth", "Float", -kRoadHalfWidth)}));
        }
        const int spline = d.Actor(
            "spline", {d.Transform(0, 0, 0),
                       d.Component("TrackSplineComponent",
                                   {D::RefField("NodesStructs", d.Refs(nodeRecords)),
                                    D::RefField("TrackWidths", d.Refs(widthRecords)),
                                    D::Field("Length", "Float", piece.stretch.length),
                                    D::Field("StartDistance", "Float", piece.pathStart),
                                    D::RefField("ForwardTrafficLanes", d.Refs({d.Ref(b + "/lane_forward")})),
                                    D::RefField("ReverseTrafficLanes", d.Refs({d.Ref(b + "/lane_reverse")}))})});
        const int laneForward = d.Actor("lane_forward", {Lane(d, piece.stretch.length, kLaneOffset,
                                                               base(next(int(i))) + "/lane_forward",
                                                               base(previous(int(i))) + "/lane_forward")});
        const int laneReverse = d.Actor("lane_reverse", {Lane(d, piece.stretch.length, -kLaneOffset,
                                                               base(previous(int(i))) + "/lane_reverse",
                                                               base(next(int(i))) + "/lane_reverse")});

        // The path node: main-path neighbours in the loop; the shortcut leaves after piece 0 and
        // rejoins before piece 4.
        std::vector<int> otherNext, otherPrevious;
        if (i == 0)
            otherNext.push_back(d.Ref(base(7) + "/node"));
        if (i == 4)
            otherPrevious.push_back(d.Ref(base(7) + "/node"));
        std::vector<Json::Value> nodeFields{
            D::RefField("ParentPath", d.Ref(piece.shortcut ? "/paths/shortcut" : "/paths/main")),
            D::RefField("ParentSpline", d.Ref(b + "/spline")), D::RefField("ParentTrackPiece", d.Ref(b)),
            D::RefField("OtherNextPathNodes", d.Refs(otherNext)),
            D::RefField("OtherPreviousPathNodes", d.Refs(otherPrevious))};
        if (piece.shortcut)
        {
            // A path of one node: its ends lead into the main path through the other lists.
            nodeFields[3] = D::RefField("OtherNextPathNodes", d.Refs({d.Ref(base(4) + "/node")}));
            nodeFields[4] = D::RefField("OtherPreviousPathNodes", d.Refs({d.Ref(base(0) + "/node")}));
        }
        else
        {
            nodeFields.push_back(D::RefField("NextPathNodeInPath", d.Ref(base(next(int(i))) + "/node")));
            nodeFields.push_back(D::RefField("PreviousPathNodeInPath", d.Ref(base(previous(int(i))) + "/node")));
        }
        const int node = d.Actor("node", {d.Component("PathNodeComponent", nodeFields)});

        const int road = d.Actor("road", {d.Transform(0, 0, 0), MeshComponent(d, kModel, piece.name + "_road")});
        const int wet = d.Actor("track_night1", {d.Transform(0, 0, 0)},
                                {d.Actor("mesh", {d.Transform(0, 0, 0), MeshComponent(d, kModel, piece.name + "_road_wet")})});
        // The storm's rain leaves the road as wet as the night's dew.
        const int rain = d.Actor("track_storm1", {d.Transform(0, 0, 0)},
                                 {d.Actor("mesh", {d.Transform(0, 0, 0), MeshComponent(d, kModel, piece.name + "_road_wet")})});
        const int day = d.Actor("scen_day1", {d.Transform(0, 0, 0), d.Component("NodeComponent", {})},
                                {d.Actor("posts", {d.Transform(0, 0, 0), MeshComponent(d, kModel, piece.name + "_posts")})});
        const int night = d.Actor("scen_night1", {d.Transform(0, 0, 0), d.Component("NodeComponent", {})},
                                  {d.Actor("lamps", {d.Transform(0, 0, 0), MeshComponent(d, kModel, piece.name + "_lamps")})});
        const int ground = d.Actor("collision_ground", {d.Transform(0, 0, 0)},
                                   {d.Actor("mesh", {MeshShape(d, kModel, piece.name + "_road", "road_onroad_asphalt")})});
        const int wall = d.Actor("collision_wall", {d.Transform(0, 0, 0)},
                                 {d.Actor("mesh", {MeshShape(d, kModel, piece.name + "_posts", "wall_concrete")})});
        groundShapes.push_back(d.Ref(b + "/collision_ground/mesh"));
        wallShapes.push_back(d.Ref(b + "/collision_wall/mesh"));

        std::vector<int> props;
        if (i == 1)
            for (size_t k = 0; k < coneDistances.size(); ++k)
                props.push_back(d.Ref("/props/cone_" + std::to_string(k)));
        std::vector<int> components{
            d.Transform(0, 0, 0),
            d.Component("TrackPieceComponent",
                        {D::Field("PrefabName", "String", piece.name),
                         D::RefField("PathNodesArray", d.Refs({d.Ref(b + "/node")})),
                         D::RefField("Splines", d.Refs({d.Ref(b + "/spline")})), D::RefField("Mesh", d.Ref(b + "/road")),
                         D::RefField("SceneryGroup", d.Ref(b + "/scen_day1")),
                         D::RefField("MinBounds", d.Vector(minX, -20, minZ)), D::RefField("MaxBounds", d.Vector(maxX, 20, maxZ)),
                         D::RefField("TrackCollidables", d.Refs(props))}),
            d.Component("HeightMapComponent", {D::Field("Asset", "String", kHeights), D::Field("SectionPath", "String", piece.name)})};
        if (i == 0)
            components.push_back(d.Component("StartTrackPieceComponent", {}));
        pieceActors.push_back(d.Actor(piece.name, components,
                                      {road, wet, rain, day, night, spline, laneForward, laneReverse, node, ground, wall}));
    }

    std::vector<int> pieceRefs;
    for (size_t i = 0; i < pieces.size(); ++i)
        pieceRefs.push_back(d.Ref(base(int(i))));
    std::vector<int> trackChildren = Colliders(d, groundShapes, wallShapes);
    trackChildren.insert(trackChildren.end(), pieceActors.begin(), pieceActors.end());
    const int track = d.Actor(
        "track_info",
        {d.Transform(0, 0, 0),
         d.Component("TrackComponent", {D::RefField("TrackPieces", d.Refs(pieceRefs)), D::RefField("MainPath", d.Ref("/paths/main")),
                                        D::RefField("Paths", d.Refs({d.Ref("/paths/shortcut")})),
                                        D::RefField("Skydome", d.Ref("/skydome")), D::Field("Looped", "Bool", true)}),
         Fog(d, 180, 480, 200, 210, 225)},
        trackChildren);

    // Light nodes along the main path; each has an alternative for every time of day.
    const std::vector<double> lightDistances{0, 200, 400, 600, 800, 1000};
    std::vector<int> lights, lightRefs;
    for (size_t k = 0; k < lightDistances.size(); ++k)
    {
        const std::string name = "light_" + std::to_string(k);
        const bool tunnel = k == 3; // under the trees of the far bend the variant's tint does not reach
        const int dayLevel = 235 + int(k % 2) * 20, nightLevel = 90 + int(k % 3) * 40;
        const int duskLevel = 170 + int(k % 2) * 30, stormLevel = 120 + int(k % 2) * 25;
        lights.push_back(d.Actor(name, {FixedPosition(d, "/paths/main", lightDistances[k], 0), LightNode(d, 255, 255, 255, tunnel, "")},
                                 {d.Actor("day", {LightNode(d, dayLevel, dayLevel, dayLevel - 10, tunnel, kDayVariant)}),
                                  d.Actor("night", {LightNode(d, nightLevel, nightLevel, nightLevel + 40, tunnel, kNightVariant)}),
                                  d.Actor("dusk", {LightNode(d, duskLevel, duskLevel - 40, duskLevel - 70, tunnel, kDuskVariant)}),
                                  d.Actor("storm", {LightNode(d, stormLevel, stormLevel + 5, stormLevel + 20, tunnel, kStormVariant)})}));
        lightRefs.push_back(d.Ref("/lights/" + name));
    }
    const int lightsActor = d.Actor("lights", {d.Transform(0, 0, 0)}, lights);

    const int mainPath = d.Actor(
        "main", {d.Component("PathComponent",
                             {D::RefField("PathNodesArray", d.Refs({d.Ref(base(0) + "/node"), d.Ref(base(1) + "/node"), d.Ref(base(2) + "/node"),
                                                                    d.Ref(base(3) + "/node"), d.Ref(base(4) + "/node"), d.Ref(base(5) + "/node"),
                                                                    d.Ref(base(6) + "/node")})),
                              D::Field("StartDistance", "Float", 0.0), D::Field("EndDistance", "Float", mainLength),
                              D::Field("StartMainPathDistance", "Float", 0.0), D::Field("EndMainPathDistance", "Float", mainLength),
                              D::RefField("LightNodes", d.Refs(lightRefs)),
                              // Past the last node the light runs on to the first across the line.
                              D::RefField("StartParentLightNode", d.Ref("/lights/light_5")),
                              D::RefField("EndParentLightNode", d.Ref("/lights/light_0"))})});
    const int shortcutPath = d.Actor(
        "shortcut", {d.Component("PathComponent",
                                 {D::RefField("PathNodesArray", d.Refs({d.Ref(base(7) + "/node")})),
                                  D::Field("StartDistance", "Float", shortcutStart),
                                  D::Field("EndDistance", "Float", shortcutStart + kPi * kRadius),
                                  D::Field("StartMainPathDistance", "Float", shortcutStart),
                                  D::Field("EndMainPathDistance", "Float", shortcutEnd),
                                  D::RefField("StartParent", d.Ref("/paths/main")), D::RefField("EndParent", d.Ref("/paths/main")),
                                  D::RefField("StartParentLightNode", d.Ref("/lights/light_0")),
                                  D::RefField("EndParentLightNode", d.Ref("/lights/light_3"))})});
    const int paths = d.Actor("paths", {d.Transform(0, 0, 0)}, {mainPath, shortcutPath});

    const int skydome = d.Actor("skydome", {d.Transform(0, 0, 0), d.Component("SkydomeComponent", {})},
                                {d.Actor("dome", {d.Transform(0, 40, 0), MeshComponent(d, kModel, "sky")})});

    std::vector<int> cones;
    for (size_t k = 0; k < coneDistances.size(); ++k)
    {
        const double x = 150 + coneDistances[k], z = (k % 2 ? 1 : -1) * (kRoadHalfWidth + 1.0);
        cones.push_back(d.Actor("cone_" + std::to_string(k),
                                {d.Transform(x, Ground(x, z) + 0.5, z),
                                 d.Component("RigidBodyComponent", {D::Field("Mass", "Float", 20.0), D::Field("CollisionGroup", "Int32", 1)}),
                                 d.Component("BoxColliderComponent", {D::RefField("HalfExtents", d.Vector(0.3, 0.4, 0.3))}),
                                 d.Component("TrackCollidableComponent", {D::RefField("TrackPieces", d.Refs({d.Ref(base(1))}))}),
                                 MeshComponent(d, kModel, "cone")}));
    }
    const int props = d.Actor("props", {d.Transform(0, 0, 0)}, cones);

    // Roadblocks, hidden until a police car calls one: two barrier parts across the road at
    // main-path distances 200, 500 and 900, each drawn as a red and white box.
    std::vector<int> roadblocks;
    for (const double distance : {200.0, 500.0, 900.0})
    {
        V3 centre{0, 0, 0};
        for (const Piece& piece : pieces)
            if (!piece.shortcut && distance >= piece.pathStart && distance < piece.pathStart + piece.stretch.length)
                centre = piece.stretch.point(distance - piece.pathStart);
        std::vector<int> parts;
        for (const double side : {-2.5, 2.5})
            parts.push_back(d.Actor(side < 0 ? "barrier_left" : "barrier_right",
                                    {d.Transform(side, 0, 0),
                                     d.Component("RigidBodyComponent", {D::Field("Mass", "Float", 0.0),
                                                                        D::Field("CollisionGroup", "Int32", 32)}),
                                     d.Component("BoxColliderComponent", {D::RefField("HalfExtents", d.Vector(2.0, 0.6, 0.3))}),
                                     MeshComponent(d, kModel, "barrier")}));
        roadblocks.push_back(d.Actor("roadblock_" + std::to_string(int(distance)),
                                     {d.Transform(centre.x, Ground(centre.x, centre.z) + 0.6, centre.z),
                                      d.Component("TrackPositionComponent", {}), d.Component("ResettableComponent", {}),
                                      d.Component("SpecialObjectComponent", {D::Field("Type", "Int32", 1)})},
                                     parts));
    }
    const int roadblockGroup = d.Actor("roadblocks", {d.Transform(0, 0, 0)}, roadblocks);

    // The start line and two check lines, with the list the race modes walk.
    std::vector<int> lineActors, lineRefs;
    const std::vector<std::pair<std::string, double>> lines{{"start_line", 0}, {"check_1", 400}, {"check_2", 800}};
    for (const auto& [name, distance] : lines)
    {
        lineActors.push_back(CheckLine(d, name, distance));
        if (name != "start_line")
            lineRefs.push_back(d.Ref("/" + name));
    }
    std::vector<int> roots{track, paths, lightsActor, skydome, props, roadblockGroup};
    roots.insert(roots.end(), lineActors.begin(), lineActors.end());
    // The lap races finish where they start; the finish line's place is its own, so an event
    // may name it apart from the start.
    roots.push_back(d.Actor("finish_line", {FixedPosition(d, "/paths/main", 0, 0)}));
    roots.push_back(d.Actor("check_lines", {d.Component("CheckLineListComponent", {D::RefField("CheckLines", d.Refs(lineRefs))})}));
    AddCheckpointRoute(d, roots);

    const int data = d.Object({D::RefField("actors", d.Refs(roots))});
    d.SetRoot({D::RefField("asset", d.Struct("Asset", {D::RefField("data", data)}))});
    return d.Write(descriptions / "coast.scene.json");
}

bool WriteVariants(const std::filesystem::path& root, const std::filesystem::path& descriptions)
{
    // The ambient light a little bluer than its level; the cars reflect a sky of the fog's
    // colour over the green verges.
    auto variant = [&](const char* name, const char* tag, int r, int g, int b, double fogNear, double fogFar, int ambient, bool lights,
                       uint32_t skyTop, uint32_t sun, double sunHeight) {
        const uint32_t horizon = uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
        if (!reflections::WritePictures(root, name, {skyTop, horizon, 0x4A7A3A, sun, sunHeight, lights}))
            return false;
        track_description::Variant v{name, tag, {r, g, b}, fogNear, fogFar, {ambient, ambient, std::min(255, ambient + 30)}, lights, {}};
        v.copEnvMap = reflections::PicturePath(name, true);
        v.racerEnvMap = reflections::PicturePath(name, false);
        return WriteVariant(descriptions / (std::string(name) + ".prefabs.json"), v);
    };
    return variant("coast_day", "day", 200, 210, 225, 180, 480, 255, false, 0x3C78D2, 0xFFF6D8, 0.7) &&
           variant("coast_night", "night", 8, 10, 24, 40, 220, 110, true, 0x04081A, 0, 0) &&
           // A low sun's warm haze, lights on; the storm's grey rain closes in, lights on.
           variant("coast_dusk", "dusk", 215, 150, 110, 150, 420, 190, true, 0x4A3C78, 0xFFB060, 0.08) &&
           variant("coast_storm", "storm", 90, 95, 105, 60, 260, 140, true, 0x40464E, 0, 0);
}

// The seven traffic cars: a 600 kg box body in collision group 4 on the root actor "root",
// with its track position, following, inputs and description, four wheels, two headlights
// (the test car's lamp) that the lights component switches, and a shadow over the body.
struct TrafficCar
{
    const char* name;
    double halfWidth, halfHeight, halfLength, radius, restHeight, wheelRadius;
};

bool WriteTrafficCar(const std::filesystem::path& file, const TrafficCar& car)
{
    D d;
    d.Declare("Extents", {"X", "Y", "Z"});
    std::vector<int> wheels;
    const double x = car.halfWidth - 0.1, z = car.halfLength - 0.6;
    for (int i = 0; i < 4; ++i)
    {
        const int transform = d.Transform(i % 2 ? x : -x, car.wheelRadius - car.restHeight, i < 2 ? -z : z);
        wheels.push_back(d.Actor("wheel" + std::to_string(i),
                                 {transform, d.Component("TrafficDriverWheelComponent",
                                                         {D::Field("Radius", "Float", car.wheelRadius)})}));
    }
    const std::string lamp = "headlamp";
    std::vector<int> children = wheels;
    for (int side : {-1, 1})
        children.push_back(d.Actor(
            side < 0 ? "headlight_left" : "headlight_right",
            {d.Transform(0.7 * side * car.halfWidth, 0, -car.halfLength),
             MeshComponent(d, kTestCarModel, lamp)}));
    children.push_back(
        d.Actor("shadow", {d.Component("ShadowComponent",
                                       {D::RefField("Min", d.Vector(-car.halfWidth, 0, -car.halfLength)),
                                        D::RefField("Max", d.Vector(car.halfWidth, 2 * car.halfHeight, car.halfLength)),
                                        D::Field("LayerName", "String", "ShadowComponent")})}));
    Json::Value extents;
    extents["X"] = car.halfWidth, extents["Y"] = car.halfHeight, extents["Z"] = car.halfLength;
    Json::Value half = D::Field("HalfExtents", "InlineStruct", extents);
    half["struct"] = "Extents";
    const int root = d.Actor(
        "root",
        {d.Transform(0, 0, 0),
         d.Component("RigidBodyComponent", {D::Field("Mass", "Float", 600.0), D::Field("CollisionGroup", "Int32", 4)}),
         d.Component("BoxColliderComponent", {half}), d.Component("TrackPositionComponent", {}),
         d.Component("TrackFollowingComponent", {}), d.Component("VehicleInputStateComponent", {}),
         d.Component("TrafficDescriptionComponent",
                     {D::Field("Radius", "Float", car.radius), D::Field("ChassisRestHeight", "Float", car.restHeight)}),
         d.Component("LightsComponent", {D::RefField("LightMeshArray",
                                                     d.Refs({d.Ref("headlight_left"), d.Ref("headlight_right")}))})},
        children);
    const int node = d.Object({D::Field("name", "String", std::string("root")), D::RefField("data", root)});
    d.SetRoot({D::RefField("asset", d.Object({D::RefField("children", d.Refs({node}))}))});
    return d.Write(file);
}

bool WriteTrafficCars(const std::filesystem::path& descriptions)
{
    const TrafficCar cars[] = {{"traffic_hatch", 0.85, 0.7, 1.9, 2.0, 0.75, 0.3},  {"traffic_sedan", 0.9, 0.7, 2.3, 2.4, 0.75, 0.32},
                               {"traffic_suv", 0.95, 0.9, 2.4, 2.5, 0.95, 0.38},   {"traffic_truck", 1.2, 1.5, 3.5, 3.6, 1.55, 0.5},
                               {"traffic_van", 1.0, 1.2, 2.6, 2.7, 1.25, 0.36},    {"traffic_wagon", 0.9, 0.75, 2.4, 2.5, 0.8, 0.32},
                               {"traffic_taxi", 0.9, 0.7, 2.3, 2.4, 0.75, 0.32}};
    for (const TrafficCar& car : cars)
        if (!WriteTrafficCar(descriptions / (std::string(car.name) + ".prefabs.json"), car))
            return false;
    return true;
}

bool Run(const std::filesystem::path& root, const std::filesystem::path& descriptions)
{
    const std::vector<Piece> pieces = Pieces();
    const double mainLength = 600 + 2 * kPi * kRadius;
    const double shortcutStart = 150, shortcutEnd = 450 + kPi * kRadius;

    // Models: one file, one group of named meshes.
    midp::ReferenceCountedPointer<m3g::Group> model(new m3g::Group());
    for (size_t i = 0; i < pieces.size(); ++i)
    {
        const Piece& piece = pieces[i];
        model->AddChild(RoadMesh(piece.name + "_road", piece.stretch, 0xFF505058, 0xFF3C7832).get());
        model->AddChild(RoadMesh(piece.name + "_road_wet", piece.stretch, 0xFF303040, 0xFF28502A).get());
        model->AddChild(PostsMesh(piece.name + "_posts", pieces, i, 30.0, 1.2, 0xFFF0F0F0, false).get());
        model->AddChild(PostsMesh(piece.name + "_lamps", pieces, i, 40.0, 6.0, 0xC0FFE080, true).get());
    }
    model->AddChild(BoxMesh("sky", 600, 200, 600, 0xFF4060C0, 0xFFA0C0F0).get());
    model->AddChild(BoxMesh("cone", 0.3, 0.4, 0.3, 0xFFFF8000, 0xFFFFFFFF).get());
    model->AddChild(BoxMesh("barrier", 2.0, 0.6, 0.3, 0xFFE03030, 0xFFF0F0F0).get());
    zo::m3g::ModelWriter writer;
    std::vector<uint8_t> bytes;
    if (!writer.Write(zo::m3g::ObjectList{boost::intrusive_ptr<m3g::Object3D>(model.get())}, bytes))
        return false;
    std::filesystem::create_directories(root / "published/tracks/coast");
    std::ofstream(root / "published/tracks/coast/coast.m3g", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));

    // Height maps: the cells within the whole surface (plus a cell) of each piece's centre line.
    {
        Description heights;
        std::vector<int> entries;
        std::vector<Json::Value> squareFields;
        for (const Piece& piece : pieces)
        {
            double minX = 1e9, minZ = 1e9, maxX = -1e9, maxZ = -1e9;
            for (double d = 0; d <= piece.stretch.length; d += 1.0)
            {
                const V3 c = piece.stretch.point(d);
                minX = std::min(minX, c.x), maxX = std::max(maxX, c.x);
                minZ = std::min(minZ, c.z), maxZ = std::max(maxZ, c.z);
            }
            const double margin = kTrackHalfWidth + kCell;
            const double offsetX = -(std::floor((minX - margin) / kCell) * kCell);
            const double offsetZ = -(std::floor((minZ - margin) / kCell) * kCell);
            const int width = int(std::ceil((maxX + margin + offsetX) / kCell));
            const int height = int(std::ceil((maxZ + margin + offsetZ) / kCell));
            std::vector<int> squares;
            for (int cz = 0; cz < height; ++cz)
                for (int cx = 0; cx < width; ++cx)
                {
                    const double x0 = cx * kCell - offsetX, z0 = cz * kCell - offsetZ;
                    // Near the road when the cell's centre lies within the margin of a point of it.
                    bool near = false;
                    for (double d = 0; d <= piece.stretch.length && !near; d += 1.0)
                    {
                        const V3 c = piece.stretch.point(d);
                        const double dx = x0 + kCell / 2 - c.x, dz = z0 + kCell / 2 - c.z;
                        near = dx * dx + dz * dz <= margin * margin;
                    }
                    if (!near)
                        continue;
                    Json::Value corners;
                    corners["CornerHeight1"] = Ground(x0, z0);
                    corners["CornerHeight2"] = Ground(x0, z0 + kCell);
                    corners["CornerHeight3"] = Ground(x0 + kCell, z0 + kCell);
                    corners["CornerHeight4"] = Ground(x0 + kCell, z0);
                    Json::Value cornerField = Description::Field("CornerHeights", "InlineStruct", corners);
                    cornerField["struct"] = "HeightMapCornerHeights";
                    squares.push_back(heights.Struct("HeightMapGridSquare", {Description::Field("XIndex", "Int32", cx),
                                                                             Description::Field("ZIndex", "Int32", cz),
                                                                             cornerField}));
                }
            const int resource = heights.Object({Description::Field("Width", "Int32", width),
                                                 Description::Field("Height", "Int32", height),
                                                 Description::Field("GridOffsetX", "Float", offsetX),
                                                 Description::Field("GridOffsetY", "Float", 0.0),
                                                 Description::Field("GridOffsetZ", "Float", offsetZ),
                                                 Description::RefField("GridSquares", heights.Refs(squares))});
            entries.push_back(heights.Object({Description::Field("TrackPieceName", "String", piece.name),
                                              Description::RefField("HeightMapResource", resource)}));
        }
        const int list = heights.Refs(entries);
        const int database = heights.Object({Description::RefField("HeightMapResourceEntries", list)});
        heights.SetRoot({Description::RefField("HeightMapResourceDatabase", database)});
        if (!heights.Write(descriptions / "coast_heights.json"))
            return false;
    }
    return WriteScene(pieces, mainLength, shortcutStart, shortcutEnd, descriptions) && WriteVariants(root, descriptions) &&
           WriteTrafficCars(descriptions);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: coast_track <data root> <description folder>\n");
        return 2;
    }
    std::filesystem::create_directories(argv[2]);
    if (!Run(argv[1], argv[2]))
    {
        std::fprintf(stderr, "coast_track: writing the circuit failed\n");
        return 1;
    }
    return 0;
}
