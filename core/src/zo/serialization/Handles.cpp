#include "zo/serialization/Handles.h"

#include "zo/serialization/Bytes.h"
#include "zo/serialization/Database.h"

namespace zo {
namespace serialization {

// --- Field ---------------------------------------------------------------------------------

Field::Field(Database* db, int structIndex, int fieldIndex) : m_Database(db), m_StructIndex(structIndex), m_FieldIndex(fieldIndex) {}

Field::Field(Database* db, binary::ObjectHeaderDefinition* header, int fieldIndex)
    : m_Database(db), m_FieldIndex(fieldIndex), m_Header(header)
{
}

const binary::FieldDefinition* Field::GetFieldDefinition() const
{
    if (m_Database == nullptr || m_FieldIndex < 0)
        return nullptr;
    if (m_Header != nullptr)
        return m_Database->GetUnstructuredObjectFieldByIndex(m_Header, m_FieldIndex);
    return m_Database->GetFieldDefinition(m_Database->GetStructDefinition(m_StructIndex), m_FieldIndex);
}

zo::String Field::GetName() const
{
    const binary::FieldDefinition* definition = GetFieldDefinition();
    return definition != nullptr ? m_Database->GetString(definition->name) : zo::String();
}

FieldType Field::GetType() const
{
    const binary::FieldDefinition* definition = GetFieldDefinition();
    return definition != nullptr ? definition->GetType() : FieldType();
}

// --- Struct --------------------------------------------------------------------------------

zo::String Struct::GetName() const
{
    const binary::StructDefinition* definition = m_Database ? m_Database->GetStructDefinition(m_Index) : nullptr;
    return definition != nullptr ? m_Database->GetString(definition->name) : zo::String();
}

int Struct::GetFieldCount() const
{
    const binary::StructDefinition* definition = m_Database ? m_Database->GetStructDefinition(m_Index) : nullptr;
    return definition != nullptr ? definition->fieldCount : 0;
}

Field Struct::GetField(int i) const
{
    if (i < 0 || i >= GetFieldCount())
        return Field(m_Database);
    return Field(m_Database, m_Index, i);
}

bool Struct::HasField(const zo::String& name) const
{
    if (m_Database == nullptr)
        return false;
    const int nameIndex = m_Database->GetStringIfExists(name);
    return m_Database->GetFieldDefinitionByName(m_Database->GetStructDefinition(m_Index), nameIndex) != nullptr;
}

// --- Enum ----------------------------------------------------------------------------------

bool Enum::IsValid() const
{
    return m_Database != nullptr && m_Database->GetEnumDefinition(m_Index) != nullptr;
}

Array Enum::GetValues() const
{
    const binary::EnumDefinition* definition = m_Database ? m_Database->GetEnumDefinition(m_Index) : nullptr;
    if (definition == nullptr || definition->values > uint32_t(INT32_MAX))
        return Array(m_Database);
    return m_Database->GetArray(int(definition->values));
}

// --- Object --------------------------------------------------------------------------------

Struct Object::GetStruct() const
{
    return Struct(m_Database, m_StructIndex);
}

FieldType Object::GetFieldType(const zo::String& name) const
{
    if (!IsValid())
        return FieldType();
    const int nameIndex = m_Database->GetStringIfExists(name);
    if (nameIndex < 0)
        return FieldType();
    binary::ObjectHeaderDefinition* header = m_Database->GetObjectHeaderDefinition(m_ObjectIndex);
    FieldType type;
    if (m_StructIndex >= 0)
    {
        m_Database->GetStructuredObjectField(header, m_StructIndex, m_DataOffset, nameIndex, &type);
        return type;
    }
    binary::FieldDefinition record{};
    if (m_Database->GetUnstructuredObjectField(header, nameIndex, &record) == nullptr)
        return FieldType();
    return record.GetType();
}

const uint8_t* Object::GetData(const zo::String& name) const
{
    if (!IsValid())
        return nullptr;
    const int nameIndex = m_Database->GetStringIfExists(name);
    binary::ObjectHeaderDefinition* header = m_Database->GetObjectHeaderDefinition(m_ObjectIndex);
    if (m_StructIndex >= 0)
        return m_Database->GetStructuredObjectField(header, m_StructIndex, m_DataOffset, nameIndex);
    return m_Database->GetUnstructuredObjectField(header, nameIndex);
}

uint8_t* Object::GetDataForWrite(const zo::String& name, const FieldType& type)
{
    if (!IsValid())
        return nullptr;
    const int nameIndex = m_Database->GetString(name);
    binary::ObjectHeaderDefinition* header = m_Database->GetObjectHeaderDefinition(m_ObjectIndex);
    if (nameIndex < 0 || header == nullptr)
        return nullptr;
    if (m_StructIndex >= 0)
        return m_Database->GetStructuredObjectField(header, m_StructIndex, m_DataOffset, nameIndex);
    if (header->GetKind() != KindUnstructured)
        return nullptr;
    binary::FieldDefinition record{};
    if (uint8_t* value = m_Database->GetUnstructuredObjectField(header, nameIndex, &record))
    {
        const bool argumentMatters = type.code >= PrimitiveType::Bytes && type.code <= PrimitiveType::EnumB;
        if (record.type == type.code && (!argumentMatters || record.argument == type.argument))
            return value;
        // A value need not follow its record directly (alignment may part them), so the record
        // itself is found again among the live fields.
        for (int i = 0;; ++i)
        {
            binary::FieldDefinition* live = m_Database->GetUnstructuredObjectFieldByIndex(header, i);
            if (live == nullptr)
                break;
            if (live->name == nameIndex)
            {
                m_Database->RemoveUnstructuredObjectField(header, live);
                break;
            }
        }
    }
    return m_Database->AddUnstructuredObjectField(m_ObjectIndex, nameIndex, type);
}

bool Object::Unset(const zo::String& name)
{
    if (!IsValid() || m_StructIndex >= 0)
        return false;
    const int nameIndex = m_Database->GetStringIfExists(name);
    binary::ObjectHeaderDefinition* header = m_Database->GetObjectHeaderDefinition(m_ObjectIndex);
    if (nameIndex < 0 || header == nullptr)
        return false;
    for (int i = 0;; ++i)
    {
        binary::FieldDefinition* live = m_Database->GetUnstructuredObjectFieldByIndex(header, i);
        if (live == nullptr)
            return false;
        if (live->name == nameIndex)
        {
            m_Database->RemoveUnstructuredObjectField(header, live);
            return true;
        }
    }
}

int Object::GetFieldCount() const
{
    if (!IsValid())
        return 0;
    if (m_StructIndex >= 0)
        return GetStruct().GetFieldCount();
    return m_Database->GetUnstructuredObjectFieldCount(m_Database->GetObjectHeaderDefinition(m_ObjectIndex));
}

Field Object::GetField(int i) const
{
    if (!IsValid() || i < 0 || i >= GetFieldCount())
        return Field(m_Database);
    if (m_StructIndex >= 0)
        return Field(m_Database, m_StructIndex, i);
    return Field(m_Database, m_Database->GetObjectHeaderDefinition(m_ObjectIndex), i);
}

template <class T>
FieldType Object::GetWriteType(const zo::String& name, const T& value) const
{
    const FieldType current = GetFieldType(name);
    if (m_StructIndex >= 0)
        return current;
    if constexpr (std::is_same_v<T, zo::String>)
        return current.code == PrimitiveType::String ? current : FieldType{PrimitiveType::String, 0};
    else if constexpr (std::is_same_v<T, Object>)
    {
        if (current == FieldType{PrimitiveType::ObjectRef, 0})
            return current;
        if (current.code == PrimitiveType::InlineStruct && current.argument == value.GetStructIndex())
            return current;
        return {PrimitiveType::ObjectRef, 0};
    }
    else if constexpr (std::is_same_v<T, Array>)
        return {PrimitiveType::ObjectRef, 0};
    else
    {
        if (IsNumeric(current.code))
            return current;
        if constexpr (std::is_same_v<T, int32_t>)
            return {PrimitiveType::Int32, 0};
        else if constexpr (std::is_same_v<T, uint32_t>)
            return {PrimitiveType::UInt32, 0};
        else if constexpr (std::is_same_v<T, float>)
            return {PrimitiveType::Float, 0};
        else if constexpr (std::is_same_v<T, double>)
            return {PrimitiveType::Double, 0};
        else
            return {PrimitiveType::Bool, 0};
    }
}

template FieldType Object::GetWriteType<int32_t>(const zo::String&, const int32_t&) const;
template FieldType Object::GetWriteType<uint32_t>(const zo::String&, const uint32_t&) const;
template FieldType Object::GetWriteType<float>(const zo::String&, const float&) const;
template FieldType Object::GetWriteType<double>(const zo::String&, const double&) const;
template FieldType Object::GetWriteType<bool>(const zo::String&, const bool&) const;
template FieldType Object::GetWriteType<zo::String>(const zo::String&, const zo::String&) const;
template FieldType Object::GetWriteType<Object>(const zo::String&, const Object&) const;
template FieldType Object::GetWriteType<Array>(const zo::String&, const Array&) const;

// --- Array ---------------------------------------------------------------------------------

Array::Array(Database* db, int objectIndex) : m_Database(db)
{
    const binary::ObjectHeaderDefinition* header = db ? db->GetObjectHeaderDefinition(objectIndex) : nullptr;
    if (header == nullptr || header->GetKind() != KindArray)
        return;
    const uint8_t* bytes = db->GetObjectData(header);
    m_ObjectIndex = objectIndex;
    m_Type = FieldType{LoadLE<uint16_t>(bytes), LoadLE<uint16_t>(bytes + 2)};
    m_Stride = db->GetFieldStride(m_Type);
}

int Array::Size() const
{
    if (!IsValid())
        return 0;
    const uint8_t* bytes = m_Database->GetObjectData(m_Database->GetObjectHeaderDefinition(m_ObjectIndex));
    return LoadLE<int32_t>(bytes + 4);
}

void Array::Resize(int n)
{
    if (IsValid() && n != Size())
        m_Database->ResizeArray(m_ObjectIndex, n);
}

const uint8_t* Array::GetData(int i) const
{
    if (!IsValid() || i < 0 || i >= Size())
        return nullptr;
    return m_Database->GetObjectData(m_Database->GetObjectHeaderDefinition(m_ObjectIndex)) + 8 + int64_t(i) * m_Stride;
}

uint8_t* Array::GetDataForWrite(int i, const FieldType&)
{
    return const_cast<uint8_t*>(GetData(i));
}

} // namespace serialization
} // namespace zo
