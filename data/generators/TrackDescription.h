#pragma once
// The pieces of a track scene's description that every track generator writes the same way:
// mesh and collision-shape components of the track's model file, fog, light nodes, positions
// on a path, check lines, traffic lanes, the ground and wall colliders, and the variant prefab
// of one time of day.

#include "ObjectDatabaseDescription.h"
#include "Visibility.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace track_description {

using D = Description;

// A mesh component drawing the named mesh of the model file.
inline int MeshComponent(D& d, const std::string& model, const std::string& mesh, size_t parts = 1)
{
    // A mesh in parts (stretches of a road) has one index buffer a part, all of one appearance.
    const int vertices = d.Asset(model, mesh + "/vertices");
    std::vector<int> indices, looks;
    for (size_t k = 1; k <= parts; ++k)
    {
        indices.push_back(d.Asset(model, mesh + (parts == 1 ? "/indices" : "/indices_" + std::to_string(k))));
        looks.push_back(d.Asset(model, mesh + "/" + mesh + "_look"));
    }
    return d.Component("MeshComponent", {D::RefField("VertexBuffer", vertices), D::RefField("IndexBuffers", d.Refs(indices)),
                                         D::RefField("Appearances", d.Refs(looks))});
}

// A scenery mesh of a piece and the distances it is drawn between (0: no limit).
struct SceneryMesh
{
    std::string mesh;
    double nearDistance = 0, farDistance = 0;
    // The stretches of road whose cameras cannot see it (ViewTable::HiddenFrom), and the near
    // view's stretches whose cameras cannot (ViewTable::HiddenNearFrom); empty: none.
    std::string hiddenFrom, hiddenNearFrom;
};

// A record's distances and, for each of the two views that hides it from any stretch, that
// view's list and its cameras' reach.
inline std::vector<Json::Value> DetailFields(double nearDistance, double farDistance, const std::string& hiddenFrom, const std::string& hiddenNearFrom)
{
    std::vector<Json::Value> fields{D::Field("NearDistance", "Float", nearDistance), D::Field("FarDistance", "Float", farDistance)};
    if (!hiddenFrom.empty())
        fields.insert(fields.end(), {D::Field("HiddenFrom", "String", hiddenFrom),
                                     D::Field("ViewStep", "Float", place::ViewTable::kViewStep),
                                     D::Field("ViewHeight", "Float", place::ViewTable::kViewHeight),
                                     D::Field("ViewHalfWidth", "Float", place::ViewTable::kViewHalfWidth)});
    if (!hiddenNearFrom.empty())
        fields.insert(fields.end(), {D::Field("HiddenNearFrom", "String", hiddenNearFrom),
                                     D::Field("NearViewStep", "Float", place::ViewTable::kNearViewStep),
                                     D::Field("NearViewHeight", "Float", place::ViewTable::kNearViewHeight),
                                     D::Field("NearViewHalfWidth", "Float", place::ViewTable::kNearViewHalfWidth)});
    return fields;
}

// The components of a scenery stretch's actor: its place, its mesh and, when it is drawn only
// between two distances, those.
inline std::vector<int> SceneryComponents(D& d, const std::string& model, const SceneryMesh& mesh)
{
    std::vector<int> components{d.Transform(0, 0, 0), MeshComponent(d, model, mesh.mesh)};
    if (mesh.nearDistance > 0 || mesh.farDistance > 0 || !mesh.hiddenFrom.empty() || !mesh.hiddenNearFrom.empty())
        components.push_back(d.Component("SceneryDetailComponent", DetailFields(mesh.nearDistance, mesh.farDistance, mesh.hiddenFrom, mesh.hiddenNearFrom)));
    return components;
}

// The distances between which each part of a road mesh is drawn (0: no limit), in part order:
// the road as laid in its stretches near the camera, then each coarser copy's stretches from
// its distance on; and, as for a scenery mesh, the stretches from which the ground hides it.
struct RoadPart
{
    double nearDistance = 0, farDistance = 0;
    std::string hiddenFrom, hiddenNearFrom;
};

// The components of a piece's drawn road: its place, its mesh in parts and, when any part is
// drawn only between two distances, every part's distances.
inline std::vector<int> RoadComponents(D& d, const std::string& model, const std::string& mesh, const std::vector<RoadPart>& parts)
{
    std::vector<int> components{d.Transform(0, 0, 0), MeshComponent(d, model, mesh, std::max<size_t>(parts.size(), 1))};
    std::vector<int> bands;
    bool limited = false;
    for (const RoadPart& part : parts)
    {
        limited = limited || part.nearDistance > 0 || part.farDistance > 0 || !part.hiddenFrom.empty() || !part.hiddenNearFrom.empty();
        bands.push_back(d.Object(DetailFields(part.nearDistance, part.farDistance, part.hiddenFrom, part.hiddenNearFrom)));
    }
    if (limited)
        components.push_back(d.Component("SceneryDetailComponent", {D::RefField("Parts", d.Refs(bands))}));
    return components;
}

