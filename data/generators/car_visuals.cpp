// The test car's looks: its model file with a mesh at every node path a car prefab may use, the
// shadow patch, the boost effect models (their animation data are records beside them), the
// power-ups' effect models and their textures (the oil splat, the EMP's lock-on frame), the locked-car texture, and the description of
// the car prefab
// "test_car" (prefab "root") that sbintool turns into "/published/cars/models/test_car.prefabs.sb":
// the racer car's physics with chassis, bonnet, lights, brake lights, wheels, the tyre smoke's places, nitro
// flames and shadow.

#include "CarPrefab.h"
#include "ModelFiles.h"
#include "ObjectDatabaseDescription.h"
#include "zo/String.h"
#include "zo/m3g/ModelWriter.h"

#include "microedition/m3g/Appearance.h"
#include "microedition/m3g/CompositingMode.h"
#include "microedition/m3g/Group.h"
#include "microedition/m3g/Image2D.h"
#include "microedition/m3g/IndexBuffer.h"
#include "microedition/m3g/Mesh.h"
#include "microedition/m3g/VertexArray.h"
#include "microedition/m3g/VertexBuffer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

const char* kModel = "/published/models/cars/test_car.m3g";
const char* kFlame = "/published/models/cars/fx_nitro_flame.m3g";
const char* kFlameAnimation = "/published/models/cars/fx_nitro_flame.bin";
using D = Description;

// A 1x1 image of one colour. Immutable: the model file keeps the pixels of immutable images
// only.
midp::ReferenceCountedPointer<m3g::Image2D> Pixel(uint8_t r, uint8_t g, uint8_t b)
{
    const unsigned char rgba[4] = {r, g, b, 255};
    midp::ReferenceCountedPointer<m3g::Image2D> image(new m3g::Image2D());
    image->Set(m3g::Image2D::RGBA, 1, 1, false);
    image->Commit(rgba, false);
    return image;
}

// A 32x32 image whose pixels the function gives as RGBA from (x, y) in 0..1. Immutable, as
// Pixel.
template <class Shade>
midp::ReferenceCountedPointer<m3g::Image2D> Picture(Shade shade)
{
    constexpr int kSize = 32;
    std::vector<unsigned char> rgba;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            const std::array<unsigned char, 4> texel = shade((x + 0.5f) / kSize, (y + 0.5f) / kSize);
            rgba.insert(rgba.end(), texel.begin(), texel.end());
        }
    midp::ReferenceCountedPointer<m3g::Image2D> image(new m3g::Image2D());
    image->Set(m3g::Image2D::RGBA, kSize, kSize, false);
    image->Commit(rgba.data(), false);
    return image;
}

// The oil splat: a dark, glossy blot fading out towards its ragged rim.
std::array<unsigned char, 4> OilSplat(float x, float y)
{
    const float dx = x - 0.5f, dy = y - 0.5f;
    const float r = std::sqrt(dx * dx + dy * dy) * 2.0f;
    const float rim = 0.8f + 0.1f * std::sin(std::atan2(dy, dx) * 7.0f);
    const float alpha = r < rim ? 1.0f : std::max(0.0f, 1.0f - (r - rim) * 8.0f);
    const unsigned char sheen = static_cast<unsigned char>(20 + 30 * std::max(0.0f, 1.0f - r * 2.0f));
    return {sheen, sheen, static_cast<unsigned char>(sheen + 10), static_cast<unsigned char>(230 * alpha)};
}

// The EMP lock-on frame: white corner brackets (tinted by the vertex colour) on a clear field.
std::array<unsigned char, 4> LockOnFrame(float x, float y)
{
    const float edge = 0.12f, arm = 0.3f;
    const bool nearX = x < edge || x > 1.0f - edge, nearY = y < edge || y > 1.0f - edge;
    const bool armX = x < arm || x > 1.0f - arm, armY = y < arm || y > 1.0f - arm;
    const bool bracket = (nearX && armY) || (nearY && armX);
    return {255, 255, 255, static_cast<unsigned char>(bracket ? 255 : 0)};
}

