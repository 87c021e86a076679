// Writes a track place (TrackPlace.h): textures, the model file of its pieces and the
// descriptions of its scene, height maps and variants.

#include "TrackPlace.h"

#include "ModelFiles.h"
#include "Reflections.h"
#include "TrackDescription.h"
#include "Visibility.h"

#include "zo/MemoryBuffer.h"
#include "zo/String.h"
#include "zo/m3g/ModelFormat.h"
#include "zo/m3g/ModelWriter.h"

#include "microedition/m3g/Appearance.h"
#include "microedition/m3g/CompositingMode.h"
#include "microedition/m3g/Group.h"
#include "microedition/m3g/Image2D.h"
#include "microedition/m3g/IndexBuffer.h"
#include "microedition/m3g/Mesh.h"
#include "microedition/m3g/PolygonMode.h"
#include "microedition/m3g/Texture2D.h"
#include "microedition/m3g/VertexArray.h"
#include "microedition/m3g/VertexBuffer.h"

#include <json/json.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>

namespace place {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kCell = 3.0;     // height-map cell size
constexpr double kNodeStep = 10.0; // spline node spacing along the road (at most)
constexpr double kRowStep = 3.0;   // road and ground rows along the road (at most)
constexpr double kStretch = 60.0;  // the scenery's stretches along a piece (about)
constexpr float kGroundStep = 1.0f / 64.0f; // the ground's position step: 500 m each way in 16 bits
constexpr double kWallHeight = 1.2;

V3 Add(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 Scale(V3 a, double k) { return {a.x * k, a.y * k, a.z * k}; }
double Horizontal(V3 a, V3 b) { return std::hypot(a.x - b.x, a.z - b.z); }
V3 Unit(V3 a)
{
    const double l = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
    return l > 0 ? Scale(a, 1.0 / l) : V3{1, 0, 0};
}

// A cubic Hermite curve from (p0, t0) to (p1, t1), tangents scaled by the chord, sampled densely.
void HermiteTo(std::vector<V3>& dense, V3 p0, V3 t0, V3 p1, V3 t1)
{
    const double chord = Horizontal(p0, p1);
    const int samples = std::max(8, int(chord * 4));
    for (int i = 1; i <= samples; ++i)
    {
        const double u = double(i) / samples, u2 = u * u, u3 = u2 * u;
        const double h00 = 2 * u3 - 3 * u2 + 1, h10 = u3 - 2 * u2 + u, h01 = -2 * u3 + 3 * u2, h11 = u3 - u2;
        dense.push_back({h00 * p0.x + h10 * chord * t0.x + h01 * p1.x + h11 * chord * t1.x, 0,
                         h00 * p0.z + h10 * chord * t0.z + h01 * p1.z + h11 * chord * t1.z});
    }
}

// The turtle's path, densely: from p heading h (radians), each step in quarter metres.
void Walk(std::vector<V3>& dense, V3& p, double& heading, const std::vector<Line::Step>& steps)
{
    dense.push_back(p);
    for (const Line::Step& step : steps)
    {
        if (step.radius <= 0)
        {
            const int n = std::max(1, int(step.length * 4));
            for (int i = 1; i <= n; ++i)
                dense.push_back({p.x + std::cos(heading) * step.length * i / n, 0, p.z + std::sin(heading) * step.length * i / n});
            p = dense.back();
            continue;
        }
        // Left is towards -z when heading +x: a left turn lowers the heading.
        const double sweep = -step.degrees * kPi / 180.0;
        // The centre lies to the left, (sin h, -cos h), of a left turn and to the right of a right one.
        const double side = sweep < 0 ? 1.0 : -1.0;
        const V3 centre{p.x + side * std::sin(heading) * step.radius, 0, p.z - side * std::cos(heading) * step.radius};
        const double a0 = std::atan2(p.z - centre.z, p.x - centre.x);
        const int n = std::max(2, int(std::fabs(sweep) * step.radius * 4));
        for (int i = 1; i <= n; ++i)
        {
            const double a = a0 + sweep * i / n;
            dense.push_back({centre.x + step.radius * std::cos(a), 0, centre.z + step.radius * std::sin(a)});
        }
        p = dense.back();
        heading += sweep;
    }
}

uint8_t Clamp8(double v) { return uint8_t(std::clamp(int(std::lround(v)), 0, 255)); }

double Smooth(double t)
{
    t = std::clamp(t, 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

} // namespace

double Hash(int a, int b, int c)
{
    uint32_t h = uint32_t(a) * 0x8da6b343u ^ uint32_t(b) * 0xd8163841u ^ uint32_t(c) * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return (h & 0xFFFFFF) / double(0x1000000);
}

// ---- centre lines ------------------------------------------------------------------------------

Line Line::Loop(double x, double z, double heading, const std::vector<Step>& steps)
{
    std::vector<V3> dense;
    V3 p{x, 0, z};
    double h = heading * kPi / 180.0;
    Walk(dense, p, h, steps);
    const V3 start{x, 0, z}, startDirection{std::cos(heading * kPi / 180.0), 0, std::sin(heading * kPi / 180.0)};
    HermiteTo(dense, p, {std::cos(h), 0, std::sin(h)}, start, startDirection);
    dense.pop_back(); // the start again
    Line line;
    line.m_Closed = true;
    line.Resample(dense);
    return line;
}

Line Line::Between(V3 start, V3 startDirection, const std::vector<Step>& steps, V3 end, V3 endDirection)
{
    std::vector<V3> dense;
    V3 p = start;
    double h = std::atan2(startDirection.z, startDirection.x);
    Walk(dense, p, h, steps);
    HermiteTo(dense, p, {std::cos(h), 0, std::sin(h)}, end, endDirection);
    Line line;
    line.Resample(dense);
    return line;
}

void Line::Resample(const std::vector<V3>& dense)
{
    std::vector<double> at{0};
    const size_t count = dense.size() + (m_Closed ? 1 : 0);
    for (size_t i = 1; i < count; ++i)
        at.push_back(at.back() + Horizontal(dense[i - 1], dense[i % dense.size()]));
    m_Length = at.back();
    const int n = std::max(2, int(std::lround(m_Length)));
    m_Step = m_Length / n;
    points.clear();
    size_t k = 0;
    for (int i = 0; i < n + (m_Closed ? 0 : 1); ++i)
    {
        const double s = i * m_Step;
        while (k + 2 < at.size() && at[k + 1] < s)
            ++k;
        const V3 a = dense[k % dense.size()], b = dense[(k + 1) % dense.size()];
        const double span = at[k + 1] - at[k], f = span > 0 ? std::clamp((s - at[k]) / span, 0.0, 1.0) : 0.0;
        points.push_back({a.x + (b.x - a.x) * f, 0, a.z + (b.z - a.z) * f});
    }
}

V3 Line::Point(double s) const
{
    const int n = int(points.size());
    if (m_Closed)
        s = std::fmod(std::fmod(s, m_Length) + m_Length, m_Length);
    else
        s = std::clamp(s, 0.0, m_Length);
    const double f = s / m_Step;
    int i = int(std::floor(f));
    const double t = f - i;
    int j = i + 1;
    if (m_Closed)
        i %= n, j %= n;
    else
        i = std::min(i, n - 1), j = std::min(j, n - 1);
    const V3 a = points[size_t(i)], b = points[size_t(j)];
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

V3 Line::Direction(double s) const
{
    const double e = 1.0;
    double s0 = s - e, s1 = s + e;
    if (!m_Closed)
        s0 = std::max(0.0, std::min(s0, m_Length - 2 * e)), s1 = std::min(m_Length, std::max(s1, 2 * e));
    const V3 a = Point(s0), b = Point(s1);
    return Unit({b.x - a.x, 0, b.z - a.z});
}

double Line::Curvature(double s) const
{
    const V3 a = Direction(s - 5), b = Direction(s + 5);
    const double cross = a.x * b.z - a.z * b.x, dot = a.x * b.x + a.z * b.z;
    return -std::atan2(cross, dot) / 10.0;
}

void Line::SetHeights(const std::function<double(double, double)>& ground, double window)
{
    const int n = int(points.size());
    std::vector<double> raw(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        raw[size_t(i)] = ground(points[size_t(i)].x, points[size_t(i)].z);
    const int w = std::max(0, int(window / m_Step));
    for (int i = 0; i < n; ++i)
    {
        double sum = 0, weight = 0;
        for (int k = -w; k <= w; ++k)
        {
            int j = i + k;
            if (m_Closed)
                j = ((j % n) + n) % n;
            else
                j = std::clamp(j, 0, n - 1);
            const double q = 1.0 - std::fabs(double(k)) / (w + 1); // a tent: smooth slopes
            sum += raw[size_t(j)] * q, weight += q;
        }
        points[size_t(i)].y = sum / weight;
    }
}

void Line::BlendEnds(double startHeight, double endHeight, double blend)
{
    for (size_t i = 0; i < points.size(); ++i)
    {
        const double s = i * m_Step;
        const double a = Smooth(s / blend), b = Smooth((m_Length - s) / blend);
        double& y = points[i].y;
        y = startHeight + (y - startHeight) * a;
        y = endHeight + (y - endHeight) * b;
    }
}

void Line::LimitGrade(double grade)
{
    const int n = int(points.size()), pairs = m_Closed ? n : n - 1;
    const double limit = grade * m_Step;
    // Relaxation: each too steep pair gives up half its excess at each end; the sweeps
    // alternate direction so neither end of the line is favoured.
    for (int pass = 0; pass < 20000; ++pass)
    {
        double worst = 0;
        for (int k = 0; k < pairs; ++k)
        {
            const int i = pass % 2 ? pairs - 1 - k : k, j = (i + 1) % n;
            const double d = points[size_t(j)].y - points[size_t(i)].y, excess = std::fabs(d) - limit;
            if (excess <= 0)
                continue;
            worst = std::max(worst, excess);
            const double e = (d > 0 ? 0.5 : -0.5) * excess * 1.01;
            points[size_t(i)].y += e, points[size_t(j)].y -= e;
        }
        if (worst < 1e-4)
            break;
    }
}

void Line::Ramp(double startHeight, double endHeight, double ease)
{
    // The even grade's distance along, eased: a parabola over the first and last `ease` metres.
    const double run = m_Length - ease;
    auto eased = [&](double s) {
        if (s < ease)
            return s * s / (2 * ease);
        if (s > m_Length - ease)
            return run - (m_Length - s) * (m_Length - s) / (2 * ease);
        return s - ease / 2;
    };
    for (size_t i = 0; i < points.size(); ++i)
        points[i].y = startHeight + (endHeight - startHeight) * eased(i * m_Step) / run;
}

double Line::Nearest(double x, double z, double from, double to, double* distance) const
{
    double best = 1e18, bestS = from;
    for (double s = from; s <= to + 1e-9; s += m_Step)
    {
        const V3 p = Point(s);
        const double d = (p.x - x) * (p.x - x) + (p.z - z) * (p.z - z);
        if (d < best)
            best = d, bestS = s;
    }
    if (distance)
        *distance = std::sqrt(best);
    return bestS;
}

std::string ScenePath(const std::string& place) { return "/published/tracks/" + place + "/" + place + ".scene.sb"; }
std::string VariantPath(const std::string& place, const std::string& tag)
{
    return "/published/environments/" + place + "_" + tag + ".prefabs.sb";
}

// ---- textures ----------------------------------------------------------------------------------

namespace {

Rgb Colour(uint32_t rgb) { return {double((rgb >> 16) & 0xFF), double((rgb >> 8) & 0xFF), double(rgb & 0xFF)}; }
Rgb Mix(Rgb a, Rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
Rgb Times(Rgb a, double k) { return {a.r * k, a.g * k, a.b * k}; }

// Smooth value noise tiling every `period` lattice cells.
double Noise(double x, double y, int period, int seed)
{
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    const double fx = Smooth(x - x0), fy = Smooth(y - y0);
    auto at = [&](int i, int j) { return Hash(((i % period) + period) % period, ((j % period) + period) % period, seed); };
    const double a = at(x0, y0), b = at(x0 + 1, y0), c = at(x0, y0 + 1), d = at(x0 + 1, y0 + 1);
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

// Two octaves of noise over a tile of `cells` lattice cells, in 0..1.
double Fractal(double u, double v, int cells, int seed)
{
    return 0.65 * Noise(u * cells, v * cells, cells, seed) + 0.35 * Noise(u * cells * 4, v * cells * 4, cells * 4, seed + 1);
}

template <class Shade>
Picture Paint(int width, int height, Shade shade)
{
    Picture picture{width, height, std::vector<uint8_t>(size_t(width) * height * 4)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.Put(x, y, shade((x + 0.5) / width, (y + 0.5) / height));
    return picture;
}

} // namespace

void Picture::Put(int x, int y, Rgb c, double alpha)
{
    uint8_t* p = &rgba[(size_t(y) * width + x) * 4];
    p[0] = Clamp8(c.r), p[1] = Clamp8(c.g), p[2] = Clamp8(c.b), p[3] = Clamp8(alpha);
}

Picture RoadPicture(const Palette& p, const CrossSection& section)
{
    const double kTrackHalfWidth = section.track, kKerbHalfWidth = section.kerb, kRoadHalfWidth = section.road;
    const double width = 2 * kTrackHalfWidth, tile = 8.0;
    return Paint(256, 256, [&](double u, double v) {
        const double o = u * width - kTrackHalfWidth, a = v * tile, side = std::fabs(o);
        const double grain = Fractal(u, v, 16, 11);
        if (side > kKerbHalfWidth)
        {
            const double speck = Hash(int(u * 256), int(v * 256), 5) > 0.85 ? 1.0 : 0.0;
            Rgb c = Mix(Colour(p.verge), Colour(p.vergeSpeck), speck * 0.7);
            return Times(c, 0.85 + 0.3 * grain - 0.15 * Smooth(1 - (side - kKerbHalfWidth) / 0.8));
        }
        if (side > kRoadHalfWidth)
        {
            const bool stripe = int(std::floor(a)) % 2 == 0;
            return Times(Colour(stripe ? p.kerbA : p.kerbB), 0.92 + 0.1 * grain);
        }
        Rgb c = Times(Colour(p.asphalt), 0.8 + 0.4 * grain);
        // Darker where the wheels run, in the middle of each lane.
        const double wheel = std::exp(-std::pow((side - kLaneOffset) / 1.1, 2));
        c = Times(c, 1.0 - 0.1 * wheel);
        if (side > kRoadHalfWidth - 0.55 && side < kRoadHalfWidth - 0.4)
            c = Colour(p.edgeLine);
        if (p.yellowCentre ? (side > 0.06 && side < 0.2) : (side < 0.08 && a < 3.0))
            c = Times(Colour(p.centreLine), 0.9 + 0.1 * grain);
        return c;
    });
}

Picture GroundPicture(const Palette& p, int style)
{
    return Paint(128, 128, [&](double u, double v) {
        const double n = Fractal(u, v, 8, 21), fine = Noise(u * 64, v * 64, 64, 23);
        Rgb c = Mix(Colour(p.groundDark), Colour(p.groundLight), n);
        if (style == 0) // sand: wind ripples
            c = Times(c, 0.93 + 0.07 * std::sin((v * 14 + 0.6 * std::sin(u * 2 * kPi)) * 2 * kPi));
        else // rock and grass
            c = Mix(c, Colour(p.cliff), Smooth((Fractal(u, v, 4, 29) - 0.55) * 6));
        return Times(c, 0.88 + 0.24 * fine);
    });
}

namespace {


Rgb AtlasTexel(const Palette& p, bool lit, Rgb glow, double u, double v, bool& glowing);

} // namespace

Picture AtlasPicture(const Palette& p, bool lit, const double tint[3])
{
    const Rgb glow{255, 226, 150};
    // Everything but the lit lamps and windows takes the time of day's tint.
    return Paint(256, 256, [&](double u, double v) {
        bool glowing = false;
        Rgb c = AtlasTexel(p, lit, glow, u, v, glowing);
        return glowing ? c : Rgb{c.r * tint[0], c.g * tint[1], c.b * tint[2]};
    });
}

namespace {

// One texel of the atlas; `glowing` tells a lit lamp or window.
Rgb AtlasTexel(const Palette& p, bool lit, Rgb glow, double u, double v, bool& glowing)
{
    {
        const int cell = int(v * 4) * 4 + int(u * 4);
        const double x = u * 4 - std::floor(u * 4), y = v * 4 - std::floor(v * 4);
        const double n = Fractal(x, y, 4, 31 + cell), fine = Noise(x * 32, y * 32, 32, 41 + cell);
        switch (cell)
        {
        case kConcrete: return Times(Rgb{190, 188, 180}, 0.85 + 0.2 * n);
        case kRockCell:
            return Times(Mix(Colour(p.cliff), Colour(p.groundDark), 0.3 + 0.3 * std::sin(y * 18 + n * 3)), 0.8 + 0.35 * fine);
        case kCactusCell: return Times(Rgb{70, 120, 60}, (0.75 + 0.3 * std::fabs(std::sin(x * 6 * kPi))) * (0.9 + 0.2 * fine));
        case kFoliage: return Times(Rgb{40, 78, 44}, 0.7 + 0.5 * n * fine + 0.1);
        case kBark: return Times(Rgb{110, 78, 50}, 0.75 + 0.3 * std::fabs(std::sin(x * 9)) * fine + 0.1);
        case kWallCell: return Times(Colour(p.groundLight), 0.9 + 0.12 * n);
        case kRoof: return Times(Rgb{150, 70, 50}, 0.8 + 0.25 * (std::fmod(y * 8, 1.0) > 0.8 ? 0.3 : 1.0) * n);
        case kChevron: {
            // Black arrows on yellow, pointing towards +u.
            const double phase = std::fmod(x * 3 - std::fabs(y - 0.5) * 1.6 + 3, 1.0);
            return phase < 0.5 ? Rgb{240, 200, 40} : Rgb{25, 25, 25};
        }
        case kLampCell:
            glowing = lit;
            return lit ? glow : Times(Rgb{150, 150, 140}, 0.9 + 0.1 * n);
        case kMetal: return Times(Rgb{175, 178, 182}, (std::fabs(y - 0.5) < 0.15 ? 0.75 : 1.0) * (0.9 + 0.1 * fine));
        case kPostCell: return y > 0.15 && y < 0.3 ? Rgb{200, 40, 30} : Times(Rgb{235, 235, 230}, 0.95 + 0.05 * n);
        case kSandCell: return Times(Mix(Colour(p.groundDark), Colour(p.groundLight), n), 0.95 + 0.1 * fine);
        case kCanopy: return y < 0.35 ? Rgb{200, 40, 40} : Rgb{240, 240, 235};
        case kDarkCell: return Times(Rgb{40, 40, 44}, 0.9 + 0.2 * n);
        case kWindowCell: {
            const bool pane = std::fmod(x * 3, 1.0) > 0.25 && std::fmod(y * 2, 1.0) > 0.3;
            if (!pane)
                return Times(Colour(p.groundLight), 0.85 + 0.1 * n);
            glowing = lit && Hash(int(x * 3), int(y * 2), 7) > 0.3;
            return glowing ? glow : Rgb{60, 70, 85};
        }
        default: return Times(Rgb{240, 242, 248}, 0.92 + 0.08 * n);
        }
    }
}

} // namespace

Picture SkyPicture(const Variant& w, int skyline)
{
    const Rgb top = Colour(w.skyTop), horizon = Colour(w.skyHorizon), sun = Colour(w.sun);
    const double night = w.stars ? 1.0 : 0.0;
    return Paint(256, 128, [&](double u, double v) {
        const double elevation = (0.85 - v) / 0.85; // 1 zenith, 0 horizon
        Rgb c = Mix(horizon, top, Smooth(std::pow(std::max(0.0, elevation), 0.6)));
        // The sun's glow, east of the start.
        if (w.sun != 0)
        {
            const double du = std::min(std::fabs(u - 0.3), 1 - std::fabs(u - 0.3)) * 2 * kPi;
            const double dv = (elevation - w.sunHeight) * kPi / 2;
            const double d = std::sqrt(du * du + dv * dv);
            c = Mix(c, sun, 0.6 * std::exp(-d * d * 8));
            if (d < 0.05)
                c = Mix(sun, Rgb{255, 255, 255}, 0.5);
        }
        if (w.clouds > 0 && elevation > 0)
        {
            const double n = Fractal(u, v * 0.5, 8, 51);
            const double cover = Smooth((n - (1.0 - w.clouds) * 0.7 - 0.2) * 2.5);
            const Rgb cloud = Mix(horizon, Rgb{250, 250, 250}, night > 0 ? 0.1 : 0.6);
            c = Mix(c, Times(cloud, 0.8 + 0.2 * n), cover * (0.4 + 0.5 * w.clouds));
        }
        // The skyline: mesas (flat tops) or peaks (with snow), in the haze's colour.
        const Rgb far = Mix(horizon, Times(top, 0.55), 0.45);
        if (skyline != 0)
        {
            const double x = u * 2 * kPi;
            double ridge;
            if (skyline == 1)
                ridge = 0.04 + 0.07 * Smooth((std::sin(x * 3) + std::sin(x * 7 + 1) * 0.6 - 0.3) * 3);
            else
                ridge = 0.07 + 0.13 * std::pow(std::fabs(std::sin(x * 3 + 0.5)), 1.5) + 0.05 * std::fabs(std::sin(x * 7 + 2)) +
                        0.015 * Noise(u * 64, 0, 64, 71);
            if (elevation < ridge)
            {
                // Snow on the higher peaks, fading down their flanks, in the time of day's light as
                // the land is (white snow shone at night and under the storm).
                const double snow = skyline == 2 ? Smooth((ridge - 0.17) * 20) * Smooth(1 - (ridge - elevation) * 18) : 0.0;
                c = Mix(far, Mix(horizon, Rgb{240 * w.tint[0], 244 * w.tint[1], 250 * w.tint[2]}, 0.75), snow);
            }
        }
        // Under the horizon: the haze, which reads as the sea at the coast and as the desert's
        // floor under the mesas; in the mountains the far range reaches down to where the land's
        // far edge meets the dome, where a pale band lay like a lake between them.
        if (elevation < 0)
            c = skyline == 2 ? far : horizon;
        return c;
    });
}

Picture WaterPicture(uint32_t deep, uint32_t light)
{
    return Paint(128, 128, [&](double u, double v) {
        // Long swell across v, broken up by noise, and a few bright glints on the crests.
        const double swell = 0.5 + 0.5 * std::sin((v * 6 + 0.35 * std::sin(u * 4 * kPi) + 0.4 * Fractal(u, v, 4, 81)) * 2 * kPi);
        const double chop = Fractal(u, v, 8, 83);
        Rgb c = Mix(Colour(deep), Colour(light), 0.55 * swell * chop + 0.2 * chop);
        if (swell > 0.93 && Noise(u * 64, v * 64, 64, 85) > 0.72)
            c = Mix(c, Rgb{245, 250, 255}, 0.6);
        return c;
    });
}

Picture Tinted(Picture picture, const double tint[3])
{
    for (size_t i = 0; i < picture.rgba.size(); i += 4)
    {
        uint8_t* p = &picture.rgba[i];
        for (int k = 0; k < 3; ++k)
            p[k] = Clamp8(p[k] * tint[k]);
    }
    return picture;
}

bool WriteTexture(const std::filesystem::path& root, const std::string& path, const Picture& picture)
{
    midp::ReferenceCountedPointer<m3g::Image2D> image(new m3g::Image2D());
    image->Set(m3g::Image2D::RGBA, picture.width, picture.height, false);
    image->Commit(picture.rgba.data(), false);
    return WriteModel(root / path.substr(1), {image.get()});
}

// ---- meshes ------------------------------------------------------------------------------------

namespace {

// The atlas cell's texture coordinates for (x, y) in 0..1 across it.
double CellU(int cell, double x) { return ((cell % 4) * 64 + 2 + x * 60) / 256.0; }
double CellV(int cell, double y) { return ((cell / 4) * 64 + 2 + y * 60) / 256.0; }

uint32_t Shade(double k)
{
    const uint8_t c = Clamp8(255 * k);
    return 0xFF000000u | uint32_t(c) << 16 | uint32_t(c) << 8 | c;
}

} // namespace

std::string TexturePath(const std::string& place, const std::string& kind, const std::string& tag)
{
    return "/published/textures/tracks/" + place + "/" + place + "_" + kind + "_" + tag + ".m3g";
}

namespace {

// The smallest power-of-two step of 1/1024 or more that keeps the values within 16 bits.
float StepFor(double reach)
{
    float step = 1.0f / 1024.0f;
    while (reach / step > 32000.0)
        step *= 2.0f;
    return step;
}

} // namespace

MeshPtr MakeMesh(const std::string& name, const MeshData& data, const std::string& texture, bool clampTexture, bool blended,
                 float positionStep)
{
    const int count = int(data.points.size());
    double lo[3] = {1e18, 1e18, 1e18}, hi[3] = {-1e18, -1e18, -1e18};
    for (const V3& p : data.points)
    {
        const double c[3] = {p.x, p.y, p.z};
        for (int k = 0; k < 3; ++k)
            lo[k] = std::min(lo[k], c[k]), hi[k] = std::max(hi[k], c[k]);
    }
    float bias[3];
    double reach = 0;
    for (int k = 0; k < 3; ++k)
    {
        bias[k] = float(std::round((lo[k] + hi[k]) / 2));
        reach = std::max({reach, std::fabs(hi[k] - bias[k]), std::fabs(lo[k] - bias[k])});
    }
    const float step = std::max(StepFor(reach + 1), positionStep);
    std::vector<short> positions;
    for (const V3& p : data.points)
    {
        const double c[3] = {p.x, p.y, p.z};
        for (int k = 0; k < 3; ++k)
            positions.push_back(short(std::lround((c[k] - bias[k]) / step)));
    }
    double uvLo[2] = {1e18, 1e18}, uvHi[2] = {-1e18, -1e18};
    for (int i = 0; i < count; ++i)
    {
        uvLo[0] = std::min(uvLo[0], data.u[size_t(i)]), uvHi[0] = std::max(uvHi[0], data.u[size_t(i)]);
        uvLo[1] = std::min(uvLo[1], data.v[size_t(i)]), uvHi[1] = std::max(uvHi[1], data.v[size_t(i)]);
    }
    // Whole-number offsets keep the tiling where it is.
    float uvBias[2] = {float(std::floor(uvLo[0])), float(std::floor(uvLo[1]))};
    const float uvStep = StepFor(std::max(uvHi[0] - uvBias[0], uvHi[1] - uvBias[1]) + 1);
    std::vector<short> uvs;
    for (int i = 0; i < count; ++i)
    {
        uvs.push_back(short(std::lround((data.u[size_t(i)] - uvBias[0]) / uvStep)));
        uvs.push_back(short(std::lround((data.v[size_t(i)] - uvBias[1]) / uvStep)));
    }
    PackedArrays arrays;
    arrays.positions = std::move(positions);
    arrays.positionStep = step;
    std::copy(bias, bias + 3, arrays.positionBias);
    arrays.uvs = std::move(uvs);
    arrays.uvStep = uvStep;
    std::copy(uvBias, uvBias + 2, arrays.uvBias);
    arrays.colours = data.colours;
    arrays.triangles = data.triangles;
    arrays.partEnds = data.stretchEnds;

    // A one-pixel stand-in that names the file the loader reads in its place.
    midp::ReferenceCountedPointer<m3g::Image2D> standIn(new m3g::Image2D());
    const unsigned char grey[4] = {128, 128, 128, 255};
    standIn->Set(m3g::Image2D::RGBA, 1, 1, false);
    standIn->Commit(grey, false);
    standIn->SetUserData(zo::m3g::userparam::EXTERNAL_IMAGE_PATH, zo::MemoryBuffer(texture.data(), texture.size()));
    midp::ReferenceCountedPointer<m3g::Texture2D> surface(new m3g::Texture2D(standIn.get()));
    surface->SetFiltering(m3g::Texture2D::FILTER_BASE_LEVEL, m3g::Texture2D::FILTER_LINEAR);
    if (clampTexture)
        surface->SetWrapping(m3g::Texture2D::WRAP_REPEAT, m3g::Texture2D::WRAP_CLAMP);

    midp::ReferenceCountedPointer<m3g::Appearance> appearance(new m3g::Appearance());
    midp::ReferenceCountedPointer<m3g::PolygonMode> polygons(new m3g::PolygonMode());
    polygons->SetCulling(data.twoSided ? m3g::PolygonMode::CULL_NONE : m3g::PolygonMode::CULL_BACK);
    polygons->SetPerspectiveCorrectionEnable(true);
    appearance->SetPolygonMode(polygons.get());
    auto* compositing = new m3g::CompositingMode();
    if (blended)
    {
        compositing->SetBlending(m3g::CompositingMode::ALPHA);
        compositing->SetDepthWriteEnable(false);
    }
    appearance->SetCompositingMode(compositing);
    appearance->SetTexture(0, surface.get());
    return PackedMesh(name, arrays, appearance.get());
}

// ---- the road as drawn ---------------------------------------------------------------------------

MeshData DrawnRoad(const MeshData& laid, size_t columns, double tolerance, const std::vector<size_t>& keepRows,
                   std::vector<size_t>* keptRows, int* edges)
{
    const size_t rows = laid.points.size() / columns;
    auto at = [&](size_t row, size_t column) { return laid.points[row * columns + column]; };
    // Where the surface drawn between rows `from` and `to` lies at `share` across and `along`
    // (each 0 to 1) between two columns' vertices `left` and `right`: two triangles meeting on
    // the diagonal from the left of `from` to the right of `to`.
    auto drawn = [&](size_t from, size_t to, size_t left, size_t right, double share, double along) {
        const V3 a = at(from, left), b = at(from, right), c = at(to, right), d = at(to, left);
        const V3 p = share >= along ? V3{a.x + share * (b.x - a.x) + along * (c.x - b.x), a.y + share * (b.y - a.y) + along * (c.y - b.y),
                                         a.z + share * (b.z - a.z) + along * (c.z - b.z)}
                                    : V3{a.x + along * (d.x - a.x) + share * (c.x - d.x), a.y + along * (d.y - a.y) + share * (c.y - d.y),
                                         a.z + along * (d.z - a.z) + share * (c.z - d.z)};
        return p;
    };
    // Whether every laid vertex from row `from` to row `to` lies near the surface drawn between
    // them through the columns kept (all, or the edges only).
    auto close = [&](size_t from, size_t to, bool edgesOnly) {
        double run = 0;
        for (size_t r = from; r <= to; ++r)
        {
            if (r > from)
                run += std::hypot(at(r, 0).x - at(r - 1, 0).x, at(r, 0).z - at(r - 1, 0).z);
            // By the left edge's run along the road: the rows as laid are even along it.
            double total = 0;
            for (size_t k = from + 1; k <= to; ++k)
                total += std::hypot(at(k, 0).x - at(k - 1, 0).x, at(k, 0).z - at(k - 1, 0).z);
            const double along = total > 0 ? run / total : 0.0;
            for (size_t c = 0; c < columns; ++c)
            {
                size_t left = c, right = c + 1;
                double share = 0;
                if (edgesOnly)
                {
                    left = 0, right = columns - 1;
                    const V3 l = at(r, 0), e = at(r, columns - 1), p = at(r, c);
                    const double width = std::hypot(e.x - l.x, e.z - l.z);
                    share = width > 0 ? std::hypot(p.x - l.x, p.z - l.z) / width : 0.0;
                }
                else if (right == columns)
                    left = c - 1, right = c, share = 1;
                const V3 q = drawn(from, to, left, right, share, along), p = at(r, c);
                if (std::hypot(q.x - p.x, q.y - p.y, q.z - p.z) > tolerance)
                    return false;
            }
        }
        return true;
    };
    // The columns between the edges go when every row as laid allows it.
    bool edgesOnly = columns > 2;
    for (size_t r = 0; edgesOnly && r + 1 < rows; ++r)
        edgesOnly = close(r, r + 1, true);
    if (edges && *edges >= 0)
        edgesOnly = *edges > 0;
    if (edges)
        *edges = edgesOnly ? 1 : 0;
    auto ends = [&](size_t row) { return std::binary_search(keepRows.begin(), keepRows.end(), row); };
    // The rows that may be kept: all, or those a finer copy kept.
    std::vector<size_t> candidates;
    if (keptRows && !keptRows->empty())
        candidates = *keptRows;
    else
        for (size_t r = 0; r < rows; ++r)
            candidates.push_back(r);
    std::vector<size_t> kept{candidates.front()};
    for (size_t at = 0; at + 1 < candidates.size();)
    {
        size_t next = at + 1;
        while (next + 1 < candidates.size() && !ends(candidates[next]) && close(kept.back(), candidates[next + 1], edgesOnly))
            ++next;
        kept.push_back(candidates[next]);
        at = next;
    }
    if (keptRows)
        *keptRows = kept;
    MeshData m;
    std::vector<size_t> across;
    for (size_t c = 0; c < columns; ++c)
        if (!edgesOnly || c == 0 || c + 1 == columns)
            across.push_back(c);
    for (size_t k = 0; k < kept.size(); ++k)
    {
        for (size_t c : across)
        {
            const size_t v = kept[k] * columns + c;
            m.Vertex(laid.points[v], laid.u[v], laid.v[v], laid.colours[v]);
        }
        if (k == 0)
            continue;
        const int width = int(across.size()), previous = int(k - 1) * width, current = int(k) * width;
        for (int c = 0; c + 1 < width; ++c)
            m.triangles.insert(m.triangles.end(), {previous + c, previous + c + 1, current + c + 1, previous + c, current + c + 1, current + c});
    }
    // Faced up, so that its back faces can be culled (what the cars drive keeps its order).
    FaceUp(m);
    return m;
}

namespace {
V3 MiddleOf(const MeshData& m, size_t t);
} // namespace

std::vector<RoadCopy> RoadCopies(const MeshData& laid, size_t columns, int count, double length,
                                 const std::function<double(const V3&)>& along)
{
    std::vector<RoadCopy> copies;
    std::vector<size_t> rows, keep;
    int edges = -1;
    for (const RoadDetail& detail : kRoadDetails)
    {
        MeshData drawn = DrawnRoad(laid, columns, detail.tolerance, keep, &rows, &edges);
        if (copies.empty())
        {
            // The rows of the strips where the stretches change, as the nearest copy cuts them.
            const size_t width = drawn.points.size() / rows.size(), perStrip = 6 * (width - 1);
            auto stretchOf = [&](size_t t) {
                return std::clamp(int(std::floor(along(MiddleOf(drawn, t)) / (length / std::max(count, 1)))), 0, std::max(count, 1) - 1);
            };
            int last = -1;
            for (size_t strip = 0; strip + 1 < rows.size(); ++strip)
            {
                int lo = INT_MAX, hi = INT_MIN;
                for (size_t t = strip * perStrip; t < (strip + 1) * perStrip; t += 3)
                    lo = std::min(lo, stretchOf(t)), hi = std::max(hi, stretchOf(t));
                if (lo != hi)
                    keep.push_back(rows[strip]), keep.push_back(rows[strip + 1]);
                else if (last >= 0 && lo != last)
                    keep.push_back(rows[strip]);
                last = hi;
            }
            keep.erase(std::unique(keep.begin(), keep.end()), keep.end());
        }
        InStretches(drawn, count, length, along, true);
        copies.push_back({detail.nearDistance, std::move(drawn)});
    }
    return copies;
}

MeshData RoadInDetail(const std::vector<RoadCopy>& copies, std::vector<std::pair<double, double>>& bands)
{
    MeshData m;
    bands.clear();
    if (copies.empty())
        return m;
    const size_t count = std::max<size_t>(copies.front().drawn.stretchEnds.size(), 1);
    auto part = [](const MeshData& drawn, size_t k) {
        const std::vector<size_t>& ends = drawn.stretchEnds;
        const size_t begin = k == 0 ? 0 : ends[k - 1], end = ends.empty() ? drawn.triangles.size() : ends[k];
        return std::pair{begin, end};
    };
    // Which copy each stretch is drawn from at each copy's distance: a coarser one only when it
    // has fewer triangles than the finer one in use.
    std::vector<std::vector<bool>> used(copies.size(), std::vector<bool>(count, false));
    for (size_t k = 0; k < count; ++k)
    {
        size_t fewest = SIZE_MAX;
        for (size_t c = 0; c < copies.size(); ++c)
        {
            const auto [begin, end] = part(copies[c].drawn, k);
            if (end - begin < fewest)
                used[c][k] = true, fewest = end - begin;
        }
    }
    for (size_t c = 0; c < copies.size(); ++c)
    {
        const MeshData& drawn = copies[c].drawn;
        const int first = int(m.points.size());
        for (size_t v = 0; v < drawn.points.size(); ++v)
            m.Vertex(drawn.points[v], drawn.u[v], drawn.v[v], drawn.colours[v]);
        for (size_t k = 0; k < count; ++k)
        {
            const auto [begin, end] = part(drawn, k);
            if (!used[c][k] || begin == end)
                continue;
            double farDistance = 0;
            for (size_t n = c + 1; n < copies.size() && farDistance == 0; ++n)
                if (used[n][k])
                    farDistance = copies[n].nearDistance;
            for (size_t t = begin; t < end; ++t)
                m.triangles.push_back(first + drawn.triangles[t]);
            m.stretchEnds.push_back(m.triangles.size());
            bands.emplace_back(copies[c].nearDistance, farDistance);
        }
    }
    m.twoSided = copies.front().drawn.twoSided;
    return m;
}

// ---- where a shortcut forks off its main road -------------------------------------------------

namespace {

// How much of the sink the drawn shortcut takes at `gap` metres from the main road's centre
// line, whose surface reaches `mainHalfWidth` each side: 1 on it and just beyond, 0 clear of it.
double ForkSinkShare(double gap, double mainHalfWidth)
{
    return 1.0 - Smooth((gap - mainHalfWidth - kForkSinkReach) / kForkSinkTaper);
}

} // namespace

MeshData ForkedRoadData(double length, const std::vector<double>& across, double step, double vStart, uint32_t colour,
                        const std::function<V3(double, double)>& surface,
                        const std::function<double(double, double)>& mainGap, double mainHalfWidth, double sink,
                        const ForkDetail& detail)
{
    const double nearStep = detail.nearStep, fineStep = detail.fine;
    const double halfWidth = across.back();
    const int columns = int(std::ceil(2 * halfWidth / fineStep)) + 1;
    std::vector<double> fine;
    for (int k = 0; k < columns; ++k)
        if (k % detail.stride == 0 || k + 1 == columns)
            fine.push_back(-halfWidth + 2 * halfWidth * k / (columns - 1));
    // Whether any of the row at d lies within a coarse row's reach of what sinks.
    const double reach = mainHalfWidth + kForkSinkReach + kForkSinkTaper + step;
    auto nearMain = [&](double d) {
        for (double o : fine)
        {
            const V3 p = surface(d, o);
            if (mainGap(p.x, p.z) < reach)
                return true;
        }
        return false;
    };
    std::vector<double> rows{0.0};
    std::vector<bool> near{nearMain(0.0)};
    while (rows.back() < length)
    {
        const double d = rows.back();
        double next = std::min(length, d + (near.back() || nearMain(std::min(length, d + step)) ? nearStep : step));
        if (length - next < 0.25 * nearStep)
            next = length;
        // A row where each stretch ends.
        for (const double end : detail.stretchEnds)
            if (end > d + 1e-9 && end < next - 1e-9)
            {
                next = end;
                break;
            }
        // A coarser copy keeps the farthest of the finer copy's rows within reach (the next
        // one at least), and every one where a stretch ends.
        if (!detail.among.empty())
        {
            auto candidate = std::upper_bound(detail.among.begin(), detail.among.end(), d + 1e-9);
            double reach = next;
            next = *candidate;
            for (; candidate != detail.among.end() && *candidate <= reach + 1e-9; ++candidate)
            {
                next = *candidate;
                if (std::any_of(detail.stretchEnds.begin(), detail.stretchEnds.end(), [&](double end) { return std::fabs(end - next) < 1e-9; }))
                    break;
            }
        }
        rows.push_back(next);
        near.push_back(nearMain(next));
    }
    if (detail.rows)
        *detail.rows = rows;
    MeshData m;
    auto vertex = [&](V3 p, double o, double d) {
        p.y -= sink * ForkSinkShare(mainGap(p.x, p.z), mainHalfWidth);
        return m.Vertex(p, (o + halfWidth) / (2 * halfWidth), (vStart + d) / 8.0, colour);
    };
    // Near the main road a row takes a vertex at every fine column; clear of it, at the lines of
    // the section only. A row clear of the main road beside a near one takes both, its fine
    // vertices on the lines between its section's, and the strips on either side of it share all
    // its vertices: a vertex of one strip lying on the edge of the other's triangles would open a
    // crack there once the positions are rounded to 16 bits.
    std::vector<std::vector<std::pair<double, int>>> rowVertices(rows.size()); // (offset, vertex) across
    for (size_t r = 0; r < rows.size(); ++r)
    {
        const bool fineRow = near[r] || (r > 0 && near[r - 1]) || (r + 1 < rows.size() && near[r + 1]);
        const bool coarseRow = !near[r] && ((r > 0 && !near[r - 1]) || (r + 1 < rows.size() && !near[r + 1]));
        std::vector<double> offsets;
        if (fineRow)
            offsets = fine;
        if (coarseRow)
            for (double o : across)
                if (std::none_of(offsets.begin(), offsets.end(), [o](double f) { return std::fabs(f - o) < 1e-6; }))
                    offsets.push_back(o);
        std::sort(offsets.begin(), offsets.end());
        for (double o : offsets)
        {
            V3 p = surface(rows[r], o);
            if (!near[r] && fineRow)
            {
                const size_t k = std::clamp(size_t(std::upper_bound(across.begin(), across.end(), o) - across.begin()), size_t(1), across.size() - 1);
                const double t = (o - across[k - 1]) / (across[k] - across[k - 1]);
                const V3 a = surface(rows[r], across[k - 1]), b = surface(rows[r], across[k]);
                p = {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
            }
            rowVertices[r].push_back({o, vertex(p, o, rows[r])});
        }
        if (r == 0)
            continue;
        // The strip from the last row to this one, zipped along both rows' vertices.
        const auto &a = rowVertices[r - 1], &b = rowVertices[r];
        size_t i = 0, j = 0;
        while (i + 1 < a.size() || j + 1 < b.size())
            if (j + 1 == b.size() || (i + 1 < a.size() && a[i + 1].first <= b[j + 1].first))
                m.triangles.insert(m.triangles.end(), {a[i].second, a[i + 1].second, b[j].second}), ++i;
            else
                m.triangles.insert(m.triangles.end(), {a[i].second, b[j + 1].second, b[j].second}), ++j;
        if (std::any_of(detail.stretchEnds.begin(), detail.stretchEnds.end(), [&](double end) { return std::fabs(end - rows[r]) < 1e-9; }))
            m.stretchEnds.push_back(m.triangles.size());
    }
    if (!detail.stretchEnds.empty())
        m.stretchEnds.push_back(m.triangles.size());
    m.twoSided = true;
    return m;
}

// ---- the place's pieces ----------------------------------------------------------------------

namespace {

// Where the shortcut forks off and rejoins, its ground is the main road's: on the main road's
// surface it is the height of the main road's triangles there, and beyond the main road's edge
// it blends over kForkBlend metres from the height at the edge into the shortcut's own road, level
// across at its centre's height. Elsewhere the shortcut lies level across as every road does.
class ForkGround
{
public:
    static constexpr double kForkBlend = 25.0;

    // own: the shortcut as laid; mainRoads: the main road's pieces as the cars drive them.
    ForkGround(const Place& place, const Line& own, const std::vector<MeshData>& mainRoads)
        : m_Main(place.main), m_Own(own), m_Start(place.shortcutStart), m_End(place.shortcutEnd),
          m_Zone(std::min(kZone, own.Length() / 2))
    {
        for (const MeshData& road : mainRoads)
            for (size_t t = 0; t + 2 < road.triangles.size(); t += 3)
            {
                const std::array<V3, 3> corners{road.points[size_t(road.triangles[t])], road.points[size_t(road.triangles[t + 1])],
                                                road.points[size_t(road.triangles[t + 2])]};
                double lo[2] = {1e18, 1e18}, hi[2] = {-1e18, -1e18};
                for (const V3& c : corners)
                    lo[0] = std::min(lo[0], c.x), hi[0] = std::max(hi[0], c.x), lo[1] = std::min(lo[1], c.z), hi[1] = std::max(hi[1], c.z);
                for (int x = Cell(lo[0]); x <= Cell(hi[0]); ++x)
                    for (int z = Cell(lo[1]); z <= Cell(hi[1]); ++z)
                        m_Cells[{x, z}].push_back(m_Triangles.size());
                m_Triangles.push_back(corners);
            }
    }

    // The shortcut's ground at (x, z), s metres along the shortcut.
    double Height(double x, double z, double s) const
    {
        const double own = m_Own.Point(s).y;
        double gap = 0;
        const double main = MainHeight(x, z, s, &gap);
        return gap >= kTrackHalfWidth + kForkBlend ? own : main + (own - main) * Smooth((gap - kTrackHalfWidth) / kForkBlend);
    }
    // How far (x, z) lies from the main road's centre line near the shortcut's ends (s metres
    // along the shortcut); clear of the ends, far.
    double MainGap(double x, double z, double s) const
    {
        double gap = 0;
        MainHeight(x, z, s, &gap);
        return gap;
    }
    // The shortcut's centre line on this ground.
    Line Centre() const
    {
        Line centre = m_Own;
        const double step = m_Own.Length() / double(m_Own.points.size() - 1);
        for (size_t i = 0; i < centre.points.size(); ++i)
            centre.points[i].y = Height(centre.points[i].x, centre.points[i].z, double(i) * step);
        return centre;
    }
    // Whether the blend ends within the zones near the ends that it is worked out in: every
    // point of the surface at the zones' inner ends lies clear of the main road.
    bool Contained() const
    {
        for (const double s : {m_Zone, m_Own.Length() - m_Zone})
            for (const double offset : {-kTrackHalfWidth, 0.0, kTrackHalfWidth})
            {
                const V3 c = m_Own.Point(s), t = m_Own.Direction(s);
                double gap = 0;
                MainHeight(c.x - t.z * offset, c.z + t.x * offset, s < m_Zone + 1 ? 0.0 : m_Own.Length(), &gap);
                if (gap < kTrackHalfWidth + kForkBlend)
                    return false;
            }
        return true;
    }

private:
    static constexpr double kZone = 150.0;
    static constexpr double kReach = 60.0;
    static int Cell(double at) { return int(std::floor(at / 4.0)); }

    // The main road's height at (x, z), or at the nearest point of its surface, and the
    // horizontal gap to its centre line, within reach of the shortcut's end that s lies in the
    // zone of (none elsewhere: the gap is far).
    double MainHeight(double x, double z, double s, double* gap) const
    {
        // Near the fork the shortcut runs beside the stretch of main road it left, which it
        // parts from no faster than it runs: look for the main road there only, not on another
        // leg of it that the shortcut passes further on.
        double from = 0, to = 0;
        if (s <= m_Zone)
            from = m_Start + s - kReach, to = m_Start + s + 5;
        else if (s >= m_Own.Length() - m_Zone)
            from = m_End - (m_Own.Length() - s) - 5, to = m_End - (m_Own.Length() - s) + kReach;
        else
        {
            *gap = 1e9;
            return 0;
        }
        double along = m_Main.Nearest(x, z, from, to, nullptr);
        // From the nearest sample onto the line between samples.
        for (int k = 0; k < 2; ++k)
        {
            const V3 c = m_Main.Point(along), t = m_Main.Direction(along);
            along += (x - c.x) * t.x + (z - c.z) * t.z;
        }
        const V3 c = m_Main.Point(along), t = m_Main.Direction(along);
        *gap = std::hypot(x - c.x, z - c.z);
        const double across = std::clamp((x - c.x) * -t.z + (z - c.z) * t.x, -kTrackHalfWidth + 0.01, kTrackHalfWidth - 0.01);
        const double qx = c.x - t.z * across, qz = c.z + t.x * across;
        const auto cell = m_Cells.find({Cell(qx), Cell(qz)});
        if (cell != m_Cells.end())
            for (size_t i : cell->second)
            {
                const V3 &a = m_Triangles[i][0], &b = m_Triangles[i][1], &e = m_Triangles[i][2];
                const double d = (b.z - e.z) * (a.x - e.x) + (e.x - b.x) * (a.z - e.z);
                if (std::fabs(d) < 1e-12)
                    continue;
                const double u = ((b.z - e.z) * (qx - e.x) + (e.x - b.x) * (qz - e.z)) / d;
                const double v = ((e.z - a.z) * (qx - e.x) + (a.x - e.x) * (qz - e.z)) / d;
                if (u >= -1e-9 && v >= -1e-9 && u + v <= 1 + 1e-9)
                    return u * a.y + v * b.y + (1 - u - v) * e.y;
            }
        return c.y;
    }

    const Line& m_Main;
    const Line m_Own;
    double m_Start, m_End, m_Zone;
    std::vector<std::array<V3, 3>> m_Triangles;
    std::map<std::pair<int, int>, std::vector<size_t>> m_Cells;
};

struct Piece
{
    std::string name;
    const Line* line;
    double from, to;   // on its line
    double pathStart;  // on its own path: the shortcut counts from where it leaves
    bool shortcut;
    const ForkGround* fork = nullptr; // the shortcut's ground where it meets the main road
    double Length() const { return to - from; }
    V3 Point(double d) const { return line->Point(from + d); }
    V3 Direction(double d) const { return line->Direction(from + d); }
};

// A point `offset` metres right of the line at d, at the road's height: level across at the
// centre's height, or on the shortcut's ground where it meets the main road.
V3 Across(const Piece& piece, double d, double offset)
{
    const V3 c = piece.Point(d), t = piece.Direction(d);
    const double x = c.x - t.z * offset, z = c.z + t.x * offset;
    return {x, piece.fork ? piece.fork->Height(x, z, piece.from + d) : c.y, z};
}

// The distances at which a piece has rows: at most kRowStep apart, ends included.
std::vector<double> Rows(const Piece& piece, double step = kRowStep)
{
    const int n = std::max(1, int(std::ceil(piece.Length() / step)));
    std::vector<double> rows;
    for (int i = 0; i <= n; ++i)
        rows.push_back(piece.Length() * i / n);
    return rows;
}

class Layout
{
public:
    // fork: the shortcut's ground where it meets the main road (none: level across throughout).
    Layout(const Place& place, const ForkGround* fork) : m_Place(place)
    {
        const std::vector<double>& starts = place.pieceStarts;
        for (size_t i = 0; i < starts.size(); ++i)
        {
            const double end = i + 1 < starts.size() ? starts[i + 1] : place.main.Length();
            pieces.push_back({"piece_" + std::to_string(i), &place.main, starts[i], end, starts[i], false});
        }
        pieces.push_back({"piece_" + std::to_string(starts.size()), &place.shortcut, 0.0, place.shortcut.Length(),
                          place.shortcutStart, true, fork});
    }

    // How far the surface of any other stretch of road is from (x, z): the other path, or this
    // path more than `apart` metres along from `s`; and, when asked, the height of its centre there.
    double OtherRoad(const Line& line, double s, double x, double z, double apart, double* height = nullptr) const
    {
        double best = 1e9;
        for (const Line* other : {&m_Place.main, &m_Place.shortcut})
        {
            const Line& o = *other;
            const double step = o.Length() / double(o.points.size() - (o.Closed() ? 0 : 1));
            for (size_t i = 0; i < o.points.size(); ++i)
            {
                const double si = i * step;
                if (other == &line)
                {
                    double gap = std::fabs(si - s);
                    if (o.Closed())
                        gap = std::min(gap, o.Length() - gap);
                    if (gap < apart)
                        continue;
                }
                const V3& p = o.points[i];
                const double gap = std::hypot(p.x - x, p.z - z);
                if (gap < best && height)
                    *height = p.y;
                best = std::min(best, gap);
            }
        }
        return best - kTrackHalfWidth;
    }

    std::vector<Piece> pieces;

private:
    const Place& m_Place;
};

// The road the cars drive on: the whole surface across, one textured strip, level at the
// centre's height, a row every kRowStep metres. Level across, it needs no vertex between its
// edges. The main roads are drawn as they are driven.
MeshData RoadData(const Piece& piece)
{
    MeshData m;
    const std::vector<double> rows = Rows(piece);
    for (size_t r = 0; r < rows.size(); ++r)
    {
        for (double o : {-kTrackHalfWidth, kTrackHalfWidth})
            m.Vertex(Across(piece, rows[r], o), (o + kTrackHalfWidth) / (2 * kTrackHalfWidth), (piece.from + rows[r]) / 8.0);
        if (r > 0)
            m.Quad(2 * int(r - 1), 2 * int(r - 1) + 1, 2 * int(r) + 1, 2 * int(r));
    }
    // The cars' ground too: its triangles stay as the physics was tuned with. Drawn from both
    // sides: from a road below, the edge of one above shows its underside.
    m.twoSided = true;
    return m;
}

// The shortcut, whose ground where it meets the main road is not level, with a vertex at each
// line of its cross-section and finer near the main road (ForkedRoadData): as the cars drive it
// (sink 0) or as it is drawn, sunk under the main road where that covers it (kForkSink).
// A coarser copy for the distance (`detail`) has a vertex at the edges only where the road lies
// level across, which the lines of the section between them lie on.
MeshData ShortcutData(const Piece& piece, double sink, const ForkDetail& detail = {}, bool edgesOnly = false)
{
    static const std::vector<double> section{-kTrackHalfWidth, -kKerbHalfWidth, -kRoadHalfWidth, 0, kRoadHalfWidth, kKerbHalfWidth,
                                             kTrackHalfWidth};
    static const std::vector<double> edges{-kTrackHalfWidth, kTrackHalfWidth};
    return ForkedRoadData(
        piece.Length(), edgesOnly ? edges : section, kRowStep, piece.from, 0xFFFFFFFF,
        [&piece](double d, double offset) { return Across(piece, d, offset); },
        [&piece](double x, double z) {
            return piece.fork->MainGap(x, z, piece.from + piece.line->Nearest(x, z, piece.from, piece.to, nullptr));
        },
        kTrackHalfWidth, sink, detail);
}

// How far the ground's rows may stray from the ground as finely laid (metres, across the
// ground's columns) where rows are left out: a row whose every vertex lies within this of the
// straight line between the rows kept on either side of it (its colour within kShadeTolerance)
// is left out. Under the road's edge the ground lies 0.25 m in and 0.12 m down, so there a
// tighter bound keeps it under the road. Negative: every row is kept.
struct GroundTolerance
{
    double underRoad = -1, beyond = -1;
};
constexpr double kShadeTolerance = 6.0 / 255.0;
// The ground of a stretch in the detail each distance from the camera needs (across the ground,
// to the nearest point of the stretch's box): as laid near the camera, farther with the rows
// left out that stray under half a pixel of a 640-pixel-high view from there (0.0016 rad a
// pixel; 4 cm at 50 m, 12 cm at 150 m, 24 cm at 300 m).
struct GroundDetail
{
    double nearDistance;
    GroundTolerance tolerance;
};
constexpr GroundDetail kGroundDetails[] = {{0, {}}, {50, {0.03, 0.04}}, {150, {0.06, 0.12}}, {300, {0.1, 0.24}}};

// The ground beyond the road on both sides: a bank at the wall, then out to the place's reach
// (or to the line half way to another road), meeting the place's ground at its far edge. It
// starts under the road's edge, so that no crack opens between them where the road's rows are
// finer than the ground's. Where another road's ground comes to meet it, the two meet on the
// half-way line, found for each row, and each runs on a little beyond it, dipping under the
// other's (a skirt): the line between rows is straight on both, so meeting end to end they would
// leave slivers of sky between them. The stretch's first and last rows are always kept, so
// stretches drawn in different detail meet without cracks.
MeshData GroundData(const Place& place, const Layout& layout, const Piece& piece, GroundTolerance tolerance = {-1, -1})
{
    constexpr double kUnderRoad = 0.25, kSkirt = 0.75, kSkirtDip = 0.5, kProbe = 8;
    // Land reaching less than this far to the half-way line to another road keeps towards the
    // roads' height, all of it at the line itself.
    constexpr double kBetweenRoads = 20;
    MeshData laid; // every row, as laid
    const std::vector<double> rows = Rows(piece, 6.0);
    const double bands[] = {0.0, 0.12, 0.3, 0.6, 1.0}; // of the reach beyond the verge
    const int columns = int(std::size(bands)) + 1;     // and the skirt
    std::vector<bool> skirted[2];
    for (const double side : {-1.0, 1.0})
    {
        for (size_t r = 0; r < rows.size(); ++r)
        {
            const double d = rows[r];
            const V3 edge = Across(piece, d, side * kTrackHalfWidth);
            // Never past the half-way line to a neighbouring road: how much nearer the other
            // road lies than this one, `out` metres beyond this one's edge.
            auto nearer = [&](double out) {
                const V3 q = Across(piece, d, side * (kTrackHalfWidth + out));
                return layout.OtherRoad(*piece.line, piece.from + d, q.x, q.z, 60) - out;
            };
            double reach = place.groundReach;
            bool skirt = false;
            for (double probe = kProbe; probe <= place.groundReach; probe += kProbe)
                if (nearer(probe) < 0)
                {
                    double lo = probe - kProbe, hi = probe;
                    for (int k = 0; k < 12; ++k)
                        (nearer((lo + hi) / 2) < 0 ? hi : lo) = (lo + hi) / 2;
                    reach = std::max(2.0, lo);
                    skirt = true;
                    break;
                }
            skirted[side > 0].push_back(skirt);
            const V3 end = Across(piece, d, side * (kTrackHalfWidth + reach));
            // Where another road runs close beside this one (the shortcut's ends, a hairpin), the
            // land between them keeps to the two roads' height rather than fall to the place's
            // ground below an embankment: a slot metres deep and a hand wide between the two roads
            // showed the sky through the hillside, under the roads, to a driver looking along it.
            double otherHeight = edge.y;
            if (skirt)
                layout.OtherRoad(*piece.line, piece.from + d, end.x, end.z, 60, &otherHeight);
            const double between = skirt ? 1.0 - Smooth(reach / kBetweenRoads) : 0.0;
            auto ground = [&](double x, double z) {
                const double g = place.ground(x, z);
                return g + ((edge.y + otherHeight) / 2 - g) * between;
            };
            // Where the road is cut deep into a slope (or built out from it) the place may show a
            // rock face at once instead of a long bank.
            const double rise = ground(end.x, end.z) - edge.y;
            const bool cliff = place.cliffs && std::fabs(rise) > 4.0;
            for (size_t b = 0; b < std::size(bands); ++b)
            {
                const double out = b == 0 ? -kUnderRoad : bands[b] * reach;
                V3 p = Across(piece, d, side * (kTrackHalfWidth + out));
                const double far = ground(p.x, p.z);
                const double t = Smooth(out / std::max(reach, 1.0));
                // A bank: the ground rises at the wall, then runs to the place's ground.
                const double bank = b == 1 ? place.bankHeight : 0.0;
                // Under the road's edge, deep enough to stay under the shortcut drawn sunk.
                p.y = b == 0 ? p.y - 0.05 - kForkSink : edge.y + (far - edge.y) * t + bank;
                const double face = edge.y + 0.7 * rise; // the top (or foot) of the rock face
                if (cliff && b == 1)
                    p.y = face + (rise > 0 ? bank : 0.0);
                else if (cliff && b > 1)
                    p.y = rise > 0 ? std::max(p.y, face) : std::min(p.y, face);
                // Where the other road's surface runs on beyond this road's edge (where the
                // shortcut forks off and rejoins), the ground keeps under it: no bank stands
                // across the other road.
                if (b > 0 && layout.OtherRoad(*piece.line, piece.from + d, p.x, p.z, 60) < 0.5)
                    p.y = std::min(p.y, edge.y - 0.15);
                const double steep = std::fabs(p.y - edge.y) / std::max(out, 1.0);
                const double light = (b == 0 ? 0.8 : 1.0) * (1.0 - std::min(0.45, steep * 0.25));
                laid.Vertex(p, p.x / 16.0, (p.z + (cliff && b == 1 ? p.y : 0.0)) / 16.0, Shade(light));
            }
            // The skirt: on past the half-way line, under the other road's ground (none where no
            // road is near: its corner is the far edge's).
            const int far = int(laid.points.size()) - 1;
            V3 p = laid.points[size_t(far)];
            if (skirt)
            {
                const V3 out = Across(piece, d, side * (kTrackHalfWidth + reach + kSkirt));
                p = {out.x, p.y - kSkirtDip, out.z};
            }
            laid.Vertex(p, p.x / 16.0, p.z / 16.0, laid.colours[size_t(far)]);
        }
    }
    // The vertex of (side, row, column) in the rows as laid.
    auto at = [&](int side, size_t r, int c) { return size_t((side * int(rows.size()) + int(r)) * columns + c); };
    // Whether the rows strictly between `from` and `to` may be left out: every vertex of theirs
    // lies near enough to the line between the two rows' vertices in its column, and the skirt
    // runs unbroken or not at all.
    auto straight = [&](size_t from, size_t to) {
        for (int side = 0; side < 2; ++side)
            for (size_t r = from + 1; r < to; ++r)
            {
                if (skirted[side][r] != skirted[side][from] || skirted[side][r] != skirted[side][to])
                    return false;
                const double t = (rows[r] - rows[from]) / (rows[to] - rows[from]);
                for (int c = 0; c < columns; ++c)
                {
                    const V3 a = laid.points[at(side, from, c)], b = laid.points[at(side, to, c)], p = laid.points[at(side, r, c)];
                    const double bound = c == 0 ? tolerance.underRoad : tolerance.beyond;
                    if (std::hypot(a.x + (b.x - a.x) * t - p.x, a.y + (b.y - a.y) * t - p.y, a.z + (b.z - a.z) * t - p.z) > bound)
                        return false;
                    const double shadeA = (laid.colours[at(side, from, c)] & 0xFF) / 255.0,
                                 shadeB = (laid.colours[at(side, to, c)] & 0xFF) / 255.0,
                                 shade = (laid.colours[at(side, r, c)] & 0xFF) / 255.0;
                    if (std::fabs(shadeA + (shadeB - shadeA) * t - shade) > kShadeTolerance)
                        return false;
                }
            }
        return true;
    };
    // The rows kept: from each kept row, on to the farthest row that leaves the ones between
    // straight enough (the stretch's first and last rows always).
    std::vector<size_t> kept{0};
    while (kept.back() + 1 < rows.size())
    {
        size_t next = kept.back() + 1;
        while (next + 1 < rows.size() && straight(kept.back(), next + 1))
            ++next;
        kept.push_back(next);
    }
    // The columns between the bank and the far edge that every row as laid leaves straight
    // enough across (its vertex near the line between its neighbours', its shade too) are left
    // out of the rows between the stretch's first and last, which keep every column so that
    // stretches drawn in different detail meet without cracks.
    std::vector<bool> acrossKept[2];
    for (int side = 0; side < 2; ++side)
    {
        acrossKept[side].assign(size_t(columns), true);
        for (int c = 2; tolerance.beyond >= 0 && c + 2 < columns; ++c)
        {
            int left = c - 1;
            while (!acrossKept[side][size_t(left)])
                --left;
            bool straightAcross = true;
            for (size_t r = 0; r < rows.size() && straightAcross; ++r)
            {
                const V3 a = laid.points[at(side, r, left)], b = laid.points[at(side, r, c + 1)], p = laid.points[at(side, r, c)];
                const double span = Horizontal(a, b), t = span > 0 ? Horizontal(a, p) / span : 0.0;
                const double shadeA = (laid.colours[at(side, r, left)] & 0xFF) / 255.0, shadeB = (laid.colours[at(side, r, c + 1)] & 0xFF) / 255.0,
                             shade = (laid.colours[at(side, r, c)] & 0xFF) / 255.0;
                straightAcross = std::hypot(a.x + (b.x - a.x) * t - p.x, a.y + (b.y - a.y) * t - p.y, a.z + (b.z - a.z) * t - p.z) <= tolerance.beyond &&
                                 std::fabs(shadeA + (shadeB - shadeA) * t - shade) <= kShadeTolerance;
            }
            acrossKept[side][size_t(c)] = !straightAcross;
        }
    }
    MeshData m;
    for (int side = 0; side < 2; ++side)
    {
        std::vector<std::pair<int, int>> previous; // (column, vertex) across the last row
        for (size_t k = 0; k < kept.size(); ++k)
        {
            std::vector<std::pair<int, int>> row;
            for (int c = 0; c < columns; ++c)
                if (k == 0 || k + 1 == kept.size() || acrossKept[side][size_t(c)])
                {
                    const size_t v = at(side, kept[k], c);
                    row.push_back({c, m.Vertex(laid.points[v], laid.u[v], laid.v[v], laid.colours[v])});
                }
            if (k > 0)
            {
                // The strip between the two rows, zipped along both; the skirt only where either
                // row has one.
                const bool skirt = skirted[side][kept[k - 1]] || skirted[side][kept[k]];
                const size_t an = previous.size() - (skirt ? 0 : 1), bn = row.size() - (skirt ? 0 : 1);
                size_t i = 0, j = 0;
                if (an == bn && std::equal(previous.begin(), previous.begin() + std::ptrdiff_t(an), row.begin(),
                                           [](const auto& x, const auto& y) { return x.first == y.first; }))
                    for (; i + 1 < an; j = ++i)
                        m.Quad(previous[i].second, previous[i + 1].second, row[i + 1].second, row[i].second);
                while (i + 1 < an || j + 1 < bn)
                    if (j + 1 == bn || (i + 1 < an && previous[i + 1].first <= row[j + 1].first))
                        m.triangles.insert(m.triangles.end(), {previous[i].second, previous[i + 1].second, row[j].second}), ++i;
                    else
                        m.triangles.insert(m.triangles.end(), {previous[i].second, row[j + 1].second, row[j].second}), ++j;
            }
            previous = std::move(row);
        }
    }
    // Where the road bends tightly the bands of its inner side fold over one another, and from
    // across a valley, where no land lies under the line of sight, the bands beyond the bank are
    // seen from below: the ground is drawn from both sides, as it always was.
    m.twoSided = true;
    return m;
}

// The walls along both edges, but where another road's surface meets this one (the fork).
MeshData WallData(const Layout& layout, const Piece& piece)
{
    MeshData m;
    const std::vector<double> rows = Rows(piece);
    for (const double side : {-1.0, 1.0})
        for (size_t r = 1; r < rows.size(); ++r)
        {
            const V3 a = Across(piece, rows[r - 1], side * (kTrackHalfWidth + 0.3));
            const V3 b = Across(piece, rows[r], side * (kTrackHalfWidth + 0.3));
            const V3 mid = Scale(Add(a, b), 0.5);
            if (layout.OtherRoad(*piece.line, piece.from + (rows[r - 1] + rows[r]) / 2, mid.x, mid.z, 60) < 1.5)
                continue;
            const int i = m.Vertex({a.x, a.y - 0.5, a.z}, 0, 0), j = m.Vertex({b.x, b.y - 0.5, b.z}, 0, 0);
            const int k = m.Vertex({b.x, b.y + kWallHeight, b.z}, 0, 0), l = m.Vertex({a.x, a.y + kWallHeight, a.z}, 0, 0);
            m.Quad(i, j, k, l);
        }
    // A piece walled nowhere keeps a sliver far below, as a collision mesh may not be empty.
    if (m.points.empty())
    {
        const V3 c = piece.Point(0);
        const int i = m.Vertex({c.x, c.y - 50, c.z}, 0, 0), j = m.Vertex({c.x + 0.1, c.y - 50, c.z}, 0, 0);
        const int k = m.Vertex({c.x + 0.1, c.y - 50, c.z + 0.1}, 0, 0);
        m.triangles.insert(m.triangles.end(), {i, j, k});
    }
    return m;
}

} // namespace

// ---- which way triangles face --------------------------------------------------------------------

namespace {

// The front of triangle t (its corners anticlockwise seen from there), not normalised.
V3 FrontOf(const MeshData& m, size_t t)
{
    const V3 a = m.points[size_t(m.triangles[t])], b = m.points[size_t(m.triangles[t + 1])], c = m.points[size_t(m.triangles[t + 2])];
    const V3 u{b.x - a.x, b.y - a.y, b.z - a.z}, v{c.x - a.x, c.y - a.y, c.z - a.z};
    return {u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
}

V3 MiddleOf(const MeshData& m, size_t t)
{
    const V3 a = m.points[size_t(m.triangles[t])], b = m.points[size_t(m.triangles[t + 1])], c = m.points[size_t(m.triangles[t + 2])];
    return {(a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3, (a.z + b.z + c.z) / 3};
}

// Turns the triangles from index `first` on so that each faces away from the point `inside`
// gives for its middle: the outside of a convex shape (a box, a prism, a cone).
template <class Inside>
void FaceOutward(MeshData& m, size_t first, Inside inside)
{
    for (size_t t = first; t + 2 < m.triangles.size(); t += 3)
    {
        const V3 n = FrontOf(m, t), mid = MiddleOf(m, t), in = inside(mid);
        if (n.x * (mid.x - in.x) + n.y * (mid.y - in.y) + n.z * (mid.z - in.z) < 0)
            std::swap(m.triangles[t + 1], m.triangles[t + 2]);
    }
}

} // namespace

void FaceInward(MeshData& m)
{
    // Away from a point beyond each triangle, seen from the centre.
    FaceOutward(m, 0, [](const V3& mid) { return V3{mid.x * 2, mid.y * 2, mid.z * 2}; });
    m.twoSided = false;
}

void FaceUp(MeshData& m, size_t first)
{
    FaceOutward(m, first, [](const V3& mid) { return V3{mid.x, mid.y - 1, mid.z}; });
}

MeshData SeenFromAbove(MeshData m)
{
    FaceUp(m);
    m.twoSided = false;
    return m;
}

void InStretches(MeshData& m, int count, double length, const std::function<double(const V3&)>& along, bool keepEmpty)
{
    count = std::max(count, 1);
    std::vector<std::vector<int>> stretches(static_cast<size_t>(count));
    for (size_t t = 0; t + 2 < m.triangles.size(); t += 3)
    {
        const V3 mid = MiddleOf(m, t);
        const int k = std::clamp(int(std::floor(along(mid) / (length / count))), 0, count - 1);
        stretches[size_t(k)].insert(stretches[size_t(k)].end(), m.triangles.begin() + std::ptrdiff_t(t),
                                    m.triangles.begin() + std::ptrdiff_t(t + 3));
    }
    m.triangles.clear();
    m.stretchEnds.clear();
    for (const std::vector<int>& stretch : stretches)
        if (keepEmpty || !stretch.empty())
        {
            m.triangles.insert(m.triangles.end(), stretch.begin(), stretch.end());
            m.stretchEnds.push_back(m.triangles.size());
        }
}

void BothSides(MeshData& m, size_t first)
{
    const size_t end = m.triangles.size();
    for (size_t t = first; t + 2 < end; t += 3)
        m.triangles.insert(m.triangles.end(), {m.triangles[t], m.triangles[t + 2], m.triangles[t + 1]});
}

// ---- scenery shapes ----------------------------------------------------------------------------

void Box(MeshData& m, V3 foot, double yaw, double hx, double hy, double hz, int cell, double lift, int topCell, int buriedEnd)
{
    const double c = std::cos(yaw), s = std::sin(yaw);
    auto at = [&](double x, double y, double z) { return V3{foot.x + x * c - z * s, foot.y + lift + y, foot.z + x * s + z * c}; };
    const double faces[5][4][3] = {
        {{-1, 0, -1}, {1, 0, -1}, {1, 2, -1}, {-1, 2, -1}}, {{1, 0, 1}, {-1, 0, 1}, {-1, 2, 1}, {1, 2, 1}},
        {{1, 0, -1}, {1, 0, 1}, {1, 2, 1}, {1, 2, -1}},     {{-1, 0, 1}, {-1, 0, -1}, {-1, 2, -1}, {-1, 2, 1}},
        {{-1, 2, -1}, {1, 2, -1}, {1, 2, 1}, {-1, 2, 1}}};
    static const double bottom[4][3] = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}};
    const double light[5] = {0.78, 0.7, 0.92, 0.62, 1.0};
    const size_t first = m.triangles.size();
    const int sides = lift > 0 ? 6 : 5;
    for (int f = 0; f < sides; ++f)
    {
        if ((f == 2 && buriedEnd > 0) || (f == 3 && buriedEnd < 0))
            continue;
        const int use = f >= 4 && topCell >= 0 ? topCell : cell;
        int idx[4];
        for (int k = 0; k < 4; ++k)
        {
            const double* q = f == 5 ? bottom[k] : faces[f][k];
            idx[k] = m.Vertex(at(q[0] * hx, q[1] * hy, q[2] * hz), CellU(use, k == 1 || k == 2 ? 1 : 0),
                              CellV(use, k >= 2 ? 0 : 1), Shade(light[std::min(f, 4)]));
        }
        m.Quad(idx[0], idx[1], idx[2], idx[3]);
    }
    const V3 centre = at(0, hy, 0);
    FaceOutward(m, first, [&](const V3&) { return centre; });
}

namespace {

// A flat convex polygon (a cone's base, a prism's cap) fanned from its first corner: the same
// surface as a fan from its centre in two triangles fewer. The cell's texels lie across it as
// seen from above, reaching its edge at `reach` from the centre.
void FlatPolygon(MeshData& m, const std::vector<V3>& corners, V3 centre, double reach, int cell, uint32_t shade)
{
    const int first = int(m.points.size());
    for (const V3& p : corners)
        m.Vertex(p, CellU(cell, std::clamp(0.5 + 0.5 * (p.x - centre.x) / reach, 0.0, 1.0)),
                 CellV(cell, std::clamp(0.5 + 0.5 * (p.z - centre.z) / reach, 0.0, 1.0)), shade);
    for (int k = 2; k < int(corners.size()); ++k)
        m.triangles.insert(m.triangles.end(), {first, first + k - 1, first + k});
}

// A pyramid or a cone of `sides` sides from radius r at height y0 to a point at y1.
// A cone seen from below (a pine's tiers, a palm's crown) is closed underneath with a darker
// base.
void Cone(MeshData& m, V3 foot, double r, double y0, double y1, int sides, int cell, double turn = 0, bool base = false)
{
    const size_t first = m.triangles.size();
    const int apex = m.Vertex({foot.x, foot.y + y1, foot.z}, CellU(cell, 0.5), CellV(cell, 0), Shade(1.0));
    for (int k = 0; k < sides; ++k)
    {
        const double a0 = turn + 2 * kPi * k / sides, a1 = turn + 2 * kPi * (k + 1) / sides;
        const double light = 0.6 + 0.35 * (0.5 + 0.5 * std::cos((a0 + a1) / 2 - 0.8));
        const int p = m.Vertex({foot.x + r * std::cos(a0), foot.y + y0, foot.z + r * std::sin(a0)}, CellU(cell, 0), CellV(cell, 1), Shade(light));
        const int q = m.Vertex({foot.x + r * std::cos(a1), foot.y + y0, foot.z + r * std::sin(a1)}, CellU(cell, 1), CellV(cell, 1), Shade(light));
        m.triangles.insert(m.triangles.end(), {apex, p, q});
    }
    if (base)
    {
        std::vector<V3> rim;
        for (int k = 0; k < sides; ++k)
        {
            const double a = turn + 2 * kPi * k / sides;
            rim.push_back({foot.x + r * std::cos(a), foot.y + y0, foot.z + r * std::sin(a)});
        }
        FlatPolygon(m, rim, {foot.x, foot.y + y0, foot.z}, r, cell, Shade(0.6));
    }
    const V3 middle{foot.x, foot.y + (y0 + y1) / 2, foot.z};
    FaceOutward(m, first, [&](const V3&) { return middle; });
}

// A prism of `sides` sides, its radius going from r0 at y0 to r1 at y1 (a trunk, a mesa).
// Which ends of a prism are closed: one standing in the ground or under what it carries needs
// neither, one on a slope is seen from below, one standing free from above.
enum Caps
{
    kOpen = 0,
    kTop = 1,
    kBottom = 2,
};

// Its sides face out from its axis; the ends are closed as `caps` says.
void Prism(MeshData& m, V3 foot, double r0, double r1, double y0, double y1, int sides, int cell, double turn = 0,
           double jitter = 0, int seed = 0, int caps = kOpen)
{
    const size_t first = m.triangles.size();
    for (int k = 0; k < sides; ++k)
    {
        const double a0 = turn + 2 * kPi * k / sides, a1 = turn + 2 * kPi * (k + 1) / sides;
        const double j0 = 1 + jitter * (Hash(seed, k) - 0.5), j1 = 1 + jitter * (Hash(seed, (k + 1) % sides) - 0.5);
        const double light = 0.6 + 0.4 * (0.5 + 0.5 * std::cos((a0 + a1) / 2 - 0.8));
        const int a = m.Vertex({foot.x + r0 * j0 * std::cos(a0), foot.y + y0, foot.z + r0 * j0 * std::sin(a0)}, CellU(cell, 0), CellV(cell, 1), Shade(light));
        const int b = m.Vertex({foot.x + r0 * j1 * std::cos(a1), foot.y + y0, foot.z + r0 * j1 * std::sin(a1)}, CellU(cell, 1), CellV(cell, 1), Shade(light));
        const int c = m.Vertex({foot.x + r1 * j1 * std::cos(a1), foot.y + y1, foot.z + r1 * j1 * std::sin(a1)}, CellU(cell, 1), CellV(cell, 0), Shade(light));
        const int d = m.Vertex({foot.x + r1 * j0 * std::cos(a0), foot.y + y1, foot.z + r1 * j0 * std::sin(a0)}, CellU(cell, 0), CellV(cell, 0), Shade(light));
        m.Quad(a, b, c, d);
    }
    FaceOutward(m, first, [&](const V3& mid) { return V3{foot.x, mid.y, foot.z}; });
    for (const bool upper : {true, false})
    {
        if (!(caps & (upper ? kTop : kBottom)))
            continue;
        const size_t cap = m.triangles.size();
        const double y = upper ? y1 : y0, r = upper ? r1 : r0, light = upper ? 1.0 : 0.6;
        std::vector<V3> rim;
        for (int k = 0; k < sides; ++k)
        {
            const double a = turn + 2 * kPi * k / sides, j = 1 + jitter * (Hash(seed, k) - 0.5);
            rim.push_back({foot.x + r * j * std::cos(a), foot.y + y, foot.z + r * j * std::sin(a)});
        }
        FlatPolygon(m, rim, {foot.x, foot.y + y, foot.z}, r * (1 + jitter / 2), cell, Shade(light));
        const V3 inside{foot.x, foot.y + (upper ? y - 1 : y + 1), foot.z};
        FaceOutward(m, cap, [&](const V3&) { return inside; });
    }
}

// A flat board of width w and height h facing along yaw, raised by lift.
void Board(MeshData& m, V3 foot, double yaw, double w, double h, double lift, int cell, bool mirrored = false)
{
    const double c = std::cos(yaw + kPi / 2), s = std::sin(yaw + kPi / 2);
    const V3 a{foot.x - c * w / 2, foot.y + lift, foot.z - s * w / 2}, b{foot.x + c * w / 2, foot.y + lift, foot.z + s * w / 2};
    const double u0 = mirrored ? 1 : 0, u1 = mirrored ? 0 : 1;
    const int i = m.Vertex(a, CellU(cell, u0), CellV(cell, 1)), j = m.Vertex(b, CellU(cell, u1), CellV(cell, 1));
    const int k = m.Vertex({b.x, b.y + h, b.z}, CellU(cell, u1), CellV(cell, 0)), l = m.Vertex({a.x, a.y + h, a.z}, CellU(cell, u0), CellV(cell, 0));
    const size_t first = m.triangles.size();
    m.Quad(i, j, k, l);
    BothSides(m, first);
}

// Each prop that has a far shape is built by one function for both distances: the side counts
// are its parameters, and the parts too thin to cover a pixel from afar (legs, posts, arms) or
// too small to change its outline (a cactus's dome, a rock's upper step) are left out by it.
void AddCactus(MeshData& m, const Prop& prop, int trunkSides, int armSides, bool domed)
{
    const V3 f = prop.position;
    const double k = std::fabs(prop.size), yaw = prop.yaw;
    const int seed = int(std::lround(f.x * 7 + f.z * 13));
    if (domed)
    {
        Prism(m, f, 0.35 * k, 0.3 * k, 0, 4.5 * k, trunkSides, kCactusCell);
        Cone(m, {f.x, f.y + 4.5 * k, f.z}, 0.3 * k, 0, 0.25 * k, trunkSides, kCactusCell);
    }
    else
        Prism(m, f, 0.35 * k, 0.3 * k, 0, 4.5 * k, trunkSides, kCactusCell, 0, 0, 0, kTop);
    const double side = Hash(seed) > 0.5 ? 1 : -1;
    const double c = std::cos(yaw), s = std::sin(yaw);
    for (const double arm : {side, -side * 0.8})
    {
        const V3 elbow{f.x + c * arm * 1.0 * k, f.y, f.z + s * arm * 1.0 * k};
        Box(m, {f.x + c * arm * 0.5 * k, f.y, f.z + s * arm * 0.5 * k}, yaw, 0.55 * k, 0.14 * k, 0.22 * k, kCactusCell,
            (arm > 0 ? 1.8 : 2.6) * k, -1, arm > 0 ? -1 : 1);
        Prism(m, elbow, 0.22 * k, 0.2 * k, (arm > 0 ? 1.8 : 2.6) * k, (arm > 0 ? 3.6 : 3.8) * k, armSides, kCactusCell, 0, 0, 0,
              kTop);
    }
}

// A rock or a boulder: in full a stepped pile (a broad foot, a narrower top, a cap); stepped
// false makes it one capped prism of the same outline.
void AddRock(MeshData& m, const Prop& prop, int sides, bool stepped)
{
    const V3 f = prop.position;
    const double k = std::fabs(prop.size), yaw = prop.yaw;
    const int seed = int(std::lround(f.x * 7 + f.z * 13));
    const double h = (prop.kind == PropKind::Rock ? 2.2 : 1.1) * k;
    if (!stepped)
    {
        Prism(m, f, 1.6 * k, 0.9 * k, -0.3, h, sides, kRockCell, yaw, 0.5, seed, kBottom | kTop);
        return;
    }
    Prism(m, f, 1.6 * k, 1.2 * k, -0.3, h * 0.7, sides, kRockCell, yaw, 0.5, seed, kBottom);
    Prism(m, f, 1.2 * k, 0.5 * k, h * 0.7, h, sides, kRockCell, yaw, 0.5, seed);
    Cone(m, f, 0.5 * k, h, h + 0.1 * k, sides, kRockCell, yaw);
}

// A pine: a trunk and three tiers of foliage, tierSides from the lowest up.
void AddPine(MeshData& m, const Prop& prop, int trunkSides, const int (&tierSides)[3])
{
    const V3 f = prop.position;
    const double k = std::fabs(prop.size), yaw = prop.yaw;
    Prism(m, f, 0.3 * k, 0.2 * k, 0, 2.5 * k, trunkSides, kBark);
    Cone(m, f, 2.6 * k, 1.8 * k, 6.5 * k, tierSides[0], kFoliage, yaw, true);
    Cone(m, f, 2.0 * k, 4.5 * k, 9.5 * k, tierSides[1], kFoliage, yaw + 0.4, true);
    Cone(m, f, 1.3 * k, 7.5 * k, 12 * k, tierSides[2], kFoliage, yaw + 0.8, true);
}

// A chevron sign: the board, on its two legs when legs is set.
void AddSign(MeshData& m, const Prop& prop, bool legs)
{
    const V3 f = prop.position;
    const double k = std::fabs(prop.size), yaw = prop.yaw;
    if (legs)
    {
        Box(m, f, yaw, 0.06, 0.9 * k, 0.06, kMetal);
        Box(m, {f.x + 0.9 * std::cos(yaw + kPi / 2), f.y, f.z + 0.9 * std::sin(yaw + kPi / 2)}, yaw, 0.06, 0.9 * k, 0.06, kMetal);
    }
    Board(m, {f.x + 0.45 * std::cos(yaw + kPi / 2), f.y, f.z + 0.45 * std::sin(yaw + kPi / 2)}, yaw, 2.4 * k, 0.9 * k, 1.1 * k,
          kChevron, prop.size < 0);
}

// A street lamp: the pole of poleSides, the arm when arm is set, the lamp and its lit glass.
void AddLamp(MeshData& m, const Prop& prop, int poleSides, bool arm)
{
    const V3 f = prop.position;
    const double yaw = prop.yaw;
    Prism(m, f, 0.12, 0.09, 0, 7.5, poleSides, kMetal);
    const double c = std::cos(yaw), s = std::sin(yaw);
    if (arm)
        Box(m, {f.x + c * 1.2, f.y, f.z + s * 1.2}, yaw, 1.3, 0.06, 0.1, kMetal, 7.4);
    Box(m, {f.x + c * 2.2, f.y, f.z + s * 2.2}, yaw, 0.45, 0.1, 0.25, kLampCell, 7.2);
    // The lit glass seen from below.
    Board(m, {f.x + c * 2.2, f.y, f.z + s * 2.2}, yaw, 0.9, 0.35, 6.9, kLampCell);
}

// A guard rail: a band along `size` metres towards yaw, on a post when post is set.
void AddRail(MeshData& m, const Prop& prop, bool post)
{
    const V3 f = prop.position;
    const double c = std::cos(prop.yaw), s = std::sin(prop.yaw), len = prop.size;
    if (post)
        Box(m, f, prop.yaw, 0.08, 0.4, 0.08, kMetal);
    const V3 g{f.x + c * len, f.y, f.z + s * len};
    const int a = m.Vertex({f.x, f.y + 0.45, f.z}, CellU(kMetal, 0), CellV(kMetal, 1), Shade(0.9));
    const int b = m.Vertex({g.x, f.y + 0.45, g.z}, CellU(kMetal, 1), CellV(kMetal, 1), Shade(0.9));
    const int cc = m.Vertex({g.x, f.y + 0.8, g.z}, CellU(kMetal, 1), CellV(kMetal, 0), Shade(0.9));
    const int d = m.Vertex({f.x, f.y + 0.8, f.z}, CellU(kMetal, 0), CellV(kMetal, 0), Shade(0.9));
    const size_t band = m.triangles.size();
    m.Quad(a, b, cc, d);
    BothSides(m, band);
}

// A palm: the trunk leans away from the road (yaw) in three tapering stages of trunkSides; the
// fronds are a low crown drooping from the top, over a knob of crownSides.
void AddPalm(MeshData& m, const Prop& prop, int trunkSides, int crownSides)
{
    const V3 f = prop.position;
    const double k = std::fabs(prop.size), yaw = prop.yaw;
    const int seed = int(std::lround(f.x * 7 + f.z * 13));
    const double c = std::cos(yaw), s = std::sin(yaw), lean = 0.5 * k;
    V3 at = f;
    for (int stage = 0; stage < 3; ++stage)
    {
        const double r0 = (0.32 - 0.06 * stage) * k, r1 = (0.26 - 0.06 * stage) * k;
        Prism(m, at, r0, r1, 0, 2.6 * k, trunkSides, kBark, 0, 0.2, seed + stage);
        at = {at.x + c * lean * (stage + 1) * 0.5, at.y + 2.6 * k, at.z + s * lean * (stage + 1) * 0.5};
    }
    // Eight fronds, each rising a little from the top and arching down and out, wide in the
    // middle and pointed at the tip, seen from above and below.
    const size_t fronds = m.triangles.size();
    for (int frond = 0; frond < 8; ++frond)
    {
        const double a = yaw + frond * kPi / 4 + 0.3 * Hash(seed, frond), ca = std::cos(a), sa = std::sin(a);
        const double sideX = -sa * 0.55 * k, sideZ = ca * 0.55 * k;
        const V3 mid{at.x + ca * 1.8 * k, at.y + 0.5 * k, at.z + sa * 1.8 * k};
        const V3 tip{at.x + ca * 3.6 * k, at.y - 0.9 * k, at.z + sa * 3.6 * k};
        const int base = m.Vertex(at, CellU(kFoliage, 0.5), CellV(kFoliage, 0), Shade(0.85));
        const int left = m.Vertex({mid.x + sideX, mid.y, mid.z + sideZ}, CellU(kFoliage, 0), CellV(kFoliage, 0.5), Shade(1.0));
        const int right = m.Vertex({mid.x - sideX, mid.y, mid.z - sideZ}, CellU(kFoliage, 1), CellV(kFoliage, 0.5), Shade(0.75));
        const int end = m.Vertex(tip, CellU(kFoliage, 0.5), CellV(kFoliage, 1), Shade(0.7));
        m.Quad(base, left, end, right);
    }
    BothSides(m, fronds);
    Cone(m, {at.x, at.y - 0.5 * k, at.z}, 0.45 * k, 0, 0.8 * k, crownSides, kBark, yaw, true);
}

} // namespace

void AddProp(MeshData& m, const Prop& prop)
{
    const V3 f = prop.position;
    const double k = std::fabs(prop.size), yaw = prop.yaw; // a negative size mirrors a sign
    const int seed = int(std::lround(f.x * 7 + f.z * 13));
    switch (prop.kind)
    {
    case PropKind::Cactus: AddCactus(m, prop, 6, 5, true); break;
    case PropKind::Rock:
    case PropKind::Boulder: AddRock(m, prop, 7, true); break;
    case PropKind::Mesa: {
        // A butte: a steep-sided rock tower with a flat top, a scree skirt at its foot.
        Prism(m, f, 34 * k, 24 * k, -4, 4 * k, 9, kRockCell, yaw, 0.35, seed, kBottom);
        Prism(m, f, 24 * k, 21 * k, 4 * k, 38 * k, 9, kRockCell, yaw, 0.3, seed + 1);
        Prism(m, f, 21 * k, 0.0, 38 * k, 38.5 * k, 9, kSandCell, yaw, 0.3, seed + 1);
        break;
    }
    case PropKind::Dune: {
        Prism(m, f, 22 * k, 9 * k, -2, 5 * k, 8, kSandCell, yaw, 0.4, seed, kBottom);
        Cone(m, f, 9 * k, 5 * k, 7 * k, 8, kSandCell, yaw);
        break;
    }
    case PropKind::Pine: AddPine(m, prop, 5, {6, 6, 5}); break; // the mountain stands hundreds of them along its road
    case PropKind::House: {
        // A flat-roofed adobe house with a dark door and windows on the road side.
        Box(m, f, yaw, 5 * k, 1.7 * k, 4 * k, kWindowCell, 0, kSandCell);
        Box(m, f, yaw, 5.3 * k, 0.15 * k, 4.3 * k, kWallCell, 3.4 * k);
        break;
    }
    case PropKind::Cabin: {
        Box(m, f, yaw, 4 * k, 1.4 * k, 3 * k, kWindowCell, 0);
        // A pitched roof: two slopes and the gables.
        const double c = std::cos(yaw), s = std::sin(yaw), top = f.y + 2.8 * k, ridge = f.y + 5.0 * k;
        auto at = [&](double x, double y, double z) { return V3{f.x + x * c - z * s, y, f.z + x * s + z * c}; };
        // The slopes overhang the walls, so their undersides show; the roof is open both ways.
        const size_t roof = m.triangles.size();
        for (const double side : {-1.0, 1.0})
        {
            const int a = m.Vertex(at(-4.4 * k, 0, side * 3.5 * k), CellU(kRoof, 0), CellV(kRoof, 1), Shade(side > 0 ? 0.95 : 0.7));
            m.points.back().y = top - 0.3;
            const int b = m.Vertex(at(4.4 * k, 0, side * 3.5 * k), CellU(kRoof, 1), CellV(kRoof, 1), Shade(side > 0 ? 0.95 : 0.7));
            m.points.back().y = top - 0.3;
            const int cc = m.Vertex(at(4.4 * k, ridge, 0), CellU(kRoof, 1), CellV(kRoof, 0), Shade(side > 0 ? 0.95 : 0.7));
            const int d = m.Vertex(at(-4.4 * k, ridge, 0), CellU(kRoof, 0), CellV(kRoof, 0), Shade(side > 0 ? 0.95 : 0.7));
            m.Quad(a, b, cc, d);
            const int g0 = m.Vertex(at(side * 4.0 * k, top, -3 * k), CellU(kBark, 0), CellV(kBark, 1), Shade(0.75));
            const int g1 = m.Vertex(at(side * 4.0 * k, top, 3 * k), CellU(kBark, 1), CellV(kBark, 1), Shade(0.75));
            const int g2 = m.Vertex(at(side * 4.0 * k, ridge, 0), CellU(kBark, 0.5), CellV(kBark, 0), Shade(0.75));
            m.triangles.insert(m.triangles.end(), {g0, g1, g2});
        }
        BothSides(m, roof);
        break;
    }
    case PropKind::Station: {
        // A filling station: the shop, a canopy on four posts over two pumps.
        const double c = std::cos(yaw), s = std::sin(yaw);
        auto at = [&](double x, double z) { return V3{f.x + x * c - z * s, f.y, f.z + x * s + z * c}; };
        Box(m, at(0, 9 * k), yaw, 7 * k, 1.8 * k, 4 * k, kWindowCell, 0, kConcrete);
        for (const double x : {-6.0, 6.0})
            for (const double z : {-2.5, 2.5})
                Box(m, at(x * k, z * k), yaw, 0.2, 2.4 * k, 0.2, kMetal);
        Box(m, at(0, 0), yaw, 7.5 * k, 0.5 * k, 4 * k, kCanopy, 4.8 * k, kConcrete);
        for (const double x : {-2.5, 2.5})
            Box(m, at(x * k, 0), yaw, 0.5, 0.8, 0.35, kDarkCell, 0, kCanopy);
        break;
    }
    case PropKind::Sign: AddSign(m, prop, true); break;
    case PropKind::Lamp: AddLamp(m, prop, 5, true); break;
    case PropKind::MarkerPost: Box(m, f, yaw, 0.07, 0.55, 0.07, kPostCell); break;
    case PropKind::Rail: AddRail(m, prop, true); break;
    case PropKind::Windmill: {
        Prism(m, f, 1.6 * k, 0.3 * k, 0, 9 * k, 4, kMetal, kPi / 4, 0, 0, kTop);
        const double c = std::cos(yaw), s = std::sin(yaw);
        const V3 hub{f.x + c * 0.4, f.y + 9 * k, f.z + s * 0.4};
        const size_t blades = m.triangles.size();
        for (int blade = 0; blade < 8; ++blade)
        {
            const double a = blade * kPi / 4;
            const V3 tip{hub.x - s * std::cos(a) * 2.4 * k, hub.y + std::sin(a) * 2.4 * k, hub.z + c * std::cos(a) * 2.4 * k};
            const V3 side{hub.x - s * std::cos(a + 0.25) * 2.4 * k, hub.y + std::sin(a + 0.25) * 2.4 * k,
                          hub.z + c * std::cos(a + 0.25) * 2.4 * k};
            const int i = m.Vertex(hub, CellU(kMetal, 0.5), CellV(kMetal, 0.2), Shade(0.9));
            const int j = m.Vertex(tip, CellU(kMetal, 0), CellV(kMetal, 1), Shade(0.9));
            const int l = m.Vertex(side, CellU(kMetal, 1), CellV(kMetal, 1), Shade(0.9));
            m.triangles.insert(m.triangles.end(), {i, j, l});
        }
        BothSides(m, blades);
        break;
    }
    case PropKind::Palm: AddPalm(m, prop, 6, 5); break;
    }
}

void AddFarProp(MeshData& m, const Prop& prop)
{
    switch (prop.kind)
    {
    case PropKind::Cactus: AddCactus(m, prop, 4, 3, false); break;
    case PropKind::Rock:
    case PropKind::Boulder: AddRock(m, prop, 5, false); break;
    case PropKind::Pine: AddPine(m, prop, 3, {4, 4, 4}); break;
    case PropKind::Sign: AddSign(m, prop, false); break; // its legs are thinner than a pixel from here
    case PropKind::Lamp: AddLamp(m, prop, 3, false); break;
    case PropKind::MarkerPost: break;                      // thinner than a pixel from here
    case PropKind::Rail: AddRail(m, prop, false); break;
    case PropKind::Palm: AddPalm(m, prop, 3, 3); break;
    default: AddProp(m, prop); break; // the big shapes (mesas, dunes, buildings) are few
    }
}

// ---- height maps -------------------------------------------------------------------------------

bool WriteHeightMaps(const std::vector<HeightSection>& sections, double trackHalfWidth, const std::filesystem::path& file)
{
    Description heights;
    std::vector<int> entries;
    for (const HeightSection& section : sections)
    {
        std::vector<V3> centre;
        for (double d = 0; d <= section.length; d += 1.0)
            centre.push_back(section.point(d));
        double minX = 1e9, minZ = 1e9, maxX = -1e9, maxZ = -1e9;
        for (const V3& c : centre)
        {
            minX = std::min(minX, c.x), maxX = std::max(maxX, c.x);
            minZ = std::min(minZ, c.z), maxZ = std::max(maxZ, c.z);
        }
        const double margin = trackHalfWidth + kCell;
        const double offsetX = -(std::floor((minX - margin) / kCell) * kCell);
        const double offsetZ = -(std::floor((minZ - margin) / kCell) * kCell);
        const int width = int(std::ceil((maxX + margin + offsetX) / kCell));
        const int height = int(std::ceil((maxZ + margin + offsetZ) / kCell));
        std::vector<int> squares;
        for (int cz = 0; cz < height; ++cz)
            for (int cx = 0; cx < width; ++cx)
            {
                const double x0 = cx * kCell - offsetX, z0 = cz * kCell - offsetZ;
                // Near the road when the cell's centre lies within the margin of a point of it.
                bool near = false;
                for (size_t k = 0; k < centre.size() && !near; ++k)
                {
                    const double dx = x0 + kCell / 2 - centre[k].x, dz = z0 + kCell / 2 - centre[k].z;
                    near = dx * dx + dz * dz <= margin * margin;
                }
                if (!near)
                    continue;
                Json::Value corners;
                corners["CornerHeight1"] = section.height(x0, z0);
                corners["CornerHeight2"] = section.height(x0, z0 + kCell);
                corners["CornerHeight3"] = section.height(x0 + kCell, z0 + kCell);
                corners["CornerHeight4"] = section.height(x0 + kCell, z0);
                Json::Value cornerField = Description::Field("CornerHeights", "InlineStruct", corners);
                cornerField["struct"] = "HeightMapCornerHeights";
                squares.push_back(heights.Struct("HeightMapGridSquare", {Description::Field("XIndex", "Int32", cx),
                                                                         Description::Field("ZIndex", "Int32", cz), cornerField}));
            }
        const int resource = heights.Object({Description::Field("Width", "Int32", width), Description::Field("Height", "Int32", height),
                                             Description::Field("GridOffsetX", "Float", offsetX),
                                             Description::Field("GridOffsetY", "Float", 0.0),
                                             Description::Field("GridOffsetZ", "Float", offsetZ),
                                             Description::RefField("GridSquares", heights.Refs(squares))});
        entries.push_back(heights.Object({Description::Field("TrackPieceName", "String", section.name),
                                          Description::RefField("HeightMapResource", resource)}));
    }
    const int database = heights.Object({Description::RefField("HeightMapResourceEntries", heights.Refs(entries))});
    heights.SetRoot({Description::RefField("HeightMapResourceDatabase", database)});
    return heights.Write(file);
}

// ---- descriptions ------------------------------------------------------------------------------

namespace {

using D = Description;

using namespace track_description;

// A piece's data box: the extent of its surface's two edges. It ends where the piece ends along
// the road, so that a car just past a piece's end finds the next piece.
struct PieceBox
{
    V3 lo, hi;
    // As the game reads it: x and z to whole metres, halves away from zero.
    bool Holds(double x, double z) const
    {
        auto round = [](double v) { return v > 0 ? std::floor(v + 0.5) : std::ceil(v - 0.5); };
        return round(lo.x) <= x && x <= round(hi.x) && round(lo.z) <= z && z <= round(hi.z);
    }
};

PieceBox DataBox(const Piece& piece)
{
    PieceBox box{{1e9, 1e9, 1e9}, {-1e9, -1e9, -1e9}};
    for (double step = 0; step <= piece.Length() + 1e-9; step += piece.Length() / 400)
        for (double side : {-kTrackHalfWidth, kTrackHalfWidth})
        {
            const V3 p = Across(piece, step, side);
            box.lo = {std::min(box.lo.x, p.x), std::min(box.lo.y, p.y), std::min(box.lo.z, p.z)};
            box.hi = {std::max(box.hi.x, p.x), std::max(box.hi.y, p.y), std::max(box.hi.z, p.z)};
        }
    return box;
}

// The game finds the piece under a point as the first piece in the list whose data box holds
// it: no piece's box may hold the road of a piece after it (beyond a metre past their common
// end), or a car there would be taken for being on the earlier piece. The shortcut, listed
// last, may lie in the main pieces' boxes over its first and last 70 m, where it leaves and
// joins the main road.
bool CheckDataBoxes(const Place& place, const Layout& layout)
{
    constexpr double kShortcutEnds = 70.0;
    bool ok = true;
    const size_t mainCount = layout.pieces.size() - 1;
    for (size_t i = 0; i < mainCount; ++i)
    {
        const PieceBox box = DataBox(layout.pieces[i]);
        for (size_t j = i + 1; j < layout.pieces.size(); ++j)
        {
            const Piece& later = layout.pieces[j];
            const double skip = later.shortcut ? kShortcutEnds : (j == i + 1 ? 1.0 : 0.0);
            int held = 0;
            double first = -1;
            for (double d = skip; d <= later.Length() - (later.shortcut ? kShortcutEnds : 0.0); d += 1.0)
                for (const double offset : {-5.0, 0.0, 5.0})
                {
                    const V3 p = Across(later, d, offset);
                    if (box.Holds(p.x, p.z))
                        first = held++ ? first : d;
                }
            if (held > 0)
            {
                std::fprintf(stderr, "track %s: the data box of %s holds %d points of %s from %.0f m along it\n", place.name.c_str(),
                             layout.pieces[i].name.c_str(), held, later.name.c_str(), first);
                ok = false;
            }
        }
    }
    return ok;
}

struct Writer
{
    const Place& place;
    const Layout& layout;
    std::string model;
    std::string heights;
    // Each piece's scenery meshes (ground and props, stretch by stretch), as the model names them.
    std::vector<std::vector<SceneryMesh>> scenery;
    // How many stretches each piece's drawn road comes in.
    std::vector<std::vector<track_description::RoadPart>> roadParts; // by piece, each part's distances
};

bool WriteScene(const Writer& w, const std::filesystem::path& file)
{
    const Place& place = w.place;
    const std::vector<Piece>& pieces = w.layout.pieces;
    D d;
    const int mainCount = int(pieces.size()) - 1, shortcutIndex = mainCount;
    auto base = [](int i) { return "/track_info/piece_" + std::to_string(i); };
    int leaves = -1, rejoins = -1; // the main pieces the shortcut leaves after and rejoins before
    for (int i = 0; i < mainCount; ++i)
    {
        if (std::fabs(pieces[size_t(i)].to - place.shortcutStart) < 1e-6)
            leaves = i;
        if (std::fabs(pieces[size_t(i)].from - place.shortcutEnd) < 1e-6)
            rejoins = i;
    }
    if (leaves < 0 || rejoins < 0)
    {
        std::fprintf(stderr, "track %s: the shortcut's ends are not piece ends\n", place.name.c_str());
        return false;
    }
    auto next = [&](int i) { return i == shortcutIndex ? rejoins : (i + 1) % mainCount; };
    auto previous = [&](int i) { return i == shortcutIndex ? leaves : (i + mainCount - 1) % mainCount; };

    std::vector<int> pieceActors, groundShapes, wallShapes, sightShapes;
    for (int i = 0; i <= mainCount; ++i)
    {
        const Piece& piece = pieces[size_t(i)];
        const std::string b = base(i);
        const PieceBox box = DataBox(piece);
        const double minX = box.lo.x, minZ = box.lo.z, maxX = box.hi.x, maxZ = box.hi.z, minY = box.lo.y, maxY = box.hi.y;

        const int segments = std::max(1, int(std::ceil(piece.Length() / kNodeStep)));
        std::vector<track_description::SplineNode> splineNodes;
        for (int k = 0; k <= segments; ++k)
        {
            const double s = piece.Length() * k / segments;
            const V3 p = piece.Point(s), t = piece.Direction(s);
            const double slope = (piece.Point(s + 0.5).y - piece.Point(s - 0.5).y);
            const double curvature = std::fabs(piece.line->Curvature(piece.from + s));
            const double radius = curvature > 1.0 / 400 ? 1.0 / curvature : 0.0;
            splineNodes.push_back({s, k < segments ? piece.Length() / segments : 0.0, radius, {p.x, p.y, p.z}, {t.x, slope, t.z}});
        }
        PieceLinks links{piece.shortcut ? "/paths/shortcut" : "/paths/main", base(next(i)), base(previous(i)), !piece.shortcut};
        if (i == leaves)
            links.otherNext.push_back(base(shortcutIndex));
        if (i == rejoins)
            links.otherPrevious.push_back(base(shortcutIndex));
        if (piece.shortcut)
            links.otherNext.push_back(base(rejoins)), links.otherPrevious.push_back(base(leaves));
        const std::vector<int> route =
            PieceRoute(d, b, splineNodes, piece.Length(), piece.pathStart, kTrackHalfWidth, kRoadHalfWidth, kLaneOffset, links);

        const int road = d.Actor("road", RoadComponents(d, w.model, piece.name + "_road", w.roadParts[size_t(i)]));
        // Every time of day keeps this one group: the variants swap the textures instead.
        std::vector<int> stretches;
        for (const SceneryMesh& mesh : w.scenery[size_t(i)])
            stretches.push_back(d.Actor(mesh.mesh.substr(piece.name.size() + 1), SceneryComponents(d, w.model, mesh)));
        const int scenery = d.Actor("scen_day1", {d.Transform(0, 0, 0), d.Component("NodeComponent", {})}, stretches);
        const int ground = d.Actor("collision_ground", {d.Transform(0, 0, 0)},
                                   {d.Actor("mesh", {MeshShape(d, w.model, piece.name + "_roadbed",
                                                                 "road_onroad_asphalt")})});
        const int wall = d.Actor("collision_wall", {d.Transform(0, 0, 0)},
                                 {d.Actor("mesh", {MeshShape(d, w.model, piece.name + "_walls", "wall_concrete")})});
        groundShapes.push_back(d.Ref(b + "/collision_ground/mesh"));
        wallShapes.push_back(d.Ref(b + "/collision_wall/mesh"));
        std::vector<std::string> seen; // the ground beyond the walls and the props in full
        for (const SceneryMesh& mesh : w.scenery[size_t(i)])
            if (mesh.mesh.find("_ground_") != std::string::npos || mesh.mesh.find("_props_") != std::string::npos)
                seen.push_back(mesh.mesh);
        const int sight = SightShapes(d, w.model, b, seen, sightShapes);

        std::vector<int> components{
            d.Transform(0, 0, 0),
            d.Component("TrackPieceComponent",
                        {D::Field("PrefabName", "String", piece.name), D::RefField("PathNodesArray", d.Refs({d.Ref(b + "/node")})),
                         D::RefField("Splines", d.Refs({d.Ref(b + "/spline")})), D::RefField("Mesh", d.Ref(b + "/road")),
                         D::RefField("SceneryGroup", d.Ref(b + "/scen_day1")),
                         D::RefField("MinBounds", d.Vector(minX, minY - 20, minZ)), D::RefField("MaxBounds", d.Vector(maxX, maxY + 20, maxZ)),
                         D::RefField("TrackCollidables", d.Refs({}))}),
            d.Component("HeightMapComponent", {D::Field("Asset", "String", w.heights), D::Field("SectionPath", "String", piece.name)})};
        if (i == 0)
            components.push_back(d.Component("StartTrackPieceComponent", {}));
        pieceActors.push_back(d.Actor(piece.name, components, {road, scenery, route[0], route[1], route[2], route[3], ground, wall, sight}));
    }

    std::vector<int> pieceRefs;
    for (int i = 0; i <= mainCount; ++i)
        pieceRefs.push_back(d.Ref(base(i)));
    std::vector<int> trackChildren = Colliders(d, groundShapes, wallShapes, sightShapes);
    trackChildren.insert(trackChildren.end(), pieceActors.begin(), pieceActors.end());
    const Variant& first = place.variants.front();
    const int track = d.Actor("track_info",
                              {d.Transform(0, 0, 0),
                               d.Component("TrackComponent", {D::RefField("TrackPieces", d.Refs(pieceRefs)), D::RefField("MainPath", d.Ref("/paths/main")),
                                                              D::RefField("Paths", d.Refs({d.Ref("/paths/shortcut")})),
                                                              D::RefField("Skydome", d.Ref("/skydome")), D::Field("Looped", "Bool", true)}),
                               Fog(d, first.fogNear, first.fogFar, first.fog[0], first.fog[1], first.fog[2])},
                              trackChildren);

    // Light nodes along the main path, one alternative a time of day.
    const double mainLength = place.main.Length();
    const int lightCount = std::max(4, int(mainLength / 250));
    std::vector<int> lights, lightRefs;
    for (int k = 0; k < lightCount; ++k)
    {
        const std::string name = "light_" + std::to_string(k);
        std::vector<int> alternatives;
        for (const Variant& variant : place.variants)
        {
            int level[3];
            for (int c = 0; c < 3; ++c)
                level[c] = std::clamp(variant.lightLevel[c] + (k % 2) * 15 - 8, 0, 255);
            alternatives.push_back(d.Actor(variant.tag, {LightNode(d, level[0], level[1], level[2], false, VariantPath(place.name, variant.tag))}));
        }
        lights.push_back(d.Actor(name, {FixedPosition(d, "/paths/main", mainLength * k / lightCount, 0), LightNode(d, 255, 255, 255, false, "")}, alternatives));
        lightRefs.push_back(d.Ref("/lights/" + name));
    }
    const int lightsActor = d.Actor("lights", {d.Transform(0, 0, 0)}, lights);
    auto lightAt = [&](double s) { return "/lights/light_" + std::to_string(std::min(lightCount - 1, int(s / mainLength * lightCount))); };

    std::vector<int> mainNodes;
    for (int i = 0; i < mainCount; ++i)
        mainNodes.push_back(d.Ref(base(i) + "/node"));
    const int mainPath = d.Actor(
        "main", {d.Component("PathComponent", {D::RefField("PathNodesArray", d.Refs(mainNodes)), D::Field("StartDistance", "Float", 0.0),
                                               D::Field("EndDistance", "Float", mainLength), D::Field("StartMainPathDistance", "Float", 0.0),
                                               D::Field("EndMainPathDistance", "Float", mainLength),
                                               D::RefField("LightNodes", d.Refs(lightRefs)),
                                               D::RefField("StartParentLightNode", d.Ref("/lights/light_" + std::to_string(lightCount - 1))),
                                               D::RefField("EndParentLightNode", d.Ref("/lights/light_0"))})});
    const int shortcutPath = d.Actor(
        "shortcut", {d.Component("PathComponent", {D::RefField("PathNodesArray", d.Refs({d.Ref(base(shortcutIndex) + "/node")})),
                                                   D::Field("StartDistance", "Float", place.shortcutStart),
                                                   D::Field("EndDistance", "Float", place.shortcutStart + place.shortcut.Length()),
                                                   D::Field("StartMainPathDistance", "Float", place.shortcutStart),
                                                   D::Field("EndMainPathDistance", "Float", place.shortcutEnd),
                                                   D::RefField("StartParent", d.Ref("/paths/main")), D::RefField("EndParent", d.Ref("/paths/main")),
                                                   D::RefField("StartParentLightNode", d.Ref(lightAt(place.shortcutStart))),
                                                   D::RefField("EndParentLightNode", d.Ref(lightAt(place.shortcutEnd)))})});
    const int paths = d.Actor("paths", {d.Transform(0, 0, 0)}, {mainPath, shortcutPath});
    // The dome follows the camera across but not up: its horizon stands at the road's mean height.
    double skyHeight = 0;
    for (const V3& p : place.main.points)
        skyHeight += p.y / double(place.main.points.size());
    skyHeight = std::round(skyHeight);
    const int skydome = d.Actor("skydome", {d.Transform(0, 0, 0), d.Component("SkydomeComponent", {})},
                                {d.Actor("dome", {d.Transform(0, skyHeight, 0), MeshComponent(d, w.model, "sky")}),
                                 d.Actor("stars", {d.Transform(0, skyHeight, 0), MeshComponent(d, w.model, "stars")})});

    // Roadblocks a fifth, nine twentieths and three quarters round the lap.
    std::vector<int> roadblocks;
    for (const double f : {0.2, 0.45, 0.75})
    {
        const double distance = std::round(mainLength * f);
        const V3 c = place.main.Point(distance), t = place.main.Direction(distance);
        roadblocks.push_back(Roadblock(d, "roadblock_" + std::to_string(int(distance)), c.x, c.y + 0.6, c.z, t.x, t.z, w.model));
    }
    const int roadblockGroup = d.Actor("roadblocks", {d.Transform(0, 0, 0)}, roadblocks);

    // The start line, two check lines a third of the lap apart, the finish where the start is,
    // and the checkpoint modes' route of four lines round the lap (the last one the finish).
    std::vector<int> roots{track, paths, lightsActor, skydome, roadblockGroup};
    roots.push_back(CheckLine(d, "start_line", 0));
    roots.push_back(CheckLine(d, "check_1", std::round(mainLength / 3)));
    roots.push_back(CheckLine(d, "check_2", std::round(mainLength * 2 / 3)));
    roots.push_back(d.Actor("finish_line", {FixedPosition(d, "/paths/main", 0, 0)}));
    roots.push_back(d.Actor("check_lines", {d.Component("CheckLineListComponent", {D::RefField("CheckLines", d.Refs({d.Ref("/check_1"), d.Ref("/check_2")}))})}));
    std::vector<int> route;
    for (int k = 1; k <= 4; ++k)
    {
        const std::string name = "route_" + std::to_string(k);
        roots.push_back(CheckLine(d, name, k == 4 ? std::floor(mainLength) - 1 : std::round(mainLength * k / 4)));
        route.push_back(d.Ref("/" + name));
    }
    roots.push_back(d.Actor("checkpoint_route", {d.Component("CheckLineListComponent", {D::RefField("CheckLines", d.Refs(route))})}));

    const int data = d.Object({D::RefField("actors", d.Refs(roots))});
    d.SetRoot({D::RefField("asset", d.Struct("Asset", {D::RefField("data", data)}))});
    return d.Write(file);
}

// Height maps: every cell near a piece's centre line, at the height of the nearest centre point.
bool WriteHeights(const Layout& layout, const std::filesystem::path& file)
{
    std::vector<HeightSection> sections;
    for (const Piece& piece : layout.pieces)
        sections.push_back({piece.name, [&piece](double d) { return piece.Point(d); }, piece.Length(), [&piece](double x, double z) {
                                const double s = piece.line->Nearest(x, z, piece.from - 15, piece.to + 15, nullptr);
                                return piece.fork ? piece.fork->Height(x, z, s) : piece.line->Point(s).y;
                            }});
    return WriteHeightMaps(sections, kTrackHalfWidth, file);
}

} // namespace

bool WriteVariant(const std::string& placeName, const Variant& v, const std::filesystem::path& file)
{
    track_description::Variant prefab{placeName + "_" + v.tag, v.tag, {v.fog[0], v.fog[1], v.fog[2]}, v.fogNear, v.fogFar,
                                      {v.ambient[0], v.ambient[1], v.ambient[2]}, v.lights, {}};
    if (v.tag != "day")
        prefab.textureReplacements.push_back({"_day.m3g", "_" + v.tag + ".m3g"});
    prefab.copEnvMap = reflections::PicturePath(prefab.name, true);
    prefab.racerEnvMap = reflections::PicturePath(prefab.name, false);
    return track_description::WriteVariant(file, prefab);
}

MeshData SkyData(double radius, SkyFoot foot)
{
    MeshData m;
    const int around = 24, up = 8;
    // A dome open at the horizon stops at the first row whose texels, and the filter's
    // neighbours above them, all lie under the horizon (v 0.85 of 128 rows, and a texel and a
    // half): below it the picture is the one colour a race clears its frame to.
    int drawn = up;
    if (foot == SkyFoot::kHorizon)
        for (drawn = 1; drawn < up && double(drawn) / up < 0.85 + 1.5 / 128; ++drawn)
            ;
    // Just inside the camera's far clip: the sky draws after the track, depth-tested, and hides
    // whatever lies beyond it, which the fog has long turned to the horizon's colour.
    for (int j = 0; j <= up; ++j)
    {
        const double v = double(j) / up;                         // 0 zenith .. 1 below the horizon
        const double elevation = (0.85 - v) / 0.85 * kPi / 2;    // radians
        for (int i = 0; i <= around; ++i)
        {
            const double a = 2 * kPi * i / around;
            const double r = radius * std::cos(elevation);
            m.Vertex({r * std::cos(a), radius * std::sin(elevation) * 0.5, r * std::sin(a)}, double(i) / around, std::min(v, 0.995));
        }
    }
    for (int j = 0; j < drawn; ++j)
        for (int i = 0; i < around; ++i)
        {
            const int a = j * (around + 1) + i;
            m.Quad(a, a + 1, a + around + 2, a + around + 1);
        }
    if (foot != SkyFoot::kClosed)
    {
        // The rows below the last one drawn are left out with their vertices.
        m.points.resize(size_t(drawn + 1) * (around + 1));
        m.u.resize(m.points.size()), m.v.resize(m.points.size()), m.colours.resize(m.points.size());
        FaceInward(m);
        return m;
    }
    // Closed underneath in the colour under the horizon: where a camera high on a slope looks
    // past the land's far edge (its reach from the road) and under the dome's rim (which stands
    // at the road's mean height), the view meets the dome, not the clear colour.
    const int rim = up * (around + 1), nadir = m.Vertex({0, -radius * 0.5, 0}, 0.5, 0.995);
    for (int i = 0; i < around; ++i)
        m.triangles.insert(m.triangles.end(), {rim + i, rim + i + 1, nadir});
    FaceInward(m);
    return m;
}

MeshData StarsData()
{
    MeshData m;
    const double radius = 480;
    for (int k = 0; k < 220; ++k)
    {
        // Even over the sky above 8 degrees (as the dome rises: its height is halved), brighter
        // and fainter ones.
        const double a = 2 * kPi * Hash(k, 61), e = std::asin(0.14 + 0.86 * Hash(k, 62));
        const V3 at{radius * std::cos(e) * std::cos(a), radius * std::sin(e) * 0.5, radius * std::cos(e) * std::sin(a)};
        const double distance = std::sqrt(at.x * at.x + at.y * at.y + at.z * at.z);
        const V3 n{at.x / distance, at.y / distance, at.z / distance};
        // Two directions across the line of sight, each a star's half width: 0.12 to 0.2 degrees.
        const double half = distance * (0.0021 + 0.0014 * Hash(k, 63));
        V3 side{-n.z, 0, n.x};
        const double sideLength = std::sqrt(side.x * side.x + side.z * side.z);
        side = {side.x / sideLength * half, 0, side.z / sideLength * half};
        const V3 up{(n.y * side.z - n.z * side.y) * 1, (n.z * side.x - n.x * side.z) * 1, (n.x * side.y - n.y * side.x) * 1};
        const uint32_t alpha = uint32_t(std::lround(255 * (0.35 + 0.65 * Hash(k, 64))));
        const uint32_t colour = alpha << 24 | 0xFFFFF0;
        int corner[4];
        for (int c = 0; c < 4; ++c)
        {
            const double sx = (c == 1 || c == 2) ? 1 : -1, sy = c >= 2 ? 1 : -1;
            corner[c] = m.Vertex({at.x + side.x * sx + up.x * sy, at.y + side.y * sx + up.y * sy, at.z + side.z * sx + up.z * sy},
                                 0.5, 0.5, colour);
        }
        m.Quad(corner[0], corner[1], corner[2], corner[3]);
    }
    FaceInward(m);
    return m;
}

Picture StarPicture(const Variant& w)
{
    Picture picture = Paint(8, 8, [](double, double) { return Rgb{255, 255, 245}; });
    for (size_t i = 3; i < picture.rgba.size(); i += 4)
        picture.rgba[i] = w.stars ? 255 : 0;
    return picture;
}

namespace {

MeshData BarrierData()
{
    MeshData m;
    Box(m, {0, -0.6, 0}, 0, 2.0, 0.6, 0.3, kChevron);
    return m;
}

// A top view of the centre lines, walls and scenery, for the people who lay out the place.
bool WriteMap(const Place& place, const Layout& layout, const std::filesystem::path& file)
{
    double minX = 1e9, minZ = 1e9, maxX = -1e9, maxZ = -1e9;
    for (const V3& p : place.main.points)
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x), minZ = std::min(minZ, p.z), maxZ = std::max(maxZ, p.z);
    const double pad = 60, scale = 0.5; // pixels a metre
    const int width = int((maxX - minX + 2 * pad) * scale), height = int((maxZ - minZ + 2 * pad) * scale);
    std::vector<uint8_t> rgb(size_t(width) * height * 3, 0);
    double lo = 1e9, hi = -1e9;
    for (const V3& p : place.main.points)
        lo = std::min(lo, p.y), hi = std::max(hi, p.y);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const double h = place.ground(minX - pad + x / scale, minZ - pad + y / scale);
            const uint8_t c = Clamp8(60 + 140 * (h - lo) / std::max(1.0, hi - lo));
            uint8_t* q = &rgb[(size_t(y) * width + x) * 3];
            q[0] = c, q[1] = c, q[2] = Clamp8(c * 0.8);
        }
    auto dot = [&](double wx, double wz, uint8_t r, uint8_t g, uint8_t b) {
        const int x = int((wx - minX + pad) * scale), y = int((wz - minZ + pad) * scale);
        if (x >= 0 && y >= 0 && x < width && y < height)
        {
            uint8_t* q = &rgb[(size_t(y) * width + x) * 3];
            q[0] = r, q[1] = g, q[2] = b;
        }
    };
    for (const Prop& prop : place.props)
        dot(prop.position.x, prop.position.z, 40, 160, 40);
    for (const Piece& piece : layout.pieces)
        for (double s = 0; s < piece.Length(); s += 0.5)
        {
            const V3 c = piece.Point(s);
            const bool edge = int(s) % 2 == 0;
            dot(c.x, c.z, piece.shortcut ? 255 : 230, piece.shortcut ? 200 : 60, edge ? 40 : 200);
        }
    std::ofstream out(file, std::ios::binary);
    out << "P6\n" << width << " " << height << "\n255\n";
    out.write(reinterpret_cast<const char*>(rgb.data()), std::streamsize(rgb.size()));
    return bool(out);
}

} // namespace

namespace {

// The main road's pieces as the cars drive them.
std::vector<MeshData> MainRoads(const Place& place)
{
    std::vector<MeshData> roads;
    const Layout level(place, nullptr);
    for (const Piece& piece : level.pieces)
        if (!piece.shortcut)
            roads.push_back(RoadData(piece));
    return roads;
}

// The triangles of a mesh from `first` up to `end` (indices into its triangle list), with the
// vertices they use only.
MeshData PartOf(const MeshData& m, size_t first, size_t end)
{
    MeshData part;
    std::vector<int> number(m.points.size(), -1);
    for (size_t t = first; t < end && t < m.triangles.size(); ++t)
    {
        int& n = number[size_t(m.triangles[t])];
        if (n < 0)
            n = int(part.points.size()), part.points.push_back(m.points[size_t(m.triangles[t])]);
        part.triangles.push_back(n);
    }
    return part;
}

} // namespace

bool LayShortcutOnTheFork(Place& place)
{
    const ForkGround fork(place, place.shortcut, MainRoads(place));
    if (!fork.Contained())
    {
        std::fprintf(stderr, "track %s: the shortcut's ground still meets the main road's away from its ends\n", place.name.c_str());
        return false;
    }
    place.shortcutLaid = place.shortcut;
    place.shortcut = fork.Centre();
    return true;
}

bool WritePlace(const Place& place, const std::filesystem::path& root, const std::filesystem::path& descriptions)
{
    if (place.shortcutLaid.points.empty())
    {
        std::fprintf(stderr, "track %s: the shortcut was not laid on the fork\n", place.name.c_str());
        return false;
    }
    const ForkGround fork(place, place.shortcutLaid, MainRoads(place));
    const Layout layout(place, &fork);
    Writer writer{place, layout, "/published/tracks/" + place.name + "/" + place.name + ".m3g",
                  "/published/tracks/" + place.name + "/" + place.name + "_heights.sb", {}, {}};

    // Textures, one file a surface and time of day.
    const int skyline = place.name == "desert" ? 1 : 2;
    for (const Variant& v : place.variants)
    {
        const bool lit = v.tag != "day";
        const Picture pictures[] = {Tinted(RoadPicture(place.palette), v.tint),
                                    Tinted(GroundPicture(place.palette, place.name == "desert" ? 0 : 1), v.tint),
                                    AtlasPicture(place.palette, lit, v.tint), SkyPicture(v, skyline), StarPicture(v)};
        const char* kinds[] = {"road", "ground", "scenery", "sky", "stars"};
        const reflections::Sky sky{v.skyTop, v.skyHorizon, place.palette.ground, v.sunHeight > 0.02 ? v.sun : 0u, v.sunHeight, v.lights};
        if (!reflections::WritePictures(root, place.name + "_" + v.tag, sky))
            return false;
        for (size_t k = 0; k < std::size(kinds); ++k)
            if (!WriteTexture(root, TexturePath(place.name, kinds[k], v.tag), pictures[k]))
                return false;
    }

    // The model file: every piece's road, ground, props and walls, the sky and the roadblock.
    // The ground and the props come in stretches of about kStretch metres along the piece, each
    // its own mesh, so that the culler draws only the stretches in view.
    auto stretchesOf = [](const Piece& piece) { return std::max(1, int(std::lround(piece.Length() / kStretch))); };
    std::vector<std::vector<std::vector<Prop>>> propsOf(layout.pieces.size());
    for (size_t i = 0; i < layout.pieces.size(); ++i)
        propsOf[i].resize(size_t(stretchesOf(layout.pieces[i])));
    for (const Prop& prop : place.props)
    {
        size_t best = 0;
        double bestDistance = 1e18, bestAlong = 0;
        for (size_t i = 0; i < layout.pieces.size(); ++i)
        {
            double distance = 0;
            const double along =
                layout.pieces[i].line->Nearest(prop.position.x, prop.position.z, layout.pieces[i].from, layout.pieces[i].to, &distance);
            if (distance < bestDistance)
                bestDistance = distance, best = i, bestAlong = along - layout.pieces[i].from;
        }
        const Piece& piece = layout.pieces[best];
        const int count = stretchesOf(piece);
        const int stretch = std::clamp(int(std::floor(bestAlong / (piece.Length() / count))), 0, count - 1);
        propsOf[best][size_t(stretch)].push_back(prop);
    }
    midp::ReferenceCountedPointer<m3g::Group> model(new m3g::Group());
    size_t triangles[5] = {0, 0, 0, 0, 0}; // road, ground, props, walls, far props
    size_t roadFar = 0;                    // the road's coarser copies
    size_t groundDrawn[std::size(kGroundDetails)] = {}; // the ground each distance draws
    const std::string road = TexturePath(place.name, "road"), groundTexture = TexturePath(place.name, "ground"),
                      scenery = TexturePath(place.name, "scenery");
    // Which scenery meshes each stretch of road's cameras cannot see past the ground: the
    // meshes by piece and place in the piece's list, with their numbers in the table.
    ViewTable views;
    std::vector<std::vector<std::pair<size_t, size_t>>> viewed(layout.pieces.size());
    // The same for the parts of each piece's drawn road: a far stretch of road behind a hill is
    // as hidden as the ground about it.
    std::vector<std::vector<std::pair<size_t, size_t>>> roadViewed(layout.pieces.size());
    for (size_t i = 0; i < layout.pieces.size(); ++i)
    {
        const Piece& piece = layout.pieces[i];
        views.AddRoad(int(i), piece.Length(), [&piece](double d, double offset) { return Across(piece, d, offset); });
    }
    for (size_t i = 0; i < layout.pieces.size(); ++i)
    {
        const Piece& piece = layout.pieces[i];
        // What the cars drive ("_roadbed") and what is drawn ("_road"): the shortcut sunk under
        // the main road where they meet, the main road with the rows left out that lie on its
        // surface as laid.
        const MeshData driven = piece.shortcut ? ShortcutData(piece, 0.0) : RoadData(piece), walls = WallData(layout, piece);
        // In the scenery's stretches, which the culler draws only while in view, and in detail:
        // coarser copies of each stretch beyond their distances.
        const int count = stretchesOf(piece);
        std::vector<RoadCopy> copies;
        if (piece.shortcut)
        {
            // The coarser copy keeps rows and columns of the finer one's, so that it lies inside
            // the finer one's box: the two are drawn by their boxes' distances.
            ForkDetail detail;
            std::vector<double> rows;
            detail.rows = &rows;
            for (int k = 1; k < count; ++k)
                detail.stretchEnds.push_back(piece.Length() * k / count);
            copies.push_back({0, SeenFromAbove(ShortcutData(piece, kForkSink, detail))});
            detail.among = rows, detail.nearStep = kRowStep, detail.stride = 2;
            copies.push_back({kRoadDetails[1].nearDistance, SeenFromAbove(ShortcutData(piece, kForkSink, detail, true))});
        }
        else
        {
            // Each coarser copy keeps rows of the finer one's, so that it lies inside the finer
            // one's box (the two are drawn by their boxes' distances), and the rows about each
            // stretch's ends, so that its stretches end where the finer one's do.
            copies = RoadCopies(driven, 2, count, piece.Length(), [&piece](const V3& p) {
                return piece.line->Nearest(p.x, p.z, piece.from, piece.to, nullptr) - piece.from;
            });
        }
        std::vector<std::pair<double, double>> bands;
        MeshData roadData = RoadInDetail(copies, bands);
        roadData.twoSided = place.roadsSeenFromBelow;
        std::vector<track_description::RoadPart>& parts = writer.roadParts.emplace_back();
        for (size_t k = 0; k < bands.size(); ++k)
        {
            parts.push_back({bands[k].first, bands[k].second, {}, {}});
            (bands[k].first > 0 ? roadFar : triangles[0]) += (roadData.stretchEnds[k] - (k ? roadData.stretchEnds[k - 1] : 0)) / 3;
            roadViewed[i].push_back({k, views.AddMesh(PartOf(roadData, k ? roadData.stretchEnds[k - 1] : 0, roadData.stretchEnds[k]))});
        }
        model->AddChild(MakeMesh(piece.name + "_road", roadData, road).get());
        model->AddChild(MakeMesh(piece.name + "_roadbed", driven, road).get());
        views.AddGround(driven);
        model->AddChild(MakeMesh(piece.name + "_walls", walls, scenery).get());
        triangles[3] += walls.triangles.size() / 3;
        std::vector<SceneryMesh>& names = writer.scenery.emplace_back();
        for (int k = 0; k < count; ++k)
        {
            Piece stretch = piece;
            stretch.from = piece.from + piece.Length() * k / count;
            stretch.to = piece.from + piece.Length() * (k + 1) / count;
            MeshData props, far;
            for (const Prop& prop : propsOf[i][size_t(k)])
                AddProp(props, prop), AddFarProp(far, prop);
            const std::string suffix = "_" + std::to_string(k);
            // The ground in each detail that leaves rows out beyond the last one's; each drawn
            // from its distance to the next one's. The nearest one, as laid, is the camera's
            // line of sight.
            size_t fewest = 0;
            for (size_t level = 0; level < std::size(kGroundDetails); ++level)
            {
                const GroundDetail& detail = kGroundDetails[level];
                const MeshData ground = GroundData(place, layout, stretch, detail.tolerance);
                if (detail.nearDistance > 0 && ground.triangles.size() >= fewest)
                {
                    groundDrawn[level] += fewest / 3;
                    continue;
                }
                groundDrawn[level] += ground.triangles.size() / 3;
                if (detail.nearDistance > 0)
                    names.back().farDistance = detail.nearDistance;
                fewest = ground.triangles.size();
                const std::string name = detail.nearDistance > 0 ? "_groundfar" + std::to_string(int(detail.nearDistance)) : "_ground";
                names.push_back({piece.name + name + suffix, detail.nearDistance, 0, {}, {}});
                if (detail.nearDistance == 0)
                    views.AddGround(ground);
                viewed[i].push_back({names.size() - 1, views.AddMesh(ground)});
                // One step for every stretch, so that the edge two stretches share lies alike in both.
                model->AddChild(MakeMesh(names.back().mesh, ground, groundTexture, false, false, kGroundStep).get());
            }
            if (!props.triangles.empty())
            {
                // The full shapes near the camera; beyond, the far shapes, when any are left.
                names.push_back({piece.name + "_props" + suffix, 0, far.triangles.empty() ? 0 : kDetailDistance, {}, {}});
                viewed[i].push_back({names.size() - 1, views.AddMesh(props)});
                model->AddChild(MakeMesh(names.back().mesh, props, scenery).get());
                triangles[2] += props.triangles.size() / 3;
            }
            if (!far.triangles.empty())
            {
                names.push_back({piece.name + "_far" + suffix, kDetailDistance, 0, {}, {}});
                viewed[i].push_back({names.size() - 1, views.AddMesh(far)});
                model->AddChild(MakeMesh(names.back().mesh, far, scenery).get());
                triangles[4] += far.triangles.size() / 3;
            }
        }
    }
    size_t hiddenPairs = 0, hiddenNearPairs = 0;
    for (size_t i = 0; i < viewed.size(); ++i)
        for (const auto& [mesh, number] : viewed[i])
        {
            writer.scenery[i][mesh].hiddenNearFrom = views.HiddenNearFrom(number);
            std::string& hidden = writer.scenery[i][mesh].hiddenFrom;
            hidden = views.HiddenFrom(number);
            hiddenPairs += hidden.empty() ? 0 : size_t(std::count(hidden.begin(), hidden.end(), ',') + std::count(hidden.begin(), hidden.end(), ':'));
            const std::string& nearer = writer.scenery[i][mesh].hiddenNearFrom;
            hiddenNearPairs += nearer.empty() ? 0 : size_t(std::count(nearer.begin(), nearer.end(), ',') + std::count(nearer.begin(), nearer.end(), ':'));
        }
    for (size_t i = 0; i < roadViewed.size(); ++i)
        for (const auto& [part, number] : roadViewed[i])
        {
            track_description::RoadPart& record = writer.roadParts[i][part];
            record.hiddenFrom = views.HiddenFrom(number);
            record.hiddenNearFrom = views.HiddenNearFrom(number);
            hiddenPairs += record.hiddenFrom.empty() ? 0 : size_t(std::count(record.hiddenFrom.begin(), record.hiddenFrom.end(), ',') + std::count(record.hiddenFrom.begin(), record.hiddenFrom.end(), ':'));
            hiddenNearPairs += record.hiddenNearFrom.empty() ? 0 : size_t(std::count(record.hiddenNearFrom.begin(), record.hiddenNearFrom.end(), ',') + std::count(record.hiddenNearFrom.begin(), record.hiddenNearFrom.end(), ':'));
        }
    std::string groundByDistance;
    for (size_t level = 0; level < std::size(kGroundDetails); ++level)
        groundByDistance += (level ? ", " : "") + std::to_string(groundDrawn[level]) + " from " + std::to_string(int(kGroundDetails[level].nearDistance)) + " m";
    std::printf("%s: %zu pieces; triangles: road %zu (far %zu), ground %s, scenery %zu (far %zu), walls %zu; meshes hidden from a stretch of road %zu times (%zu more from a near view's)\n",
                place.name.c_str(), layout.pieces.size(), triangles[0], roadFar, groundByDistance.c_str(), triangles[2], triangles[4], triangles[3], hiddenPairs,
                hiddenNearPairs);
    model->AddChild(MakeMesh("sky", SkyData(490, SkyFoot::kRim), TexturePath(place.name, "sky"), true).get());
    model->AddChild(MakeMesh("stars", StarsData(), TexturePath(place.name, "stars"), false, true).get());
    model->AddChild(MakeMesh("barrier", BarrierData(), scenery).get());
    if (!WriteModel(root / writer.model.substr(1), {model.get()}))
        return false;

    std::filesystem::create_directories(descriptions);
    bool ok = WriteMap(place, layout, descriptions / (place.name + "_map.ppm")) && CheckDataBoxes(place, layout) && WriteScene(writer, descriptions / (place.name + ".scene.json")) &&
              WriteHeights(layout, descriptions / (place.name + "_heights.json"));
    for (const Variant& v : place.variants)
        ok = ok && WriteVariant(place.name, v, descriptions / (place.name + "_" + v.tag + ".prefabs.json"));
    if (!ok)
        std::fprintf(stderr, "track %s: a description could not be written\n", place.name.c_str());
    return ok;
}

} // namespace place