// The named mesh of the model file as a collision shape of one material.
inline int MeshShape(D& d, const std::string& model, const std::string& mesh, const std::string& material)
{
    return d.Component("MeshShapeComponent",
                       {D::RefField("VertexBuffer", d.Asset(model, mesh + "/vertices")),
                        D::RefField("IndexBuffers", d.Refs({d.Asset(model, mesh + "/indices")})),
                        D::RefField("MaterialNames", d.Refs({d.Object({D::Field("Name", "String", material)})}))});
}

inline int Fog(D& d, double nearDistance, double farDistance, int r, int g, int b)
{
    return d.Component("FogComponent", {D::Field("Near", "Float", nearDistance), D::Field("Far", "Float", farDistance),
                                        D::Field("Red", "UInt8", r), D::Field("Green", "UInt8", g),
                                        D::Field("Blue", "UInt8", b)});
}

inline int LightNode(D& d, int r, int g, int b, bool noTint, const std::string& variant)
{
    return d.Component("AmbientLightNodeComponent", {D::RefField("Colour", d.Colour(r, g, b)),
                                                     D::Field("NoEnvironmentTint", "Bool", noTint),
                                                     D::Field("EnvironmentVariantFilename", "String", variant)});
}

inline int FixedPosition(D& d, const std::string& path, double distance, double offset)
{
    return d.Component("TrackFixedPositionComponent", {D::RefField("PathComponent", d.Ref(path)),
                                                       D::Field("Distance", "Float", distance),
                                                       D::Field("Offset", "Float", offset)});
}

// A root actor of that name: a check line across the main path at the distance.
inline int CheckLine(D& d, const std::string& name, double distance)
{
    return d.Actor(name, {FixedPosition(d, "/paths/main", distance, 0),
                          d.Component("CheckLineComponent", {D::Field("SpeedRequirement", "Float", 0.0)})});
}

// A traffic lane along a whole spline at a lateral offset, linked to the named lanes (none for
// an empty name): `next` the lane of the stretch after this one in the track's direction,
// `previous` the one before, whichever way the lane's cars drive (a car driving against the
// track continues on `previous`). Its nodes lie at distances along the spline's path, from
// where the spline starts on it: a traffic car asks its lane at its own distance on that path.
inline int Lane(D& d, double pathStart, double length, double offset, const std::string& next, const std::string& previous)
{
    std::vector<int> nodes;
    for (double s : {pathStart, pathStart + length})
        nodes.push_back(d.Object({D::Field("SplineDistance", "Float", s), D::Field("VerticalOffset", "Float", 0.0),
                                  D::Field("LateralOffset", "Float", offset),
                                  D::RefField("Normal", d.Vector(0, 1, 0))}));
    std::vector<int> nexts, previouses;
    if (!next.empty())
        nexts.push_back(d.Ref(next));
    if (!previous.empty())
        previouses.push_back(d.Ref(previous));
    return d.Component("TrafficLaneComponent", {D::RefField("Nodes", d.Refs(nodes)),
                                                D::RefField("NextTrafficLanes", d.Refs(nexts)),
                                                D::RefField("PrevTrafficLanes", d.Refs(previouses))});
}

// One node of a piece's spline: its distance along the piece, the length to the next node (0 for
// the last), the corner radius (0 on a straight), the position and the tangent (its y the climb
// a metre).
struct SplineNode
{
    double start, length, cornerRadius;
    double position[3], tangent[3];
};

// How a piece joins the others: the path it belongs to ("/paths/main" or a side path), the pieces
// before and after it (the actors' paths, "/track_info/piece_N"; a side path's are where it leaves
// and rejoins the main path), whether those are its own path's neighbours (false for a side path
// of one piece, which leads in and out through the other lists), and the other paths' pieces
// that leave after it and join before it.
struct PieceLinks
{
    std::string path, next, previous;
    bool neighboursInPath = true;
    std::vector<std::string> otherNext = {}, otherPrevious = {};
};

