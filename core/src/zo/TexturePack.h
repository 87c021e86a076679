#pragma once
// Texture packs: atlases of named images. A pack is a model file whose image root objects are
// the atlas pages (numbered in root order) and whose first root object carries, as user
// parameter 500, an object database describing the boxes: a struct "Rectangle" (x, y, width,
// height) and a root array "boxes" of objects with "name", "texture" (page number),
// "source_width", "source_height", "content_scale", "source_rect" and "dest_rect".
//
// A pack is built once by Load and only read afterwards: no lock. Images keep themselves and
// their pages alive independently of the pack.

#include "zo/BaseRectangle.h"
#include "zo/KorvSTL.h"
#include "zo/String.h"
#include "zo/StringTable.h"

#include "microedition/m3g/Texture2D.h"

#include <boost/intrusive_ptr.hpp>

#include <memory>

namespace m3g {
class Object3D;
} // namespace m3g

namespace zo {

namespace m3g {
class ObjectCache;
}

// One named image of a pack: where its pixels lie on its page and its logical size.
class TextureImage
{
public:
    TextureImage(const boost::intrusive_ptr<::m3g::Texture2D>& page, int sourceWidth, int sourceHeight,
                 const BaseRectangle<int>& sourceRect, const BaseRectangle<int>& destRect, int contentScale);

    boost::intrusive_ptr<::m3g::Texture2D> texture;
    // u0, v0, u1, v1 on the page: v grows upwards, so v0 belongs to the top edge.
    float textureBox[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    int32_t width = 0;  // logical size of the whole image
    int32_t height = 0;
    BaseRectangle<int> trimRect; // where the stored pixels lie inside it, logical units
    int32_t contentScale = 1;    // atlas pixels per logical unit

    // Where the stored box shows, for a ring or frame with a clear middle: rectangles in
    // fractions of the box (x to the right, y down from its top edge). A linear sample at any
    // point outside them reads only texels that are zero in all four channels, which under the
    // blending of the HUD (alpha, additive, premultiplied) leaves the screen as it was. Empty
    // when the image shows over most of its box, or its page kept no pixels to look at.
    struct Piece
    {
        float x0, y0, x1, y1;
    };
    korvstl::vector<Piece> shownPieces;
};

class TexturePack
{
public:
    // The user parameter of the first root object that holds the box database.
    static constexpr int kBoxDatabaseUserParameter = 500;

    virtual ~TexturePack() = default;

    // A pack from the root objects of a model file. Never null: a file that is not a pack
    // (no objects, no box database) gives an empty pack, and a box that names no page or has
    // no content scale is left out, each with a line on the "TexturePack" channel.
    static std::shared_ptr<TexturePack> Load(const korvstl::vector<boost::intrusive_ptr<::m3g::Object3D>>& objects);
    // Load of the model file at the path, through the object cache.
    static std::shared_ptr<TexturePack> Load(const String& path, m3g::ObjectCache& cache);

    // The image of that name (exact UTF-16 units); empty when the pack has none.
    std::shared_ptr<TextureImage> GetImage(const String& name) const;

    size_t GetImageCount() const { return m_Images.size(); }

private:
    korvstl::hash_map<String, std::shared_ptr<TextureImage>, StringHashFnv1> m_Images;
};

} // namespace zo
