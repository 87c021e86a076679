/*
 * Reads a PNG file into a tightly packed buffer of four bytes per pixel, whatever format the file
 * uses, so that tests can look at single pixels.
 */
#pragma once
// Reads PNG files back for the tests, with libpng's own reader.

#include <png.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace plat::test {

struct PngImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba; // rows top-down

    // No range check. In an image 10 wide, pixel(2, 1) starts at byte (1 * 10 + 2) * 4 = 48.
    const uint8_t* pixel(int x, int y) const { return rgba.data() + (size_t(y) * width + x) * 4; }
};

inline bool readPng(const std::string& path, PngImage& out) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    // Set between the two calls: the first fills in the file's own format, and the second converts
    // to the one found here.
    image.format = PNG_FORMAT_RGBA;
    out.width = int(image.width);
    out.height = int(image.height);
    out.rgba.assign(PNG_IMAGE_SIZE(image), 0);
    if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    return true;
}

} // namespace plat::test
