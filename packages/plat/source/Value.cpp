/*
 * Builds and reads a dynamically typed value: a handle to one Node whose kind says which of its
 * fields count. Factories fill a node and hand it over, and no method here changes a node
 * afterwards. A handle with no node is the absent value. Readers check the kind first and answer a
 * mismatch with zero, false or a shared empty object instead of failing, so lookups can be chained
 * without tests in between. Equality and description walk nested arrays and dictionaries
 * recursively.
 */
#include <plat/Value.h>

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <limits>

namespace plat {

// One layout serves each kind, and fields a kind does not use keep their defaults. Equality relies
// on that for numbers, where it compares all three numeric fields.
struct Value::Node {
    Kind kind = Kind::Absent;
    char code = 0;
    // Holds numbers of a signed code, booleans included, and also the code of an error.
    int64_t signedValue = 0;
    // Holds numbers of an unsigned code and the index of a uid.
    uint64_t unsignedValue = 0;
    double realValue = 0.0; // numbers of a real code, dates
    std::string text;       // strings, class names, error domains
    Bytes bytes;
    Array items;
    Dictionary entries; // dictionaries, record fields, error user information
};

namespace {

enum class Family { Signed, Unsigned, Real };

// Picks which of the three numeric fields a type code uses. Codes not listed, such as 'B', 'c',
// 's', 'i' and 'q', fall to Signed, so a new unsigned or real code must be added here or its value
// is stored and read through the wrong field.
Family familyOf(char code) {
    switch (code) {
    case 'f':
    case 'd': return Family::Real;
    case 'C':
    case 'S':
    case 'I':
    case 'L':
    case 'Q': return Family::Unsigned;
    default: return Family::Signed;
    }
}

// Equal reals, counting two NaNs as the same value: a value read twice compares equal.
bool sameReal(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// Accessors that return references need an object that outlives the call, so a kind mismatch or
// missing key refers to one of these constants instead of a temporary.
const std::string kEmptyText;
const Value::Bytes kEmptyBytes;
const Value::Array kEmptyArray;
const Value::Dictionary kEmptyDictionary;
const Value kAbsent;

} // namespace

// The node is built once, on the first call, and later calls return the same shared value, so
// comparing two such results ends at the pointer test in operator==.
Value Value::null() {
    static const Value shared = [] {
        auto node = std::make_shared<Node>();
        node->kind = Kind::Null;
        return Value(std::move(node));
    }();
    return shared;
}

Value Value::number(char typeCode, int64_t signedValue, uint64_t unsignedValue, double realValue) {
    auto node = std::make_shared<Node>();
    node->kind = Kind::Number;
    node->code = typeCode;
    // Only the field of the code's family is stored and the other arguments are dropped. Two
    // numbers with the same code and value therefore match field by field, whatever was passed in
    // the unused arguments.
    switch (familyOf(typeCode)) {
    case Family::Signed: node->signedValue = signedValue; break;
    case Family::Unsigned: node->unsignedValue = unsignedValue; break;
    case Family::Real: node->realValue = realValue; break;
    }
    return Value(std::move(node));
}

// A boolean is a number with its own code 'B' and a signed 1 or 0. It reads as 1 through asInt64()
// but is not equal to fromInt(1), whose code is 'i'.
Value Value::fromBool(bool value) { return number('B', value ? 1 : 0, 0, 0.0); }
Value Value::fromChar(int8_t value) { return number('c', value, 0, 0.0); }
Value Value::fromShort(int16_t value) { return number('s', value, 0, 0.0); }
Value Value::fromInt(int32_t value) { return number('i', value, 0, 0.0); }
Value Value::fromLongLong(int64_t value) { return number('q', value, 0, 0.0); }
Value Value::fromUnsignedChar(uint8_t value) { return number('C', 0, value, 0.0); }
Value Value::fromUnsignedShort(uint16_t value) { return number('S', 0, value, 0.0); }
Value Value::fromUnsignedInt(uint32_t value) { return number('I', 0, value, 0.0); }
Value Value::fromUnsignedLongLong(uint64_t value) { return number('Q', 0, value, 0.0); }
// Widening to double is exact, so the float nearest 0.1 keeps its own value and is printed as
// 0.10000000149011612.
Value Value::fromFloat(float value) { return number('f', 0, 0, static_cast<double>(value)); }
Value Value::fromDouble(double value) { return number('d', 0, 0, value); }

// Text that is not valid UTF-8 gives the absent value, so callers must check the kind when the
// bytes come from outside. The length is taken from the view, which keeps embedded zero bytes.
Value Value::string(std::string_view utf8) {
    if (!isValidUtf8(utf8))
        return Value();
    auto node = std::make_shared<Node>();
    node->kind = Kind::String;
    node->text.assign(utf8.data(), utf8.size());
    return Value(std::move(node));
}

Value Value::data(Bytes bytes) {
    auto node = std::make_shared<Node>();
    node->kind = Kind::Data;
    node->bytes = std::move(bytes);
    return Value(std::move(node));
}

Value Value::data(const void* bytes, size_t size) {
    const auto* first = static_cast<const uint8_t*>(bytes);
    // A null pointer gives empty data whatever the size says, because the range then has length
    // zero.
    return data(Bytes(first, first + (bytes ? size : 0)));
}

Value Value::dateSince2001(double seconds) {
    auto node = std::make_shared<Node>();
    node->kind = Kind::Date;
    node->realValue = seconds;
    return Value(std::move(node));
}

// Dates are stored in one form only, seconds from 2001, so equal moments compare equal whichever
// factory made them, up to the rounding of this subtraction.
Value Value::dateSince1970(double seconds) { return dateSince2001(seconds - kSecondsFrom1970To2001); }

Value Value::array(Array items) {
    auto node = std::make_shared<Node>();
    node->kind = Kind::Array;
    node->items = std::move(items);
    return Value(std::move(node));
}

namespace {
constexpr const char* kSetMark = "NSSet"; // an array's text marks it as a set
}

// A set is an Array node with a mark in its text field, so isArray() and asArray() work on it as
// on a plain array. array() leaves the text empty, which is how isSet() tells them apart.
Value Value::set(Array items) {
    auto node = std::make_shared<Node>();
    node->kind = Kind::Array;
    node->text = kSetMark;
    node->items = std::move(items);
    return Value(std::move(node));
}

bool Value::isSet() const {
    return isArray() && mNode->text == kSetMark;
}

Value Value::dictionary(Dictionary entries) {
    auto node = std::make_shared<Node>();
    node->kind = Kind::Dictionary;
    node->entries = std::move(entries);
    return Value(std::move(node));
}

// The domain shares the text field with class names and the user information shares entries with
// record fields, so className() returns the domain and operator[] looks into the user information.
Value Value::error(std::string domain, int64_t code, Dictionary userInfo) {
    auto node = std::make_shared<Node>();
    node->kind = Kind::Error;
    node->text = std::move(domain);
    node->signedValue = code;
    node->entries = std::move(userInfo);
    return Value(std::move(node));
}

Value Value::record(std::string className, Dictionary fields) {
    auto node = std::make_shared<Node>();
    node->kind = Kind::Record;
    node->text = std::move(className);
    node->entries = std::move(fields);
    return Value(std::move(node));
}

Value Value::uid(uint64_t index) {
    auto node = std::make_shared<Node>();
    node->kind = Kind::Uid;
    node->unsignedValue = index;
    return Value(std::move(node));
}

Value::Kind Value::kind() const { return mNode ? mNode->kind : Kind::Absent; }

char Value::typeCode() const { return isNumber() ? mNode->code : 0; }

// Numbers outside the signed range saturate instead of wrapping: an unsigned 9223372036854775808
// reads as 9223372036854775807. Other kinds read as 0, the same as a stored zero, so check the
// kind where the difference matters.
int64_t Value::asInt64() const {
    if (!isNumber())
        return 0;
    switch (familyOf(mNode->code)) {
    case Family::Signed: return mNode->signedValue;
    case Family::Unsigned:
        return mNode->unsignedValue > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())
                   ? std::numeric_limits<int64_t>::max()
                   : static_cast<int64_t>(mNode->unsignedValue);
    case Family::Real: {
        // Cut toward zero, saturating; NaN reads as 0.
        const double real = mNode->realValue;
        if (std::isnan(real))
            return 0;
        // As a double this literal rounds up to 2^63, so reals that pass both range tests fit in
        // int64_t. Without them the cast below would be undefined behaviour. For example, -2.7
        // becomes -2.
        if (real >= 9223372036854775807.0)
            return std::numeric_limits<int64_t>::max();
        if (real <= -9223372036854775808.0)
            return std::numeric_limits<int64_t>::min();
        return static_cast<int64_t>(real);
    }
    }
    return 0;
}

uint64_t Value::asUInt64() const {
    if (!isNumber())
        return 0;
    switch (familyOf(mNode->code)) {
    case Family::Unsigned: return mNode->unsignedValue;
    // Negative numbers wrap modulo 2^64 here, so -1 reads as 18446744073709551615, while a
    // negative real reads as 0.
    case Family::Signed: return static_cast<uint64_t>(mNode->signedValue);
    case Family::Real: {
        const double real = mNode->realValue;
        // Written as a negated comparison so that NaN, which fails every ordering test, also
        // returns 0.
        if (!(real > 0.0))
            return 0;
        if (real >= 18446744073709551615.0)
            return std::numeric_limits<uint64_t>::max();
        return static_cast<uint64_t>(real);
    }
    }
    return 0;
}

double Value::asDouble() const {
    if (!isNumber())
        return 0.0;
    switch (familyOf(mNode->code)) {
    case Family::Signed: return static_cast<double>(mNode->signedValue);
    // Integers beyond 2^53 may be rounded to the nearest double.
    case Family::Unsigned: return static_cast<double>(mNode->unsignedValue);
    case Family::Real: return mNode->realValue;
    }
    return 0.0;
}

bool Value::asBool() const {
    if (!isNumber())
        return false;
    switch (familyOf(mNode->code)) {
    case Family::Signed: return mNode->signedValue != 0;
    case Family::Unsigned: return mNode->unsignedValue != 0;
    // No truncation takes place, so 0.5 is true although asInt64() reads it as 0. NaN is true as
    // well.
    case Family::Real: return mNode->realValue != 0.0;
    }
    return false;
}

const std::string& Value::asString() const { return isString() ? mNode->text : kEmptyText; }
const Value::Bytes& Value::asData() const { return isData() ? mNode->bytes : kEmptyBytes; }
double Value::secondsSince2001() const { return isDate() ? mNode->realValue : 0.0; }
const Value::Array& Value::asArray() const { return isArray() ? mNode->items : kEmptyArray; }

// Records and errors share this accessor with dictionaries, which lets operator[] read fields and
// user information the same way.
const Value::Dictionary& Value::asDictionary() const {
    const Kind k = kind();
    return k == Kind::Dictionary || k == Kind::Record || k == Kind::Error ? mNode->entries : kEmptyDictionary;
}

const std::string& Value::className() const {
    return isRecord() || isError() ? mNode->text : kEmptyText;
}

int64_t Value::errorCode() const { return isError() ? mNode->signedValue : 0; }
uint64_t Value::uidIndex() const { return isUid() ? mNode->unsignedValue : 0; }

// A missing key and a value that has no entries both give the absent constant, so value["a"]["b"]
// works even when "a" is missing. A found entry is returned by reference into the node and lives
// only as long as that node.
const Value& Value::operator[](const std::string& key) const {
    const Dictionary& entries = asDictionary();
    auto entry = entries.find(key);
    return entry == entries.end() ? kAbsent : entry->second;
}

bool Value::operator==(const Value& other) const {
    // Covers copies that share a node and two absent values, whose pointers are both null. Past
    // the kind test both nodes exist, because a null pointer has kind Absent and no factory here
    // makes a node of that kind.
    if (mNode == other.mNode)
        return true;
    if (kind() != other.kind())
        return false;
    const Node& a = *mNode;
    const Node& b = *other.mNode;
    switch (a.kind) {
    case Kind::Absent:
    case Kind::Null: return true;
    case Kind::Number:
        // The type code takes part, so fromInt(1) and fromLongLong(1) differ although both read as
        // 1.
        return a.code == b.code && a.signedValue == b.signedValue && a.unsignedValue == b.unsignedValue &&
               sameReal(a.realValue, b.realValue);
    case Kind::String: return a.text == b.text;
    case Kind::Data: return a.bytes == b.bytes;
    case Kind::Date: return sameReal(a.realValue, b.realValue);
    // The text comparison keeps a set from equalling a plain array with the same items.
    case Kind::Array: return a.text == b.text && a.items == b.items;
    case Kind::Dictionary: return a.entries == b.entries;
    case Kind::Error:
        return a.text == b.text && a.signedValue == b.signedValue && a.entries == b.entries;
    case Kind::Record: return a.text == b.text && a.entries == b.entries;
    case Kind::Uid: return a.unsignedValue == b.unsignedValue;
    }
    return false;
}

std::string Value::description() const {
    char buffer[64];
    switch (kind()) {
    case Kind::Absent: return "(null)";
    case Kind::Null: return "<null>";
    case Kind::Number:
        switch (familyOf(mNode->code)) {
        case Family::Signed: snprintf(buffer, sizeof buffer, "%" PRId64, mNode->signedValue); break;
        case Family::Unsigned: snprintf(buffer, sizeof buffer, "%" PRIu64, mNode->unsignedValue); break;
        // Seventeen significant digits are enough to read the same double back, at the price of
        // output such as 0.10000000000000001 for 0.1.
        case Family::Real: snprintf(buffer, sizeof buffer, "%.17g", mNode->realValue); break;
        }
        return buffer;
    case Kind::String: return mNode->text;
    case Kind::Data: snprintf(buffer, sizeof buffer, "<%zu bytes>", mNode->bytes.size()); return buffer;
    case Kind::Date: snprintf(buffer, sizeof buffer, "<date %.3f>", secondsSince1970()); return buffer;
    case Kind::Uid: snprintf(buffer, sizeof buffer, "<uid %" PRIu64 ">", mNode->unsignedValue); return buffer;
    case Kind::Array: {
        // Items are described recursively, so an array of 1 and 2 gives "(1, 2)". Strings are
        // added without quotes or escapes, so the result is for reading, not parsing.
        std::string text = "(";
        for (size_t i = 0; i < mNode->items.size(); ++i)
            text += (i ? ", " : "") + mNode->items[i].description();
        return text + ")";
    }
    case Kind::Error:
        snprintf(buffer, sizeof buffer, "(%" PRId64 ")", mNode->signedValue);
        return "Error " + mNode->text + buffer;
    case Kind::Dictionary:
    case Kind::Record: {
        std::string text = isRecord() ? "<" + mNode->text + "> {" : "{";
        bool first = true;
        for (const auto& [key, value] : mNode->entries) {
            text += (first ? "" : "; ") + key + " = " + value.description();
            first = false;
        }
        return text + "}";
    }
    }
    return {};
}

std::string Value::frameworkClassName() const {
    switch (kind()) {
    case Kind::Absent: return "nil";
    case Kind::Null: return "NSNull";
    case Kind::Number: return "NSNumber";
    case Kind::String: return "NSString";
    case Kind::Data: return "NSData";
    case Kind::Date: return "NSDate";
    case Kind::Array: return isSet() ? "NSSet" : "NSArray";
    case Kind::Dictionary: return "NSDictionary";
    case Kind::Error: return "NSError";
    // A record answers with the class name it was built with, while an error answers NSError and
    // keeps its domain for className().
    case Kind::Record: return mNode->text;
    case Kind::Uid: return "CFKeyedArchiverUID";
    }
    return {};
}

// Decodes each sequence into a code point, since some wrong forms have well-formed bytes and show
// only in the result. E2 82 AC gives 2, then 130, then 0x20AC and passes. Empty text is valid.
bool Value::isValidUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<uint8_t>(text[i]);
        size_t length;
        uint32_t point;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            point = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            point = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            point = lead & 0x07;
        } else {
            // Reached by a continuation byte with no lead before it (0x80 to 0xBF) and by 0xF8 and
            // above.
            return false;
        }
        // A sequence cut off by the end of the text is rejected here, before the loop below would
        // read past it.
        if (i + length > text.size())
            return false;
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<uint8_t>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            point = (point << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        static const uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        // The table is indexed by sequence length, and its first two entries are never used. C0 80
        // decodes to 0, below the 0x80 that needs two bytes, so it is refused as overlong.
        if (point < kSmallest[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

} // namespace plat
