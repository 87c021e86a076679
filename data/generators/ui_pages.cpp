// ui_pages: draws the sample user-interface atlas pages as PNG files into a folder.
//   ui_pages <folder>
// Every shape is drawn in integer arithmetic, so the same program writes the same pixels on
// every machine. The boxes of each page are listed beside its pack's box list
// (data/published/texturepacks_ui/<pack>.json), which must agree with the rectangles here.

#include <plat/PngWriter.h>

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

namespace {

struct Canvas
{
    Canvas(int w, int h) : width(w), height(h), rgba(size_t(w) * h * 4, 0) {}

    void Set(int x, int y, uint32_t rgbaColour)
    {
        uint8_t* p = &rgba[(size_t(y) * width + x) * 4];
        p[0] = uint8_t(rgbaColour >> 24);
        p[1] = uint8_t(rgbaColour >> 16);
        p[2] = uint8_t(rgbaColour >> 8);
        p[3] = uint8_t(rgbaColour);
    }

    int width;
    int height;
    std::vector<uint8_t> rgba; // rows top-down
};

// A box with rounded corners of the radius, a border of one pixel in border and the inside
// in fill.
void RoundedBox(Canvas& c, int x0, int y0, int w, int h, int radius, uint32_t fill, uint32_t border)
{
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            // Distance (squared, in pixels) from the nearest corner centre when in a corner.
            const int cx = x < radius ? radius - 1 - x : (x >= w - radius ? x - (w - radius) : -1);
            const int cy = y < radius ? radius - 1 - y : (y >= h - radius ? y - (h - radius) : -1);
            const int d2 = (cx >= 0 && cy >= 0) ? cx * cx + cy * cy : -1;
            if (d2 >= radius * radius)
                continue; // outside the rounded corner
            const bool edge = x == 0 || y == 0 || x == w - 1 || y == h - 1 ||
                              (d2 >= (radius - 1) * (radius - 1));
            c.Set(x0 + x, y0 + y, edge ? border : fill);
        }
}

// A ring between the two radii (squared distances) round the centre of a size x size box,
// brighter towards one side so that turning it shows.
void Ring(Canvas& c, int x0, int y0, int size, int inner, int outer)
{
    const int centre2 = size - 1; // twice the centre, so that even sizes centre between pixels
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            const int dx = 2 * x - centre2;
            const int dy = 2 * y - centre2;
            const int d2 = dx * dx + dy * dy;
            if (d2 < 4 * inner * inner || d2 >= 4 * outer * outer)
                continue;
            const int shade = 96 + (159 * (x + size - y)) / (2 * size);
            c.Set(x0 + x, y0 + y, 0xFFFFFF00u | uint32_t(shade));
        }
}

// Copies the box's outermost pixels `margin` pixels outward (its corners into the corners), so
// that a picture stretched far beyond its size samples its own edge, not its neighbour, where
// the filter reaches past the box: a stretched panel keeps its rim to the edge, a small solid
// block stays solid out to the ends of whatever it fills.
void Extrude(Canvas& c, int x0, int y0, int w, int h, int margin)
{
    for (int y = y0 - margin; y < y0 + h + margin; ++y)
        for (int x = x0 - margin; x < x0 + w + margin; ++x)
        {
            if (x < 0 || y < 0 || x >= c.width || y >= c.height || (x >= x0 && x < x0 + w && y >= y0 && y < y0 + h))
                continue;
            const int sx = std::clamp(x, x0, x0 + w - 1);
            const int sy = std::clamp(y, y0, y0 + h - 1);
            const uint8_t* from = &c.rgba[(size_t(sy) * c.width + sx) * 4];
            std::copy(from, from + 4, &c.rgba[(size_t(y) * c.width + x) * 4]);
        }
}

bool WritePage(const std::string& folder, const char* name, const Canvas& page)
{
    std::string error;
    if (!plat::PngWriter::write(folder + "/" + name, page.width, page.height, page.rgba.data(), &error))
    {
        std::cerr << "ui_pages: " << error << "\n";
        return false;
    }
    return true;
}

