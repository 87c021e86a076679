// What the reader makes of well-formed files: identifiers, sections, the object table and its
// root marks, record types it does not read, and the engine's fields.

#include "zo/MemoryInputStream.h"
#include "zo/m3g/Loader.h"
#include "zo/m3g/ModelFileBuilder.h"
#include "zo/m3g/ObjectCache.h"
#include "zo/m3g/tests/ModelTestSupport.h"

#include "microedition/m3g/Appearance.h"
#include "microedition/m3g/Camera.h"
#include "microedition/m3g/Group.h"
#include "microedition/m3g/Image2D.h"
#include "microedition/m3g/KeyframeSequence.h"
#include "microedition/m3g/PolygonMode.h"
#include "microedition/m3g/Texture2D.h"
#include "microedition/m3g/VertexArray.h"
#include "microedition/m3g/World.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using zo::m3g::ModelFileBuilder;
using zo::m3g::ObjectList;
using zo::m3g::test::W;
namespace record = zo::m3g::record;

// The caller keeps the loader, so a test can load through it twice or look at its object table
// afterwards. The stream gets a pointer into `bytes`, so the vector has to stay alive until Load
// returns.
ObjectList LoadBytes(zo::m3g::Loader& loader, const std::vector<uint8_t>& bytes, bool externalImages = true)
{
    return loader.Load(std::make_unique<zo::MemoryInputStream>(bytes.data(), bytes.size()), u"/dir", externalImages);
}

ObjectList LoadBytes(const std::vector<uint8_t>& bytes)
{
    // Cache and loader live only for this call. The returned list holds the objects itself, so the
    // tests can go on using the roots after both are gone.
    zo::m3g::ObjectCache cache;
    zo::m3g::Loader loader(cache);
    return LoadBytes(loader, bytes);
}

// Node fields after the Object3D part: no transforms, enabled, alpha 255, all scopes, no
// animation group.
void NodePart(ModelFileBuilder& f)
{
    // The first two flags and the last one announce optional data. A true in any of them would
    // need the matching fields written right behind it, or the reader takes the following fields
    // for that data.
    f.Bool(false);
    f.Bool(false);
    f.Bool(true);
    f.Bool(true);
    f.Byte(255);
    f.Int32(-1);
    f.Bool(false);
}

// Returns the index that later records use to refer to this object. The last three flags are
// two-sided lighting, local camera lighting and perspective correction. They alternate true,
// false, true, so a reader that is off by one field shows up in the tests.
int PolygonMode(ModelFileBuilder& f, const std::string& name = "", int trailingBytes = 0)
{
    int index = f.BeginObject(record::POLYGON_MODE);
    f.Object3DPart(0, name);
    f.Byte(m3g::PolygonMode::CULL_NONE);
    f.Byte(0);
    f.Byte(m3g::PolygonMode::WINDING_CW);
    f.Bool(true);
    f.Bool(false);
    f.Bool(true);
    // The extra bytes go in before EndObject and so belong to this record. The reader has to step
    // over them to find the next one.
    for (int i = 0; i < trailingBytes; ++i)
        f.Byte(0xEE);
    f.EndObject();
    return index;
}

// Children are given by index, so they have to be written before their group. With an empty list
// only the count of zero is written.
int Group(ModelFileBuilder& f, const std::vector<int>& children, const std::string& name = "")
{
    int index = f.BeginObject(record::GROUP);
    f.Object3DPart(0, name);
    NodePart(f);
    f.Int32(static_cast<int32_t>(children.size()));
    for (int child : children)
        f.ObjectIndex(child);
    f.EndObject();
    return index;
}

int Camera(ModelFileBuilder& f, uint8_t projection)
{
    int index = f.BeginObject(record::CAMERA);
    f.Object3DPart(0, "");
    NodePart(f);
    f.Byte(projection);
    // Field of view, aspect ratio, near and far plane. These four floats are written whatever the
    // projection byte says, so the tests can change that byte alone.
    for (float v : {60.0f, 1.5f, 0.1f, 100.0f})
        f.Float(v);
    f.EndObject();
    return index;
}

