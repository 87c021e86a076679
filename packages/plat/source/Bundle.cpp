/*
 * Reads JSON into Value trees and serves three uses of them: named resources, an info dictionary
 * with runtime overrides, and lookups of ISO language and country codes. Parsing goes through
 * Bundle::fromJson(), which reports failure as an absent Value and an error text. The overrides
 * are shared by the whole process behind a mutex, and each code set loads once, on first use.
 */
#include <plat/Bundle.h>
#include <plat/Paths.h>

#include "Log.h"

#include <json/json.h>

#include <fstream>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>

namespace plat {

namespace {

// Bounds the reader's nesting, and with it the recursion of toValue().
constexpr size_t kMaxJsonDepth = 256;

Value toValue(const Json::Value& json) {
    switch (json.type()) {
    case Json::nullValue: return Value::null();
    case Json::intValue: return Value::fromLongLong(json.asInt64());
    case Json::uintValue:
        // Unsigned numbers become signed when they fit: 5 turns into a long long,
        // 9223372036854775808 stays unsigned.
        return json.asUInt64() > uint64_t(INT64_MAX) ? Value::fromUnsignedLongLong(json.asUInt64())
                                                     : Value::fromLongLong(json.asInt64());
    case Json::realValue: return Value::fromDouble(json.asDouble());
    case Json::stringValue: return Value::string(json.asString());
    case Json::booleanValue: return Value::fromBool(json.asBool());
    case Json::arrayValue: {
        Value::Array items;
        for (const Json::Value& item : json)
            items.push_back(toValue(item));
        return Value::array(std::move(items));
    }
    case Json::objectValue: {
        Value::Dictionary entries;
        for (auto it = json.begin(); it != json.end(); ++it)
            entries[it.name()] = toValue(*it);
        return Value::dictionary(std::move(entries));
    }
    }
    return Value();
}

bool readText(const std::string& path, std::string& text) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    std::ostringstream contents;
    contents << file.rdbuf();
    text = contents.str();
    return true;
}

// Gathers each listed field that is a string, so one language entry can add both "fr" and "fra",
// and a field the entry lacks is passed over. An unreadable file gives an empty set, so lookups in
// it then answer false.
std::set<std::string> loadCodes(const char* path, const char* list, std::initializer_list<const char*> fields) {
    std::set<std::string> codes;
    std::string text;
    std::string error;
    if (!readText(path, text))
        return codes;
    const Value table = Bundle::fromJson(text, error);
    for (const Value& entry : table[list].asArray()) {
        for (const char* field : fields) {
            if (entry[field].isString())
                codes.insert(entry[field].asString());
        }
    }
    return codes;
}

} // namespace

Value Bundle::fromJson(std::string_view text, std::string& error) {
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    builder["stackLimit"] = static_cast<Json::UInt>(kMaxJsonDepth);
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value json;
    error.clear();
    try {
        if (!reader->parse(text.data(), text.data() + text.size(), &json, &error))
            return Value();
    } catch (const std::exception& exception) {
        // The reader throws, rather than fails, past its depth limit: outside text must never
        // end the process.
        error = exception.what();
        return Value();
    }
    return toValue(json);
}

// A file that cannot be read gives an absent Value silently; a malformed one gives the same but is
// logged.
Value Bundle::resource(const std::string& name) {
    // A slash could lead out of the resource directory.
    if (name.empty() || name.find('/') != std::string::npos)
        return Value();
    // No separator is added here, so the directory text must already end in one.
    const std::string path = Paths::resourceDirectory() + name + ".json";
    std::string text;
    if (!readText(path, text))
        return Value();
    std::string error;
    Value value = fromJson(text, error);
    if (value.isAbsent())
        logLine("%s: malformed: %s", path.c_str(), error.c_str());
    return value;
}

namespace {

struct InfoOverrides {
    std::mutex lock; // guards entries
    Value::Dictionary entries;
};

InfoOverrides& infoOverrides() {
    // Never deleted, so it stays usable while other statics are destroyed at exit.
    static auto* overrides = new InfoOverrides();
    return *overrides;
}

} // namespace

// Reads the resource afresh on each call, then lays the overrides over it; an override wins over
// the file's value for the same key.
Value Bundle::infoDictionary() {
    Value info = resource(kInfoName);
    InfoOverrides& overrides = infoOverrides();
    std::lock_guard<std::mutex> guard(overrides.lock);
    if (overrides.entries.empty())
        return info.isDictionary() ? info : Value::dictionary({});
    Value::Dictionary merged = info.asDictionary();
    for (const auto& [key, value] : overrides.entries)
        merged[key] = value;
    return Value::dictionary(std::move(merged));
}

void Bundle::setInfoOverride(const std::string& key, const Value& value) {
    InfoOverrides& overrides = infoOverrides();
    std::lock_guard<std::mutex> guard(overrides.lock);
    // An absent value lifts the override, and the file's own value shows again.
    if (value.isAbsent())
        overrides.entries.erase(key);
    else
        overrides.entries[key] = value;
}

Value Bundle::infoValue(const std::string& key) { return infoDictionary()[key]; }

bool IsoCodes::isLanguageCode(const std::string& code) {
    // Kept for the life of the process, even if the load came up empty. Matching is
    // case-sensitive: "en" is found, "EN" is not.
    static const std::set<std::string> codes =
        loadCodes("/usr/share/iso-codes/json/iso_639-2.json", "639-2", {"alpha_2", "alpha_3"});
    return codes.count(code) != 0;
}

bool IsoCodes::isCountryCode(const std::string& code) {
    // This table holds its codes in upper case: "FR" is found, "fr" is not.
    static const std::set<std::string> codes =
        loadCodes("/usr/share/iso-codes/json/iso_3166-1.json", "3166-1", {"alpha_2"});
    return codes.count(code) != 0;
}

} // namespace plat
