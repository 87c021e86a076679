// Faulty and hostile files: every one loads nothing (or, where the file simply ends at a
// section boundary, the sections before), logs one error, and reads nothing outside the file
// or the object table. The sanitizer build runs these too.

#include "zo/MemoryInputStream.h"
#include "zo/m3g/Loader.h"
#include "zo/m3g/ModelFileBuilder.h"
#include "zo/m3g/ModelWriter.h"
#include "zo/m3g/ObjectCache.h"
#include "zo/m3g/tests/ModelTestSupport.h"

#include "microedition/m3g/Group.h"
#include "microedition/m3g/Image2D.h"
#include "microedition/m3g/PolygonMode.h"
#include "microedition/m3g/VertexArray.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using zo::m3g::ModelFileBuilder;
using zo::m3g::ObjectList;
namespace record = zo::m3g::record;

// The cache and the loader are made for this one call, so no state passes from one damaged file to
// the next. The returned list keeps the roots alive after both are gone.
ObjectList LoadDamaged(const std::vector<uint8_t>& bytes)
{
    zo::m3g::ObjectCache cache;
    zo::m3g::Loader loader(cache);
    return loader.Load(std::make_unique<zo::MemoryInputStream>(bytes.data(), bytes.size()), u"/dir", true);
}

// A complete, valid record. Placed before a faulty one, it shows that an object already read is
// given up too when its file fails.
void ZeroPolygonMode(ModelFileBuilder& f)
{
    f.BeginObject(record::POLYGON_MODE);
    f.Object3DPart(0, "");
    for (int i = 0; i < 6; ++i)
        f.Byte(0);
    f.EndObject();
}

// A header, one section with a polygon mode (index 2), then the record under test.
std::vector<uint8_t> WithRecord(uint8_t type, const std::function<void(ModelFileBuilder&)>& body)
{
    // Only the body can be at fault: the header, the polygon mode and the framing are well formed.
    // The polygon mode takes index 2, so the record under test has index 3, and 2 is the highest
    // index it may refer to.
    ModelFileBuilder f;
    f.Header();
    f.BeginSection();
    ZeroPolygonMode(f);
    f.BeginObject(type);
    body(f);
    f.EndObject();
    f.EndSection();
    return f.GetBytes();
}

// Where the header's section ends and the next section begins.
size_t HeaderEnd()
{
    // Measured from the builder instead of written as a number, so the offsets patched below
    // follow any change to the header it writes.
    ModelFileBuilder header;
    header.Header();
    return header.GetSize();
}

// The common first part of a record, for cases whose fault lies further on. Cases that damage this
// part write its fields themselves.
void Object3D(ModelFileBuilder& f)
{
    f.Object3DPart(0, "");
}

// The stated pixel length and the number of pixel bytes written are separate, so a case can make
// them disagree. The palette is given in bytes: 3 is one RGB entry.
void Image(ModelFileBuilder& f, int format, bool isMutable, int width, int height, int palette, int pixels,
           int pixelBytesPresent)
{
    Object3D(f);
    f.Byte(static_cast<uint8_t>(format));
    f.Bool(isMutable);
    f.Int32(width);
    f.Int32(height);
    // A mutable image's record ends with its size. It carries no pixels, so a few bytes can ask
    // for any amount of storage.
    if (isMutable)
        return;
    f.Int32(palette);
    for (int i = 0; i < palette; ++i)
        f.Byte(0);
    f.Int32(pixels);
    for (int i = 0; i < pixelBytesPresent; ++i)
        f.Byte(0);
}

// The text names the case in a failure message. The file is made by a function, so it is built
// only when its turn comes.
struct BadFile
{
    const char* what;
    std::function<std::vector<uint8_t>()> make;
};

