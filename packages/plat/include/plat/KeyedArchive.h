#pragma once
// The platform's keyed archives: an object graph in a binary property list with the keys
// "$archiver" ("NSKeyedArchiver"), "$version", "$top" (the archive's keyed values) and
// "$objects" (every object, referenced by uid; entry 0 is "$null"). Archives written here
// read back with the platform's own unarchiver and with Python's plistlib, and theirs read
// here.
//
// Objects map to values as the platform's classes do: texts, numbers and bytes stand in the
// object table as they are; lists ("NSArray", "NSMutableArray"), maps ("NSDictionary",
// "NSMutableDictionary"), dates ("NSDate"), null ("NSNull"), errors ("NSError"), and the
// mutable text and byte classes are decoded into their values; every other class becomes a
// record of that class name whose fields are its coded keys (integers and booleans coded in
// place, everything else by reference).
//
// The unarchiver checks every reference: an archive that is truncated, refers to missing
// objects, refers to itself in a loop or holds the wrong type where a class needs another
// fails with a reason. Any thread; an archiver or unarchiver object belongs to one thread.

#include <plat/Value.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace plat {

class KeyedArchiver {
public:
    KeyedArchiver();

    // An absent value codes nothing (the key then reads back as absent).
    void encodeObject(const std::string& key, const Value& value);
    void encodeInt(const std::string& key, int64_t value);
    void encodeBool(const std::string& key, bool value);

    // The archive; empty, with the reason, when a value cannot be archived (an archive
    // reference, or a record field whose key begins with "$").
    std::vector<uint8_t> finish(std::string* error = nullptr);

    // An archive whose one key "root" holds the value.
    static std::vector<uint8_t> archiveRoot(const Value& root, std::string* error = nullptr);
    // Whether a value (and everything in it) can be archived.
    static bool canArchive(const Value& value);

private:
    uint64_t add(const Value& value, size_t depth);
    uint64_t classReference(const std::string& name);
    bool fail(const std::string& reason);

    Value::Array mObjects;
    Value::Dictionary mTop;
    std::map<std::string, uint64_t> mClasses;
    std::string mError;
};

class KeyedUnarchiver {
public:
    // Reads the archive's frame; false, with the reason, when it is not a keyed archive.
    bool open(const uint8_t* bytes, size_t size, std::string& error);

    bool containsKey(const std::string& key) const;
    // The object under the key (absent when the key is missing or holds nil); false, with
    // the reason, when the graph below it is broken.
    bool decodeObject(const std::string& key, Value& value, std::string& error);
    // Values coded in place; 0 or false when missing or of another type.
    int64_t decodeInt(const std::string& key) const;
    bool decodeBool(const std::string& key) const;

    // The value under the key "root".
    static bool unarchiveRoot(const uint8_t* bytes, size_t size, Value& root, std::string& error);

private:
    bool decode(uint64_t index, size_t depth, Value& out, std::string& error);
    bool decodeField(const Value& field, size_t depth, Value& out, std::string& error);
    bool decodeClassed(const Value& object, size_t depth, Value& out, std::string& error);

    Value::Array mObjects;
    Value mTop;
    std::vector<Value> mCache;
    std::vector<uint8_t> mState; // 0 not decoded, 1 being decoded, 2 decoded
};

} // namespace plat
