/*
 * Keeps objects as blocks of bytes in one data table, found through a header that stores a block's
 * offset and kind. Creating reserves the block first, then adds the header, then fills in default
 * values. Layout questions about fields, structs and array elements recurse through inline structs
 * and share one depth counter. Names are compared as indexes into the string table, so a lookup by
 * text interns or finds the string first. Failures come back as invalid handles, null, -1 or
 * false, and growing a block can move it, so data pointers must be fetched again afterwards.
 */
#include "zo/serialization/Database.h"

#include "zo/Fnv1.h"
#include "zo/serialization/Bytes.h"

#include <algorithm>
#include <cstring>

namespace zo {
namespace serialization {

namespace {

// Rounds up to a multiple of align: 5 with align 4 gives (5 + 3) / 4 * 4 = 8, and 8 stays 8.
// Alignments of 0 do occur, for empty structs and unknown types, and the test keeps them from
// dividing by zero.
int64_t RoundUp(int64_t value, int64_t align)
{
    return align > 1 ? (value + align - 1) / align * align : value;
}

// Counts one level of recursion for as long as it lives, so every return path of the guarded
// function gives its level back.
class NestingGuard
{
public:
    explicit NestingGuard(int& depth) : m_Depth(depth) { ++m_Depth; }
    ~NestingGuard() { --m_Depth; }
    // The constructor has already counted the current level, so with kMaxNesting at 64 the 256th
    // nested guard still passes and the 257th reports too deep.
    bool TooDeep() const { return m_Depth > Database::kMaxNesting * 4; }

private:
    int& m_Depth;
};

} // namespace

uint32_t StringHash::operator()(const zo::String& s) const
{
    return Fnv1Hash32(s.data(), s.size());
}

Database::Database()
{
    InitEmpty();
}

Database::~Database() = default;

// CreateObject must meet an empty header table here, because GetRoot takes object 0 as the root.
void Database::InitEmpty()
{
    m_Strings.emplace_back();
    m_Symbols.emplace_back();
    CreateObject();
}

// Clears strings and symbols completely, entry 0 included, so they have to be filled again before
// the database is usable.
void Database::ResetTables()
{
    m_Structs.SetFixed(nullptr, 0);
    m_Fields.SetFixed(nullptr, 0);
    m_Enums.SetFixed(nullptr, 0);
    m_Headers.SetFixed(nullptr, 0);
    m_Data.SetFixed(nullptr, 0);
    m_Strings.clear();
    m_Symbols.clear();
    // The cache answers with positions in m_Strings, so it has to be reset together with that
    // vector.
    m_StringCache.Reset();
}

// --- Objects -----------------------------------------------------------------------------

Object Database::GetRoot()
{
    if (m_Valid && m_Headers.Size() > 0)
        return Object(this, 0, -1, 0);
    return Object(this, -1, -1, 0);
}

Object Database::GetObject(int index)
{
    const binary::ObjectHeaderDefinition* header = GetObjectHeaderDefinition(index);
    if (header == nullptr)
        return Object(this, -1, -1, 0);
    // Only a struct object's handle carries a struct; an array's handle answers only
    // ObjectIsArray, so it must not read the array's bytes as a struct's.
    int structIndex = -1;
    // The first two bytes of a struct object's block are its struct index. An unstructured block
    // has its field count there instead, so its handle keeps -1.
    if (header->GetKind() == KindStruct)
        structIndex = LoadLE<uint16_t>(GetObjectData(header));
    return Object(this, index, structIndex, 0);
}

Array Database::GetArray(int index)
{
    const binary::ObjectHeaderDefinition* header = GetObjectHeaderDefinition(index);
    if (header == nullptr || header->GetKind() != KindArray)
        return Array(this);
    return Array(this, index);
}

// A handle from another database gives false, since its index would pick an unrelated header here.
bool Database::ObjectIsArray(const Object& object) const
{
    if (!object.IsValid() || object.GetDatabase() != this)
        return false;
    const int index = object.GetObjectIndex();
    if (index < 0 || index >= m_Headers.Size())
        return false;
    return m_Headers[index].GetKind() == KindArray;
}

// Counts a full align as possible padding, so the test may refuse slightly early but the offset
// still fits the 29 bits a header has for it. Callers must test for -1 before they add a header.
int64_t Database::AllocData(int64_t size, int64_t align, int64_t offset)
{
    if (size < 0 || m_Data.Size() + align + size > kMaxDataOffset)
        return -1;
    return m_Data.Alloc(size, align, offset);
}

// An empty bag is four bytes: a 16-bit field count of 0 and a 16-bit used size of 4, which
// includes these four bytes themselves.
Object Database::CreateObject()
{
    if (m_Headers.Size() >= INT32_MAX)
        return Object(this);
    // Data comes before the header, so a refused allocation leaves no header without a block.
    const int64_t data = AllocData(4, 2, 0);
    if (data < 0)
        return Object(this);
    const int64_t index = m_Headers.Alloc(1, 1, 0);
    m_Headers[index].Set(uint32_t(data), KindUnstructured);
    StoreLE(m_Data.Get(data), uint16_t(0));
    StoreLE(m_Data.Get(data + 2), uint16_t(4));
    return Object(this, int(index), -1, 0);
}

Object Database::CreateObject(const Struct& s)
{
    // A struct handle of another database is refused, because its index means nothing in this
    // table.
    const binary::StructDefinition* definition = s.GetDatabase() == this ? GetStructDefinition(s.GetIndex()) : nullptr;
    if (definition == nullptr || m_Headers.Size() >= INT32_MAX)
        return Object(this);
    // The block is the 16-bit struct index followed by the field values. A struct with a single
    // Float takes 2 + 4 = 6 bytes. The last argument, 2, is the length of that index, and the
    // alignment is at least 2 because the index itself needs it.
    const int64_t size = 2 + GetStructDataSize(definition);
    const int64_t data = AllocData(size, std::max(GetStructAlign(definition), 2), 2);
    if (data < 0)
        return Object(this);
    const int64_t index = m_Headers.Alloc(1, 1, 0);
    m_Headers[index].Set(uint32_t(data), KindStruct);
    uint8_t* bytes = m_Data.Get(data);
    StoreLE(bytes, uint16_t(s.GetIndex()));
    InitializeStruct(GetStructDefinition(s.GetIndex()), bytes + 2);
    return Object(this, int(index), s.GetIndex(), 0);
}

// The block holds the element type code, its argument and a 32-bit count, 8 bytes together, then
// the elements. Three Int32 elements take 8 + 3 * 4 = 20 bytes. Code and argument are stored in 16
// bits each, hence their range checks.
Array Database::CreateArray(const FieldType& type, int count)
{
    const int64_t stride = GetFieldStride(type);
    if (count < 0 || type.code < 0 || type.code > 0xFFFF || type.argument < 0 || type.argument > 0xFFFF ||
        m_Headers.Size() >= INT32_MAX)
        return Array(this);
    const int64_t data = AllocData(8 + count * stride, 4, 0);
    if (data < 0)
        return Array(this);
    const int64_t index = m_Headers.Alloc(1, 1, 0);
    m_Headers[index].Set(uint32_t(data), KindArray);
    uint8_t* bytes = m_Data.Get(data);
    StoreLE(bytes, uint16_t(type.code));
    StoreLE(bytes + 2, uint16_t(type.argument));
    StoreLE(bytes + 4, int32_t(count));
    InitializeArrayElements(int(index), 0, count);
    return Array(this, int(index));
}

// Changes the length under the same object index, so existing references to the array stay good
// even when its block moves.
bool Database::ResizeArray(int objectIndex, int count)
{
    binary::ObjectHeaderDefinition* header = GetObjectHeaderDefinition(objectIndex);
    if (header == nullptr || header->GetKind() != KindArray || count < 0)
        return false;
    uint8_t* bytes = GetObjectData(header);
    const FieldType type{LoadLE<uint16_t>(bytes), LoadLE<uint16_t>(bytes + 2)};
    const int oldCount = LoadLE<int32_t>(bytes + 4);
    // Shrinking rewrites just the count and leaves the bytes in place. Growing again starts from
    // the smaller count, so elements cut off earlier come back with default values, not their old
    // ones.
    if (count <= oldCount)
    {
        StoreLE(bytes + 4, int32_t(count));
        return true;
    }
    const int64_t stride = GetFieldStride(type);
    const int64_t newSize = 8 + count * stride;
    // Assumes the worst case, a whole new block at the end of the data table plus padding.
    if (m_Data.Size() + newSize + 4 > kMaxDataOffset)
        return false;
    const int64_t offset = m_Data.Realloc(header->GetOffset(), 8 + oldCount * stride, newSize, 4);
    // The header must take the new offset before GetObjectData is called again; the pointer read
    // above may refer to the old place.
    header->Set(uint32_t(offset), KindArray);
    StoreLE(GetObjectData(header) + 4, int32_t(count));
    InitializeArrayElements(objectIndex, oldCount, count);
    return true;
}

// Writes the default for one value; bytes must have room for GetFieldSize(type).
void Database::InitializeValue(const FieldType& type, uint8_t* bytes)
{
    switch (type.code)
    {
    case PrimitiveType::ObjectRef:
    // All bits set reads as index -1, no object. Zero would be a reference to the root.
    case PrimitiveType::ArrayRef: std::memset(bytes, 0xFF, 4); break;
    case PrimitiveType::InlineStruct: InitializeStruct(GetStructDefinition(type.argument), bytes); break;
    default: std::memset(bytes, 0, size_t(GetFieldSize(type))); break;
    }
}

// Recurses through InitializeValue for inline structs. A null definition, as an unknown struct
// index yields, leaves the bytes untouched.
void Database::InitializeStruct(const binary::StructDefinition* s, uint8_t* bytes)
{
    const NestingGuard guard(m_NestingDepth);
    if (s == nullptr || guard.TooDeep())
        return;
    for (int i = 0; i < s->fieldCount; ++i)
    {
        const binary::FieldDefinition* field = GetFieldDefinition(s, i);
        if (field != nullptr)
            InitializeValue(field->GetType(), bytes + field->offset);
    }
}

// Fills the elements from first up to but not including end. The range is not compared with the
// stored count, so the block must already be long enough for end elements.
void Database::InitializeArrayElements(int objectIndex, int first, int end)
{
    binary::ObjectHeaderDefinition* header = GetObjectHeaderDefinition(objectIndex);
    if (header == nullptr || header->GetKind() != KindArray)
        return;
    uint8_t* bytes = GetObjectData(header);
    const FieldType type{LoadLE<uint16_t>(bytes), LoadLE<uint16_t>(bytes + 2)};
    const int64_t stride = GetFieldStride(type);
    for (int64_t i = first; i < end; ++i)
        InitializeValue(type, bytes + 8 + i * stride);
}

// --- Structs and fields --------------------------------------------------------------------

Struct Database::CreateStruct(const zo::String& name, int fieldCount)
{
    // Table indexes are 16 bits wide, so 65536 entries fit. With 65530 fields in the table, a
    // struct of 6 is still accepted and one of 7 is refused.
    if (fieldCount < 0 || fieldCount > kMaxTableIndex || m_Structs.Size() > kMaxTableIndex ||
        m_Fields.Size() + fieldCount > kMaxTableIndex + 1)
        return Struct(this);
    const int nameIndex = GetString(name);
    if (nameIndex < 0)
        return Struct(this);
    // A struct stores its first field and a count, so its fields must be adjacent. Reserving them
    // in one step keeps later additions to the table out of the range.
    const int64_t first = m_Fields.Alloc(fieldCount, 1, 0);
    // Fields start as "no such field" so that a half-filled struct has size 0, not garbage.
    for (int i = 0; i < fieldCount; ++i)
        m_Fields[first + i] = binary::FieldDefinition{0, 0, 0, 0};
    const int64_t index = m_Structs.Append(binary::StructDefinition{uint16_t(nameIndex), uint16_t(first), uint16_t(fieldCount)});
    return Struct(this, int(index));
}

Struct Database::GetStruct(int index)
{
    return Struct(this, index >= 0 && index < m_Structs.Size() ? index : -1);
}

// Looks the name up without interning it, so a failed search does not grow the string table.
// Should several structs share the name, the lowest index wins.
Struct Database::GetStruct(const zo::String& name)
{
    const int nameIndex = GetStringIfExists(name);
    if (nameIndex < 0)
        return Struct(this);
    for (int64_t i = 0; i < m_Structs.Size(); ++i)
        if (m_Structs[i].name == nameIndex)
            return Struct(this, int(i));
    return Struct(this);
}

int Database::CreateEnum(int valuesArray, uint32_t reserved)
{
    if (m_Enums.Size() > kMaxTableIndex)
        return -1;
    binary::EnumDefinition definition{};
    std::memcpy(definition.reserved, &reserved, 4);
    definition.values = uint32_t(valuesArray);
    return int(m_Enums.Append(definition));
}

// Null for an index outside the table; the size and layout functions accept that null and treat it
// as an empty struct.
binary::StructDefinition* Database::GetStructDefinition(int index)
{
    return index >= 0 && index < m_Structs.Size() ? m_Structs.Get(index) : nullptr;
}

binary::FieldDefinition* Database::GetFieldDefinition(int index)
{
    return index >= 0 && index < m_Fields.Size() ? m_Fields.Get(index) : nullptr;
}

// The index i counts within the struct and is checked against its field count, then the resulting
// position is checked against the whole table.
binary::FieldDefinition* Database::GetFieldDefinition(const binary::StructDefinition* s, int i)
{
    if (s == nullptr || i < 0 || i >= s->fieldCount)
        return nullptr;
    return GetFieldDefinition(s->firstField + i);
}

// nameIndex must come from this database's string table. The -1 that GetStringIfExists gives for
// an unknown name is accepted and finds nothing.
binary::FieldDefinition* Database::GetFieldDefinitionByName(const binary::StructDefinition* s, int nameIndex)
{
    if (s == nullptr || nameIndex < 0)
        return nullptr;
    for (int i = 0; i < s->fieldCount; ++i)
    {
        binary::FieldDefinition* field = GetFieldDefinition(s->firstField + i);
        if (field != nullptr && field->name == nameIndex)
            return field;
    }
    return nullptr;
}

// The new definition lands behind the ranges reserved so far and so belongs to none of the
// existing structs.
int Database::AddFieldDefinition(const binary::FieldDefinition& definition)
{
    if (m_Fields.Size() > kMaxTableIndex)
        return -1;
    return int(m_Fields.Append(definition));
}

binary::EnumDefinition* Database::GetEnumDefinition(int index)
{
    return index >= 0 && index < m_Enums.Size() ? m_Enums.Get(index) : nullptr;
}

// Fields must be placed in order, since each offset builds on the previous one. After a UInt8 at
// offset 0, an Int32 has end 1 and is rounded up to offset 4.
void Database::SetFieldOffset(binary::FieldDefinition* field, const binary::FieldDefinition* previous)
{
    if (previous == nullptr)
    {
        field->offset = 0;
        return;
    }
    const int64_t end = int64_t(previous->offset) + GetFieldSize(previous->GetType());
    field->offset = uint16_t(RoundUp(end, GetFieldAlign(field->GetType())));
}

// Strings and symbols are stored as 16-bit table indexes, references as 32-bit object indexes.
// Bytes has its length in argument, InlineStruct its struct index. Unknown codes count as 0 bytes.
int Database::GetFieldSize(const FieldType& type)
{
    switch (type.code)
    {
    case PrimitiveType::Int8:
    case PrimitiveType::UInt8:
    case PrimitiveType::Bool: return 1;
    case PrimitiveType::Int16:
    case PrimitiveType::UInt16:
    case PrimitiveType::UInt16B:
    case PrimitiveType::String:
    case PrimitiveType::Symbol: return 2;
    case PrimitiveType::Int32:
    case PrimitiveType::UInt32:
    case PrimitiveType::Float:
    case PrimitiveType::ObjectRef:
    case PrimitiveType::ArrayRef:
    case PrimitiveType::EnumA:
    case PrimitiveType::EnumB: return 4;
    case PrimitiveType::Int64:
    case PrimitiveType::UInt64:
    case PrimitiveType::Double: return 8;
    case PrimitiveType::Bytes: return std::max(type.argument, 0);
    case PrimitiveType::InlineStruct: return GetStructDataSize(GetStructDefinition(type.argument));
    default: return 0;
    }
}

// Scalars align to their own size. Bytes of length 0, 1 or 2 align to that length and longer ones
// to 4. An inline struct takes the largest alignment among its fields.
int Database::GetFieldAlign(const FieldType& type)
{
    switch (type.code)
    {
    case PrimitiveType::Bytes: return type.argument < 3 ? std::max(type.argument, 0) : 4;
    case PrimitiveType::InlineStruct: return GetStructAlign(GetStructDefinition(type.argument));
    default: return GetFieldSize(type);
    }
}

// Distance between neighbouring array elements. A struct of an Int32 and a UInt8 has size 5 and
// alignment 4, so its elements are 8 bytes apart.
int Database::GetFieldStride(const FieldType& type)
{
    return int(RoundUp(GetFieldSize(type), GetFieldAlign(type)));
}

// The end of the last field is taken as the size, which relies on offsets that rise in field
// order. Padding after the last field is not included; GetFieldStride adds it for arrays.
int Database::GetStructDataSize(const binary::StructDefinition* s)
{
    const NestingGuard guard(m_NestingDepth);
    if (s == nullptr || s->fieldCount == 0 || guard.TooDeep())
        return 0;
    const binary::FieldDefinition* last = GetFieldDefinition(s, s->fieldCount - 1);
    return last == nullptr ? 0 : last->offset + GetFieldSize(last->GetType());
}

// Gives 0 for a null or empty struct, which RoundUp treats as no alignment; code that allocates
// raises it to a minimum of its own.
int Database::GetStructAlign(const binary::StructDefinition* s)
{
    const NestingGuard guard(m_NestingDepth);
    if (guard.TooDeep())
        return 0;
    int align = 0;
    for (int i = 0; s != nullptr && i < s->fieldCount; ++i)
        if (const binary::FieldDefinition* field = GetFieldDefinition(s, i))
            align = std::max(align, GetFieldAlign(field->GetType()));
    return align;
}

// Follows inline fields but not array references. Equal indexes answer true before any lookup.
bool Database::StructNests(int outer, int inner)
{
    const NestingGuard guard(m_NestingDepth);
    if (outer == inner)
        return true;
    const binary::StructDefinition* s = GetStructDefinition(outer);
    // Running too deep answers true, so a chain too long to follow counts as nesting; an unknown
    // struct at normal depth answers false.
    if (s == nullptr || guard.TooDeep())
        return guard.TooDeep();
    for (int i = 0; i < s->fieldCount; ++i)
    {
        const binary::FieldDefinition* field = GetFieldDefinition(s, i);
        if (field != nullptr && field->type == PrimitiveType::InlineStruct && StructNests(field->argument, inner))
            return true;
    }
    return false;
}

// --- Object data ---------------------------------------------------------------------------

binary::ObjectHeaderDefinition* Database::GetObjectHeaderDefinition(int index)
{
    return index >= 0 && index < m_Headers.Size() ? m_Headers.Get(index) : nullptr;
}

// The header must not be null. The pointer is good until the block moves, which
// AddUnstructuredObjectField and ResizeArray can cause.
uint8_t* Database::GetObjectData(const binary::ObjectHeaderDefinition* header)
{
    return m_Data.Get(header->GetOffset());
}

// Length of the fixed part before the values: the struct index, the field count and used size, or
// the array's type and count.
int Database::GetObjectDefinitionSize(const binary::ObjectHeaderDefinition* header)
{
    switch (header->GetKind())
    {
    case KindStruct: return 2;
    case KindUnstructured: return 4;
    case KindArray: return 8;
    default: return 0;
    }
}

int64_t Database::GetObjectSize(const binary::ObjectHeaderDefinition* header)
{
    const uint8_t* bytes = GetObjectData(header);
    switch (header->GetKind())
    {
    case KindStruct: return 2 + GetStructDataSize(GetStructDefinition(LoadLE<uint16_t>(bytes)));
    // The stored used size already includes the 4-byte fixed part, so nothing is added here.
    case KindUnstructured: return LoadLE<uint16_t>(bytes + 2);
    case KindArray:
    {
        const FieldType type{LoadLE<uint16_t>(bytes), LoadLE<uint16_t>(bytes + 2)};
        // A negative stored count is taken as 0, leaving the 8 bytes of the fixed part.
        return 8 + int64_t(std::max(LoadLE<int32_t>(bytes + 4), 0)) * GetFieldStride(type);
    }
    default: return 0;
    }
}

// Measures from the first byte after the fixed part, so pointer must lie in this object's block.
// An unknown object gives 0, the same as a pointer to the first value.
int Database::GetObjectDataOffset(int objectIndex, const uint8_t* pointer)
{
    const binary::ObjectHeaderDefinition* header = GetObjectHeaderDefinition(objectIndex);
    if (header == nullptr)
        return 0;
    return int(pointer - (GetObjectData(header) + GetObjectDefinitionSize(header)));
}

// dataOffset is where the viewed struct starts within the object's data, above 0 for an inner
// struct. With dataOffset 4 and an Int32 at field offset 4, the value starts at 2 + 4 + 4 = 10 and
// the block must be at least 14 bytes long.
uint8_t* Database::GetStructuredObjectField(binary::ObjectHeaderDefinition* header, int structIndex, int dataOffset,
                                            int nameIndex, FieldType* type)
{
    const binary::FieldDefinition* field = GetFieldDefinitionByName(GetStructDefinition(structIndex), nameIndex);
    if (header == nullptr || field == nullptr)
        return nullptr;
    // A view's struct and offset come from the caller; the bytes must lie inside the block.
    const int64_t position = int64_t(GetObjectDefinitionSize(header)) + dataOffset + field->offset;
    if (dataOffset < 0 || position + GetFieldSize(field->GetType()) > GetObjectSize(header))
        return nullptr;
    if (type != nullptr)
        *type = field->GetType();
    return GetObjectData(header) + position;
}

// Walks the bag from byte 4: an 8-byte record, its value, then the next record at the following
// even position. Value offsets are relative to the start of the block. The record handed back is a
// copy.
uint8_t* Database::GetUnstructuredObjectField(binary::ObjectHeaderDefinition* header, int nameIndex,
                                              binary::FieldDefinition* record)
{
    if (header == nullptr || header->GetKind() != KindUnstructured || nameIndex < 0)
        return nullptr;
    uint8_t* bytes = GetObjectData(header);
    const int64_t used = LoadLE<uint16_t>(bytes + 2);
    for (int64_t offset = 4; offset + 8 <= used;)
    {
        binary::FieldDefinition field;
        std::memcpy(&field, bytes + offset, sizeof field);
        const int64_t end = int64_t(field.offset) + GetFieldSize(field.GetType());
        // A value must start after its own record and end within the used bytes. This also makes
        // offset grow on each pass, so the loop ends.
        if (field.offset < offset + 8 || end > used)
            break;
        if (field.name == nameIndex)
        {
            if (record != nullptr)
                *record = field;
            return bytes + field.offset;
        }
        offset = RoundUp(end, 2);
    }
    return nullptr;
}

int Database::GetUnstructuredObjectFieldCount(binary::ObjectHeaderDefinition* header)
{
    if (header == nullptr || header->GetKind() != KindUnstructured)
        return 0;
    return LoadLE<uint16_t>(GetObjectData(header));
}

// The same walk as the lookup by name, but the result points into the block itself, so changes
// made through it reach the object. It goes stale when the block moves.
binary::FieldDefinition* Database::GetUnstructuredObjectFieldByIndex(binary::ObjectHeaderDefinition* header, int i)
{
    if (header == nullptr || header->GetKind() != KindUnstructured || i < 0)
        return nullptr;
    uint8_t* bytes = GetObjectData(header);
    const int64_t used = LoadLE<uint16_t>(bytes + 2);
    for (int64_t offset = 4; offset + 8 <= used;)
    {
        auto* field = reinterpret_cast<binary::FieldDefinition*>(bytes + offset);
        const int64_t end = int64_t(field->offset) + GetFieldSize(field->GetType());
        if (field->offset < offset + 8 || end > used)
            break;
        // The name is tested first, so removed records do not use up a step of i.
        if (field->name != binary::kRemovedFieldName && i-- == 0)
            return field;
        offset = RoundUp(end, 2);
    }
    return nullptr;
}

// Appends a record and its default value to the bag. It does not look for an existing field of
// that name; lookups return the first match, so a second one would stay hidden behind it.
uint8_t* Database::AddUnstructuredObjectField(int objectIndex, int nameIndex, const FieldType& type)
{
    binary::ObjectHeaderDefinition* header = GetObjectHeaderDefinition(objectIndex);
    if (header == nullptr || header->GetKind() != KindUnstructured || nameIndex < 0 || nameIndex > kMaxTableIndex ||
        type.code <= 0 || type.code > 0xFFFF || type.argument < 0 || type.argument > 0xFFFF)
        return nullptr;
    const int64_t base = header->GetOffset();
    const int64_t used = LoadLE<uint16_t>(GetObjectData(header) + 2);
    const int64_t record = RoundUp(used, 2);
    const int64_t align = std::max(GetFieldAlign(type), 1);
    // Alignment is worked out on the position in the data table, then turned back into a distance
    // from the block's start. For an Int32 added to an empty bag at base 2, the record is at 4,
    // the value at RoundUp(14, 4) - 2 = 14, and the new used size is 18.
    const int64_t value = RoundUp(base + record + 8, align) - base;
    const int64_t newUsed = value + GetFieldSize(type);
    // The used size is stored in 16 bits. Both limits are tested before anything changes, so a
    // refusal leaves the object as it was.
    if (newUsed > kMaxUnstructuredSize || m_Data.Size() + newUsed + 2 > kMaxDataOffset)
        return nullptr;
    const int64_t offset = m_Data.Realloc(base, used, newUsed, 2);
    header->Set(uint32_t(offset), KindUnstructured);
    uint8_t* bytes = GetObjectData(header);
    StoreLE(bytes, uint16_t(LoadLE<uint16_t>(bytes) + 1));
    StoreLE(bytes + 2, uint16_t(newUsed));
    const binary::FieldDefinition definition{uint16_t(nameIndex), uint16_t(type.code), uint16_t(value),
                                             uint16_t(type.argument)};
    std::memcpy(bytes + record, &definition, sizeof definition);
    InitializeValue(type, bytes + value);
    return bytes + value;
}

// The record must point into the block, as GetUnstructuredObjectFieldByIndex returns it; with a
// copy, the count would drop while the field stayed.
void Database::RemoveUnstructuredObjectField(binary::ObjectHeaderDefinition* header, binary::FieldDefinition* record)
{
    uint8_t* bytes = GetObjectData(header);
    StoreLE(bytes, uint16_t(LoadLE<uint16_t>(bytes) - 1));
    // Type and offset stay, because the walks need them to step over the value to the next record.
    // The space is not reused.
    record->name = binary::kRemovedFieldName;
}

// The indexes in source are looked up in this database's tables, and destination must have room
// for the whole struct. A view that reaches past the end of its object copies nothing.
void Database::CopyStructuredObjectData(uint8_t* destination, const Object& source)
{
    binary::ObjectHeaderDefinition* header = GetObjectHeaderDefinition(source.GetObjectIndex());
    if (header == nullptr || source.GetDataOffset() < 0)
        return;
    const int64_t size = GetStructDataSize(GetStructDefinition(source.GetStructIndex()));
    const int64_t position = int64_t(GetObjectDefinitionSize(header)) + source.GetDataOffset();
    if (position + size > GetObjectSize(header))
        return;
    // The destination may lie in the same object as the source, so overlapping ranges must be
    // allowed.
    std::memmove(destination, GetObjectData(header) + position, size_t(size));
}

// --- Strings and symbols -------------------------------------------------------------------

int Database::GetString(const zo::String& name)
{
    const int found = m_StringCache.Find(name);
    if (found >= 0)
        return found;
    if (m_Strings.size() > size_t(kMaxTableIndex))
        return -1;
    m_Strings.push_back(name);
    return int(m_Strings.size() - 1);
}

int Database::GetStringIfExists(const zo::String& name)
{
    return m_StringCache.Find(name);
}

// An index outside the table gives a default-constructed string, the same result as for a stored
// empty one.
zo::String Database::GetString(int index) const
{
    return index >= 0 && size_t(index) < m_Strings.size() ? m_Strings[size_t(index)] : zo::String();
}

zo::Symbol Database::GetSymbol(int index) const
{
    return index >= 0 && size_t(index) < m_Symbols.size() ? m_Symbols[size_t(index)] : zo::Symbol();
}

// Searches the table from the start, with no cache as strings have, and appends the symbol if it
// is absent; -1 means all 65536 places are taken.
int Database::GetSymbol(zo::Symbol symbol)
{
    for (size_t i = 0; i < m_Symbols.size(); ++i)
        if (m_Symbols[i] == symbol)
            return int(i);
    if (m_Symbols.size() > size_t(kMaxTableIndex))
        return -1;
    m_Symbols.push_back(symbol);
    return int(m_Symbols.size() - 1);
}

} // namespace serialization
} // namespace zo