int World(ModelFileBuilder& f, const std::vector<int>& children, int camera, const std::string& name = "")
{
    int index = f.BeginObject(record::WORLD);
    f.Object3DPart(0, name);
    NodePart(f);
    f.Int32(static_cast<int32_t>(children.size()));
    for (int child : children)
        f.ObjectIndex(child);
    // An index of 0 refers to no object. A world built with camera 0 therefore has no active
    // camera, and the 0 that follows leaves it without a background.
    f.ObjectIndex(camera);
    f.ObjectIndex(0);
    f.EndObject();
    return index;
}

// A file of one section after the header, filled by body.
template <class Body>
std::vector<uint8_t> OneSection(Body body, const uint8_t* identifier = zo::m3g::M3G_FILE_IDENTIFIER)
{
    ModelFileBuilder f(identifier);
    // The header takes object index 1, so the first object written by `body` gets index 2, the
    // next one 3, and so on.
    f.Header();
    f.BeginSection();
    body(f);
    f.EndSection();
    return f.GetBytes();
}

// Only the identifier changes from pass to pass. Every field is checked each time, so a reader
// that chose another record layout for one of the identifiers would fail here.
TEST(LoaderFormat, TheThreeIdentifiersReadAlike)
{
    for (const uint8_t* identifier : {zo::m3g::M3G_FILE_IDENTIFIER, zo::m3g::ZO_M3G_FILE_IDENTIFIER,
                                      zo::m3g::ZO_M3G_2_FILE_IDENTIFIER})
    {
        auto roots = LoadBytes(OneSection([](ModelFileBuilder& f) { PolygonMode(f, "pm"); }, identifier));
        ASSERT_EQ(roots.size(), 1u);
        auto* mode = dynamic_cast<m3g::PolygonMode*>(roots[0].get());
        ASSERT_NE(mode, nullptr);
        EXPECT_EQ(mode->m_Name, u"pm");
        EXPECT_EQ(mode->GetCulling(), m3g::PolygonMode::CULL_NONE);
        EXPECT_EQ(mode->GetWinding(), m3g::PolygonMode::WINDING_CW);
        EXPECT_TRUE(mode->IsTwoSidedLightingEnabled());
        EXPECT_FALSE(mode->IsLocalCameraLightingEnabled());
        EXPECT_TRUE(mode->IsPerspectiveCorrectionEnabled());
    }
}

// A stream that cannot tell its size or position (a network or pipe stream).
class BlindStream : public zo::MemoryInputStream
{
public:
    using zo::MemoryInputStream::MemoryInputStream;
    // Only size and position are replaced, and reading works as in the base class. A reader that
    // relied on either number to find the end of the file or of a record would go wrong with -1.
    int GetSize() override { return -1; }
    int GetPosition() override { return -1; }
};

TEST(LoaderFormat, StreamsThatCannotTellTheirSizeAreReadWhole)
{
    const std::vector<uint8_t> bytes = OneSection([](ModelFileBuilder& f) {
        PolygonMode(f, "first");
        // The trailing bytes make the reader skip the rest of a record without being able to ask
        // the stream for its position.
        PolygonMode(f, "second", 3);
    });
    zo::m3g::ObjectCache cache;
    zo::m3g::Loader loader(cache);
    auto roots = loader.Load(std::make_unique<BlindStream>(bytes.data(), bytes.size()), u"/", true);
    ASSERT_EQ(roots.size(), 2u);
    EXPECT_EQ(roots[1]->m_Name, u"second");
}

TEST(LoaderFormat, OtherIdentifiersAndShortFilesYieldNothing)
{
    std::vector<uint8_t> good = OneSection([](ModelFileBuilder& f) { PolygonMode(f); });
    std::vector<uint8_t> wrong = good;
    // One changed byte within the identifier, with everything after it still well formed, so the
    // identifier alone must cause the refusal.
    wrong[3] = 'X';
    // The M3G identifier is 12 bytes long, so 11 bytes end one short of it.
    std::vector<uint8_t> shortFile(good.begin(), good.begin() + 11);
    zo::m3g::test::LogCapture log;
    EXPECT_TRUE(LoadBytes(wrong).empty());
    EXPECT_TRUE(LoadBytes(shortFile).empty());
    EXPECT_TRUE(LoadBytes(std::vector<uint8_t>()).empty());
    // Three bad inputs give three error lines: the wrong identifier, the short file and the empty
    // one.
    EXPECT_EQ(log.errors.size(), 3u);
}

