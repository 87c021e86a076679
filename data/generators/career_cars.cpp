// The cars of both careers and the quick race: for each, the model file
// "/published/models/cars/<car>.m3g" and the description of its prefab
// "/published/cars/models/<car>.prefabs.sb" (prefabs "root" and "<car>"), which sbintool turns
// into the game file. All drive alike (the racer physics of every car so far); they differ in
// looks: proportions, roof line, spoiler, wheels, lamps, and the police cars' light bars and
// livery. The paint picker colours "Chassis/MESH_metal" and "Bonnet". Beside them, the
// wheels' blurred picture ("/published/textures/cars/texture_wheels_blurry.m3g") and the
// reflection pictures the front end and the showrooms lay over the cars
// ("/published/textures/envmaps/texture_{frontend,showroom}_{cop,racer}.m3g").
//   career_cars <data root> <description folder>

#include "CarBody.h"
#include "CarPrefab.h"
#include "ModelFiles.h"
#include "ObjectDatabaseDescription.h"

#include "microedition/m3g/Group.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace carbody;
using D = Description;

// The meshes of the chassis, in the order of kMeshNames.
enum Part
{
    kMetal,
    kWindows,
    kPlastic,
    kBadging,
    kLights,
    kLightFx,
    kCop,
    kBonnet,
    kParts
};
const char* const kMeshNames[kParts] = {"MESH_metal",  "MESH_windows", "MESH_plastic", "MESH_badging",
                                        "MESH_lights", "MESH_lightfx", "MESH_cop",     "bonnet"};
std::string MeshName(int part)
{
    return kMeshNames[part];
}

enum class Spoiler { kNone, kRoof, kDucktail, kWing };
enum class Livery { kNone, kDoors, kStripe };

// A car's looks. Lengths in metres in the car's frame: x to the right, y up, z backwards (the
// nose at negative z); the ground lies at y = -0.6, the wheels' centres at y = -0.25, z = +-1.3.
struct Design
{
    const char* name;
    float front, rear;        // z of the nose and the tail
    float halfWidth;
    float noseY, cowlY, beltY, deckY, tailY; // heights of the body's top
    float cowl, roofFront, roofRear, rearBase; // z of the windscreen's foot, the roof, the rear window's foot
    float roofY, roofHalf;
    Spoiler spoiler;
    Livery livery;
    bool pushBar;
    int spokes;
    int rimMaterial;
    int pillarMaterial;
    std::vector<float> stripes; // x of the centre of each stripe over bonnet, roof and deck
    float stripeHalf;
    int stripeMaterial;
};

const Design kDesigns[] = {
    // A hot hatch: short overhangs, tall roof ending in a roof spoiler over a steep hatch.
    {"racer_car_01", -2.0f, 1.95f, 0.86f, 0.22f, 0.34f, 0.40f, 0.42f, 0.40f, -0.7f, -0.12f, 1.05f, 1.72f, 0.84f, 0.64f,
     Spoiler::kRoof, Livery::kNone, false, 5, kChrome, kPlastic, {-0.18f, 0.18f}, 0.04f, kWhite},
    // A mid-engined supercar: low and wide, cabin forward, long rear deck and a wing.
    {"racer_car_02", -2.25f, 2.2f, 0.95f, 0.08f, 0.24f, 0.30f, 0.34f, 0.36f, -0.45f, 0.2f, 0.72f, 1.55f, 0.60f, 0.56f,
     Spoiler::kWing, Livery::kNone, false, 6, kChrome, kPlastic, {-0.2f, 0.2f}, 0.09f, kPlastic},
    // A patrol saloon: three boxes, upright cabin, push bar, blue doors and a roof light bar.
    {"cop_car_01", -2.35f, 2.3f, 0.9f, 0.28f, 0.36f, 0.40f, 0.44f, 0.40f, -0.85f, -0.22f, 0.72f, 1.3f, 0.9f, 0.7f,
     Spoiler::kNone, Livery::kDoors, true, 8, kChrome, kPaint, {}, 0.0f, kWhite},
    // A pursuit coupe: long bonnet, low fastback with a ducktail, a blue stripe down its flanks.
    {"cop_car_02", -2.3f, 2.25f, 0.93f, 0.22f, 0.33f, 0.38f, 0.42f, 0.42f, -0.55f, 0.12f, 0.7f, 1.5f, 0.72f, 0.62f,
     Spoiler::kDucktail, Livery::kStripe, false, 7, kChrome, kPlastic, {}, 0.0f, kWhite},
};

