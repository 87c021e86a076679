// ui_pages: draws the sample user-interface atlas pages as PNG files into a folder.
//   ui_pages <folder>
// Every shape is drawn in integer arithmetic, so the same program writes the same pixels on
// every machine. The boxes of each page are listed beside its pack's box list
// (data/published/texturepacks_ui/<pack>.json), which must agree with the rectangles here.

#include <plat/PngWriter.h>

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

bool WriteLoadingPage(const std::string& folder)
{
    Canvas page(128, 128);
    RoundedBox(page, 0, 0, 48, 48, 8, 0x202830E0u, 0xC0C8D0FFu); // loading/panel.tif
    RoundedBox(page, 48, 0, 64, 12, 6, 0x30343AFFu, 0x80888FFFu); // loading/bar_empty.tif
    RoundedBox(page, 48, 16, 64, 12, 6, 0xF0A020FFu, 0xFFD070FFu); // loading/bar_full.tif
    Ring(page, 0, 48, 32, 10, 15); // loading/spinner.tif: its ring leaves the outer pixels clear,
                                   // so the pack stores it trimmed to (1, 49, 30, 30)
    for (int y = 0; y < 4; ++y)                                     // common/white.tif
        for (int x = 0; x < 4; ++x)
            page.Set(120 + x, y, 0xFFFFFFFFu);
    return WritePage(folder, "loading_page0.png", page);
}

// The dialogs' parts: the text panel (stretched by its layout), the veil, the round button
// with its ring, and a plain white block for tinted fills.
bool WriteDialogPage(const std::string& folder)
{
    Canvas page(128, 64);
    RoundedBox(page, 0, 0, 48, 48, 10, 0x202830F0u, 0x1E5AFFFFu); // dialog/panel.tif
    for (int y = 0; y < 4; ++y)                                   // dialog/veil.tif
        for (int x = 0; x < 4; ++x)
            page.Set(48 + x, y, 0x00000080u);
    RoundedBox(page, 56, 0, 40, 40, 20, 0x3A4450FFu, 0xDDE3EAFFu); // dialog/button.tif
    Ring(page, 96, 0, 32, 13, 16);                                   // dialog/button_ring.tif
    for (int y = 0; y < 4; ++y)                                      // common/white.tif
        for (int x = 0; x < 4; ++x)
            page.Set(48 + x, 8 + y, 0xFFFFFFFFu);
    return WritePage(folder, "dialog_page0.png", page);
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
    return loading && dialog ? 0 : 1;
}