// The children of the piece actor at `piece` that lay out its road: the spline (with the whole
// surface's and the asphalt's half widths), a traffic lane each way `laneOffset` right of the
// centre line, each leading on into its neighbours' lanes, and the path node.
inline std::vector<int> PieceRoute(D& d, const std::string& piece, const std::vector<SplineNode>& nodes, double length, double pathStart,
                                   double trackHalfWidth, double roadHalfWidth, double laneOffset, const PieceLinks& links)
{
    std::vector<int> nodeRecords, widthRecords;
    for (const SplineNode& n : nodes)
    {
        nodeRecords.push_back(d.Object({D::Field("StartDistance", "Float", n.start), D::Field("Length", "Float", n.length),
                                        D::Field("CornerRadius", "Float", n.cornerRadius),
                                        D::RefField("Position", d.Vector(n.position[0], n.position[1], n.position[2])),
                                        D::RefField("Tangent", d.Vector(n.tangent[0], n.tangent[1], n.tangent[2]))}));
        widthRecords.push_back(d.Object({D::Field("MaximumTrackWidth", "Float", trackHalfWidth),
                                         D::Field("MinimumTrackWidth", "Float", -trackHalfWidth),
                                         D::Field("MaximumRoadWidth", "Float", roadHalfWidth),
                                         D::Field("MinimumRoadWidth", "Float", -roadHalfWidth)}));
    }
    const int spline = d.Actor("spline", {d.Transform(0, 0, 0),
                                          d.Component("TrackSplineComponent",
                                                      {D::RefField("NodesStructs", d.Refs(nodeRecords)),
                                                       D::RefField("TrackWidths", d.Refs(widthRecords)), D::Field("Length", "Float", length),
                                                       D::Field("StartDistance", "Float", pathStart),
                                                       D::RefField("ForwardTrafficLanes", d.Refs({d.Ref(piece + "/lane_forward")})),
                                                       D::RefField("ReverseTrafficLanes", d.Refs({d.Ref(piece + "/lane_reverse")}))})});
    const int laneForward =
        d.Actor("lane_forward", {Lane(d, pathStart, length, laneOffset, links.next + "/lane_forward", links.previous + "/lane_forward")});
    const int laneReverse =
        d.Actor("lane_reverse", {Lane(d, pathStart, length, -laneOffset, links.next + "/lane_reverse", links.previous + "/lane_reverse")});
    auto nodesOf = [&d](const std::vector<std::string>& pieces) {
        std::vector<int> refs;
        for (const std::string& other : pieces)
            refs.push_back(d.Ref(other + "/node"));
        return d.Refs(refs);
    };
    std::vector<Json::Value> nodeFields{D::RefField("ParentPath", d.Ref(links.path)), D::RefField("ParentSpline", d.Ref(piece + "/spline")),
                                        D::RefField("ParentTrackPiece", d.Ref(piece)),
                                        D::RefField("OtherNextPathNodes", nodesOf(links.otherNext)),
                                        D::RefField("OtherPreviousPathNodes", nodesOf(links.otherPrevious))};
    if (links.neighboursInPath)
    {
        nodeFields.push_back(D::RefField("NextPathNodeInPath", d.Ref(links.next + "/node")));
        nodeFields.push_back(D::RefField("PreviousPathNodeInPath", d.Ref(links.previous + "/node")));
    }
    const int node = d.Actor("node", {d.Component("PathNodeComponent", nodeFields)});
    return {spline, laneForward, laneReverse, node};
}

// A roadblock, hidden until a police car calls one: two barrier parts (the model's "barrier", a
// 4 m box) side by side across the road at (x, y, z), where the road runs along (tx, tz), with a
// gap between them and beside each. The parts are loose 20 t blocks: a car that runs into them
// is stopped, but a car in overdrive, which will not be slowed, shoves them out of its way.
// Raising the roadblock stands them back where they were loaded.
inline int Roadblock(D& d, const std::string& name, double x, double y, double z, double tx, double tz, const std::string& model)
{
    // The block's x axis points across the road, to the right of the direction of travel.
    const double yaw = std::atan2(tx, -tz) * 180.0 / 3.14159265358979323846;
    std::vector<int> parts;
    for (const double side : {-2.5, 2.5})
        parts.push_back(d.Actor(side < 0 ? "barrier_left" : "barrier_right",
                                {d.Transform(side, 0, 0),
                                 d.Component("RigidBodyComponent", {D::Field("Mass", "Float", 20000.0), D::Field("CollisionGroup", "Int32", 32)}),
                                 d.Component("BoxColliderComponent", {D::RefField("HalfExtents", d.Vector(2.0, 0.6, 0.3))}),
                                 MeshComponent(d, model, "barrier")}));
    return d.Actor(name,
                   {d.Transform(x, y, z, yaw), d.Component("TrackPositionComponent", {}), d.Component("ResettableComponent", {}),
                    d.Component("SpecialObjectComponent", {D::Field("Type", "Int32", 1)})},
                   parts);
}