constexpr float kArch = 0.42f;   // half length of a wheel arch
constexpr float kWheelZ = 1.3f;
constexpr float kWheelX = 0.8f;         // the axles' ends, where the physics puts each wheel
constexpr float kTyreHalfWidth = 0.12f;
constexpr float kTyreProud = 0.12f;     // the tyre's outer face beyond the body's side
constexpr float kBumperTuck = 0.26f;    // the rear bumper's foot inside the body's side
// From this far (metres from the camera) a wheel is a few pixels across: its plain six-sided
// copy, a quarter of its triangles, looks the same.
constexpr double kFarWheelDistance = 60.0;
constexpr float kBodyFloor = 0.04f; // the upper body's underside: just under the tyres' tops

// The upper body's sections, front to back.
std::vector<Section> UpperBody(const Design& c)
{
    const float w = c.halfWidth;
    std::vector<Section> all = {
        {c.front, kBodyFloor, c.noseY, w - 0.14f, w - 0.2f, 0.05f},
        {c.front + 0.3f, kBodyFloor, c.noseY + (c.cowlY - c.noseY) * 0.45f, w - 0.02f, w - 0.07f, 0.08f},
        {c.cowl, kBodyFloor, c.cowlY, w, w - 0.07f, 0.08f},
        {c.rearBase, kBodyFloor, c.beltY, w, w - 0.07f, 0.08f},
        {c.rear - 0.3f, kBodyFloor, c.deckY, w - 0.08f, w - 0.12f, 0.08f},
        {c.rear, kBodyFloor, c.tailY, w - 0.18f, w - 0.22f, 0.05f},
    };
    std::vector<Section> out;
    for (const Section& s : all)
        if (out.empty() || s.z > out.back().z + 0.05f)
            out.push_back(s);
    return out;
}

// The body's top height and top half width at z (between the sections).
Section TopAt(const std::vector<Section>& body, float z)
{
    for (size_t i = 0; i + 1 < body.size(); ++i)
        if (z <= body[i + 1].z) {
            const float t = std::clamp((z - body[i].z) / (body[i + 1].z - body[i].z), 0.0f, 1.0f);
            auto mix = [&](float a, float b) { return a + (b - a) * t; };
            return {z, body[i].yLow, mix(body[i].yHigh, body[i + 1].yHigh), mix(body[i].wLow, body[i + 1].wLow),
                    mix(body[i].wHigh, body[i + 1].wHigh), mix(body[i].bevel, body[i + 1].bevel)};
        }
    return body.back();
}

// The cabin's sections: the windscreen's foot, the roof's two ends and the rear window's foot.
std::vector<Section> Cabin(const Design& c, const std::vector<Section>& body)
{
    auto foot = [&](float z) {
        const Section t = TopAt(body, z);
        const float w = t.wHigh - t.bevel;
        return Section{z, t.yHigh, t.yHigh, w, w, 0.0f};
    };
    auto roof = [&](float z) {
        const Section t = TopAt(body, z);
        return Section{z, t.yHigh, c.roofY, t.wHigh - t.bevel * 0.5f, c.roofHalf, 0.07f};
    };
    return {foot(c.cowl), roof(c.roofFront), roof(c.roofRear), foot(c.rearBase)};
}

// The stripes' sections: narrow strips lying just above a loft's top.
std::vector<Section> Stripe(const std::vector<Section>& under, float half)
{
    std::vector<Section> out;
    for (const Section& s : under)
        out.push_back({s.z, s.yHigh + 0.006f, s.yHigh + 0.006f, half, half, 0.0f});
    return out;
}

// A quad lying on a side of the body (x of sign side) between two heights of a plane from
// (xLow, yLow) to (xHigh, yHigh), moved out by lift: livery panels and lettering.
std::vector<V3> SidePanel(int side, float xLow, float yLow, float xHigh, float yHigh, float y0, float y1, float z0, float z1,
                          float lift)
{
    const float dx = xHigh - xLow, dy = yHigh - yLow;
    const float len = std::sqrt(dx * dx + dy * dy);
    const float nx = dy / len, ny = -dx / len; // outward normal of the right side's plane
    auto at = [&](float y, float z) {
        const float t = (y - yLow) / dy;
        return V3{float(side) * (xLow + dx * t + nx * lift), y + ny * lift, z};
    };
    return {at(y0, z0), at(y0, z1), at(y1, z1), at(y1, z0)};
}

struct Built
{
    Meshes parts = Meshes(kParts);
    Geometry wheels[2], farWheels[2], headGlow, brakeGlow, lensGlow;
    V3 headlight, brakelight, exhaust, nitro;
};