TEST(LoaderFormat, ACompressedSectionEndsTheFileAndKeepsTheSectionsBeforeIt)
{
    ModelFileBuilder f;
    f.Header();
    f.BeginSection();
    PolygonMode(f, "first");
    f.EndSection();
    // The argument marks this section as compressed. The reader stops at it, and the object inside
    // never reaches the roots.
    f.BeginSection(1);
    PolygonMode(f, "second");
    f.EndSection();
    zo::m3g::test::LogCapture log;
    auto roots = LoadBytes(f.GetBytes());
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_EQ(roots[0]->m_Name, u"first");
    // Stopping at a compressed section counts as a normal end of the file, so no error line may
    // appear.
    EXPECT_TRUE(log.errors.empty());
}

TEST(LoaderFormat, UnreadRecordsTakeAnIndexAndResolveToNull)
{
    auto roots = LoadBytes(OneSection([](ModelFileBuilder& f) {
        const int fog = f.BeginObject(record::FOG); // 2
        // These eight bytes are not laid out as fog fields. The load can only succeed if the
        // reader passes over the record by its length without looking inside.
        f.Raw("fog data", 8);
        f.EndObject();
        f.BeginObject(record::APPEARANCE); // 3
        f.Object3DPart(0, "");
        // The layer, then four references of which the second is the fog, then a texture count of
        // zero.
        f.Int8(0);
        f.ObjectIndex(0);
        f.ObjectIndex(fog);
        f.ObjectIndex(0);
        f.ObjectIndex(0);
        f.Int32(0);
        f.EndObject();
        // Header 1, fog 2, appearance 3, so this object must be 4. If the reader gave the unread
        // fog no slot, every later index in the file would point one object too far.
        EXPECT_EQ(PolygonMode(f), 4);
    }));
    zo::m3g::ObjectCache cache;
    // Appearance and polygon mode only. The fog slot is null and does not appear among the roots.
    ASSERT_EQ(roots.size(), 2u);
    auto* appearance = dynamic_cast<m3g::Appearance*>(roots[0].get());
    ASSERT_NE(appearance, nullptr);
    EXPECT_EQ(appearance->GetFog(), nullptr);
    EXPECT_NE(dynamic_cast<m3g::PolygonMode*>(roots[1].get()), nullptr);
}

TEST(LoaderFormat, TrailingBytesOfARecordAreSkipped)
{
    auto roots = LoadBytes(OneSection([](ModelFileBuilder& f) {
        // A reader that went on right after the last known field would take the seven extra bytes
        // for the start of the next record and lose "next".
        PolygonMode(f, "long", 7);
        PolygonMode(f, "next");
    }));
    ASSERT_EQ(roots.size(), 2u);
    EXPECT_EQ(roots[1]->m_Name, u"next");
    EXPECT_EQ(static_cast<m3g::PolygonMode*>(roots[1].get())->GetWinding(), m3g::PolygonMode::WINDING_CW);
}

TEST(LoaderFormat, ReferencedObjectsAreNotRootsAndIndicesRestartPerLoad)
{
    const std::vector<uint8_t> bytes = OneSection([](ModelFileBuilder& f) {
        const int camera = Camera(f, m3g::Camera::PERSPECTIVE);
        const int inner = Group(f, {});
        const int outer = Group(f, {inner});
        // The world refers to `outer` and the camera, and `outer` refers to `inner`. Only the
        // world is left without a reference to it, which makes it the single root.
        World(f, {outer}, camera);
    });
    zo::m3g::ObjectCache cache;
    zo::m3g::Loader loader(cache);
    // The second pass uses the same loader. Its indices must resolve against a new table, as
    // leftovers of the first pass would shift them.
    for (int pass = 0; pass < 2; ++pass)
    {
        auto roots = LoadBytes(loader, bytes);
        ASSERT_EQ(roots.size(), 1u);
        auto* world = dynamic_cast<m3g::World*>(roots[0].get());
        ASSERT_NE(world, nullptr);
        ASSERT_EQ(world->GetChildCount(), 1);
        auto* outer = dynamic_cast<m3g::Group*>(world->GetChild(0));
        ASSERT_NE(outer, nullptr);
        EXPECT_EQ(outer->GetParent(), world);
        EXPECT_EQ(outer->GetChildCount(), 1);
        EXPECT_NE(world->GetActiveCamera(), nullptr);
        // Slot 0 for null, header 1, camera 2, inner group 3, outer group 4 and world 5 make six
        // slots. A table that was not emptied between the passes would be larger the second time.
        EXPECT_EQ(loader.GetObjectTable().size(), 6u);
    }
}

