#pragma once
// The phone's object framework as one value type: what its services hand each other. Numbers
// remember the type they were made from (the one-letter type codes: "c" char, "B" bool,
// "i" int, "q" long long, "Q" unsigned long long, "d" double, ...), so a char that holds a
// truth value stays a char; texts are UTF-8 and always valid; bytes; dates; lists;
// string-keyed maps; errors (domain, code, user information); coded records (a class name and
// its coded fields); archive references, which only the keyed-archive codec uses.
//
// A value is immutable and shares its contents, so copies are cheap and may cross threads.
// The default value is "absent" (no object at all), which differs from null, the placeholder
// object that lists and maps may hold.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

class Value {
public:
    enum class Kind { Absent, Null, Number, String, Data, Date, Array, Dictionary, Error, Record, Uid };
    using Bytes = std::vector<uint8_t>;
    using Array = std::vector<Value>;
    using Dictionary = std::map<std::string, Value>;

    // Seconds between 1970-01-01 and 2001-01-01 (UTC), the epoch of the framework's dates.
    static constexpr double kSecondsFrom1970To2001 = 978307200.0;

    Value() = default;
    static Value null();

    static Value fromBool(bool value);                 // "B"
    static Value fromChar(int8_t value);               // "c"
    static Value fromShort(int16_t value);             // "s"
    static Value fromInt(int32_t value);               // "i"
    static Value fromLongLong(int64_t value);          // "q"
    static Value fromUnsignedChar(uint8_t value);      // "C"
    static Value fromUnsignedShort(uint16_t value);    // "S"
    static Value fromUnsignedInt(uint32_t value);      // "I"
    static Value fromUnsignedLongLong(uint64_t value); // "Q"
    static Value fromFloat(float value);               // "f"
    static Value fromDouble(double value);             // "d"
    // Any type code with its stored value; the code's family decides which of the three is
    // kept ("f"/"d" the real, "C"/"S"/"I"/"L"/"Q" the unsigned, anything else the signed).
    static Value number(char typeCode, int64_t signedValue, uint64_t unsignedValue, double realValue);

    // Absent when the text is not valid UTF-8, as the framework refuses such text.
    static Value string(std::string_view utf8);
    static Value data(Bytes bytes);
    static Value data(const void* bytes, size_t size);
    static Value dateSince2001(double seconds);
    static Value dateSince1970(double seconds);
    static Value array(Array items);
    // An unordered collection of distinct items: an array that archives as a set and says so.
    static Value set(Array items);
    static Value dictionary(Dictionary entries);
    static Value error(std::string domain, int64_t code, Dictionary userInfo = {});
    static Value record(std::string className, Dictionary fields);
    static Value uid(uint64_t index);

    Kind kind() const;
    bool isAbsent() const { return !mNode; }
    bool isNull() const { return kind() == Kind::Null; }
    bool isNumber() const { return kind() == Kind::Number; }
    bool isString() const { return kind() == Kind::String; }
    bool isData() const { return kind() == Kind::Data; }
    bool isDate() const { return kind() == Kind::Date; }
    bool isArray() const { return kind() == Kind::Array; } // sets too
    bool isSet() const;
    bool isDictionary() const { return kind() == Kind::Dictionary; }
    bool isError() const { return kind() == Kind::Error; }
    bool isRecord() const { return kind() == Kind::Record; }
    bool isUid() const { return kind() == Kind::Uid; }
    explicit operator bool() const { return !isAbsent(); }

    // Numbers: the type code (0 for anything else) and the value read as each type.
    char typeCode() const;
    int64_t asInt64() const;
    uint64_t asUInt64() const;
    double asDouble() const;
    bool asBool() const;

    // The contents of each kind; an empty one for a value of another kind.
    const std::string& asString() const;
    const Bytes& asData() const;
    double secondsSince2001() const;
    double secondsSince1970() const { return secondsSince2001() + kSecondsFrom1970To2001; }
    const Array& asArray() const;
    // Dictionaries: the entries; records: the coded fields; errors: the user information.
    const Dictionary& asDictionary() const;
    // Records: the class name; errors: the domain.
    const std::string& className() const;
    const std::string& errorDomain() const { return className(); }
    int64_t errorCode() const;
    uint64_t uidIndex() const;

    // The entry of a dictionary (or the field of a record, the user information entry of an
    // error); absent when missing.
    const Value& operator[](const std::string& key) const;

    bool operator==(const Value& other) const;
    bool operator!=(const Value& other) const { return !(*this == other); }

    // A short text for log lines; data shows only its length.
    std::string description() const;
    // The framework's class name of the value's kind ("NSNumber", "NSString", ...; a
    // record's own class name).
    std::string frameworkClassName() const;

    static bool isValidUtf8(std::string_view text);

private:
    struct Node;
    explicit Value(std::shared_ptr<const Node> node) : mNode(std::move(node)) {}

    std::shared_ptr<const Node> mNode;
};

} // namespace plat
