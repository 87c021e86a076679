#pragma once
// Stored field bytes to native values and back. Stored values are little-endian and are read
// and written one byte at a time, so a value may lie at any address. Every function returns
// true on success and on failure writes nothing.

#include "zo/serialization/Types.h"

namespace zo {
namespace serialization {

class Database;

namespace _internal {

class TypeConversion
{
public:
    // T: uint8_t, int32_t, uint32_t, float, double, bool (numeric codes); zo::String (String);
    // zo::Symbol (Symbol); Object (ObjectRef, or InlineStruct as a view sharing the bytes);
    // Array (ArrayRef or ObjectRef). objectIndex is the object or array holding the bytes.
    template <class T>
    static bool Read(Database& db, int objectIndex, int dataOffset, const uint8_t* bytes, const FieldType& type, T* out);

    // T: int32_t, uint32_t, float, double, bool, zo::String, Object, Array.
    template <class T>
    static bool Write(Database& db, uint8_t* bytes, const FieldType& type, const T& value);

    // Reads the source by its code and stores it converted to the destination code, with no
    // wider intermediate. Fails unless both codes are numeric.
    static bool ConvertNumeric(uint8_t* destination, const FieldType& destinationType, const uint8_t* source,
                               const FieldType& sourceType);
};

} // namespace _internal
} // namespace serialization
} // namespace zo
