// Writes the desert and the mountain tracks (TrackPlace.h): their centre lines, ground,
// colours, times of day and roadside scenery are laid out here.
//
// Usage: track_places <data root> <description folder> desert|mountain
// Model and texture files go below the data root; the object-database descriptions (scene,
// height maps, one variant a time of day) and a top view of the place (<place>_map.ppm) go to
// the description folder.
//
// Deterministic: the same program writes the same bytes.

#include "TrackPlace.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using namespace place;
using L = Line;

constexpr double kPi = 3.14159265358979323846;

// Stands props along both sides of the main path and the shortcut: `every` metres apart,
// `from` to `to` metres out from the centre line, where the hash keeps them (density 0..1)
// and no road runs within `clearance` metres.
template <class Make>
void Scatter(Place& place, double every, double from, double to, double density, double clearance, int seed, Make make)
{
    const Line* lines[] = {&place.main, &place.shortcut};
    for (int l = 0; l < 2; ++l)
    {
        const Line& line = *lines[l];
        for (int i = 0; i * every < line.Length(); ++i)
            for (const double side : {-1.0, 1.0})
            {
                const int key = i * 2 + (side > 0 ? 1 : 0);
                if (Hash(key, seed, l) > density)
                    continue;
                const double s = i * every + every * Hash(key, seed + 1, l);
                const double out = from + (to - from) * Hash(key, seed + 2, l);
                const V3 c = line.Point(s), t = line.Direction(s);
                V3 p{c.x - t.z * side * out, 0, c.z + t.x * side * out};
                double mainGap = 0, shortcutGap = 0;
                place.main.Nearest(p.x, p.z, 0, place.main.Length(), &mainGap);
                place.shortcut.Nearest(p.x, p.z, 0, place.shortcut.Length(), &shortcutGap);
                if (std::min(mainGap, shortcutGap) < clearance)
                    continue;
                p.y = place.ground(p.x, p.z);
                // The ground mesh meets the place's ground only at its far edge: near the road
                // a prop stands on the blend between road and ground.
                const double blend = std::min(1.0, (out - kTrackHalfWidth) / place.groundReach);
                p.y = c.y + (p.y - c.y) * blend * blend * (3 - 2 * blend);
                make(p, std::atan2(t.z, t.x), Hash(key, seed + 3, l), side);
            }
    }
}

// Whether (x, z) lies on either road's surface: where the shortcut forks off and rejoins, one
// road's roadside is the other's carriageway, and nothing may stand there.
bool OnARoad(const Place& place, double x, double z)
{
    for (const Line* line : {&place.main, &place.shortcut})
    {
        double gap = 0;
        line->Nearest(x, z, 0, line->Length(), &gap);
        if (gap < kTrackHalfWidth + 0.25)
            return true;
    }
    return false;
}

// Chevron boards on the outside of the sharper bends, facing the traffic, and marker posts.
void RoadFurniture(Place& place, bool lamps)
{
    const Line& main = place.main;
    for (double s = 0; s < main.Length(); s += 8)
    {
        const double k = main.Curvature(s);
        if (std::fabs(k) < 1.0 / 110 || std::fmod(s, 24.0) >= 8)
            continue;
        // Left bends (positive curvature) put the boards on the right, pointing left.
        const double side = k > 0 ? 1.0 : -1.0;
        const V3 c = main.Point(s), t = main.Direction(s);
        const double out = kTrackHalfWidth + 1.5;
        if (OnARoad(place, c.x - t.z * side * out, c.z + t.x * side * out))
            continue;
        place.props.push_back({PropKind::Sign, {c.x - t.z * side * out, c.y, c.z + t.x * side * out}, std::atan2(t.z, t.x) + kPi,
                               side > 0 ? -1.0 : 1.0});
    }
    const Line* lines[] = {&place.main, &place.shortcut};
    for (const Line* line : lines)
        for (double s = 10; s < line->Length(); s += 50)
            for (const double side : {-1.0, 1.0})
            {
                const V3 c = line->Point(s), t = line->Direction(s);
                const double out = kTrackHalfWidth + 0.8;
                if (!OnARoad(place, c.x - t.z * side * out, c.z + t.x * side * out))
                    place.props.push_back({PropKind::MarkerPost, {c.x - t.z * side * out, c.y, c.z + t.x * side * out}, 0, 1});
            }
    if (lamps)
        for (double s = 20; s < 400; s += 40)
        {
            const V3 c = main.Point(s), t = main.Direction(s);
            const double side = (int(s / 40) % 2) ? 1.0 : -1.0, out = kTrackHalfWidth + 1.2;
            // The arm reaches over the road.
            const double yaw = std::atan2(t.x * side, -t.z * side) + kPi;
            if (!OnARoad(place, c.x - t.z * side * out, c.z + t.x * side * out))
                place.props.push_back({PropKind::Lamp, {c.x - t.z * side * out, c.y, c.z + t.x * side * out}, yaw, 1});
        }
}

