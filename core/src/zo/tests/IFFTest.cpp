// IFF chunk files: hand-built trees parsed right, corrupt files rejected with a logged error.

#include "zo/IFFChunk.h"
#include "zo/IFFCodec.h"
#include "zo/MemoryInputStream.h"
#include "zo/PosixFileSystem.h"
#include "zo/VFS.h"
#include "zo/tests/StderrCapture.h"
#include "zo/tests/TempDirectory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::string;

// Puts the most significant byte first, each cast keeping the low eight bits: 12 becomes 00 00 00
// 0C. The braces build the string from a list of characters, so zero bytes are kept and the result
// is four bytes long.
Bytes BigEndian(uint32_t value)
{
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
            static_cast<char>(value)};
}

// A data chunk (or any chunk) with its size and, for odd content, the pad byte.
Bytes Chunk(const char* id, const Bytes& content)
{
    // The size field counts the content without the pad byte: "abc" gives a size of 3 but takes 4
    // + 4 + 3 + 1 = 12 bytes in the file. The id must have at least four characters.
    Bytes out = Bytes(id, 4) + BigEndian(static_cast<uint32_t>(content.size())) + content;
    if (content.size() % 2 != 0)
        out += '\0';
    return out;
}

// A PROP has a name between its id and its size, so its header takes 12 bytes where other chunks
// take 8. The size again leaves out the pad byte.
Bytes Prop(const char* name, const Bytes& content)
{
    Bytes out = Bytes("PROP") + Bytes(name, 4) + BigEndian(static_cast<uint32_t>(content.size())) + content;
    if (content.size() % 2 != 0)
        out += '\0';
    return out;
}

// Writes just the header, so a test can claim a size that disagrees with the bytes it puts behind
// it.
Bytes Header(const char* id, uint32_t size)
{
    return Bytes(id, 4) + BigEndian(size);
}

// A stream over bytes that can hide its size, as a stream of unknown length does.
class BytesStream : public zo::MemoryInputStream
{
public:
    // The base is constructed before m_Bytes exists, so it starts with an empty buffer.
    BytesStream(Bytes bytes, bool knowsSize)
        : zo::MemoryInputStream(nullptr, 0), m_Bytes(std::move(bytes)), m_KnowsSize(knowsSize)
    {
        // Must point at the member after the move, since a short string keeps its characters
        // inside the string object itself.
        SetBuffer(m_Bytes.data(), m_Bytes.size());
    }
    int GetSize() override { return m_KnowsSize ? zo::MemoryInputStream::GetSize() : -1; }

private:
    Bytes m_Bytes;
    bool m_KnowsSize;
};

std::shared_ptr<zo::IFFChunk> Parse(const Bytes& bytes, bool knowsSize = true)
{
    return zo::IFFCodec::Load(std::make_unique<BytesStream>(bytes, knowsSize));
}

std::string Name(const zo::IFFChunk& chunk)
{
    return zo::StringToStdString(chunk.name);
}

// Takes the length from the chunk, so zero bytes survive and the pad byte stays out. Use it on
// data chunks; a FORM answers null for its data.
std::string DataOf(const zo::IFFChunk& chunk)
{
    return std::string(reinterpret_cast<const char*>(chunk.GetChunkData()), static_cast<size_t>(chunk.size));
}