Built Build(const Design& c)
{
    Built b;
    Meshes& m = b.parts;
    const float w = c.halfWidth;
    const std::vector<Section> body = UpperBody(c);
    const bool cop = c.livery != Livery::kNone;

    // Upper body, painted; its underside shows in the wheel arches. The bonnet's top again as
    // the bonnet mesh, which the bonnet camera draws over the world.
    Loft(m, body, [&](int edge, int) { return edge == kBottom ? Target{kPlastic, kPlastic} : Target{kMetal, kPaint}; },
         {kMetal, kPaint}, {kMetal, kPaint});
    Loft(m, body,
         [&](int edge, int segment) {
             const bool bonnet = edge == kTop && body[size_t(segment) + 1].z <= c.cowl + 0.01f;
             return Target{kBonnet, bonnet ? kPaint : kNone};
         },
         {kBonnet, kNone}, {kBonnet, kNone});

    // Cabin: glass sides, windscreen and rear window; painted roof; pillars along the bevels.
    const std::vector<Section> cabin = Cabin(c, body);
    Loft(m, cabin,
         [&](int edge, int segment) -> Target {
             if (edge == kBottom)
                 return {kWindows, kNone};
             if (edge == kRightBevel || edge == kLeftBevel)
                 return {kMetal, kPaint};
             if (edge == kTop && segment == 1)
                 return {kMetal, kPaint};
             return {kWindows, kGlass};
         },
         {kWindows, kNone}, {kWindows, kNone});
    // The pillars between the side windows.
    for (int side : {-1, 1}) {
        const Section s = cabin[1];
        for (float z : {(c.roofFront + c.roofRear) * 0.5f}) {
            m[kMetal].Face(SidePanel(side, s.wLow, s.yLow, s.wHigh, s.yHigh - s.bevel, s.yLow, s.yHigh - s.bevel, z - 0.06f,
                                     z + 0.06f, 0.008f),
                           c.pillarMaterial, {float(side), 0.3f, 0});
        }
    }

    // Bumpers, sills and the dark tub between the arches.
    const float frontArch = -kWheelZ - kArch, rearArch = kWheelZ + kArch;
    auto lower = [&](int edge, int) -> Target {
        if (edge == kBottom)
            return {kPlastic, kPlastic};
        if (edge == kTop)
            return {kMetal, kNone};
        return {kMetal, kPaint};
    };
    Loft(m,
         {{c.front + 0.02f, -0.36f, kBodyFloor + 0.02f, w - 0.2f, w - 0.16f, 0.0f},
          {c.front + 0.3f, -0.42f, kBodyFloor + 0.02f, w - 0.04f, w - 0.03f, 0.0f},
          {frontArch, -0.42f, kBodyFloor + 0.02f, w - 0.04f, w - 0.03f, 0.0f}},
         lower, {kMetal, kPaint}, {kPlastic, kPlastic});
    // The rear bumper narrows and rises towards its foot, so that from behind (the chase
    // camera's view) the rear tyres show beside and under it.
    Loft(m,
         {{rearArch, -0.38f, kBodyFloor + 0.02f, w - kBumperTuck, w - 0.03f, 0.0f},
          {c.rear - 0.3f, -0.36f, kBodyFloor + 0.02f, w - kBumperTuck, w - 0.09f, 0.0f},
          {c.rear - 0.02f, -0.3f, kBodyFloor + 0.02f, w - kBumperTuck - 0.1f, w - 0.2f, 0.0f}},
         lower, {kPlastic, kPlastic}, {kMetal, kPaint});
    for (int side : {-1, 1}) {
        const float inner = 0.6f * float(side), outer = (w - 0.03f) * float(side);
        m[kMetal].Box({std::min(inner, outer), -0.34f, -kWheelZ + kArch + 0.02f},
                      {std::max(inner, outer), kBodyFloor + 0.02f, kWheelZ - kArch - 0.02f}, kPaint);
        m[kPlastic].Box({std::min(inner, outer * 0.99f), -0.42f, -kWheelZ + kArch + 0.02f},
                        {std::max(inner, outer * 0.99f), -0.34f, kWheelZ - kArch - 0.02f}, kPlastic);
    }
    m[kPlastic].Box({-0.6f, -0.4f, frontArch}, {0.6f, kBodyFloor, rearArch}, kPlastic);

    // Front: grille, lenses (head and indicator), number plate; the splitter of the fast cars.
    const Section nose = body[0];
    m[kPlastic].Box({-0.34f, -0.1f, c.front - 0.012f}, {0.34f, c.noseY - 0.07f, c.front + 0.05f}, kDark);
    m[kBadging].Box({-0.22f, -0.3f, c.front + 0.0f}, {0.22f, -0.18f, c.front + 0.04f}, kWhite);
    const float lampTop = c.noseY - 0.03f, lampBottom = std::max(c.noseY - 0.13f, -0.02f);
    for (int side : {-1, 1}) {
        const float x0 = 0.40f * float(side), x1 = (nose.wHigh - 0.04f) * float(side);
        m[kLights].Box({std::min(x0, x1), lampBottom, c.front - 0.008f}, {std::max(x0, x1), lampTop, c.front + 0.12f}, kHeadLens);
        const float a0 = (nose.wLow - 0.12f) * float(side), a1 = (nose.wLow - 0.02f) * float(side);
        m[kLights].Box({std::min(a0, a1), -0.14f, c.front + 0.02f}, {std::max(a0, a1), -0.06f, c.front + 0.08f}, kAmber);
    }
    b.headlight = {0.6f, (lampTop + lampBottom) * 0.5f, c.front - 0.01f};
    if (c.spoiler == Spoiler::kWing || c.spoiler == Spoiler::kDucktail)
        m[kPlastic].Box({-(w - 0.12f), -0.46f, c.front + 0.02f}, {w - 0.12f, -0.4f, c.front + 0.4f}, kPlastic);

    // Back: tail lenses across the tail, number plate, exhausts.
    const Section tail = body.back();
    const float tailTop = c.tailY - 0.03f, tailBottom = c.tailY - 0.13f;
    for (int side : {-1, 1}) {
        const float x0 = 0.34f * float(side), x1 = (tail.wHigh - 0.02f) * float(side);
        m[kLights].Box({std::min(x0, x1), tailBottom, c.rear - 0.1f}, {std::max(x0, x1), tailTop, c.rear + 0.008f}, kTailLens);
    }
    m[kBadging].Box({-0.22f, -0.12f, c.rear - 0.04f}, {0.22f, 0.0f, c.rear + 0.002f}, kWhite);
    b.brakelight = {0.55f, (tailTop + tailBottom) * 0.5f, c.rear + 0.01f};
    for (int side : {-1, 1}) {
        const float x = 0.45f * float(side);
        m[kPlastic].Box({x - 0.05f, -0.4f, c.rear - 0.2f}, {x + 0.05f, -0.32f, c.rear + 0.04f}, kChrome);
    }
    b.exhaust = {0.45f, -0.36f, c.rear + 0.06f};
    b.nitro = {0.0f, -0.3f, c.rear + 0.1f};

    // Mirrors at the windscreen's foot.
    const Section cowl = TopAt(body, c.cowl + 0.2f);
    for (int side : {-1, 1}) {
        const float x0 = (cowl.wHigh - 0.02f) * float(side), x1 = (cowl.wHigh + 0.13f) * float(side);
        m[kPlastic].Box({std::min(x0, x1), cowl.yHigh + 0.06f, c.cowl + 0.15f},
                        {std::max(x0, x1), cowl.yHigh + 0.15f, c.cowl + 0.27f}, kPlastic);
    }

    // Spoilers.
    switch (c.spoiler) {
    case Spoiler::kRoof:
        m[kMetal].Box({-c.roofHalf + 0.02f, c.roofY - 0.04f, c.roofRear - 0.05f}, {c.roofHalf - 0.02f, c.roofY + 0.02f, c.roofRear + 0.22f},
                      kPaint);
        break;
    case Spoiler::kDucktail:
        Loft(m,
             {{c.rear - 0.28f, c.tailY - 0.02f, c.tailY + 0.01f, w - 0.14f, w - 0.14f, 0.0f},
              {c.rear + 0.02f, c.tailY - 0.02f, c.tailY + 0.09f, w - 0.16f, w - 0.16f, 0.0f}},
             [](int, int) { return Target{kMetal, kPaint}; }, {kMetal, kPaint}, {kMetal, kPaint});
        break;
    case Spoiler::kWing: {
        const float wingY = c.deckY + 0.32f, z0 = c.rear - 0.42f, z1 = c.rear - 0.05f;
        for (int side : {-1, 1}) {
            const float x = 0.55f * float(side);
            m[kPlastic].Box({x - 0.025f, c.deckY - 0.02f, z0 + 0.12f}, {x + 0.025f, wingY, z1 - 0.08f}, kPlastic);
            m[kPlastic].Box({float(side) * (w - 0.06f) - 0.012f, wingY - 0.1f, z0 - 0.02f},
                            {float(side) * (w - 0.06f) + 0.012f, wingY + 0.08f, z1 + 0.02f}, kPlastic);
        }
        Loft(m,
             {{z0, wingY, wingY + 0.02f, w - 0.06f, w - 0.06f, 0.0f},
              {(z0 + z1) * 0.5f, wingY, wingY + 0.05f, w - 0.06f, w - 0.06f, 0.02f},
              {z1, wingY + 0.05f, wingY + 0.06f, w - 0.06f, w - 0.06f, 0.0f}},
             [](int, int) { return Target{kPlastic, kPlastic}; }, {kPlastic, kPlastic}, {kPlastic, kPlastic});
        break;
    }
    case Spoiler::kNone: break;
    }

    // Stripes over the bonnet, roof and deck.
    for (float x : c.stripes) {
        std::vector<Section> bonnet, deck;
        for (const Section& s : body)
            (s.z <= c.cowl + 0.01f ? bonnet : deck).push_back(s);
        deck.insert(deck.begin(), TopAt(body, c.rearBase));
        const auto top = [&](int edge, int) { return Target{kBadging, edge == kTop ? c.stripeMaterial : kNone}; };
        Loft(m, Stripe(bonnet, c.stripeHalf), top, {kBadging, kNone}, {kBadging, kNone}, x);
        if (deck.size() > 1 && c.spoiler != Spoiler::kRoof)
            Loft(m, Stripe(deck, c.stripeHalf), top, {kBadging, kNone}, {kBadging, kNone}, x);
        Loft(m, Stripe({cabin[1], cabin[2]}, c.stripeHalf), top, {kBadging, kNone}, {kBadging, kNone}, x);
    }

    // Police equipment: the light bar, a push bar, the livery and its lettering.
    if (cop) {
        const float z = (c.roofFront + c.roofRear) * 0.5f - 0.05f, y = c.roofY;
        const float bar = std::min(0.62f, c.roofHalf - 0.04f);
        m[kCop].Box({-bar, y, z - 0.14f}, {bar, y + 0.04f, z + 0.14f}, kPlastic);
        m[kCop].Box({-bar + 0.02f, y + 0.04f, z - 0.11f}, {-0.06f, y + 0.13f, z + 0.11f}, kRed);
        m[kCop].Box({0.06f, y + 0.04f, z - 0.11f}, {bar - 0.02f, y + 0.13f, z + 0.11f}, kBlue);
        m[kCop].Box({-0.06f, y + 0.04f, z - 0.09f}, {0.06f, y + 0.1f, z + 0.09f}, kChrome);
        // Small grille lamps: red left, blue right.
        m[kCop].Box({-0.3f, c.noseY - 0.2f, c.front - 0.016f}, {-0.18f, c.noseY - 0.14f, c.front}, kRed);
        m[kCop].Box({0.18f, c.noseY - 0.2f, c.front - 0.016f}, {0.3f, c.noseY - 0.14f, c.front}, kBlue);
    }
    if (c.pushBar) {
        const float z0 = c.front - 0.16f, z1 = c.front - 0.1f;
        for (float x : {-0.42f, 0.42f})
            m[kCop].Box({x - 0.04f, -0.36f, z0}, {x + 0.04f, c.noseY - 0.04f, z1}, kPlastic);
        m[kCop].Box({-0.5f, -0.2f, z0 - 0.01f}, {0.5f, -0.1f, z1 + 0.01f}, kPlastic);
        m[kCop].Box({-0.5f, c.noseY - 0.18f, z0 - 0.01f}, {0.5f, c.noseY - 0.1f, z1 + 0.01f}, kPlastic);
        for (float x : {-0.42f, 0.42f})
            m[kCop].Box({x - 0.03f, c.noseY - 0.12f, z1}, {x + 0.03f, c.noseY - 0.08f, c.front + 0.02f}, kPlastic);
    }
    if (c.livery != Livery::kNone) {
        // The doors' span and the body's side plane there.
        const Section door = TopAt(body, 0.0f);
        const float z0 = -kWheelZ + kArch + 0.04f, z1 = kWheelZ - kArch + 0.04f;
        const bool doors = c.livery == Livery::kDoors;
        const float y0 = doors ? kBodyFloor + 0.02f : 0.1f;
        const float y1 = doors ? door.yHigh - door.bevel - 0.01f : 0.26f;
        // The front end paints police cars white: blue doors or a blue band, lettered white.
        for (int side : {-1, 1}) {
            const V3 out{float(side), 0, 0};
            m[kCop].Face(SidePanel(side, door.wLow, door.yLow, door.wHigh, door.yHigh - door.bevel, y0, y1, z0 - 0.2f, z1 + 0.2f, 0.006f),
                         kBlue, out);
            if (doors)
                m[kCop].Face({V3{float(side) * (w - 0.025f), -0.34f, z0 - 0.2f}, V3{float(side) * (w - 0.025f), -0.34f, z1 + 0.2f},
                              V3{float(side) * (w - 0.025f), kBodyFloor + 0.02f, z1 + 0.2f},
                              V3{float(side) * (w - 0.025f), kBodyFloor + 0.02f, z0 - 0.2f}},
                             kBlue, out);
            // "POLICE", read from the front to the back on the left and the other way on the right.
            const float ty0 = doors ? y0 + (y1 - y0) * 0.2f : y0, ty1 = doors ? y1 - (y1 - y0) * 0.2f : y1;
            std::vector<V3> text = SidePanel(side, door.wLow, door.yLow, door.wHigh, door.yHigh - door.bevel, ty0, ty1, z0, z1, 0.01f);
            const float v0 = float(kTextTop) + 0.5f, v1 = v0 + float(kTextHeight) - 1.0f;
            const float uFront = side < 0 ? 0.5f : float(kAtlas) - 0.5f, uBack = side < 0 ? float(kAtlas) - 0.5f : 0.5f;
            // Corners: (bottom, front), (bottom, back), (top, back), (top, front).
            std::vector<std::array<float, 2>> uv = {{uFront, v1}, {uBack, v1}, {uBack, v0}, {uFront, v0}};
            if (side > 0) {
                std::reverse(text.begin(), text.end());
                std::reverse(uv.begin(), uv.end());
            }
            const V3 n = Normalised(Cross(text[1] - text[0], text[2] - text[0]));
            m[kCop].Textured(text, uv, n);
        }
    }

    // The wheel, the lamps' glows (headlight beams switched by the lights, brake glows, and
    // the lenses' faint glow that is always on).
    // Each wheel's outer face stands just proud of the body's side, however wide the body: a
    // tyre tucked inside it does not show from behind. The wheel turns where the axle puts it
    // (kWheelX out), its tread moved out from there.
    const float outwards = w + kTyreProud - (kWheelX + kTyreHalfWidth);
    for (int side : {-1, 1}) {
        const float rim = c.spokes >= 6 ? 0.25f : 0.22f;
        Geometry& wheel = b.wheels[side < 0 ? 0 : 1];
        Geometry& far = b.farWheels[side < 0 ? 0 : 1];
        Wheel(wheel, 0.35f, rim, kTyreHalfWidth, c.spokes, c.rimMaterial, side);
        FarWheel(far, 0.35f, rim, kTyreHalfWidth, c.rimMaterial, side);
        for (Geometry* g : {&wheel, &far})
            for (size_t i = 0; i < g->positions.size(); i += 3)
                g->positions[i] += outwards * float(side);
    }
    b.headGlow.Face({V3{-0.2f, -0.07f, -0.02f}, V3{0.2f, -0.07f, -0.02f}, V3{0.2f, 0.07f, -0.02f}, V3{-0.2f, 0.07f, -0.02f}}, kHeadLens,
                    {0, 0, -1});
    b.headGlow.Face({V3{-0.26f, -0.12f, -1.2f}, V3{0.26f, -0.12f, -1.2f}, V3{0.12f, 0.0f, -0.02f}, V3{-0.12f, 0.0f, -0.02f}}, kHeadLens,
                    {0, 1, 0});
    b.brakeGlow.Face({V3{-0.18f, -0.06f, 0.01f}, V3{0.18f, -0.06f, 0.01f}, V3{0.18f, 0.06f, 0.01f}, V3{-0.18f, 0.06f, 0.01f}}, kTailLens,
                     {0, 0, 1});
    for (int side : {-1, 1}) {
        const V3 at{b.headlight.x * float(side), b.headlight.y, c.front - 0.02f};
        m[kLightFx].Face({at + V3{-0.14f, -0.05f, 0}, at + V3{0.14f, -0.05f, 0}, at + V3{0.14f, 0.05f, 0}, at + V3{-0.14f, 0.05f, 0}},
                         kHeadLens, {0, 0, -1});
    }
    return b;
}

