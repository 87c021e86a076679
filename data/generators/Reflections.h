#pragma once
// The race cars' reflection pictures of a place at one time of day: what a car's body and glass
// add to their colour, looked up by the facing of the surface to the camera (across: left to
// right; down: from turned away to facing). The upper part mirrors the variant's sky from its
// top to its horizon, with the sun's glint when it is up and the road lamps' spots when they are
// lit; the lower part the ground's colour, darker. Cop pictures are a little cooler, racer
// pictures a little warmer. The reflection adds to the paint, so the pictures stay dim (at most
// 60 of 255): brighter, they wash the paint out to pastel.

#include "zo/m3g/ModelWriter.h"

#include "microedition/m3g/Image2D.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace reflections {

struct Sky
{
    uint32_t top, horizon, ground; // 0xRRGGBB
    uint32_t sun;                  // 0: no sun shown
    double sunHeight;              // 0 horizon .. 1 overhead
    bool lamps;                    // road lamps lit
};

// The picture files of a variant ("/published/textures/envmaps/<variant>_cop.m3g" and
// "..._racer.m3g"), as the variant names them.
inline std::string PicturePath(const std::string& variant, bool cop)
{
    return "/published/textures/envmaps/" + variant + (cop ? "_cop.m3g" : "_racer.m3g");
}

inline std::vector<unsigned char> Picture(const Sky& sky, bool cop)
{
    constexpr int kSize = 64;
    constexpr double kHorizon = 0.55; // down the picture: above it the sky
    auto channel = [](uint32_t c, int k) { return double((c >> (16 - 8 * k)) & 0xFF) / 255.0; };
    const double tint[3] = {cop ? 0.85 : 1.0, 0.92, cop ? 1.0 : 0.82};
    std::vector<unsigned char> rgba;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            const double u = (x + 0.5) / kSize * 2.0 - 1.0, v = (y + 0.5) / kSize;
            for (int k = 0; k < 3; ++k)
            {
                double c;
                if (v < kHorizon)
                {
                    // The sky: its top at the picture's top, its horizon colour at the line.
                    const double t = v / kHorizon;
                    c = channel(sky.top, k) * (1.0 - t * t) + channel(sky.horizon, k) * t * t;
                    if (sky.sun != 0)
                    {
                        // The sun's glint, higher up the picture the higher it stands.
                        const double sv = kHorizon * (1.0 - sky.sunHeight) * 0.9, du = u - 0.35, dv = v - sv;
                        c += channel(sky.sun, k) * 0.9 * std::exp(-(du * du + dv * dv) / 0.012);
                    }
                }
                else
                {
                    // The ground, brightest at the horizon line.
                    const double t = (v - kHorizon) / (1.0 - kHorizon);
                    c = channel(sky.ground, k) * (0.55 - 0.3 * t) + channel(sky.horizon, k) * 0.4 * std::exp(-t * 12.0);
                }
                if (sky.lamps)
                {
                    // Two rows of lamp spots just above the horizon.
                    for (const double lu : {-0.7, -0.25, 0.2, 0.65})
                    {
                        const double du = u - lu, dv = v - (kHorizon - 0.08);
                        c += 0.55 * std::exp(-(du * du + dv * dv) / 0.0015) * (k == 2 ? 0.7 : 1.0);
                    }
                }
                c *= 1.0 - 0.25 * u * u;
                rgba.push_back(static_cast<unsigned char>(std::lround(std::clamp(c * tint[k], 0.0, 1.0) * 60.0)));
            }
            rgba.push_back(255);
        }
    return rgba;
}

// Writes both pictures of a variant below the data root.
inline bool WritePictures(const std::filesystem::path& root, const std::string& variant, const Sky& sky)
{
    for (const bool cop : {true, false})
    {
        std::vector<unsigned char> rgba = Picture(sky, cop);
        midp::ReferenceCountedPointer<m3g::Image2D> image(new m3g::Image2D());
        image->Set(m3g::Image2D::RGBA, 64, 64, false);
        image->Commit(rgba.data(), false);
        zo::m3g::ObjectList list;
        list.push_back(boost::intrusive_ptr<m3g::Object3D>(image.get()));
        std::vector<uint8_t> bytes;
        if (!zo::m3g::ModelWriter().Write(list, bytes))
            return false;
        const std::filesystem::path file = root / PicturePath(variant, cop).substr(1);
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!out)
            return false;
    }
    return true;
}

} // namespace reflections
