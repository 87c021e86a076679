// The data model and typed access: new databases, unstructured and struct objects, arrays,
// strings and symbols.

#include "TestDatabases.h"

#include <gtest/gtest.h>

namespace zo {
namespace serialization {
namespace {

using test::MakeStruct;

TEST(Database, NewDatabaseHasAnEmptyRootAndEmptyEntryZero)
{
    Database db;
    EXPECT_TRUE(db.IsValid());
    const Object root = db.GetRoot();
    ASSERT_TRUE(root.IsValid());
    EXPECT_EQ(root.GetFieldCount(), 0);
    // Entry zero of both tables is the empty value, so a stored index of 0 means empty text or an
    // empty symbol. An index past the end gives the same answer instead of failing.
    EXPECT_EQ(db.GetString(int(0)), u"");
    EXPECT_EQ(db.GetSymbol(int(0)), zo::Symbol());
    EXPECT_EQ(db.GetString(99), u"");
    EXPECT_EQ(db.GetSymbol(99), zo::Symbol());
}

TEST(Database, UnstructuredFieldsKeepTheirWidthForNumbersAndChangeKindForText)
{
    Database db;
    Object root = db.GetRoot();
    // Asking for the data of an absent field creates it with the given type. That fixes the width
    // at one byte, and the later Set of an int32_t keeps it: 300 is stored as 44.
    ASSERT_NE(root.GetDataForWrite(u"level", {PrimitiveType::UInt8, 0}), nullptr);
    EXPECT_TRUE(root.Set(u"level", int32_t(300)));
    EXPECT_EQ(root.GetFieldType(u"level"), (FieldType{PrimitiveType::UInt8, 0}));
    EXPECT_EQ(root.Get<int32_t>(u"level"), 44);

    binary::ObjectHeaderDefinition* header = db.GetObjectHeaderDefinition(0);
    // Joins bytes 2 and 3 of the object's data into a 16-bit number, low byte first; the shift
    // binds tighter than the or. This number must rise when the field becomes a String, although
    // the field count stays at one.
    const int usedBefore = db.GetObjectData(header)[2] | db.GetObjectData(header)[3] << 8;
    EXPECT_TRUE(root.Set(u"level", zo::String(u"high")));
    // The header is looked up again after the write, so the reading does not depend on a pointer
    // taken before the object's data changed.
    header = db.GetObjectHeaderDefinition(0);
    const int usedAfter = db.GetObjectData(header)[2] | db.GetObjectData(header)[3] << 8;
    EXPECT_EQ(root.GetFieldType(u"level").code, PrimitiveType::String);
    EXPECT_EQ(root.Get<zo::String>(u"level"), u"high");
    EXPECT_EQ(root.GetFieldCount(), 1);
    EXPECT_GT(usedAfter, usedBefore);
}

TEST(Database, DefaultTypesOfSetOnUnstructuredObjects)
{
    Database db;
    Object root = db.GetRoot();
    root.Set(u"i", int32_t(-5));
    root.Set(u"u", uint32_t(5));
    root.Set(u"f", 1.5f);
    root.Set(u"d", 2.5);
    root.Set(u"b", true);
    root.Set(u"o", db.CreateObject());
    root.Set(u"a", db.CreateArray({PrimitiveType::Int32, 0}, 2));
    // For an absent field, Set picks the stored code from the native type. Arrays get ObjectRef
    // just like objects, so the field's type alone does not tell the two apart.
    const std::pair<const char16_t*, int32_t> expected[] = {
        {u"i", PrimitiveType::Int32}, {u"u", PrimitiveType::UInt32},    {u"f", PrimitiveType::Float},
        {u"d", PrimitiveType::Double}, {u"b", PrimitiveType::Bool},     {u"o", PrimitiveType::ObjectRef},
        {u"a", PrimitiveType::ObjectRef}};
    for (const auto& [name, code] : expected)
        EXPECT_EQ(root.GetFieldType(name).code, code) << zo::StringToStdString(name);
    EXPECT_EQ(root.Get<Array>(u"a").Size(), 2);
    // The root takes index 0, so the first object created after it is number 1.
    EXPECT_EQ(root.Get<Object>(u"o").GetObjectIndex(), 1);
    EXPECT_EQ(root.Get<int32_t>(u"i"), -5);
    EXPECT_FLOAT_EQ(root.Get<float>(u"d"), 2.5f);
}

TEST(Database, UnsetRemovesOnlyLiveFieldsOfUnstructuredObjects)
{
    Database db;
    Object root = db.GetRoot();
    root.Set(u"a", 1);
    root.Set(u"b", 2);
    // A name the database has never seen is answered with false, the same as a field already
    // removed.
    EXPECT_FALSE(root.Unset(u"never interned"));
    EXPECT_TRUE(root.Unset(u"a"));
    EXPECT_FALSE(root.Unset(u"a"));
    EXPECT_FALSE(root.HasField(u"a"));
    EXPECT_EQ(root.GetFieldCount(), 1);
    // Field positions count live fields only: once a is gone, b moves from position 1 to 0 and
    // position 1 is invalid.
    EXPECT_EQ(root.GetField(0).GetName(), u"b");
    EXPECT_FALSE(root.GetField(1).IsValid());

    Struct s = MakeStruct(db, u"S", {{u"x", {PrimitiveType::Int32, 0}}});
    Object o = db.CreateObject(s);
    // The fields of a struct object are set by its definition, so a single object cannot drop one.
    EXPECT_FALSE(o.Unset(u"x"));
}

TEST(Database, NewStructObjectReadsEmptyValues)
{
    Database db;
    Struct inner = MakeStruct(db, u"Inner", {{u"ref", {PrimitiveType::ObjectRef, 0}}, {u"name", {PrimitiveType::String, 0}}});
    const int element = test::ElementType(db, {PrimitiveType::Int32, 0});
    Struct outer = MakeStruct(db, u"Outer",
                              {{u"ref", {PrimitiveType::ObjectRef, 0}},
                               {u"list", {PrimitiveType::ArrayRef, element}},
                               {u"inner", {PrimitiveType::InlineStruct, inner.GetIndex()}},
                               {u"name", {PrimitiveType::String, 0}},
                               {u"tag", {PrimitiveType::Symbol, 0}}});
    // A new struct object cannot simply be filled with zeros: index 0 is the root, so a zeroed
    // reference would point at it. References must start out invalid, including the one inside the
    // inline struct, while strings and symbols start at the empty entry 0.
    Object o = db.CreateObject(outer);
    ASSERT_TRUE(o.IsValid());
    EXPECT_FALSE(o.Get<Object>(u"ref").IsValid());
    EXPECT_FALSE(o.Get<Array>(u"list").IsValid());
    const Object view = o.Get<Object>(u"inner");
    ASSERT_TRUE(view.IsValid());
    EXPECT_EQ(view.GetStructIndex(), inner.GetIndex());
    EXPECT_FALSE(view.Get<Object>(u"ref").IsValid());
    // The default is not returned here, because the field exists and holds an empty string; a
    // default stands in only for a field that is missing or of a kind that does not convert.
    EXPECT_EQ(view.Get<zo::String>(u"name", u"x"), u"");
    EXPECT_EQ(o.Get<zo::String>(u"name", u"x"), u"");
    EXPECT_EQ(o.Get<zo::Symbol>(u"tag"), zo::Symbol());

    // Writes through the view land in the owner's bytes; fields the struct lacks are refused.
    Object writable = o.Get<Object>(u"inner");
    EXPECT_TRUE(writable.Set(u"name", zo::String(u"nested")));
    EXPECT_EQ(o.Get<Object>(u"inner").Get<zo::String>(u"name"), u"nested");
    EXPECT_FALSE(o.Set(u"missing", 1));
    EXPECT_FALSE(o.HasField(u"missing"));
}

TEST(Database, ResizeInitialisesOnlyNewElements)
{
    Database db;
    // References make the new elements telling: the root has index 0, so an element that was
    // merely zeroed would read as a valid object. Elements 0 and 1 must keep the root, and the
    // added ones must be invalid.
    Array array = db.CreateArray({PrimitiveType::ObjectRef, 0}, 2);
    array.Set(0, db.GetRoot());
    array.Set(1, db.GetRoot());
    array.Resize(4);
    ASSERT_EQ(array.Size(), 4);
    EXPECT_EQ(array.Get<Object>(0).GetObjectIndex(), 0);
    EXPECT_FALSE(array.Get<Object>(3).IsValid());
    array.Resize(1);
    EXPECT_EQ(array.Size(), 1);
    EXPECT_EQ(array.Get<Object>(0).GetObjectIndex(), 0);
    // Both ends are checked. After shrinking to one element, index 1 is already outside, even
    // though the array once held data there.
    EXPECT_EQ(array.GetData(-1), nullptr);
    EXPECT_EQ(array.GetData(array.Size()), nullptr);
}

TEST(Database, StructLookupByNameTakesTheLowestIndex)
{
    Database db;
    MakeStruct(db, u"Dup", {});
    MakeStruct(db, u"Dup", {{u"x", {PrimitiveType::Int8, 0}}});
    // The first Dup has no fields and the second has one, yet the lookup returns the first: the
    // order of creation decides, not the content.
    EXPECT_EQ(db.GetStruct(u"Dup").GetIndex(), 0);
    EXPECT_FALSE(db.GetStruct(u"Unknown").IsValid());
    EXPECT_FALSE(db.GetStruct(7).IsValid());
}

TEST(Database, StringsAreFoundWhicheverSlotTheyHashTo)
{
    Database db;
    for (int i = 0; i < 100; ++i)
    {
        // Each name is looked up straight after it is added, by both functions, and must give the
        // index it got when it was stored.
        const zo::String text = u"name" + zo::StringFromKorvSTLString(std::to_string(i));
        const int index = db.GetString(text);
        EXPECT_EQ(db.GetStringIfExists(text), index);
        EXPECT_EQ(db.GetString(text), index);
    }
    EXPECT_EQ(db.GetStringIfExists(u"absent"), -1);
}

TEST(Database, SymbolsAreInternedOnce)
{
    Database db;
    const int a = db.GetSymbol(zo::Symbol("wheel"));
    EXPECT_EQ(db.GetSymbol(zo::Symbol("wheel")), a);
    EXPECT_EQ(db.GetSymbol(a), zo::Symbol("wheel"));
    // The empty symbol maps to the existing entry 0 and is not given a new one.
    EXPECT_EQ(db.GetSymbol(zo::Symbol()), 0);
}

TEST(Database, StructLayoutFollowsAlignmentAndSize)
{
    Database db;
    Struct s = MakeStruct(db, u"Layout",
                          {{u"a", {PrimitiveType::Int8, 0}},
                           {u"b", {PrimitiveType::Double, 0}},
                           {u"c", {PrimitiveType::Bytes, 3}},
                           {u"d", {PrimitiveType::Int16, 0}}});
    const binary::StructDefinition* definition = db.GetStructDefinition(s.GetIndex());
    // The offsets follow from a ending at 1: b aligns to 8 and ends at 16, c fills 16 to 19, and d
    // aligns to 20 and ends at 22. The struct's size is that bare end, without tail padding.
    EXPECT_EQ(db.GetFieldDefinition(definition, 1)->offset, 8);
    EXPECT_EQ(db.GetFieldDefinition(definition, 2)->offset, 16); // Bytes of 3 aligns to 4
    EXPECT_EQ(db.GetFieldDefinition(definition, 3)->offset, 20);
    EXPECT_EQ(db.GetStructDataSize(definition), 22);
    // As an array element the struct is rounded up to its largest alignment, 8, so that b stays
    // aligned in every element: 22 becomes 24. A struct without fields has a stride of 0, so its
    // elements take no room.
    EXPECT_EQ(db.GetFieldStride({PrimitiveType::InlineStruct, s.GetIndex()}), 24);
    Struct empty = MakeStruct(db, u"Empty", {});
    EXPECT_EQ(db.GetFieldStride({PrimitiveType::InlineStruct, empty.GetIndex()}), 0);
}

TEST(Database, InvalidHandlesAnswerEmpty)
{
    Database db;
    // A bad index gives a handle that can still be used: writes return false and reads return the
    // default, so callers need not test it first.
    Object none = db.GetObject(-1);
    EXPECT_FALSE(none.IsValid());
    EXPECT_FALSE(none.Set(u"x", 1));
    EXPECT_EQ(none.Get<int32_t>(u"x", 7), 7);
    EXPECT_FALSE(db.GetArray(0).IsValid()); // the root is not an array
    EXPECT_EQ(db.GetArray(0).Size(), 0);
    EXPECT_FALSE(db.GetObject(12345).IsValid());
    // A handle on an array reads nothing as fields.
    Array array = db.CreateArray({PrimitiveType::Int32, 0}, 4);
    // GetObject accepts an array's index, so ObjectIsArray is needed to tell what the handle
    // refers to. With a field count of 0, a loop over its fields does nothing.
    const Object asObject = db.GetObject(array.GetObjectIndex());
    EXPECT_TRUE(db.ObjectIsArray(asObject));
    EXPECT_EQ(asObject.GetFieldCount(), 0);
}

} // namespace
} // namespace serialization
} // namespace zo
