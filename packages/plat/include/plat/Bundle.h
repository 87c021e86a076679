#pragma once
// The application bundle's settings and dictionary resources, as the platform's property
// lists give them: the settings file "Info" and named resources below the resource folder
// (Paths::resourceDirectory), written as JSON text ("Info.json", "<name>.json"): objects become
// maps, arrays lists, texts texts, integers numbers of type "q" ("Q" above the signed range),
// other numbers "d", true and false "B", null the null object.
//
// Read on every call, so a test or a tool may change the folder. The program's command line
// may override single settings (setInfoOverride): they stand over the file's entries for the
// rest of the process. Any thread.

#include <plat/Value.h>

#include <string>
#include <string_view>

namespace plat {

class Bundle {
public:
    static constexpr const char* kInfoName = "Info";

    // The resource "<name>.json" as a value; absent (and a line on standard error when the
    // file exists but is malformed) otherwise.
    static Value resource(const std::string& name);
    // The settings file as a map; an empty map without one.
    static Value infoDictionary();
    static Value infoValue(const std::string& key);
    // The value stands in the settings over the file's entry; absent removes the override.
    static void setInfoOverride(const std::string& key, const Value& value);

    // JSON text as a value; absent, with the reason, when malformed.
    static Value fromJson(std::string_view text, std::string& error);
};

// The ISO code lists the platform knows: two- and three-letter language codes (ISO 639) and
// two-letter region codes (ISO 3166), from the system's iso-codes data; empty lists when that
// is not installed. Read once.
class IsoCodes {
public:
    static bool isLanguageCode(const std::string& code);
    static bool isCountryCode(const std::string& code);
};

} // namespace plat