TEST(IFF, FormWithAPaddedDataChunk)
{
    const auto form = Parse(Chunk("FORM", Chunk("HEDR", "abc")) + "trailing bytes are ignored");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->kind, zo::IFFChunk::KindForm);
    EXPECT_EQ(Name(*form), "FORM");
    // The FORM's content is the whole HEDR chunk, header and pad byte included: 8 + 3 + 1.
    EXPECT_EQ(form->size, 12);
    ASSERT_EQ(form->children.size(), 1u);
    const zo::IFFChunk& hedr = *form->children[0];
    EXPECT_EQ(Name(hedr), "HEDR");
    EXPECT_EQ(hedr.kind, zo::IFFChunk::KindData);
    // GetSize covers the header, content and pad byte, while GetChunkSize is the content alone.
    EXPECT_EQ(hedr.GetSize(), 12);
    EXPECT_EQ(hedr.GetChunkSize(), 3);
    EXPECT_EQ(hedr.parent, form.get());
    EXPECT_EQ(DataOf(hedr), "abc");
    EXPECT_EQ(form->GetChunkData(), nullptr);
    EXPECT_EQ(form->GetNamedChild(u"HEDR"), form->children[0]);
    EXPECT_EQ(form->GetNamedChild(u"hedr"), nullptr);

    // A FORM with exactly one data child streams that child's bytes.
    auto stream = form->GetDataStream();
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->GetSize(), 3);
    // The same address shows that the stream reads the child's bytes in place.
    EXPECT_EQ(stream->GetBuffer(), hedr.GetChunkData());
}

TEST(IFF, EmptyDataFillersAndTwoChildren)
{
    // One filler has even content and one odd, so skipping has to step over the pad byte as well,
    // or DATA would be read from the wrong position.
    const auto form = Parse(Chunk("FORM", Chunk("ZERO", "") + Chunk("    ", "filler") + Chunk("    ", "odd") +
                                              Chunk("DATA", "12345")));
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(form->children.size(), 2u); // fillers leave no child
    EXPECT_EQ(Name(*form->children[0]), "ZERO");
    EXPECT_TRUE(form->children[0]->data.empty());
    auto empty = form->children[0]->GetDataStream();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->GetSize(), 0);
    EXPECT_EQ(DataOf(*form->children[1]), "12345");
    EXPECT_EQ(form->GetDataStream(), nullptr); // two children
    // ZERO is a bare 8-byte header and DATA takes 8 + 5 + 1 = 14. The skipped fillers are not part
    // of the sum, although the size written in the file includes them.
    EXPECT_EQ(form->GetChunkSize(), 8 + 14);
}

// Nested groups count once in their parent, so what follows them is still read; an odd group
// keeps its unused tail and its pad byte.
TEST(IFF, NestedGroupsAndTheirSiblings)
{
    const Bytes innerForm = Chunk("FORM", Chunk("AAAA", "a") + Chunk("BBBB", "bb"));
    const Bytes oddGroup = Header("FORM", 13) + Chunk("CCCC", "cccc") + "x" + Bytes(1, '\0'); // 12 + 1 tail + pad
    const Bytes list = Chunk("LIST", Prop("TYPE", Chunk("NAME", "typed")) + Prop("    ", Chunk("NAME", "any")) +
                                         Chunk("FORM", Chunk("ITEM", "i")));
    const Bytes cat = Chunk("CAT ", Chunk("FORM", Chunk("ONE ", "1")) + Chunk("FORM", Chunk("TWO ", "2")));
    // Five different siblings in a row: a wrong length for any of the first four would shift the
    // reading position and spoil LAST.
    const auto root = Parse(Chunk("FORM", innerForm + oddGroup + list + cat + Chunk("LAST", "end")));
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->children.size(), 5u);

    const zo::IFFChunk& inner = *root->children[0];
    ASSERT_EQ(inner.children.size(), 2u);
    EXPECT_EQ(DataOf(*inner.children[1]), "bb");
    EXPECT_EQ(inner.GetSize(), static_cast<int64_t>(innerForm.size()));
    // The unused tail and the pad byte both count: 8 + 12 + 1 + 1 = 22.
    EXPECT_EQ(root->children[1]->GetSize(), static_cast<int64_t>(oddGroup.size()));
    EXPECT_EQ(DataOf(*root->children[1]->children[0]), "cccc");

    const zo::IFFChunk& listChunk = *root->children[2];
    EXPECT_EQ(listChunk.kind, zo::IFFChunk::KindList);
    ASSERT_EQ(listChunk.children.size(), 3u);
    EXPECT_EQ(listChunk.children[0]->kind, zo::IFFChunk::KindProp);
    EXPECT_EQ(Name(*listChunk.children[0]), "TYPE");
    // The 12-byte PROP header, then the NAME chunk: its 8-byte header and "typed" padded to 6,
    // together 26.
    EXPECT_EQ(listChunk.children[0]->GetSize(), 12 + 8 + 6);

    const zo::IFFChunk& catChunk = *root->children[3];
    EXPECT_EQ(catChunk.kind, zo::IFFChunk::KindCat);
    EXPECT_EQ(Name(catChunk), "CAT ");
    ASSERT_EQ(catChunk.children.size(), 2u);
    EXPECT_EQ(DataOf(*catChunk.children[1]->children[0]), "2");

    EXPECT_EQ(DataOf(*root->children[4]), "end");
}