// The meshes of the model file: name, centre, half extents, colour.
struct Part
{
    const char* name;
    float cx, cy, cz, x, y, z;
    uint32_t colour;
};
const Part kParts[] = {
    {"MESH_metal", 0, 0.3f, 0, 0.9f, 0.3f, 2.2f, 0xFFFFFFFF},        {"MESH_metal_lod", 0, 0.3f, 0, 0.9f, 0.3f, 2.2f, 0xFFFFFFFF},
    {"bonnet", 0, 0.62f, -1.4f, 0.8f, 0.02f, 0.6f, 0xFFFFFFFF},       {"MESH_windows", 0, 0.8f, 0.2f, 0.7f, 0.2f, 0.9f, 0xFF203040},
    {"MESH_plastic", 0, 0.05f, 0, 0.92f, 0.05f, 2.25f, 0xFF101010},   {"MESH_badging", 0, 0.4f, 2.21f, 0.1f, 0.05f, 0.01f, 0xFFC0C0C0},
    {"MESH_lights", 0, 0.4f, -2.2f, 0.8f, 0.06f, 0.02f, 0xFFFFFFE0},  {"MESH_lightfx", 0, 0.4f, -2.3f, 0.8f, 0.1f, 0.05f, 0x80FFFFC0},
    {"MESH_cop", 0, 1.05f, 0.2f, 0.5f, 0.05f, 0.1f, 0xFF2040FF},     {"lamp", 0, 0, 0, 0.15f, 0.06f, 0.02f, 0xFFFF2020},
    {"headlamp", 0, 0, 0, 0.15f, 0.06f, 0.02f, 0xFFFFFFE0},           {"wheel", 0, 0, 0, 0.12f, 0.35f, 0.35f, 0xFF202020},
};

int Mesh(D& d, const std::string& name)
{
    return carprefab::Mesh(d, kModel, name);
}

// An actor "mesh" under an actor name at (x, y, z) drawing the model's mesh.
int MeshNode(D& d, const std::string& name, const std::string& mesh, double x = 0, double y = 0, double z = 0,
             std::vector<int> components = {}, std::vector<int> children = {})
{
    children.push_back(d.Actor("mesh", {d.Transform(0, 0, 0), Mesh(d, mesh)}));
    components.insert(components.begin(), d.Transform(x, y, z));
    return d.Actor(name, components, children);
}

int Axle(D& d, const std::string& name, bool front, double z)
{
    return carprefab::Axle(d, name, front, z, [&](int) { return d.Actor("tyre", {d.Transform(0, 0, 0), Mesh(d, "wheel")}); });
}

int Chassis(D& d)
{
    std::vector<int> children;
    for (const char* mesh : {"MESH_metal", "MESH_windows", "MESH_plastic", "MESH_badging", "MESH_lights", "MESH_lightfx", "MESH_cop"})
        children.push_back(MeshNode(d, mesh, mesh));
    // Brake lights: the lamp of each locator in both namings; the second carries the component.
    for (int side : {-1, 1}) {
        const std::string locator = std::string("Locator_brakelight_") + (side < 0 ? "left" : "right");
        const int lamp = MeshNode(d, "MESH_brakelight", "lamp", 0, 0, 0,
                                  {d.Component("BrakelightComponent", {D::Field("LayerName", "String", "BrakelightComponent")})});
        children.push_back(d.Actor(locator, {d.Transform(0.6 * side, 0.4, 2.2)}, {MeshNode(d, locator, "lamp"), lamp}));
        const std::string head = std::string("Locator_headlight_") + (side < 0 ? "left" : "right");
        children.push_back(d.Actor(head, {d.Transform(0.6 * side, 0.4, -2.2)}, {MeshNode(d, "MESH_headlight", "headlamp")}));
        const std::string wheel = std::string("Locator_wheel_") + (side < 0 ? "front_left" : "front_right");
        children.push_back(d.Actor(wheel, {d.Transform(0.8 * side, -0.25, -1.3)},
                                   {MeshNode(d, side < 0 ? "FrontWheelLeftMesh" : "FrontWheelRightMesh", "wheel")}));
        const std::string rear = std::string("Locator_wheel_") + (side < 0 ? "rear_left" : "rear_right");
        children.push_back(d.Actor(rear, {d.Transform(0.8 * side, -0.25, 1.3)},
                                   {MeshNode(d, side < 0 ? "RearWheelLeftMesh" : "RearWheelRightMesh", "wheel")}));
    }
    std::vector<int> rear, front;
    for (int side : {-1, 1}) {
        const std::string s = side < 0 ? "left" : "right";
        rear.push_back(d.Actor("Locator_suspension_rear_" + s, {d.Transform(0.8 * side, -0.25, 1.3)},
                               {MeshNode(d, "MESH_wheel_rear_" + s, "wheel")}));
        front.push_back(d.Actor("Locator_suspension_front_" + s, {d.Transform(0.8 * side, -0.25, -1.3)},
                                {MeshNode(d, "MESH_wheel_front_" + s, "wheel")}));
    }
    children.push_back(d.Actor("RearAxle", {d.Transform(0, 0, 0)}, rear));
    children.push_back(d.Actor("FrontAxle", {d.Transform(0, 0, 0)}, front));
    for (int side : {-1, 1})
        children.push_back(d.Actor(side < 0 ? "Exhaust_left" : "Exhaust_right",
                                   {d.Transform(0.4 * side, 0.1, 2.3),
                                    d.Component("AnimatedMeshComponent", {D::Field("MeshFile", "String", std::string(kFlame)),
                                                                          D::Field("AnimationFile", "String", std::string(kFlameAnimation))})}));
    // A node: the driver hides the whole body through it for the cameras that sit on the car.
    return d.Actor("Chassis", {d.Transform(0, 0, 0), d.Component("NodeComponent", {})}, children);
}

