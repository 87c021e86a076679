#pragma once
// zo::BaseRectangle<int> and zo::BaseRectangle<float>: x, y, width, height. The pixel
// rectangle of widgets, sprite drawing and text; the same type as the scene graph's.

#include "microedition/m3g/BaseRectangle.h"

namespace zo {

template <class T>
using BaseRectangle = ::m3g::BaseRectangle<T>;

} // namespace zo
