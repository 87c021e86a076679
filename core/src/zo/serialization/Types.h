#pragma once
// The stored types and the fixed-size records of the object database. The records are also
// the records of the "SBIN" file: a loaded database points its tables straight into the file
// image, so their layout is the file's (little-endian, no padding).

#include "zo/String.h"

#include <bit>
#include <cstdint>

namespace zo {
namespace serialization {

static_assert(std::endian::native == std::endian::little, "the tables are used in place from little-endian files");

// The stored type codes. Code 0 means that there is no such field.
struct PrimitiveType
{
    enum Code : int32_t
    {
        None = 0,
        Int8 = 1,
        UInt8 = 2,
        Int16 = 3,
        UInt16 = 4,
        Int32 = 5,
        UInt32 = 6,
        Int64 = 7,
        UInt64 = 8,
        Bool = 9,
        Float = 10,
        Double = 11,
        UInt16B = 12,
        String = 13,
        Bytes = 14,
        ObjectRef = 15,
        InlineStruct = 16,
        ArrayRef = 17,
        EnumA = 18,
        EnumB = 19,
        Symbol = 20,
    };
};

// A stored type: the code and its argument (byte count of Bytes, struct index of
// InlineStruct, element-type field definition of ArrayRef, enum index of the enum codes).
struct FieldType
{
    int32_t code = PrimitiveType::None;
    int32_t argument = 0;

    friend bool operator==(const FieldType&, const FieldType&) = default;
};

// Codes 1 to 12, 18 and 19: the ones that convert to and from native numbers.
constexpr bool IsNumeric(int32_t code)
{
    return (code >= PrimitiveType::Int8 && code <= PrimitiveType::UInt16B) || code == PrimitiveType::EnumA ||
           code == PrimitiveType::EnumB;
}

// The object kinds in the low 3 bits of an object header word.
enum ObjectKind : uint32_t
{
    KindStruct = 0,
    KindUnstructured = 1,
    KindArray = 2,
};

namespace binary {

// A removed field of an unstructured object keeps its record under this name.
constexpr uint16_t kRemovedFieldName = 0xFFFF;

struct StructDefinition
{
    uint16_t name;       // string index
    uint16_t firstField; // field table index; the struct's fields are consecutive
    uint16_t fieldCount;
};

struct FieldDefinition
{
    uint16_t name; // string index; 0 for an element-type description
    uint16_t type; // PrimitiveType
    uint16_t offset;
    uint16_t argument;

    FieldType GetType() const { return {type, argument}; }
};

struct EnumDefinition
{
    uint8_t reserved[4]; // carried through load and save, never read
    uint32_t values;     // object index of an array of String: the value names by ordinal
};

struct ObjectHeaderDefinition
{
    uint32_t word; // data offset << 3 | kind

    uint32_t GetOffset() const { return word >> 3; }
    uint32_t GetKind() const { return word & 7u; }
    void Set(uint32_t offset, uint32_t kind) { word = offset << 3 | kind; }
};

struct ArrayObjectDefinition
{
    uint16_t type;
    uint16_t argument;
    int32_t count;
};

static_assert(sizeof(StructDefinition) == 6 && sizeof(FieldDefinition) == 8 && sizeof(EnumDefinition) == 8 &&
              sizeof(ObjectHeaderDefinition) == 4 && sizeof(ArrayObjectDefinition) == 8);

// A four-character tag as the word its file bytes make.
class FileIdentifier
{
public:
    constexpr FileIdentifier() = default;
    constexpr explicit FileIdentifier(uint32_t value) : m_Value(value) {}
    constexpr explicit FileIdentifier(const char (&tag)[5])
        : m_Value(uint32_t(uint8_t(tag[0])) | uint32_t(uint8_t(tag[1])) << 8 | uint32_t(uint8_t(tag[2])) << 16 |
                  uint32_t(uint8_t(tag[3])) << 24)
    {
    }

    uint32_t GetValue() const { return m_Value; }
    zo::String ToString() const;

    friend bool operator==(FileIdentifier a, FileIdentifier b) { return a.m_Value == b.m_Value; }
    friend bool operator!=(FileIdentifier a, FileIdentifier b) { return a.m_Value != b.m_Value; }

    static const FileIdentifier File;
    static const FileIdentifier SectionStructDefinitions;
    static const FileIdentifier SectionFieldDefinitions;
    static const FileIdentifier SectionEnumDefinitions;
    static const FileIdentifier SectionObjectHeaderDefinitions;
    static const FileIdentifier SectionObjectData;
    static const FileIdentifier SectionStrings;
    static const FileIdentifier SectionSymbols;

private:
    uint32_t m_Value = 0;
};

// A section of a file being loaded (DatabaseFile.cpp).
struct SectionSpan;

// The 32-bit FNV-1 sum (multiply, then exclusive-or) that guards every section's payload.
class Checksum
{
public:
    void Add(const void* bytes, long count);
    uint32_t GetValue() const { return m_Value; }

private:
    uint32_t m_Value = 0x811C9DC5u;
};

} // namespace binary
} // namespace serialization
} // namespace zo