// ---- the prefab -------------------------------------------------------------------------

int MeshNode(D& d, const std::string& model, const std::string& name, const std::string& mesh, V3 at = {0, 0, 0},
             std::vector<int> components = {})
{
    components.insert(components.begin(), d.Transform(at.x, at.y, at.z));
    return d.Actor(name, components, {d.Actor("mesh", {d.Transform(0, 0, 0), carprefab::Mesh(d, model, mesh)})});
}

// The bonnet camera's eye in the car's frame, as the camera puts it by default: 1.03 above the
// car's centre and a metre ahead of it, a racer's 0.12 further forward than a police car's.
// That is higher than these bodies' roofs, so the bonnet as it lies on the body falls below the
// bottom of its view. The bonnet mesh, shown only in that view and drawn over the world, is
// lifted instead until its nose shows a fifth of the way up the view at the camera's narrowest
// field of view (60 degrees), as a driver sees the bonnet over the dashboard.
constexpr float kBonnetEyeY = 1.03f;
constexpr float kBonnetEyeZ = -1.0f;
constexpr float kRacerBonnetEyeForward = 0.12f;
constexpr float kBonnetNoseUpTheView = 0.2f;

float BonnetLift(const Design& c)
{
    const bool police = c.livery != Livery::kNone;
    const float eyeZ = kBonnetEyeZ - (police ? 0.0f : kRacerBonnetEyeForward);
    const float halfView = std::tan(30.0f * 3.14159265f / 180.0f);
    const float drop = (eyeZ - c.front) * halfView * (1.0f - 2.0f * kBonnetNoseUpTheView);
    return kBonnetEyeY - drop - c.noseY;
}