std::vector<BadFile> BadFiles()
{
    return {
        {"a record longer than its section",
         [] {
             auto bytes = WithRecord(record::POLYGON_MODE, [](ModelFileBuilder& g) { Object3D(g); });
             // The polygon mode's length, the first record of the second section.
             int32_t huge = 1 << 20;
             // The 9 bytes are the section's header, one byte and two 4-byte lengths; the 1 is the
             // record's type byte, after which its length stands.
             std::memcpy(bytes.data() + HeaderEnd() + 9 + 1, &huge, 4);
             return bytes;
         }},
        {"a section longer than the file",
         [] {
             auto bytes = WithRecord(record::POLYGON_MODE, [](ModelFileBuilder& g) { Object3D(g); });
             // This is 15 short of the largest int, so adding the section's own offset to it
             // passes the int range. An end computed in 32 bits would wrap and seem to lie inside
             // the file.
             int32_t huge = 0x7FFFFFF0;
             std::memcpy(bytes.data() + HeaderEnd() + 1, &huge, 4);
             return bytes;
         }},
        {"a section too short for a record",
         [] {
             auto bytes = WithRecord(record::POLYGON_MODE, [](ModelFileBuilder& g) { Object3D(g); });
             // A section spends 13 bytes on itself, 9 for its header and 4 for its checksum, so a
             // total of 4 does not even cover those. Subtracting them without a check gives a
             // negative length.
             int32_t tiny = 4;
             std::memcpy(bytes.data() + HeaderEnd() + 1, &tiny, 4);
             return bytes;
         }},
        {"a negative record length",
         [] {
             auto bytes = WithRecord(record::POLYGON_MODE, [](ModelFileBuilder& g) { Object3D(g); });
             // A record's type and length take 5 bytes, so stepping on by -5 leads back to the
             // record's own start, and a reader that trusted it would never get past this record.
             int32_t negative = -5;
             std::memcpy(bytes.data() + HeaderEnd() + 9 + 1, &negative, 4);
             return bytes;
         }},
        {"a record that reads past its end",
         [] { return WithRecord(record::POLYGON_MODE, [](ModelFileBuilder& g) { Object3D(g); }); }},
        {"a track count beyond the record",
         [] {
             return WithRecord(record::POLYGON_MODE, [](ModelFileBuilder& g) {
                 g.Int32(0);
                 // After the user id, 2^28 tracks of 4 bytes each would be 1 GiB. The count has to
                 // be held against the bytes left before anything is reserved for it.
                 g.Int32(1 << 28);
             });
         }},
        {"a user parameter longer than the record",
         [] {
             return WithRecord(record::POLYGON_MODE, [](ModelFileBuilder& g) {
                 g.Int32(0);
                 g.Int32(0);
                 g.Int32(1);
                 g.Int32(0);
                 // The one parameter states 1000 bytes and three follow.
                 g.Int32(1000);
                 g.Raw("abc", 3);
             });
         }},
        {"a reference to a later record",
         [] {
             return WithRecord(record::GROUP, [](ModelFileBuilder& g) {
                 Object3D(g);
                 g.Bool(false);
                 g.Bool(false);
                 g.Bool(true);
                 g.Bool(true);
                 g.Byte(255);
                 g.Int32(-1);
                 g.Bool(false);
                 g.Int32(1);
                 // References may only point back to objects already read. The record's own index
                 // is the smallest that breaks this, so it catches a check that is off by one.
                 g.ObjectIndex(3); // this record's own index
             });
         }},
        {"a negative reference",
         [] {
             return WithRecord(record::SUBMESH, [](ModelFileBuilder& g) {
                 Object3D(g);
                 // Index 0 is the null entry and a valid reference, as the second one here shows,
                 // so a negative index must be refused and not taken as null.
                 g.ObjectIndex(-2);
                 g.ObjectIndex(0);
             });
         }},
        {"a reference beyond the table",
         [] {
             return WithRecord(record::SUBMESH, [](ModelFileBuilder& g) {
                 Object3D(g);
                 // The largest int: a bound check that first adds one to the index would overflow
                 // and let it through.
                 g.ObjectIndex(0x7FFFFFFF);
                 g.ObjectIndex(0);
             });
         }},
        {"explicit indices beyond the record",
         [] {
             return WithRecord(record::TRIANGLE_STRIP_ARRAY, [](ModelFileBuilder& g) {
                 Object3D(g);
                 g.Byte(zo::m3g::encoding::INDICES_EXPLICIT_32);
                 // Times 4 bytes this is 0x80000000, which is negative as a 32-bit int and would
                 // pass for less than what is left in the record.
                 g.Int32(0x20000000);
             });
         }},
        {"implicit strips that would make a huge list",
         [] {
             return WithRecord(record::TRIANGLE_STRIP_ARRAY, [](ModelFileBuilder& g) {
                 Object3D(g);
                 g.Byte(zo::m3g::encoding::INDICES_IMPLICIT_8);
                 g.Byte(0);
                 // The strip lengths are all present, 16,000 bytes of them, so comparing with the
                 // record's size finds nothing wrong. As a triangle list each strip gives 65,533
                 // triangles, in all 786,396,000 indices, so the expanded size needs a limit of
                 // its own.
                 const int strips = 4000;
                 g.Int32(strips);
                 for (int i = 0; i < strips; ++i)
                     g.Int32(65535);
             });
         }},
        {"vertices beyond the record",
         [] {
             return WithRecord(record::VERTEX_ARRAY, [](ModelFileBuilder& g) {
                 Object3D(g);
                 g.Byte(m3g::VertexArray::FLOAT);
                 g.Byte(255);
                 g.Byte(0);
                 // 32,767 vertices of 255 floats are 33,422,340 bytes, and the record ends here.
                 g.Int16(32767);
             });
         }},
        {"many unread vertex arrays asking for storage",
         [] {
             ModelFileBuilder f;
             f.Header();
             f.BeginSection();
             // Each of these short records asks for 33,422,340 bytes, together 267,378,720, so
             // what counts is the sum over the file and not just one array.
             for (int i = 0; i < 8; ++i)
             {
                 f.BeginObject(record::VERTEX_ARRAY);
                 Object3D(f);
                 f.Byte(m3g::VertexArray::FLOAT);
                 f.Byte(255);
                 f.Byte(7);
                 f.Int16(32767);
                 f.EndObject();
             }
             f.EndSection();
             return f.GetBytes();
         }},
        {"keyframes beyond the record",
         [] {
             return WithRecord(record::KEYFRAME_SEQUENCE, [](ModelFileBuilder& g) {
                 Object3D(g);
                 g.Byte(176);
                 g.Byte(192);
                 g.Byte(0);
                 g.Int32(0);
                 g.Int32(0);
                 g.Int32(0);
                 // The product is 2^32, which is 0 in 32 bits: a wrapped size would look like a
                 // sequence without data.
                 g.Int32(0x10000); // components
                 g.Int32(0x10000); // keyframes
             });
         }},
        {"unread keyframes asking for storage",
         [] {
             return WithRecord(record::KEYFRAME_SEQUENCE, [](ModelFileBuilder& g) {
                 Object3D(g);
                 g.Byte(176);
                 g.Byte(192);
                 g.Byte(9);
                 g.Int32(0);
                 g.Int32(0);
                 g.Int32(0);
                 // The product of the two counts still fits a signed 64-bit integer, but at 4
                 // bytes a value the size does not, so widening the multiplication is not enough.
                 g.Int32(0x7FFFFFFF);
                 g.Int32(0x7FFFFFFF);
             });
         }},
        {"float keyframes without keyframes but with a huge component count",
         [] {
             return WithRecord(record::KEYFRAME_SEQUENCE, [](ModelFileBuilder& g) {
                 Object3D(g);
                 g.Byte(176);
                 g.Byte(192);
                 g.Byte(0); // float keyframes
                 g.Int32(0);
                 g.Int32(0);
                 g.Int32(0);
                 // With no keyframes the data size is 0 whatever the component count, so a check
                 // of the product passes. The component count must be bounded by itself.
                 g.Int32(0x3F800000); // components
                 g.Int32(0);          // keyframes
             });
         }},
        {"an image with fewer pixel bytes than its size",
         [] {
             return WithRecord(record::IMAGE_2D, [](ModelFileBuilder& g) {
                 // The stated length matches the bytes present, so only the image's size shows the
                 // fault: 64 * 64 * 4 is 16,384 bytes.
                 Image(g, m3g::Image2D::RGBA, false, 64, 64, 0, 16, 16);
             });
         }},
        {"a compressed image with a tiny chain",
         [] {
             return WithRecord(record::IMAGE_2D, [](ModelFileBuilder& g) {
                 // Eight bytes are a single 4 x 4 block, enough for the smallest levels of a chain
                 // but not for a first level of 8192 x 8192.
                 Image(g, m3g::Image2D::ATC_RGB, false, 8192, 8192, 0, 8, 8);
             });
         }},
        {"an image too large for its level to be counted",
         [] {
             return WithRecord(record::IMAGE_2D, [](ModelFileBuilder& g) {
                 // 32,768 * 32,768 * 4 is 2^32, which wraps to 0 in 32 bits, and 16 bytes would
                 // then seem plenty.
                 Image(g, m3g::Image2D::RGBA, false, 32768, 32768, 0, 16, 16);
             });
         }},
        {"a palette image of width 0 with too few indices",
         [] {
             return WithRecord(record::IMAGE_2D, [](ModelFileBuilder& g) {
                 // Multiplied out, 0 x 2 needs no index at all, and the one byte given would be
                 // enough. With the empty side counted as 1 two are needed.
                 Image(g, m3g::Image2D::RGB, false, 0, 2, 3, 1, 1);
             });
         }},
        {"an image of height 0 with too few pixels",
         [] {
             return WithRecord(record::IMAGE_2D, [](ModelFileBuilder& g) {
                 // The same for the other side and without a palette: counted as 3 x 1 the image
                 // needs 12 bytes, and 4 are given.
                 Image(g, m3g::Image2D::RGBA, false, 3, 0, 0, 4, 4);
             });
         }},
        {"a negative image side",
         [] {
             return WithRecord(record::IMAGE_2D, [](ModelFileBuilder& g) {
                 // The size comes out negative, so a test for enough pixel bytes alone would
                 // accept the empty data.
                 Image(g, m3g::Image2D::RGB, false, -1, 4, 0, 0, 0);
             });
         }},
        {"a pixel length beyond the record",
         [] {
             return WithRecord(record::IMAGE_2D, [](ModelFileBuilder& g) {
                 // The three bytes present are all that a 1 x 1 RGB image needs; the fault is in
                 // the stated length alone.
                 Image(g, m3g::Image2D::RGB, false, 1, 1, 0, 0x7FFFFFFF, 3);
             });
         }},
        {"mutable images asking for storage",
         [] {
             ModelFileBuilder f;
             f.Header();
             f.BeginSection();
             for (int i = 0; i < 8; ++i)
             {
                 f.BeginObject(record::IMAGE_2D);
                 // 4096 * 4096 * 4 is 64 MiB for each image and 512 MiB for the eight, asked for
                 // by a file of a few hundred bytes.
                 Image(f, m3g::Image2D::RGBA, true, 4096, 4096, 0, 0, 0);
                 f.EndObject();
             }
             f.EndSection();
             return f.GetBytes();
         }},
        {"a header without the end of its text",
         [] {
             ModelFileBuilder f;
             f.BeginSection();
             f.BeginObject(record::HEADER);
             // Eleven bytes of version, flag and sizes, then six of text. The count of 17 leaves
             // out the literal's own closing zero, so the text runs to the record's end.
             f.Raw("\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00no end", 17);
             f.EndObject();
             f.EndSection();
             return f.GetBytes();
         }},
        {"a section header cut short",
         [] {
             ModelFileBuilder f;
             f.Header();
             // Two of the nine bytes of a section header, so the file ends inside the section's
             // first length.
             f.Byte(0);
             f.Byte(40);
             return f.GetBytes();
         }},
        {"an animation group beyond the record",
         [] {
             return WithRecord(record::GROUP, [](ModelFileBuilder& g) {
                 Object3D(g);
                 g.Bool(false);
                 g.Bool(false);
                 g.Bool(true);
                 g.Bool(true);
                 g.Byte(255);
                 g.Int32(-1);
                 g.Bool(true);
                 // The flag before it announces animation groups, and the record ends after their
                 // count.
                 g.Int16(30000);
             });
         }},
    };
}

