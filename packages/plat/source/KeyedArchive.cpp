/*
 * Turns a tree of Values into a keyed archive (a binary property list) and back. The archiver
 * flattens the tree into one object table, in which parts refer to each other by index, and keeps
 * a separate dictionary of top keys that point into it; finish wraps both and writes them out. The
 * unarchiver must be opened first, which loads the same two tables, and then follows references
 * from a top key, rebuilding each object by its class name. Both sides treat index 0 as nil and
 * limit the nesting depth. Errors on the writing side are collected until finish, while the
 * reading side stops at the first one.
 */
#include <plat/KeyedArchive.h>
#include <plat/PropertyList.h>

namespace plat {

namespace {

constexpr const char* kArchiverName = "NSKeyedArchiver";
constexpr int64_t kArchiveVersion = 100000;
constexpr const char* kNullObject = "$null";
constexpr const char* kClassKey = "$class";
constexpr const char* kRootKey = "root";

// The class chain written under "$classes" for each class this archiver names.
Value::Array classChain(const std::string& name) {
    // The chain runs from the class itself to its root, so NSMutableArray gives NSMutableArray,
    // NSArray, NSObject, and NSDate gives just NSDate, NSObject.
    Value::Array chain{Value::string(name)};
    if (name == "NSMutableDictionary")
        chain.push_back(Value::string("NSDictionary"));
    else if (name == "NSMutableArray")
        chain.push_back(Value::string("NSArray"));
    else if (name == "NSMutableSet")
        chain.push_back(Value::string("NSSet"));
    chain.push_back(Value::string("NSObject"));
    return chain;
}

// Decides for record fields only. Elements of arrays, sets and dictionaries get a table slot even
// when they are numbers, because the reader accepts nothing but references in those lists.
bool isInPlace(const Value& value) { return value.isNumber(); }

} // namespace

// Slot 0 is taken before anything is encoded, so no real object can get the index that stands for
// nil.
KeyedArchiver::KeyedArchiver() { mObjects.push_back(Value::string(kNullObject)); }

// Keeps the first reason only: encoding goes on after a failure, and later errors may be mere
// consequences of it.
bool KeyedArchiver::fail(const std::string& reason) {
    if (mError.empty())
        mError = reason;
    return false;
}

// An absent value leaves no key behind, and decodeObject reads a missing key back as absent.
// Encoding the same key again replaces the reference, but the objects added earlier stay in the
// table.
void KeyedArchiver::encodeObject(const std::string& key, const Value& value) {
    if (value.isAbsent())
        return;
    mTop[key] = Value::uid(add(value, 0));
}

void KeyedArchiver::encodeInt(const std::string& key, int64_t value) { mTop[key] = Value::fromLongLong(value); }

void KeyedArchiver::encodeBool(const std::string& key, bool value) { mTop[key] = Value::fromBool(value); }

// Each class name gets one table entry, shared by all its instances. The index is taken before the
// push, so it is the slot the new entry lands in.
uint64_t KeyedArchiver::classReference(const std::string& name) {
    auto known = mClasses.find(name);
    if (known != mClasses.end())
        return known->second;
    const uint64_t index = mObjects.size();
    mObjects.push_back(Value::dictionary({{"$classname", Value::string(name)}, {"$classes", Value::array(classChain(name))}}));
    mClasses[name] = index;
    return index;
}

// Appends the value and, recursively, its parts, and returns its index. In a fresh archiver an
// array holding the text "a" takes slot 1, the text slot 2 and the class NSMutableArray slot 3, so
// the array's list holds a reference to 2 and its "$class" a reference to 3. After a failure the
// index 0 is only a filler, since finish then writes no archive.
uint64_t KeyedArchiver::add(const Value& value, size_t depth) {
    if (depth > PropertyList::kMaxDepth) {
        fail("nesting too deep");
        return 0;
    }
    switch (value.kind()) {
    case Value::Kind::Absent: return 0;
    case Value::Kind::Uid: fail("an archive reference cannot be archived"); return 0;
    case Value::Kind::Number:
    case Value::Kind::String:
    // Plain values are stored as they are, without a class. Equal values are not merged: each
    // occurrence takes a slot of its own.
    case Value::Kind::Data: mObjects.push_back(value); return mObjects.size() - 1;
    default: break;
    }
    // Classed objects take their slot first, so that their parts follow them.
    const uint64_t index = mObjects.size();
    // An empty placeholder holds the slot while the parts are added. Those calls grow the table
    // and may move its storage, so the finished object is stored through its index at the end, not
    // through a reference kept from here.
    mObjects.push_back(Value());
    Value::Dictionary object;
    switch (value.kind()) {
    case Value::Kind::Null: object[kClassKey] = Value::uid(classReference("NSNull")); break;
    case Value::Kind::Date:
        object["NS.time"] = Value::fromDouble(value.secondsSince2001());
        object[kClassKey] = Value::uid(classReference("NSDate"));
        break;
    case Value::Kind::Array: {
        Value::Array refs;
        for (const Value& item : value.asArray())
            refs.push_back(Value::uid(add(item, depth + 1)));
        object["NS.objects"] = Value::array(std::move(refs));
        // Sets share the Array kind and the same list layout; the class name alone tells the
        // reader which of the two to rebuild.
        object[kClassKey] = Value::uid(classReference(value.isSet() ? "NSMutableSet" : "NSMutableArray"));
        break;
    }
    case Value::Kind::Dictionary: {
        Value::Array keys;
        Value::Array objects;
        for (const auto& [key, entry] : value.asDictionary()) {
            // Key and entry are pushed in step, because the reader pairs the two lists by
            // position.
            keys.push_back(Value::uid(add(Value::string(key), depth + 1)));
            objects.push_back(Value::uid(add(entry, depth + 1)));
        }
        object["NS.keys"] = Value::array(std::move(keys));
        object["NS.objects"] = Value::array(std::move(objects));
        object[kClassKey] = Value::uid(classReference("NSMutableDictionary"));
        break;
    }
    case Value::Kind::Error:
        object["NSDomain"] = Value::uid(add(Value::string(value.errorDomain()), depth + 1));
        object["NSCode"] = Value::fromLongLong(value.errorCode());
        // The entries are wrapped in a plain dictionary value so that they are archived as an
        // NSDictionary object of their own. An empty one is left out, which the reader accepts.
        if (!value.asDictionary().empty())
            object["NSUserInfo"] = Value::uid(add(Value::dictionary(value.asDictionary()), depth + 1));
        object[kClassKey] = Value::uid(classReference("NSError"));
        break;
    case Value::Kind::Record:
        for (const auto& [key, field] : value.asDictionary()) {
            // Record fields lie in the same dictionary as "$class", so a field name starting with
            // '$' could collide with the archive's own keys.
            if (!key.empty() && key[0] == '$') {
                fail("record field " + key + " uses a reserved key");
                continue;
            }
            if (field.isAbsent())
                continue;
            object[key] = isInPlace(field) ? field : Value::uid(add(field, depth + 1));
        }
        object[kClassKey] = Value::uid(classReference(value.className()));
        break;
    default: break;
    }
    mObjects[index] = Value::dictionary(std::move(object));
    return index;
}

// Returns no bytes if any encode call failed. The tables are copied into the archive, not
// consumed.
std::vector<uint8_t> KeyedArchiver::finish(std::string* error) {
    if (!mError.empty()) {
        if (error)
            *error = mError;
        return {};
    }
    const Value archive = Value::dictionary({
        {"$archiver", Value::string(kArchiverName)},
        {"$version", Value::fromLongLong(kArchiveVersion)},
        {"$top", Value::dictionary(mTop)},
        {"$objects", Value::array(mObjects)},
    });
    return PropertyList::writeBinary(archive, error);
}

std::vector<uint8_t> KeyedArchiver::archiveRoot(const Value& root, std::string* error) {
    KeyedArchiver archiver;
    archiver.encodeObject(kRootKey, root);
    return archiver.finish(error);
}

// Checks beforehand for values that add would refuse. An absent array element also counts as
// unfit, because the reader rejects nil inside a list, whereas an absent record field is simply
// left out when written.
bool KeyedArchiver::canArchive(const Value& value) {
    switch (value.kind()) {
    case Value::Kind::Absent:
    case Value::Kind::Uid: return false;
    case Value::Kind::Array:
        for (const Value& item : value.asArray()) {
            if (!canArchive(item))
                return false;
        }
        return true;
    case Value::Kind::Dictionary:
    case Value::Kind::Error:
    case Value::Kind::Record:
        for (const auto& [key, entry] : value.asDictionary()) {
            if ((value.isRecord() && !key.empty() && key[0] == '$') || (!entry.isAbsent() && !canArchive(entry)))
                return false;
        }
        return true;
    default: return true;
    }
}

// Loads the tables but decodes no objects yet. The cache and the state list get one entry for each
// object, so an index checked against the object table is valid in all three.
bool KeyedUnarchiver::open(const uint8_t* bytes, size_t size, std::string& error) {
    Value archive;
    if (!PropertyList::readBinary(bytes, size, archive, error))
        return false;
    if (archive["$archiver"].asString() != kArchiverName) {
        error = "not a keyed archive";
        return false;
    }
    mTop = archive["$top"];
    const Value& objects = archive["$objects"];
    if (!mTop.isDictionary() || !objects.isArray() || objects.asArray().empty()) {
        error = "keyed archive without its top keys or object table";
        return false;
    }
    mObjects = objects.asArray();
    mCache.assign(mObjects.size(), Value());
    mState.assign(mObjects.size(), 0);
    return true;
}

// Tells a missing key from one that refers to nil; decodeObject gives an absent value and success
// for both.
bool KeyedUnarchiver::containsKey(const std::string& key) const { return !mTop[key].isAbsent(); }

// The value is cleared first, so it is absent after a failure as well as for a missing key.
bool KeyedUnarchiver::decodeObject(const std::string& key, Value& value, std::string& error) {
    value = Value();
    const Value& entry = mTop[key];
    if (entry.isAbsent())
        return true;
    return decodeField(entry, 0, value, error);
}

// Reads the number straight from the top dictionary, where encodeInt puts it, and follows no
// reference.
int64_t KeyedUnarchiver::decodeInt(const std::string& key) const { return mTop[key].asInt64(); }

bool KeyedUnarchiver::decodeBool(const std::string& key) const { return mTop[key].asBool(); }

// If the archive cannot be opened, root keeps its old value; once decoding starts, it is cleared.
bool KeyedUnarchiver::unarchiveRoot(const uint8_t* bytes, size_t size, Value& root, std::string& error) {
    KeyedUnarchiver unarchiver;
    if (!unarchiver.open(bytes, size, error))
        return false;
    return unarchiver.decodeObject(kRootKey, root, error);
}

// A field is coded in place (numbers, and the texts some archivers put there) or is a
// reference.
bool KeyedUnarchiver::decodeField(const Value& field, size_t depth, Value& out, std::string& error) {
    if (field.isUid())
        return decode(field.uidIndex(), depth + 1, out, error);
    if (field.isNumber() || field.isString()) {
        out = field;
        return true;
    }
    error = "mistyped field: " + field.frameworkClassName() + " where a reference belongs";
    return false;
}

// Decodes the object at an index once and answers later references from the cache. The state is 0
// for untouched, 1 while its parts are being decoded and 2 when done.
bool KeyedUnarchiver::decode(uint64_t index, size_t depth, Value& out, std::string& error) {
    if (index >= mObjects.size()) {
        error = "reference to a missing object";
        return false;
    }
    // The index alone means nil; the content of slot 0 is not looked at.
    if (index == 0) {
        out = Value(); // nil
        return true;
    }
    if (depth > PropertyList::kMaxDepth) {
        error = "nesting too deep";
        return false;
    }
    switch (mState[index]) {
    case 2: out = mCache[index]; return true;
    case 1: error = "cyclic reference"; return false;
    default: break;
    }
    // Marked before its parts are followed: if object 5 holds a reference to 6 and 6 one back to
    // 5, the second visit to 5 finds state 1 and stops instead of recursing further.
    mState[index] = 1;
    // This reference stays valid through the recursion because decoding changes only the cache and
    // the states, not the object table.
    const Value& object = mObjects[index];
    switch (object.kind()) {
    case Value::Kind::String:
    case Value::Kind::Number:
    case Value::Kind::Data: out = object; break;
    case Value::Kind::Dictionary:
        if (!decodeClassed(object, depth, out, error))
            return false;
        break;
    default: error = "mistyped object table entry: " + object.frameworkClassName(); return false;
    }
    mState[index] = 2;
    mCache[index] = out;
    return true;
}

// Rebuilds a value from a dictionary in the object table, choosing by its class name. The mutable
// and immutable names of a class give the same kind of value.
bool KeyedUnarchiver::decodeClassed(const Value& object, size_t depth, Value& out, std::string& error) {
    const Value& classRef = object[kClassKey];
    if (!classRef.isUid() || classRef.uidIndex() >= mObjects.size()) {
        error = "object without a class";
        return false;
    }
    // The class entry is read directly, not through decode, which would reject it for having no
    // "$class" of its own.
    const std::string& name = mObjects[classRef.uidIndex()]["$classname"].asString();
    if (name.empty()) {
        error = "class without a name";
        return false;
    }

    // Decodes a list of references in order into items, and puts the class name into its own error
    // texts.
    auto references = [&](const Value& list, Value::Array& items) {
        if (!list.isArray()) {
            error = name + " without its list of references";
            return false;
        }
        items.clear();
        for (const Value& ref : list.asArray()) {
            Value item;
            if (!ref.isUid()) {
                error = name + " holds something other than a reference";
                return false;
            }
            if (!decode(ref.uidIndex(), depth + 1, item, error))
                return false;
            // A nil element would shift every later one: the archive is damaged.
            if (item.isAbsent()) {
                error = name + " holds nil";
                return false;
            }
            items.push_back(std::move(item));
        }
        return true;
    };

    if (name == "NSDictionary" || name == "NSMutableDictionary") {
        Value::Array keys;
        Value::Array values;
        if (!references(object["NS.keys"], keys) || !references(object["NS.objects"], values))
            return false;
        // Keys and values belong together by position, so lists of different lengths cannot be
        // paired. If a key occurs twice, the later value wins.
        if (keys.size() != values.size()) {
            error = name + " with unequal key and value counts";
            return false;
        }
        Value::Dictionary entries;
        for (size_t i = 0; i < keys.size(); ++i) {
            if (!keys[i].isString()) {
                error = name + " with a key that is not a text";
                return false;
            }
            entries[keys[i].asString()] = values[i];
        }
        out = Value::dictionary(std::move(entries));
        return true;
    }
    if (name == "NSArray" || name == "NSMutableArray") {
        Value::Array items;
        if (!references(object["NS.objects"], items))
            return false;
        out = Value::array(std::move(items));
        return true;
    }
    if (name == "NSSet" || name == "NSMutableSet") {
        Value::Array items;
        if (!references(object["NS.objects"], items))
            return false;
        out = Value::set(std::move(items));
        return true;
    }
    // This archiver stores texts directly in the table, but a text may also come as a classed
    // object whose "NS.string" is the text itself or a reference to it.
    if (name == "NSString" || name == "NSMutableString") {
        Value text;
        if (!decodeField(object["NS.string"], depth, text, error))
            return false;
        if (!text.isString()) {
            error = name + " without its text";
            return false;
        }
        out = text;
        return true;
    }
    if (name == "NSData" || name == "NSMutableData") {
        const Value& bytes = object["NS.data"];
        // The bytes may lie in place or behind a reference. decodeField would not do here, since
        // it refuses data in place.
        Value data = bytes;
        if (bytes.isUid() && !decode(bytes.uidIndex(), depth + 1, data, error))
            return false;
        if (!data.isData()) {
            error = name + " without its bytes";
            return false;
        }
        out = data;
        return true;
    }
    if (name == "NSDate") {
        const Value& time = object["NS.time"];
        if (!time.isNumber()) {
            error = "NSDate without its time";
            return false;
        }
        out = Value::dateSince2001(time.asDouble());
        return true;
    }
    if (name == "NSNull") {
        out = Value::null();
        return true;
    }
    if (name == "NSError") {
        Value domain;
        Value userInfo;
        const Value& info = object["NSUserInfo"];
        // The user info is optional: a missing key and a reference to nil both leave it absent,
        // and the check below accepts that.
        if (!decodeField(object["NSDomain"], depth, domain, error) ||
            (!info.isAbsent() && !decodeField(info, depth, userInfo, error)))
            return false;
        if (!domain.isString() || !object["NSCode"].isNumber() || !(userInfo.isAbsent() || userInfo.isDictionary())) {
            error = "mistyped NSError";
            return false;
        }
        out = Value::error(domain.asString(), object["NSCode"].asInt64(), userInfo.asDictionary());
        return true;
    }
    // A class name not handled above becomes a record that keeps the name and its fields. Fields
    // that decode to nil are dropped, just as the archiver leaves out absent ones.
    Value::Dictionary fields;
    for (const auto& [key, field] : object.asDictionary()) {
        if (key == kClassKey)
            continue;
        Value decoded;
        if (!decodeField(field, depth, decoded, error))
            return false;
        if (!decoded.isAbsent())
            fields[key] = std::move(decoded);
    }
    out = Value::record(name, std::move(fields));
    return true;
}

} // namespace plat
