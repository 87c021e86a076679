// Writes the sample circuit "coast": a stadium of about 1.2 km (two 300 m straights and two
// half circles of radius 95 m) in seven pieces, with an eighth piece holding the one side path,
// a shortcut across the infield that leaves the main path at 150 m and rejoins it at 748 m.
// Gentle hills come from one height function that the splines, the road meshes, the collision
// meshes and the height maps all sample, so every part of the track agrees on the ground.
// It is a sea-side circuit: south of the start straight the land falls to a beach and the sea,
// north of the back straight it climbs to a rocky ridge; palms, beach houses and rocks stand
// beside the road. The surfaces, the scenery and the sky are painted and built by the same
// tools as the other places' (TrackPlace.h), one texture a surface and time of day.
//
// Usage: coast_track <data root> <description folder>
// Model files go below the data root; the object-database descriptions (scene, height maps,
// day, dusk, night and storm variants) go to the description folder as JSON for sbintool.
//
// Deterministic: the same program writes the same bytes.

#include "Reflections.h"
#include "TrackDescription.h"
#include "TrackPlace.h"

#include "microedition/m3g/Group.h"

#include <json/json.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRadius = 95.0;
constexpr double kRoadHalfWidth = 6.0;   // drivable road, each side of the centre line
constexpr double kTrackHalfWidth = 9.0;  // the whole surface, verges included
constexpr double kLaneOffset = 3.0;      // traffic lanes, right of the centre line each way
constexpr double kStep = 10.0;           // spline node spacing along the road (at most)
constexpr double kSeaLevel = -1.2;
const place::CrossSection kSection{kRoadHalfWidth, 6.8, kTrackHalfWidth};

const char* kModel = "/published/tracks/coast/coast.m3g";
// The traffic cars' headlights are the test car's lamp (written by the car visuals' generator).
const char* kTestCarModel = "/published/models/cars/test_car.m3g";
const char* kHeights = "/published/tracks/coast/coast_heights.sb";

double Ground(double x, double z)
{
    return 2.0 * std::sin(x / 80.0) + 1.5 * std::sin(z / 60.0);
}

using place::V3;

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

using place::MeshData;
using place::Prop;
using place::PropKind;

std::string Texture(const std::string& kind) { return place::TexturePath("coast", kind); }

// How far (x, z) lies from the centre line of the nearest main-road piece.
double GapToMainRoad(const std::vector<Piece>& pieces, double x, double z)
{
    double best = 1e18;
    for (const Piece& other : pieces)
        if (!other.shortcut)
            for (double d = 0; d <= other.stretch.length; d += 0.5)
            {
                const V3 c = other.stretch.point(d);
                best = std::min(best, std::hypot(c.x - x, c.z - z));
            }
    return best;
}

// A point of a stretch's surface: `offset` metres right of its centre line at d, on the ground.
V3 Surface(const Stretch& s, double d, double offset)
{
    const V3 c = s.point(d), t = s.direction(d);
    // Right of the direction is (-t.z, 0, t.x).
    const double x = c.x - t.z * offset, z = c.z + t.x * offset;
    return {x, Ground(x, z), z};
}

// The lines of a road's cross-section, metres right of its centre line.
const std::vector<double> kAcross{-kTrackHalfWidth, -kRoadHalfWidth, kRoadHalfWidth, kTrackHalfWidth};

// The road of a stretch as a strip across the whole surface, a row every few metres, following
// the ground across as well as along; the road texture runs on along the path (v: 8 m a tile).
// The cars' ground too: its triangles stay as the physics was tuned with, two-sided as the
// places' driven roads are (what is drawn of it is DrawnRoad's copy). Where the shortcut
// forks off and rejoins, this is only its driven surface: what is drawn of it is ShortcutData.
MeshData RoadData(const Piece& piece, uint32_t colour)
{
    MeshData m;
    const Stretch& s = piece.stretch;
    const int rows = int(std::ceil(s.length / 5.0)) + 1;
    const std::vector<double>& across = kAcross;
    for (int r = 0; r < rows; ++r)
    {
        const double d = s.length * r / (rows - 1);
        for (int k = 0; k < 4; ++k)
            m.Vertex(Surface(s, d, across[k]), (across[k] + kTrackHalfWidth) / (2 * kTrackHalfWidth), (piece.pathStart + d) / 8.0,
                     colour);
        if (r > 0)
            for (int k = 0; k < 3; ++k)
            {
                const int a = 4 * (r - 1) + k, b = a + 1, c2 = a + 4, d2 = b + 4;
                m.triangles.insert(m.triangles.end(), {a, c2, b, b, c2, d2});
            }
    }
    m.twoSided = true;
    return m;
}

