// stats_screens: draws the statistics screens' atlas page, the achievement icons and the rank
// insignia, as a PNG file into a folder.
//   stats_screens <folder>
// The boxes must agree with the pack's box list (data/published/texturepacks_ui/
// stats_screens.json): icons 1 to 34 ("stats_screens/ui_achievement_NN.tif", 56 x 56) in rows
// of 18 from the top, then the insignia of ranks 01 to 10 of the cop and then the racer career
// ("stats_screens/ui_insignia_cop_NN.tif", "..._racer_NN.tif", 80 x 80) in rows of 12. Every
// shape is drawn in integer arithmetic, so the same program writes the same pixels everywhere.
//
// Icons and insignia are light on a dark edge: the screens tint them with the achievement's
// level colour or the career colour.

#include <plat/PngWriter.h>

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr int kPageWidth = 1024;
constexpr int kPageHeight = 512;
constexpr int kIcons = 34;
constexpr int kIconSize = 56;
constexpr int kIconsPerRow = 18;
constexpr int kRanks = 10;
constexpr int kInsigniaSize = 80;
constexpr int kInsigniaPerRow = 12;
constexpr int kInsigniaTop = 2 * kIconSize;

struct Canvas
{
    Canvas(int w, int h) : width(w), height(h), rgba(size_t(w) * h * 4, 0) {}

    void Set(int x, int y, uint32_t rgbaColour)
    {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return;
        uint8_t* p = &rgba[(size_t(y) * width + x) * 4];
        p[0] = uint8_t(rgbaColour >> 24);
        p[1] = uint8_t(rgbaColour >> 16);
        p[2] = uint8_t(rgbaColour >> 8);
        p[3] = uint8_t(rgbaColour);
    }

    void Box(int x0, int y0, int w, int h, uint32_t colour)
    {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                Set(x0 + x, y0 + y, colour);
    }

    int width;
    int height;
    std::vector<uint8_t> rgba; // rows top-down
};

// Segments a to g of the digits 0-9, bit 0 = a (top), clockwise, g the middle.
constexpr uint8_t kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

// One seven-segment digit of width w and height 2w - 1 with strokes of s pixels.
void Digit(Canvas& c, int x0, int y0, int w, int s, int digit, uint32_t colour)
{
    const int h = 2 * w - 1;
    const int mid = (h - s) / 2;
    const uint8_t on = kSegments[digit % 10];
    if (on & 0x01) c.Box(x0, y0, w, s, colour);
    if (on & 0x02) c.Box(x0 + w - s, y0, s, mid + s, colour);
    if (on & 0x04) c.Box(x0 + w - s, y0 + mid, s, h - mid, colour);
    if (on & 0x08) c.Box(x0, y0 + h - s, w, s, colour);
    if (on & 0x10) c.Box(x0, y0 + mid, s, h - mid, colour);
    if (on & 0x20) c.Box(x0, y0, s, mid + s, colour);
    if (on & 0x40) c.Box(x0, y0 + mid, w, s, colour);
}

// Two digits centred in a box of the size at (x0, y0).
void Number(Canvas& c, int x0, int y0, int size, int w, int s, int number, uint32_t colour)
{
    const int h = 2 * w - 1;
    const int left = x0 + (size - (2 * w + s)) / 2;
    const int top = y0 + (size - h) / 2;
    Digit(c, left, top, w, s, number / 10, colour);
    Digit(c, left + w + s, top, w, s, number % 10, colour);
}

// A box with corners cut round to the radius, its edge two pixels of edge colour.
void Badge(Canvas& c, int x0, int y0, int size, int radius, uint32_t fill, uint32_t edge)
{
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            const int cx = x < radius ? radius - 1 - x : (x >= size - radius ? x - (size - radius) : -1);
            const int cy = y < radius ? radius - 1 - y : (y >= size - radius ? y - (size - radius) : -1);
            const int d2 = cx >= 0 && cy >= 0 ? cx * cx + cy * cy : -1;
            if (d2 >= radius * radius)
                continue;
            const bool rim = x < 2 || y < 2 || x >= size - 2 || y >= size - 2 || d2 >= (radius - 2) * (radius - 2);
            c.Set(x0 + x, y0 + y, rim ? edge : fill);
        }
}

