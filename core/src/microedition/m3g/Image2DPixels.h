#pragma once
// Reading an image's pixels on a thread other than the renderer's. The renderer lets an
// image's pixels go after its upload (Image2D::Discard), on its own thread, at any moment; a
// reader elsewhere (a texture pack scanning its pages as it loads, while the object cache
// hands the same page to a pack on show) reads them only through ReadMipMapData.

#include "microedition/m3g/Image2D.h"

#include <functional>

namespace m3g {

// Calls read with the storage of level and its byte size (as Image2D::GetMipMapData and
// GetMipMapDataSize give them) while no Discard can free it: null and 0 once it has.
void ReadMipMapData(const Image2D& image, int level, const std::function<void(const signed char*, int)>& read);

} // namespace m3g