// The shortcut as it is drawn: its surface, sunk under the main road where that covers it at
// the fork and where it rejoins (place::ForkedRoadData).
MeshData ShortcutData(const std::vector<Piece>& pieces, const Piece& piece, uint32_t colour, const place::ForkDetail& detail = {})
{
    const Stretch& s = piece.stretch;
    return place::ForkedRoadData(
        s.length, kAcross, 5.0, piece.pathStart, colour, [&s](double d, double offset) { return Surface(s, d, offset); },
        [&pieces](double x, double z) { return GapToMainRoad(pieces, x, z); }, kTrackHalfWidth, place::kForkSink, detail);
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

// The feet of what stands beside the road every `spacing` metres on both sides (posts by day,
// lamps by night), with the direction across the road towards it; none on another piece's road
// (the posts are walls to the cars).
std::vector<std::pair<V3, V3>> Roadside(const std::vector<Piece>& pieces, size_t own, double spacing)
{
    const Stretch& s = pieces[own].stretch;
    std::vector<std::pair<V3, V3>> feet;
    for (double d = spacing * 0.5; d < s.length; d += spacing)
        for (double side : {-kTrackHalfWidth - 1.0, kTrackHalfWidth + 1.0})
        {
            const V3 c = s.point(d), t = s.direction(d);
            const double x = c.x - t.z * side, z = c.z + t.x * side;
            if (!OnAnotherPiece(pieces, own, x, z))
                feet.push_back({{x, Ground(x, z), z}, {t.z * side, 0, -t.x * side}});
        }
    return feet;
}

// White posts with a red reflector band, 0.6 m square and 1.2 m tall: closed boxes, as drawn.
MeshData PostsData(const std::vector<Piece>& pieces, size_t own)
{
    MeshData m;
    for (const auto& [foot, inwards] : Roadside(pieces, own, 30.0))
        place::Box(m, foot, 0, 0.3, 0.6, 0.3, place::kPostCell);
    return m;
}

// The posts as the cars' walls: their triangles keep the order the physics was tuned with (each
// turned back from facing out).
MeshData PostWallsData(const std::vector<Piece>& pieces, size_t own)
{
    MeshData m = PostsData(pieces, own);
    for (size_t t = 0; t + 2 < m.triangles.size(); t += 3)
        std::swap(m.triangles[t + 1], m.triangles[t + 2]);
    m.twoSided = true;
    return m;
}

// What stops a car at each chevron board: a block round the board from the ground to its top
// edge, for the physics only (it is not drawn). The boards stand where a car that runs wide
// reaches them; drawn alone they let it, and the camera behind it, through. The triangles
// face as the posts' do.
MeshData SignStopsData(const std::vector<Prop>& signs)
{
    MeshData m;
    for (const Prop& sign : signs)
    {
        // The board's middle, half its 0.9 m between the legs along the board (place::AddSign).
        const double k = std::fabs(sign.size), along = sign.yaw + kPi / 2;
        const V3 middle{sign.position.x + 0.45 * k * std::cos(along), sign.position.y, sign.position.z + 0.45 * k * std::sin(along)};
        place::Box(m, middle, sign.yaw, 0.1, 1.0 * k, 1.2 * k, place::kPostCell);
    }
    for (size_t t = 0; t + 2 < m.triangles.size(); t += 3)
        std::swap(m.triangles[t + 1], m.triangles[t + 2]);
    return m;
}

// Street lamps, their arms reaching over the road.
MeshData LampsData(const std::vector<Piece>& pieces, size_t own)
{
    MeshData m;
    for (const auto& [foot, inwards] : Roadside(pieces, own, 40.0))
        place::AddProp(m, {PropKind::Lamp, foot, std::atan2(inwards.z, inwards.x), 1});
    return m;
}

// The pools of light the lamps throw on the road: a disc under each lamp's head, brightest in
// its middle, in the lit lamp's colour (the scenery texture's lamp cell).
MeshData PoolsData(const std::vector<Piece>& pieces, size_t own)
{
    MeshData m;
    const double u = ((place::kLampCell % 4) * 64 + 32) / 256.0, v = ((place::kLampCell / 4) * 64 + 32) / 256.0;
    for (const auto& [foot, inwards] : Roadside(pieces, own, 40.0))
    {
        const double x = foot.x + inwards.x * 2.2, z = foot.z + inwards.z * 2.2;
        const int centre = m.Vertex({x, Ground(x, z) + 0.08, z}, u, v, 0x70FFFFFF);
        constexpr int kSides = 10;
        for (int k = 0; k <= kSides; ++k)
        {
            const double a = 2 * kPi * k / kSides, px = x + 5.0 * std::cos(a), pz = z + 5.0 * std::sin(a);
            m.Vertex({px, Ground(px, pz) + 0.08, pz}, u, v, 0x00FFFFFF);
            if (k > 0)
                m.triangles.insert(m.triangles.end(), {centre, centre + k, centre + k + 1});
        }
    }
    place::FaceUp(m);
    return m;
}

double Smooth(double t)
{
    t = std::clamp(t, 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// The land beyond the road: the circuit's hills, falling south of the start straight to a beach
// under the sea and rising north of the back straight to a rocky ridge; a little under the road
// where the two meet, so the road's verge always shows.
double Terrain(double x, double z)
{
    double h = Ground(x, z);
    const double beach = Smooth((z - 17.0) / 48.0);
    h += (kSeaLevel - 2.5 - h) * beach;
    const double ridge = Smooth((-z - 232.0) / 75.0);
    h += ridge * (20.0 + 6.0 * std::sin(x / 37.0) + 3.0 * std::sin(x / 13.0 + 1.0));
    return h - 0.1;
}

// Whether the land at (x, z) is sand (the beach south of the start straight) rather than grass.
bool Sandy(double x, double z)
{
    return z > 17.0 + 6.0 * place::Hash(int(std::floor(x / 10.0)), 91);
}

// Whether the sea covers the land at (x, z) (the land inland may lie lower than the sea, but the
// sea is only south of the beach).
bool UnderSea(double x, double z)
{
    return z > 20.0 && Terrain(x, z) < kSeaLevel - 0.4;
}

// The distance from (x, z) to the nearest centre line of any piece, which piece that is and
// how far along it.
double NearestPiece(const std::vector<Piece>& pieces, double x, double z, size_t* which, double* along = nullptr)
{
    double best = 1e18;
    for (size_t i = 0; i < pieces.size(); ++i)
        for (double d = 0; d <= pieces[i].stretch.length; d += 2.0)
        {
            const V3 c = pieces[i].stretch.point(d);
            const double gap = std::hypot(c.x - x, c.z - z);
            if (gap < best)
            {
                best = gap;
                if (which)
                    *which = i;
                if (along)
                    *along = d;
            }
        }
    return best;
}

// The land and the scenery of a piece come in stretches of about this many metres along it,
// each its own mesh, so that the culler draws only the stretches in view (a piece's land drawn
// whole costs the frame its every triangle, most of them behind the camera).
constexpr double kStretchLength = 60.0;
// One step for all the land, so that the edges two stretches share lie alike in both.
constexpr float kLandStep = 1.0f / 64.0f;

int StretchCount(const Piece& piece)
{
    return std::max(1, int(std::lround(piece.stretch.length / kStretchLength)));
}

// How far along the piece its centre line comes nearest to p (to a quarter of a metre).
double Along(const Piece& piece, const V3& p)
{
    double best = 1e18, along = 0;
    for (double d = 0; d <= piece.stretch.length; d += 0.25)
    {
        const V3 c = piece.stretch.point(d);
        const double gap = std::hypot(c.x - p.x, c.z - p.z);
        if (gap < best)
            best = gap, along = d;
    }
    return along;
}

// The stretch of the piece nearest to (x, z).
void NearestStretch(const std::vector<Piece>& pieces, double x, double z, size_t* piece, int* stretch)
{
    double along = 0;
    NearestPiece(pieces, x, z, piece, &along);
    const int count = StretchCount(pieces[*piece]);
    *stretch = std::clamp(int(along / pieces[*piece].stretch.length * count), 0, count - 1);
}

// The land in 10 m cells over the circuit's surroundings, each cell with the stretch of the piece
// nearest to it (so that it is culled with that stretch), grass or sand. Cells the road covers,
// or the sea, are left out. Lit from the south-west by its slope.
// Far from the camera a stretch is drawn from a coarser copy (kLandDetails): blocks of cells of
// one stretch and kind whose every corner inside lies within the level's tolerance of the block
// drawn whole (its shade within kLandShade) are drawn as one, the rest cell by cell. A block
// takes the corners of the cells along a side where no block of the same copy lies beyond it,
// so that no crack opens where its side meets finer cells or another stretch's.
struct Land
{
    // By detail level, then piece, then stretch.
    std::vector<std::vector<std::vector<MeshData>>> grass, sand;
};
struct LandDetail
{
    double nearDistance;
    int block;        // cells a side
    double tolerance; // metres
};
// From each distance on half a pixel of a 640-pixel-high view at the race camera's 60 degrees
// (0.0016 rad a pixel).
constexpr LandDetail kLandDetails[] = {{0, 1, 0.0}, {120, 2, 0.09}, {250, 4, 0.2}};
constexpr double kLandShade = 6.0 / 255.0;

Land LandData(const std::vector<Piece>& pieces)
{
    Land land;
    constexpr double kCellSize = 10.0, kX0 = -240, kX1 = 540, kZ0 = -370, kZ1 = 140;
    auto light = [](double x, double z) {
        const double e = 1.0;
        const double dx = (Terrain(x + e, z) - Terrain(x - e, z)) / (2 * e), dz = (Terrain(x, z + e) - Terrain(x, z - e)) / (2 * e);
        const double n[3] = {-dx, 1.0, -dz}, length = std::sqrt(dx * dx + 1.0 + dz * dz);
        const double sun[3] = {-0.45, 0.8, 0.4};
        const double k = std::clamp((n[0] * sun[0] + n[1] * sun[1] + n[2] * sun[2]) / length, 0.0, 1.0);
        const int c = std::clamp(int(std::lround(255 * (0.55 + 0.45 * k))), 0, 255);
        return 0xFF000000u | uint32_t(c) << 16 | uint32_t(c) << 8 | uint32_t(c);
    };
    // Each cell's stretch (piece, stretch, kind: 1 sand) or none.
    const int columns = int(std::lround((kX1 - kX0) / kCellSize)), rows = int(std::lround((kZ1 - kZ0) / kCellSize));
    struct Cell
    {
        bool filled = false;
        size_t piece = 0;
        int stretch = 0;
        bool sand = false;
        bool operator==(const Cell& o) const { return filled && o.filled && piece == o.piece && stretch == o.stretch && sand == o.sand; }
    };
    std::vector<Cell> cells(size_t(columns * rows));
    auto cellAt = [&](int i, int j) { return i < 0 || j < 0 || i >= columns || j >= rows ? Cell{} : cells[size_t(j * columns + i)]; };
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i)
        {
            const double x = kX0 + i * kCellSize, z = kZ0 + j * kCellSize;
            const double corners[4][2] = {{x, z}, {x + kCellSize, z}, {x + kCellSize, z + kCellSize}, {x, z + kCellSize}};
            bool underRoad = true, underSea = true;
            for (const auto& c : corners)
            {
                underRoad = underRoad && NearestPiece(pieces, c[0], c[1], nullptr) < kTrackHalfWidth - 0.3;
                underSea = underSea && UnderSea(c[0], c[1]);
            }
            if (underRoad || underSea)
                continue;
            Cell& cell = cells[size_t(j * columns + i)];
            cell.filled = true;
            NearestStretch(pieces, x + kCellSize / 2, z + kCellSize / 2, &cell.piece, &cell.stretch);
            cell.sand = Sandy(x + kCellSize / 2, z + kCellSize / 2);
        }
    auto at = [&](int i, int j) {
        const double x = kX0 + i * kCellSize, z = kZ0 + j * kCellSize;
        return V3{x, Terrain(x, z), z};
    };
    for (const LandDetail& detail : kLandDetails)
    {
        auto& grass = land.grass.emplace_back();
        auto& sand = land.sand.emplace_back();
        for (const Piece& piece : pieces)
            grass.emplace_back(size_t(StretchCount(piece))), sand.emplace_back(size_t(StretchCount(piece)));
        const int b = detail.block;
        // Whether the block whose first cell is (i, j) is drawn whole.
        auto whole = [&](int i, int j) {
            if (i < 0 || j < 0 || i + b > columns || j + b > rows || i % b || j % b)
                return false;
            const Cell first = cellAt(i, j);
            if (!first.filled || b == 1)
                return first.filled;
            const V3 c[4] = {at(i, j), at(i + b, j), at(i + b, j + b), at(i, j + b)};
            const double shade[4] = {double(light(c[0].x, c[0].z) & 0xFF), double(light(c[1].x, c[1].z) & 0xFF),
                                     double(light(c[2].x, c[2].z) & 0xFF), double(light(c[3].x, c[3].z) & 0xFF)};
            for (int dj = 0; dj <= b; ++dj)
                for (int di = 0; di <= b; ++di)
                {
                    if (di < b && dj < b && !(cellAt(i + di, j + dj) == first))
                        return false;
                    // The two triangles of the block meet on the diagonal from its first corner.
                    const double u = double(di) / b, v = double(dj) / b;
                    const int k = u >= v ? 1 : 3;
                    const double wk = k == 1 ? u - v : v - u, w2 = k == 1 ? v : u, w0 = 1 - wk - w2;
                    const double height = w0 * c[0].y + wk * c[k].y + w2 * c[2].y;
                    const double lit = w0 * shade[0] + wk * shade[k] + w2 * shade[2];
                    const V3 p = at(i + di, j + dj);
                    if (std::fabs(height - p.y) > detail.tolerance || std::fabs(lit - double(light(p.x, p.z) & 0xFF)) / 255.0 > kLandShade)
                        return false;
                }
            return true;
        };
        for (int j = 0; j < rows; j += b)
            for (int i = 0; i < columns; i += b)
            {
                const bool drawnWhole = whole(i, j);
                // The blocks drawn whole, and the cells of the others one by one.
                for (int dj = 0; dj < (drawnWhole ? 1 : b); ++dj)
                    for (int di = 0; di < (drawnWhole ? 1 : b); ++di)
                    {
                        const Cell cell = cellAt(i + di, j + dj);
                        if (!cell.filled)
                            continue;
                        MeshData& m = (cell.sand ? sand : grass)[cell.piece][size_t(cell.stretch)];
                        auto vertex = [&](int vi, int vj) {
                            const V3 p = at(vi, vj);
                            return m.Vertex(p, p.x / 16.0, p.z / 16.0, light(p.x, p.z));
                        };
                        if (!drawnWhole || b == 1)
                        {
                            const int ci = i + di, cj = j + dj;
                            const int a0 = vertex(ci, cj), a1 = vertex(ci + 1, cj), a2 = vertex(ci + 1, cj + 1), a3 = vertex(ci, cj + 1);
                            m.Quad(a0, a1, a2, a3);
                            continue;
                        }
                        // Its outline, round from its first corner: on each side the corners of
                        // the cells along it, unless a block of the same copy lies beyond.
                        std::vector<std::pair<int, int>> outline;
                        const int sides[4][4] = {{i, j, 1, 0}, {i + b, j, 0, 1}, {i + b, j + b, -1, 0}, {i, j + b, 0, -1}};
                        const int beyond[4][2] = {{i, j - b}, {i + b, j}, {i, j + b}, {i - b, j}};
                        bool plain = true;
                        for (int side = 0; side < 4; ++side)
                        {
                            const bool shared = whole(beyond[side][0], beyond[side][1]) && cellAt(beyond[side][0], beyond[side][1]) == cell;
                            for (int step = 0; step < b; ++step)
                                if (step == 0 || !shared)
                                    outline.push_back({sides[side][0] + sides[side][2] * step, sides[side][1] + sides[side][3] * step});
                            plain = plain && shared;
                        }
                        if (plain)
                        {
                            m.Quad(vertex(i, j), vertex(i + b, j), vertex(i + b, j + b), vertex(i, j + b));
                            continue;
                        }
                        // A fan about its middle.
                        const int middle = vertex(i + b / 2, j + b / 2);
                        std::vector<int> ring;
                        for (const auto& [vi, vj] : outline)
                            ring.push_back(vertex(vi, vj));
                        for (size_t k = 0; k < ring.size(); ++k)
                            m.triangles.insert(m.triangles.end(), {middle, ring[k], ring[(k + 1) % ring.size()]});
                    }
            }
        for (auto* kind : {&grass, &sand})
            for (std::vector<MeshData>& stretches : *kind)
                for (MeshData& m : stretches)
                    place::FaceUp(m);
    }
    return land;
}

// The sea: one flat sheet from the beach out past the fog.
MeshData SeaData()
{
    MeshData m;
    const double xs[] = {-900, -300, 300, 900, 1500}, zs[] = {20, 300, 700, 1200};
    for (size_t j = 0; j < std::size(zs); ++j)
        for (size_t i = 0; i < std::size(xs); ++i)
            m.Vertex({xs[i], kSeaLevel, zs[j]}, xs[i] / 24.0, zs[j] / 24.0);
    const int row = int(std::size(xs));
    for (int j = 0; j + 1 < int(std::size(zs)); ++j)
        for (int i = 0; i + 1 < row; ++i)
            m.Quad(j * row + i, j * row + i + 1, (j + 1) * row + i + 1, (j + 1) * row + i);
    place::FaceUp(m);
    return m;
}

// Whether a prop of that reach standing at (x, z) keeps clear of every road.
bool ClearOfRoads(const std::vector<Piece>& pieces, double x, double z, double reach)
{
    return NearestPiece(pieces, x, z, nullptr) > kTrackHalfWidth + 1.5 + reach;
}

// The roadside scenery: palms along the beach and in the infield, a row of beach houses, rocks
// on the beach and boulders and crags up the ridge, chevron boards outside the bends.
std::vector<Prop> Scenery(const std::vector<Piece>& pieces)
{
    std::vector<Prop> props;
    auto add = [&](PropKind kind, double x, double z, double yaw, double size, double reach) {
        if (ClearOfRoads(pieces, x, z, reach))
            props.push_back({kind, {x, Terrain(x, z), z}, yaw, size});
    };
    // Palms between the start straight and the beach, leaning out to sea.
    for (int i = 0; i < 24; ++i)
    {
        const double x = -70 + i * 19.0 + 8.0 * place::Hash(i, 1), z = 14 + 8 * place::Hash(i, 2);
        add(PropKind::Palm, x, z, kPi / 2 + 0.6 * (place::Hash(i, 3) - 0.5), 0.9 + 0.35 * place::Hash(i, 4), 1);
    }
    // Beach houses facing the road.
    for (const double x : {52.0, 214.0})
        add(PropKind::House, x, 24, kPi / 2, 0.8, 6);
    // Rocks along the water's edge.
    for (int i = 0; i < 18; ++i)
    {
        const double x = -160 + i * 38.0 + 20 * place::Hash(i, 5), z = 36 + 12 * place::Hash(i, 6);
        add(PropKind::Rock, x, z, place::Hash(i, 7) * 6, 1.0 + 1.5 * place::Hash(i, 8), 3);
    }
    // Crags and boulders up the ridge north of the back straight and round the bends' ends.
    for (int i = 0; i < 40; ++i)
    {
        const double x = -200 + i * 19.0 + 10 * place::Hash(i, 9), z = -232 - 70 * place::Hash(i, 10);
        add(place::Hash(i, 11) > 0.3 ? PropKind::Rock : PropKind::Boulder, x, z, place::Hash(i, 12) * 6, 2.0 + 3.0 * place::Hash(i, 13), 8);
    }
    // Round the outside of both ends' bends.
    for (int i = 0; i < 16; ++i)
        for (const double cx : {0.0, 300.0})
        {
            const double a = (cx > 0 ? -kPi / 2 : kPi / 2) + kPi * (i + 0.5) / 16, r = 128 + 22 * place::Hash(i, int(cx) + 14);
            add(place::Hash(i, int(cx) + 15) > 0.5 ? PropKind::Palm : PropKind::Boulder, cx + r * std::cos(a), -kRadius + r * std::sin(a),
                place::Hash(i, 16) * 6, 1.0 + 0.6 * place::Hash(i, 17), 2);
        }
    // Palms in the infield, clear of the shortcut.
    for (int i = 0; i < 14; ++i)
    {
        const double x = 20 + 260 * place::Hash(i, 18), z = -20 - 150 * place::Hash(i, 19);
        add(PropKind::Palm, x, z, place::Hash(i, 20) * 6, 0.8 + 0.4 * place::Hash(i, 21), 1);
    }
    // Chevron boards on the outside of the bends (all turn left: the outside is the right),
    // facing the traffic and pointing left.
    for (const Piece& piece : pieces)
    {
        if (piece.shortcut || (piece.name != "piece_2" && piece.name != "piece_5" && piece.name != "piece_6"))
            continue;
        for (double d = 12; d < piece.stretch.length; d += 24)
        {
            const V3 c = piece.stretch.point(d), t = piece.stretch.direction(d);
            const double out = kTrackHalfWidth + 2.0, x = c.x - t.z * out, z = c.z + t.x * out;
            props.push_back({PropKind::Sign, {x, Ground(x, z), z}, std::atan2(t.z, t.x) + kPi, -1.0});
        }
    }
    return props;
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

// stretches: by piece, the land, beach and scenery meshes of its stretches that have any
// triangles ("land_0", "props_3", ...; the model names them after the piece).
bool WriteScene(const std::vector<Piece>& pieces, const std::vector<std::vector<SceneryMesh>>& stretches,
                const std::vector<std::vector<track_description::RoadPart>>& roadParts, double mainLength, double shortcutStart, double shortcutEnd,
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
    std::vector<int> pieceActors, groundShapes, wallShapes, sightShapes;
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

        std::vector<track_description::SplineNode> splineNodes;
        for (size_t k = 0; k < nodes.size(); ++k)
            splineNodes.push_back({nodes[k].s, k + 1 < nodes.size() ? nodes[k + 1].s - nodes[k].s : 0.0,
                                   piece.stretch.length > 160 || i >= 5 ? kRadius : 0.0,
                                   {nodes[k].p.x, nodes[k].p.y, nodes[k].p.z},
                                   {nodes[k].t.x, nodes[k].t.y, nodes[k].t.z}});
        // The path node: main-path neighbours in the loop; the shortcut leaves after piece 0 and
        // rejoins before piece 4, a path of one node whose ends lead into the main path through
        // the other lists.
        PieceLinks links{piece.shortcut ? "/paths/shortcut" : "/paths/main", base(next(int(i))), base(previous(int(i))), !piece.shortcut};
        if (i == 0)
            links.otherNext.push_back(base(7));
        if (i == 4)
            links.otherPrevious.push_back(base(7));
        if (piece.shortcut)
            links.otherNext.push_back(base(4)), links.otherPrevious.push_back(base(0));
        const std::vector<int> route =
            PieceRoute(d, b, splineNodes, piece.stretch.length, piece.pathStart, kTrackHalfWidth, kRoadHalfWidth, kLaneOffset, links);

        // The wet roads come in the dry one's parts, drawn between its parts' distances.
        const int road = d.Actor("road", RoadComponents(d, kModel, piece.name + "_road", roadParts[i]));
        const int wet = d.Actor("track_night1", {d.Transform(0, 0, 0)},
                                {d.Actor("mesh", {d.Transform(0, 0, 0), MeshComponent(d, kModel, piece.name + "_road_wet", roadParts[i].size())})});
        // The storm's rain leaves the road as wet as the night's dew.
        const int rain = d.Actor("track_storm1", {d.Transform(0, 0, 0)},
                                 {d.Actor("mesh", {d.Transform(0, 0, 0), MeshComponent(d, kModel, piece.name + "_road_wet", roadParts[i].size())})});
        // By day the posts stand beside the road, by night the lamps and their pools of light;
        // the land and the scenery around the piece are in both.
        auto scenery = [&](const char* group, std::vector<const char*> roadside) {
            std::vector<SceneryMesh> parts(stretches[i]);
            for (const char* part : roadside)
                parts.push_back({part, 0, 0, {}, {}});
            std::vector<int> children;
            for (SceneryMesh part : parts)
            {
                const std::string name = part.mesh;
                part.mesh = piece.name + "_" + name;
                children.push_back(d.Actor(name, SceneryComponents(d, kModel, part)));
            }
            return d.Actor(group, {d.Transform(0, 0, 0), d.Component("NodeComponent", {})}, children);
        };
        // The posts are drawn as closed boxes; the walls' copy faces inwards.
        const int day = scenery("scen_day1", {"posts_drawn"});
        const int night = scenery("scen_night1", {"lamps", "pools"});
        const int ground = d.Actor("collision_ground", {d.Transform(0, 0, 0)},
                                   {d.Actor("mesh", {MeshShape(d, kModel, piece.name + "_roadbed",
                                                                   "road_onroad_asphalt")})});
        // The posts and the blocks round the chevron boards stop the cars.
        const int wall = d.Actor("collision_wall", {d.Transform(0, 0, 0)},
                                 {d.Actor("mesh", {MeshShape(d, kModel, piece.name + "_posts", "wall_concrete")}),
                                  d.Actor("stops", {MeshShape(d, kModel, piece.name + "_stops", "wall_concrete")})});
        groundShapes.push_back(d.Ref(b + "/collision_ground/mesh"));
        wallShapes.push_back(d.Ref(b + "/collision_wall/mesh"));
        wallShapes.push_back(d.Ref(b + "/collision_wall/stops"));
        std::vector<std::string> seen; // the grass and sand beyond the posts and the props in full
        for (const SceneryMesh& part : stretches[i])
            for (const char* kind : {"land_", "beach_", "props_"})
                if (part.mesh.rfind(kind, 0) == 0)
                    seen.push_back(piece.name + "_" + part.mesh);
        const int sight = SightShapes(d, kModel, b, seen, sightShapes);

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
                                      {road, wet, rain, day, night, route[0], route[1], route[2], route[3], ground, wall, sight}));
    }

    std::vector<int> pieceRefs;
    for (size_t i = 0; i < pieces.size(); ++i)
        pieceRefs.push_back(d.Ref(base(int(i))));
    std::vector<int> trackChildren = Colliders(d, groundShapes, wallShapes, sightShapes);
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
                                {d.Actor("dome", {d.Transform(0, 0, 0), MeshComponent(d, kModel, "sky")}),
                                 d.Actor("stars", {d.Transform(0, 0, 0), MeshComponent(d, kModel, "stars")})});
    const int sea = d.Actor("sea", {d.Transform(0, 0, 0), MeshComponent(d, kModel, "sea")});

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

    // Roadblocks at main-path distances 200, 500 and 900.
    std::vector<int> roadblocks;
    for (const double distance : {200.0, 500.0, 900.0})
    {
        V3 centre{0, 0, 0}, direction{1, 0, 0};
        for (const Piece& piece : pieces)
            if (!piece.shortcut && distance >= piece.pathStart && distance < piece.pathStart + piece.stretch.length)
            {
                centre = piece.stretch.point(distance - piece.pathStart);
                direction = piece.stretch.direction(distance - piece.pathStart);
            }
        roadblocks.push_back(Roadblock(d, "roadblock_" + std::to_string(int(distance)), centre.x, Ground(centre.x, centre.z) + 0.6,
                                       centre.z, direction.x, direction.z, kModel));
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
    std::vector<int> roots{track, paths, lightsActor, skydome, sea, props, roadblockGroup};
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

// The times of day: fog, ambient light (a little bluer than its level), the tint of the
// surfaces and the sky over the sea.
std::vector<place::Variant> Variants()
{
    //       tag      fog              near  far  ambient           lights tint                skyTop    horizon   sun       sunH  clouds stars light
    return {{"day", {200, 210, 225}, 180, 480, {255, 255, 255}, false, {1.0, 1.0, 1.0}, 0x3C78D2, 0xC8D2E1, 0xFFF6D8, 0.7, 0.25, false, {255, 255, 245}},
            {"night", {8, 10, 24}, 40, 220, {110, 110, 140}, true, {0.42, 0.46, 0.62}, 0x04081A, 0x080A18, 0, 0, 0.1, true, {90, 90, 130}},
            // A low sun's warm haze, lights on; the storm's grey rain closes in, lights on.
            {"dusk", {215, 150, 110}, 150, 420, {190, 190, 220}, true, {0.92, 0.72, 0.6}, 0x4A3C78, 0xD7966E, 0xFFB060, 0.08, 0.35, false, {170, 130, 100}},
            {"storm", {90, 95, 105}, 60, 260, {140, 140, 170}, true, {0.55, 0.58, 0.64}, 0x40464E, 0x5A5F69, 0, 0, 1.0, false, {120, 125, 140}}};
}

// The colours of the coast's surfaces: grey asphalt with white lines, red and white kerbs, a
// verge of dry grass and sand; the land's grass with rock showing, and the beach's sand.
const place::Palette kPalette{0x56575C, 0xF0F0EC, 0xF0F0EC, 0xC8322A, 0xF2F2F2, 0x8E9A58, 0xD9CDA4,
                              0x4A7A3A, 0x55763A, 0x8EAA5E, 0x8C877E};
const place::Palette kSandPalette{0x56575C, 0xF0F0EC, 0xF0F0EC, 0xC8322A, 0xF2F2F2, 0x8E9A58, 0xD9CDA4,
                                  0xE0CC9C, 0xCDB584, 0xF2E4BC, 0xB8A890};
// The scenery's: whitewashed walls, grey rock.
const place::Palette kSceneryPalette{0x56575C, 0xF0F0EC, 0xF0F0EC, 0xC8322A, 0xF2F2F2, 0x8E9A58, 0xD9CDA4,
                                     0x4A7A3A, 0xC8B890, 0xEEE8DC, 0x8C877E};

// Every surface's texture at every time of day, the race cars' reflection pictures and the
// variants' prefabs (which swap the day's textures for their own).
bool WriteVariants(const std::filesystem::path& root, const std::filesystem::path& descriptions)
{
    for (const place::Variant& v : Variants())
    {
        const bool lit = v.tag != "day";
        const std::pair<const char*, place::Picture> pictures[] = {
            {"road", place::Tinted(place::RoadPicture(kPalette, kSection), v.tint)},
            {"land", place::Tinted(place::GroundPicture(kPalette, 1), v.tint)},
            {"beach", place::Tinted(place::GroundPicture(kSandPalette, 0), v.tint)},
            {"scenery", place::AtlasPicture(kSceneryPalette, lit, v.tint)},
            {"sky", place::SkyPicture(v, 0)},
            {"stars", place::StarPicture(v)},
            {"sea", place::Tinted(place::WaterPicture(0x1E5A86, 0x4A98B8), v.tint)}};
        for (const auto& [kind, picture] : pictures)
            if (!place::WriteTexture(root, place::TexturePath("coast", kind, v.tag), picture))
                return false;
        // The cars reflect a sky of the fog's colour over the green verges.
        if (!reflections::WritePictures(root, "coast_" + v.tag, {v.skyTop, v.skyHorizon, 0x4A7A3A, v.sun, v.sunHeight, v.lights}) ||
            !place::WriteVariant("coast", v, descriptions / ("coast_" + v.tag + ".prefabs.json")))
            return false;
    }
    return true;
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

    // Models: one file, one group of named meshes. Each piece has its road (dry and wet), its
    // posts and lamps, and the land, the beach and the scenery nearest to it.
    const Land land = LandData(pieces);
    std::vector<std::vector<MeshData>> props, far;
    for (const Piece& piece : pieces)
        props.emplace_back(size_t(StretchCount(piece))), far.emplace_back(size_t(StretchCount(piece)));
    std::vector<std::vector<Prop>> signs(pieces.size());
    for (const Prop& prop : Scenery(pieces))
    {
        size_t which = 0;
        int stretch = 0;
        NearestStretch(pieces, prop.position.x, prop.position.z, &which, &stretch);
        place::AddProp(props[which][size_t(stretch)], prop);
        place::AddFarProp(far[which][size_t(stretch)], prop);
        if (prop.kind == PropKind::Sign)
            signs[which].push_back(prop);
    }
    std::vector<std::vector<SceneryMesh>> stretches(pieces.size());
    std::vector<std::vector<track_description::RoadPart>> roadParts(pieces.size()); // each part's distances, by piece
    midp::ReferenceCountedPointer<m3g::Group> model(new m3g::Group());
    // Which land and scenery each stretch of road's cameras cannot see past the land: the
    // meshes by piece and place in its list, with their numbers in the table.
    place::ViewTable views;
    std::vector<std::vector<std::pair<size_t, size_t>>> viewed(pieces.size());
    for (size_t i = 0; i < pieces.size(); ++i)
    {
        const Piece& piece = pieces[i];
        views.AddRoad(int(i), piece.stretch.length, [&piece](double d, double offset) { return Surface(piece.stretch, d, offset); });
        views.AddGround(RoadData(piece, 0xFFFFFFFF));
        for (const auto* kind : {&land.grass[0][i], &land.sand[0][i]})
            for (const MeshData& m : *kind)
                views.AddGround(m);
    }
    for (size_t i = 0; i < pieces.size(); ++i)
    {
        const Piece& piece = pieces[i];
        // A mesh may not be empty: a piece without scenery keeps one post far below.
        auto filled = [&](MeshData m) {
            if (m.points.empty())
                place::Box(m, {piece.stretch.point(0).x, -60, piece.stretch.point(0).z}, 0, 0.1, 0.1, 0.1, place::kPostCell);
            return m;
        };
        // The wet road is darker and bluer under the same texture. The shortcut's drawn road is not
        // the cars' ground: that is "_roadbed".
        // The main roads are drawn with the rows (and the lines across) left out that lie on
        // their surface as laid; the roads are drawn seen from above.
        // Both in the stretches of the land and the scenery, which the culler draws only while in
        // view.
        // And in detail: coarser copies of each stretch beyond their distances.
        const int count = StretchCount(piece);
        for (const auto& [suffix, colour] : {std::pair{"_road", 0xFFFFFFFFu}, std::pair{"_road_wet", 0xFF9498ACu}})
        {
            std::vector<place::RoadCopy> copies;
            if (piece.shortcut)
            {
                // The coarser copy keeps rows and columns of the finer one's, so that it lies
                // inside the finer one's box: the two are drawn by their boxes' distances.
                place::ForkDetail detail;
                std::vector<double> rows;
                detail.rows = &rows;
                for (int k = 1; k < count; ++k)
                    detail.stretchEnds.push_back(piece.stretch.length * k / count);
                copies.push_back({0, place::SeenFromAbove(ShortcutData(pieces, piece, colour, detail))});
                detail.among = rows, detail.nearStep = 5.0, detail.stride = 2;
                copies.push_back({place::kRoadDetails[1].nearDistance, place::SeenFromAbove(ShortcutData(pieces, piece, colour, detail))});
            }
            else
            {
                copies = place::RoadCopies(RoadData(piece, colour), kAcross.size(), count, piece.stretch.length,
                                           [&piece](const V3& p) { return Along(piece, p); });
            }
            std::vector<std::pair<double, double>> bands;
            const MeshData drawn = place::RoadInDetail(copies, bands);
            roadParts[i].clear();
            for (const auto& [nearDistance, farDistance] : bands)
                roadParts[i].push_back({nearDistance, farDistance, {}, {}});
            model->AddChild(place::MakeMesh(piece.name + suffix, drawn, Texture("road")).get());
        }
        model->AddChild(place::MakeMesh(piece.name + "_roadbed", RoadData(piece, 0xFFFFFFFF), Texture("road")).get());
        model->AddChild(place::MakeMesh(piece.name + "_posts", filled(PostWallsData(pieces, i)), Texture("scenery")).get());
        model->AddChild(place::MakeMesh(piece.name + "_posts_drawn", filled(PostsData(pieces, i)), Texture("scenery")).get());
        model->AddChild(place::MakeMesh(piece.name + "_stops", filled(SignStopsData(signs[i])), Texture("scenery")).get());
        model->AddChild(place::MakeMesh(piece.name + "_lamps", filled(LampsData(pieces, i)), Texture("scenery")).get());
        model->AddChild(place::MakeMesh(piece.name + "_pools", filled(PoolsData(pieces, i)), Texture("scenery"), false, true).get());
        for (int k = 0; k < StretchCount(piece); ++k)
        {
            const std::string suffix = "_" + std::to_string(k);
            // The props in full near the camera, their far shapes beyond.
            const bool hasFar = !far[i][size_t(k)].triangles.empty();
            const struct
            {
                const char* part;
                const MeshData& data;
                const char* texture;
                float step;
                double nearDistance, farDistance;
            } kinds[] = {{"props", props[i][size_t(k)], "scenery", 0.0f, 0, hasFar ? place::kDetailDistance : 0},
                         {"far", far[i][size_t(k)], "scenery", 0.0f, place::kDetailDistance, 0}};
            // The land and the beach in each detail that has fewer triangles than the finer one
            // drawn, each from its distance to the next one's.
            for (const auto& [part, levels, texture] : {std::tuple{"land", &land.grass, "land"}, std::tuple{"beach", &land.sand, "beach"}})
            {
                size_t fewest = SIZE_MAX;
                for (size_t level = 0; level < std::size(kLandDetails); ++level)
                {
                    const MeshData& data = (*levels)[level][i][size_t(k)];
                    if (data.triangles.empty() || data.triangles.size() >= fewest)
                        continue;
                    const double nearDistance = kLandDetails[level].nearDistance;
                    if (fewest != SIZE_MAX)
                        stretches[i].back().farDistance = nearDistance;
                    fewest = data.triangles.size();
                    const std::string name = nearDistance > 0 ? std::string(part) + "far" + std::to_string(int(nearDistance)) : part;
                    stretches[i].push_back({name + suffix, nearDistance, 0, {}, {}});
                    viewed[i].push_back({stretches[i].size() - 1, views.AddMesh(data)});
                    model->AddChild(
                        place::MakeMesh(piece.name + "_" + stretches[i].back().mesh, data, Texture(texture), false, false, kLandStep).get());
                }
            }
            for (const auto& kind : kinds)
            {
                if (kind.data.triangles.empty())
                    continue;
                stretches[i].push_back({kind.part + suffix, kind.nearDistance, kind.farDistance, {}, {}});
                viewed[i].push_back({stretches[i].size() - 1, views.AddMesh(kind.data)});
                model->AddChild(place::MakeMesh(piece.name + "_" + stretches[i].back().mesh, kind.data, Texture(kind.texture), false,
                                                false, kind.step).get());
            }
        }
    }
    for (size_t i = 0; i < pieces.size(); ++i)
        for (const auto& [mesh, number] : viewed[i])
        {
            stretches[i][mesh].hiddenFrom = views.HiddenFrom(number);
            stretches[i][mesh].hiddenNearFrom = views.HiddenNearFrom(number);
        }
    // Open at the horizon: every time of day's fog is the sky's colour under it, so the land
    // beyond the dome, which the dome hid, shows in that colour too.
    model->AddChild(place::MakeMesh("sky", place::SkyData(490, place::SkyFoot::kHorizon), Texture("sky"), true).get());
    model->AddChild(place::MakeMesh("stars", place::StarsData(), Texture("stars"), false, true).get());
    model->AddChild(place::MakeMesh("sea", SeaData(), Texture("sea")).get());
    MeshData cone, barrier;
    place::Box(cone, {0, -0.4, 0}, 0, 0.3, 0.4, 0.3, place::kCanopy);
    place::Box(barrier, {0, -0.6, 0}, 0, 2.0, 0.6, 0.3, place::kChevron);
    model->AddChild(place::MakeMesh("cone", cone, Texture("scenery")).get());
    model->AddChild(place::MakeMesh("barrier", barrier, Texture("scenery")).get());
    if (!WriteModel(root / "published/tracks/coast/coast.m3g", {model.get()}))
        return false;

    // Height maps: the cells within the whole surface (plus a cell) of each piece's centre line.
    std::vector<place::HeightSection> sections;
    for (const Piece& piece : pieces)
        sections.push_back({piece.name, piece.stretch.point, piece.stretch.length, Ground});
    if (!place::WriteHeightMaps(sections, kTrackHalfWidth, descriptions / "coast_heights.json"))
        return false;
    return WriteScene(pieces, stretches, roadParts, mainLength, shortcutStart, shortcutEnd, descriptions) && WriteVariants(root, descriptions) &&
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