bool WritePrefab(const std::filesystem::path& file, const Design& c, const Built& b)
{
    const std::string model = std::string("/published/models/cars/") + c.name + ".m3g";
    const std::string flame = "/published/models/cars/fx_nitro_flame.m3g", flameAnimation = "/published/models/cars/fx_nitro_flame.bin";
    D d;
    std::vector<int> components = carprefab::Physics(
        d, {"Chassis/Locator_headlight_left/MESH_headlight/mesh", "Chassis/Locator_headlight_right/MESH_headlight/mesh"},
        {"Chassis/Exhaust_left", "Chassis/Exhaust_right"});

    std::vector<int> chassis;
    for (int part = 0; part < kParts; ++part)
        if (part != kBonnet && !b.parts[size_t(part)].Empty())
            chassis.push_back(MeshNode(d, model, MeshName(part), MeshName(part)));
    for (int side : {-1, 1}) {
        const std::string s = side < 0 ? "left" : "right";
        const float x = float(side);
        chassis.push_back(d.Actor("Locator_brakelight_" + s, {d.Transform(b.brakelight.x * x, b.brakelight.y, b.brakelight.z)},
                                  {MeshNode(d, model, "MESH_brakelight", "brakeglow", {0, 0, 0},
                                            {d.Component("BrakelightComponent", {D::Field("LayerName", "String", "BrakelightComponent")})})}));
        chassis.push_back(d.Actor("Locator_headlight_" + s, {d.Transform(b.headlight.x * x, b.headlight.y, b.headlight.z)},
                                  {MeshNode(d, model, "MESH_headlight", "headglow")}));
        for (const char* end : {"front", "rear"})
            chassis.push_back(d.Actor(std::string("Locator_wheel_") + end + "_" + s,
                                      {d.Transform(kWheelX * side, -0.25, std::string(end) == "front" ? -kWheelZ : kWheelZ)}));
    }
    std::vector<int> rear, front;
    for (int side : {-1, 1}) {
        const std::string s = side < 0 ? "left" : "right";
        rear.push_back(d.Actor("Locator_suspension_rear_" + s, {d.Transform(kWheelX * side, -0.25, kWheelZ)}));
        front.push_back(d.Actor("Locator_suspension_front_" + s, {d.Transform(kWheelX * side, -0.25, -kWheelZ)}));
    }
    chassis.push_back(d.Actor("RearAxle", {d.Transform(0, 0, 0)}, rear));
    chassis.push_back(d.Actor("FrontAxle", {d.Transform(0, 0, 0)}, front));
    for (int side : {-1, 1})
        chassis.push_back(d.Actor(side < 0 ? "Exhaust_left" : "Exhaust_right",
                                  {d.Transform(b.exhaust.x * float(side), b.exhaust.y, b.exhaust.z),
                                   d.Component("AnimatedMeshComponent", {D::Field("MeshFile", "String", flame),
                                                                         D::Field("AnimationFile", "String", flameAnimation)})}));
    // Where a dropped oil slick leaves the car.
    chassis.push_back(d.Actor("Locator_nitro_01", {d.Transform(b.nitro.x, b.nitro.y, b.nitro.z)}));
    const int chassisActor = d.Actor("Chassis", {d.Transform(0, 0, 0), d.Component("NodeComponent", {})}, chassis);

    const int bonnet = d.Actor("Bonnet", {d.Transform(0, BonnetLift(c), 0), d.Component("NodeComponent", {})},
                               {d.Actor("mesh", {d.Transform(0, 0, 0), carprefab::Mesh(d, model, "bonnet"),
                                                 d.Component("CarBonnetComponent", {})})});
    // A wheel for each side, its rim on the outer face: the full wheel near the camera, the
    // plain one beyond kFarWheelDistance (the race switches them; elsewhere the full one shows).
    auto tyre = [&](int side) {
        const std::string mesh = side < 0 ? "wheel_left" : "wheel_right";
        auto detail = [&](double nearDistance, double farDistance) {
            return d.Component("SceneryDetailComponent",
                               {D::Field("NearDistance", "Float", nearDistance), D::Field("FarDistance", "Float", farDistance)});
        };
        return std::vector<int>{
            d.Actor("tyre", {d.Transform(0, 0, 0), carprefab::Mesh(d, model, mesh), detail(0, kFarWheelDistance)}),
            d.Actor("tyre_far", {d.Transform(0, 0, 0), carprefab::Mesh(d, model, mesh + "_far"), detail(kFarWheelDistance, 0)})};
    };
    const int axleFront = carprefab::Axle(d, "axle_front", true, -kWheelZ, tyre);
    const int axleRear = carprefab::Axle(d, "axle_rear", false, kWheelZ, tyre);
    const int shadow = d.Actor("shadow", {d.Component("ShadowComponent", {D::RefField("Min", d.Vector(-0.95, 0, c.front)),
                                                                         D::RefField("Max", d.Vector(0.95, 1.4, c.rear)),
                                                                         D::Field("LayerName", "String", "ShadowComponent")})});
    const int root = d.Actor("root", components, {chassisActor, bonnet, axleFront, axleRear, shadow});
    const int asRoot = d.Object({D::Field("name", "String", "root"), D::RefField("data", root)});
    const int asName = d.Object({D::Field("name", "String", c.name), D::RefField("data", root)});
    d.SetRoot({D::RefField("asset", d.Object({D::RefField("children", d.Refs({asRoot, asName}))}))});
    return d.Write(file);
}

