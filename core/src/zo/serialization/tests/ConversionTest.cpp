// Value conversion between stored codes and native values.

#include "TestDatabases.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <cstring>
#include <limits>

namespace zo {
namespace serialization {
namespace {

using _internal::TypeConversion;

// Gives the value's bytes in the machine's own order. The width comes from the argument's type,
// which is why the tables cast their values: Bytes(uint8_t(2)) is one byte, while a plain 2 would
// be four and no longer match a one-byte code.
template <class S>
std::vector<uint8_t> Bytes(S value)
{
    std::vector<uint8_t> bytes(sizeof(S));
    std::memcpy(bytes.data(), &value, sizeof(S));
    return bytes;
}

// The target type follows from the out pointer alone, so one stored value can be read as several
// native types. The result says whether the conversion took place.
template <class T>
bool Read(Database& db, const std::vector<uint8_t>& bytes, int32_t code, T* out)
{
    return TypeConversion::Read<T>(db, 0, 0, bytes.data(), FieldType{code, 0}, out);
}

TEST(Conversion, ReadingStoredNumbers)
{
    Database db;
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        int32_t code;
        int32_t asInt;
        uint32_t asUnsigned;
        bool asBool;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Floating values lose their fraction towards zero and are clamped to the target's range: -3.9
    // gives -3 as signed but 0 as unsigned, and 1e12 gives the maximum of each. NaN becomes 0 as a
    // number yet counts as true. Integers keep their low 32 bits instead, so 0x100000001 gives 1
    // and -1 gives 4294967295. A stored bool byte of 2 is read as the number 2, not reduced to 1.
    const Case cases[] = {
        {"double 3.9", Bytes(3.9), PrimitiveType::Double, 3, 3, true},
        {"double -3.9", Bytes(-3.9), PrimitiveType::Double, -3, 0, true},
        {"double 1e12", Bytes(1e12), PrimitiveType::Double, INT32_MAX, UINT32_MAX, true},
        {"float NaN", Bytes(nan), PrimitiveType::Float, 0, 0, true},
        {"float -0", Bytes(-0.0f), PrimitiveType::Float, 0, 0, false},
        {"int64 0x100000001", Bytes(int64_t(0x100000001)), PrimitiveType::Int64, 1, 1, true},
        {"uint16 65535", Bytes(uint16_t(65535)), PrimitiveType::UInt16, 65535, 65535, true},
        {"uint16b 65535", Bytes(uint16_t(65535)), PrimitiveType::UInt16B, 65535, 65535, true},
        {"int16 -1", Bytes(int16_t(-1)), PrimitiveType::Int16, -1, 4294967295u, true},
        {"int8 -128", Bytes(int8_t(-128)), PrimitiveType::Int8, -128, 4294967168u, true},
        {"uint8 255", Bytes(uint8_t(255)), PrimitiveType::UInt8, 255, 255, true},
        {"bool byte 2", Bytes(uint8_t(2)), PrimitiveType::Bool, 2, 2, true},
        {"bool byte 0", Bytes(uint8_t(0)), PrimitiveType::Bool, 0, 0, false},
        {"enum 7", Bytes(int32_t(7)), PrimitiveType::EnumB, 7, 7, true},
        {"uint64 max", Bytes(UINT64_MAX), PrimitiveType::UInt64, -1, UINT32_MAX, true},
    };
    for (const Case& c : cases)
    {
        // The starting number is not an expected result in the table, so a Read that reports
        // success without writing is caught.
        int32_t i = 12345;
        uint32_t u = 12345;
        bool b = false;
        ASSERT_TRUE(Read(db, c.bytes, c.code, &i)) << c.what;
        ASSERT_TRUE(Read(db, c.bytes, c.code, &u)) << c.what;
        ASSERT_TRUE(Read(db, c.bytes, c.code, &b)) << c.what;
        EXPECT_EQ(i, c.asInt) << c.what;
        EXPECT_EQ(u, c.asUnsigned) << c.what;
        EXPECT_EQ(b, c.asBool) << c.what;
    }
    uint8_t small = 0;
    // Integers narrow to the low byte here too: 300 - 256 = 44.
    ASSERT_TRUE(Read(db, Bytes(int32_t(300)), PrimitiveType::Int32, &small));
    EXPECT_EQ(small, 44);
    float f = 0;
    ASSERT_TRUE(Read(db, Bytes(uint8_t(1)), PrimitiveType::Bool, &f));
    EXPECT_EQ(f, 1.0f);
}

TEST(Conversion, WritingNumbersIntoStoredCodes)
{
    Database db;
    struct Case
    {
        const char* what;
        int32_t code;
        std::function<bool(uint8_t*, FieldType)> write;
        std::vector<uint8_t> expected;
    };
    // Each helper fixes the native type passed to Write, so int, bool and double cases fit one
    // function signature in the table. The inner functions hold the database by reference and must
    // not outlive it.
    auto writeInt = [&db](int32_t v) { return [&db, v](uint8_t* p, FieldType t) { return TypeConversion::Write(db, p, t, v); }; };
    auto writeBool = [&db](bool v) { return [&db, v](uint8_t* p, FieldType t) { return TypeConversion::Write(db, p, t, v); }; };
    auto writeDouble = [&db](double v) { return [&db, v](uint8_t* p, FieldType t) { return TypeConversion::Write(db, p, t, v); }; };
    // Integers wrap to the stored width, so 300 leaves 44, and -1 is sign-extended to fill all
    // eight bytes of a UInt64. Doubles are truncated and clamped: -2.7 gives -2, 1e30 the largest
    // Int64, and -5.0 gives 0 in an unsigned field. Writing 7 into a Bool stores 1, although
    // reading does not normalise a byte of 2.
    const Case cases[] = {
        {"300 into UInt8", PrimitiveType::UInt8, writeInt(300), Bytes(uint8_t(44))},
        {"-1 into UInt32", PrimitiveType::UInt32, writeInt(-1), Bytes(uint32_t(4294967295u))},
        {"-1 into UInt64", PrimitiveType::UInt64, writeInt(-1), Bytes(UINT64_MAX)},
        {"true into Float", PrimitiveType::Float, writeBool(true), Bytes(1.0f)},
        {"true into Double", PrimitiveType::Double, writeBool(true), Bytes(1.0)},
        {"true into Int64", PrimitiveType::Int64, writeBool(true), Bytes(int64_t(1))},
        {"7 into Bool", PrimitiveType::Bool, writeInt(7), Bytes(uint8_t(1))},
        {"-2.7 into Int16", PrimitiveType::Int16, writeDouble(-2.7), Bytes(int16_t(-2))},
        {"1e30 into Int64", PrimitiveType::Int64, writeDouble(1e30), Bytes(INT64_MAX)},
        {"-5.0 into UInt32", PrimitiveType::UInt32, writeDouble(-5.0), Bytes(uint32_t(0))},
    };
    for (const Case& c : cases)
    {
        // Eight bytes are enough for the widest code in the table, and the filler makes any byte
        // written past a narrower one visible.
        std::vector<uint8_t> bytes(8, 0xEE);
        ASSERT_TRUE(c.write(bytes.data(), {c.code, 0})) << c.what;
        EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(c.expected.size())), c.expected) << c.what;
        // Exactly the stored width is written.
        for (size_t k = c.expected.size(); k < 8; ++k)
            EXPECT_EQ(bytes[k], 0xEE) << c.what;
    }
}

// The signedness of the source decides how it widens: Int8 -1 becomes eight bytes of 0xFF, while
// UInt8 255 stays 255 in an Int16 and does not turn into -1.
TEST(Conversion, ConvertNumericHasNoWiderIntermediate)
{
    uint8_t out[8] = {};
    const auto minusOne = Bytes(int8_t(-1));
    ASSERT_TRUE(TypeConversion::ConvertNumeric(out, {PrimitiveType::UInt64, 0}, minusOne.data(), {PrimitiveType::Int8, 0}));
    EXPECT_EQ(std::memcmp(out, Bytes(UINT64_MAX).data(), 8), 0);
    const auto full = Bytes(uint8_t(255));
    ASSERT_TRUE(TypeConversion::ConvertNumeric(out, {PrimitiveType::Int16, 0}, full.data(), {PrimitiveType::UInt8, 0}));
    // Only two bytes are compared, because the rest of the buffer still holds the 0xFF bytes of
    // the conversion before.
    EXPECT_EQ(std::memcmp(out, Bytes(int16_t(255)).data(), 2), 0);
    EXPECT_FALSE(TypeConversion::ConvertNumeric(out, {PrimitiveType::String, 0}, full.data(), {PrimitiveType::UInt8, 0}));
}

TEST(Conversion, KindsThatDoNotMatchFailAndLeaveTheOutputAlone)
{
    Database db;
    Object root = db.GetRoot();
    root.Set(u"text", zo::String(u"hello"));
    root.Set(u"number", 5);
    // No text is parsed and no number is formatted. When the stored kind does not match the type
    // asked for, Get returns the caller's default, just as it does for an absent field.
    EXPECT_EQ(root.Get<int32_t>(u"text", -9), -9);
    EXPECT_EQ(root.Get<zo::String>(u"number", u"default"), u"default");
    EXPECT_EQ(root.Get<float>(u"absent", 2.5f), 2.5f);

    // An Object of another struct is refused by an inline field.
    Struct three = test::MakeStruct(db, u"Three", {{u"a", {PrimitiveType::Int32, 0}}});
    // Three and Four have the same single field and so the same layout. The refusal below can
    // therefore rest only on which struct the object has, not on its size or field names.
    Struct four = test::MakeStruct(db, u"Four", {{u"a", {PrimitiveType::Int32, 0}}});
    Struct holder = test::MakeStruct(db, u"Holder", {{u"inline", {PrimitiveType::InlineStruct, four.GetIndex()}}});
    Object h = db.CreateObject(holder);
    h.Get<Object>(u"inline").Set(u"a", 4);
    Object other = db.CreateObject(three);
    other.Set(u"a", 3);
    EXPECT_FALSE(h.Set(u"inline", other));
    // The refused write must leave the old value: 4 is still there, not the 3 of the other object.
    EXPECT_EQ(h.Get<Object>(u"inline").Get<int32_t>(u"a"), 4);
    Object same = db.CreateObject(four);
    same.Set(u"a", 44);
    EXPECT_TRUE(h.Set(u"inline", same));
    EXPECT_EQ(h.Get<Object>(u"inline").Get<int32_t>(u"a"), 44);

    // References: -1 and a struct object both read as an invalid array.
    root.Set(u"ref", Object(&db));
    EXPECT_FALSE(root.Get<Array>(u"ref").IsValid());
    // The field now holds a valid reference to a struct object. It reads as an Object but not as
    // an Array, so the kind of the object referred to counts, not just whether the index is in
    // range.
    root.Set(u"ref", same);
    EXPECT_FALSE(root.Get<Array>(u"ref").IsValid());
    EXPECT_TRUE(root.Get<Object>(u"ref").IsValid());

    // A handle of another database is not stored as an index here.
    Database elsewhere;
    // The first object created in a database has index 1, and in this database index 1 is the
    // holder object h. Storing the bare index would quietly point the field at h, so Set has to
    // compare the databases and refuse.
    EXPECT_FALSE(root.Set(u"foreign", elsewhere.CreateObject()));
}

} // namespace
} // namespace serialization
} // namespace zo
