#pragma once
// A track place as the data generators describe it: a looped centre line and one side path
// (the shortcut), the ground the roads climb over, the times of day it is raced at, its
// colours and its roadside scenery. WritePlace turns one into the game's files: the model file
// of every piece (road, ground, scenery, walls), the surface textures of every time of day, and
// the object-database descriptions (scene, height maps, variants) for sbintool.
//
// The centre lines are laid like a turtle draws: straights and arcs from a start point; a
// loop is closed by a smooth curve from its last point back to its first. Heights follow the
// place's ground along each centre line (smoothed), and the road lies level across at the
// height of its centre, so the road mesh, the collision mesh, the splines and the height maps
// all agree on the ground.
//
// Deterministic: the same place writes the same bytes.

#include "ModelFiles.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace place {

struct V3
{
    double x = 0, y = 0, z = 0;
};

// A centre line sampled every metre or so, by horizontal distance from its start.
class Line
{
public:
    // One turtle step: a straight of `length` metres (radius 0), or an arc of `radius` turning
    // `degrees` (positive to the left, seen from above with y up).
    struct Step
    {
        double length = 0;
        double radius = 0;
        double degrees = 0;
    };
    static Step Straight(double length) { return {length, 0, 0}; }
    static Step Turn(double radius, double degrees) { return {0, radius, degrees}; }

    // From (x, z) heading `heading` degrees (0 along +x, 90 along +z). A loop closes back to
    // its start; an open line may end at a given point and heading, reached by a smooth curve.
    static Line Loop(double x, double z, double heading, const std::vector<Step>& steps);
    static Line Between(V3 start, V3 startDirection, const std::vector<Step>& steps, V3 end, V3 endDirection);

    double Length() const { return m_Length; }
    bool Closed() const { return m_Closed; }
    // Horizontal position with the height in y; distances past the ends wrap on a loop and
    // clamp on an open line.
    V3 Point(double s) const;
    // Unit horizontal direction of travel.
    V3 Direction(double s) const;
    // Signed curvature (1/m, positive to the left) around s, measured over ten metres.
    double Curvature(double s) const;

    // Heights: the ground under each sample, averaged over `window` metres each way; an open
    // line then blends into the given heights over its first and last `blend` metres.
    void SetHeights(const std::function<double(double, double)>& ground, double window);
    void BlendEnds(double startHeight, double endHeight, double blend);
    // Moves the heights as little as it can (cuttings and embankments) until no grade is
    // steeper than `grade` (0.1: 10 %).
    void LimitGrade(double grade);
    // Heights on an even grade from one height to the other, eased level over `ease` metres at
    // each end (a cut straight down a slope, where the ground would be too steep).
    void Ramp(double startHeight, double endHeight, double ease);

    // Nearest sample to (x, z) within [from, to] of the line: its distance along the line and
    // the horizontal distance to it.
    double Nearest(double x, double z, double from, double to, double* distance) const;

    std::vector<V3> points; // uniformly spaced samples; y the height
private:
    void Resample(const std::vector<V3>& dense);
    double m_Length = 0;
    double m_Step = 1;
    bool m_Closed = false;
};

// The scenery kinds the places stand beside their roads.
enum class PropKind
{
    Cactus,
    Rock,
    Mesa,
    Pine,
    House,
    Cabin,
    Station,
    Sign,       // a warning board with chevrons, facing the traffic
    Lamp,       // a street lamp, lit at dusk, at night and in a storm
    MarkerPost, // a white post with a reflector band
    Rail,       // a guard-rail section of `size` metres along `yaw`
    Boulder,    // a loose rock on a slope
    Windmill,   // a water pump's tower and vanes
    Dune,
    Palm,       // a leaning trunk and a crown of fronds
};

struct Prop
{
    PropKind kind;
    V3 position;    // y: the foot's height
    double yaw = 0; // radians; 0 faces +x
    double size = 1;
};

// One time of day or weather: the fog, the light, the tint of the place's textures and the sky.
struct Variant
{
    std::string tag; // "day", "dusk", "night", "storm"
    int fog[3];
    double fogNear, fogFar;
    int ambient[3];
    bool lights;        // cars' head lamps, traffic lights, the helicopter's spotlight
    double tint[3];     // multiplies the surface textures
    uint32_t skyTop, skyHorizon, sun; // 0xRRGGBB; sun 0: none shown
    double sunHeight;   // 0 horizon .. 1 overhead
    double clouds;      // 0 clear .. 1 overcast
    bool stars;
    int lightLevel[3];  // the light nodes' colour along the track
};