bool WritePrefab(const std::filesystem::path& file)
{
    D d;
    std::vector<int> components =
        carprefab::Physics(d, {"Chassis/Locator_headlight_left/MESH_headlight/mesh", "Chassis/Locator_headlight_right/MESH_headlight/mesh"},
                           {"Chassis/Exhaust_left", "Chassis/Exhaust_right"});
    const int shadow = d.Actor("shadow", {d.Component("ShadowComponent", {D::RefField("Min", d.Vector(-0.9, 0, -2.2)),
                                                                         D::RefField("Max", d.Vector(0.9, 1.3, 2.2)),
                                                                         D::Field("LayerName", "String", "ShadowComponent")})});
    const int bonnet = d.Actor("Bonnet", {d.Transform(0, 0, 0), d.Component("NodeComponent", {})},
                               {d.Actor("mesh", {d.Transform(0, 0, 0), Mesh(d, "bonnet"), d.Component("CarBonnetComponent", {})})});
    const int root = d.Actor("root", components,
                             {Chassis(d), bonnet, Axle(d, "axle_front", true, -1.3), Axle(d, "axle_rear", false, 1.3), shadow});
    const int node = d.Object({D::Field("name", "String", "root"), D::RefField("data", root)});
    d.SetRoot({D::RefField("asset", d.Object({D::RefField("children", d.Refs({node}))}))});
    return d.Write(file);
}

// The boost streaks of the views from the car (bumper, bonnet), placed at the camera, which
// looks down its -z: thin translucent lines from the edges of the screen towards its middle,
// as the world rushing past at speed, leaving the road ahead clear.
midp::ReferenceCountedPointer<m3g::Group> Streaks(uint32_t argb)
{
    static const float kLines[][2] = {{-0.95f, -0.45f}, {0.95f, -0.45f}, {-1.2f, -0.12f}, {1.2f, -0.12f},
                                      {-1.0f, 0.28f},   {1.0f, 0.28f},   {-0.6f, 0.5f},    {0.6f, 0.5f}};
    midp::ReferenceCountedPointer<m3g::Group> group(new m3g::Group());
    for (const auto& line : kLines)
    {
        MeshPtr streak = BoxMesh("streak", line[0], line[1], -3.2f, 0.006f, 0.006f, 1.8f, argb);
        m3g::CompositingMode* compositing = streak->GetAppearance(0)->GetCompositingMode();
        compositing->SetBlending(m3g::CompositingMode::ALPHA);
        compositing->SetDepthWriteEnable(false);
        group->AddChild(streak.get());
    }
    return group;
}