TEST(LoaderFormat, NamesDecodeFromUTF8)
{
    // Three UTF-8 bytes that become one UTF-16 unit: 0x2 shifted by 12, 0x02 shifted by 6 and 0x2C
    // add up to 0x20AC.
    const std::string euro = "\xE2\x82\xAC";
    auto roots = LoadBytes(OneSection([&euro](ModelFileBuilder& f) {
        PolygonMode(f, "abc");
        PolygonMode(f, euro);
        // A later name replaces an earlier one; other ids become user data, the first kept.
        f.BeginObject(record::POLYGON_MODE);
        // The Object3D part written by hand, to get several parameters in: user id 5, no animation
        // tracks, four parameters.
        f.Int32(5);
        f.Int32(0);
        f.Int32(4);
        // Id 0 carries the name. Both ids occur twice because the reader treats repeats
        // differently: the last name wins, while the first data under 77 stays.
        const std::pair<int, const char*> parameters[] = {{0, "old"}, {0, "new"}, {77, "first"}, {77, "second"}};
        for (auto [id, text] : parameters)
        {
            f.Int32(id);
            // The length counts bytes and leaves out the terminating zero, which is not written
            // either.
            f.Int32(static_cast<int32_t>(std::strlen(text)));
            f.Raw(text, std::strlen(text));
        }
        // The six one-byte fields of the polygon mode. Their values do not matter here, as only
        // the Object3D part is checked.
        for (int i = 0; i < 6; ++i)
            f.Byte(0);
        f.EndObject();
    }));
    ASSERT_EQ(roots.size(), 3u);
    EXPECT_EQ(roots[0]->m_Name, u"abc");
    EXPECT_EQ(roots[1]->m_Name, zo::String(1, u'\x20AC'));
    EXPECT_EQ(roots[2]->m_Name, u"new");
    EXPECT_EQ(roots[2]->m_UserID, 5);
    zo::MemoryBuffer data = roots[2]->GetUserData(77);
    EXPECT_EQ(std::string(data.GetData(), data.GetData() + data.GetSize()), "first");
}

TEST(LoaderFormat, SixteenBitKeyframesDecodeWithBiasAndScale)
{
    auto roots = LoadBytes(OneSection([](ModelFileBuilder& f) {
        f.BeginObject(record::KEYFRAME_SEQUENCE);
        f.Object3DPart(0, "");
        f.Byte(m3g::KeyframeSequence::LINEAR);
        f.Byte(m3g::KeyframeSequence::CONSTANT);
        f.Byte(zo::m3g::encoding::KEYFRAMES_16BIT);
        f.Int32(1000); // duration
        f.Int32(0);
        f.Int32(0);
        f.Int32(1); // components
        f.Int32(1); // keyframes
        f.Float(1.0f);     // bias
        // A stored value v decodes to bias + scale * v / 65535. With this scale the divisor
        // cancels out, so each stored step is worth exactly 1.
        f.Float(65535.0f); // scale
        f.Int32(0);
        // The single component of the single keyframe, stored as 2 after its time of 0.
        f.UInt16(2);
        f.EndObject();
    }));
    ASSERT_EQ(roots.size(), 1u);
    auto* sequence = dynamic_cast<m3g::KeyframeSequence*>(roots[0].get());
    ASSERT_NE(sequence, nullptr);
    EXPECT_TRUE(sequence->m_Use16BitValues);
    EXPECT_EQ(sequence->GetDuration(), 1000);
    // 1 + 65535 * 2 / 65535 = 3. Leaving out the bias would give 2, and leaving out the division
    // would give a far larger number.
    EXPECT_FLOAT_EQ(sequence->GetKeyframeValue(0, 0), 3.0f);
}