TEST(IFF, PropertyLookup)
{
    const auto list = Parse(Chunk("LIST", Prop("TYPE", Chunk("NAME", "typed")) + Prop("    ", Chunk("NAME", "any")) +
                                              Prop("    ", Chunk("SIZE", "s")) + Chunk("FORM", Chunk("ITEM", "i"))));
    ASSERT_NE(list, nullptr);
    const zo::IFFChunk& form = *list->children[3];

    auto found = list->GetNamedProperty(u"NAME", u"TYPE", false);
    ASSERT_NE(found, nullptr);
    // The result is the PROP that holds NAME, not the NAME chunk inside it.
    EXPECT_EQ(found, list->children[0]);
    // No PROP is named OTHR. With the last argument true the search falls back to the PROPs with a
    // blank name, and with false it finds nothing.
    EXPECT_EQ(list->GetNamedProperty(u"NAME", u"OTHR", true), list->children[1]);
    EXPECT_EQ(list->GetNamedProperty(u"NAME", u"OTHR", false), nullptr);
    EXPECT_EQ(list->GetNamedProperty(u"NONE", u"TYPE", true), nullptr);
    // From a FORM inside the LIST, the LIST is searched for the FORM's kind.
    EXPECT_EQ(form.GetNamedProperty(u"NAME", u"ITEM", true), list->children[1]);
    // Properties are not children.
    EXPECT_EQ(form.GetNamedChild(u"NAME"), nullptr);
}

TEST(IFF, NestingWithinTheLimitLoads)
{
    Bytes bytes = Chunk("LEAF", "x");
    // Wraps the leaf in kMaxDepth - 1 groups, so that groups and leaf together make kMaxDepth
    // levels.
    for (int i = 0; i < zo::IFFChunk::kMaxDepth - 1; ++i)
        bytes = Chunk("FORM", bytes);
    const auto root = Parse(bytes);
    ASSERT_NE(root, nullptr);
    const zo::IFFChunk* chunk = root.get();
    int depth = 0;
    while (!chunk->children.empty())
    {
        chunk = chunk->children[0].get();
        ++depth;
    }
    EXPECT_EQ(depth, zo::IFFChunk::kMaxDepth - 1);
    EXPECT_EQ(DataOf(*chunk), "x");
}

// Gives one level more than its argument, because the leaf sits inside the given number of FORMs.
// Unlike the loop in the test above, it takes any depth.
Bytes DeepFile(int levels)
{
    Bytes bytes = Chunk("LEAF", "x");
    for (int i = 0; i < levels; ++i)
        bytes = Chunk("FORM", bytes);
    return bytes;
}