TEST(LoaderBadInput, FaultyFilesLoadNothingAndLogOneError)
{
    for (const BadFile& bad : BadFiles())
    {
        // A capture for each case, made before the load, so the count starts at zero. Exactly one
        // error means that a fault found deep in a record is not reported again on the way out.
        zo::m3g::test::LogCapture log;
        EXPECT_TRUE(LoadDamaged(bad.make()).empty()) << bad.what;
        EXPECT_EQ(log.errors.size(), 1u) << bad.what;
    }
}

// A small file of three sections: the header, a polygon mode, an image and its texture.
// firstSectionsEnd is where the polygon mode's section ends.
std::vector<uint8_t> SampleFile(size_t* firstSectionsEnd = nullptr)
{
    ModelFileBuilder f;
    f.Header();
    f.BeginSection();
    ZeroPolygonMode(f);
    f.EndSection();
    if (firstSectionsEnd)
        *firstSectionsEnd = f.GetSize();
    f.BeginSection();
    const int image = f.BeginObject(record::IMAGE_2D);
    Image(f, m3g::Image2D::RGB, false, 2, 2, 0, 12, 12);
    f.BeginObject(record::TEXTURE_2D);
    Object3D(f);
    f.Bool(false);
    f.Bool(false);
    f.ObjectIndex(image);
    // Blend colour (3 bytes), blending, two wrappings and two filters.
    for (int i = 0; i < 8; ++i)
        f.Byte(0);
    f.EndObject();
    f.EndSection();
    return f.GetBytes();
}