// The race loading screen's backdrop, stretched over the whole screen behind its panels: a
// night road running to the horizon under hills, dark enough that the panels' white text reads
// over any part of it.
void RoadBackdrop(Canvas& c, int x0, int y0, int w, int h)
{
    const int horizon = h * 7 / 16;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            uint32_t colour = 0;
            if (y < horizon)
            {
                // The sky lightens towards the horizon; the hills rise in two humps.
                const int hill = horizon - 6 - (x * (w - x) % 97) / 40 - ((x / 9) % 5 == 0 ? 1 : 0);
                const int t = y * 255 / horizon;
                colour = y >= hill ? 0x1A2230FFu
                                   : (uint32_t(16 + t * 34 / 255) << 24 | uint32_t(22 + t * 40 / 255) << 16 |
                                      uint32_t(40 + t * 56 / 255) << 8 | 0xFFu);
            }
            else
            {
                // The road's half width grows from a point at the horizon to most of the width.
                const int depth = y - horizon; // 0 at the horizon
                const int half = 1 + depth * (w * 9 / 20) / (h - horizon);
                const int dx = x < w / 2 ? w / 2 - 1 - x : x - w / 2;
                const bool road = dx < half;
                const bool line = dx * 30 < half && (depth * depth / 24) % 2 == 0;
                const bool verge = !road && dx < half + 1 + depth / 8;
                // The centre line stays dim: the tap prompt pulses over it.
                colour = line ? 0x5C6066FFu : road ? 0x2E3238FFu : verge ? 0x5A2020FFu : 0x15221AFFu;
            }
            c.Set(x0 + x, y0 + y, colour);
        }
}

bool WriteLoadingPage(const std::string& folder)
{
    // The boxes stand apart, each with its edge copied two pixels round it: the panel and the
    // white block are stretched over hundreds of pixels.
    Canvas page(256, 256);
    RoundedBox(page, 0, 0, 48, 48, 8, 0x202830E0u, 0xC0C8D0FFu); // loading/panel.tif
    Extrude(page, 0, 0, 48, 48, 2);
    RoundedBox(page, 54, 2, 64, 12, 6, 0x30343AFFu, 0x80888FFFu); // loading/bar_empty.tif
    Extrude(page, 54, 2, 64, 12, 2);
    RoundedBox(page, 54, 20, 64, 12, 6, 0xF0A020FFu, 0xFFD070FFu); // loading/bar_full.tif
    Extrude(page, 54, 20, 64, 12, 2);
    Ring(page, 0, 56, 32, 10, 15); // loading/spinner.tif: its ring leaves the outer pixels clear,
                                   // so the pack stores it trimmed to (1, 57, 30, 30)
    for (int y = 0; y < 4; ++y)                                     // common/white.tif
        for (int x = 0; x < 4; ++x)
            page.Set(122 + x, 2 + y, 0xFFFFFFFFu);
    Extrude(page, 122, 2, 4, 4, 2);
    RoadBackdrop(page, 2, 130, 252, 124); // loading/backdrop.tif
    Extrude(page, 2, 130, 252, 124, 2);
    return WritePage(folder, "loading_page0.png", page);
}

// The dialogs' parts: the text panel (stretched by its layout), the veil, the round button
// with its ring, and a plain white block for tinted fills.
bool WriteDialogPage(const std::string& folder)
{
    // The panel, the veil and the white block are stretched over the screen: they stand apart
    // from the rest, each with its edge copied two pixels round it.
    Canvas page(128, 64);
    RoundedBox(page, 0, 0, 48, 48, 10, 0x202830F0u, 0x1E5AFFFFu); // dialog/panel.tif
    Extrude(page, 0, 0, 48, 48, 2);
    for (int y = 0; y < 4; ++y)                                   // dialog/veil.tif
        for (int x = 0; x < 4; ++x)
            page.Set(4 + x, 56 + y, 0x00000080u);
    Extrude(page, 4, 56, 4, 4, 2);
    RoundedBox(page, 56, 0, 40, 40, 20, 0x3A4450FFu, 0xDDE3EAFFu); // dialog/button.tif
    Ring(page, 96, 0, 32, 13, 16);                                   // dialog/button_ring.tif
    for (int y = 0; y < 4; ++y)                                      // common/white.tif
        for (int x = 0; x < 4; ++x)
            page.Set(16 + x, 56 + y, 0xFFFFFFFFu);
    Extrude(page, 16, 56, 4, 4, 2);
    return WritePage(folder, "dialog_page0.png", page);
}


