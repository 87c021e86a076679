// menu_pictures: draws the front end's atlas pages as PNG files into a folder: the stars,
// arrows, steppers' signs, event markers, lock and glow of "main_menu", the career discs of "main_menu_add" and
// the promotional page's picture (the page of every locale's "upsell_<locale>" pack: it holds no
// words, so one picture serves them all).
//   menu_pictures <folder>
// The boxes must agree with the packs' box lists (data/published/texturepacks_ui/main_menu.json,
// main_menu_add.json and the copies in stats_screens.json). The pictures are white on clear (the locked marker's middle black): the layouts stretch them over their
// entities' rectangles and tint them with the entities' colours. Shapes are sampled 4 x 4 a
// pixel in integer arithmetic (polygon corners are whole numbers), so the same program writes
// the same pixels everywhere.

#include <plat/PngWriter.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

namespace {

struct Canvas
{
    Canvas(int w, int h) : width(w), height(h), rgba(size_t(w) * h * 4, 0) {}

    int width;
    int height;
    std::vector<uint8_t> rgba; // rows top-down
};

// Coordinates inside a picture in 1/1000 of its side, from its centre.
struct Point
{
    int64_t x, y;
};
using Inside = std::function<bool(int64_t x, int64_t y)>;

// Fills the box at (x0, y0) of side size (w by h) white with the coverage of the shape as alpha.
void Draw(Canvas& c, int x0, int y0, int w, int h, const Inside& inside)
{
    constexpr int kSamples = 4;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int hits = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    // The sample's place in thousandths of the side, from the centre.
                    const int64_t px = (int64_t(x) * kSamples + sx) * 2000 / (int64_t(w) * kSamples) - 1000 + 1000 / (w * kSamples);
                    const int64_t py = (int64_t(y) * kSamples + sy) * 2000 / (int64_t(h) * kSamples) - 1000 + 1000 / (h * kSamples);
                    hits += inside(px, py);
                }
            uint8_t* p = &c.rgba[(size_t(y0 + y) * size_t(c.width) + size_t(x0 + x)) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = uint8_t(hits * 255 / (kSamples * kSamples));
        }
}

// Like Draw, but only the part of the shape where `light` holds is white; the rest is black, so
// that a tint (which multiplies) leaves it dark.
void DrawShaded(Canvas& c, int x0, int y0, int w, int h, const Inside& inside, const Inside& light)
{
    constexpr int kSamples = 4;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int hits = 0, lit = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    const int64_t px = (int64_t(x) * kSamples + sx) * 2000 / (int64_t(w) * kSamples) - 1000 + 1000 / (w * kSamples);
                    const int64_t py = (int64_t(y) * kSamples + sy) * 2000 / (int64_t(h) * kSamples) - 1000 + 1000 / (h * kSamples);
                    if (inside(px, py)) {
                        ++hits;
                        lit += light(px, py);
                    }
                }
            uint8_t* p = &c.rgba[(size_t(y0 + y) * size_t(c.width) + size_t(x0 + x)) * 4];
            p[0] = p[1] = p[2] = uint8_t(hits ? lit * 255 / hits : 0);
            p[3] = uint8_t(hits * 255 / (kSamples * kSamples));
        }
}

bool InPolygon(const std::vector<Point>& poly, int64_t x, int64_t y)
{
    bool in = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const Point& a = poly[i];
        const Point& b = poly[j];
        if ((a.y > y) != (b.y > y)) {
            // x < a.x + (y - a.y) (b.x - a.x) / (b.y - a.y), without division.
            const int64_t lhs = (x - a.x) * (b.y - a.y), rhs = (y - a.y) * (b.x - a.x);
            if (b.y > a.y ? lhs < rhs : lhs > rhs)
                in = !in;
        }
    }
    return in;
}

std::vector<Point> Scaled(const std::vector<Point>& poly, int64_t per1000, Point offset = {0, 0})
{
    std::vector<Point> out;
    for (const Point& p : poly)
        out.push_back({p.x * per1000 / 1000 + offset.x, p.y * per1000 / 1000 + offset.y});
    return out;
}

// A five-pointed star, point up, filling the box.
const std::vector<Point> kStar = {{0, -1000}, {247, -340}, {951, -309}, {399, 130}, {588, 809},
                                  {0, 420},   {-588, 809}, {-399, 130}, {-951, -309}, {-247, -340}};

bool InDisc(int64_t x, int64_t y, int64_t r) { return x * x + y * y <= r * r; }
bool InRing(int64_t x, int64_t y, int64_t inner, int64_t outer) { return InDisc(x, y, outer) && !InDisc(x, y, inner); }

