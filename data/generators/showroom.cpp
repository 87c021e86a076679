// The new-car showrooms: the floor model and the scene descriptions of both careers. Each scene
// is the floor (a broad dark slab whose top lies at y = 0, drawn see-through after the solid
// parts so the car's mirrored copy below it shows as a reflection) and the "car_locator" the
// car stands on, turned 30 degrees towards the camera (the cop's one way, the racer's the
// other). The camera is the front-end camera the scene loader adds ("Camera").
//   showroom <data root> <description folder>

#include "ModelFiles.h"
#include "ObjectDatabaseDescription.h"

#include "microedition/m3g/Group.h"

#include <cstdio>

namespace {

const char* kFloorModel = "/published/scenes/showroom.m3g";
using D = Description;

// The floor's colour: dark blue-grey, about two thirds opaque.
constexpr uint32_t kFloorColour = 0xB0283038;
// The ring the car stands on, a little lighter and as see-through.
constexpr uint32_t kPlinthColour = 0xB0404A56;

int MeshComponent(D& d, const std::string& mesh)
{
    return d.Component("MeshComponent", {D::RefField("VertexBuffer", d.Asset(kFloorModel, mesh + "/vertices")),
                                         D::RefField("IndexBuffers", d.Refs({d.Asset(kFloorModel, mesh + "/indices")})),
                                         D::RefField("Appearances", d.Refs({d.Asset(kFloorModel, mesh + "/" + mesh + "_look")}))});
}

// A transform turned by yaw degrees about the vertical.
int TurnedTransform(D& d, double yaw)
{
    Json::Value t, r, s;
    t["x"] = 0.0, t["y"] = 0.0, t["z"] = 0.0;
    r["yaw"] = yaw, r["pitch"] = 0.0, r["roll"] = 0.0;
    s["x"] = 1.0, s["y"] = 1.0, s["z"] = 1.0;
    Json::Value ft = D::Field("LocalTranslation", "InlineStruct", t);
    ft["struct"] = "Vec3";
    Json::Value fr = D::Field("LocalRotation", "InlineStruct", r);
    fr["struct"] = "Euler";
    Json::Value fs = D::Field("LocalScale", "InlineStruct", s);
    fs["struct"] = "Vec3";
    return d.Struct("TransformComponent", {ft, fr, fs});
}

bool WriteScene(const std::filesystem::path& file, double yaw)
{
    D d;
    const int floor = d.Actor("floor", {d.Transform(0, 0, 0), MeshComponent(d, "floor")},
                              {d.Actor("plinth", {d.Transform(0, 0, 0), MeshComponent(d, "plinth")})});
    const int locator = d.Actor("car_locator", {TurnedTransform(d, yaw)});
    const int data = d.Object({D::RefField("actors", d.Refs({floor, locator}))});
    d.SetRoot({D::RefField("asset", d.Struct("Asset", {D::RefField("data", data)}))});
    return d.Write(file);
}

// See-through and drawn after every solid part, writing no depth: what lies below it (the
// car's reflection) stays visible through it.
MeshPtr SeeThrough(MeshPtr mesh, int layer)
{
    auto* appearance = static_cast<m3g::Appearance*>(mesh->GetAppearance(0));
    appearance->SetLayer(layer);
    appearance->GetCompositingMode()->SetBlending(m3g::CompositingMode::ALPHA);
    appearance->GetCompositingMode()->SetDepthWriteEnable(false);
    return mesh;
}

bool Run(const std::filesystem::path& root, const std::filesystem::path& descriptions)
{
    midp::ReferenceCountedPointer<m3g::Group> floor(new m3g::Group());
    floor->AddChild(SeeThrough(BoxMesh("floor", 0, -0.01f, 0, 14.0f, 0.01f, 14.0f, kFloorColour), 1).get());
    floor->AddChild(SeeThrough(BoxMesh("plinth", 0, -0.004f, 0, 3.4f, 0.004f, 3.4f, kPlinthColour), 2).get());
    return WriteModel(root / "published/scenes/showroom.m3g", {floor.get()}) &&
           WriteScene(descriptions / "showroom_cop.scene.json", 30.0) &&
           WriteScene(descriptions / "showroom_racer.scene.json", -30.0);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: showroom <data root> <description folder>\n");
        return 2;
    }
    std::filesystem::create_directories(argv[2]);
    if (!Run(argv[1], argv[2]))
    {
        std::fprintf(stderr, "showroom: writing failed\n");
        return 1;
    }
    return 0;
}