// An achievement icon: a light badge, a ring of as many notches as the number's last digit
// (ten for 0) and the number in the middle.
void Icon(Canvas& c, int x0, int y0, int number)
{
    Badge(c, x0, y0, kIconSize, 10, 0xF2F2F2FFu, 0x303030FFu);
    const int notches = number % 10 == 0 ? 10 : number % 10;
    for (int i = 0; i < notches; ++i)
        c.Box(x0 + 6 + i * 4, y0 + 6, 3, 5, 0x505050FFu);
    Number(c, x0, y0 + 4, kIconSize, 12, 3, number, 0x202020FFu);
}

// A rank insignia: the cop's a shield (square top, pointed foot), the racer's a disc; chevrons
// for the rank (one to five, then squares along the foot over five), and the rank number.
void Insignia(Canvas& c, int x0, int y0, bool cop, int rank)
{
    const int s = kInsigniaSize;
    for (int y = 0; y < s; ++y)
        for (int x = 0; x < s; ++x)
        {
            bool inside;
            if (cop)
            {
                // Foot from two thirds down: the half-width narrows to a point at the bottom.
                const int foot = 2 * s / 3;
                const int half = y < foot ? s / 2 : (s / 2) * (s - 1 - y) / (s - 1 - foot);
                inside = std::abs(2 * x - (s - 1)) <= 2 * half;
            }
            else
            {
                const int dx = 2 * x - (s - 1), dy = 2 * y - (s - 1);
                inside = dx * dx + dy * dy <= (s - 1) * (s - 1);
            }
            if (inside)
                c.Set(x0 + x, y0 + y, 0xECECECFFu);
        }
    const int chevrons = rank > 5 ? 5 : rank;
    for (int i = 0; i < chevrons; ++i)
    {
        const int top = y0 + 12 + i * 7;
        for (int k = 0; k < 20; ++k)
        {
            // Two arms meeting in a point below the middle.
            const int dy = k < 10 ? k / 2 : (19 - k) / 2;
            c.Box(x0 + s / 2 - 10 + k, top + dy, 1, 3, 0x303030FFu);
        }
    }
    const int squares = rank > 5 ? rank - 5 : 0;
    const int left = x0 + (s - (squares * 8 - 3)) / 2;
    for (int i = 0; i < squares; ++i)
        c.Box(left + i * 8, y0 + 65, 5, 5, 0x303030FFu);
    Number(c, x0, y0 + 16, s, 7, 2, rank, 0x202020FFu);
}

bool Run(const std::string& folder)
{
    Canvas page(kPageWidth, kPageHeight);
    for (int n = 1; n <= kIcons; ++n)
    {
        const int i = n - 1;
        Icon(page, (i % kIconsPerRow) * kIconSize, (i / kIconsPerRow) * kIconSize, n);
    }
    for (int career = 0; career < 2; ++career)
        for (int rank = 1; rank <= kRanks; ++rank)
        {
            const int i = career * kRanks + rank - 1;
            Insignia(page, (i % kInsigniaPerRow) * kInsigniaSize, kInsigniaTop + (i / kInsigniaPerRow) * kInsigniaSize,
                     career == 0, rank);
        }
    std::string error;
    if (!plat::PngWriter::write(folder + "/stats_screens_page0.png", page.width, page.height, page.rgba.data(), &error))
    {
        std::cerr << "stats_screens: " << error << "\n";
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: stats_screens <folder>\n";
        return 2;
    }
    return Run(argv[1]) ? 0 : 1;
}
