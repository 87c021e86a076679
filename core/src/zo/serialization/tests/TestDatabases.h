#pragma once
// Shared helpers of the object database tests: structs built field by field, and save and
// load through memory.

#include "zo/StringOutputStream.h"
#include "zo/MemoryBufferStream.h"
#include "zo/MemoryInputStream.h"
#include "zo/serialization/Database.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zo {
namespace serialization {
namespace test {

struct FieldSpec
{
    const char16_t* name;
    FieldType type;
};

// A struct laid out by the database's own rules.
inline Struct MakeStruct(Database& db, const char16_t* name, const std::vector<FieldSpec>& fields)
{
    Struct s = db.CreateStruct(name, int(fields.size()));
    const binary::StructDefinition* definition = db.GetStructDefinition(s.GetIndex());
    for (size_t i = 0; i < fields.size(); ++i)
    {
        binary::FieldDefinition* field = db.GetFieldDefinition(definition, int(i));
        field->name = uint16_t(db.GetString(fields[i].name));
        field->type = uint16_t(fields[i].type.code);
        field->argument = uint16_t(fields[i].type.argument);
        db.SetFieldOffset(field, i > 0 ? db.GetFieldDefinition(definition, int(i) - 1) : nullptr);
    }
    return s;
}

// An element-type description for ArrayRef fields.
inline int ElementType(Database& db, FieldType type)
{
    binary::FieldDefinition definition{0, uint16_t(type.code), 0, uint16_t(type.argument)};
    return db.CloneField(db, definition);
}

inline std::string SaveToBytes(Database& db)
{
    zo::StringOutputStream out;
    db.Save(out);
    return out.bytes;
}

inline std::unique_ptr<Database> LoadFromBytes(const std::string& bytes)
{
    MemoryInputStream in(bytes.data(), bytes.size());
    return std::make_unique<Database>(in);
}

} // namespace test
} // namespace serialization
} // namespace zo