TEST(LoaderFormat, CameraProjections)
{
    struct Case
    {
        // The projection byte as written to the file, next to the type the loaded camera must
        // report for it.
        uint8_t stored;
        int projection;
    };
    // 50 is the value of PERSPECTIVE itself. 51 lies one above it and has to be read as a
    // perspective camera too, with the same four floats behind it.
    for (Case c : {Case{m3g::Camera::PARALLEL, m3g::Camera::PARALLEL}, Case{50, m3g::Camera::PERSPECTIVE},
                   Case{51, m3g::Camera::PERSPECTIVE}})
    {
        auto roots = LoadBytes(OneSection([&c](ModelFileBuilder& f) { Camera(f, c.stored); }));
        ASSERT_EQ(roots.size(), 1u);
        auto* camera = dynamic_cast<m3g::Camera*>(roots[0].get());
        ASSERT_NE(camera, nullptr);
        // Null asks for the projection type alone, without its parameters. The cast makes a
        // failure print the byte as a number instead of a character.
        EXPECT_EQ(camera->GetProjection(nullptr), c.projection) << int(c.stored);
        EXPECT_FLOAT_EQ(camera->GetFovy(), 60.0f);
        EXPECT_FLOAT_EQ(camera->GetFarClip(), 100.0f);
    }
}

TEST(LoaderFormat, AVertexArrayOfAnotherEncodingHasItsFormatAndNoValues)
{
    auto roots = LoadBytes(OneSection([](ModelFileBuilder& f) {
        f.BeginObject(record::VERTEX_ARRAY);
        f.Object3DPart(0, "");
        f.Byte(m3g::VertexArray::SHORT);
        f.Byte(3);
        f.Byte(1); // encoding: not read
        // The record ends with the vertex count. The reader has to take type, components and count
        // from these fields without expecting the 10 * 3 values.
        f.Int16(10);
        f.EndObject();
    }));
    ASSERT_EQ(roots.size(), 1u);
    auto* array = dynamic_cast<m3g::VertexArray*>(roots[0].get());
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array->GetVertexCount(), 10);
    EXPECT_EQ(array->GetComponentCount(), 3);
    EXPECT_EQ(array->GetComponentType(), m3g::VertexArray::SHORT);
}

TEST(LoaderFormat, AppearanceParametersSetBiasAndColourOnlyAtTheirSize)
{
    struct Case
    {
        int colourBytes;
        float expectedRed;
    };
    // Four floats make a complete RGBA colour of 16 bytes, which is applied. Three floats make 12
    // bytes, which is ignored, so red keeps its default of 1.
    for (Case c : {Case{16, 0.25f}, Case{12, 1.0f}})
    {
        auto roots = LoadBytes(OneSection([&c](ModelFileBuilder& f) {
            f.BeginObject(record::APPEARANCE);
            f.Int32(0);
            f.Int32(0);
            // Two user parameters, each written as id, byte length and data. The LOD bias has its
            // expected size of 4 bytes in both cases.
            f.Int32(2);
            f.Int32(zo::m3g::userparam::APPEARANCE_LOD_BIAS);
            f.Int32(4);
            f.Float(-1.5f);
            f.Int32(zo::m3g::userparam::APPEARANCE_COLOR);
            f.Int32(c.colourBytes);
            // 16 / 4 writes four floats and 12 / 4 writes three, so the data always matches the
            // length announced before it.
            for (int i = 0; i < c.colourBytes / 4; ++i)
                f.Float(0.25f);
            f.Int8(-3);
            for (int i = 0; i < 4; ++i)
                f.ObjectIndex(0);
            f.Int32(0);
            f.EndObject();
        }));
        ASSERT_EQ(roots.size(), 1u);
        auto* appearance = dynamic_cast<m3g::Appearance*>(roots[0].get());
        ASSERT_NE(appearance, nullptr);
        EXPECT_FLOAT_EQ(appearance->m_LODBias, -1.5f);
        // The layer follows the parameters directly. Reading -3 shows that the 12 bytes of the
        // refused colour were consumed as well, and that the layer is read as signed.
        EXPECT_EQ(appearance->GetLayer(), -3);
        float rgba[4];
        appearance->GetColor(rgba);
        EXPECT_FLOAT_EQ(rgba[0], c.expectedRed) << c.colourBytes;
    }
}