// The track's static bodies over the pieces' collision shapes: the ground (group 8), the walls
// (group 16) and what is drawn beyond the walls, the land and the props (group 64), which no
// car meets: the chase camera's line of sight stops at it, so the camera never ends inside a
// hillside or a rock, nor looks at the car through a tree.
inline std::vector<int> Colliders(D& d, const std::vector<int>& groundShapes, const std::vector<int>& wallShapes,
                                  const std::vector<int>& sightShapes)
{
    return {d.Actor("ground_collider", {d.Transform(0, 0, 0),
                                        d.Component("RigidBodyComponent", {D::Field("Mass", "Float", 0.0), D::Field("CollisionGroup", "Int32", 8)}),
                                        d.Component("GroundColliderComponent", {D::RefField("MeshShapes", d.Refs(groundShapes))})}),
            d.Actor("wall_collider", {d.Transform(0, 0, 0),
                                      d.Component("RigidBodyComponent", {D::Field("Mass", "Float", 0.0), D::Field("CollisionGroup", "Int32", 16)}),
                                      d.Component("MeshColliderComponent", {D::RefField("MeshShapes", d.Refs(wallShapes))})}),
            d.Actor("sight_collider", {d.Transform(0, 0, 0),
                                       d.Component("RigidBodyComponent", {D::Field("Mass", "Float", 0.0), D::Field("CollisionGroup", "Int32", 64)}),
                                       d.Component("MeshColliderComponent", {D::RefField("MeshShapes", d.Refs(sightShapes))})})};
}

// The piece's actor "collision_sight" with one shape a mesh drawn beyond its walls (children
// "mesh_0", "mesh_1", ...); their references go to shapes.
inline int SightShapes(D& d, const std::string& model, const std::string& pieceBase, const std::vector<std::string>& meshes,
                       std::vector<int>& shapes)
{
    std::vector<int> children;
    for (size_t k = 0; k < meshes.size(); ++k)
    {
        const std::string name = "mesh_" + std::to_string(k);
        children.push_back(d.Actor(name, {MeshShape(d, model, meshes[k], "scenery_ground")}));
        shapes.push_back(d.Ref(pieceBase + "/collision_sight/" + name));
    }
    return d.Actor("collision_sight", {d.Transform(0, 0, 0)}, children);
}

// One time of day or weather as its prefab: the variant component with the fog it brings, its
// ambient colour, its light switches and the texture-name replacements (searched, replacement).
struct Variant
{
    std::string name, tag;
    int fog[3];
    double fogNear, fogFar;
    int ambient[3];
    bool lights;
    std::vector<std::pair<std::string, std::string>> textureReplacements;
    // The race cars' reflection pictures at this time of day (empty: none).
    std::string copEnvMap = {}, racerEnvMap = {};
};

inline bool WriteVariant(const std::filesystem::path& file, const Variant& v)
{
    D d;
    const int fog = d.Actor("fog", {Fog(d, v.fogNear, v.fogFar, v.fog[0], v.fog[1], v.fog[2])});
    std::vector<int> replacements;
    for (const auto& [searched, replacement] : v.textureReplacements)
        replacements.push_back(d.Object({D::Field("OriginalTextureName", "String", searched),
                                         D::Field("ReplacementTextureName", "String", replacement)}));
    const int variant = d.Actor(
        v.name, {d.Component("EnvironmentVariantComponent",
                             {D::Field("VisibilityTag", "String", v.tag), D::Field("TimeOfDay", "String", v.tag),
                              D::Field("EnableRaycastCarLights", "Bool", v.lights), D::Field("EnableTrafficCarLights", "Bool", v.lights),
                              D::Field("EnableChopperSpotlights", "Bool", v.lights),
                              D::RefField("TextureReplacements", d.Refs(replacements)),
                              D::Field("CopEnvMapFilename", "String", v.copEnvMap),
                              D::Field("RacerEnvMapFilename", "String", v.racerEnvMap),
                              D::RefField("FogReplacement", d.Ref("fog")),
                              D::RefField("AmbientLightColour", d.Colour(v.ambient[0], v.ambient[1], v.ambient[2]))})},
        {fog});
    // Named after its file for the tools, and "root" as the event loader opens every prefab.
    const int node = d.Object({D::Field("name", "String", v.name), D::RefField("data", variant)});
    const int root = d.Object({D::Field("name", "String", std::string("root")), D::RefField("data", variant)});
    d.SetRoot({D::RefField("asset", d.Object({D::RefField("children", d.Refs({node, root}))}))});
    return d.Write(file);
}

} // namespace track_description