// The colours a place paints its surfaces with (0xRRGGBB).
struct Palette
{
    uint32_t asphalt, edgeLine, centreLine, kerbA, kerbB, verge, vergeSpeck;
    uint32_t ground, groundDark, groundLight, cliff;
    bool yellowCentre = false; // a double yellow centre line instead of white dashes
};


struct Place
{
    std::string name; // "desert": files below /published/tracks/<name>/
    Line main;
    Line shortcut;
    // The shortcut as it was laid, before LayShortcutOnTheFork: beyond where it meets the main
    // road its ground is this line's, level across at its centre's height.
    Line shortcutLaid;
    double shortcutStart = 0, shortcutEnd = 0; // where the shortcut leaves and rejoins, on the main path
    std::vector<double> pieceStarts;           // main-path distances; the first is 0
    std::function<double(double, double)> ground;
    std::vector<Variant> variants;
    Palette palette;
    std::vector<Prop> props;
    // How far the ground reaches beyond the walls, and how it rises at the wall (a bank).
    double groundReach = 70;
    double bankHeight = 1.0;
    bool cliffs = false; // rock faces where the road is cut into or built out from a steep slope
    // Where the road climbs past itself, a camera on a lower stretch looks up at the edge of a
    // higher one and sees its underside: the drawn road is two-sided there, culled elsewhere.
    bool roadsSeenFromBelow = false;
};

// The road's cross-section, metres from the centre line.
constexpr double kRoadHalfWidth = 6.5;  // asphalt: one lane each way and a shoulder
constexpr double kKerbHalfWidth = 7.3;  // the kerbs
constexpr double kTrackHalfWidth = 9.5; // the drivable surface, verges included
constexpr double kLaneOffset = 3.0;     // traffic lanes, right of the centre line each way

// A road's cross-section, metres from the centre line: asphalt, kerbs, the whole surface.
struct CrossSection
{
    double road = kRoadHalfWidth, kerb = kKerbHalfWidth, track = kTrackHalfWidth;
};

// Where the shortcut forks off and rejoins, it lies on the main road's ground: its centre line
// takes the main road's height there and blends into its own laid heights beyond (the laid line
// is kept in shortcutLaid). Call once the lines and the piece starts are laid and before anything
// is stood beside the shortcut; false (with a message on stderr) when the blend does not end
// within reach of the shortcut's ends.
bool LayShortcutOnTheFork(Place& place);

// Writes every file of the place; false (with a message on stderr) when one could not be written,
// or when the shortcut was not laid on the fork.
bool WritePlace(const Place& place, const std::filesystem::path& root, const std::filesystem::path& descriptions);

// Model, texture and description paths of a place, as the game names them.
std::string ScenePath(const std::string& place);
std::string VariantPath(const std::string& place, const std::string& tag);

// Helpers the places use for their scenery: a deterministic hash in [0, 1) of integers.
double Hash(int a, int b = 0, int c = 0);

// ---- what every track generator paints and builds its meshes with --------------------------

struct Rgb
{
    double r, g, b;
};

struct Picture
{
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    void Put(int x, int y, Rgb c, double alpha = 255);
};

// The road surface across the whole drivable width (u) over 8 m of road (v): asphalt with its
// lines and the wheels' darker tracks, kerbs, then the verge.
Picture RoadPicture(const Palette& p, const CrossSection& section = {});
// The ground beyond the road, tiling every 16 m: style 0 sand with wind ripples, 1 grass and rock.
Picture GroundPicture(const Palette& p, int style);
// The scenery atlas (the cells below), its lamps and windows lit or not, tinted by the time of day.
Picture AtlasPicture(const Palette& p, bool lit, const double tint[3]);
// The sky all around (u) from the zenith (v 0) to just below the horizon (v 1, the horizon at
// v 0.85), with a far skyline over the horizon: 0 none (an open sea), 1 mesas, 2 peaks.
Picture SkyPicture(const Variant& w, int skyline);
// Open water tiling every 24 m: swell between the deep and the light colour, with glints.
Picture WaterPicture(uint32_t deep, uint32_t light);
Picture Tinted(Picture picture, const double tint[3]);
// Writes the picture as the model file of one image at the data path ("/published/...").
bool WriteTexture(const std::filesystem::path& root, const std::string& path, const Picture& picture);
// The texture path of a place's surface kind by day; the variants swap "_day." for their tag.
std::string TexturePath(const std::string& place, const std::string& kind, const std::string& tag = "day");

