// Texture packs end to end: box lists and pages made into a model file by the pack writer,
// read back by the model-file reader and loaded as a zo::TexturePack; lookups (trimmed, 2x,
// duplicate names) and every malformed pack.

#include "TexturePackWriter.h"

#include "microedition/m3g/Group.h"
#include "microedition/m3g/Image2D.h"
#include "zo/MemoryInputStream.h"
#include "zo/TexturePack.h"
#include "zo/m3g/Loader.h"
#include "zo/m3g/ObjectCache.h"

#include <json/json.h>

#include <gtest/gtest.h>

#include <sstream>

namespace {

using zo::TexturePack;

Json::Value ParseJson(const std::string& text)
{
    Json::Value value;
    Json::CharReaderBuilder reader;
    std::istringstream in(text);
    std::string error;
    EXPECT_TRUE(Json::parseFromStream(reader, in, &value, &error)) << error;
    return value;
}

texpack::Page MakePage(int w, int h)
{
    texpack::Page page;
    page.width = w;
    page.height = h;
    page.rgba.assign(size_t(w) * h * 4, 0);
    for (int y = 0; y < h; ++y)
        page.rgba[(size_t(y) * w) * 4] = uint8_t(y); // the first column's red is its row
    return page;
}

// The root objects of a pack written from the box list and pages.
zo::m3g::ObjectList Roots(const std::string& boxes, std::vector<texpack::Page> pages)
{
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(texpack::WritePack(ParseJson(boxes), pages, bytes, error)) << error;
    zo::m3g::ObjectCache cache;
    zo::m3g::Loader loader(cache);
    return loader.Load(std::make_unique<zo::MemoryInputStream>(bytes.data(), bytes.size()), u"/", false);
}

TEST(TexturePack, LookupsTrimmedDenseAndDuplicate)
{
    const auto roots = Roots(R"({ "pages": ["a", "b"], "boxes": [
        { "name": "Button", "dest_rect": [10, 20, 50, 60] },
        { "name": "trimmed", "texture": 1, "dest_rect": [0, 0, 10, 10], "source_rect": [2, 3, 10, 10],
          "source_width": 16, "source_height": 16 },
        { "name": "dense", "dest_rect": [0, 0, 200, 100], "source_width": 200, "source_height": 100,
          "content_scale": 2 },
        { "name": "Button", "dest_rect": [0, 0, 1, 1] } ] })",
                             {MakePage(512, 256), MakePage(64, 64)});
    ASSERT_EQ(roots.size(), 2u);
    const auto pack = TexturePack::Load(roots);
    EXPECT_EQ(pack->GetImageCount(), 3u);

    const auto button = pack->GetImage(u"Button"); // the first of the two
    ASSERT_TRUE(button);
    EXPECT_FLOAT_EQ(button->textureBox[0], 0.01953125f);
    EXPECT_FLOAT_EQ(button->textureBox[1], 0.921875f);
    EXPECT_FLOAT_EQ(button->textureBox[2], 0.1171875f);
    EXPECT_FLOAT_EQ(button->textureBox[3], 0.6875f);
    EXPECT_EQ(button->width, 50);
    EXPECT_EQ(button->contentScale, 1);
    EXPECT_FALSE(pack->GetImage(u"button")); // exact units

    const auto trimmed = pack->GetImage(u"trimmed");
    ASSERT_TRUE(trimmed);
    EXPECT_EQ(trimmed->texture->GetImage(), roots[1].get()); // page 1
    EXPECT_EQ(trimmed->width, 16);
    EXPECT_EQ(trimmed->trimRect, (zo::BaseRectangle<int>{2, 3, 10, 10}));

    const auto dense = pack->GetImage(u"dense");
    EXPECT_EQ(dense->width, 100); // logical: the source size over the scale
    EXPECT_EQ(dense->height, 50);

    // The pages are stored bottom-up: the page's top row is the image's last.
    const auto* image = static_cast<m3g::Image2D*>(roots[0].get());
    const auto* pixels = reinterpret_cast<const uint8_t*>(image->GetMipMapData(0));
    EXPECT_EQ(pixels[(size_t(255) * 512) * 4], 0);
    EXPECT_EQ(pixels[0], 255);
}

TEST(TexturePack, OnlyImagesArePages)
{
    // Roots (group, image A, image B): page 1 is image B.
    auto roots = Roots(R"({ "pages": ["a", "b"], "boxes": [ { "name": "b", "texture": 1, "dest_rect": [0, 0, 4, 4] } ] })",
                       {MakePage(8, 8), MakePage(16, 16)});
    boost::intrusive_ptr<m3g::Group> group(new m3g::Group());
    group->SetUserData(TexturePack::kBoxDatabaseUserParameter, roots[0]->GetUserData(TexturePack::kBoxDatabaseUserParameter));
    roots.insert(roots.begin(), group);
    const auto pack = TexturePack::Load(roots);
    ASSERT_TRUE(pack->GetImage(u"b"));
    EXPECT_EQ(pack->GetImage(u"b")->texture->GetImage(), roots[2].get());
}

TEST(TexturePack, MalformedPacksAreEmptyOrLoseTheirBadBoxes)
{
    // No objects at all.
    EXPECT_EQ(TexturePack::Load(zo::m3g::ObjectList())->GetImageCount(), 0u);

    // No box database on the first object.
    boost::intrusive_ptr<m3g::Image2D> bare(new m3g::Image2D(m3g::Image2D::RGBA, 4, 4));
    EXPECT_EQ(TexturePack::Load(zo::m3g::ObjectList{bare})->GetImageCount(), 0u);

    // A box database that is not one.
    bare->SetUserData(TexturePack::kBoxDatabaseUserParameter, zo::MemoryBuffer("SBIN?", 5));
    EXPECT_EQ(TexturePack::Load(zo::m3g::ObjectList{bare})->GetImageCount(), 0u);

    // A page number past the pages, a negative one, a content scale of 0: those boxes go.
    const auto roots = Roots(R"({ "pages": ["a"], "boxes": [
        { "name": "past", "texture": 1, "dest_rect": [0, 0, 4, 4] },
        { "name": "negative", "texture": -1, "dest_rect": [0, 0, 4, 4] },
        { "name": "zero", "content_scale": 0, "dest_rect": [0, 0, 4, 4] },
        { "name": "good", "dest_rect": [0, 0, 4, 4] } ] })",
                             {MakePage(8, 8)});
    const auto pack = TexturePack::Load(roots);
    EXPECT_EQ(pack->GetImageCount(), 1u);
    EXPECT_TRUE(pack->GetImage(u"good"));
}

TEST(TexturePackWriter, RefusesMalformedBoxLists)
{
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_FALSE(texpack::WritePack(ParseJson(R"({ "boxes": [] })"), {}, bytes, error));
    EXPECT_FALSE(texpack::WritePack(ParseJson(R"({ "boxes": [ { "name": "x" } ] })"), {MakePage(4, 4)}, bytes, error));
    EXPECT_NE(error.find("boxes[0]"), std::string::npos);
    EXPECT_FALSE(texpack::WritePack(ParseJson(R"({ "boxes": [ { "name": "x", "dest_rect": [1, 2] } ] })"),
                                    {MakePage(4, 4)}, bytes, error));
}

} // namespace