TEST(LoaderBadInput, AFileCutAnywhereLoadsOnlyWholeSections)
{
    size_t firstSectionsEnd = 0;
    const std::vector<uint8_t> whole = SampleFile(&firstSectionsEnd);
    ModelFileBuilder header;
    header.Header();
    const size_t headerEnd = header.GetSize();
    // Length 0 is included: an empty file lacks its identifier and counts as a fault.
    for (size_t length = 0; length < whole.size(); ++length)
    {
        zo::m3g::test::LogCapture log;
        // A copy of just these bytes, so a read past the cut leaves the buffer, where the
        // sanitizer build can notice it.
        std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<long>(length));
        ObjectList roots = LoadDamaged(cut);
        // A cut inside the last section also loses the polygon mode, although its section is
        // whole: an error empties the result. Only a file that ends exactly after that section
        // keeps it.
        EXPECT_EQ(roots.size(), length == firstSectionsEnd ? 1u : 0u) << length;
        // Ending where a section would begin is no fault; ending anywhere else is.
        const bool atBoundary = length == 12 || length == headerEnd || length == firstSectionsEnd;
        EXPECT_EQ(log.errors.size(), atBoundary ? 0u : 1u) << length;
    }
    // The polygon mode and the texture. The image is no root, because the texture refers to it.
    EXPECT_EQ(LoadDamaged(whole).size(), 2u);
}

