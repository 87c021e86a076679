/*
 * Defines the named colours and the per-channel arithmetic for blending and multiplying colours.
 * Alpha is treated like the other three channels throughout, and results are cut down to whole
 * bytes, not rounded.
 */
#include "zo/Color.h"

#include <algorithm>

namespace zo {

// The constexpr constructor makes these constant-initialised, so static initialisers in other
// units can already read them.
const Color Color::INVISIBLE(0x00000000u);
const Color Color::BLACK(0xFF000000u);
const Color Color::GRAY(0xFF808080u);
const Color Color::LIGHT_GRAY(0xFFC0C0C0u);
const Color Color::DARK_GRAY(0xFF404040u);
const Color Color::WHITE(0xFFFFFFFFu);
const Color Color::RED(0xFFFF0000u);
const Color Color::YELLOW(0xFFFFFF00u);
const Color Color::GREEN(0xFF00FF00u);
const Color Color::CYAN(0xFF00FFFFu);
const Color Color::BLUE(0xFF0000FFu);
const Color Color::MAGENTA(0xFFFF00FFu);
const Color Color::DARK_RED(0xFF800000u);
const Color Color::DARK_GREEN(0xFF008000u);

namespace {

// From 0 to 255 at t = 0.5 gives 127.5, stored as 127.
uint8_t Lerp(uint8_t from, uint8_t to, float t)
{
    // Outside [0, 1] a channel leaves 0..255; it wraps like the byte it is stored in.
    return static_cast<uint8_t>(static_cast<int>(from + float(int(to) - int(from)) * t));
}

uint8_t Product(uint8_t x, uint8_t y)
{
    return static_cast<uint8_t>(static_cast<int>((x / 255.0f) * (y / 255.0f) * 255.0f));
}

uint8_t ClampedProduct(uint8_t x, uint8_t y)
{
    // The integer product is exact before the single division: 128 * 128 = 16384 gives 64.25, so
    // 64. The largest, 65025, gives exactly 255.
    const int value = static_cast<int>(float(int(x) * int(y)) / 255.0f);
    return static_cast<uint8_t>(std::clamp(value, 0, 255));
}

} // namespace

Color Color::Interpolate(const Color& from, const Color& to, float t)
{
    Color c;
    c.r = Lerp(from.r, to.r, t);
    c.g = Lerp(from.g, to.g, t);
    c.b = Lerp(from.b, to.b, t);
    c.a = Lerp(from.a, to.a, t);
    return c;
}

Color Color::Modulate(const Color& x, const Color& y)
{
    Color c;
    c.r = Product(x.r, y.r);
    c.g = Product(x.g, y.g);
    c.b = Product(x.b, y.b);
    c.a = Product(x.a, y.a);
    return c;
}

Color& Color::operator*=(const Color& other)
{
    if (other == WHITE)
        return *this;
    // Each channel reads only its own pair, so multiplying a colour by itself works.
    r = ClampedProduct(r, other.r);
    g = ClampedProduct(g, other.g);
    b = ClampedProduct(b, other.b);
    a = ClampedProduct(a, other.a);
    return *this;
}

} // namespace zo
