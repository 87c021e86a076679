#pragma once
// The engine's self-describing object database: struct and enum definitions, objects (struct
// instances, free-form bags of named fields, arrays), a wide-string table and a symbol table.
// Object 0 is the root, always an unstructured object. Callers work through the value handles
// of Handles.h.
//
// A database loaded from a file keeps the whole image and uses its tables in place; new
// definitions, objects and strings go to each table's extension and edits to loaded objects
// are made in the image bytes. Nothing is freed or compacted while the database lives.
//
// One thread at a time; no locks. Databases are shared between owners by shared pointer.

#include "zo/IInputStream.h"
#include "zo/KorvSTLAllocator.h"
#include "zo/String.h"
#include "zo/Symbol.h"
#include "zo/serialization/ExtendableArray.h"
#include "zo/serialization/Handles.h"
#include "zo/serialization/Types.h"

#include <deque>
#include <map>
#include <memory>
#include <vector>

namespace zo {

class IOutputStream;

namespace serialization {

struct StringHash
{
    uint32_t operator()(const zo::String& s) const;
};

class Database
{
public:
    // Source object index -> index of its copy here; objects and arrays share it.
    using CloneIndex = std::map<int, int>;

    // Empty and valid: string 0 and symbol 0 empty, object 0 an unstructured root.
    Database();
    // Loads the file at a virtual path; invalid when it cannot be opened or does not load.
    Database(const zo::String& path, bool unused);
    explicit Database(IInputStream& stream);
    ~Database();

    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    bool IsValid() const { return m_Valid; }

    // Reading and writing "SBIN" (DatabaseFile.cpp).
    bool Load(IInputStream& stream);
    // Writes a temporary file beside path, closes it and renames it over path, so that an
    // interrupted save leaves the previous file whole.
    bool Save(const zo::String& path);
    bool Save(IOutputStream& stream);
    void Compact() {}

    Object GetRoot();
    Object GetObject(int index);
    Array GetArray(int index);
    bool ObjectIsArray(const Object& object) const;
    int GetObjectCount() const { return int(m_Headers.Size()); }

    // Invalid handles when a limit of the format (16-bit indexes, 29-bit offsets) is reached.
    Object CreateObject();
    Object CreateObject(const Struct& s);
    Array CreateArray(const FieldType& type, int count);
    // Interns name and reserves fieldCount field definitions for the caller to fill.
    Struct CreateStruct(const zo::String& name, int fieldCount);

    int GetStructCount() const { return int(m_Structs.Size()); }
    Struct GetStruct(int index);
    Struct GetStruct(const zo::String& name);
    int GetEnumCount() const { return int(m_Enums.Size()); }
    Enum GetEnum(int index) { return Enum(this, index); }
    // Appends an enum whose value names are the String array valuesArray.
    int CreateEnum(int valuesArray, uint32_t reserved = 0);

    // Interns name; -1 only when the table is full.
    int GetString(const zo::String& name);
    int GetStringIfExists(const zo::String& name);
    zo::String GetString(int index) const;
    int GetStringCount() const { return int(m_Strings.size()); }
    zo::Symbol GetSymbol(int index) const;
    int GetSymbol(zo::Symbol symbol);
    int GetSymbolCount() const { return int(m_Symbols.size()); }

    // Lower-level access for the handles, the file code, copying and binding.
    binary::StructDefinition* GetStructDefinition(int index);
    binary::FieldDefinition* GetFieldDefinition(int index);
    binary::FieldDefinition* GetFieldDefinition(const binary::StructDefinition* s, int i);
    binary::FieldDefinition* GetFieldDefinitionByName(const binary::StructDefinition* s, int nameIndex);
    int GetFieldDefinitionCount() const { return int(m_Fields.Size()); }
    // Appends a field definition (an element-type description, for instance); -1 when the
    // table is full.
    int AddFieldDefinition(const binary::FieldDefinition& definition);
    binary::EnumDefinition* GetEnumDefinition(int index);
    binary::ObjectHeaderDefinition* GetObjectHeaderDefinition(int index);
    uint8_t* GetObjectData(const binary::ObjectHeaderDefinition* header);
    static int GetObjectDefinitionSize(const binary::ObjectHeaderDefinition* header);
    // Bytes of the object's block, its header included.
    int64_t GetObjectSize(const binary::ObjectHeaderDefinition* header);
    int GetObjectDataOffset(int objectIndex, const uint8_t* pointer);
    uint8_t* GetStructuredObjectField(binary::ObjectHeaderDefinition* header, int structIndex, int dataOffset,
                                      int nameIndex, FieldType* type = nullptr);
    // The value of the first live record named nameIndex; its record at *record.
    uint8_t* GetUnstructuredObjectField(binary::ObjectHeaderDefinition* header, int nameIndex,
                                        binary::FieldDefinition* record = nullptr);
    int GetUnstructuredObjectFieldCount(binary::ObjectHeaderDefinition* header);
    // The i-th live record (removed ones skipped), or null.
    binary::FieldDefinition* GetUnstructuredObjectFieldByIndex(binary::ObjectHeaderDefinition* header, int i);
    uint8_t* AddUnstructuredObjectField(int objectIndex, int nameIndex, const FieldType& type);
    void RemoveUnstructuredObjectField(binary::ObjectHeaderDefinition* header, binary::FieldDefinition* record);
    bool ResizeArray(int objectIndex, int count);
    void InitializeStruct(const binary::StructDefinition* s, uint8_t* bytes);
    void InitializeArrayElements(int objectIndex, int first, int end);
    void InitializeValue(const FieldType& type, uint8_t* bytes);
    // Offset of field by its own alignment after previous (null for a struct's first field).
    void SetFieldOffset(binary::FieldDefinition* field, const binary::FieldDefinition* previous);
    // Copies the data of a struct from a view into bytes of the same struct in this database.
    void CopyStructuredObjectData(uint8_t* destination, const Object& source);
    int GetFieldSize(const FieldType& type);
    int GetFieldSize(const binary::FieldDefinition& field) { return GetFieldSize(field.GetType()); }
    int GetFieldAlign(const FieldType& type);
    int GetFieldStride(const FieldType& type);
    int GetStructDataSize(const binary::StructDefinition* s);
    int GetStructAlign(const binary::StructDefinition* s);
    // Whether struct outer is inner or holds it inline, at any depth.
    bool StructNests(int outer, int inner);

