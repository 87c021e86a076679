#pragma once
// Low-polygon car bodies for the data generators. A body is built from lofts (cross-sections
// along the car joined face by face), boxes and wheels, each face going to one of the car's
// meshes with one material. The renderer lights nothing, so the light is in the texture: every
// mesh of a car samples one small atlas whose cells are the materials at sixteen brightnesses,
// and a face takes the cell of its material at the brightness its facing gives. The painted
// parts' cells are grey, so the paint (vertex or mesh colour) multiplies them; merged meshes
// keep their looks because all share the atlas.

#include "ModelFiles.h"

#include "microedition/m3g/Image2D.h"
#include "microedition/m3g/Texture2D.h"

#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace carbody {

struct V3
{
    float x, y, z;
};
inline V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline V3 operator*(V3 a, float k) { return {a.x * k, a.y * k, a.z * k}; }
inline float Dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline V3 Cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline V3 Normalised(V3 a)
{
    const float l = std::sqrt(Dot(a, a));
    return l > 1e-9f ? a * (1.0f / l) : V3{0, 1, 0};
}

// The atlas's materials, one row of cells each.
enum Material
{
    kPaint,      // grey: the paint colour multiplies it
    kGlass,
    kPlastic,    // black trim, bumpers, wheel wells
    kChrome,
    kTyre,
    kHeadLens,
    kTailLens,
    kAmber,
    kWhite,      // livery panels, number plates, stripes
    kRed,        // light bar
    kBlue,       // light bar, livery
    kDark,       // grille, rim gaps
    kMaterials,
    kNone = -1   // a face that is not drawn
};

constexpr int kAtlas = 128;          // texels a side
constexpr int kCell = 8;             // texels a cell side
constexpr int kShades = kAtlas / kCell;
// The lettering band below the cells: "POLICE" white on blue.
constexpr int kTextTop = kMaterials * kCell;
constexpr int kTextHeight = kAtlas - kTextTop;

inline std::array<float, 3> BaseColour(int material)
{
    switch (material) {
    case kPaint: return {1.0f, 1.0f, 1.0f};
    case kGlass: return {0.16f, 0.22f, 0.28f};
    case kPlastic: return {0.11f, 0.11f, 0.12f};
    case kChrome: return {0.80f, 0.82f, 0.85f};
    case kTyre: return {0.09f, 0.09f, 0.09f};
    case kHeadLens: return {1.0f, 0.98f, 0.88f};
    case kTailLens: return {0.85f, 0.06f, 0.06f};
    case kAmber: return {1.0f, 0.6f, 0.08f};
    case kWhite: return {0.95f, 0.95f, 0.97f};
    case kRed: return {0.95f, 0.08f, 0.08f};
    case kBlue: return {0.08f, 0.25f, 0.95f};
    default: return {0.05f, 0.05f, 0.06f};
    }
}

// Lamps glow: their brightness varies less with their facing.
inline bool Lit(int material)
{
    return material == kHeadLens || material == kTailLens || material == kAmber || material == kRed || material == kBlue;
}

// The brightness a face of that normal gets: a light from above, in front and to the left,
// with sky light from above.
inline float Shade(V3 n)
{
    const V3 light = Normalised({0.35f, 1.0f, -0.5f});
    const float s = 0.40f + 0.35f * std::max(0.0f, Dot(n, light)) + 0.25f * (0.5f + 0.5f * n.y);
    return std::clamp(s, 0.0f, 1.0f);
}

// A 5x7 letter of "POLICE", row by row from the top, five bits a row.
inline const std::array<uint8_t, 7>& Letter(char c)
{
    static const std::map<char, std::array<uint8_t, 7>> letters = {
        {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}}, {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
        {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}}, {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}},
        {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}}, {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}},
    };
    return letters.at(c);
}

