#include "zo/serialization/StructLayout.h"

#include "zo/serialization/Database.h"

#include <cstring>

namespace zo {
namespace serialization {

int32_t EnumLayout::GetValue(const zo::String& name) const
{
    for (const EnumValue& entry : values)
        if (entry.name == name)
            return entry.value;
    return -1;
}

void StructLayout::AddField(const zo::String& name, const FieldType& type, uint32_t offset, int enumLayout)
{
    fields.push_back({name, type, offset, enumLayout});
}

void StructLayout::AddEnumField(const zo::String& name, uint32_t offset, const EnumLayout& layout)
{
    enumLayouts.push_back(layout);
    AddField(name, {PrimitiveType::EnumA, 0}, offset, int(enumLayouts.size()) - 1);
}

void StructLayout::AddInlineStructInternal(const zo::String& name, uint32_t offset, const StructLayout& nested)
{
    const int enumBase = int(enumLayouts.size());
    fields.push_back({name, {PrimitiveType::InlineStruct, int32_t(nested.fields.size())}, offset, -1});
    for (Field field : nested.fields)
    {
        field.offset += offset;
        if (field.enumLayout >= 0)
            field.enumLayout += enumBase;
        fields.push_back(field);
    }
    enumLayouts.insert(enumLayouts.end(), nested.enumLayouts.begin(), nested.enumLayouts.end());
}

namespace {

bool Compatible(const FieldType& native, const FieldType& stored)
{
    if (IsNumeric(native.code) && IsNumeric(stored.code))
        return true;
    if (native.code != stored.code)
        return false;
    return native.code < PrimitiveType::Bytes || native.code > PrimitiveType::EnumB || native.argument == stored.argument;
}

} // namespace

void BoundStructLayout::BindFields(Database& db, const StructLayout& layout, size_t first, size_t end,
                                   const binary::StructDefinition* definition, uint32_t base, std::vector<BoundField>& out)
{
    end = std::min(end, layout.fields.size());
    for (size_t i = first; i < end; ++i)
    {
        const StructLayout::Field& field = layout.fields[i];
        const binary::FieldDefinition* stored = db.GetFieldDefinitionByName(definition, db.GetStringIfExists(field.name));
        if (field.type.code == PrimitiveType::InlineStruct)
        {
            const size_t nestedEnd = i + 1 + size_t(std::max(field.type.argument, 0));
            if (stored != nullptr && stored->type == PrimitiveType::InlineStruct)
                BindFields(db, layout, i + 1, nestedEnd, db.GetStructDefinition(stored->argument), base + stored->offset, out);
            i = nestedEnd - 1;
            continue;
        }
        if (stored == nullptr || !Compatible(field.type, stored->GetType()))
            continue;
        // A native Bytes member takes exactly the stored length; the other members are
        // written through their native type.
        out.push_back({field.type, stored->GetType(), field.offset, base + stored->offset});
    }
}

BoundStructLayout::BoundStructLayout(const StructLayout& layout, const Struct& boundStruct) : m_Struct(boundStruct)
{
    Database* db = boundStruct.GetDatabase();
    if (db == nullptr || !boundStruct.IsValid())
        return;
    const binary::StructDefinition* definition = db->GetStructDefinition(boundStruct.GetIndex());
    BindFields(*db, layout, 0, layout.fields.size(), definition, 0, m_Fields);
    m_DataSize = db->GetStructDataSize(definition);
}

bool BoundStructLayout::Deserialize(const Object& object, void* record) const
{
    Database* db = m_Struct.GetDatabase();
    if (!object.IsValid() || object.GetDatabase() != db || object.GetStructIndex() != m_Struct.GetIndex())
        return false;
    binary::ObjectHeaderDefinition* header = db->GetObjectHeaderDefinition(object.GetObjectIndex());
    if (header == nullptr)
        return false;
    const int64_t start = int64_t(Database::GetObjectDefinitionSize(header)) + object.GetDataOffset();
    if (object.GetDataOffset() < 0 || start + m_DataSize > db->GetObjectSize(header))
        return false;
    const uint8_t* fields = db->GetObjectData(header) + start;
    auto* out = static_cast<uint8_t*>(record);
    bool ok = true;
    for (const BoundField& field : m_Fields)
    {
        const uint8_t* source = fields + field.storedOffset;
        uint8_t* destination = out + field.nativeOffset;
        switch (field.storedType.code)
        {
        case PrimitiveType::String:
        {
            auto* text = reinterpret_cast<zo::String*>(destination);
            ok = _internal::TypeConversion::Read(*db, object.GetObjectIndex(), object.GetDataOffset(), source,
                                                 field.storedType, text) && ok;
            break;
        }
        case PrimitiveType::Symbol:
        {
            auto* symbol = reinterpret_cast<zo::Symbol*>(destination);
            ok = _internal::TypeConversion::Read(*db, object.GetObjectIndex(), object.GetDataOffset(), source,
                                                 field.storedType, symbol) && ok;
            break;
        }
        case PrimitiveType::Bytes: std::memcpy(destination, source, size_t(field.storedType.argument)); break;
        default:
            ok = _internal::TypeConversion::ConvertNumeric(destination, field.nativeType, source, field.storedType) && ok;
            break;
        }
    }
    return ok;
}

BoundEnumLayout::BoundEnumLayout(const EnumLayout& layout, const Enum& enumeration)
{
    const Array names = enumeration.GetValues();
    const int count = names.Size();
    m_Map.assign(size_t(count), -1);
    for (int i = 0; i < count; ++i)
    {
        m_Map[size_t(i)] = layout.GetValue(names.Get<zo::String>(i));
        if (m_Map[size_t(i)] != i)
            m_Identity = false;
    }
    if (size_t(count) != layout.values.size())
        m_Identity = false;
}

int32_t BoundEnumLayout::Map(int32_t ordinal) const
{
    return ordinal >= 0 && size_t(ordinal) < m_Map.size() ? m_Map[size_t(ordinal)] : -1;
}

} // namespace serialization
} // namespace zo
