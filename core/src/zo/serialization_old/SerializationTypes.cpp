/*
 * Implements the element size table and the name lookup of a record type, whose fields and names
 * are parallel vectors indexed by position.
 */
#include "zo/serialization_old/SerializationTypes.h"

namespace zo {
namespace serialization_old {

uint32_t GetPrimitiveSize(uint32_t primitiveType)
{
    static const uint32_t kSizes[18] = {0, 1, 1, 2, 2, 4, 4, 0, 0, 4, 4, 4, 8, 2, 4, 4, 4, 4};
    return primitiveType < 18 ? kSizes[primitiveType] : 0;
}

void SerializationTypeInformation::AddField(const String& fieldName, const SerializationFieldInformation& field)
{
    // Taken before the push, size() is the new field's position. Positions survive growth of the
    // vector; pointers from FindField do not.
    m_FieldLookup[fieldName] = fields.size();
    m_FieldNames.push_back(fieldName);
    fields.push_back(field);
}

const SerializationFieldInformation* SerializationTypeInformation::FindField(const String& fieldName) const
{
    auto it = m_FieldLookup.find(fieldName);
    return it == m_FieldLookup.end() ? nullptr : &fields[it->second];
}

const String& SerializationTypeInformation::GetFieldID(size_t position) const
{
    static const String kNone;
    return position < m_FieldNames.size() ? m_FieldNames[position] : kNone;
}

} // namespace serialization_old
} // namespace zo
