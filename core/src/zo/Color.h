#pragma once
// The engine's 32-bit colour. Stored as the bytes red, green, blue, alpha (the order of the
// sprite batch's vertex colours, so a colour is copied into vertex data unchanged); given and
// taken as 0xAARRGGBB everywhere else.

#include <cstdint>

namespace zo {

class Color
{
public:
    static const Color INVISIBLE;
    static const Color BLACK;
    static const Color GRAY;
    static const Color LIGHT_GRAY;
    static const Color DARK_GRAY;
    static const Color WHITE;
    static const Color RED;
    static const Color YELLOW;
    static const Color GREEN;
    static const Color CYAN;
    static const Color BLUE;
    static const Color MAGENTA;
    static const Color DARK_RED;
    static const Color DARK_GREEN;

    constexpr Color() = default;
    // From 0xAARRGGBB.
    constexpr Color(uint32_t argb)
        : r(uint8_t(argb >> 16)), g(uint8_t(argb >> 8)), b(uint8_t(argb)), a(uint8_t(argb >> 24))
    {
    }

    constexpr uint32_t GetARGB() const { return uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | b; }
    void GetARGB(uint8_t& alpha, uint8_t& red, uint8_t& green, uint8_t& blue) const
    {
        alpha = a;
        red = r;
        green = g;
        blue = b;
    }
    // The stored bytes read as one little-endian word: 0xAABBGGRR.
    uint32_t GetStoredWord() const { return uint32_t(a) << 24 | uint32_t(b) << 16 | uint32_t(g) << 8 | r; }

    // Per channel trunc(from + (to - from) * t) in single precision; not clamped, so t is
    // expected in [0, 1].
    static Color Interpolate(const Color& from, const Color& to, float t);
    // Per channel trunc(a/255 * b/255 * 255).
    static Color Modulate(const Color& a, const Color& b);
    // Per channel trunc(this * other / 255), clamped; WHITE changes nothing.
    Color& operator*=(const Color& other);

    friend constexpr bool operator==(const Color& x, const Color& y) = default;

    // Storage order: red, green, blue, alpha.
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;
};

static_assert(sizeof(Color) == 4, "a colour is one vertex-colour entry");

} // namespace zo
