#pragma once

#include <cstdint>
#include <string>

namespace plat {

class PngWriter {
public:
    // Writes an 8-bit RGBA image, rows top-down, width * 4 bytes a row. False (with the
    // reason in error when given) for an empty or oversized image, a null buffer or a file
    // that cannot be written.
    static bool write(const std::string& path, int width, int height, const uint8_t* rgba,
                      std::string* error = nullptr);
};

} // namespace plat