TEST(LoaderFormat, PaletteImagesExpandIntoTheirFormat)
{
    auto roots = LoadBytes(OneSection([](ModelFileBuilder& f) {
        f.BeginObject(record::IMAGE_2D);
        f.Object3DPart(0, "");
        f.Byte(m3g::Image2D::RGB);
        // The image is not mutable, so its size is followed by a palette and pixel data.
        f.Bool(false);
        f.Int32(2);
        f.Int32(1);
        f.Int32(6); // two palette entries
        const uint8_t palette[6] = {1, 2, 3, 4, 5, 6};
        f.Raw(palette, 6);
        // With a palette, each pixel is one index byte, so the 2 x 1 image needs two bytes.
        f.Int32(2);
        f.Byte(1);
        f.Byte(0);
        f.EndObject();
    }));
    ASSERT_EQ(roots.size(), 1u);
    auto* image = dynamic_cast<m3g::Image2D*>(roots[0].get());
    ASSERT_NE(image, nullptr);
    // 2 * 1 pixels of 3 bytes each. Index 1 picks the entry 4, 5, 6 and index 0 the entry 1, 2, 3,
    // so the stored order 1, 0 puts the second palette entry first.
    ASSERT_EQ(image->GetMipMapDataSize(0), 6);
    const signed char expected[6] = {4, 5, 6, 1, 2, 3};
    EXPECT_EQ(std::memcmp(image->GetMipMapData(0), expected, 6), 0);
}

// External images, through the cache and the virtual file system.
class LoaderExternalImages : public ::testing::Test
{
protected:
    // The images in the external files are RGBA and the model's own image is RGB, so the format of
    // a loaded image tells which of the two it is. The mount point is new for each test, and open
    // counts start at zero.
    void SetUp() override
    {
        std::tie(fs, mount) = zo::m3g::test::MemoryFileSystem::Mount();
        fs->Put("/textures/shared.m3g", OneSection([](ModelFileBuilder& f) { Image(f, "", m3g::Image2D::RGBA); }));
        fs->Put("/models/local.m3g", OneSection([](ModelFileBuilder& f) { Image(f, "", m3g::Image2D::RGBA); }));
        fs->Put("/textures/notimage.m3g", OneSection([](ModelFileBuilder& f) { PolygonMode(f); }));
    }

    // A 1 x 1 image, optionally naming an external file.
    static int Image(ModelFileBuilder& f, const std::string& external, int format = m3g::Image2D::RGB)
    {
        int index = f.BeginObject(record::IMAGE_2D);
        f.Int32(0);
        f.Int32(0);
        // The external path is a user parameter of the Object3D part. Without one the parameter
        // count is 0 and the image fields follow at once.
        if (external.empty())
        {
            f.Int32(0);
        }
        else
        {
            f.Int32(1);
            f.Int32(zo::m3g::userparam::EXTERNAL_IMAGE_PATH);
            f.Int32(static_cast<int32_t>(external.size()));
            f.Raw(external.data(), external.size());
        }
        f.Byte(static_cast<uint8_t>(format));
        f.Bool(false);
        f.Int32(1);
        f.Int32(1);
        // A palette length of 0 means the pixel data holds the colours directly: 3 bytes for the
        // one RGB pixel, 4 for RGBA.
        f.Int32(0);
        const int bytes = format == m3g::Image2D::RGBA ? 4 : 3;
        f.Int32(bytes);
        for (int i = 0; i < bytes; ++i)
            f.Byte(9);
        f.EndObject();
        return index;
    }

    // Rewrites car.m3g on each call and reads it with a new loader. Whatever two calls share can
    // therefore only come from the caller's cache.
    zo::m3g::ObjectList LoadModel(const std::string& external, bool externalImages, zo::m3g::ObjectCache& cache)
    {
        fs->Put("/models/car.m3g", OneSection([&external](ModelFileBuilder& f) { Image(f, external); }));
        zo::m3g::Loader loader(cache);
        return loader.Load(mount + u"/models/car.m3g", externalImages);
    }

    std::shared_ptr<zo::m3g::test::MemoryFileSystem> fs;
    zo::String mount;
};

