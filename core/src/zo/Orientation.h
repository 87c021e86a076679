#pragma once
// The screen orientation as the renderer sees it: how far the view is turned.

namespace zo {

struct Orientation
{
    // Degrees: 0, 90, 180 or -90.
    int m_Rotation = 0;
};

} // namespace zo