bool WriteCar(const std::filesystem::path& root, const std::filesystem::path& descriptions, const Design& c)
{
    const Built b = Build(c);
    midp::ReferenceCountedPointer<m3g::Image2D> atlas = AtlasImage();
    midp::ReferenceCountedPointer<m3g::Texture2D> texture = AtlasTexture(atlas.get());
    midp::ReferenceCountedPointer<m3g::Group> model(new m3g::Group());
    for (int part = 0; part < kParts; ++part) {
        const Geometry& g = b.parts[size_t(part)];
        if (g.Empty())
            continue;
        if (part == kLightFx)
            model->AddChild(ToMesh(MeshName(part), g, texture.get(), 0x50FFFFFF, true).get());
        else
            model->AddChild(ToMesh(MeshName(part), g, texture.get()).get());
    }
    model->AddChild(ToMesh("wheel_left", b.wheels[0], texture.get()).get());
    model->AddChild(ToMesh("wheel_right", b.wheels[1], texture.get()).get());
    model->AddChild(ToMesh("wheel_left_far", b.farWheels[0], texture.get()).get());
    model->AddChild(ToMesh("wheel_right_far", b.farWheels[1], texture.get()).get());
    model->AddChild(ToMesh("headglow", b.headGlow, texture.get(), 0x60FFFFFF, true).get());
    model->AddChild(ToMesh("brakeglow", b.brakeGlow, texture.get(), 0xFFFFFFFF, true).get());
    return WriteModel(root / "published/models/cars" / (std::string(c.name) + ".m3g"), {model.get()}) &&
           WritePrefab(descriptions / (std::string(c.name) + ".prefabs.json"), c, b);
}

