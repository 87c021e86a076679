#pragma once
// The engine's plain rectangle: four fields in the order x, y, width, height. Images keep
// the region that needs uploading again in one.

namespace m3g {

template <class T>
struct BaseRectangle
{
    T x{};
    T y{};
    T width{};
    T height{};

    friend bool operator==(const BaseRectangle&, const BaseRectangle&) = default;
};

} // namespace m3g