// A disc of the radius round the centre of a size x size box, filled, with a rim of the
// width in the rim colour (0 for none).
void Disc(Canvas& c, int x0, int y0, int size, int radius, uint32_t fill, int rim, uint32_t rimColour)
{
    const int centre2 = size - 1;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            const int dx = 2 * x - centre2;
            const int dy = 2 * y - centre2;
            const int d2 = dx * dx + dy * dy;
            if (d2 >= 4 * radius * radius)
                continue;
            const bool onRim = rim > 0 && d2 >= 4 * (radius - rim) * (radius - rim);
            c.Set(x0 + x, y0 + y, onRim ? rimColour : fill);
        }
}

void Block(Canvas& c, int x0, int y0, int w, int h, uint32_t colour)
{
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            c.Set(x0 + x, y0 + y, colour);
}

// A triangle in the box pointing up (or down), white.
void Arrow(Canvas& c, int x0, int y0, int size, bool down)
{
    for (int y = 0; y < size; ++y)
    {
        const int row = down ? size - 1 - y : y;
        const int half = (row + 1) / 2;
        for (int x = size / 2 - half; x < size / 2 + half; ++x)
            c.Set(x0 + x, y0 + y, 0xFFFFFFFFu);
    }
}

// A triangle pointing right, white, in a size x size box with a margin all round.
void PlayArrow(Canvas& c, int x0, int y0, int size, int margin)
{
    const int height = size - 2 * margin;
    for (int y = 0; y < height; ++y)
    {
        const int half = std::min(y + 1, height - y); // rows from the tip's middle
        for (int x = 0; x < half * 2 && x < size - 2 * margin; ++x)
            c.Set(x0 + margin + x, y0 + margin + y, 0xFFFFFFFFu);
    }
}

// ---- smooth shapes -------------------------------------------------------------------------
// The countdown's figures and the power-ups' pictures are curved, so they are drawn with soft
// edges: every pixel is sampled at 4 x 4 points and its alpha is the share of points inside.
// Coordinates are in eighths of a pixel, which keeps every test in integers; shapes are
// written in half pixels (H) and scaled once.

constexpr int64_t H(int halfPixels)
{
    return int64_t(halfPixels) * 4;
}

struct FinePoint
{
    int64_t x, y;
};

// A stroke along a straight line, with round ends; w the half width.
struct Line
{
    FinePoint a, b;
    int64_t w;
};

// A stroke along a circle's arc from direction `from` clockwise on the screen (y down) to
// direction `to`, each one of the eight compass directions (components -1, 0 or 1); round ends.
struct Arc
{
    FinePoint centre;
    int64_t radius;
    int fromX, fromY, toX, toY;
    int64_t w;
};

struct Polygon
{
    std::vector<FinePoint> corners;
};

struct Round
{
    FinePoint centre;
    int64_t radius;
};

struct Shape
{
    std::vector<Line> lines;
    std::vector<Arc> arcs;
    std::vector<Polygon> polygons;
    std::vector<Round> discs;
};

int64_t Cross(int64_t ax, int64_t ay, int64_t bx, int64_t by)
{
    return ax * by - ay * bx;
}