bool Run(const std::filesystem::path& root, const std::filesystem::path& descriptions)
{
    midp::ReferenceCountedPointer<m3g::Group> model(new m3g::Group());
    for (const Part& part : kParts)
        model->AddChild(BoxMesh(part.name, part.cx, part.cy, part.cz, part.x, part.y, part.z, part.colour).get());
    // The shadow: a group holding the patch (a mesh the component rebuilds each frame).
    midp::ReferenceCountedPointer<m3g::Group> shadow(new m3g::Group());
    shadow->AddChild(BoxMesh("patch", 0, 0, 0, 1, 0.01f, 1, 0x80000000).get());
    MeshPtr flame = BoxMesh("flame", 0, 0, 0, 0.05f, 0.05f, 0.2f, 0xFF40A0FF);
    // The boost effects: a glow round the car, one at each brake light, a flare at an exhaust
    // and the streaks drawn just in front of the camera (which looks down its -z).
    MeshPtr glow = BoxMesh("glow", 0, 0.4f, 0, 1.0f, 0.5f, 2.4f, 0x604080FF);
    MeshPtr lightGlow = BoxMesh("light_glow", 0, 0, 0, 0.2f, 0.1f, 0.05f, 0x80FF4040);
    MeshPtr flare = BoxMesh("flare", 0, 0, 0, 0.08f, 0.08f, 0.3f, 0xC0FFA040);
    midp::ReferenceCountedPointer<m3g::Group> overdriveStreak = Streaks(0x704080FF);
    midp::ReferenceCountedPointer<m3g::Group> nitroStreak = Streaks(0x7040A0FF);
    // The power-ups' effect models: the oil canister, the spike strip across a lane, the radar
    // jam and the EMP burst; their clips and triggers are in the animation records beside them.
    MeshPtr canister = BoxMesh("canister", 0, 0, 0, 0.15f, 0.15f, 0.3f, 0xFF202020);
    MeshPtr strip = BoxMesh("strip", 0, 0.05f, 0, 5.6f, 0.05f, 0.3f, 0xFF808080);
    MeshPtr radarJam = BoxMesh("radarjam", 0, 1.5f, 0, 1.2f, 0.1f, 1.2f, 0x8040FF40);
    MeshPtr emp = BoxMesh("emp", 0, 1.0f, 0, 1.5f, 1.0f, 2.5f, 0x804080FF);
    midp::ReferenceCountedPointer<m3g::Image2D> locked = Pixel(40, 200, 220);
    return WriteModel(root / "published/models/cars/test_car.m3g", {model.get()}) &&
           WriteModel(root / "published/models/cars/car_shadow.m3g", {shadow.get()}) &&
           WriteModel(root / "published/models/cars/fx_nitro_flame.m3g", {flame.get()}) &&
           WriteModel(root / "published/models/cars/fx_overdrive.m3g", {glow.get()}) &&
           WriteModel(root / "published/models/cars/fx_overdrive_lights.m3g", {lightGlow.get()}) &&
           WriteModel(root / "published/models/cars/fx_overdrive_bonnet_bumper.m3g", {overdriveStreak.get()}) &&
           WriteModel(root / "published/models/cars/fx_gearchange_flare.m3g", {flare.get()}) &&
           WriteModel(root / "published/models/cars/fx_nitro_bonnet_bumper.m3g", {nitroStreak.get()}) &&
           WriteModel(root / "published/models/cars/fx_oilslick.m3g", {canister.get()}) &&
           WriteModel(root / "published/models/cars/fx_spikestrip.m3g", {strip.get()}) &&
           WriteModel(root / "published/models/cars/fx_radarjam.m3g", {radarJam.get()}) &&
           WriteModel(root / "published/models/cars/fx_emp.m3g", {emp.get()}) &&
           WriteModel(root / "published/textures/cars/texture_car_locked.m3g", {locked.get()}) &&
           WriteModel(root / "published/textures/fx/texture_fx_oilslick_splat.m3g", {Picture(OilSplat).get()}) &&
           WriteModel(root / "published/textures/fx/texture_hud_emp_frame.m3g", {Picture(LockOnFrame).get()}) &&
           WritePrefab(descriptions / "test_car.prefabs.json");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: car_visuals <data root> <description folder>\n");
        return 2;
    }
    std::filesystem::create_directories(argv[2]);
    if (!Run(argv[1], argv[2])) {
        std::fprintf(stderr, "car_visuals: writing the test car failed\n");
        return 1;
    }
    return 0;
}