TEST(IFF, CorruptFilesFailWithALoggedError)
{
    // Several cases hold enough bytes and fail on the claimed sizes alone. In "child beyond its
    // parent" the FORM claims 12, which leaves 4 after the DATA header, yet DATA claims 100 and
    // all 100 bytes are there, so the check has to be against the parent and not the end of the
    // file. 0x80000000 and above turn negative when taken as a signed 32-bit size.
    const struct
    {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"empty file", ""},
        {"truncated id", "FO"},
        {"truncated size", "FORM\0\0"},
        {"data chunk first", Chunk("HEDR", "abc")},
        {"PROP inside a FORM", Chunk("FORM", Prop("TYPE", Chunk("NAME", "n")))},
        {"PROP shorter than 8", Chunk("LIST", Prop("TYPE", "1234"))},
        {"PROP at the top", Prop("TYPE", Chunk("NAME", "n"))},
        {"reserved id at the top", Chunk("LIS3", Chunk("DATA", "d"))},
        {"reserved id nested", Chunk("FORM", Chunk("FORM", Chunk("CAT9", "")))},
        {"child beyond its parent", Header("FORM", 12) + Header("DATA", 100) + Bytes(100, 'd')},
        {"group beyond the file", Header("FORM", 1000) + Chunk("DATA", "d")},
        {"data cut short", Header("FORM", 20) + Header("DATA", 12) + "short"},
        {"missing pad byte", Header("FORM", 12) + Header("DATA", 3) + "abc"},
        {"negative size", Header("FORM", 0x80000000u) + Chunk("DATA", "d")},
        {"largest size", Header("FORM", 0xFFFFFFFFu) + Chunk("DATA", "d")},
        {"huge data size", Header("FORM", 0x7FFFFFF0u) + Header("DATA", 0x7FFFFFE0u) + "d"},
        {"nested group beyond its parent", Header("FORM", 16) + Header("LIST", 40) + Chunk("DATA", "12345678")},
        {"filler beyond its parent", Header("FORM", 12) + Header("    ", 64) + Bytes(64, ' ')},
        {"too deep", DeepFile(zo::IFFChunk::kMaxDepth + 1)},
        {"far too deep", DeepFile(5000)},
    };
    for (const auto& c : cases)
    {
        // With a known length a size can be compared with the file up front; without one the
        // shortage shows up only while reading. Both ways have to end in the same failure.
        for (bool knowsSize : {true, false})
        {
            zo::test::StderrCapture capture;
            const auto chunk = Parse(c.bytes, knowsSize);
            // Ends the capture before the checks, so the text holds what the parse logged and
            // nothing else.
            const std::string logged = capture.Finish();
            EXPECT_EQ(chunk, nullptr) << c.what << (knowsSize ? "" : " (unknown size)");
            EXPECT_NE(logged.find("IFF: "), std::string::npos) << c.what;
            // One line for the failure, not one per enclosing group.
            EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 1) << c.what << ": " << logged;
        }
    }
}

TEST(IFF, LoadThroughTheVirtualFileSystem)
{
    zo::test::TempDirectory root;
    root.Write("published/anim.bin", Chunk("FORM", Chunk("MSTR", "master") + Chunk("DATA", "data")));
    zo::VFS* vfs = zo::VFS::GetVFS();
    ASSERT_NE(vfs, nullptr);
    // The temporary directory becomes the root, so the file written as published/anim.bin is
    // opened as /published/anim.bin.
    vfs->Mount(std::make_shared<zo::PosixFileSystem>(), zo::StringFromKorvSTLString(root.path()), u"/");

    const auto form = zo::IFFCodec::Load(u"/published/anim.bin");
    ASSERT_NE(form, nullptr);
    ASSERT_NE(form->GetNamedChild(u"DATA"), nullptr);
    EXPECT_EQ(DataOf(*form->GetNamedChild(u"MSTR")), "master");

    zo::test::StderrCapture capture;
    EXPECT_EQ(zo::IFFCodec::Load(u"/published/missing.bin"), nullptr);
    EXPECT_EQ(capture.Finish(), ""); // a missing file is not an error
    // Takes the mount out again, so it does not stay behind in the object GetVFS hands out.
    vfs->Clear();
}

} // namespace