bool NearLine(const Line& l, int64_t px, int64_t py)
{
    const int64_t vx = l.b.x - l.a.x, vy = l.b.y - l.a.y;
    const int64_t wx = px - l.a.x, wy = py - l.a.y;
    const int64_t along = wx * vx + wy * vy, length2 = vx * vx + vy * vy;
    const int64_t w2 = l.w * l.w;
    if (along <= 0 || length2 == 0)
        return wx * wx + wy * wy <= w2;
    if (along >= length2)
    {
        const int64_t bx = px - l.b.x, by = py - l.b.y;
        return bx * bx + by * by <= w2;
    }
    // The squared distance to the line, times its squared length.
    return (wx * wx + wy * wy) * length2 - along * along <= w2 * length2;
}

// The point at the radius in a compass direction: diagonals at 0.7071 of it on each axis.
FinePoint OnCircle(FinePoint centre, int64_t radius, int dx, int dy)
{
    const int64_t r = (dx != 0 && dy != 0) ? radius * 7071 / 10000 : radius;
    return {centre.x + dx * r, centre.y + dy * r};
}

bool NearArc(const Arc& a, int64_t px, int64_t py)
{
    const int64_t dx = px - a.centre.x, dy = py - a.centre.y;
    for (const FinePoint end : {OnCircle(a.centre, a.radius, a.fromX, a.fromY), OnCircle(a.centre, a.radius, a.toX, a.toY)})
        if ((px - end.x) * (px - end.x) + (py - end.y) * (py - end.y) <= a.w * a.w)
            return true;
    const int64_t d2 = dx * dx + dy * dy;
    const int64_t inner = std::max<int64_t>(a.radius - a.w, 0), outer = a.radius + a.w;
    if (d2 < inner * inner || d2 > outer * outer)
        return false;
    // Within the sweep: clockwise on the screen is a positive cross product with y down.
    const bool afterFrom = Cross(a.fromX, a.fromY, dx, dy) >= 0;
    const bool beforeTo = Cross(dx, dy, a.toX, a.toY) >= 0;
    if (Cross(a.fromX, a.fromY, a.toX, a.toY) > 0 || (a.fromX == -a.toX && a.fromY == -a.toY))
        return afterFrom && beforeTo; // half a turn or less
    // More than half a turn: everything but the sweep from `to` on to `from`.
    return !(Cross(a.toX, a.toY, dx, dy) > 0 && Cross(dx, dy, a.fromX, a.fromY) > 0);
}

bool InPolygon(const Polygon& p, int64_t px, int64_t py)
{
    bool inside = false;
    for (size_t i = 0, j = p.corners.size() - 1; i < p.corners.size(); j = i++)
    {
        const FinePoint a = p.corners[j], b = p.corners[i];
        if ((a.y > py) == (b.y > py))
            continue;
        const int64_t side = Cross(b.x - a.x, b.y - a.y, px - a.x, py - a.y);
        if ((b.y > a.y) ? side > 0 : side < 0)
            inside = !inside;
    }
    return inside;
}

bool InShape(const Shape& s, int64_t px, int64_t py)
{
    for (const Line& l : s.lines)
        if (NearLine(l, px, py))
            return true;
    for (const Arc& a : s.arcs)
        if (NearArc(a, px, py))
            return true;
    for (const Polygon& p : s.polygons)
        if (InPolygon(p, px, py))
            return true;
    for (const Round& d : s.discs)
        if ((px - d.centre.x) * (px - d.centre.x) + (py - d.centre.y) * (py - d.centre.y) <= d.radius * d.radius)
            return true;
    return false;
}

// The shape in white over the box, its coverage in the alpha.
void Paint(Canvas& c, int x0, int y0, int w, int h, const Shape& shape)
{
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            int hits = 0;
            for (int sy = 1; sy < 8; sy += 2)
                for (int sx = 1; sx < 8; sx += 2)
                    hits += InShape(shape, int64_t(x) * 8 + sx, int64_t(y) * 8 + sy) ? 1 : 0;
            if (hits > 0)
                c.Set(x0 + x, y0 + y, 0xFFFFFF00u | uint32_t(hits * 255 / 16));
        }
}

