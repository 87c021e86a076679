// Native record layouts bound to database structs.

#include "TestDatabases.h"

#include "zo/serialization/StructLayout.h"

#include <gtest/gtest.h>


namespace zo {
namespace serialization {
namespace {

using test::MakeStruct;

// Default member values are absent here, so Cell asks for zeros itself with bounds{}. The test
// below stores MaxY as a double to show that one nested member can convert while the other three
// are plain floats.
struct Bounds
{
    float minX, minY, maxX, maxY;
};

// The odd defaults (-1, 77) let a test tell a member that was written from one that was left
// alone. A change to them must be matched in the expectations of the tests.
struct Cell
{
    int32_t xIndex = -1;
    int32_t zIndex = -1;
    Bounds bounds{};
    int32_t keep = 77;
    zo::String name;
    zo::Symbol tag;
    uint8_t blob[8] = {};
};

// offsetof is only conditionally supported for records holding strings.
template <class Record, class Member>
uint32_t OffsetOf(Member Record::*member)
{
    // The distance is measured on a real, value-initialised instance, so Record must be default
    // constructible. The result depends only on the type and is the same for each instance.
    const Record record{};
    return uint32_t(reinterpret_cast<const char*>(&(record.*member)) - reinterpret_cast<const char*>(&record));
}

// The layout describes the native side alone; the names given here are what a stored struct's
// fields are matched with. A member added to Cell takes no part in binding until it has an entry
// here.
StructLayout CellLayout()
{
    StructLayout bounds;
    bounds.AddField(u"MinX", {PrimitiveType::Float, 0}, OffsetOf(&Bounds::minX));
    bounds.AddField(u"MinY", {PrimitiveType::Float, 0}, OffsetOf(&Bounds::minY));
    bounds.AddField(u"MaxX", {PrimitiveType::Float, 0}, OffsetOf(&Bounds::maxX));
    bounds.AddField(u"MaxY", {PrimitiveType::Float, 0}, OffsetOf(&Bounds::maxY));
    StructLayout cell;
    cell.AddField(u"XIndex", {PrimitiveType::Int32, 0}, OffsetOf(&Cell::xIndex));
    cell.AddField(u"ZIndex", {PrimitiveType::Int32, 0}, OffsetOf(&Cell::zIndex));
    // The nested fields carry offsets relative to Bounds, and this call shifts them by the offset
    // of Cell::bounds. The nested layout therefore has to be complete before it is added.
    cell.AddInlineStructInternal(u"Bounds", OffsetOf(&Cell::bounds), bounds);
    cell.AddField(u"Keep", {PrimitiveType::Int32, 0}, OffsetOf(&Cell::keep));
    cell.AddField(u"Name", {PrimitiveType::String, 0}, OffsetOf(&Cell::name));
    cell.AddField(u"Tag", {PrimitiveType::Symbol, 0}, OffsetOf(&Cell::tag));
    cell.AddField(u"Blob", {PrimitiveType::Bytes, 8}, OffsetOf(&Cell::blob));
    return cell;
}

// Stored types differ from the native ones on purpose: ZIndex is Int16 against int32_t, and MaxY
// is Double against float. Keep has no stored field at all.
TEST(StructLayout, BindsByNameConvertsAndKeepsMissingMembers)
{
    Database db;
    Struct bounds = MakeStruct(db, u"Bounds",
                               {{u"MinX", {PrimitiveType::Float, 0}}, {u"MinY", {PrimitiveType::Float, 0}},
                                {u"MaxX", {PrimitiveType::Float, 0}}, {u"MaxY", {PrimitiveType::Double, 0}}});
    Struct cell = MakeStruct(db, u"Cell",
                             {{u"XIndex", {PrimitiveType::Int32, 0}},
                              {u"ZIndex", {PrimitiveType::Int16, 0}},
                              {u"Bounds", {PrimitiveType::InlineStruct, bounds.GetIndex()}},
                              {u"Name", {PrimitiveType::String, 0}},
                              {u"Tag", {PrimitiveType::Symbol, 0}},
                              {u"Blob", {PrimitiveType::Bytes, 8}}});
    Object o = db.CreateObject(cell);
    o.Set(u"XIndex", 12);
    o.Set(u"ZIndex", -4);
    // The returned object refers to the storage inside the outer one, so the values set through it
    // are found later when the outer object is deserialised.
    Object b = o.Get<Object>(u"Bounds");
    b.Set(u"MinX", 1.0f);
    b.Set(u"MinY", 2.0f);
    b.Set(u"MaxX", 3.0f);
    // 4.5 has an exact float form, so the narrowing from double can be compared with plain
    // equality.
    b.Set(u"MaxY", 4.5);
    o.Set(u"Name", zo::String(u"corner"));
    const int tag = db.GetSymbol(zo::Symbol("grass"));
    o.GetDataForWrite(u"Tag", {})[0] = uint8_t(tag);
    std::memcpy(o.GetDataForWrite(u"Blob", {}), "ABCDEFGH", 8);

    const BoundStructLayout bound(CellLayout(), cell);
    Cell record;
    ASSERT_TRUE(bound.Deserialize(o, &record));
    EXPECT_EQ(record.xIndex, 12);
    EXPECT_EQ(record.zIndex, -4);
    EXPECT_EQ(record.bounds.minX, 1.0f);
    EXPECT_EQ(record.bounds.minY, 2.0f);
    EXPECT_EQ(record.bounds.maxX, 3.0f);
    EXPECT_EQ(record.bounds.maxY, 4.5f);
    // With no stored Keep field to copy from, the member holds the default it had before the call.
    EXPECT_EQ(record.keep, 77);
    EXPECT_EQ(record.name, u"corner");
    EXPECT_EQ(record.tag, zo::Symbol("grass"));
    EXPECT_EQ(std::memcmp(record.blob, "ABCDEFGH", 8), 0);

    // An object of another struct is refused without a write.
    Object other = db.CreateObject(bounds);
    // A fresh record is used because the first one already holds values; xIndex still being -1
    // shows that the refused call left it alone.
    Cell untouched;
    EXPECT_FALSE(bound.Deserialize(other, &untouched));
    EXPECT_EQ(untouched.xIndex, -1);
}

// A name match is not enough to bind. An Int32 cannot fill a string, and 4 stored bytes do not
// match a Bytes member of 8, while a Bool converts to the Int32 XIndex.
TEST(StructLayout, IncompatibleMembersAreNotBound)
{
    Database db;
    Struct s = MakeStruct(db, u"Cell",
                          {{u"Name", {PrimitiveType::Int32, 0}}, {u"Blob", {PrimitiveType::Bytes, 4}}, {u"XIndex", {PrimitiveType::Bool, 0}}});
    const BoundStructLayout bound(CellLayout(), s);
    ASSERT_EQ(bound.GetBoundFields().size(), 1u); // only the numeric XIndex
    EXPECT_EQ(bound.GetBoundFields()[0].storedType.code, PrimitiveType::Bool);
    // A Struct made from the database alone offers no fields to match, so the binding comes out
    // empty.
    EXPECT_TRUE(BoundStructLayout(CellLayout(), Struct(&db)).GetBoundFields().empty());
}

// The map is indexed by the stored value and yields the native one. It is the identity only when
// both sides have the same names with the same numbers.
TEST(StructLayout, EnumMapsAndTheIdentityFlag)
{
    Database db;
    Array names = db.CreateArray({PrimitiveType::String, 0}, 3);
    names.Set(0, zo::String(u"Red"));
    names.Set(1, zo::String(u"Green"));
    names.Set(2, zo::String(u"Blue"));
    const Enum colours = db.GetEnum(db.CreateEnum(names.GetObjectIndex()));

    EnumLayout same;
    same.AddValue(u"Red", 0);
    same.AddValue(u"Green", 1);
    same.AddValue(u"Blue", 2);
    EXPECT_TRUE(BoundEnumLayout(same, colours).IsIdentity());

    EnumLayout more = same;
    more.AddValue(u"Black", 3);
    // The three shared names still agree; the extra native value alone is enough to lose the
    // identity.
    EXPECT_FALSE(BoundEnumLayout(more, colours).IsIdentity());

    EnumLayout reordered;
    reordered.AddValue(u"Blue", 0);
    reordered.AddValue(u"Red", 5);
    const BoundEnumLayout map(reordered, colours);
    EXPECT_FALSE(map.IsIdentity());
    // Stored order is Red, Green, Blue: Red maps to 5, Green has no native value and gives -1, and
    // Blue maps to 0.
    EXPECT_EQ(map.GetMap(), (std::vector<int32_t>{5, -1, 0}));

    // The enum was created from this array's object index, so the fourth name shows up through the
    // existing colours handle. White has no native value, which ends the identity.
    names.Resize(4);
    names.Set(3, zo::String(u"White"));
    EXPECT_FALSE(BoundEnumLayout(same, colours).IsIdentity());
}

TEST(StructLayout, NestedLayoutsShiftOffsetsAndEnumIndexes)
{
    EnumLayout e;
    e.AddValue(u"A", 0);
    StructLayout inner;
    inner.AddEnumField(u"Kind", 4, e);
    StructLayout outer;
    outer.AddEnumField(u"Mode", 0, e);
    outer.AddInlineStructInternal(u"Inner", 16, inner);
    // Mode, Inner and the nested Kind lie in one flat list, with the nested field directly after
    // its struct entry.
    ASSERT_EQ(outer.fields.size(), 3u);
    EXPECT_EQ(outer.fields[1].type, (FieldType{PrimitiveType::InlineStruct, 1}));
    // Kind sits at 4 inside Inner and Inner at 16, giving 16 + 4 = 20.
    EXPECT_EQ(outer.fields[2].offset, 20u);
    // Kind used enum layout 0 in its own list; the outer list already held one, so the index moves
    // to 0 + 1. Equal enum layouts are not merged, hence two in total.
    EXPECT_EQ(outer.fields[2].enumLayout, 1);
    EXPECT_EQ(outer.enumLayouts.size(), 2u);
}

} // namespace
} // namespace serialization
} // namespace zo