// A soft round glow: alpha falling from the centre to the rim.
void Glow(Canvas& c, int x0, int y0, int size)
{
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const int64_t dx = (2 * x + 1 - size) * 1000 / size, dy = (2 * y + 1 - size) * 1000 / size;
            const int64_t d2 = dx * dx + dy * dy; // up to 2e6
            const int64_t k = d2 >= 1000000 ? 0 : 1000000 - d2;
            uint8_t* p = &c.rgba[(size_t(y0 + y) * size_t(c.width) + size_t(x0 + x)) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = uint8_t(k * k / 1000000 * 200 / 1000000);
        }
}

// An arrow head pointing right (a chevron with a filled point), turned by quarter turns.
bool InArrow(int64_t x, int64_t y, int turns)
{
    for (int t = 0; t < turns; ++t) {
        const int64_t nx = y, ny = -x; // a quarter turn back
        x = nx, y = ny;
    }
    static const std::vector<Point> chevron = {{-500, -800}, {-150, -800}, {650, 0}, {-150, 800}, {-500, 800}, {250, 0}};
    return InPolygon(chevron, x, y);
}

// A padlock: the body with a keyhole and the shackle above.
bool InLock(int64_t x, int64_t y)
{
    const bool body = x >= -650 && x <= 650 && y >= -150 && y <= 900;
    const bool keyhole = InDisc(x, y - 300, 140) || (x >= -60 && x <= 60 && y >= 300 && y <= 650);
    const bool shackle = y <= -150 && InRing(x, y + 150, 300, 520);
    const bool legs = y > -150 && y <= 0 && ((x >= -520 && x <= -300) || (x >= 300 && x <= 520));
    return (body && !keyhole) || shackle || legs;
}

// The cop career's disc: a ring of eight small stars inside a thin ring, a badge star in the middle.
bool InCopDisc(int64_t x, int64_t y)
{
    if (InRing(x, y, 900, 960))
        return true;
    // The small stars' centres, 8 round a circle of 700 (sin/cos of multiples of 45 degrees).
    static const Point centres[8] = {{0, -700}, {495, -495}, {700, 0}, {495, 495}, {0, 700}, {-495, 495}, {-700, 0}, {-495, -495}};
    static const std::vector<Point> small = Scaled(kStar, 140);
    for (const Point& c : centres)
        if (InPolygon(small, x - c.x, y - c.y))
            return true;
    static const std::vector<Point> badge = Scaled(kStar, 420, {0, 30});
    return InPolygon(badge, x, y);
}

// The racer career's disc: a rev counter's dial, its ticks over three quarters of the circle and
// the needle.
bool InRacerDisc(int64_t x, int64_t y)
{
    if (InRing(x, y, 900, 960))
        return true;
    // The dial's 28 ticks from the lower left round the top to the lower right: unit vectors in
    // thousandths, every fourth long.
    static const Point ticks[28] = {
        {-707, 707},  {-794, 607},  {-866, 500},  {-924, 383}, {-966, 259}, {-991, 131}, {-1000, 0},
        {-991, -131}, {-966, -259}, {-924, -383}, {-866, -500}, {-794, -607}, {-707, -707}, {-609, -793},
        {-500, -866}, {-383, -924}, {-259, -966}, {-131, -991}, {0, -1000},  {131, -991},  {259, -966},
        {383, -924},  {500, -866},  {609, -793},  {707, -707},  {794, -607},  {866, -500},  {924, -383}};
    for (int i = 0; i < 28; ++i) {
        const Point& u = ticks[i];
        const int64_t along = (x * u.x + y * u.y) / 1000, across = (x * -u.y + y * u.x) / 1000;
        const int64_t inner = i % 4 == 0 ? 600 : 720;
        if (along >= inner && along <= 840 && across >= -30 && across <= 30)
            return true;
    }
    // The needle towards the upper right, and its hub.
    const int64_t along = (x * 707 - y * 707) / 1000, across = (x * 707 + y * 707) / 1000;
    return InDisc(x, y, 110) || (along >= 0 && along <= 680 && std::llabs(across) <= 40 - along * 30 / 680);
}

// Lays the shape over the canvas in an opaque colour (0xRRGGBB) with its coverage, in pixels of
// the whole canvas: inside(x, y) takes the sample's place in 1/4 pixels.
void Paint(Canvas& c, uint32_t rgb, const std::function<bool(int64_t x, int64_t y)>& inside)
{
    constexpr int kSamples = 4;
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            int hits = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx)
                    hits += inside(int64_t(x) * kSamples + sx, int64_t(y) * kSamples + sy);
            if (hits == 0)
                continue;
            uint8_t* p = &c.rgba[(size_t(y) * size_t(c.width) + size_t(x)) * 4];
            const int channel[3] = {int(rgb >> 16) & 255, int(rgb >> 8) & 255, int(rgb) & 255};
            for (int k = 0; k < 3; ++k)
                p[k] = uint8_t((p[k] * (kSamples * kSamples - hits) + channel[k] * hits) / (kSamples * kSamples));
            p[3] = 255;
        }
}