FinePoint P(int hx, int hy)
{
    return {H(hx), H(hy)};
}

// The countdown's figures, in their 40 x 56 boxes: the figure stands in the middle 28 x 40,
// so that it clears the disc's rim at any turn of the dial. Strokes 6 pixels wide.
Shape CountdownFigure(int figure)
{
    const int64_t w = H(6); // half of 6 pixels, in half pixels
    Shape s;
    switch (figure)
    {
    case 3:
        s.arcs.push_back({P(40, 38), H(16), -1, -1, 0, 1, w});
        s.lines.push_back({P(32, 54), P(40, 54), w});
        s.arcs.push_back({P(40, 72), H(18), 0, -1, -1, 1, w});
        break;
    case 2:
        s.arcs.push_back({P(40, 38), H(16), -1, -1, 1, 1, w});
        s.lines.push_back({OnCircle(P(40, 38), H(16), 1, 1), P(22, 90), w});
        s.lines.push_back({P(22, 90), P(58, 90), w});
        break;
    default: // 1
        s.lines.push_back({P(44, 22), P(44, 90), w});
        s.lines.push_back({P(44, 22), P(30, 34), w});
        s.lines.push_back({P(30, 90), P(58, 90), w});
        break;
    }
    return s;
}

// "GO" in the middle of its 84 x 56 box: two letters 18 x 32, strokes 5 pixels wide, each of
// two half circles joined by upright sides.
Shape CountdownGo()
{
    const int64_t w = H(5);
    Shape s;
    const int gx = 44, ox = 88, top = 24; // half pixels: the letters' left edges and top
    const int half = 13, left = 5, right = 31;     // the strokes' middle: radius, sides
    const int upper = top + 5 + half, lower = top + 64 - 5 - half; // the half circles' centres
    // G: open at the upper right, a bar in from the right at mid height.
    s.arcs.push_back({P(gx + 18, upper), H(half), -1, 0, 1, -1, w});
    s.lines.push_back({P(gx + left, upper), P(gx + left, lower), w});
    s.arcs.push_back({P(gx + 18, lower), H(half), 1, 0, -1, 0, w});
    s.lines.push_back({P(gx + right, lower), P(gx + right, top + 34), w});
    s.lines.push_back({P(gx + right, top + 34), P(gx + 20, top + 34), w});
    // O.
    s.arcs.push_back({P(ox + 18, upper), H(half), -1, 0, 1, 0, w});
    s.arcs.push_back({P(ox + 18, lower), H(half), 1, 0, -1, 0, w});
    s.lines.push_back({P(ox + left, upper), P(ox + left, lower), w});
    s.lines.push_back({P(ox + right, upper), P(ox + right, lower), w});
    return s;
}