// ---- the desert --------------------------------------------------------------------------------

Place Desert()
{
    Place place;
    place.name = "desert";
    place.ground = [](double x, double z) {
        return 4.0 * std::sin(x / 90.0) + 3.0 * std::sin(z / 70.0 + 1.0) + 2.0 * std::sin((x + z) / 45.0);
    };
    // A start straight past the filling station, a long left hander, a straight into the rocks,
    // an S through them, the long back straight through the dunes, and the sweep home.
    const double turn1 = 140 * kPi / 2, sBends = 70 * (50 + 100 + 50) * kPi / 180, turn2 = 120 * kPi / 2;
    place.main = L::Loop(0, 0, 0,
                         {L::Straight(260), L::Turn(140, 90), L::Straight(180), L::Turn(70, -50), L::Turn(70, 100),
                          L::Turn(70, -50), L::Straight(160), L::Turn(120, 90), L::Straight(350), L::Turn(100, 60)});
    place.main.SetHeights(place.ground, 30);
    // The shortcut: a gravel cut through the canyon from the first straight to the back straight.
    place.shortcutStart = std::round(260 + turn1 + 50);
    place.shortcutEnd = std::round(260 + turn1 + 180 + sBends + 160 + turn2 + 180);
    // It turns off to the inside of the loop at once, so that it does not run beside the main road.
    place.shortcut = L::Between(place.main.Point(place.shortcutStart), place.main.Direction(place.shortcutStart),
                                {L::Straight(10), L::Turn(50, 40), L::Straight(60)},
                                place.main.Point(place.shortcutEnd), place.main.Direction(place.shortcutEnd));
    place.shortcut.SetHeights(place.ground, 30);
    place.shortcut.BlendEnds(place.main.Point(place.shortcutStart).y, place.main.Point(place.shortcutEnd).y, 60);
    const double length = place.main.Length();
    // Pieces end where the road runs along an axis, so that no piece's box holds the next one's
    // road: on the start straight, the first straight, after the S, before and after the second
    // bend, on the back straight; the sweep home is the last piece.
    const double afterS = 260 + turn1 + 180 + sBends;
    place.pieceStarts = {0, 200, place.shortcutStart, std::round(afterS + 80), std::round(afterS + 160), std::round(afterS + 160 + turn2),
                         place.shortcutEnd, std::round(afterS + 160 + turn2 + 300)};
    LayShortcutOnTheFork(place); // WritePlace refuses a place whose shortcut it could not lay
    (void)length;

    place.palette = {0x5A5856, 0xF2F2EE, 0xF2F2EE, 0xC83228, 0xF0F0F0, 0xC9A46C, 0x8A6A44,
                     0xD2AE74, 0xB88E58, 0xE6C690, 0xA85F3C};
    place.bankHeight = 1.2;
    //               tag      fog                near  far  ambient          lights tint                skyTop    horizon   sun       sunH clouds stars light
    place.variants = {{"day", {226, 206, 170}, 170, 470, {255, 250, 235}, false, {1.0, 1.0, 1.0}, 0x3C78D2, 0xE2CEAA, 0xFFF6D8, 0.75, 0.15, false, {255, 250, 235}},
                      {"dusk", {214, 140, 96}, 150, 450, {230, 170, 130}, true, {0.92, 0.7, 0.58}, 0x4A3C78, 0xE08C5C, 0xFFB060, 0.06, 0.35, false, {225, 170, 130}},
                      {"night", {14, 16, 34}, 50, 300, {90, 100, 150}, true, {0.46, 0.5, 0.64}, 0x060A1C, 0x1C2040, 0, 0, 0.1, true, {110, 120, 170}}};

    // Scenery: cacti and rocks close by, dunes and buttes further out, a filling station and
    // houses at the start, a windmill by the back straight.
    Scatter(place, 22, 14, 34, 0.7, 12, 1, [&](V3 p, double yaw, double h, double) {
        place.props.push_back({h > 0.35 ? PropKind::Cactus : PropKind::Rock, p, yaw + h * 6, 0.8 + 0.5 * h});
    });
    Scatter(place, 90, 45, 70, 0.6, 32, 2, [&](V3 p, double yaw, double h, double) {
        place.props.push_back({PropKind::Dune, p, yaw + h * 3, 0.7 + 0.4 * h});
    });
    Scatter(place, 260, 150, 210, 0.8, 130, 3, [&](V3 p, double yaw, double h, double) {
        place.props.push_back({PropKind::Mesa, {p.x, p.y - 2, p.z}, yaw + h * 5, 0.9 + 0.5 * h});
    });
    auto beside = [&](double s, double out, PropKind kind, double turn, double size) {
        const V3 c = place.main.Point(s), t = place.main.Direction(s);
        place.props.push_back({kind, {c.x - t.z * out, c.y, c.z + t.x * out}, std::atan2(t.z, t.x) + turn, size});
    };
    beside(120, -22, PropKind::Station, 0, 1);
    beside(40, 24, PropKind::House, 0.2, 1);
    beside(75, 28, PropKind::House, -0.1, 0.9);
    beside(length - 60, -26, PropKind::House, 0.4, 1.1);
    beside(place.shortcutEnd + 120, 24, PropKind::Windmill, 0.5, 1);
    RoadFurniture(place, true);
    return place;
}