    // Copying between databases (DatabaseClone.cpp).
    Struct CloneStruct(const Struct& source);
    int CloneField(Database& source, const binary::FieldDefinition& definition);
    void CloneObjectStructs(const Object& source);
    void CloneObjectStructs(const Array& source);
    Object CloneObject(const Object& source);
    Array CloneObject(const Array& source);
    // The index of copies from source, made empty when absent. An index whose source database
    // has been destroyed is dropped, so a later database at the same address starts afresh.
    CloneIndex* GetCloneIndex(Database* source);
    // Fills the copies made so far; copies made while filling are filled in turn.
    void RunPendingClones();

    // Reader and writer steps (DatabaseFile.cpp).
    // Loading after the walk over the section headers (DatabaseFile.cpp).
    bool LoadOverlapped(std::vector<binary::SectionSpan>& sections, bool& loaded);
    // The section whose header starts at that offset of the image, its length already checked
    // against the file.
    bool ReadSection(int64_t start);
    bool ReadStrings(const uint8_t* bytes, int64_t length);
    bool ReadSymbols(const uint8_t* bytes, int64_t length);
    bool WriteSection(IOutputStream& stream, binary::FileIdentifier tag, const void* first, int64_t firstLength,
                      const void* second, int64_t secondLength);
    void WriteStrings(std::vector<char, KorvSTLAllocator<char>>& out);
    void WriteSymbols(std::vector<char, KorvSTLAllocator<char>>& out);

    // Format limits.
    static constexpr int kMaxTableIndex = 0xFFFF;
    static constexpr int64_t kMaxDataOffset = (int64_t(1) << 29) - 1;
    static constexpr int kMaxUnstructuredSize = 0xFFFF;
    // Deepest nesting of inline structs, and longest chain of array element types, that a
    // loaded file may hold; copying and layout recurse along them.
    static constexpr int kMaxNesting = 64;

private:
    using StringVector = std::vector<zo::String, KorvSTLAllocator<zo::String>>;
    struct CloneEntry
    {
        std::weak_ptr<void> sourceLife;
        std::shared_ptr<CloneIndex> index;
    };
    struct PendingClone
    {
        Database* source;
        int sourceIndex;
        int copyIndex;
        bool isArray;
    };

    void InitEmpty();
    void ResetTables();
    // Checks every offset, index, size and count of a loaded image against the tables.
    bool Validate();
    bool ValidateTables(); // the structs and enums
    bool ValidateRoot();
    bool ValidateStructs();
    bool ValidateFieldType(const FieldType& type, int depth);
    bool ValidateObject(int index);
    // The data size of every struct, worked out once the tables have passed their checks: a
    // load checks hundreds of thousands of struct objects against them, each of which would
    // otherwise walk to its struct's last field again. Filled anew by every ValidateTables that
    // passes, which every check of the objects follows.
    std::vector<int64_t> m_CheckedStructSizes;
    int64_t AllocData(int64_t size, int64_t align, int64_t offset);

    bool m_Valid = true;
    IInputStream::ByteVector m_Image{KorvSTLAllocator<uint8_t>("serialization::Database::image", "serialization")};
    ExtendableArray<binary::StructDefinition> m_Structs;
    ExtendableArray<binary::FieldDefinition> m_Fields;
    ExtendableArray<binary::EnumDefinition> m_Enums;
    ExtendableArray<binary::ObjectHeaderDefinition> m_Headers;
    ExtendableArray<uint8_t> m_Data;
    StringVector m_Strings{KorvSTLAllocator<zo::String>("serialization::Database::strings", "serialization")};
    VectorHashCache<StringVector, 31, StringHash> m_StringCache{m_Strings};
    std::vector<zo::Symbol, KorvSTLAllocator<zo::Symbol>> m_Symbols{
        KorvSTLAllocator<zo::Symbol>("serialization::Database::symbols", "serialization")};
    std::map<const Database*, CloneEntry> m_CloneIndexes;
    // Destinations watch this to forget their clone indexes when this database goes.
    std::shared_ptr<int> m_Life = std::make_shared<int>(0);
    // Copies made but not yet filled; filling one may add more, so reference chains and
    // cycles are followed without recursion.
    std::deque<PendingClone> m_PendingClones;
    bool m_RunningClones = false;
    // Struct definitions nest through arrays of structs as well; their copying recurses, so
    // it stops at this depth rather than exhaust the stack on a hostile chain.
    int m_CloneDepth = 0;
    static constexpr int kMaxCloneDepth = 256;
    // Inline structs are walked recursively for sizes, alignments and initial values; a
    // loaded file cannot nest them in a cycle, and this depth stops any that code builds.
    int m_NestingDepth = 0;
};

} // namespace serialization
} // namespace zo
