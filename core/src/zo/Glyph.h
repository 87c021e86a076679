#pragma once
// One cached character: which page texture and texture box to draw, where its quad lies
// relative to the pen on the baseline (logical pixels, y down), and how far the pen moves.

#include "zo/BaseRectangle.h"

#include "microedition/m3g/Texture2D.h"

#include <boost/intrusive_ptr.hpp>

namespace m3g {
}

namespace zo {

class IFont;

struct Glyph
{
    const IFont* font = nullptr; // the font that rendered it; not owned
    boost::intrusive_ptr<::m3g::Texture2D> texture;
    BaseRectangle<int> bounds;
    // Texture coordinates of the top-left and bottom-right corners (v grows upwards).
    float texLeft = 0.0f;
    float texTop = 0.0f;
    float texRight = 0.0f;
    float texBottom = 0.0f;
    float advance = 0.0f;
    char16_t character = 0;
};

} // namespace zo
