#pragma once
// A handle on one record of a record file: typed getters by field name that fall back to a
// default, and walks to child records through arrays of record ids. A handle is a small value
// sharing ownership of its engine. Every read is checked against the record's own bytes: a
// field or array that does not fit inside the record reads as absent.

#include "zo/String.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace zo {
namespace serialization_old {

class DeserializationEngine;
struct DeserializerState;
struct SerializationFieldInformation;

class Deserializer
{
public:
    struct DeserializedArrayData
    {
        bool found = false;         // the field was found and its elements lie inside the record
        int32_t count = 0;          // elements
        int32_t elementSize = 0;    // bytes per element
        int32_t arrayOffset = 0;    // from the end of the fixed part
        std::vector<uint8_t> data;  // the elements, when they were asked for
    };

    Deserializer() = default;
    Deserializer(std::shared_ptr<DeserializationEngine> engine, const DeserializerState* state);

    // False for a handle without record.
    bool IsValid() const { return m_State != nullptr; }
    // The record's type name; empty without record or type.
    String GetTypeName() const;

    float GetFloat(const String& name, float defaultValue) const;
    float GetFloat(const String& name) const { return GetFloat(name, 0.0f); }
    bool GetBoolean(const String& name, bool defaultValue) const;
    bool GetBoolean(const String& name) const { return GetBoolean(name, false); }
    uint16_t GetUnsignedShort(const String& name) const;
    uint32_t GetUnsignedInt(const String& name) const;
    int32_t GetInt(const String& name, int32_t defaultValue = 0) const;
    String GetString(const String& name) const;
    // One handle per element, in stored order (a handle without record for id 0 or too large).
    std::vector<Deserializer> GetStructArray(const String& name) const;
    // Only the elements whose record has a type of exactly that name.
    std::vector<Deserializer> GetStructArrayWithType(const String& name, const String& typeName) const;

    // fieldType and primitiveType 0 accept any.
    DeserializedArrayData GetArrayData(bool readData, const String& name, uint32_t fieldType,
                                       uint32_t primitiveType) const;
    // Copies n elements into destination when the array holds at least n; otherwise nothing.
    bool ReadArrayData(const DeserializedArrayData& array, void* destination, int32_t n) const;

private:
    // The field as the record lays it out (its relocation first, then its type), or null.
    bool FindField(const String& name, uint32_t fieldType, uint32_t primitiveType,
                   SerializationFieldInformation& out) const;
    // The bytes of a field's value, when size bytes fit inside the record; else null.
    const uint8_t* FieldBytes(const String& name, uint32_t fieldType, uint32_t primitiveType, uint32_t size) const;
    // The array at a field: its element start (from the start of the record) and count, when
    // count elements of elementSize bytes fit inside the record.
    bool LocateArray(const SerializationFieldInformation& field, uint32_t elementSize, int32_t& arrayOffset,
                     uint32_t& count, uint64_t& start) const;
    std::vector<uint32_t> ReadRecordIds(const String& name) const;

    std::shared_ptr<DeserializationEngine> m_Engine;
    const DeserializerState* m_State = nullptr;
};

} // namespace serialization_old
} // namespace zo