// ---- the mountain ------------------------------------------------------------------------------

Place Mountain()
{
    Place place;
    place.name = "mountain";
    // A valley floor at z 0 rising northwards (towards -z) to a ridge 60 m up, with knolls.
    place.ground = [](double x, double z) {
        const double t = std::clamp((-z - 40.0) / 380.0, 0.0, 1.0);
        return 62.0 * t * t * (3 - 2 * t) + 3.0 * std::sin(x / 60.0) * std::cos(z / 50.0) + 2.0 * std::sin((x - z) / 35.0);
    };
    // The valley straight, a bend up the slope, three hairpins between four legs, a bend at the
    // top to run west along the ridge, the long descent through the pines with an S, and home.
    // The valley straight, a bend up the slope, four legs along the slope joined by three
    // hairpins, a bend at the top onto the ridge running west, the long descent through the
    // pines with an S, and home.
    const std::vector<Line::Step> climb{L::Straight(300), L::Turn(90, 90),    L::Straight(60),  L::Turn(40, 90),
                                        L::Straight(200), L::Turn(22, -180), L::Straight(200), L::Turn(22, 180),
                                        L::Straight(200), L::Turn(22, -180), L::Straight(140), L::Turn(70, 180)};
    const std::vector<Line::Step> ridge{L::Straight(330), L::Turn(150, 90), L::Straight(60)};
    const std::vector<Line::Step> descent{L::Straight(80), L::Turn(45, 60),    L::Turn(45, -120),
                                          L::Turn(45, 60),  L::Straight(40), L::Turn(60, 90)};
    std::vector<Line::Step> all = climb;
    all.insert(all.end(), ridge.begin(), ridge.end());
    all.insert(all.end(), descent.begin(), descent.end());
    place.main = L::Loop(0, 0, 0, all);
    place.main.SetHeights(place.ground, 25);
    // Where the road runs up the fall line it cuts in and builds out rather than climb steeper.
    place.main.LimitGrade(0.1);
    // The distance along the loop where step `count` starts.
    auto along = [&](size_t count) {
        double s = 0;
        for (size_t i = 0; i < count; ++i)
            s += all[i].radius > 0 ? all[i].radius * std::fabs(all[i].degrees) * kPi / 180 : all[i].length;
        return s;
    };
    const size_t descentStart = climb.size() + ridge.size();
    // The shortcut: a steep forest track down the west side of the S, which swings east.
    place.shortcutStart = std::round(along(descentStart) + 40);
    place.shortcutEnd = std::round(along(descentStart + 4) + 20);
    place.shortcut = L::Between(place.main.Point(place.shortcutStart), place.main.Direction(place.shortcutStart),
                                {L::Straight(10), L::Turn(50, -30), L::Straight(60)},
                                place.main.Point(place.shortcutEnd), place.main.Direction(place.shortcutEnd));
    // It runs down one even grade from where its surface has parted from the main road's to
    // where it comes onto it again; on that ground LayShortcutOnTheFork lays it below.
    const auto parted = [&](bool atEnd) {
        const double around = atEnd ? place.shortcutEnd : place.shortcutStart;
        for (double s = 0; s < place.shortcut.Length(); s += 1.0)
        {
            const V3 c = place.shortcut.Point(atEnd ? place.shortcut.Length() - s : s);
            double gap = 0;
            const double along = place.main.Nearest(c.x, c.z, around - 150, around + 150, &gap);
            if (gap >= 2 * kTrackHalfWidth)
                return std::pair{atEnd ? place.shortcut.Length() - s : s, place.main.Point(along).y};
        }
        return std::pair{atEnd ? place.shortcut.Length() : 0.0, place.main.Point(around).y};
    };
    const auto [fromS, fromY] = parted(false);
    const auto [toS, toY] = parted(true);
    const double step = place.shortcut.Length() / double(place.shortcut.points.size() - 1);
    for (size_t i = 0; i < place.shortcut.points.size(); ++i)
        place.shortcut.points[i].y = fromY + (toY - fromY) * std::clamp((double(i) * step - fromS) / (toS - fromS), 0.0, 1.0);
    // Pieces end where the road runs along an axis, so that no piece's box holds the next one's
    // road: on the valley straight, half way along the first three legs, on the ridge west of
    // the hairpins, and at the shortcut's ends; the way home is the last piece.
    place.pieceStarts = {0, 250, std::round(along(4) + 100), std::round(along(6) + 100), std::round(along(8) + 100),
                         std::round(along(climb.size()) + 250), place.shortcutStart, place.shortcutEnd};
    LayShortcutOnTheFork(place); // WritePlace refuses a place whose shortcut it could not lay

    place.palette = {0x4C4C50, 0xF0F0F0, 0xE8C22C, 0xD8D8D8, 0x303030, 0x6E7A4C, 0x4A5636,
                     0x66784A, 0x4A5A38, 0x8A9466, 0x7C7A78};
    place.palette.yellowCentre = true;
    place.groundReach = 80;
    place.bankHeight = 0.6;
    place.cliffs = true;
    place.roadsSeenFromBelow = true;
    //               tag      fog                near  far  ambient          lights tint               skyTop    horizon   sun       sunH clouds stars light
    place.variants = {{"day", {196, 212, 228}, 160, 470, {250, 252, 255}, false, {1.0, 1.0, 1.0}, 0x3A6EC8, 0xC4D4E4, 0xFFF8E0, 0.6, 0.35, false, {250, 252, 255}},
                      {"dusk", {200, 130, 110}, 140, 440, {220, 160, 140}, true, {0.9, 0.68, 0.62}, 0x3A3470, 0xD08468, 0xFFA060, 0.05, 0.4, false, {220, 160, 140}},
                      {"night", {10, 14, 26}, 40, 260, {80, 95, 140}, true, {0.44, 0.5, 0.62}, 0x04081A, 0x141C34, 0, 0, 0.2, true, {100, 115, 160}},
                      {"storm", {92, 98, 108}, 50, 280, {150, 155, 170}, true, {0.55, 0.58, 0.64}, 0x40464E, 0x5C626C, 0, 0, 1.0, false, {150, 155, 170}}};

    // Pines thick by the road, rocks and boulders on the slopes, cabins in the valley.
    Scatter(place, 11, 13, 40, 0.75, 11.5, 11, [&](V3 p, double yaw, double h, double) {
        if (h < 0.8)
            place.props.push_back({PropKind::Pine, p, yaw + h * 7, 0.8 + 0.6 * h});
        else
            place.props.push_back({PropKind::Boulder, p, yaw + h * 7, 1.0 + h});
    });
    Scatter(place, 45, 42, 75, 0.7, 30, 12, [&](V3 p, double yaw, double h, double) {
        place.props.push_back({h > 0.5 ? PropKind::Pine : PropKind::Rock, p, yaw, 1.2 + h});
    });
    auto beside = [&](double s, double out, PropKind kind, double turn, double size) {
        const V3 c = place.main.Point(s), t = place.main.Direction(s);
        place.props.push_back({kind, {c.x - t.z * out, c.y, c.z + t.x * out}, std::atan2(t.z, t.x) + turn, size});
    };
    beside(80, 22, PropKind::Cabin, 0.1, 1);
    beside(150, -24, PropKind::Cabin, -0.2, 1.1);
    beside(210, 26, PropKind::Cabin, 0.3, 0.9);
    beside(place.main.Length() - 120, -24, PropKind::Cabin, 0.2, 1);
    // Guard rails where the ground falls away from the road.
    const Line* lines[] = {&place.main, &place.shortcut};
    for (const Line* line : lines)
        for (double s = 0; s + 6 < line->Length(); s += 6)
            for (const double side : {-1.0, 1.0})
            {
                const V3 c = line->Point(s), t = line->Direction(s), e = line->Point(s + 6);
                const double out = kTrackHalfWidth + 0.3;
                const V3 a{c.x - t.z * side * out, c.y, c.z + t.x * side * out};
                if (place.ground(c.x - t.z * side * 30, c.z + t.x * side * 30) > c.y - 4)
                    continue;
                const V3 te = line->Direction(s + 6), b{e.x - te.z * side * out, e.y, e.z + te.x * side * out};
                if (OnARoad(place, a.x, a.z) || OnARoad(place, b.x, b.z) || OnARoad(place, (a.x + b.x) / 2, (a.z + b.z) / 2))
                    continue;
                place.props.push_back({PropKind::Rail, a, std::atan2(b.z - a.z, b.x - a.x), std::hypot(b.x - a.x, b.z - a.z)});
            }
    RoadFurniture(place, true);
    return place;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4)
    {
        std::fprintf(stderr, "usage: track_places <data root> <description folder> desert|mountain\n");
        return 2;
    }
    const std::string which = argv[3];
    if (which != "desert" && which != "mountain")
    {
        std::fprintf(stderr, "track_places: no place \"%s\" (desert or mountain)\n", argv[3]);
        return 2;
    }
    const Place place = which == "desert" ? Desert() : Mountain();
    double steepest = 0, low = 1e9, high = -1e9;
    for (const Line* line : {&place.main, &place.shortcut})
        for (double s = 0; s + 10 < line->Length(); s += 5)
        {
        {
            const double g = std::fabs(line->Point(s + 10).y - line->Point(s).y) / 10;
            if (g > 0.12 && std::getenv("TRACK_GRADES"))
                std::printf("  %s at %.0f: %.0f%%\n", line == &place.main ? "main" : "shortcut", s, g * 100);
            steepest = std::max(steepest, g);
        }
            low = std::min(low, line->Point(s).y), high = std::max(high, line->Point(s).y);
        }
    std::printf("%s: lap %.0f m, shortcut %.0f m from %.0f to %.0f, heights %.0f to %.0f m, steepest %.0f%%\n",
                place.name.c_str(), place.main.Length(), place.shortcut.Length(), place.shortcutStart, place.shortcutEnd, low,
                high, steepest * 100);
    if (!WritePlace(place, argv[1], argv[2]))
    {
        std::fprintf(stderr, "track_places: writing %s failed\n", argv[3]);
        return 1;
    }
    return 0;
}