// The atlas image: the material cells, then the lettering band. Immutable, so the model
// file keeps its pixels. Blurred: the picture the front end swaps onto the wheels of a car
// that drives, whose rims' spokes and gaps run together into one grey.
inline midp::ReferenceCountedPointer<m3g::Image2D> AtlasImage(bool blurred = false)
{
    std::vector<unsigned char> rgba(size_t(kAtlas) * kAtlas * 4, 255);
    auto put = [&](int x, int y, std::array<float, 3> c) {
        unsigned char* p = &rgba[(size_t(y) * kAtlas + size_t(x)) * 4];
        for (int i = 0; i < 3; ++i)
            p[i] = static_cast<unsigned char>(std::lround(std::clamp(c[size_t(i)], 0.0f, 1.0f) * 255.0f));
    };
    for (int m = 0; m < kMaterials; ++m)
        for (int s = 0; s < kShades; ++s) {
            float k = 0.3f + 0.7f * float(s) / float(kShades - 1);
            if (Lit(m))
                k = 0.8f + 0.2f * k;
            std::array<float, 3> base = BaseColour(m);
            if (blurred && (m == kChrome || m == kDark))
                for (int i = 0; i < 3; ++i)
                    base[size_t(i)] = (BaseColour(kChrome)[size_t(i)] + BaseColour(kDark)[size_t(i)]) * 0.5f;
            for (int y = 0; y < kCell; ++y)
                for (int x = 0; x < kCell; ++x)
                    put(s * kCell + x, m * kCell + y, {base[0] * k, base[1] * k, base[2] * k});
        }
    const std::string word = "POLICE";
    const std::array<float, 3> ground{0.08f, 0.22f, 0.8f}, ink{0.95f, 0.95f, 0.97f};
    for (int y = 0; y < kTextHeight; ++y)
        for (int x = 0; x < kAtlas; ++x) {
            // Letters of 5x7 cells, 3 texels a cell: 6 letters of 18 texels with gaps, centred.
            const int lx = x - 7, ly = y - (kTextHeight - 21) / 2;
            bool on = false;
            if (lx >= 0 && ly >= 0 && ly < 21 && lx / 19 < int(word.size()) && lx % 19 < 15)
                on = (Letter(word[size_t(lx / 19)])[size_t(ly / 3)] >> (4 - (lx % 19) / 3)) & 1;
            put(x, kTextTop + y, on ? ink : ground);
        }
    midp::ReferenceCountedPointer<m3g::Image2D> image(new m3g::Image2D());
    image->Set(m3g::Image2D::RGBA, kAtlas, kAtlas, false);
    image->Commit(rgba.data(), false);
    return image;
}

// The atlas texture: modulating, clamped, one level, nearest texels so cells do not bleed.
inline midp::ReferenceCountedPointer<m3g::Texture2D> AtlasTexture(m3g::Image2D* image)
{
    midp::ReferenceCountedPointer<m3g::Texture2D> texture(new m3g::Texture2D(image));
    texture->m_Name = u"car_atlas";
    texture->SetWrapping(m3g::Texture2D::WRAP_CLAMP, m3g::Texture2D::WRAP_CLAMP);
    texture->SetFiltering(m3g::Texture2D::FILTER_BASE_LEVEL, m3g::Texture2D::FILTER_NEAREST);
    return texture;
}

// One mesh's geometry: flat faces, each vertex with its atlas texel.
struct Geometry
{
    std::vector<float> positions; // x, y, z
    std::vector<float> uvs;       // atlas texels
    std::vector<float> normals;
    std::vector<int> triangles;

    bool Empty() const { return triangles.empty(); }

    // A face of 3 or 4 points turned so its front looks along outward (any vector on the
    // outer side), in the material's cell for its brightness.
    void Face(std::vector<V3> points, int material, V3 outward)
    {
        if (material == kNone || points.size() < 3)
            return;
        V3 n = points.size() == 4 ? Cross(points[2] - points[0], points[3] - points[1])
                                  : Cross(points[1] - points[0], points[2] - points[0]);
        if (Dot(n, n) < 1e-12f)
            return;
        if (Dot(n, outward) < 0) {
            std::reverse(points.begin(), points.end());
            n = n * -1.0f;
        }
        n = Normalised(n);
        const int shade = std::clamp(int(std::lround((Shade(n) - 0.3f) / 0.7f * float(kShades - 1))), 0, kShades - 1);
        const float u = float(shade * kCell) + kCell * 0.5f, v = float(material * kCell) + kCell * 0.5f;
        std::vector<std::array<float, 2>> uv(points.size(), {u, v});
        Textured(points, uv, n);
    }

    // A face with its own atlas coordinates, front as wound (counter-clockwise seen from the front).
    void Textured(const std::vector<V3>& points, const std::vector<std::array<float, 2>>& uv, V3 n)
    {
        const int base = int(positions.size() / 3);
        for (size_t i = 0; i < points.size(); ++i) {
            positions.insert(positions.end(), {points[i].x, points[i].y, points[i].z});
            uvs.insert(uvs.end(), {uv[i][0], uv[i][1]});
            normals.insert(normals.end(), {n.x, n.y, n.z});
        }
        for (size_t i = 2; i < points.size(); ++i)
            triangles.insert(triangles.end(), {base, base + int(i) - 1, base + int(i)});
    }