// The scenery atlas: 4 x 4 cells of 64 pixels, each one material.
enum Cell
{
    kConcrete,
    kRockCell,
    kCactusCell,
    kFoliage,
    kBark,
    kWallCell,
    kRoof,
    kChevron,
    kLampCell,
    kMetal,
    kPostCell,
    kSandCell,
    kCanopy,
    kDarkCell,
    kWindowCell,
    kSnow,
};

// Triangles with texture coordinates and 0xAARRGGBB vertex colours (the light, baked in).
struct MeshData
{
    std::vector<V3> points;
    std::vector<double> u, v;
    std::vector<uint32_t> colours;
    std::vector<int> triangles;

    int Vertex(V3 p, double s, double t, uint32_t colour = 0xFFFFFFFF)
    {
        points.push_back(p), u.push_back(s), v.push_back(t), colours.push_back(colour);
        return int(points.size()) - 1;
    }
    void Quad(int a, int b, int c, int d) { triangles.insert(triangles.end(), {a, b, c, a, c, d}); }
    // Where each stretch of the triangle list ends (indices into triangles); none: the mesh is
    // one stretch. Each stretch is a part of the mesh of its own, which the culler shows or
    // hides by the part's box (InStretches).
    std::vector<size_t> stretchEnds;
    // The renderer draws only the side of a triangle its corners go round anticlockwise, seen
    // from that side (back faces are culled): closed shapes turn their outside that way, open
    // ones (boards, fronds) are laid both ways round, the sky faces its centre, and the drawn
    // roads face up. A two-sided mesh is drawn from both sides as it stands: a road where the
    // edge of one above a road below shows its underside (Place::roadsSeenFromBelow), and the
    // ground beyond it (seen from across a valley).
    bool twoSided = false;
};

// Turns the triangles from index `first` of m.triangles on (a multiple of three) so that their
// front faces up: land and water seen only from above.
void FaceUp(MeshData& m, size_t first = 0);
// A copy of a two-sided surface that is drawn only from above (a road a car sees from its own
// level or higher): faced up, its back faces culled. What the cars drive keeps its triangles.
MeshData SeenFromAbove(MeshData m);
// Turns every triangle to face the origin and culls back faces: the sky and the stars, carried
// round the camera, are only ever seen from within.
void FaceInward(MeshData& m);
// Orders the triangles into `count` stretches of equal length along a piece `length` metres
// long, each triangle into the stretch its middle lies in (`along` gives the distance along the
// piece of a point), keeping their order within a stretch, and marks the stretches' ends. The
// same triangles, so stretches meet as the whole did. Empty stretches are left out unless
// keepEmpty (copies of one road in detail, cut alike).
void InStretches(MeshData& m, int count, double length, const std::function<double(const V3&)>& along, bool keepEmpty = false);
// Lays the triangles from index `first` on a second time the other way round, so that an open
// shape (a board, a frond, a blade) shows from both sides while back faces are culled.
void BothSides(MeshData& m, size_t first);

// A mesh of the data, textured by the external image file `texture` (a data path), which the
// variants swap; a clamped texture does not repeat down its v. Back faces are culled unless the
// data is two-sided. A blended mesh mixes in by its
// vertex colours' alpha and leaves the depth as it was (a glow, a pool of light). Positions are
// stored in 16 bits about a whole-metre centre, in the finest power-of-two step that reaches
// every point, or in positionStep when that is coarser (meshes that share edges share a step).
MeshPtr MakeMesh(const std::string& name, const MeshData& data, const std::string& texture, bool clampTexture = false,
                 bool blended = false, float positionStep = 0.0f);
