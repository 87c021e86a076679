#include "zo/serialization/TypeConversion.h"

#include "zo/serialization/Bytes.h"
#include "zo/serialization/Database.h"

#include <cmath>
#include <limits>
#include <type_traits>

namespace zo {
namespace serialization {
namespace _internal {

namespace {

// A stored Bool byte travels unchanged: any byte but 0 is true, and as an integer it is the
// byte's value.
struct BoolByte
{
    uint8_t value;
};

template <class D, class F>
D FloatToInteger(F value)
{
    if (std::isnan(value))
        return 0;
    if constexpr (std::is_same_v<D, uint32_t> || std::is_same_v<D, int64_t> || std::is_same_v<D, uint64_t>)
    {
        // Saturate in the destination's own range.
        const F low = F(std::numeric_limits<D>::lowest());
        const F high = F(std::numeric_limits<D>::max());
        if (value <= low)
            return std::numeric_limits<D>::lowest();
        if (value >= high)
            return std::numeric_limits<D>::max();
        return D(std::trunc(value));
    }
    else
    {
        // Narrow destinations go through a saturated signed 32-bit value and keep its low bits.
        int32_t wide;
        if (value <= F(std::numeric_limits<int32_t>::lowest()))
            wide = std::numeric_limits<int32_t>::lowest();
        else if (value >= F(std::numeric_limits<int32_t>::max()))
            wide = std::numeric_limits<int32_t>::max();
        else
            wide = int32_t(std::trunc(value));
        return D(wide);
    }
}

template <class D, class S>
D ConvertTo(S value)
{
    if constexpr (std::is_same_v<S, BoolByte>)
    {
        if constexpr (std::is_same_v<D, bool>)
            return value.value != 0;
        else if constexpr (std::is_floating_point_v<D>)
            return value.value != 0 ? D(1) : D(0);
        else
            return D(value.value);
    }
    else if constexpr (std::is_same_v<D, bool>)
        return value != S(0);
    else if constexpr (std::is_floating_point_v<S> && !std::is_floating_point_v<D>)
        return FloatToInteger<D>(value);
    else
        return D(value);
}

// Calls visit with the stored value in its code's native type; false for other codes.
template <class Visit>
bool ReadStored(const uint8_t* p, int32_t code, Visit&& visit)
{
    switch (code)
    {
    case PrimitiveType::Int8: visit(LoadLE<int8_t>(p)); return true;
    case PrimitiveType::UInt8: visit(LoadLE<uint8_t>(p)); return true;
    case PrimitiveType::Int16: visit(LoadLE<int16_t>(p)); return true;
    case PrimitiveType::UInt16:
    case PrimitiveType::UInt16B: visit(LoadLE<uint16_t>(p)); return true;
    case PrimitiveType::Int32:
    case PrimitiveType::EnumA:
    case PrimitiveType::EnumB: visit(LoadLE<int32_t>(p)); return true;
    case PrimitiveType::UInt32: visit(LoadLE<uint32_t>(p)); return true;
    case PrimitiveType::Int64: visit(LoadLE<int64_t>(p)); return true;
    case PrimitiveType::UInt64: visit(LoadLE<uint64_t>(p)); return true;
    case PrimitiveType::Bool: visit(BoolByte{p[0]}); return true;
    case PrimitiveType::Float: visit(LoadLE<float>(p)); return true;
    case PrimitiveType::Double: visit(LoadLE<double>(p)); return true;
    default: return false;
    }
}

// Stores value converted to the native type of code, exactly the stored width.
template <class S>
bool ApplyNumericFieldType(uint8_t* p, int32_t code, S value)
{
    switch (code)
    {
    case PrimitiveType::Int8: StoreLE(p, ConvertTo<int8_t>(value)); return true;
    case PrimitiveType::UInt8: StoreLE(p, ConvertTo<uint8_t>(value)); return true;
    case PrimitiveType::Int16: StoreLE(p, ConvertTo<int16_t>(value)); return true;
    case PrimitiveType::UInt16:
    case PrimitiveType::UInt16B: StoreLE(p, ConvertTo<uint16_t>(value)); return true;
    case PrimitiveType::Int32:
    case PrimitiveType::EnumA:
    case PrimitiveType::EnumB: StoreLE(p, ConvertTo<int32_t>(value)); return true;
    case PrimitiveType::UInt32: StoreLE(p, ConvertTo<uint32_t>(value)); return true;
    case PrimitiveType::Int64: StoreLE(p, ConvertTo<int64_t>(value)); return true;
    case PrimitiveType::UInt64: StoreLE(p, ConvertTo<uint64_t>(value)); return true;
    case PrimitiveType::Bool: StoreLE(p, uint8_t(ConvertTo<bool>(value) ? 1 : 0)); return true;
    case PrimitiveType::Float: StoreLE(p, ConvertTo<float>(value)); return true;
    case PrimitiveType::Double: StoreLE(p, ConvertTo<double>(value)); return true;
    default: return false;
    }
}

template <class T>
bool ReadNumeric(const uint8_t* bytes, const FieldType& type, T* out)
{
    return ReadStored(bytes, type.code, [out](auto value) { *out = ConvertTo<T>(value); });
}

} // namespace

static bool ReadValue(Database&, int, int, const uint8_t* bytes, const FieldType& type, uint8_t* out)
{
    return ReadNumeric(bytes, type, out);
}
static bool ReadValue(Database&, int, int, const uint8_t* bytes, const FieldType& type, int32_t* out)
{
    return ReadNumeric(bytes, type, out);
}
static bool ReadValue(Database&, int, int, const uint8_t* bytes, const FieldType& type, uint32_t* out)
{
    return ReadNumeric(bytes, type, out);
}
static bool ReadValue(Database&, int, int, const uint8_t* bytes, const FieldType& type, float* out)
{
    return ReadNumeric(bytes, type, out);
}
static bool ReadValue(Database&, int, int, const uint8_t* bytes, const FieldType& type, double* out)
{
    return ReadNumeric(bytes, type, out);
}
static bool ReadValue(Database&, int, int, const uint8_t* bytes, const FieldType& type, bool* out)
{
    return ReadNumeric(bytes, type, out);
}

static bool ReadValue(Database& db, int, int, const uint8_t* bytes, const FieldType& type, zo::String* out)
{
    if (type.code != PrimitiveType::String)
        return false;
    *out = db.GetString(int(LoadLE<uint16_t>(bytes)));
    return true;
}

static bool ReadValue(Database& db, int, int, const uint8_t* bytes, const FieldType& type, zo::Symbol* out)
{
    if (type.code != PrimitiveType::Symbol)
        return false;
    *out = db.GetSymbol(int(LoadLE<uint16_t>(bytes)));
    return true;
}

static bool ReadValue(Database& db, int objectIndex, int, const uint8_t* bytes, const FieldType& type, Object* out)
{
    if (type.code == PrimitiveType::ObjectRef)
    {
        *out = db.GetObject(LoadLE<int32_t>(bytes));
        return true;
    }
    if (type.code == PrimitiveType::InlineStruct)
    {
        *out = Object(&db, objectIndex, type.argument, db.GetObjectDataOffset(objectIndex, bytes));
        return true;
    }
    return false;
}

static bool ReadValue(Database& db, int, int, const uint8_t* bytes, const FieldType& type, Array* out)
{
    if (type.code != PrimitiveType::ArrayRef && type.code != PrimitiveType::ObjectRef)
        return false;
    const int32_t index = LoadLE<int32_t>(bytes);
    *out = index == -1 ? Array(&db) : db.GetArray(index);
    return true;
}

template <class T>
bool WriteNumeric(uint8_t* bytes, const FieldType& type, T value)
{
    if (!IsNumeric(type.code))
        return false;
    return ApplyNumericFieldType(bytes, type.code, value);
}

static bool WriteValue(Database&, uint8_t* bytes, const FieldType& type, const int32_t& value)
{
    return WriteNumeric(bytes, type, value);
}
static bool WriteValue(Database&, uint8_t* bytes, const FieldType& type, const uint32_t& value)
{
    return WriteNumeric(bytes, type, value);
}
static bool WriteValue(Database&, uint8_t* bytes, const FieldType& type, const float& value)
{
    return WriteNumeric(bytes, type, value);
}
static bool WriteValue(Database&, uint8_t* bytes, const FieldType& type, const double& value)
{
    return WriteNumeric(bytes, type, value);
}
static bool WriteValue(Database&, uint8_t* bytes, const FieldType& type, const bool& value)
{
    return WriteNumeric(bytes, type, value);
}

static bool WriteValue(Database& db, uint8_t* bytes, const FieldType& type, const zo::String& value)
{
    if (type.code != PrimitiveType::String)
        return false;
    const int index = db.GetString(value);
    if (index < 0 || index > Database::kMaxTableIndex)
        return false;
    StoreLE(bytes, uint16_t(index));
    return true;
}

static bool WriteValue(Database& db, uint8_t* bytes, const FieldType& type, const Object& value)
{
    // An index means something only in its own database.
    if (value.IsValid() && value.GetDatabase() != &db)
        return false;
    if (type.code == PrimitiveType::ObjectRef)
    {
        StoreLE(bytes, int32_t(value.IsValid() ? value.GetObjectIndex() : -1));
        return true;
    }
    if (type.code == PrimitiveType::InlineStruct && value.IsValid() && value.GetStructIndex() == type.argument)
    {
        db.CopyStructuredObjectData(bytes, value);
        return true;
    }
    return false;
}

static bool WriteValue(Database& db, uint8_t* bytes, const FieldType& type, const Array& value)
{
    if (type.code != PrimitiveType::ArrayRef && type.code != PrimitiveType::ObjectRef)
        return false;
    if (value.IsValid() && value.GetDatabase() != &db)
        return false;
    StoreLE(bytes, int32_t(value.IsValid() ? value.GetObjectIndex() : -1));
    return true;
}

template <class T>
bool TypeConversion::Read(Database& db, int objectIndex, int dataOffset, const uint8_t* bytes, const FieldType& type, T* out)
{
    return ReadValue(db, objectIndex, dataOffset, bytes, type, out);
}

template <class T>
bool TypeConversion::Write(Database& db, uint8_t* bytes, const FieldType& type, const T& value)
{
    return WriteValue(db, bytes, type, value);
}

#define ZO_SERIALIZATION_READ(T) \
    template bool TypeConversion::Read<T>(Database&, int, int, const uint8_t*, const FieldType&, T*);
#define ZO_SERIALIZATION_WRITE(T) \
    template bool TypeConversion::Write<T>(Database&, uint8_t*, const FieldType&, const T&);
ZO_SERIALIZATION_READ(uint8_t)
ZO_SERIALIZATION_READ(int32_t)
ZO_SERIALIZATION_READ(uint32_t)
ZO_SERIALIZATION_READ(float)
ZO_SERIALIZATION_READ(double)
ZO_SERIALIZATION_READ(bool)
ZO_SERIALIZATION_READ(zo::String)
ZO_SERIALIZATION_READ(zo::Symbol)
ZO_SERIALIZATION_READ(Object)
ZO_SERIALIZATION_READ(Array)
ZO_SERIALIZATION_WRITE(int32_t)
ZO_SERIALIZATION_WRITE(uint32_t)
ZO_SERIALIZATION_WRITE(float)
ZO_SERIALIZATION_WRITE(double)
ZO_SERIALIZATION_WRITE(bool)
ZO_SERIALIZATION_WRITE(zo::String)
ZO_SERIALIZATION_WRITE(Object)
ZO_SERIALIZATION_WRITE(Array)
#undef ZO_SERIALIZATION_READ
#undef ZO_SERIALIZATION_WRITE

bool TypeConversion::ConvertNumeric(uint8_t* destination, const FieldType& destinationType, const uint8_t* source,
                                    const FieldType& sourceType)
{
    if (!IsNumeric(destinationType.code) || !IsNumeric(sourceType.code))
        return false;
    return ReadStored(source, sourceType.code,
                      [&](auto value) { ApplyNumericFieldType(destination, destinationType.code, value); });
}

} // namespace _internal
} // namespace serialization
} // namespace zo
