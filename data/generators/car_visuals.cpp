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

#include "microedition/m3g/AnimationController.h"
#include "microedition/m3g/AnimationTrack.h"
#include "microedition/m3g/Appearance.h"
#include "microedition/m3g/CompositingMode.h"
#include "microedition/m3g/Group.h"
#include "microedition/m3g/Image2D.h"
#include "microedition/m3g/IndexBuffer.h"
#include "microedition/m3g/KeyframeSequence.h"
#include "microedition/m3g/Mesh.h"
#include "microedition/m3g/PolygonMode.h"
#include "microedition/m3g/Texture2D.h"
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

// The EMP's strike on its target, in the target car's frame (-z forward, y up, the body about
// 1.8 x 1.1 x 4.5 m): a bubble of blue-white crackle round the car and jagged arcs leaping over
// it, everything glowing additively with depth writes off, so the car stays in view through
// it. Its clips run on the model's clock (25 frames a second, fx_emp.json): ACTIVATE 40-400 ms
// the bubble swells out of the car and brightens, ACTIVE 440-1200 ms (looped) the arcs flicker
// and turn, DEACTIVATE 1240-1600 ms it all widens and fades out.
namespace emp {

constexpr float kPi = 3.14159265f;
using Rgba = std::array<unsigned char, 4>;

struct Random
{
    uint32_t state;
    float operator()() // 0..1
    {
        state = state * 1664525u + 1013904223u;
        return float(state >> 8) / float(1u << 24);
    }
};

// Soft jagged lines of charge on a clear field, tiling across u: random walks along u whose
// course jumps every few texels, each a bright core with a short glow.
midp::ReferenceCountedPointer<m3g::Image2D> CrackleImage()
{
    constexpr int kSize = 64;
    std::vector<float> alpha(kSize * kSize, 0.0f);
    Random random{20261218u};
    for (int line = 0; line < 6; ++line)
    {
        float y = random() * kSize, slope = 0.0f;
        for (float x = 0.0f; x < float(kSize); x += 0.5f)
        {
            if (random() < 0.1f)
                slope = (random() - 0.5f) * 3.0f;
            y += slope * 0.5f;
            for (int dy = -3; dy <= 3; ++dy)
                for (int dx = -3; dx <= 3; ++dx)
                {
                    const int px = (int(x) + dx + kSize) % kSize, py = ((int(std::floor(y)) + dy) % kSize + kSize) % kSize;
                    const float ex = float(int(x) + dx) + 0.5f - x, ey = std::floor(y) + float(dy) + 0.5f - y;
                    float& a = alpha[size_t(py * kSize + px)];
                    a = std::max(a, std::exp(-(ex * ex + ey * ey) / 1.1f));
                }
        }
    }
    std::vector<unsigned char> rgba;
    for (float a : alpha)
        rgba.insert(rgba.end(), {255, 255, 255, static_cast<unsigned char>(std::lround(255.0f * a))});
    midp::ReferenceCountedPointer<m3g::Image2D> image(new m3g::Image2D());
    image->Set(m3g::Image2D::RGBA, kSize, kSize, false);
    image->Commit(rgba.data(), false);
    return image;
}

// An arc's ribbon across u: a white-hot core fading out to both edges; the same along v.
Rgba ArcGlow(float x, float)
{
    const float d = (x - 0.5f) * 2.0f;
    const float a = std::exp(-d * d * 9.0f) + 0.35f * std::exp(-d * d * 2.5f);
    return {255, 255, 255, static_cast<unsigned char>(std::lround(255.0f * std::min(1.0f, a)))};
}

midp::ReferenceCountedPointer<m3g::Texture2D> Texture(m3g::Image2D* image, const char16_t* name, int wrap)
{
    midp::ReferenceCountedPointer<m3g::Texture2D> texture(new m3g::Texture2D(image));
    texture->m_Name = name;
    texture->SetWrapping(wrap, wrap);
    texture->SetFiltering(m3g::Texture2D::FILTER_BASE_LEVEL, m3g::Texture2D::FILTER_LINEAR);
    return texture;
}

// Additive, tinted by the colour, seen from both sides, drawn over the car without hiding it.
midp::ReferenceCountedPointer<m3g::Appearance> Glowing(m3g::Texture2D* texture, uint32_t argb)
{
    midp::ReferenceCountedPointer<m3g::Appearance> appearance(new m3g::Appearance());
    auto* compositing = new m3g::CompositingMode();
    compositing->SetBlending(m3g::CompositingMode::ALPHA_ADD);
    compositing->SetDepthWriteEnable(false);
    appearance->SetCompositingMode(compositing);
    auto* polygons = new m3g::PolygonMode();
    polygons->SetCulling(m3g::PolygonMode::CULL_NONE);
    appearance->SetPolygonMode(polygons);
    appearance->SetLayer(2);
    appearance->SetColor(argb);
    appearance->SetTexture(0, texture);
    return appearance;
}

struct Shape
{
    std::vector<float> positions, uvs;
    std::vector<int> triangles;

