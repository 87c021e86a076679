// Record files: a hand-built file read back, validation, relocations, and corrupt files.

#include "zo/log/Log.h"
#include "zo/serialization_old/BinxBuilder.h"
#include "zo/serialization_old/DeserializationEngine.h"

#include <gtest/gtest.h>

#include <functional>

namespace zo {
namespace serialization_old {
namespace {

// Record 1 is a "Particle" with one field of each kind the getters read, three children
// (an "Emitter", no record, an anonymous record), a float array and an array of 3-byte
// elements; it is the root "main".
BinxBuilder ParticleFile()
{
    // The fixed part is 44 bytes because the last field, "blobs", starts at 36 and takes 8 for its
    // offset and count. "on" takes one byte at 14, and a padding byte at 15 brings "label" to 16.
    BinxBuilder b;
    b.types.push_back({"Particle",
                       44,
                       {{"speed", 1, 11, 0},
                        {"count", 1, 5, 4},
                        {"flags", 1, 6, 8},
                        {"small", 1, 4, 12},
                        {"on", 1, 9, 14},
                        {"label", 1, 14, 16},
                        {"children", 4, 0, 20},
                        {"weights", 3, 11, 28},
                        {"blobs", 102, 3, 36}}});
    b.types.push_back({"Emitter", 4, {{"rate", 1, 11, 0}}});
    // The empty name is written as string index 0; the reader reports such a type as
    // "<anonymous>".
    b.types.push_back({"", 4, {{"x", 1, 5, 0}}});

    Bytes particle;
    // Values follow in the order of the field offsets above, so moving one call shifts all later
    // fields. The boolean is stored as 2 to show that it need not be 1, and the label holds a
    // two-byte UTF-8 character.
    particle.F32(2.5f).I32(-7).U32(0xDEADBEEF).U16(513).U8(2).U8(0).U32(b.Str("h\xC3\xA9llo"));
    // Array offsets count from byte 44. Three ids take 12 bytes, so the weights start at 12, and
    // two floats take 8 more, so the blobs start at 20. The whole record is 70 bytes.
    particle.I32(0).U32(3);  // children: 3 ids at the start of the array area
    particle.I32(12).U32(2); // weights
    particle.I32(20).U32(2); // blobs
    particle.U32(2).U32(0).U32(3);
    particle.F32(0.5f).F32(1.5f);
    particle.U8(1).U8(2).U8(3).U8(4).U8(5).U8(6);
    b.AddRecord(1, particle);
    b.AddRecord(2, Bytes().F32(30.0f));
    b.AddRecord(3, Bytes().I32(42));
    b.roots.push_back({"main", 1});
    return b;
}

// Takes a copy, because Build may add names to the builder's string table.
std::shared_ptr<DeserializationEngine> Open(BinxBuilder builder)
{
    return DeserializationEngine::Create(builder.Build());
}

class RecordFile : public ::testing::Test
{
protected:
    // Rejections are expected here; keep their lines off the console.
    void SetUp() override { log::error.enabled = false; }
    // The flag is global, so it is switched back on for tests that run later in the same process.
    void TearDown() override { log::error.enabled = true; }
};

// Walks through the getters on the particle record, then through its children, its arrays and the
// lookups by root name and id.
TEST_F(RecordFile, HandBuiltFileReadsBack)
{
    std::shared_ptr<DeserializationEngine> engine = Open(ParticleFile());
    ASSERT_TRUE(engine);
    Deserializer root = engine->GetRoot();
    ASSERT_TRUE(root.IsValid());
    EXPECT_EQ(root.GetTypeName(), u"Particle");
    EXPECT_FLOAT_EQ(root.GetFloat(u"speed"), 2.5f);
    EXPECT_EQ(root.GetInt(u"count"), -7);
    EXPECT_EQ(root.GetUnsignedInt(u"flags"), 0xDEADBEEFu);
    // 513 has two different bytes, so reading them in the wrong order would give 258.
    EXPECT_EQ(root.GetUnsignedShort(u"small"), 513);
    EXPECT_TRUE(root.GetBoolean(u"on")); // one byte, any non-zero value
    EXPECT_EQ(root.GetString(u"label"), u"h\u00E9llo");

    std::vector<Deserializer> children = root.GetStructArray(u"children");
    ASSERT_EQ(children.size(), 3u);
    EXPECT_EQ(children[0].GetTypeName(), u"Emitter");
    EXPECT_FLOAT_EQ(children[0].GetFloat(u"rate"), 30.0f);
    // Id 0 keeps its place in the list, which is why the anonymous record is still at index 2.
    EXPECT_FALSE(children[1].IsValid());
    EXPECT_EQ(children[2].GetTypeName(), u"<anonymous>");
    EXPECT_EQ(children[2].GetInt(u"x"), 42);
    // Neither the empty handle nor the anonymous record matches the name, so one of three is left.
    std::vector<Deserializer> emitters = root.GetStructArrayWithType(u"children", u"Emitter");
    ASSERT_EQ(emitters.size(), 1u);
    EXPECT_FLOAT_EQ(emitters[0].GetFloat(u"rate"), 30.0f);

    Deserializer::DeserializedArrayData weights = root.GetArrayData(true, u"weights", 3, 11);
    ASSERT_TRUE(weights.found);
    EXPECT_EQ(weights.count, 2);
    EXPECT_EQ(weights.elementSize, 4);
    ASSERT_EQ(weights.data.size(), 8u);
    // One slot more than is read; the sentinel values differ from both stored weights.
    float read[3] = {-1.0f, -1.0f, -1.0f};
    EXPECT_TRUE(root.ReadArrayData(weights, read, 2));
    EXPECT_FLOAT_EQ(read[0], 0.5f);
    EXPECT_FLOAT_EQ(read[1], 1.5f);
    float untouched = -1.0f;
    EXPECT_FALSE(root.ReadArrayData(weights, &untouched, 3)); // more than stored: nothing read
    EXPECT_EQ(untouched, -1.0f);

    // The slot holds the element size 3, so the filter is 0 to accept it. Two elements give the 6
    // bytes compared below.
    Deserializer::DeserializedArrayData blobs = root.GetArrayData(true, u"blobs", 102, 0);
    ASSERT_TRUE(blobs.found);
    EXPECT_EQ(blobs.elementSize, 3);
    EXPECT_EQ(blobs.data, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
    // Without readData only the description is filled in, which is enough for a later
    // ReadArrayData.
    EXPECT_TRUE(root.GetArrayData(false, u"blobs", 102, 0).data.empty());

    EXPECT_TRUE(engine->GetRoot(u"main").IsValid());
    EXPECT_FALSE(engine->GetRoot(u"other").IsValid());
    EXPECT_FALSE(engine->GetDeserializerWithID(0).IsValid());
    // The file has three records, so 4 is the first id past the end.
    EXPECT_FALSE(engine->GetDeserializerWithID(4).IsValid());
}

TEST_F(RecordFile, GettersFallBackToTheirDefaults)
{
    Deserializer root = Open(ParticleFile())->GetRoot(); // the handle keeps the engine alive
    EXPECT_EQ(root.GetFloat(u"count"), 0.0f);            // an int field: no conversion
    EXPECT_EQ(root.GetFloat(u"count", 9.0f), 9.0f);
    EXPECT_EQ(root.GetInt(u"missing", 5), 5);
    // The stored float is not reinterpreted as an int; the type mismatch alone gives the default.
    EXPECT_EQ(root.GetInt(u"speed"), 0);
    EXPECT_TRUE(root.GetBoolean(u"missing", true));
    EXPECT_FALSE(root.GetBoolean(u"missing"));
    EXPECT_EQ(root.GetUnsignedShort(u"missing"), 0);
    EXPECT_EQ(root.GetString(u"count"), u"");
    // "weights" exists, but as an array of primitive values. Its floats must not be taken for
    // record ids, so the field type 4 is required and fails to match here and below.
    EXPECT_TRUE(root.GetStructArray(u"weights").empty());
    EXPECT_FALSE(root.GetArrayData(true, u"weights", 4, 0).found);
    // A handle with neither engine nor state: the field lookup fails first, so the null engine is
    // not touched.
    Deserializer none;
    EXPECT_EQ(none.GetInt(u"count", 3), 3);
    EXPECT_TRUE(none.GetStructArray(u"children").empty());
}

TEST_F(RecordFile, EmptyTablesAreValid)
{
    // All six chunks are still written, five of them with just a count of 0 and the master with
    // their checksums.
    BinxBuilder empty;
    std::shared_ptr<DeserializationEngine> engine = Open(empty);
    ASSERT_TRUE(engine);
    EXPECT_EQ(engine->GetStringCount(), 1u); // the empty string at index 0
    EXPECT_EQ(engine->GetWideString(0), u"");
    EXPECT_FALSE(engine->GetRoot().IsValid());
}

// Each case changes one thing in an otherwise valid set of chunks and states whether the file must
// still be accepted.
TEST_F(RecordFile, ValidationChecksEveryChunk)
{
    struct Case
    {
        const char* name;
        std::function<void(std::map<std::string, Bytes>&)> change;
        bool valid;
    };
    // The changes run after the master was made, so an altered table no longer matches its
    // checksum. The tag and version cases make a new master with right checksums, leaving the
    // header as the sole reason to refuse. Cutting the master to 24 of its 28 bytes loses the last
    // checksum, while extra bytes behind the 28 are accepted.
    const Case cases[] = {
        {"untouched", [](auto&) {}, true},
        {"no MSTR", [](auto& c) { c.erase("MSTR"); }, false},
        {"no HEDR", [](auto& c) { c.erase("HEDR"); }, false},
        {"no DATA", [](auto& c) { c.erase("DATA"); }, false},
        {"no ROOT", [](auto& c) { c.erase("ROOT"); }, false},
        {"no RLC0 (even with nothing to relocate)", [](auto& c) { c.erase("RLC0"); }, false},
        {"no STRT", [](auto& c) { c.erase("STRT"); }, false},
        {"wrong tag", [](auto& c) { c["MSTR"] = BinxBuilder::Master(c, 0x584E4943); }, false},
        {"version 1.1", [](auto& c) { c["MSTR"] = BinxBuilder::Master(c, 0x584E4942, 1, 1); }, false},
        {"version 2.0", [](auto& c) { c["MSTR"] = BinxBuilder::Master(c, 0x584E4942, 2, 0); }, false},
        {"short master", [](auto& c) { c["MSTR"].bytes.resize(24); }, false},
        {"longer master", [](auto& c) { c["MSTR"].U32(7); }, true},
        {"STRT changed", [](auto& c) { c["STRT"].U8(0); }, false},
        {"HEDR changed", [](auto& c) { c["HEDR"].bytes[4] ^= 1; }, false},
        {"ROOT changed", [](auto& c) { c["ROOT"].U8(0); }, false},
        {"RLC0 changed", [](auto& c) { c["RLC0"].U8(0); }, false},
        {"DATA changed", [](auto& c) { c["DATA"].bytes.back() ^= 0x80; }, false},
    };
    for (const Case& c : cases)
    {
        std::map<std::string, Bytes> chunks = ParticleFile().Chunks();
        c.change(chunks);
        std::shared_ptr<IFFChunk> root = BinxBuilder::Load(BinxBuilder::Iff(chunks));
        // The IFF framing itself must load, so that a refusal below comes from the validation.
        ASSERT_TRUE(root) << c.name;
        EXPECT_EQ(DeserializationEngine::IsValidSerializationData(root), c.valid) << c.name;
        // Create must agree with the validation test in every case.
        EXPECT_EQ(DeserializationEngine::Create(root) != nullptr, c.valid) << c.name;
    }
    EXPECT_FALSE(DeserializationEngine::Create(nullptr));
}

// Three relocations are applied to records of one type, next to a record without any, to show that
// the type's own layout stays as it was.
TEST_F(RecordFile, RelocationsOverrideFieldsOfTheirRecordsOnly)
{
    BinxBuilder b;
    // The plain layout: ints "a" at 0 and "b" at 4, and a float "c" at 8.
    b.types.push_back({"Thing", 12, {{"a", 1, 5, 0}, {"b", 1, 5, 4}, {"c", 1, 11, 8}}});
    // Relocation 1: an explicit int "d" at 12 and an explicit "b" that the per-field entry
    // replaces; "a" removed (flag 1), "b" a float at 8 (flag 6: offset, then types), "c" kept.
    b.relocations.U32(1).U32(16).U32(2);
    // An explicit entry is name, field type, primitive type and offset, so "d" is an int at 12.
    // The header before it gives type 1, a fixed part of 16 and two explicit entries.
    b.relocations.U32(b.Str("d")).U32(1).U32(5).U32(12);
    b.relocations.U32(b.Str("b")).U32(1).U32(5).U32(0);
    // After the explicit entries comes one flag per field of the type, in type order. Here 1
    // stands for "a", 6 with its three words for "b", and 0 for "c".
    b.relocations.U8(1).U8(6).U32(8).U32(1).U32(11).U8(0);
    // Relocation 2: "a" removed by flag 7 (nothing follows), "b" moved to offset 0 (flag 2).
    b.relocations.U32(1).U32(12).U32(0);
    // Flag 2 is followed by an offset alone, so "b" keeps its int type.
    b.relocations.U8(7).U8(2).U32(0).U8(0);
    // Relocation 3 names no type: only its explicit entries count, and no flags follow.
    b.relocations.U32(9).U32(0).U32(0);
    b.relocationCount = 3;
    b.AddRecord(1, Bytes().I32(1).I32(2).F32(3.0f));
    // Four bytes longer than the plain record, to make room for "d" at 12.
    b.AddRecord(1, Bytes().I32(1).I32(2).F32(4.5f).I32(99), 1);
    b.AddRecord(1, Bytes().I32(11).I32(22).F32(5.0f), 2);
    b.AddRecord(1, Bytes().I32(5).I32(6).F32(7.0f), 3);
    b.AddRecord(1, Bytes().I32(5).I32(6).F32(7.0f), 17); // out of range: none

    std::shared_ptr<DeserializationEngine> engine = Open(b);
    ASSERT_TRUE(engine);
    EXPECT_EQ(engine->GetRelocationCount(), 3u);
    Deserializer plain = engine->GetDeserializerWithID(1);
    Deserializer first = engine->GetDeserializerWithID(2);
    Deserializer second = engine->GetDeserializerWithID(3);
    EXPECT_EQ(plain.GetInt(u"a", -1), 1);
    EXPECT_EQ(plain.GetInt(u"d", -1), -1);
    EXPECT_EQ(first.GetInt(u"a", -1), -1);
    // "b" and "c" now share offset 8, so both read 4.5.
    EXPECT_FLOAT_EQ(first.GetFloat(u"b"), 4.5f);
    // The relocated "b" is a float, so the int getter finds no match and does not go back to the
    // type's int at 4.
    EXPECT_EQ(first.GetInt(u"b", -1), -1);
    EXPECT_FLOAT_EQ(first.GetFloat(u"c"), 4.5f);
    EXPECT_EQ(first.GetInt(u"d"), 99);
    EXPECT_EQ(second.GetInt(u"a", -1), -1);
    // Reads the 11 at offset 0, where "a" was, and not the 22 at its old offset 4.
    EXPECT_EQ(second.GetInt(u"b"), 11);
    EXPECT_FLOAT_EQ(second.GetFloat(u"c"), 5.0f);
    // A relocation without type or entries overrides nothing, so the record's own type still
    // places "b" at 4.
    EXPECT_EQ(engine->GetDeserializerWithID(4).GetInt(u"b"), 6);
    EXPECT_EQ(engine->GetDeserializerWithID(5).GetInt(u"b"), 6);
}

TEST_F(RecordFile, CorruptTablesAreRejected)
{
    // Each change keeps the checksums right, as a hostile file would.
    struct Case
    {
        const char* name;
        std::function<void(std::map<std::string, Bytes>&)> change;
    };
    // The patched positions follow the table layouts. In HEDR, 16 is the first type's field count,
    // behind the type count, id, name and fixed size. In DATA, 8 and 12 are the first record's
    // offset and size. Some counts are picked to wrap in 32 bits: 0x10000000 fields of 16 bytes
    // make 2^32, which would become 0, as would 0x40000000 string lengths of 4 bytes.
    const Case cases[] = {
        {"string longer than its table", [](auto& c) { c["STRT"].PatchU32(4, 1000); }},
        {"string count beyond its table", [](auto& c) { c["STRT"].PatchU32(0, 0x40000000); }},
        {"type count beyond its table", [](auto& c) { c["HEDR"].PatchU32(0, 0xFFFFFFFF); }},
        {"field count beyond its table", [](auto& c) { c["HEDR"].PatchU32(16, 0x10000000); }},
        {"type table cut in a field", [](auto& c) { c["HEDR"].bytes.resize(c["HEDR"].size() - 3); }},
        {"relocation count beyond its table", [](auto& c) { c["RLC0"].PatchU32(0, 5); }},
        {"empty relocation chunk", [](auto& c) { c["RLC0"].bytes.clear(); }},
        {"record table longer than its chunk", [](auto& c) { c["DATA"].PatchU32(0, 1000); }},
        {"record beyond the data area", [](auto& c) { c["DATA"].PatchU32(8, 1000); }},
        {"record size beyond the data area", [](auto& c) { c["DATA"].PatchU32(12, 0xFFFFFFF0); }},
        {"root count beyond its table", [](auto& c) { c["ROOT"].PatchU32(0, 2); }},
    };
    for (const Case& c : cases)
    {
        std::map<std::string, Bytes> chunks = ParticleFile().Chunks();
        c.change(chunks);
        // Made again after the change, so the refusal has to come from reading the tables.
        chunks["MSTR"] = BinxBuilder::Master(chunks);
        std::shared_ptr<IFFChunk> root = BinxBuilder::Load(BinxBuilder::Iff(chunks));
        ASSERT_TRUE(root) << c.name;
        // Validation covers the header and checksums only, so it passes here while Create still
        // refuses.
        EXPECT_TRUE(DeserializationEngine::IsValidSerializationData(root)) << c.name;
        EXPECT_FALSE(DeserializationEngine::Create(root)) << c.name;
    }
}

// The file opens although its fields are bad, because fields are checked when they are read. Each
// getter then has to fall back by itself.
TEST_F(RecordFile, FieldsOutsideTheirRecordReadAsAbsent)
{
    BinxBuilder b;
    // The record below is 36 bytes with a fixed part of 8. "edge" would end at 38, "before" would
    // start at 8 - 100 = -92, and "many" claims 2^31 bytes of ids.
    b.types.push_back({"Broken",
                       8,
                       {{"far", 1, 5, 100},
                        {"edge", 1, 5, 34},
                        {"many", 4, 0, 0},
                        {"before", 3, 5, 8},
                        {"text", 1, 14, 16},
                        {"ids", 4, 0, 20}}});
    Bytes record;
    record.I32(0).U32(0x20000000); // many: a count far beyond the record
    record.I32(-100).U32(1);       // before: starts before the record
    record.U32(77);                // text: an index beyond the string table
    // The ids start at 8 + 20 = 28 and end at 36, exactly the end of the record, which is still
    // allowed.
    record.I32(20).U32(2);         // ids: two ids behind the fields...
    record.U32(99).U32(1);         // ...one beyond the record table
    b.AddRecord(1, record);
    std::shared_ptr<DeserializationEngine> engine = Open(b);
    ASSERT_TRUE(engine);
    Deserializer r = engine->GetDeserializerWithID(1);
    EXPECT_EQ(r.GetInt(u"far", -1), -1);
    EXPECT_EQ(r.GetInt(u"edge", -1), -1); // starts inside, ends outside
    EXPECT_TRUE(r.GetStructArray(u"many").empty());
    EXPECT_FALSE(r.GetArrayData(true, u"before", 3, 5).found);
    EXPECT_EQ(r.GetString(u"text"), u"");
    std::vector<Deserializer> ids = r.GetStructArray(u"ids");
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_FALSE(ids[0].IsValid());
    // Id 1 is the record itself; a record may list itself, so code that follows children needs its
    // own depth limit.
    EXPECT_TRUE(ids[1].IsValid());
    EXPECT_TRUE(r.GetStructArrayWithType(u"ids", u"Broken").size() == 1u);

    // A descriptor taken from a larger record is checked against the record it is used on.
    Deserializer::DeserializedArrayData large;
    // Filled in by hand with an array offset of 0: the elements would start at 8 and need 4000
    // bytes where 28 are left.
    large.found = true;
    large.count = 1000;
    large.elementSize = 4;
    // Large enough for the full request, so the refusal depends on the record and not on the
    // destination.
    std::vector<uint8_t> sink(4000);
    EXPECT_FALSE(r.ReadArrayData(large, sink.data(), 1000));
}

} // namespace
} // namespace serialization_old
} // namespace zo