    // A box between two corners, every face of one material.
    void Box(V3 lo, V3 hi, int material)
    {
        for (int axis = 0; axis < 3; ++axis)
            for (int sign : {-1, 1}) {
                std::vector<V3> quad;
                for (int corner : {0, 1, 3, 2}) {
                    float p[3], l[3] = {lo.x, lo.y, lo.z}, h[3] = {hi.x, hi.y, hi.z};
                    p[axis] = sign < 0 ? l[axis] : h[axis];
                    const int u = (axis + 1) % 3, v = (axis + 2) % 3;
                    p[u] = corner & 1 ? h[u] : l[u];
                    p[v] = corner & 2 ? h[v] : l[v];
                    quad.push_back({p[0], p[1], p[2]});
                }
                V3 out{0, 0, 0};
                (axis == 0 ? out.x : axis == 1 ? out.y : out.z) = float(sign);
                Face(quad, material, out);
            }
    }
};

// A cross-section of a loft at z: a six-sided outline from a bottom of half width wLow at
// yLow up the sides to a top of half width wHigh at yHigh, its upper corners cut by bevel.
// A section of no height (yLow == yHigh, no bevel) closes the loft to an edge.
struct Section
{
    float z, yLow, yHigh, wLow, wHigh, bevel;
};

// The loft's edges, in order round the outline.
enum Edge
{
    kBottom,
    kRightSide,
    kRightBevel,
    kTop,
    kLeftBevel,
    kLeftSide,
    kEdges
};

inline std::array<V3, 6> Outline(const Section& s, float x)
{
    return {V3{x - s.wLow, s.yLow, s.z}, V3{x + s.wLow, s.yLow, s.z}, V3{x + s.wHigh, s.yHigh - s.bevel, s.z},
            V3{x + s.wHigh - s.bevel, s.yHigh, s.z}, V3{x - s.wHigh + s.bevel, s.yHigh, s.z},
            V3{x - s.wHigh, s.yHigh - s.bevel, s.z}};
}

// Where a loft's face goes: its mesh (an index the caller gives meaning) and material.
struct Target
{
    int mesh;
    int material;
};
using Meshes = std::vector<Geometry>;

// Joins the sections (front to back) face by face; paint(edge, segment) says where each face
// goes, and the front and back caps go to the given targets (a material of kNone leaves one
// open). x moves the loft sideways.
inline void Loft(Meshes& meshes, const std::vector<Section>& sections, const std::function<Target(int edge, int segment)>& paint,
                 Target front, Target back, float x = 0.0f)
{
    for (size_t i = 0; i + 1 < sections.size(); ++i) {
        const auto a = Outline(sections[i], x), b = Outline(sections[i + 1], x);
        const float axisY = (sections[i].yLow + sections[i].yHigh + sections[i + 1].yLow + sections[i + 1].yHigh) * 0.25f;
        for (int e = 0; e < kEdges; ++e) {
            const Target t = paint(e, int(i));
            if (t.material == kNone)
                continue;
            const int f = (e + 1) % kEdges;
            const V3 centre = (a[size_t(e)] + a[size_t(f)] + b[size_t(e)] + b[size_t(f)]) * 0.25f;
            meshes[size_t(t.mesh)].Face({a[size_t(e)], a[size_t(f)], b[size_t(f)], b[size_t(e)]}, t.material,
                                        centre - V3{x, axisY, centre.z});
        }
    }
    auto cap = [&](const Section& s, Target t, float direction) {
        if (t.material == kNone)
            return;
        const auto o = Outline(s, x);
        Geometry& g = meshes[size_t(t.mesh)];
        g.Face({o[0], o[1], o[2], o[5]}, t.material, {0, 0, direction});
        g.Face({o[5], o[2], o[3], o[4]}, t.material, {0, 0, direction});
    };
    cap(sections.front(), front, -1.0f);
    cap(sections.back(), back, 1.0f);
}