// A box of the atlas cell, turned by yaw about its foot, raised by lift, of half extents hx and
// hz and height 2 hy; sides shaded by their facing, the top of its own cell if given. A box
// standing on its foot has no bottom; a raised one is closed underneath (in the top's cell, as
// its inside looked from below before it was closed).
// buriedEnd: the sign of its own x at whose end the face is left out, where that end lies
// buried in another shape (a cactus's arm in its trunk); 0 draws both ends.
void Box(MeshData& m, V3 foot, double yaw, double hx, double hy, double hz, int cell, double lift = 0, int topCell = -1,
         int buriedEnd = 0);
// One piece of scenery in the atlas's cells.
void AddProp(MeshData& m, const Prop& prop);
// The same piece as seen from beyond kDetailDistance: fewer sides, the same outline, and none of
// the parts thinner than a pixel from there (marker posts, sign legs, rail posts, lamp arms).
void AddFarProp(MeshData& m, const Prop& prop);
// Roadside props nearer the camera than this (to the nearest point of their stretch's box,
// across the ground) are drawn in full, farther ones in their far shapes. From 150 m a metre
// covers under four pixels of a 640-pixel-high view at the race camera's 60 degrees, and the
// day's fog has begun.
constexpr double kDetailDistance = 150.0;
// How far down a sky dome reaches. Under the horizon SkyPicture is of one colour, and a race
// clears its frame to it (track::SkydomeComponent), so what the land leaves uncovered below an
// open dome looks as the dome did, while the part the land covers is not rasterised at all.
enum class SkyFoot
{
    kClosed,  // down to the nadir (the front end's menu, which clears to its own colour)
    kRim,     // down to the rim 16 degrees under the horizon, without the cone under it, which
              // lies far below any land and so never hid any (the lower third of a frame)
    kHorizon, // to the first row under the horizon, for a place whose fog is the sky's colour
              // under the horizon at every time of day: the land beyond the dome, which the
              // dome's lower rows hid, shows fogged in that same colour
};
// The sky: a dome of `radius` metres around the camera from below the horizon to the zenith,
// for SkyPicture; it must lie inside the camera's far clip (the race camera's 500 m by default).
MeshData SkyData(double radius = 490, SkyFoot foot = SkyFoot::kClosed);
// The stars: small squares just inside the dome, each facing its centre and as wide as a star
// looks, textured by StarPicture, which by day is clear. The sky's texture stretches each of its
// texels over a patch of sky wider than high, so stars painted into it show as smears.
MeshData StarsData();
// The stars' texture of a time of day: white, opaque at night (`stars`) and clear otherwise.
Picture StarPicture(const Variant& w);

// The road as drawn from the road as laid (and driven): `laid` has its vertices in rows along
// the road, `columns` a row from one edge to the other. Rows are left out wherever every vertex
// of theirs lies within `tolerance` metres of the surface drawn between the rows kept on either
// side, and the columns between the edges too when every row allows it; the first and last rows
// are kept, so pieces meet as laid. Faced up, one-sided.
// keepRows: rows (ascending) kept whatever. keptRows, when given: on the way in, if not empty,
// the only rows that may be kept (a finer copy's, so that a coarser copy lies within the finer
// one's box); on the way out, the rows kept. edges, when given: on the way in, if not negative,
// whether the columns between the edges go (a finer copy's choice); on the way out, the choice.
MeshData DrawnRoad(const MeshData& laid, size_t columns, double tolerance, const std::vector<size_t>& keepRows = {},
                   std::vector<size_t>* keptRows = nullptr, int* edges = nullptr);