// A car from the side facing right, its body's lower left corner at (x, y) (pixels, y down) and
// so long: the body, the cabin with its window, two wheels with rims, a light bar for the police.
void SideCar(Canvas& c, int64_t x, int64_t y, int64_t length, uint32_t body, bool police)
{
    const int64_t k = 4, X = x * k, Y = y * k, L = length * k, H = L * 22 / 100;
    const std::vector<Point> shell = {{X, Y},
                                      {X, Y - H * 80 / 100},
                                      {X + L * 6 / 100, Y - H},
                                      {X + L * 24 / 100, Y - H},
                                      {X + L * 36 / 100, Y - H * 190 / 100},
                                      {X + L * 66 / 100, Y - H * 190 / 100},
                                      {X + L * 80 / 100, Y - H * 105 / 100},
                                      {X + L * 97 / 100, Y - H * 90 / 100},
                                      {X + L, Y - H * 40 / 100},
                                      {X + L, Y}};
    Paint(c, body, [&](int64_t px, int64_t py) { return InPolygon(shell, px, py); });
    const std::vector<Point> window = {{X + L * 28 / 100, Y - H * 105 / 100}, {X + L * 38 / 100, Y - H * 175 / 100},
                                       {X + L * 64 / 100, Y - H * 175 / 100}, {X + L * 75 / 100, Y - H * 105 / 100}};
    Paint(c, 0x1C2430, [&](int64_t px, int64_t py) { return InPolygon(window, px, py); });
    if (police) {
        Paint(c, 0xF4F4F4, [&](int64_t px, int64_t py) { return py > Y - H * 70 / 100 && py < Y - H * 30 / 100 && InPolygon(shell, px, py); });
        Paint(c, 0xE02020, [&](int64_t px, int64_t py) { return px >= X + L * 40 / 100 && px < X + L * 51 / 100 && py >= Y - H * 215 / 100 && py < Y - H * 190 / 100; });
        Paint(c, 0x2050F0, [&](int64_t px, int64_t py) { return px >= X + L * 51 / 100 && px < X + L * 62 / 100 && py >= Y - H * 215 / 100 && py < Y - H * 190 / 100; });
    } else {
        Paint(c, 0xF4F4F4, [&](int64_t px, int64_t py) { return py > Y - H * 62 / 100 && py < Y - H * 50 / 100 && InPolygon(shell, px, py); });
    }
    Paint(c, 0xFFE08A, [&](int64_t px, int64_t py) { return px > X + L * 95 / 100 && py > Y - H * 85 / 100 && py < Y - H * 60 / 100 && InPolygon(shell, px, py); });
    Paint(c, 0xD01818, [&](int64_t px, int64_t py) { return px < X + L * 2 / 100 && py > Y - H * 75 / 100 && py < Y - H * 50 / 100 && InPolygon(shell, px, py); });
    for (const int64_t at : {L * 20 / 100, L * 80 / 100}) {
        const int64_t cx = X + at, r = H * 55 / 100;
        Paint(c, 0x141414, [&](int64_t px, int64_t py) { return (px - cx) * (px - cx) + (py - Y) * (py - Y) <= r * r; });
        Paint(c, 0xB8BCC4, [&](int64_t px, int64_t py) { return (px - cx) * (px - cx) + (py - Y) * (py - Y) <= r * r * 36 / 100; });
    }
}