// ---- reflection pictures ------------------------------------------------------------------

// A reflection picture: what a car's body and glass add to their colour, looked up by the
// facing of the surface to the camera (across: left to right; down: turned away to facing).
// Dark with soft lights: the showrooms' two softboxes and a floor glow; the front end's sky
// over a horizon. Cop pictures are cool, racer pictures warm.
midp::ReferenceCountedPointer<m3g::Image2D> Reflection(bool showroom, bool cop)
{
    constexpr int kSize = 64;
    const float tint[3] = {cop ? 0.75f : 1.0f, cop ? 0.85f : 0.85f, cop ? 1.0f : 0.7f};
    std::vector<unsigned char> rgb;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float u = (float(x) + 0.5f) / kSize * 2.0f - 1.0f, v = (float(y) + 0.5f) / kSize;
            float k;
            if (showroom) {
                auto box = [](float d, float width) { return std::exp(-d * d / (width * width)); };
                k = 0.55f * (box(u - 0.45f, 0.12f) + box(u + 0.45f, 0.12f)) * std::clamp(v * 1.4f - 0.2f, 0.0f, 1.0f) +
                    0.12f * v;
            } else {
                // Sky above the horizon line across the middle, a brighter band at the horizon.
                const float horizon = 0.55f;
                k = v > horizon ? 0.18f + 0.25f * (1.0f - (v - horizon) / (1.0f - horizon)) : 0.05f + 0.5f * std::exp(-(horizon - v) * 30.0f);
                k *= 1.0f - 0.3f * u * u;
            }
            for (float t : tint)
                rgb.push_back(static_cast<unsigned char>(std::lround(std::clamp(k * t, 0.0f, 1.0f) * 170.0f)));
            rgb.push_back(255);
        }
    midp::ReferenceCountedPointer<m3g::Image2D> image(new m3g::Image2D());
    image->Set(m3g::Image2D::RGBA, kSize, kSize, false);
    image->Commit(rgb.data(), false);
    return image;
}

bool WriteDisplayPictures(const std::filesystem::path& root)
{
    if (!WriteModel(root / "published/textures/cars/texture_wheels_blurry.m3g", {AtlasImage(true).get()}))
        return false;
    for (bool showroom : {false, true})
        for (bool cop : {false, true}) {
            const std::string name = std::string("texture_") + (showroom ? "showroom_" : "frontend_") + (cop ? "cop" : "racer") + ".m3g";
            if (!WriteModel(root / "published/textures/envmaps" / name, {Reflection(showroom, cop).get()}))
                return false;
        }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: career_cars <data root> <description folder>\n");
        return 2;
    }
    std::filesystem::create_directories(argv[2]);
    for (const Design& c : kDesigns)
        if (!WriteCar(argv[1], argv[2], c)) {
            std::fprintf(stderr, "career_cars: writing %s failed\n", c.name);
            return 1;
        }
    if (!WriteDisplayPictures(argv[1])) {
        std::fprintf(stderr, "career_cars: writing the blurred wheels or the reflection pictures failed\n");
        return 1;
    }
    return 0;
}
