#pragma once
// Native record layouts for bulk data. A StructLayout names the members of a native record
// (stored type and byte offset); a BoundStructLayout matches it once against a struct of one
// database and then fills records from that struct's objects with no name look-ups. Members
// the database struct lacks, or holds in an incompatible type, are left as they were, so a
// record can carry defaults. EnumLayout and BoundEnumLayout map stored enum value names to
// native values.
//
// A bound layout holds a Struct handle and must not outlive its database.

#include "zo/String.h"
#include "zo/serialization/Handles.h"
#include "zo/serialization/Types.h"

#include <cstdint>
#include <vector>

namespace zo {
namespace serialization {

class EnumLayout
{
public:
    struct EnumValue
    {
        zo::String name;
        int32_t value;
    };

    void AddValue(const zo::String& name, int32_t value) { values.push_back({name, value}); }
    // The value of the first entry of that name; -1 when there is none.
    int32_t GetValue(const zo::String& name) const;

    std::vector<EnumValue> values;
};

class StructLayout
{
public:
    struct Field
    {
        zo::String name;
        FieldType type;      // the stored type the member corresponds to
        uint32_t offset = 0; // byte offset of the member in the native record
        int enumLayout = -1; // index in enumLayouts, for enumeration members
    };

    // A member stored as type. Members of code String are zo::String, of Symbol zo::Symbol,
    // of Bytes argument bytes; numeric members have their code's native type.
    void AddField(const zo::String& name, const FieldType& type, uint32_t offset, int enumLayout = -1);
    // An enumeration member (an int32) whose names map through layout.
    void AddEnumField(const zo::String& name, uint32_t offset, const EnumLayout& layout);
    // A nested native record at offset: an InlineStruct field whose argument counts the
    // nested fields that follow it (flattened depth first).
    void AddInlineStructInternal(const zo::String& name, uint32_t offset, const StructLayout& nested);

    std::vector<Field> fields;
    std::vector<EnumLayout> enumLayouts;
};

class BoundStructLayout
{
public:
    struct BoundField
    {
        FieldType nativeType;
        FieldType storedType;
        uint32_t nativeOffset;
        uint32_t storedOffset; // from the start of the object's fields
    };

    BoundStructLayout(const StructLayout& layout, const Struct& boundStruct);

    // Fills record from an object of the bound struct in the bound database. False, with
    // nothing written, for any other object; false when a member fails to convert (the
    // others are still written).
    bool Deserialize(const Object& object, void* record) const;

    const std::vector<BoundField>& GetBoundFields() const { return m_Fields; }

    // The recursive step: native fields [first, end) against a database struct whose fields
    // begin at base.
    static void BindFields(Database& db, const StructLayout& layout, size_t first, size_t end,
                           const binary::StructDefinition* definition, uint32_t base, std::vector<BoundField>& out);

private:
    Struct m_Struct;
    std::vector<BoundField> m_Fields;
    // Bytes of the bound struct's data, to check each object's block once.
    int m_DataSize = 0;
};

class BoundEnumLayout
{
public:
    BoundEnumLayout(const EnumLayout& layout, const Enum& enumeration);

    // The native value for a stored ordinal; -1 for an ordinal the layout lacks.
    int32_t Map(int32_t ordinal) const;
    bool IsIdentity() const { return m_Identity; }
    const std::vector<int32_t>& GetMap() const { return m_Map; }

private:
    std::vector<int32_t> m_Map;
    bool m_Identity = true;
};

} // namespace serialization
} // namespace zo
