#include <plat/PngWriter.h>

#include <png.h>

#include <cstring>

namespace plat {

namespace {

// Largest width or height written; keeps width * height * 4 far inside the address space.
constexpr int kMaxSide = 1 << 15;

bool pngFail(std::string* error, const std::string& reason) {
    if (error)
        *error = reason;
    return false;
}

} // namespace

bool PngWriter::write(const std::string& path, int width, int height, const uint8_t* rgba, std::string* error,
                      Packing packing) {
    if (!rgba)
        return pngFail(error, "no pixels");
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        return pngFail(error, "image size out of range");

    // The simplified interface reports errors through the image's message, with no long jump
    // through our frames.
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = PNG_FORMAT_RGBA;
    if (packing == Packing::Fast)
        image.flags |= PNG_IMAGE_FLAG_FAST;
    const png_int_32 stride = png_int_32(width) * 4;
    const int ok = png_image_write_to_file(&image, path.c_str(), 0, rgba, stride, nullptr);
    if (!ok) {
        const std::string reason = std::string("cannot write ") + path + ": " + image.message;
        png_image_free(&image);
        return pngFail(error, reason);
    }
    return true;
}

} // namespace plat
