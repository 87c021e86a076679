#pragma once
// The record format's type information: record types (named fields at fixed offsets) and
// layout relocations that override a type's fields for records written with another layout.
// Field names are looked up with the engine's FNV-1 hash over the low byte of each unit.

#include "zo/Fnv1.h"
#include "zo/String.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace zo {
namespace serialization_old {

// How the bytes at a field's offset are read.
enum FieldTypeCode : uint32_t
{
    kFieldValue = 1,          // one value of the primitive type
    kFieldPrimitiveArray = 3, // { i32 array offset, u32 count } of primitive values
    kFieldRecordArray = 4,    // { i32 array offset, u32 count } of u32 record ids
    kFieldSizedArray = 102,   // elements of N bytes, N in the primitive-type slot
};

// The primitive codes the typed getters read.
enum PrimitiveTypeCode : uint32_t
{
    kPrimitiveUnsignedShort = 4,
    kPrimitiveInt = 5,
    kPrimitiveUnsignedInt = 6,
    kPrimitiveBoolean = 9,
    kPrimitiveFloat = 11,
    kPrimitiveString = 14, // a u32 string index
};

// Bytes per element of an array of primitive values; 0 for codes outside 1 to 17.
uint32_t GetPrimitiveSize(uint32_t primitiveType);

struct NameHash
{
    size_t operator()(const String& name) const { return Fnv1Hash32(name.data(), name.size()); }
};

struct SerializationFieldInformation
{
    uint32_t offset = 0;
    uint32_t fieldType = 0;
    uint32_t primitiveType = 0;
};

class SerializationTypeInformation
{
public:
    String name;
    uint32_t fixedPartSize = 0;
    std::vector<SerializationFieldInformation> fields; // file order

    // A later field of the same name replaces an earlier one in the lookup.
    void AddField(const String& fieldName, const SerializationFieldInformation& field);
    // The field of that name, or null.
    const SerializationFieldInformation* FindField(const String& fieldName) const;
    // The name of the field at a position; empty for a position with no field.
    const String& GetFieldID(size_t position) const;

private:
    std::vector<String> m_FieldNames;
    std::unordered_map<String, size_t, NameHash> m_FieldLookup;
};

// Override kinds: 1 removes the field; 8 is an explicit entry; anything else is the flag
// byte that produced it.
struct FieldRelocation
{
    static constexpr uint32_t kKindRemoved = 1;
    static constexpr uint32_t kKindExplicit = 8;

    uint32_t offset = 0;
    uint32_t fieldType = 0;
    uint32_t primitiveType = 0;
    uint32_t kind = 0;
};

struct StructRelocation
{
    const SerializationTypeInformation* type = nullptr;
    uint32_t fixedPartSize = 0;
    // A later override of a name replaces the earlier one.
    std::unordered_map<String, FieldRelocation, NameHash> overrides;
};

} // namespace serialization_old
} // namespace zo
