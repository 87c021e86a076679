/*
 * Turns a field name into a checked place in the record's bytes and copies the value out.
 * FindField settles which layout applies, FieldBytes adds the bounds check for single values, and
 * LocateArray does the same for arrays, whose elements lie apart from the field. The getters build
 * on these and return a default or an empty result when a step refuses. Child records are stored
 * as ids, which the engine turns into new handles. m_State is a plain pointer, so the shared
 * engine pointer travels with it in every handle.
 */
#include "zo/serialization_old/Deserializer.h"

#include "zo/serialization_old/DeserializationEngine.h"

#include <cstring>

namespace zo {
namespace serialization_old {

namespace {

uint32_t LoadU32(const uint8_t* bytes)
{
    // Copied rather than cast, because a field offset from the file need not be a multiple of 4.
    uint32_t value;
    std::memcpy(&value, bytes, 4); // little-endian host
    return value;
}

} // namespace

Deserializer::Deserializer(std::shared_ptr<DeserializationEngine> engine, const DeserializerState* state)
    : m_Engine(std::move(engine)), m_State(state)
{
}

String Deserializer::GetTypeName() const
{
    return m_State && m_State->type ? m_State->type->name : String();
}

// A relocation entry wins over the type's field of the same name, and the type filters are applied
// to whichever layout was chosen. A field relocated from int to float therefore no longer answers
// to GetInt. out may already be filled when a filter returns false, so use it only on true.
bool Deserializer::FindField(const String& name, uint32_t fieldType, uint32_t primitiveType,
                             SerializationFieldInformation& out) const
{
    if (!m_State)
        return false;
    bool found = false;
    if (m_State->relocation)
    {
        auto it = m_State->relocation->overrides.find(name);
        if (it != m_State->relocation->overrides.end())
        {
            // Return at once: falling through to the type would bring the removed field back.
            if (it->second.kind == FieldRelocation::kKindRemoved)
                return false;
            out = {it->second.offset, it->second.fieldType, it->second.primitiveType};
            found = true;
        }
    }
    if (!found)
    {
        const SerializationFieldInformation* field = m_State->type ? m_State->type->FindField(name) : nullptr;
        if (!field)
            return false;
        out = *field;
    }
    if (fieldType != 0 && fieldType != out.fieldType)
        return false;
    if (primitiveType != 0 && primitiveType != out.primitiveType)
        return false;
    return true;
}

const uint8_t* Deserializer::FieldBytes(const String& name, uint32_t fieldType, uint32_t primitiveType,
                                        uint32_t size) const
{
    SerializationFieldInformation field;
    if (!FindField(name, fieldType, primitiveType, field))
        return nullptr;
    // Added in 64 bits, since a 32-bit sum could wrap: offset 0xFFFFFFFE plus 4 would become 2 and
    // pass.
    if (static_cast<uint64_t>(field.offset) + size > m_State->size)
        return nullptr;
    return m_State->bytes + field.offset;
}

// The stored type must be exactly float; an int field gives the default instead of being
// converted.
float Deserializer::GetFloat(const String& name, float defaultValue) const
{
    const uint8_t* bytes = FieldBytes(name, kFieldValue, kPrimitiveFloat, 4);
    if (!bytes)
        return defaultValue;
    float value;
    std::memcpy(&value, bytes, 4);
    return value;
}

bool Deserializer::GetBoolean(const String& name, bool defaultValue) const
{
    const uint8_t* bytes = FieldBytes(name, kFieldValue, kPrimitiveBoolean, 1);
    return bytes ? *bytes != 0 : defaultValue;
}

uint16_t Deserializer::GetUnsignedShort(const String& name) const
{
    const uint8_t* bytes = FieldBytes(name, kFieldValue, kPrimitiveUnsignedShort, 2);
    if (!bytes)
        return 0;
    uint16_t value;
    std::memcpy(&value, bytes, 2);
    return value;
}

uint32_t Deserializer::GetUnsignedInt(const String& name) const
{
    const uint8_t* bytes = FieldBytes(name, kFieldValue, kPrimitiveUnsignedInt, 4);
    return bytes ? LoadU32(bytes) : 0;
}

int32_t Deserializer::GetInt(const String& name, int32_t defaultValue) const
{
    const uint8_t* bytes = FieldBytes(name, kFieldValue, kPrimitiveInt, 4);
    return bytes ? static_cast<int32_t>(LoadU32(bytes)) : defaultValue;
}

String Deserializer::GetString(const String& name) const
{
    // The value is an index into the engine's string table, not text. Non-null bytes imply a
    // state, and a handle with a state must also carry its engine.
    const uint8_t* bytes = FieldBytes(name, kFieldValue, kPrimitiveString, 4);
    return bytes ? m_Engine->GetWideString(LoadU32(bytes)) : String();
}

// The field holds a signed offset and a count, 8 bytes together, and the offset counts from the
// end of the fixed part. With a fixed part of 44, offset 12 and two 4-byte elements, start is 56
// and the array ends at 64. A negative offset may reach back into the fixed part but not before
// the record. The outputs are meaningful only on true.
bool Deserializer::LocateArray(const SerializationFieldInformation& field, uint32_t elementSize,
                               int32_t& arrayOffset, uint32_t& count, uint64_t& start) const
{
    if (static_cast<uint64_t>(field.offset) + 8 > m_State->size)
        return false;
    arrayOffset = static_cast<int32_t>(LoadU32(m_State->bytes + field.offset));
    count = LoadU32(m_State->bytes + field.offset + 4);
    const int64_t first = static_cast<int64_t>(m_State->GetFixedPartSize()) + arrayOffset;
    if (first < 0)
        return false;
    start = static_cast<uint64_t>(first);
    // At most 2^32 elements of at most 2^32 bytes: the product fits in 64 bits.
    const uint64_t bytes = static_cast<uint64_t>(count) * elementSize;
    // The first test keeps the subtraction from going below zero, so the order of the two matters.
    return start <= m_State->size && bytes <= m_State->size - start;
}

std::vector<uint32_t> Deserializer::ReadRecordIds(const String& name) const
{
    SerializationFieldInformation field;
    int32_t arrayOffset = 0;
    uint32_t count = 0;
    uint64_t start = 0;
    if (!FindField(name, kFieldRecordArray, 0, field) || !LocateArray(field, 4, arrayOffset, count, start))
        return {};
    // LocateArray has already bounded count by the record's size, so a corrupt count cannot cause
    // a huge allocation here.
    std::vector<uint32_t> ids(count);
    for (uint32_t i = 0; i < count; ++i)
        ids[i] = LoadU32(m_State->bytes + start + 4 * static_cast<uint64_t>(i));
    return ids;
}

std::vector<Deserializer> Deserializer::GetStructArray(const String& name) const
{
    std::vector<Deserializer> elements;
    // Ids that name no record still add an empty handle, so positions match the stored array.
    for (uint32_t id : ReadRecordIds(name))
        elements.push_back(m_Engine->GetDeserializerWithID(id));
    return elements;
}

std::vector<Deserializer> Deserializer::GetStructArrayWithType(const String& name, const String& typeName) const
{
    std::vector<Deserializer> elements;
    for (uint32_t id : ReadRecordIds(name))
    {
        Deserializer element = m_Engine->GetDeserializerWithID(id);
        // Handles without record are dropped too, so positions in the result need not match the
        // stored array.
        if (element.m_State && element.m_State->type && element.m_State->type->name == typeName)
            elements.push_back(std::move(element));
    }
    return elements;
}

Deserializer::DeserializedArrayData Deserializer::GetArrayData(bool readData, const String& name, uint32_t fieldType,
                                                               uint32_t primitiveType) const
{
    DeserializedArrayData array;
    SerializationFieldInformation field;
    if (!FindField(name, fieldType, primitiveType, field))
        return array;
    // For a sized array the primitive-type slot is the element size itself: field type 102 with 3
    // in the slot means 3-byte elements. Callers can pass primitiveType 0 to accept whatever size
    // is stored.
    const uint32_t elementSize =
        field.fieldType == kFieldSizedArray ? field.primitiveType : GetPrimitiveSize(field.primitiveType);
    uint32_t count = 0;
    uint64_t start = 0;
    int32_t arrayOffset = 0;
    // Counts beyond the signed range cannot be described; such an array is not there.
    if (elementSize > 0x7FFFFFFF || !LocateArray(field, elementSize, arrayOffset, count, start) || count > 0x7FFFFFFF)
        return array;
    array.found = true;
    array.count = static_cast<int32_t>(count);
    array.elementSize = static_cast<int32_t>(elementSize);
    array.arrayOffset = arrayOffset;
    if (readData)
        array.data.assign(m_State->bytes + start, m_State->bytes + start + static_cast<uint64_t>(count) * elementSize);
    return array;
}

bool Deserializer::ReadArrayData(const DeserializedArrayData& array, void* destination, int32_t n) const
{
    if (!m_State || !array.found || n < 0 || array.count < n)
        return false;
    // Start and length are worked out afresh from this record's fixed part. A negative elementSize
    // turns into a huge unsigned one, which fails the size test below when n is above 0.
    const int64_t first = static_cast<int64_t>(m_State->GetFixedPartSize()) + array.arrayOffset;
    const uint64_t bytes = static_cast<uint64_t>(n) * static_cast<uint32_t>(array.elementSize);
    // The descriptor may come from another record: check against this one.
    if (first < 0 || static_cast<uint64_t>(first) > m_State->size || bytes > m_State->size - static_cast<uint64_t>(first))
        return false;
    // memcpy must not be given a null pointer even for zero bytes, so an empty read may pass a
    // null destination.
    if (bytes)
        std::memcpy(destination, m_State->bytes + first, static_cast<size_t>(bytes));
    return true;
}

} // namespace serialization_old
} // namespace zo