// How far the drawn road may lie from the road as laid: under a pixel of the nearest road a
// chase camera sees, and well inside the 7 cm the shortcut is sunk under the main road.
constexpr double kDrawnRoadTolerance = 0.02;
// A road far from the camera is drawn from a coarser copy: from each distance (to the nearest
// point of a stretch's box, across the ground) on, with its rows left out that stray less than
// half a pixel of a 640-pixel-high view at the race camera's 60 degrees from there (0.0016 rad a
// pixel): 8 cm at 100 m, 20 cm at 250 m. The ground lies 12 cm under the road's edge and 25 cm in,
// so that a coarser road's chords on a bend cover no more than ground. Each copy's stretches are
// drawn from its distance to the next copy's.
struct RoadDetail
{
    double nearDistance;
    double tolerance;
};
constexpr RoadDetail kRoadDetails[] = {{0, kDrawnRoadTolerance}, {100, 0.08}, {250, 0.2}};
// One copy of a road in detail: drawn from nearDistance on, its parts the road's stretches in
// order (each copy's as many, empty ones included).
struct RoadCopy
{
    double nearDistance;
    MeshData drawn;
};
// The drawn road of all the copies: every copy's vertices, its parts the stretches of each copy
// (the nearest copy's first) drawn between their distances, `bands` the near and far distance of
// each part in order (a far distance of 0: no limit). A stretch whose coarser copy has no fewer
// triangles than the finer one keeps the finer one on to the next distance; empty parts are left
// out.
MeshData RoadInDetail(const std::vector<RoadCopy>& copies, std::vector<std::pair<double, double>>& bands);
// The copies of a road as laid (`columns` vertices a row) for kRoadDetails, each cut into the
// `count` stretches of `length` metres by `along` (how far along the road a point lies) as
// InStretches cuts: the nearest as DrawnRoad draws it, each coarser one among the finer one's
// rows and columns, and keeping the rows about each of the nearest one's stretch ends, so that
// its stretches end where the nearest one's do.
std::vector<RoadCopy> RoadCopies(const MeshData& laid, size_t columns, int count, double length,
                                 const std::function<double(const V3&)>& along);

// ---- where a shortcut forks off its main road and rejoins it ----------------------------------

// There the two roads share ground: one road's verge is the other's carriageway. The cars drive
// one ground there (the shortcut's driven surface lies flush on the main road's), but drawn at
// one depth the two surfaces would fight: both roads' stripes and kerbs stippled through each
// other, crawling as the camera moves. So what is drawn of the shortcut lies kForkSink under its
// driven surface wherever the main road covers it and for kForkSinkReach beyond the main road's
// edge (further than a drawn triangle reaches), then rises to the driven surface over
// kForkSinkTaper: the main road shows whole at the fork.
constexpr double kForkSink = 0.07;
constexpr double kForkSinkReach = 2.0;
constexpr double kForkSinkTaper = 2.0;

// The drawn surface of a shortcut `length` metres long, whose cross-section has its lines at
// `across` (metres right of the centre line, in order, the last the half width): surface(d,
// offset) is its driven surface d metres along, offset metres right of the centre, and
// mainGap(x, z) how far (x, z) lies from the main road's centre line; `sink` 0 gives the driven
// surface, as finely laid, for a shortcut whose ground is not level. Rows are `step` metres
// apart, and a vertex at each line of the section; near the main road a row every metre and a
// vertex every 1.5 m across at most, so that every drawn triangle over the main road lies
// wholly under it. The road texture spans the whole surface across (u) and runs on along the
// path from vStart (v: 8 m a tile). Two-sided as laid (SeenFromAbove for the drawn copy).
// `detail` makes a coarser copy for the distance: rows near the main road `nearStep` apart and
// a vertex at every `stride`th of the columns `fine` metres apart there; its `stretchEnds`
// (metres along, ascending) are rows where the mesh's parts end, one part a stretch (an empty
// one included). A coarser copy's rows are chosen `among` a finer copy's (when not empty), so
// that it lies within the finer one's box; `rows`, when given, receives the rows laid.
struct ForkDetail
{
    double nearStep = 1.0, fine = 1.5;
    int stride = 1;
    std::vector<double> stretchEnds;
    std::vector<double> among;
    std::vector<double>* rows = nullptr;
};
MeshData ForkedRoadData(double length, const std::vector<double>& across, double step, double vStart, uint32_t colour,
                        const std::function<V3(double, double)>& surface,
                        const std::function<double(double, double)>& mainGap, double mainHalfWidth, double sink = kForkSink,
                        const ForkDetail& detail = {});

// One piece's height map: its centre line (`point` along `length` metres) and the ground's
// height under a point.
struct HeightSection
{
    std::string name;
    std::function<V3(double)> point;
    double length;
    std::function<double(double, double)> height;
};
// The height maps of the pieces: every 3 m cell within the surface (plus a cell) of a centre line.
bool WriteHeightMaps(const std::vector<HeightSection>& sections, double trackHalfWidth, const std::filesystem::path& file);

// One time of day's prefab: its fog and light, the textures it swaps in for the day's and the
// race cars' reflection pictures, named "<place>_<tag>".
bool WriteVariant(const std::string& placeName, const Variant& v, const std::filesystem::path& file);

} // namespace place