// A wheel round the x axis at the origin: tread and side walls of tyre, and on its outer face
// (x of the sign of `outside`) a rim of spokes (chrome and dark sectors in turn) set in a
// little. Two sectors a spoke: a spoke is one chrome triangle from the rim to the hub's
// centre, a gap a dark band round a chrome hub; more sectors would not show on a wheel this
// small on screen but would cost every car four wheels of triangles. The inner face, turned
// to the car and never seen, is one plain polygon of tyre.
inline void Wheel(Geometry& g, float radius, float rimRadius, float halfWidth, int spokes, int rimMaterial, int outside)
{
    const int segments = spokes * 2;
    auto at = [&](float r, int i, float x) {
        const float a = 6.2831853f * float(i) / float(segments);
        return V3{x, r * std::cos(a), r * std::sin(a)};
    };
    const float x = halfWidth * float(outside), inset = x - 0.03f * float(outside), inner = -x;
    const V3 out{float(outside), 0, 0};
    std::vector<V3> innerFace;
    for (int i = 0; i < segments; ++i) {
        const int j = i + 1;
        const float mid = 6.2831853f * (float(i) + 0.5f) / float(segments);
        const V3 radial{0, std::cos(mid), std::sin(mid)};
        g.Face({at(radius, i, -halfWidth), at(radius, j, -halfWidth), at(radius, j, halfWidth), at(radius, i, halfWidth)},
               kTyre, radial);
        innerFace.push_back(at(radius, i, inner));
        g.Face({at(radius, i, x), at(radius, j, x), at(rimRadius, j, x), at(rimRadius, i, x)}, kTyre, out);
        // The rim's lip, then the spoke or the gap between spokes.
        g.Face({at(rimRadius, i, x), at(rimRadius, j, x), at(rimRadius, j, inset), at(rimRadius, i, inset)}, rimMaterial,
               radial * -1.0f);
        if (i % 2 == 0) {
            g.Face({at(rimRadius, i, inset), at(rimRadius, j, inset), V3{inset, 0, 0}}, rimMaterial, out);
            continue;
        }
        g.Face({at(rimRadius, i, inset), at(rimRadius, j, inset), at(rimRadius * 0.25f, j, inset),
                at(rimRadius * 0.25f, i, inset)},
               kDark, out);
        g.Face({at(rimRadius * 0.25f, i, inset), at(rimRadius * 0.25f, j, inset), V3{inset, 0, 0}}, rimMaterial, out);
    }
    g.Face(innerFace, kTyre, out * -1.0f);
}

// The same wheel as seen from afar (a few pixels across): a six-sided tread, and on the outer
// face a ring of tyre round a flat disc of rim; no spokes, no inset, no inner face.
inline void FarWheel(Geometry& g, float radius, float rimRadius, float halfWidth, int rimMaterial, int outside)
{
    constexpr int kSegments = 6;
    auto at = [&](float r, int i, float x) {
        const float a = 6.2831853f * float(i) / float(kSegments);
        return V3{x, r * std::cos(a), r * std::sin(a)};
    };
    const float x = halfWidth * float(outside);
    const V3 out{float(outside), 0, 0};
    std::vector<V3> rim;
    for (int i = 0; i < kSegments; ++i) {
        const int j = i + 1;
        const float mid = 6.2831853f * (float(i) + 0.5f) / float(kSegments);
        const V3 radial{0, std::cos(mid), std::sin(mid)};
        g.Face({at(radius, i, -halfWidth), at(radius, j, -halfWidth), at(radius, j, halfWidth), at(radius, i, halfWidth)},
               kTyre, radial);
        g.Face({at(radius, i, x), at(radius, j, x), at(rimRadius, j, x), at(rimRadius, i, x)}, kTyre, out);
        rim.push_back(at(rimRadius, i, x));
    }
    g.Face(rim, rimMaterial, out);
}

// The mesh of a geometry: 16-bit positions at 1/1024 m, atlas coordinates in texels, byte
// normals, one triangle list and the appearance "<name>_look" with the texture (none for
// glows, which blend additively in their colour).
inline MeshPtr ToMesh(const std::string& name, const Geometry& g, m3g::Texture2D* texture, uint32_t colour = 0xFFFFFFFF,
                      bool additive = false)
{
    PackedArrays arrays;
    for (float p : g.positions)
        arrays.positions.push_back(short(std::lround(p * 1024.0f)));
    for (float t : g.uvs)
        arrays.uvs.push_back(short(std::lround(t * 64.0f)));
    arrays.uvStep = 1.0f / (64.0f * kAtlas);
    for (float n : g.normals)
        arrays.normals.push_back(static_cast<signed char>(std::lround(n * 127.0f)));
    arrays.triangles = g.triangles;
    midp::ReferenceCountedPointer<m3g::Appearance> appearance(new m3g::Appearance());
    auto* compositing = new m3g::CompositingMode();
    if (additive) {
        compositing->SetBlending(m3g::CompositingMode::ALPHA_ADD);
        compositing->SetDepthWriteEnable(false);
        appearance->SetLayer(2);
    }
    appearance->SetCompositingMode(compositing);
    appearance->SetColor(colour);
    if (texture)
        appearance->SetTexture(0, texture);
    return PackedMesh(name, arrays, appearance.get());
}

} // namespace carbody