TEST_F(LoaderExternalImages, RelativeAndAbsolutePathsReplaceTheImage)
{
    const std::string absolute = zo::StringToStdString(mount) + "/textures/shared.m3g";
    // Relative paths start from the directory of the naming file, /models: "local.m3g" is found
    // beside the car, and "../textures/shared.m3g" one level up. The absolute path has to include
    // the mount point.
    for (const std::string& external : {std::string("local.m3g"), std::string("../textures/shared.m3g"), absolute})
    {
        // A new cache for each spelling, so that no pass can be served by an image loaded in an
        // earlier one.
        zo::m3g::ObjectCache cache;
        auto roots = LoadModel(external, true, cache);
        ASSERT_EQ(roots.size(), 1u) << external;
        auto* image = dynamic_cast<m3g::Image2D*>(roots[0].get());
        ASSERT_NE(image, nullptr);
        // The mask compares only the low byte of the format, as in the other format checks of this
        // fixture.
        EXPECT_EQ(image->GetFormat() & 0xFF, m3g::Image2D::RGBA) << external;
        // The cache hands the same image to every file that names it.
        auto again = LoadModel(external, true, cache);
        EXPECT_EQ(again[0], roots[0]);
    }
}

TEST_F(LoaderExternalImages, MissingFilesNonImagesAndExternalImagesOffKeepTheFilesOwnImage)
{
    struct Case
    {
        std::string external;
        bool on;
    };
    // The three ways to end up with the file's own image: the external file does not exist, it
    // loads but its root is a polygon mode, or external images are switched off.
    for (const Case& c : {Case{"missing.m3g", true}, Case{"../textures/notimage.m3g", true},
                          Case{"local.m3g", false}})
    {
        zo::m3g::ObjectCache cache;
        auto roots = LoadModel(c.external, c.on, cache);
        ASSERT_EQ(roots.size(), 1u) << c.external;
        auto* image = static_cast<m3g::Image2D*>(roots[0].get());
        EXPECT_EQ(image->GetFormat() & 0xFF, m3g::Image2D::RGB) << c.external;
        // The image has no name in the file, so it takes the path it was loaded from. Here that is
        // the car's path, which confirms that it is not an external image.
        EXPECT_EQ(image->m_Name, mount + u"/models/car.m3g");
    }
    // With external images off, the named file is not even opened. The fixture's file system is
    // new for this test, so no other test adds to the count.
    EXPECT_EQ(fs->Opens("/models/local.m3g"), 0);
}

TEST_F(LoaderExternalImages, TheStaticLoadCachesOnlyExternalImagesAndOnlyInTheDefaultCache)
{
    fs->Put("/models/car.m3g", OneSection([](ModelFileBuilder& f) { Image(f, "local.m3g"); }));
    auto roots = zo::m3g::Loader::Load(mount + u"/models/car.m3g");
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_EQ(static_cast<m3g::Image2D*>(roots[0].get())->GetFormat() & 0xFF, m3g::Image2D::RGBA);

    // The application's cache, for the rest of the process.
    static zo::m3g::ObjectCache application;
    zo::m3g::Loader::SetDefaultObjectCache(application);
    auto first = zo::m3g::Loader::Load(mount + u"/models/car.m3g");
    auto second = zo::m3g::Loader::Load(mount + u"/models/car.m3g");
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(first[0], second[0]); // the shared external image
    // Two loads of the car leave one entry, the one for local.m3g. The car's own file is not
    // entered.
    EXPECT_EQ(application.GetFileCount(), 1u);
    // Each of the three static loads opens the car again, as its objects are not cached.
    EXPECT_EQ(fs->Opens("/models/car.m3g"), 3);
}

TEST(LoaderPaths, AMissingPathLeavesTheTableOfThePreviousLoad)
{
    auto [fs, mount] = zo::m3g::test::MemoryFileSystem::Mount();
    fs->Put("/a.m3g", OneSection([](ModelFileBuilder& f) { World(f, {}, 0); }));
    fs->Put("/b.m3g", OneSection([](ModelFileBuilder& f) { World(f, {}, 0, "named"); }));
    zo::m3g::ObjectCache cache;
    zo::m3g::Loader loader(cache);
    auto a = loader.Load(mount + u"/a.m3g", true);
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0]->m_Name, mount + u"/a.m3g");
    EXPECT_TRUE(loader.Load(mount + u"/missing.m3g", true).empty());
    // Slot 0, header 1 and world 2 from a.m3g. The failed load returned before touching the table,
    // so its size is still 3.
    EXPECT_EQ(loader.GetObjectTable().size(), 3u);
    auto b = loader.Load(mount + u"/b.m3g", true);
    ASSERT_EQ(b.size(), 1u);
    // A name stored in the file is kept. The path is used only for a root without one, as with
    // a.m3g above.
    EXPECT_EQ(b[0]->m_Name, u"named");
}

} // namespace
