// The police helicopter of the chase events: its model file "/published/models/objects/chopper.m3g"
// and the description of "/published/objects/chopper.sb" (the patrolling helicopter: prefab
// "root" with its flight component, and below "chopper" the body, the two rotors and the
// searchlight's cone). The nose looks along +z, the way it flies. Each rotor is a group of the
// model with a looping turn as its orientation track; the flight component plays it on the
// rotor's group and turns the rotor's "mesh" actor with it.
//   chopper <data root> <description folder>

#include "CarBody.h"
#include "CarPrefab.h"
#include "ModelFiles.h"
#include "ObjectDatabaseDescription.h"

#include "microedition/m3g/AnimationController.h"
#include "microedition/m3g/AnimationTrack.h"
#include "microedition/m3g/Group.h"
#include "microedition/m3g/KeyframeSequence.h"

#include <cstdio>

namespace {

using namespace carbody;
using D = Description;

const char* kModel = "/published/models/objects/chopper.m3g";
constexpr float kMainRotorY = 1.45f;
const V3 kRearRotor{0.22f, 0.95f, -6.05f};
const V3 kSearchlight{0.0f, -0.85f, 1.6f};

// A group turning once about the axis every period milliseconds, looping.
midp::ReferenceCountedPointer<m3g::Group> Spinning(const char* name, V3 axis, int period)
{
    midp::ReferenceCountedPointer<m3g::KeyframeSequence> turn(new m3g::KeyframeSequence(5, 4, m3g::KeyframeSequence::SLERP));
    for (int k = 0; k < 5; ++k) {
        const float half = 3.14159265f * 0.25f * float(k);
        const float q[4] = {axis.x * std::sin(half), axis.y * std::sin(half), axis.z * std::sin(half), std::cos(half)};
        turn->SetKeyframe(k, period * k / 4, q);
    }
    turn->SetDuration(period);
    turn->SetValidRange(0, 4);
    turn->SetRepeatMode(m3g::KeyframeSequence::LOOP);
    midp::ReferenceCountedPointer<m3g::AnimationTrack> track(new m3g::AnimationTrack(turn.get(), m3g::AnimationTrack::ORIENTATION));
    track->SetController(new m3g::AnimationController());
    midp::ReferenceCountedPointer<m3g::Group> group(new m3g::Group());
    group->m_Name = zo::StringFromCString(name);
    group->AddAnimationTrack(track.get());
    return group;
}

struct Parts
{
    Geometry body, mainRotor, rearRotor, cone;
};

Parts Build()
{
    Parts p;
    Meshes body(1);
    // Fuselage: a rounded cabin, glazed at the nose, blue underneath.
    const std::vector<Section> cabin = {
        {-1.8f, -0.5f, 0.75f, 0.55f, 0.45f, 0.25f}, {-0.2f, -0.85f, 0.95f, 0.8f, 0.65f, 0.35f},
        {1.2f, -0.8f, 0.75f, 0.72f, 0.55f, 0.3f},   {2.2f, -0.45f, 0.2f, 0.4f, 0.3f, 0.15f},
    };
    Loft(body, cabin,
         [](int edge, int segment) -> Target {
             if (edge == kBottom)
                 return {0, kBlue};
             if (segment == 2 && edge != kLeftSide && edge != kRightSide)
                 return {0, kGlass};
             return {0, kWhite};
         },
         {0, kWhite}, {0, kGlass});
    // Side windows and the blue band along the flanks.
    for (int side : {-1, 1}) {
        const float x = float(side) * 0.815f;
        body[0].Face({V3{x, 0.15f, -0.6f}, V3{x, 0.15f, 1.0f}, V3{x, 0.65f, 1.0f}, V3{x, 0.65f, -0.6f}}, kGlass, {float(side), 0, 0});
        body[0].Face({V3{x, -0.45f, -1.2f}, V3{x, -0.45f, 1.2f}, V3{x, -0.2f, 1.2f}, V3{x, -0.2f, -1.2f}}, kBlue, {float(side), 0, 0});
    }
    // Tail boom, fin, stabiliser; engine housing and rotor mast; skids.
    Loft(body, {{-6.3f, 0.25f, 0.5f, 0.1f, 0.1f, 0.04f}, {-1.6f, -0.1f, 0.65f, 0.32f, 0.28f, 0.1f}},
         [](int edge, int) { return Target{0, edge == kBottom ? kBlue : kWhite}; }, {0, kBlue}, {0, kWhite});
    body[0].Box({-0.04f, 0.35f, -6.45f}, {0.04f, 1.45f, -5.85f}, kBlue);
    body[0].Box({-1.0f, 0.3f, -5.7f}, {1.0f, 0.36f, -5.35f}, kBlue);
    body[0].Box({-0.45f, 0.85f, -1.6f}, {0.45f, 1.2f, 0.4f}, kWhite);
    body[0].Box({-0.08f, 1.2f, -0.15f}, {0.08f, kMainRotorY, 0.15f}, kPlastic);
    for (int side : {-1, 1}) {
        const float x = float(side) * 0.85f;
        body[0].Box({x - 0.05f, -1.45f, -1.5f}, {x + 0.05f, -1.37f, 1.7f}, kPlastic);
        for (float z : {-0.8f, 0.8f})
            body[0].Box({std::min(x, float(side) * 0.55f) - 0.03f, -1.4f, z - 0.04f},
                        {std::max(x, float(side) * 0.55f) + 0.03f, -0.7f, z + 0.04f}, kPlastic);
    }
    body[0].Box({-0.12f, -1.0f, 1.45f}, {0.12f, -0.8f, 1.75f}, kChrome);
    p.body = body[0];

    // Main rotor: four blades and the hub, about the origin of their group.
    p.mainRotor.Box({-0.2f, -0.06f, -0.2f}, {0.2f, 0.08f, 0.2f}, kPlastic);
    p.mainRotor.Box({-0.09f, 0.0f, 0.1f}, {0.09f, 0.04f, 5.2f}, kPlastic);
    p.mainRotor.Box({-0.09f, 0.0f, -5.2f}, {0.09f, 0.04f, -0.1f}, kPlastic);
    p.mainRotor.Box({0.1f, 0.0f, -0.09f}, {5.2f, 0.04f, 0.09f}, kPlastic);
    p.mainRotor.Box({-5.2f, 0.0f, -0.09f}, {-0.1f, 0.04f, 0.09f}, kPlastic);
    // Tail rotor: two blades turning about x.
    p.rearRotor.Box({-0.03f, -0.75f, -0.06f}, {0.03f, 0.75f, 0.06f}, kPlastic);
    p.rearRotor.Box({-0.05f, -0.08f, -0.08f}, {0.05f, 0.08f, 0.08f}, kChrome);

    // The searchlight's cone along +z: open, seen from both sides as it widens.
    constexpr int kSides = 12;
    for (int i = 0; i < kSides; ++i) {
        auto ring = [&](float r, float z, int k) {
            const float a = 6.2831853f * float(k) / kSides;
            return V3{r * std::cos(a), r * std::sin(a), z};
        };
        const std::vector<V3> quad = {ring(0.15f, 0.0f, i), ring(0.15f, 0.0f, i + 1), ring(5.0f, 42.0f, i + 1), ring(5.0f, 42.0f, i)};
        const V3 out = ring(1.0f, 0.0f, i) + ring(1.0f, 0.0f, i + 1);
        p.cone.Face(quad, kHeadLens, out);
        p.cone.Face(quad, kHeadLens, out * -1.0f);
    }
    return p;
}

int MeshActor(D& d, const std::string& name, const std::string& path, std::vector<int> children = {})
{
    return d.Actor(name, {d.Transform(0, 0, 0), carprefab::Mesh(d, kModel, path)}, children);
}

bool WritePrefab(const std::filesystem::path& file)
{
    D d;
    auto group = [&](const char* name) {
        return d.Component("GroupComponent", {D::Field("GroupName", "String", std::string(name)),
                                              D::Field("FileName", "String", std::string(kModel + 1))});
    };
    const int body = d.Actor("MESH_body", {d.Transform(0, 0, 0)}, {MeshActor(d, "mesh", "body")});
    const int main = d.Actor("MESH_main_rotor", {d.Transform(0, kMainRotorY, 0), group("MESH_main_rotor")},
                             {MeshActor(d, "mesh", "MESH_main_rotor/blades")});
    const int rear = d.Actor("MESH_rear_rotor", {d.Transform(kRearRotor.x, kRearRotor.y, kRearRotor.z), group("MESH_rear_rotor")},
                             {MeshActor(d, "mesh", "MESH_rear_rotor/blades")});
    const int light = d.Actor("MESH_searchlight_add", {d.Transform(kSearchlight.x, kSearchlight.y, kSearchlight.z)},
                              {MeshActor(d, "mesh", "cone")});
    const int chopper = d.Actor("chopper", {d.Transform(0, 0, 0)}, {body, main, rear, light});
    const int root = d.Actor("root",
                             {d.Transform(0, 30, 0), d.Component("TrackPositionComponent", {}),
                              d.Component("ChopperComponent", {D::Field("LayerName", "String", "ChopperComponent")})},
                             {chopper});
    const int node = d.Object({D::Field("name", "String", "root"), D::RefField("data", root)});
    d.SetRoot({D::RefField("asset", d.Object({D::RefField("children", d.Refs({node}))}))});
    return d.Write(file);
}

bool Run(const std::filesystem::path& root, const std::filesystem::path& descriptions)
{
    const Parts p = Build();
    midp::ReferenceCountedPointer<m3g::Image2D> atlas = AtlasImage();
    midp::ReferenceCountedPointer<m3g::Texture2D> texture = AtlasTexture(atlas.get());
    midp::ReferenceCountedPointer<m3g::Group> model(new m3g::Group());
    model->AddChild(ToMesh("body", p.body, texture.get()).get());
    midp::ReferenceCountedPointer<m3g::Group> main = Spinning("MESH_main_rotor", {0, 1, 0}, 236);
    main->AddChild(ToMesh("blades", p.mainRotor, texture.get()).get());
    midp::ReferenceCountedPointer<m3g::Group> rear = Spinning("MESH_rear_rotor", {1, 0, 0}, 96);
    rear->AddChild(ToMesh("blades", p.rearRotor, texture.get()).get());
    model->AddChild(main.get());
    model->AddChild(rear.get());
    model->AddChild(ToMesh("cone", p.cone, texture.get(), 0x28FFFFFF, true).get());
    return WriteModel(root / "published/models/objects/chopper.m3g", {model.get()}) && WritePrefab(descriptions / "chopper.json");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: chopper <data root> <description folder>\n");
        return 2;
    }
    std::filesystem::create_directories(argv[2]);
    if (!Run(argv[1], argv[2])) {
        std::fprintf(stderr, "chopper: writing the helicopter failed\n");
        return 1;
    }
    return 0;
}
