// The "SBIN" file: a hand-assembled file read back, write-read round trips of every type code,
// the text encoding, atomic saving through the virtual file system, and corrupt files of every
// class rejected with a logged error.

#include "TestDatabases.h"

#include "zo/PosixFileSystem.h"
#include "zo/VFS.h"
#include "zo/tests/StderrCapture.h"
#include "zo/tests/TempDirectory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>

namespace zo {
namespace serialization {
namespace {

using test::LoadFromBytes;
using test::MakeStruct;
using test::SaveToBytes;

// Builds SBIN files as plain byte strings and compares them with what a Database reads and writes.
// The small encoders produce integers, checksums, sections and text tables without using the
// library's writer, so a mistake shared by reader and writer still shows. The corruption tests
// start from one well-formed file, find a section by walking the headers, change bytes and expect
// an invalid database plus a logged line; whether the checksum is renewed decides which check is
// reached. The saving tests use a stream that falls short and a temporary folder mounted in the
// global VFS, which has to be cleared afterwards.
std::string U32(uint32_t v)
{
    // The bytes are copied in the host's order, so the files assembled here match the format only
    // on a little-endian machine: 2 becomes 02 00 00 00.
    return std::string(reinterpret_cast<const char*>(&v), 4);
}
std::string U16(uint16_t v)
{
    return std::string(reinterpret_cast<const char*>(&v), 2);
}

// 32-bit FNV-1: multiply first, then xor, the reverse of FNV-1a. Empty input returns the starting
// basis. The loop variable is unsigned so that bytes from 0x80 up are not sign-extended into the
// upper bits of the sum.
uint32_t Fnv1(const std::string& bytes)
{
    uint32_t h = 2166136261u;
    for (unsigned char c : bytes)
        h = (h * 16777619u) ^ c;
    return h;
}

// Lays out tag, payload length, checksum, payload, then zero bytes up to a multiple of 4. Length
// and checksum leave the padding out: "hello" is stored with length 5 and followed by 3 zeros.
std::string Section(const char* tag, const std::string& payload)
{
    std::string s = std::string(tag, 4) + U32(uint32_t(payload.size())) + U32(Fnv1(payload)) + payload;
    // The outer modulo turns a padding of 4 into 0 when the payload already ends on a multiple of
    // 4.
    s.append((4 - payload.size() % 4) % 4, '\0');
    return s;
}

// Text table payload: the count, then for each text its length in bytes and the bytes themselves,
// with no terminator and no alignment. "Car" takes 4 + 3 bytes.
std::string Entries(const std::vector<std::string>& texts)
{
    std::string s = U32(uint32_t(texts.size()));
    for (const std::string& t : texts)
        s += U32(uint32_t(t.size())) + t;
    return s;
}

// One struct "Car" {speed: Float at 0, gear: Int8 at 4}; the root's "car" names object 1, a Car.
std::string HandAssembledFile()
{
    // A struct record is 6 bytes: name, first field, field count. Names are string indexes that
    // start at 1, so with the table below 1 is "Car", 2 "speed", 3 "gear" and 4 "car".
    const std::string stru = U16(1) + U16(0) + U16(2);
    // A field record is 8 bytes: name, type code, offset, type argument. Offsets count from the
    // end of the object's 2-byte struct index, so gear at 4 follows the four bytes of speed.
    const std::string fiel = U16(2) + U16(PrimitiveType::Float) + U16(0) + U16(0) + U16(3) + U16(PrimitiveType::Int8) + U16(4) + U16(0);
    // An object header word holds the data offset above the low three bits and the object kind in
    // them: the root is at 0 with kind 1 (unstructured), the car at 18 with kind 0 (structured).
    const std::string ohdr = U32(0 << 3 | 1) + U32(18 << 3 | 0);
    float speed = 42.5f;
    std::string data = U16(1) + U16(16);                                       // root: 1 live field, 16 bytes used
    // The 8-byte record occupies bytes 4 to 11: name, type, value offset, argument. The value
    // offset 12 counts from the start of the object, so the value fills bytes 12 to 15 and gives
    // the 16 used bytes.
    data += U16(4) + U16(PrimitiveType::ObjectRef) + U16(12) + U16(0) + U32(1); // "car" -> object 1
    data += std::string(2, '\0');                                               // 16..17: unused
    // The car starts at 18 so that its float, after the 2-byte struct index, lands on 20, a
    // multiple of 4. Gear is then byte 24 and the object ends at 25.
    data += U16(0) + std::string(reinterpret_cast<const char*>(&speed), 4) + std::string(1, char(3));
    data += std::string(3, '\0'); // up to 28, a multiple of 4, as the writer pads
    return "SBIN" + U32(2) + Section("STRU", stru) + Section("FIEL", fiel) + Section("ENUM", "") + Section("OHDR", ohdr) +
           Section("DATA", data) + Section("STRS", Entries({"Car", "speed", "gear", "car"})) + Section("SYMB", Entries({}));
}

TEST(FileFormat, HandAssembledFileReadsBackAndSavesByteForByte)
{
    const std::string file = HandAssembledFile();
    auto db = LoadFromBytes(file);
    ASSERT_TRUE(db->IsValid());
    const Object car = db->GetRoot().Get<Object>(u"car");
    ASSERT_TRUE(car.IsValid());
    EXPECT_EQ(car.GetStruct().GetName(), u"Car");
    EXPECT_FLOAT_EQ(car.Get<float>(u"speed"), 42.5f);
    EXPECT_EQ(car.Get<int32_t>(u"gear"), 3);
    // Byte equality also pins what the reads above cannot see: section order, padding and the
    // unused bytes between the objects.
    EXPECT_EQ(SaveToBytes(*db), file);
}

TEST(FileFormat, EmptySectionIsTwelveBytesWithTheBasisChecksum)
{
    Database db;
    const std::string bytes = SaveToBytes(db);
    const size_t at = bytes.find("ENUM");
    ASSERT_NE(at, std::string::npos);
    // Tag, length 0 and checksum make 12 bytes, and the next tag follows at once. The sum is the
    // FNV basis 2166136261 in hexadecimal, because no byte was hashed.
    EXPECT_EQ(bytes.substr(at, 16), "ENUM" + U32(0) + U32(0x811C9DC5u) + "OHDR");
}

TEST(FileFormat, HeaderAloneLoadsWithEmptyTables)
{
    auto db = LoadFromBytes("SBIN" + U32(2));
    EXPECT_TRUE(db->IsValid());
    // A file without object headers is still valid, but it has no root object, so callers have to
    // check the root separately from the database.
    EXPECT_FALSE(db->GetRoot().IsValid());
    // A table without entry 0 writes the count 0xFFFFFFFF, read back as no entries.
    const std::string again = SaveToBytes(*db);
    // The stored count leaves out entry 0, so a table with no entries at all gives 0 - 1, which
    // wraps to 0xFFFFFFFF. The payload is just that count, hence length 4.
    EXPECT_NE(again.find("STRS" + U32(4) + U32(Fnv1(U32(0xFFFFFFFFu))) + U32(0xFFFFFFFFu)), std::string::npos);
    EXPECT_TRUE(LoadFromBytes(again)->IsValid());
}

TEST(FileFormat, UnknownSectionsAndVersionsAreIgnoredAndTheLastPaddingIsOptional)
{
    std::string file = HandAssembledFile();
    const size_t strs = file.find("STRS");
    // The inserted section carries a correct checksum and its own padding, 12 + 5 + 3 = 20 bytes,
    // so the sections after it stay on multiples of 4.
    file.insert(strs, Section("XTRA", "hello"));
    // Bytes 4 to 7 are the version, outside any section and so covered by no checksum.
    file.replace(4, 4, U32(77));
    EXPECT_TRUE(LoadFromBytes(file)->IsValid());
    // "SYMB" with a 5-byte payload and no padding after it, at the very end.
    Database db;
    db.GetSymbol(zo::Symbol("x"));
    std::string bytes = SaveToBytes(db);
    ASSERT_EQ(bytes.rfind("SYMB"), bytes.size() - 24); // 12 + 9 payload bytes + 3 zero bytes
    // Drops just the padding. The 9 payload bytes are the count, the length of "x" and the "x"
    // itself, and they stay complete.
    bytes.resize(bytes.size() - 3);
    auto loaded = LoadFromBytes(bytes);
    EXPECT_TRUE(loaded->IsValid());
    EXPECT_EQ(loaded->GetSymbol(1), zo::Symbol("x"));
}

TEST(FileFormat, TextEncoding)
{
    Database db;
    db.GetRoot().Set(u"e", zo::String(u"\u00E9"));
    const std::string bytes = SaveToBytes(db);
    // The length in front of a text counts UTF-8 bytes, not characters: the one letter is stored
    // with length 2.
    EXPECT_NE(bytes.find(U32(2) + "\xC3\xA9"), std::string::npos);

    struct Case
    {
        std::string utf8;
        std::u16string expected;
    };
    // Some literals are split in two because a hex escape takes in every hex digit that follows:
    // written in one piece, the "b" would become part of the escape.
    const Case cases[] = {
        {"\xE2\x82\xAC", u"\u20AC"},
        {std::string("ab\0cd", 5), u"ab"},           // cut at the first zero byte
        {"\xF0\x9F\x98\x80", u"\U0001F600"},         // four bytes from other writers: a pair
        {"a\xE2\x82" "b", u"a"},                     // an interrupted sequence goes with the interrupting byte
        {"a\x80\xFF" "b", u"ab"},                    // stray continuation and invalid lead skipped
        {"a\xC3", u"a"},                             // cut off by the end
    };
    for (const Case& c : cases)
    {
        // A string section alone is enough for a valid database; the other tables are simply
        // empty.
        const std::string file = "SBIN" + U32(2) + Section("STRS", Entries({c.utf8}));
        auto loaded = LoadFromBytes(file);
        // Malformed text is repaired while decoding and does not make the file invalid, unlike a
        // wrong length or checksum.
        ASSERT_TRUE(loaded->IsValid());
        EXPECT_EQ(std::u16string(loaded->GetString(1).c_str()), c.expected) << c.utf8;
    }
}

TEST(FileFormat, AnyUnitSequenceSurvivesARoundTrip)
{
    Database db;
    // Includes a lone high surrogate and U+FFFF, which strict UTF-8 or UTF-16 conversion might
    // reject or replace.
    const zo::String texts[] = {u"plain", u"\u00E9t\u00E9", u"\U0001F600", zo::String(1, char16_t(0xD800)) + u"x", u"\uFFFF"};
    for (size_t i = 0; i < std::size(texts); ++i)
        db.GetString(texts[i]);
    auto loaded = LoadFromBytes(SaveToBytes(db));
    ASSERT_TRUE(loaded->IsValid());
    // New strings are numbered from 1 in the order they were added, so text i is expected at index
    // i + 1.
    for (size_t i = 0; i < std::size(texts); ++i)
        EXPECT_EQ(loaded->GetString(int(i) + 1), texts[i]) << i;
}

// Every type code, as an unstructured field, a struct field and an array element.
TEST(FileFormat, EveryTypeCodeRoundTrips)
{
    Database db;
    Object root = db.GetRoot();
    Struct point = MakeStruct(db, u"Point", {{u"x", {PrimitiveType::Float, 0}}, {u"y", {PrimitiveType::Float, 0}}});
    Array names = db.CreateArray({PrimitiveType::String, 0}, 2);
    names.Set(0, zo::String(u"Low"));
    names.Set(1, zo::String(u"High"));
    const int enumIndex = db.CreateEnum(names.GetObjectIndex(), 0xA1B2C3D4u);
    // The argument of an array type is the index of a field record describing the element, so this
    // Int16 entry has to agree with the element type of the array stored in it below.
    const int elementType = test::ElementType(db, {PrimitiveType::Int16, 0});
    Object target = db.CreateObject();

    // The second member depends on the code: a byte count for Bytes, a struct index for
    // InlineStruct, an element record for ArrayRef, an enum index for the enum codes and 0 for the
    // rest.
    const FieldType types[] = {{PrimitiveType::Int8, 0},   {PrimitiveType::UInt8, 0},      {PrimitiveType::Int16, 0},
                               {PrimitiveType::UInt16, 0}, {PrimitiveType::Int32, 0},      {PrimitiveType::UInt32, 0},
                               {PrimitiveType::Int64, 0},  {PrimitiveType::UInt64, 0},     {PrimitiveType::Bool, 0},
                               {PrimitiveType::Float, 0},  {PrimitiveType::Double, 0},     {PrimitiveType::UInt16B, 0},
                               {PrimitiveType::String, 0}, {PrimitiveType::Bytes, 5},      {PrimitiveType::ObjectRef, 0},
                               {PrimitiveType::InlineStruct, point.GetIndex()},            {PrimitiveType::ArrayRef, elementType},
                               {PrimitiveType::EnumA, enumIndex},                          {PrimitiveType::EnumB, enumIndex},
                               {PrimitiveType::Symbol, 0}};
    Array shorts = db.CreateArray({PrimitiveType::Int16, 0}, 3);
    // Sets the last of three elements, so reading it back also depends on the array's length and
    // stride.
    shorts.Set(2, -7);
    // Each value written through the typed access where there is one, else as bytes.
    auto fill = [&](auto& holder, auto key, const FieldType& type, int seed) {
        switch (type.code)
        {
        case PrimitiveType::String: holder.Set(key, zo::String(u"text") + char16_t(u'0' + seed)); break;
        case PrimitiveType::Bytes: std::memcpy(holder.GetDataForWrite(key, type), "\x01\x02\x03\x04\x05", 5); break;
        case PrimitiveType::ObjectRef: holder.Set(key, target); break;
        case PrimitiveType::InlineStruct:
        {
            // The object returned here is a view of the bytes embedded in the holder, so setting
            // its fields changes the holder itself and nothing has to be stored back.
            Object view = holder.template Get<Object>(key);
            view.Set(u"x", 1.25f + float(seed));
            view.Set(u"y", -2.0f);
            break;
        }
        case PrimitiveType::ArrayRef:
        {
            // Set of an Array on an unstructured object would store an ObjectRef instead.
            const int32_t index = shorts.GetObjectIndex();
            std::memcpy(holder.GetDataForWrite(key, type), &index, 4);
            break;
        }
        case PrimitiveType::Symbol:
        {
            const int symbol = db.GetSymbol(zo::Symbol("sym"));
            uint8_t* bytes = holder.GetDataForWrite(key, type);
            // A symbol value is a two-byte index with the low byte first. Writing 0 as the high
            // byte is enough while the index stays below 256, as it does with this single symbol.
            bytes[0] = uint8_t(symbol);
            bytes[1] = 0;
            break;
        }
        // Adding 1 keeps the expected value from being 0, so a field that was never written cannot
        // pass the check.
        default: holder.Set(key, int32_t(seed + 1)); break;
        }
    };
    std::vector<test::FieldSpec> specs;
    std::vector<zo::String> fieldNames;
    for (const FieldType& type : types)
        fieldNames.push_back(u"f" + zo::StringFromKorvSTLString(std::to_string(type.code)));
    // Runs after all names exist: c_str() pointers taken while the vector was still growing could
    // be left dangling when it moved its strings.
    for (size_t i = 0; i < std::size(types); ++i)
        specs.push_back({fieldNames[i].c_str(), types[i]});
    Struct all = MakeStruct(db, u"All", specs);
    Object structured = db.CreateObject(all);
    root.Set(u"structured", structured);
    std::vector<Array> arrays;
    for (size_t i = 0; i < std::size(types); ++i)
    {
        // Creates the root's field with its exact type before fill sets a value. Set is given an
        // int32_t for many codes, and check later requires the declared code to be unchanged.
        ASSERT_NE(root.GetDataForWrite(fieldNames[i], types[i]), nullptr);
        fill(root, fieldNames[i], types[i], int(i));
        fill(structured, fieldNames[i], types[i], int(i));
        Array array = db.CreateArray(types[i], 2);
        // Writes element 1 of 2, so a wrong element size would put the value in the wrong place.
        fill(array, 1, types[i], int(i));
        arrays.push_back(array);
    }
    Array arrayList = db.CreateArray({PrimitiveType::ObjectRef, 0}, int(arrays.size()));
    for (size_t i = 0; i < arrays.size(); ++i)
        arrayList.Set(int(i), arrays[i]);
    root.Set(u"arrays", arrayList);

    const std::string saved = SaveToBytes(db);
    auto loaded = LoadFromBytes(saved);
    ASSERT_TRUE(loaded->IsValid());
    // Loading and saving again has to give the same bytes, which covers parts of the file that
    // check does not look at.
    EXPECT_EQ(SaveToBytes(*loaded), saved);

    Object r = loaded->GetRoot();
    const Object s = r.Get<Object>(u"structured");
    const Array a = r.Get<Array>(u"arrays");
    ASSERT_EQ(a.Size(), int(std::size(types)));
    auto check = [&](const auto& holder, auto key, const FieldType& type, int seed) {
        SCOPED_TRACE(type.code);
        EXPECT_EQ(holder.GetFieldType(key).code, type.code);
        switch (type.code)
        {
        case PrimitiveType::String: EXPECT_EQ(holder.template Get<zo::String>(key), zo::String(u"text") + char16_t(u'0' + seed)); break;
        case PrimitiveType::Bytes: EXPECT_EQ(std::memcmp(holder.GetData(key), "\x01\x02\x03\x04\x05", 5), 0); break;
        // Compares with the index from the original database, which holds because loading keeps
        // the objects in their order.
        case PrimitiveType::ObjectRef: EXPECT_EQ(holder.template Get<Object>(key).GetObjectIndex(), target.GetObjectIndex()); break;
        case PrimitiveType::InlineStruct:
            EXPECT_FLOAT_EQ(holder.template Get<Object>(key).template Get<float>(u"x"), 1.25f + float(seed));
            EXPECT_FLOAT_EQ(holder.template Get<Object>(key).template Get<float>(u"y"), -2.0f);
            break;
        case PrimitiveType::ArrayRef: EXPECT_EQ(holder.template Get<Array>(key).template Get<int32_t>(2), -7); break;
        case PrimitiveType::Symbol: EXPECT_EQ(holder.template Get<zo::Symbol>(key), zo::Symbol("sym")); break;
        // A Bool gives back 1 for any nonzero value: its seed is 8, so 9 was written and 1 is
        // read.
        default: EXPECT_EQ(holder.template Get<int32_t>(key), type.code == PrimitiveType::Bool ? 1 : seed + 1); break;
        }
    };
    for (size_t i = 0; i < std::size(types); ++i)
    {
        check(r, fieldNames[i], types[i], int(i));
        check(s, fieldNames[i], types[i], int(i));
        check(a.Get<Array>(int(i)), 1, types[i], int(i));
    }
    const Enum e = loaded->GetEnum(enumIndex);
    EXPECT_EQ(e.GetValues().Get<zo::String>(1), u"High");
    // The second argument of CreateEnum, 0xA1B2C3D4, is kept in the enum record with its low byte
    // first.
    EXPECT_EQ(std::memcmp(loaded->GetEnumDefinition(enumIndex)->reserved, "\xD4\xC3\xB2\xA1", 4), 0);
}

// --- Corruption ----------------------------------------------------------------------------

struct SectionAt
{
    size_t header; // where the tag is
    uint32_t length;
};

// Steps from header to header, starting after the 8-byte file header, instead of searching for the
// tag, whose letters could also occur inside a payload. It relies on the stored lengths, so the
// file must still be well formed up to the section sought. A missing tag fails the test but
// returns zeros, and the caller carries on.
SectionAt FindSection(const std::string& file, const char* tag)
{
    size_t at = 8;
    while (at + 12 <= file.size())
    {
        uint32_t length;
        std::memcpy(&length, file.data() + at + 4, 4);
        if (file.compare(at, 4, tag) == 0)
            return {at, length};
        // Rounds the payload up to a multiple of 4 to skip its padding: a length of 5 moves on by
        // 12 + 8.
        at += 12 + (length + 3) / 4 * 4;
    }
    ADD_FAILURE() << "no section " << tag;
    return {0, 0};
}

// Replaces bytes of a section's payload and keeps its checksum right, as an attacker would.
std::string Patch(std::string file, const char* tag, size_t offset, const std::string& bytes)
{
    // The offset counts from the start of the payload. The replacement has the same size as what
    // it covers and has to fit in the payload, so the stored length stays right and just the
    // checksum needs renewing.
    const SectionAt s = FindSection(file, tag);
    file.replace(s.header + 12 + offset, bytes.size(), bytes);
    const uint32_t sum = Fnv1(file.substr(s.header + 12, s.length));
    file.replace(s.header + 8, 4, U32(sum));
    return file;
}

// A database with a struct of an inline struct and an array of it, enums and strings.
std::string RichFile()
{
    // The order of creation fixes the indexes that the corruption cases patch by number: Inner is
    // struct 0 and Outer struct 1, while the root, the Outer object and its array are objects 0, 1
    // and 2. Adding or moving a step here means adjusting those offsets.
    Database db;
    Struct inner = MakeStruct(db, u"Inner", {{u"v", {PrimitiveType::Int32, 0}}});
    const int element = test::ElementType(db, {PrimitiveType::InlineStruct, inner.GetIndex()});
    Struct outer = MakeStruct(db, u"Outer",
                              {{u"in", {PrimitiveType::InlineStruct, inner.GetIndex()}}, {u"list", {PrimitiveType::ArrayRef, element}}});
    Object o = db.CreateObject(outer);
    o.Set(u"list", db.CreateArray({PrimitiveType::InlineStruct, inner.GetIndex()}, 3));
    db.GetRoot().Set(u"outer", o);
    Array names = db.CreateArray({PrimitiveType::String, 0}, 1);
    names.Set(0, zo::String(u"One"));
    db.CreateEnum(names.GetObjectIndex());
    return SaveToBytes(db);
}

// True only when the database is invalid and an "SBIN: " line was logged, so a silent rejection
// counts as a failure. The captured text is handed out in either case.
bool LoadsWithLoggedError(const std::string& file, std::string* log = nullptr)
{
    zo::test::StderrCapture capture;
    const bool valid = LoadFromBytes(file)->IsValid();
    const std::string text = capture.Finish();
    if (log != nullptr)
        *log = text;
    return !valid && text.find("SBIN: ") != std::string::npos;
}

TEST(FileFormat, EveryFlippedPayloadByteFailsItsChecksum)
{
    const std::string file = RichFile();
    ASSERT_TRUE(LoadFromBytes(file)->IsValid());
    for (const char* tag : {"STRU", "FIEL", "ENUM", "OHDR", "DATA", "STRS", "SYMB"})
    {
        const SectionAt s = FindSection(file, tag);
        for (uint32_t i = 0; i < s.length; ++i)
        {
            std::string bad = file;
            // One changed byte always changes an FNV-1 sum: multiplying by an odd constant and
            // xoring a fixed byte are both reversible, so two different states never meet again
            // further on.
            bad[s.header + 12 + i] ^= 0x10;
            std::string log;
            EXPECT_TRUE(LoadsWithLoggedError(bad, &log)) << tag << " byte " << i;
            EXPECT_NE(log.find("checksum"), std::string::npos);
        }
    }
}

TEST(FileFormat, CutFilesNeverLoadPartially)
{
    const std::string file = RichFile();
    // A cut between whole sections, or in the zero bytes after one, leaves whole sections.
    std::vector<std::pair<size_t, size_t>> boundaries{{8, 8}};
    for (const char* tag : {"STRU", "FIEL", "ENUM", "OHDR", "DATA", "STRS", "SYMB"})
    {
        const SectionAt s = FindSection(file, tag);
        // An inclusive range from the last payload byte to the end of the padding. With a length
        // of 5 it runs from header + 17 to header + 20, and a cut anywhere in it loses no payload.
        boundaries.push_back({s.header + 12 + s.length, s.header + 12 + (s.length + 3) / 4 * 4});
    }
    for (size_t length = 0; length < file.size(); ++length)
    {
        const std::string cut = file.substr(0, length);
        bool atBoundary = false;
        for (const auto& [from, to] : boundaries)
            atBoundary = atBoundary || (length >= from && length <= to);
        zo::test::StderrCapture capture;
        const bool valid = LoadFromBytes(cut)->IsValid();
        // Ends the capture before the expectation, so a failure message is not swallowed with the
        // loader's own output.
        capture.Finish();
        // Only a cut between whole sections may still describe a consistent database.
        if (!atBoundary)
        {
            EXPECT_FALSE(valid) << "cut at " << length;
        }
    }
}

TEST(FileFormat, OutOfRangeOffsetsIndexesSizesAndCountsAreRejected)
{
    const std::string file = RichFile();
    auto db = LoadFromBytes(file);
    ASSERT_TRUE(db->IsValid());
    // Object 1 is the Outer object, object 2 its array, object 0 the root.
    const uint32_t outerWord = db->GetObjectHeaderDefinition(1)->word;
    const uint32_t arrayWord = db->GetObjectHeaderDefinition(2)->word;
    const uint32_t dataLength = FindSection(file, "DATA").length;
    const uint32_t rootOffset = db->GetObjectHeaderDefinition(0)->GetOffset();
    // The low three bits of the word are the object kind; shifting them out leaves the offset into
    // the data section.
    const uint32_t arrayOffset = arrayWord >> 3;

    struct Case
    {
        const char* what;
        std::function<std::string(std::string)> corrupt;
    };
    // The offsets follow the record sizes. Struct records take 6 bytes, so 6 + 4 is Outer's field
    // count; field records take 8, so 16 + 6 is the argument of field 2. Setting that argument to
    // 1 makes Outer contain itself, and the cycle case turns field 1 into an array whose element
    // type is field 1. In the root, 0 is the live count, 2 the used size and 4 the first record,
    // whose value offset 6 would fall inside the record. Patch renews the checksum, so these
    // faults reach the structural checks.
    const Case cases[] = {
        {"header offset past the data", [&](std::string f) { return Patch(f, "OHDR", 4, U32(dataLength << 3)); }},
        {"unknown object kind", [&](std::string f) { return Patch(f, "OHDR", 4, U32(outerWord | 5)); }},
        {"root not unstructured", [&](std::string f) { return Patch(f, "OHDR", 0, U32(outerWord)); }},
        {"struct index past the table", [&](std::string f) { return Patch(f, "DATA", outerWord >> 3, U16(9)); }},
        {"struct fields past the table", [&](std::string f) { return Patch(f, "STRU", 6 + 4, U16(60)); }},
        {"struct name past the strings", [&](std::string f) { return Patch(f, "STRU", 0, U16(500)); }},
        // Fields: 0 Inner.v, 1 the list's element type, 2 Outer.in, 3 Outer.list.
        {"inline struct argument past the table", [&](std::string f) { return Patch(f, "FIEL", 16 + 6, U16(40)); }},
        {"array element type past the fields", [&](std::string f) { return Patch(f, "FIEL", 24 + 6, U16(40)); }},
        {"array element types in a cycle", [&](std::string f) { return Patch(f, "FIEL", 8 + 2, U16(PrimitiveType::ArrayRef) + U16(0) + U16(1)); }},
        {"struct nesting itself", [&](std::string f) { return Patch(f, "FIEL", 16 + 6, U16(1)); }},
        {"field code past the last", [&](std::string f) { return Patch(f, "FIEL", 2, U16(21)); }},
        {"array count past the data", [&](std::string f) { return Patch(f, "DATA", arrayOffset + 4, U32(0x10000000)); }},
        {"negative array count", [&](std::string f) { return Patch(f, "DATA", arrayOffset + 4, U32(0xFFFFFFFFu)); }},
        {"used size past the data", [&](std::string f) { return Patch(f, "DATA", rootOffset + 2, U16(0xFFF0)); }},
        {"used size below its header", [&](std::string f) { return Patch(f, "DATA", rootOffset + 2, U16(2)); }},
        {"field value before its record", [&](std::string f) { return Patch(f, "DATA", rootOffset + 4 + 4, U16(6)); }},
        {"field name past the strings", [&](std::string f) { return Patch(f, "DATA", rootOffset + 4, U16(900)); }},
        {"live count disagrees", [&](std::string f) { return Patch(f, "DATA", rootOffset, U16(3)); }},
        {"enum names an object past the table", [&](std::string f) { return Patch(f, "ENUM", 4, U32(1000)); }},
        {"string entry past its section", [&](std::string f) { return Patch(f, "STRS", 4, U32(0x7FFFFFFF)); }},
        {"symbol count past its section", [&](std::string f) { return Patch(f, "SYMB", 0, U32(5)); }},
        {"section length past the file", [&](std::string f) { f.replace(FindSection(f, "DATA").header + 4, 4, U32(0x7FFFFFF0)); return f; }},
        {"section length not whole records", [&](std::string f) { return "SBIN" + U32(2) + Section("STRU", "12345"); }},
        {"wrong tag", [&](std::string f) { f[0] = 'X'; return f; }},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(LoadsWithLoggedError(c.corrupt(file))) << c.what;
}

// The first fault in file order is the one reported, and only once: a damaged section's sum
// before any fault of its objects, whichever section the damage is in.
TEST(FileFormat, FirstFaultInFileOrderIsReportedOnce)
{
    const std::string file = RichFile();
    auto db = LoadFromBytes(file);
    ASSERT_TRUE(db->IsValid());
    const uint32_t rootOffset = db->GetObjectHeaderDefinition(0)->GetOffset();
    const std::string objectFault = Patch(file, "DATA", rootOffset + 2, U16(2)); // used size below its header
    auto flip = [](std::string f, const char* tag) {
        // Changes the first payload byte and leaves the stored checksum as it was, unlike Patch,
        // so the section no longer matches its sum.
        f[FindSection(f, tag).header + 12] ^= 0x10;
        return f;
    };
    struct Case
    {
        const char* what;
        std::string file;
        const char* reported;
    };
    // The string table comes after the object data, yet its checksum is the fault expected in the
    // last case: objects are examined only once every section has passed its sum.
    const Case cases[] = {
        {"an object fault alone", objectFault, "unstructured object outside the object data"},
        {"an object fault and a damaged data section", flip(objectFault, "DATA"), "checksum mismatch (section 'DATA')"},
        {"an object fault and a damaged header table", flip(objectFault, "OHDR"), "checksum mismatch (section 'OHDR')"},
        {"an object fault and a damaged string table", flip(objectFault, "STRS"), "checksum mismatch (section 'STRS')"},
    };
    for (const Case& c : cases)
    {
        std::string log;
        EXPECT_TRUE(LoadsWithLoggedError(c.file, &log)) << c.what;
        EXPECT_NE(log.find(c.reported), std::string::npos) << c.what << ": " << log;
        // The first and last occurrence being the same means a single report; the check above has
        // already ruled out that there is none.
        EXPECT_EQ(log.find("SBIN: "), log.rfind("SBIN: ")) << c.what << " reported more than one fault: " << log;
    }
}

// --- Saving --------------------------------------------------------------------------------

class ShortWriteStream : public zo::StringOutputStream
{
public:
    int Write(const void* data, int count) override
    {
        // Counts from 1, so the ninth write alone is halved. The caller learns of it through the
        // returned count, which is smaller than the one it asked for.
        const int written = ++m_Calls == 9 ? count / 2 : count;
        return zo::StringOutputStream::Write(data, written);
    }

private:
    int m_Calls = 0;
};

TEST(FileFormat, ShortWriteFailsTheSaveButWritesTheRest)
{
    Database db;
    db.GetRoot().Set(u"x", 1);
    ShortWriteStream out;
    zo::test::StderrCapture capture;
    EXPECT_FALSE(db.Save(out));
    capture.Finish();
    // SYMB is the last section written, so finding its tag shows that the save went on past the
    // short write while still returning false.
    EXPECT_NE(out.bytes.find("SYMB"), std::string::npos);
}

TEST(FileFormat, SaveReplacesTheFileOnlyWhenComplete)
{
    zo::test::TempDirectory root;
    zo::VFS* vfs = zo::VFS::GetVFS();
    // Maps /var to the temporary folder, so each path below can also be inspected directly through
    // std::filesystem.
    vfs->Mount(std::make_shared<zo::PosixFileSystem>(), zo::StringFromKorvSTLString(root.path()), u"/var");

    Database first;
    first.GetRoot().Set(u"generation", 1);
    ASSERT_TRUE(first.Save(u"/var/save.sb"));
    Database second;
    second.GetRoot().Set(u"generation", 2);
    ASSERT_TRUE(second.Save(u"/var/save.sb"));
    EXPECT_FALSE(std::filesystem::exists(root / "save.sb.tmp"));
    EXPECT_EQ(Database(u"/var/save.sb", false).GetRoot().Get<int32_t>(u"generation"), 2);

    // When the new file cannot be written, the old one stays.
    std::filesystem::create_directories(root / "save.sb.tmp");
    Database third;
    third.GetRoot().Set(u"generation", 3);
    zo::test::StderrCapture capture;
    EXPECT_FALSE(third.Save(u"/var/save.sb"));
    EXPECT_NE(capture.Finish().find("SBIN: "), std::string::npos);
    EXPECT_EQ(Database(u"/var/save.sb", false).GetRoot().Get<int32_t>(u"generation"), 2);

    zo::test::StderrCapture missing;
    EXPECT_FALSE(Database(u"/var/absent.sb", false).IsValid());
    missing.Finish();
    // The VFS is shared by the whole process; without this, the mount would outlive the temporary
    // folder and be seen by later tests.
    vfs->Clear();
}

} // namespace
} // namespace serialization
} // namespace zo
