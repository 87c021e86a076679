#pragma once
// Value handles on a Database: a database pointer and indexes, owning nothing. They stay
// meaningful while the database lives and are copied by assignment. An invalid handle answers
// every query with its empty result and accepts no write. Used from one thread at a time,
// like the database.

#include "zo/String.h"
#include "zo/Symbol.h"
#include "zo/serialization/TypeConversion.h"
#include "zo/serialization/Types.h"

#include <cstdint>
#include <type_traits>

namespace zo {
namespace serialization {

class Array;
class Database;
class Object;
class Struct;

namespace _internal {

// Typed access shared by Object (key: field name) and Array (key: element index). Get gives
// the default when the handle is invalid, the key has no value or the stored value does not
// convert; Set converts into the storage that the handle picks for the key.
template <class Handle, class Key>
class ObjectBase
{
public:
    template <class T>
    T Get(const Key& key, const T& defaultValue) const
    {
        const Handle& self = static_cast<const Handle&>(*this);
        if (!self.IsValid())
            return defaultValue;
        const FieldType type = self.GetFieldType(key);
        if (type.code == PrimitiveType::None)
            return defaultValue;
        const uint8_t* bytes = self.GetData(key);
        if (bytes == nullptr)
            return defaultValue;
        T value = defaultValue;
        if (!TypeConversion::Read<T>(*self.GetDatabase(), self.GetObjectIndex(), self.GetDataOffset(), bytes, type, &value))
            return defaultValue;
        return value;
    }

    template <class T>
    T Get(const Key& key) const
    {
        const Handle& self = static_cast<const Handle&>(*this);
        if constexpr (std::is_same_v<T, Object> || std::is_same_v<T, Array>)
            return Get<T>(key, T(self.GetDatabase()));
        else
            return Get<T>(key, T());
    }

    template <class T>
    bool Set(const Key& key, const T& value)
    {
        Handle& self = static_cast<Handle&>(*this);
        if (!self.IsValid())
            return false;
        const FieldType type = self.template GetWriteType<T>(key, value);
        if (type.code == PrimitiveType::None)
            return false;
        uint8_t* bytes = self.GetDataForWrite(key, type);
        if (bytes == nullptr)
            return false;
        return TypeConversion::Write<T>(*self.GetDatabase(), bytes, type, value);
    }
};

} // namespace _internal

class Field
{
public:
    explicit Field(Database* db = nullptr) : m_Database(db) {}
    Field(Database* db, int structIndex, int fieldIndex);
    // The fieldIndex-th live field of the unstructured object whose header this is.
    Field(Database* db, binary::ObjectHeaderDefinition* header, int fieldIndex);

    bool IsValid() const { return GetFieldDefinition() != nullptr; }
    const binary::FieldDefinition* GetFieldDefinition() const;
    zo::String GetName() const;
    FieldType GetType() const;

private:
    Database* m_Database;
    int m_StructIndex = -1;
    int m_FieldIndex = -1;
    // A field of an unstructured object refers to the header entry itself, so it is good only
    // until the header table next grows (any object or array creation).
    binary::ObjectHeaderDefinition* m_Header = nullptr;
};

class Struct
{
public:
    explicit Struct(Database* db = nullptr, int index = -1) : m_Database(db), m_Index(index) {}

    bool IsValid() const { return m_Index != -1; }
    Database* GetDatabase() const { return m_Database; }
    int GetIndex() const { return m_Index; }
    zo::String GetName() const;
    int GetFieldCount() const;
    Field GetField(int i) const;
    bool HasField(const zo::String& name) const;

    // Fills this struct's field definitions from the source's, laid out by this database's
    // rules, with names, nested structs and element types translated into this database.
    void InternalClone(const Struct& source);

    friend bool operator==(const Struct& a, const Struct& b) = default;

private:
    Database* m_Database;
    int m_Index;
};

class Enum
{
public:
    explicit Enum(Database* db = nullptr, int index = -1) : m_Database(db), m_Index(index) {}
    bool IsValid() const;
    // The value names, by ordinal.
    Array GetValues() const;

private:
    Database* m_Database;
    int m_Index;
};

class Object : public _internal::ObjectBase<Object, zo::String>
{
public:
    explicit Object(Database* db = nullptr, int objectIndex = -1, int structIndex = -1, int dataOffset = 0)
        : m_Database(db), m_ObjectIndex(objectIndex), m_StructIndex(structIndex), m_DataOffset(dataOffset)
    {
    }

    bool IsValid() const { return m_Database != nullptr && m_ObjectIndex != -1; }
    Database* GetDatabase() const { return m_Database; }
    int GetObjectIndex() const { return m_ObjectIndex; }
    int GetStructIndex() const { return m_StructIndex; }
    // Where the fields begin inside the owning object, counted from the end of its header;
    // 0 for a whole object, more for a view of an inline struct.
    int GetDataOffset() const { return m_DataOffset; }

    Struct GetStruct() const;
    FieldType GetFieldType(const zo::String& name) const;
    bool HasField(const zo::String& name) const { return GetFieldType(name).code != PrimitiveType::None; }
    const uint8_t* GetData(const zo::String& name) const;
    uint8_t* GetDataForWrite(const zo::String& name, const FieldType& type);
    bool Unset(const zo::String& name);
    int GetFieldCount() const;
    Field GetField(int i) const;

    // Copies the source's fields (and everything they reference) into this object, which
    // may lie in another database.
    void Clone(const Object& source);
    void InternalCloneStructs(const Object& source);
    void InternalClone(const Object& source);

    // The storage type Set uses for a value of type T under name.
    template <class T>
    FieldType GetWriteType(const zo::String& name, const T& value) const;

    friend bool operator==(const Object& a, const Object& b)
    {
        return a.m_Database == b.m_Database && a.m_ObjectIndex == b.m_ObjectIndex && a.m_StructIndex == b.m_StructIndex &&
               a.m_DataOffset == b.m_DataOffset;
    }

private:
    Database* m_Database;
    int m_ObjectIndex;
    int m_StructIndex;
    int m_DataOffset;
};

class Array : public _internal::ObjectBase<Array, int>
{
public:
    explicit Array(Database* db = nullptr, int objectIndex = -1);

    bool IsValid() const { return m_Database != nullptr && m_ObjectIndex != -1; }
    Database* GetDatabase() const { return m_Database; }
    int GetObjectIndex() const { return m_ObjectIndex; }
    int GetDataOffset() const { return 0; }

    int Size() const;
    FieldType GetFieldType(int) const { return m_Type; }
    int GetStride() const { return m_Stride; }
    void Resize(int n);
    const uint8_t* GetData(int i) const;
    uint8_t* GetDataForWrite(int i, const FieldType& type);

    void InternalCloneStructs(const Array& source);
    void InternalClone(const Array& source);

    template <class T>
    FieldType GetWriteType(int, const T&) const
    {
        return m_Type;
    }

    friend bool operator==(const Array& a, const Array& b) { return a.m_Database == b.m_Database && a.m_ObjectIndex == b.m_ObjectIndex; }

private:
    Database* m_Database;
    int m_ObjectIndex = -1;
    FieldType m_Type;
    int m_Stride = 0;
};

} // namespace serialization
} // namespace zo
