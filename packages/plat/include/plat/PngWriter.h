#pragma once

#include <cstdint>
#include <string>

namespace plat {

class PngWriter {
public:
    // How hard the pixels are packed; the image read back is the same either way.
    enum class Packing {
        Small, // the smallest file: for files that ship with the game
        Fast,  // about a quarter of the time for about a quarter more bytes: for frames that a
               // headless run writes many of
    };

    // Writes an 8-bit RGBA image, rows top-down, width * 4 bytes a row. False (with the
    // reason in error when given) for an empty or oversized image, a null buffer or a file
    // that cannot be written.
    static bool write(const std::string& path, int width, int height, const uint8_t* rgba,
                      std::string* error = nullptr, Packing packing = Packing::Small);
};

} // namespace plat