// Nothing is expected of the results, since a changed byte may leave the file valid. The test
// fails by a crash or a sanitizer report.
TEST(LoaderBadInput, FlippedBytesNeverReadOutside)
{
    const std::vector<uint8_t> whole = SampleFile();
    // The seed is fixed and the generator's sequence is set by the standard, so a failing round
    // comes back on the next run.
    std::mt19937 random(1234);
    zo::m3g::test::LogCapture log;
    for (int round = 0; round < 2000; ++round)
    {
        std::vector<uint8_t> bytes = whole;
        const int flips = 1 + static_cast<int>(random() % 4);
        // The first 12 bytes, the identifier, are spared; damage there would stop the load before
        // any section was read.
        for (int i = 0; i < flips; ++i)
            bytes[12 + random() % (bytes.size() - 12)] = static_cast<uint8_t>(random());
        LoadDamaged(bytes);
    }
}

TEST(LoaderBadInput, GroupChildrenThatAreNoNodesAreLeftOutWithAFewWarnings)
{
    zo::m3g::test::LogCapture log;
    ObjectList roots = LoadDamaged(WithRecord(record::GROUP, [](ModelFileBuilder& g) {
        Object3D(g);
        g.Bool(false);
        g.Bool(false);
        g.Bool(true);
        g.Bool(true);
        g.Byte(255);
        g.Int32(-1);
        g.Bool(false);
        g.Int32(20);
        // The index is valid and points back, so only the kind of the object is wrong. That costs
        // the child, not the file.
        for (int i = 0; i < 20; ++i)
            g.ObjectIndex(2); // the polygon mode
    }));
    // The polygon mode is not a second root: the group's references to it count even though it did
    // not become a child.
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_EQ(static_cast<m3g::Group*>(roots[0].get())->GetChildCount(), 0);
    // One line per child up to a few per file.
    EXPECT_EQ(log.warnings.size(), 8u);
    // Twenty children were refused and eight lines written, so a file full of such references
    // cannot flood the log.
    EXPECT_TRUE(log.errors.empty());
}

} // namespace
