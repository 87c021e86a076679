// Copying objects between databases: translated indexes, shared and cyclic references, struct
// matching by name, and the lifetime of the copy index.

#include "TestDatabases.h"

#include <gtest/gtest.h>

#include <cstring>

namespace zo {
namespace serialization {
namespace {

using test::MakeStruct;

// The destination keeps an index from source object to copy for each source database, and it
// outlasts the call. Both fields of the holder therefore lead to one copy of the shared object,
// and a second CloneObject on the same holder answers with the copy already made.
TEST(Clone, SharedReferencesAreCopiedOnceAndTwiceAskedGivesTheSameCopy)
{
    Database source;
    Object shared = source.CreateObject();
    shared.Set(u"value", 5);
    Object holder = source.CreateObject();
    holder.Set(u"a", shared);
    holder.Set(u"b", shared);

    Database destination;
    const Object copy = destination.CloneObject(holder);
    ASSERT_TRUE(copy.IsValid());
    EXPECT_EQ(copy.Get<Object>(u"a").GetObjectIndex(), copy.Get<Object>(u"b").GetObjectIndex());
    EXPECT_EQ(copy.Get<Object>(u"a").Get<int32_t>(u"value"), 5);
    EXPECT_EQ(destination.CloneObject(holder).GetObjectIndex(), copy.GetObjectIndex());
    // A handle that names a database but no object clones to an invalid handle, not to an empty
    // object.
    EXPECT_FALSE(destination.CloneObject(Object(&source)).IsValid());
}

TEST(Clone, ReferenceCyclesAndLongChainsEndWithOneCopyEach)
{
    Database source;
    Object a = source.CreateObject();
    Object b = source.CreateObject();
    a.Set(u"next", b);
    b.Set(u"next", a);
    a.Set(u"self", a);
    // A chain long enough to exhaust the stack if copying recursed along it.
    Object head = source.CreateObject();
    Object last = head;
    for (int i = 0; i < 200000; ++i)
    {
        Object next = source.CreateObject();
        last.Set(u"next", next);
        last = next;
    }
    last.Set(u"end", true);

    Database destination;
    // The count is taken first because a new database already holds its root. Cloning a may add
    // two objects, a and b; a third would mean that the self reference or the way back from b had
    // been copied again.
    const int before = destination.GetObjectCount();
    const Object copy = destination.CloneObject(a);
    EXPECT_EQ(destination.GetObjectCount(), before + 2);
    EXPECT_EQ(copy.Get<Object>(u"self").GetObjectIndex(), copy.GetObjectIndex());
    EXPECT_EQ(copy.Get<Object>(u"next").Get<Object>(u"next").GetObjectIndex(), copy.GetObjectIndex());

    Object walk = destination.CloneObject(head);
    int length = 0;
    // The last object has no next field, and reading an absent field as Object gives an invalid
    // handle, which ends the walk. The loop counts links, not objects: 200001 objects give 200000
    // steps.
    while (walk.Get<Object>(u"next").IsValid())
    {
        walk = walk.Get<Object>(u"next");
        ++length;
    }
    EXPECT_EQ(length, 200000);
    // Only the tail carries this flag, so it shows that the final link leads to the true last
    // object with its own fields copied.
    EXPECT_TRUE(walk.Get<bool>(u"end"));
}

TEST(Clone, StringsSymbolsAndReferencedArraysAreTranslated)
{
    Database source;
    // The padding entries take the early indexes in the source, so the strings and symbols used
    // below get other indexes there than in the fresh destination. An index copied untranslated
    // would name the wrong entry or none.
    source.GetString(u"padding so that the indexes differ");
    source.GetSymbol(zo::Symbol("padding"));
    Object o = source.CreateObject();
    o.Set(u"name", zo::String(u"Hot Rod"));
    const int symbol = source.GetSymbol(zo::Symbol("turbo"));
    // The symbol's index is stored by hand as two bytes, low byte first. The high byte is fixed at
    // zero, so this works only while the index stays below 256, as it does with the few symbols
    // added here.
    uint8_t* bytes = o.GetDataForWrite(u"tag", {PrimitiveType::Symbol, 0});
    bytes[0] = uint8_t(symbol);
    bytes[1] = 0;
    Array tags = source.CreateArray({PrimitiveType::Symbol, 0}, 1);
    // The same index goes into an array element, so the translation has to reach array contents
    // behind a reference as well as the object's own fields.
    uint8_t* element = tags.GetDataForWrite(0, tags.GetFieldType(0));
    element[0] = uint8_t(symbol);
    element[1] = 0;
    o.Set(u"tags", tags); // an ObjectRef naming an array

    Database destination;
    const Object copy = destination.CloneObject(o);
    EXPECT_EQ(copy.Get<zo::String>(u"name"), u"Hot Rod");
    EXPECT_EQ(copy.Get<zo::Symbol>(u"tag"), zo::Symbol("turbo"));
    const Array copiedTags = copy.Get<Array>(u"tags");
    ASSERT_TRUE(copiedTags.IsValid());
    EXPECT_EQ(copiedTags.Get<zo::Symbol>(0), zo::Symbol("turbo"));
}

TEST(Clone, NestedStructDefinitionsTravelOnceUnderTheirNames)
{
    Database source;
    Struct wheel = MakeStruct(source, u"Wheel", {{u"radius", {PrimitiveType::Float, 0}}});
    const int element = test::ElementType(source, {PrimitiveType::InlineStruct, wheel.GetIndex()});
    Struct car = MakeStruct(source, u"Car",
                            {{u"spare", {PrimitiveType::InlineStruct, wheel.GetIndex()}},
                             {u"wheels", {PrimitiveType::ArrayRef, element}}});
    Object o = source.CreateObject(car);
    // Reading an inline struct field gives a view of the owner's bytes, so setting a field on this
    // temporary changes the car object itself.
    o.Get<Object>(u"spare").Set(u"radius", 0.3f);
    Array wheels = source.CreateArray({PrimitiveType::InlineStruct, wheel.GetIndex()}, 4);
    // Only the last of the four wheels is written. Its value survives the copy only if the
    // elements before it are stepped over with the right stride.
    wheels.Get<Object>(3).Set(u"radius", 0.4f);
    o.Set(u"wheels", wheels);

    Database destination;
    // Struct and field names are stored as string indexes. With the destination's indexes shifted,
    // a definition copied without translation would come out under other names.
    destination.GetString(u"shifts the string indexes");
    const Object copy = destination.CloneObject(o);
    // Cloning again must not add definitions: the count stays at two, Car and the Wheel it holds.
    destination.CloneObject(o);
    ASSERT_EQ(destination.GetStructCount(), 2);
    EXPECT_EQ(copy.GetStruct().GetName(), u"Car");
    EXPECT_FLOAT_EQ(copy.Get<Object>(u"spare").Get<float>(u"radius"), 0.3f);
    EXPECT_EQ(copy.Get<Array>(u"wheels").Size(), 4);
    EXPECT_FLOAT_EQ(copy.Get<Array>(u"wheels").Get<Object>(3).Get<float>(u"radius"), 0.4f);
}

TEST(Clone, AnExistingStructOfTheNameIsUsedAndChangedFieldsConvertOrStayEmpty)
{
    Database source;
    Struct old = MakeStruct(source, u"Stats",
                            {{u"speed", {PrimitiveType::Int8, 0}},
                             {u"name", {PrimitiveType::String, 0}},
                             {u"blob", {PrimitiveType::Bytes, 2}},
                             {u"gone", {PrimitiveType::Int32, 0}}});
    Object o = source.CreateObject(old);
    o.Set(u"speed", -3);
    o.Set(u"name", zo::String(u"fast"));
    // The source bytes are non-zero, so even a partial copy into the longer destination field
    // would show against the eight zeros expected below.
    std::memcpy(o.GetDataForWrite(u"blob", {PrimitiveType::Bytes, 2}), "\x7F\x7F", 2);

    Database destination;
    Struct mine = MakeStruct(destination, u"Stats",
                             {{u"speed", {PrimitiveType::Double, 0}},
                              {u"name", {PrimitiveType::Int32, 0}},
                              {u"blob", {PrimitiveType::Bytes, 8}}});
    const Object copy = destination.CloneObject(o);
    EXPECT_EQ(copy.GetStructIndex(), mine.GetIndex());
    EXPECT_EQ(destination.GetStructCount(), 1);
    EXPECT_EQ(copy.Get<double>(u"speed"), -3.0); // converted, not copied byte for byte
    // The default of 99 tells an empty field from a missing one: the field exists in the
    // destination's struct and reads its stored 0, while an absent field would give 99.
    EXPECT_EQ(copy.Get<int32_t>(u"name", 99), 0); // a string does not become a number
    const uint8_t* blob = copy.GetData(u"blob");
    EXPECT_EQ(std::vector<uint8_t>(blob, blob + 8), std::vector<uint8_t>(8, 0)); // another length
    EXPECT_FALSE(copy.HasField(u"gone"));
}

// Both source structs are called Twin, so matching by name alone would map the inner and the outer
// one to the same destination struct, and its field "in" would then contain the struct itself, a
// layout with no finite size. The copy has to drop that field and still carry w across.
TEST(Clone, SameNamedStructsHoldingOneAnotherDoNotMakeAStructHoldItself)
{
    Database source;
    Struct inner = MakeStruct(source, u"Twin", {{u"v", {PrimitiveType::Int32, 0}}});
    Struct outer = MakeStruct(source, u"Twin", {{u"in", {PrimitiveType::InlineStruct, inner.GetIndex()}}, {u"w", {PrimitiveType::Int8, 0}}});
    Object o = source.CreateObject(outer);
    o.Set(u"w", 3);
    Database destination;
    const Object copy = destination.CloneObject(o);
    ASSERT_TRUE(copy.IsValid());
    EXPECT_FALSE(copy.HasField(u"in"));
    EXPECT_EQ(copy.Get<int32_t>(u"w"), 3);
}

TEST(Clone, CloneIntoAnUnstructuredObjectReplacesFieldsOfAnotherType)
{
    Database source;
    Object from = source.CreateObject();
    from.Set(u"value", zo::String(u"text"));
    Database destination;
    Object into = destination.GetRoot();
    into.Set(u"value", 5);
    // Clone writes into an existing object instead of making a new one. The Int32 field of the
    // same name gives way to the String field, so the count stays at one.
    into.Clone(from);
    EXPECT_EQ(into.GetFieldType(u"value").code, PrimitiveType::String);
    EXPECT_EQ(into.Get<zo::String>(u"value"), u"text");
    EXPECT_EQ(into.GetFieldCount(), 1);
}

TEST(Clone, CopiesWithinOneDatabaseShareStructs)
{
    Database db;
    Struct s = MakeStruct(db, u"S", {{u"x", {PrimitiveType::Int32, 0}}});
    Object o = db.CreateObject(s);
    o.Set(u"x", 9);
    // The struct is found by its name in the same database and reused, but the object is still a
    // new one.
    const Object copy = db.CloneObject(o);
    EXPECT_NE(copy.GetObjectIndex(), o.GetObjectIndex());
    EXPECT_EQ(copy.GetStructIndex(), s.GetIndex());
    EXPECT_EQ(copy.Get<int32_t>(u"x"), 9);
}

TEST(Clone, TheCopyIndexOfADestroyedSourceIsForgotten)
{
    Database destination;
    auto first = std::make_unique<Database>();
    first->GetRoot().Set(u"n", 1);
    // The address is kept for comparison only and is not followed after the source is destroyed.
    const Database* address = first.get();
    const Object firstCopy = destination.CloneObject(first->GetRoot());
    EXPECT_EQ(destination.GetCloneIndex(first.get())->size(), 1u);
    first.reset();
    // Whatever lands at the same address is a new source.
    auto second = std::make_unique<Database>();
    second->GetRoot().Set(u"n", 2);
    // The allocator is free to choose another address, so this check applies only when the old one
    // is reused. The checks after it hold either way: a stale entry would return the first copy,
    // with n equal to 1.
    if (second.get() == address)
    {
        EXPECT_TRUE(destination.GetCloneIndex(second.get())->empty());
    }
    const Object secondCopy = destination.CloneObject(second->GetRoot());
    EXPECT_NE(secondCopy.GetObjectIndex(), firstCopy.GetObjectIndex());
    EXPECT_EQ(secondCopy.Get<int32_t>(u"n"), 2);
}

} // namespace
} // namespace serialization
} // namespace zo
