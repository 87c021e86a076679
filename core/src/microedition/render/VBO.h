#pragma once
// The renderer's merge buffer: small static meshes that share a texture, pre-transformed to
// world space and drawn with one call.

#include <cstdint>
#include <vector>

namespace zo::m3g {

class VBO
{
public:
    // 24 bytes, interleaved as GL reads it: position, colour, texture coordinates.
    struct Vertex
    {
        float x, y, z;
        uint8_t r, g, b, a;
        float s, t;
    };
    static_assert(sizeof(Vertex) == 24);

    std::vector<Vertex> vertices;
    // Set whenever a new group starts; the GL renderer clears it when it draws the buffer.
    bool dirty = true;
};

} // namespace zo::m3g