// The promotional page's picture: a road at dusk running from the hills to the viewer, a racer
// ahead of a police car on it, in the picture's 800 x 420 proportions on a 512 x 256 page.
Canvas Promotion()
{
    Canvas c(512, 256);
    const int64_t k = 4, W = c.width * k, H = c.height * k, horizon = H * 52 / 100;
    // The sky in bands, darker upwards.
    const uint32_t sky[6] = {0x2A2458, 0x3C2E6A, 0x5A3A70, 0x8A4C6C, 0xC8685C, 0xF09A5C};
    for (int b = 0; b < 6; ++b)
        Paint(c, sky[b], [&](int64_t, int64_t y) { return y >= horizon * b / 6 && y < horizon * (b + 1) / 6 + 1; });
    Paint(c, 0xFFD890, [&](int64_t x, int64_t y) { return (x - W * 70 / 100) * (x - W * 70 / 100) + (y - horizon * 62 / 100) * (y - horizon * 62 / 100) <= (22 * k) * (22 * k); });
    // Two ranges of hills, the nearer darker, and the ground.
    auto hills = [&](int64_t x, int64_t height, int64_t period, int64_t phase) {
        const int64_t t = ((x + phase) % period) * 2000 / period - 1000; // -1000..1000
        return horizon - height + height * t * t / 2000000;
    };
    Paint(c, 0x4A3A5E, [&](int64_t x, int64_t y) { return y < horizon && y >= hills(x, 46 * k, 300 * k, 40 * k); });
    Paint(c, 0x2E2A40, [&](int64_t x, int64_t y) { return y < horizon && y >= hills(x, 26 * k, 170 * k, 90 * k); });
    Paint(c, 0x3C4A2C, [&](int64_t, int64_t y) { return y >= horizon; });
    // The road in perspective, its centre line in dashes.
    const int64_t vanish = W * 45 / 100;
    auto across = [&](int64_t y) { return (y - horizon) * 1000 / (H - horizon); }; // 0 at the horizon, 1000 at the bottom
    Paint(c, 0x4A4A50, [&](int64_t x, int64_t y) { return y >= horizon && std::llabs(x - vanish) * 1000 <= across(y) * (W * 62 / 100) + 4 * k * 1000; });
    Paint(c, 0xE8C22C, [&](int64_t x, int64_t y) {
        const int64_t a = across(y);
        return y >= horizon && std::llabs(x - vanish) * 1000 <= a * 10 * k + 1000 && (a * a / 25000) % 8 < 4;
    });
    // The racer ahead, the police car behind it, both near the viewer.
    SideCar(c, 250, 214, 170, 0xC82828, false);
    SideCar(c, 40, 238, 190, 0x1E2C5A, true);
    return c;
}

bool Write(const std::string& file, const Canvas& c)
{
    std::string error;
    if (!plat::PngWriter::write(file, c.width, c.height, c.rgba.data(), &error)) {
        std::cerr << "menu_pictures: " << error << "\n";
        return false;
    }
    return true;
}

bool Run(const std::string& folder)
{
    Canvas menu(256, 256);
    Draw(menu, 0, 0, 64, 64, [](int64_t x, int64_t y) { return InPolygon(kStar, x, y); });
    static const std::vector<Point> hollow = Scaled(kStar, 560, {0, 30});
    Draw(menu, 64, 0, 64, 64, [](int64_t x, int64_t y) { return InPolygon(kStar, x, y) && !InPolygon(hollow, x, y); });
    Draw(menu, 128, 0, 64, 64, [](int64_t x, int64_t y) { return InDisc(x, y, 980); });
    Draw(menu, 192, 0, 64, 64, [](int64_t x, int64_t y) { return InRing(x, y, 820, 980); });
    // Left, right, up, down: the right-pointing arrow turned by so many quarter turns.
    const int turns[4] = {2, 0, 3, 1};
    for (int i = 0; i < 4; ++i)
        Draw(menu, 32 * i, 64, 32, 32, [t = turns[i]](int64_t x, int64_t y) { return InArrow(x, y, t); });
    Draw(menu, 128, 64, 32, 32, InLock);
    Glow(menu, 160, 64, 64);
    // The steppers' signs: a bar, and the bar crossed by an upright one.
    const auto bar = [](int64_t x, int64_t y) { return x >= -700 && x <= 700 && y >= -130 && y <= 130; };
    Draw(menu, 64, 128, 32, 32, bar);
    Draw(menu, 96, 128, 32, 32, [bar](int64_t x, int64_t y) { return bar(x, y) || bar(y, x); });
    // A locked event's marker: a black disc in a light rim, so that the marker's tinted
    // padlock reads on it whatever the tint.
    DrawShaded(menu, 0, 128, 64, 64, [](int64_t x, int64_t y) { return InDisc(x, y, 980); },
               [](int64_t x, int64_t y) { return !InDisc(x, y, 860); });

    Canvas add(512, 128);
    Draw(add, 0, 0, 128, 128, [](int64_t x, int64_t y) { return InDisc(x, y, 990); });
    Draw(add, 128, 0, 128, 128, [](int64_t x, int64_t y) { return InRing(x, y, 900, 990); });
    Draw(add, 256, 0, 128, 128, InCopDisc);
    Draw(add, 384, 0, 128, 128, InRacerDisc);
    return Write(folder + "/main_menu_page0.png", menu) && Write(folder + "/main_menu_add_page0.png", add) &&
           Write(folder + "/upsell_page0.png", Promotion());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: menu_pictures <folder>\n";
        return 2;
    }
    return Run(argv[1]) ? 0 : 1;
}