// The power-ups' pictures, 20 x 20 each, white where the button tints them.
Shape PowerUpPicture(const char* name)
{
    const std::string n = name;
    Shape s;
    if (n == "overdrive") // two arrowheads, fast forward
    {
        s.polygons.push_back({{P(4, 8), P(20, 20), P(4, 32)}});
        s.polygons.push_back({{P(20, 8), P(36, 20), P(20, 32)}});
    }
    else if (n == "oilslick") // a drop over a splash
    {
        s.discs.push_back({P(20, 22), H(9)});
        s.polygons.push_back({{P(20, 3), P(12, 18), P(28, 18)}});
        s.lines.push_back({P(4, 35), P(36, 35), H(2)});
    }
    else if (n == "jammer") // a mast sending waves both ways
    {
        s.discs.push_back({P(20, 17), H(4)});
        s.lines.push_back({P(20, 20), P(20, 36), H(2)});
        s.arcs.push_back({P(20, 17), H(9), 1, -1, 1, 1, H(2)});
        s.arcs.push_back({P(20, 17), H(16), 1, -1, 1, 1, H(2)});
        s.arcs.push_back({P(20, 17), H(9), -1, 1, -1, -1, H(2)});
        s.arcs.push_back({P(20, 17), H(16), -1, 1, -1, -1, H(2)});
    }
    else if (n == "roadblock") // a barrier board with slanted bars on two legs
    {
        s.lines.push_back({P(4, 10), P(36, 10), H(2)});
        s.lines.push_back({P(4, 22), P(36, 22), H(2)});
        s.lines.push_back({P(4, 10), P(4, 22), H(2)});
        s.lines.push_back({P(36, 10), P(36, 22), H(2)});
        for (int x : {8, 18, 28})
            s.polygons.push_back({{P(x, 22), P(x + 5, 10), P(x + 10, 10), P(x + 5, 22)}});
        for (int x : {10, 30})
        {
            s.lines.push_back({P(x, 22), P(x, 35), H(2)});
            s.lines.push_back({P(x - 4, 35), P(x + 4, 35), H(2)});
        }
    }
    else if (n == "spikestrip") // a row of spikes on a strip
    {
        s.polygons.push_back({{P(3, 26), P(37, 26), P(37, 33), P(3, 33)}});
        for (int x = 3; x < 35; x += 8)
            s.polygons.push_back({{P(x, 27), P(x + 4, 8), P(x + 8, 27)}});
    }
    else // emp: a lightning bolt
    {
        s.polygons.push_back({{P(25, 2), P(8, 22), P(18, 22), P(14, 38), P(32, 16), P(22, 16)}});
    }
    return s;
}

// The tutorial's brake hint, pulsing over the brake's touch area in its 48 x 48 box: a brake
// pedal, its pad in three ribbed bars over the arm it swings on.
Shape BrakePedal()
{
    Shape s;
    for (int bar = 0; bar < 3; ++bar)
    {
        const int top = 10 + 16 * bar, bottom = top + 11, inset = 2 * bar;
        s.polygons.push_back({{P(18 + inset, top), P(78 - inset, top), P(76 - inset, bottom), P(20 + inset, bottom)}});
    }
    s.lines.push_back({P(48, 58), P(48, 80), H(4)});
    s.lines.push_back({P(48, 80), P(72, 88), H(4)});
    s.discs.push_back({P(72, 88), H(6)});
    return s;
}

// The tutorial's steering hint in its 40 x 40 box, which the hint turns to and fro: a steering
// wheel, its rim on three spokes (left, right and down) from the hub, so the turn reads.
Shape SteeringWheel()
{
    Shape s;
    const FinePoint hub = P(40, 40);
    s.arcs.push_back({hub, H(31), -1, 0, 1, 0, H(4)});
    s.arcs.push_back({hub, H(31), 1, 0, -1, 0, H(4)});
    s.lines.push_back({hub, P(9, 40), H(3)});
    s.lines.push_back({hub, P(71, 40), H(3)});
    s.lines.push_back({hub, P(40, 71), H(3)});
    s.discs.push_back({hub, H(8)});
    return s;
}