    void Vertex(float x, float y, float z, float u, float v)
    {
        positions.insert(positions.end(), {x, y, z});
        uvs.insert(uvs.end(), {u, v});
    }
};

MeshPtr ToMesh(const std::string& name, const Shape& shape, m3g::Appearance* appearance)
{
    constexpr float kUvSteps = 256.0f;
    PackedArrays arrays;
    for (float p : shape.positions)
        arrays.positions.push_back(short(std::lround(p * 1024.0f)));
    for (float t : shape.uvs)
        arrays.uvs.push_back(short(std::lround(t * kUvSteps)));
    arrays.uvStep = 1.0f / kUvSteps;
    arrays.triangles = shape.triangles;
    return PackedMesh(name, arrays, appearance);
}

// An ellipsoid round the body of the given half extents, its image tiled `around` times round
// and `up` times from bottom to top.
Shape Ellipsoid(const float radius[3], float middle, float around, float up)
{
    constexpr int kAround = 18, kUp = 9;
    Shape shape;
    for (int j = 0; j <= kUp; ++j)
    {
        const float latitude = -0.5f * kPi + kPi * float(j) / kUp;
        for (int i = 0; i <= kAround; ++i)
        {
            const float longitude = 2.0f * kPi * float(i) / kAround;
            shape.Vertex(radius[0] * std::cos(latitude) * std::sin(longitude), middle + radius[1] * std::sin(latitude),
                         radius[2] * std::cos(latitude) * std::cos(longitude), around * float(i) / kAround, up * float(j) / kUp);
        }
    }
    for (int j = 0; j < kUp; ++j)
        for (int i = 0; i < kAround; ++i)
        {
            const int a = j * (kAround + 1) + i, b = a + kAround + 1;
            shape.triangles.insert(shape.triangles.end(), {a, a + 1, b + 1, a, b + 1, b});
        }
    return shape;
}

// The bubble: its crackle tiled twice round and once and a half up.
MeshPtr Bubble(m3g::Texture2D* crackle)
{
    const float radius[3] = {1.45f, 1.05f, 2.75f};
    return ToMesh("emp_bubble", Ellipsoid(radius, 0.45f, 2.0f, 1.5f), Glowing(crackle, 0xFF70C8FF).get());
}

// Jagged arcs, each leaping from low at one side of the car over its roof to the other side,
// as two crossed ribbons so that it shows from every side.
MeshPtr Arcs(const std::string& name, m3g::Texture2D* glow, uint32_t seed)
{
    constexpr int kArcs = 3, kPoints = 12;
    constexpr float kWidth = 0.09f;
    Random random{seed};
    Shape shape;
    for (int arc = 0; arc < kArcs; ++arc)
    {
        const float turn = (random() - 0.5f) * 1.4f, along = (random() - 0.5f) * 3.2f;
        const float c = std::cos(turn), s = std::sin(turn);
        std::vector<std::array<float, 3>> points;
        for (int k = 0; k <= kPoints; ++k)
        {
            const float t = float(k) / kPoints;
            const float jitter = k == 0 || k == kPoints ? 0.0f : 0.22f;
            const float x = (2.0f * t - 1.0f) * 1.25f + (random() - 0.5f) * jitter;
            const float y = 0.1f + 1.35f * std::sin(kPi * t) + (random() - 0.5f) * jitter;
            const float z = along + (random() - 0.5f) * 2.0f * jitter;
            points.push_back({x * c + z * s, y, -x * s + z * c});
        }
        for (int ribbon = 0; ribbon < 2; ++ribbon)
        {
            const int base = int(shape.positions.size() / 3);
            for (int k = 0; k <= kPoints; ++k)
            {
                const auto& p = points[size_t(k)];
                const auto& q = points[size_t(std::min(k + 1, kPoints))];
                const auto& o = points[size_t(std::max(k - 1, 0))];
                // Across the arc: level (along z turned) for one ribbon, in the arc's plane for the other.
                float ax, ay, az;
                if (ribbon == 0)
                    ax = -s, ay = 0.0f, az = -c;
                else
                {
                    const float dx = q[0] - o[0], dy = q[1] - o[1], dz = q[2] - o[2];
                    const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
                    // The way along turned a quarter within the arc's upright plane.
                    const float level = dx * c - dz * s;
                    ax = -dy * c / length, ay = level / length, az = dy * s / length;
                }
                const float v = float(k) / kPoints;
                shape.Vertex(p[0] - ax * kWidth, p[1] - ay * kWidth, p[2] - az * kWidth, 0.0f, v);
                shape.Vertex(p[0] + ax * kWidth, p[1] + ay * kWidth, p[2] + az * kWidth, 1.0f, v);
            }
            for (int k = 0; k < kPoints; ++k)
            {
                const int a = base + 2 * k;
                shape.triangles.insert(shape.triangles.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
            }
        }
    }
    return ToMesh(name, shape, Glowing(glow, 0xFF8CC8FF).get());
}

// A track of the property on the object, sampled from (time ms, values) keyframes on the
// model's clock.
void Animate(m3g::Object3D* object, int property, int components, int interpolation, int repeat, int duration,
             const std::vector<std::pair<int, std::vector<float>>>& keys)
{
    midp::ReferenceCountedPointer<m3g::KeyframeSequence> sequence(
        new m3g::KeyframeSequence(int(keys.size()), components, interpolation));
    for (size_t k = 0; k < keys.size(); ++k)
        sequence->SetKeyframe(int(k), keys[k].first, keys[k].second.data());
    sequence->SetDuration(duration);
    sequence->SetValidRange(0, int(keys.size()) - 1);
    sequence->SetRepeatMode(repeat);
    midp::ReferenceCountedPointer<m3g::AnimationTrack> track(new m3g::AnimationTrack(sequence.get(), property));
    track->SetController(new m3g::AnimationController());
    object->AddAnimationTrack(track.get());
}

constexpr int kClockEnd = 1600; // the DEACTIVATE clip's last frame

// The arcs' flicker through the ACTIVE clip (each 80 ms step bright, dim or out, in a phase of
// its own), faded in by ACTIVATE and out by DEACTIVATE.
std::vector<std::pair<int, std::vector<float>>> Flicker(uint32_t seed)
{
    Random random{seed};
    std::vector<std::pair<int, std::vector<float>>> keys{{0, {0.0f}}, {200, {0.0f}}};
    for (int t = 240; t < 1240; t += 80)
    {
        const float r = random();
        keys.push_back({t, {r < 0.3f ? 0.0f : r < 0.55f ? 0.45f : 1.0f}});
    }
    keys.push_back({1240, {0.8f}});
    keys.push_back({1440, {0.0f}});
    return keys;
}

midp::ReferenceCountedPointer<m3g::Group> Strike()
{
    midp::ReferenceCountedPointer<m3g::Texture2D> crackle = Texture(CrackleImage().get(), u"emp_crackle", m3g::Texture2D::WRAP_REPEAT);
    midp::ReferenceCountedPointer<m3g::Texture2D> glow = Texture(Picture(ArcGlow).get(), u"emp_arc", m3g::Texture2D::WRAP_CLAMP);
    // The car's frame is the model's root, which the power-up places; the strike below it swells.
    midp::ReferenceCountedPointer<m3g::Group> root(new m3g::Group());
    midp::ReferenceCountedPointer<m3g::Group> strike(new m3g::Group());
    strike->m_Name = u"emp_strike";
    Animate(strike.get(), m3g::AnimationTrack::SCALE, 3, m3g::KeyframeSequence::LINEAR, m3g::KeyframeSequence::CONSTANT,
            kClockEnd,
            {{40, {0.35f, 0.35f, 0.35f}}, {400, {1.0f, 1.0f, 1.0f}}, {1240, {1.0f, 1.0f, 1.0f}}, {1600, {1.3f, 1.15f, 1.2f}}});
    root->AddChild(strike.get());

    MeshPtr bubble = Bubble(crackle.get());
    // The bubble shimmers while active.
    Animate(bubble.get(), m3g::AnimationTrack::ALPHA, 1, m3g::KeyframeSequence::LINEAR, m3g::KeyframeSequence::CONSTANT,
            kClockEnd,
            {{40, {0.0f}}, {400, {0.9f}}, {600, {0.55f}}, {820, {0.85f}}, {1020, {0.5f}}, {1200, {0.8f}}, {1240, {0.8f}},
             {1600, {0.0f}}});
    strike->AddChild(bubble.get());

    // Two sets of arcs turning opposite ways about the car's upright axis, a turn per 1.2 s.
    for (int set = 0; set < 2; ++set)
    {
        midp::ReferenceCountedPointer<m3g::Group> turning(new m3g::Group());
        turning->m_Name = zo::StringFromCString(set == 0 ? "emp_arcs_a" : "emp_arcs_b");
        std::vector<std::pair<int, std::vector<float>>> turn;
        for (int k = 0; k <= 4; ++k)
        {
            const float half = (set == 0 ? 1.0f : -1.0f) * kPi * 0.25f * float(k);
            turn.push_back({300 * k, {0.0f, std::sin(half), 0.0f, std::cos(half)}});
        }
        Animate(turning.get(), m3g::AnimationTrack::ORIENTATION, 4, m3g::KeyframeSequence::SLERP,
                m3g::KeyframeSequence::LOOP, 1200, turn);
        for (int arcs = 0; arcs < 2; ++arcs)
        {
            const uint32_t seed = 7919u * uint32_t(1 + 2 * set + arcs);
            MeshPtr mesh = Arcs(set == 0 ? (arcs == 0 ? "emp_arcs_a1" : "emp_arcs_a2") : (arcs == 0 ? "emp_arcs_b1" : "emp_arcs_b2"),
                                glow.get(), seed);
            Animate(mesh.get(), m3g::AnimationTrack::ALPHA, 1, m3g::KeyframeSequence::STEP, m3g::KeyframeSequence::CONSTANT,
                    kClockEnd, Flicker(seed + 1u));
            turning->AddChild(mesh.get());
        }
        strike->AddChild(turning.get());
    }
    return root;
}

} // namespace emp

// The overdrive's aura: streaks of blue light running along the car, brightest low down and
// fading out over the roof, laid over the car additively (it stays in view through it).
namespace overdrive {

emp::Rgba Streaks(float x, float y)
{
    const float streak = std::pow(0.5f + 0.5f * std::sin(x * 2.0f * emp::kPi * 7.0f), 6.0f);
    const float low = std::clamp(1.0f - y, 0.0f, 1.0f);
    return {255, 255, 255, static_cast<unsigned char>(std::lround(255.0f * low * (0.12f + 0.55f * streak)))};
}

MeshPtr Aura()
{
    midp::ReferenceCountedPointer<m3g::Texture2D> streaks =
        emp::Texture(Picture(Streaks).get(), u"overdrive_streaks", m3g::Texture2D::WRAP_CLAMP);
    const float radius[3] = {1.1f, 0.75f, 2.55f};
    // One band of the image round the car, its bottom at the car's sills.
    return emp::ToMesh("glow", emp::Ellipsoid(radius, 0.35f, 1.0f, 1.0f), emp::Glowing(streaks.get(), 0xFF4C8CFF).get());
}

} // namespace overdrive

// Light on light: a glow mesh adds its colour (by its alpha) over what is behind it, writes no
// depth and shows from both sides.
MeshPtr Additive(MeshPtr mesh)
{
    auto* look = dynamic_cast<m3g::Appearance*>(mesh->GetAppearance(0));
    look->GetCompositingMode()->SetBlending(m3g::CompositingMode::ALPHA_ADD);
    look->GetCompositingMode()->SetDepthWriteEnable(false);
    auto* polygons = new m3g::PolygonMode();
    polygons->SetCulling(m3g::PolygonMode::CULL_NONE);
    look->SetPolygonMode(polygons);
    look->SetLayer(2);
    return mesh;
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
    return carprefab::Axle(d, name, front, z, [&](int) { return std::vector<int>{d.Actor("tyre", {d.Transform(0, 0, 0), Mesh(d, "wheel")})}; });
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

// The shadow's fade, which the patch samples along v only: its centre at v 0.8203125 and its
// corners on the bottom row at 0.990234375. From the centre out to about two thirds of the way
// to the rim the ground is darkened by half; from there the shade thins smoothly to nothing at
// the rim, so the patch lies on the road as a soft shadow without a visible edge. Black,
// blended over the ground by its alpha: a shadow only ever darkens what it falls on.
midp::ReferenceCountedPointer<m3g::Image2D> ShadowFade()
{
    constexpr int kWidth = 4, kHeight = 128;
    constexpr float kCentre = 0.8203125f, kRim = 0.990234375f, kDarkest = 0.5f, kFullOut = 0.65f;
    std::vector<unsigned char> rgba;
    for (int y = 0; y < kHeight; ++y) {
        const float v = (float(y) + 0.5f) / float(kHeight);
        const float out = std::clamp((v - kCentre) / (kRim - kCentre), 0.0f, 1.0f);
        const float thin = std::clamp((out - kFullOut) / (1.0f - kFullOut), 0.0f, 1.0f);
        const float alpha = kDarkest * (1.0f - thin * thin * (3.0f - 2.0f * thin));
        for (int x = 0; x < kWidth; ++x)
            rgba.insert(rgba.end(), {0, 0, 0, static_cast<unsigned char>(std::lround(255.0f * alpha))});
    }
    midp::ReferenceCountedPointer<m3g::Image2D> image(new m3g::Image2D());
    image->Set(m3g::Image2D::RGBA, kWidth, kHeight, false);
    image->Commit(rgba.data(), false);
    return image;
}

// The shadow patch: the component replaces its vertices with its own five and keeps this look,
// the fade alpha-blended over the ground (the component turns depth writes off).
MeshPtr ShadowPatch()
{
    MeshPtr patch = BoxMesh("patch", 0, 0, 0, 1, 0.01f, 1, 0xFFFFFFFF);
    auto* look = dynamic_cast<m3g::Appearance*>(patch->GetAppearance(0));
    look->GetCompositingMode()->SetBlending(m3g::CompositingMode::ALPHA);
    look->SetTexture(0, emp::Texture(ShadowFade().get(), u"car_shadow", m3g::Texture2D::WRAP_CLAMP).get());
    return patch;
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
    shadow->AddChild(ShadowPatch().get());
    // The nitro flame: a blue glow added over what is behind it, from the pipe's end out behind
    // the car (+z), so it reads as a flame and not as a solid stick under the bumper.
    MeshPtr flame = Additive(BoxMesh("flame", 0, 0, 0.2f, 0.04f, 0.04f, 0.2f, 0xA060B0FF));
    // The boost effects: a glow round the car, one at each brake light, a flare at an exhaust
    // and the streaks drawn just in front of the camera (which looks down its -z).
    MeshPtr glow = overdrive::Aura();
    MeshPtr lightGlow = Additive(BoxMesh("light_glow", 0, 0, 0, 0.2f, 0.1f, 0.05f, 0x80FF4040));
    MeshPtr flare = Additive(BoxMesh("flare", 0, 0, 0, 0.08f, 0.08f, 0.3f, 0xC0FFA040));
    midp::ReferenceCountedPointer<m3g::Group> overdriveStreak = Streaks(0x704080FF);
    midp::ReferenceCountedPointer<m3g::Group> nitroStreak = Streaks(0x7040A0FF);
    // The power-ups' effect models: the oil canister, the spike strip across a lane, the radar
    // jam and the EMP burst; their clips and triggers are in the animation records beside them.
    MeshPtr canister = BoxMesh("canister", 0, 0, 0, 0.15f, 0.15f, 0.3f, 0xFF202020);
    MeshPtr strip = BoxMesh("strip", 0, 0.05f, 0, 5.6f, 0.05f, 0.3f, 0xFF808080);
    MeshPtr radarJam = Additive(BoxMesh("radarjam", 0, 1.5f, 0, 1.2f, 0.1f, 1.2f, 0x8040FF40));
    midp::ReferenceCountedPointer<m3g::Group> emp = emp::Strike();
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