// The in-race HUD's parts: the minimap's disc, mask and marks, the health ring, the pedal,
// pause, camera and nitro icons, the car marker, the countdown disc and its figures, the
// power-up buttons' charge and pictures, the tutorial's brake pedal and steering wheel. Shapes
// are white where the layout tints them.
bool WriteInGamePage(const std::string& folder)
{
    Canvas page(256, 256);
    Disc(page, 0, 0, 96, 48, 0x00000000u, 3, 0xE0E4E8FFu); // hud/minimap_base.tif: the rim
    Disc(page, 96, 0, 104, 52, 0x00000000u, 6, 0xFFFFFFFFu); // hud/health_ring.tif
    Arrow(page, 200, 0, 16, false);                          // hud/minimap_arrow.tif
    Disc(page, 216, 0, 16, 7, 0xFFFFFFFFu, 0, 0);           // hud/minimap_icon.tif
    Arrow(page, 232, 0, 12, false);                          // hud/minimap_arrow_follow.tif
    Disc(page, 200, 16, 40, 20, 0xFFFFFFFFu, 0, 0);          // hud/minimap_mask.tif
    Block(page, 240, 16, 8, 8, 0xFFFFFFFFu);                 // hud/white.tif
    Block(page, 6, 104, 8, 32, 0xFFFFFFFFu);                 // hud/icon_pause.tif: two bars
    Block(page, 18, 104, 8, 32, 0xFFFFFFFFu);
    PlayArrow(page, 220, 160, 32, 4);                        // hud/icon_play.tif: the pause screen's resume
    Block(page, 32, 110, 32, 22, 0xFFFFFFFFu);               // hud/icon_camera.tif: body and lens
    Disc(page, 40, 113, 16, 7, 0x303030FFu, 0, 0);
    Disc(page, 64, 104, 32, 16, 0xFFFFFFFFu, 0, 0);          // hud/icon_nitro.tif
    Block(page, 96, 104, 8, 32, 0xFFFFFFFFu);                // hud/nitro_fill.tif
    Disc(page, 104, 104, 32, 16, 0x000000A0u, 2, 0xFFFFFFFFu); // hud/icon_nitro_bg.tif
    Arrow(page, 136, 104, 24, true);                         // hud/hud_car_marker_behind.tif
    Disc(page, 0, 136, 64, 32, 0x20242CE0u, 4, 0xFFFFFFFFu); // hud/count_disc.tif
    Paint(page, 64, 136, 40, 56, CountdownFigure(3));        // hud/count_3.tif
    Paint(page, 104, 136, 40, 56, CountdownFigure(2));       // hud/count_2.tif
    Paint(page, 144, 136, 40, 56, CountdownFigure(1));       // hud/count_1.tif
    Paint(page, 64, 200, 84, 56, CountdownGo());             // hud/count_go.tif
    Block(page, 0, 200, 64, 32, 0xFFFFFFFFu);                // hud/panel.tif
    Paint(page, 204, 56, 48, 48, BrakePedal());              // hud/tutorial_brake.tif
    Paint(page, 216, 119, 40, 40, SteeringWheel());          // hud/tutorial_steering.tif
    for (int n = 1; n <= 4; ++n)                             // hud/hud_car_marker_number1-4.tif:
        for (int bar = 0; bar < n; ++bar)                    // one bar per place
            Block(page, 160 + 12 * (n - 1) + 1 + 3 * bar, 106, 2, 12, 0xFFFFFFFFu);
    Block(page, 208, 104, 32, 6, 0x00000090u);               // hud/hud_damage_straight_empty.tif
    Block(page, 208, 112, 32, 6, 0xFFFFFFFFu);               // hud/hud_damage_straight_full.tif
    Block(page, 184, 140, 16, 8, 0xFFFFFFFFu);               // hud/car_icon.tif: body and cabin
    Block(page, 188, 136, 8, 4, 0xFFFFFFFFu);
    Block(page, 200, 142, 16, 4, 0xFFFFFFFFu);               // hud/minimap_checkpoint.tif: a bar across
    Ring(page, 148, 200, 32, 13, 16);                        // hud/minimap_ring.tif
    // A power-up button's charge: the inside of its frame, shown from the bottom up.
    Disc(page, 184, 152, 32, 14, 0xFFFFFFFFu, 0, 0);         // hud/powerup_fill.tif
    const char* const pictures[6] = {"overdrive", "oilslick", "jammer", "roadblock", "spikestrip", "emp"};
    for (int i = 0; i < 6; ++i)                              // hud/powerup_<name>.tif
        Paint(page, 184 + 22 * (i % 3), 196 + 22 * (i / 3), 20, 20, PowerUpPicture(pictures[i]));
    return WritePage(folder, "in_game_page0.png", page);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: ui_pages <folder>\n";
        return 2;
    }
    const bool loading = WriteLoadingPage(argv[1]);
    const bool dialog = WriteDialogPage(argv[1]);
    const bool inGame = WriteInGamePage(argv[1]);
    return loading && dialog && inGame ? 0 : 1;
}
