#pragma once
// Facts about the machine, in the terms the shell's platform properties use: the host name
// stands for the device's name, the kernel for the operating system.

#include <string>
#include <string_view>

namespace plat {

struct DeviceInfo {
    std::string name;          // the host name
    std::string systemName;    // "Linux"
    std::string systemVersion; // the kernel release
    std::string model;         // from the configuration, else modelFor(name)
    std::string processor;     // the machine type ("x86_64")
    std::string language;      // "de" for LANG=de_DE.UTF-8
    std::string locale;        // "de_DE" for LANG=de_DE.UTF-8

    static constexpr const char* kSystemName = "Linux";
    // Language and locale when LANG names none ("C", "POSIX", empty or malformed).
    static constexpr const char* kDefaultLanguage = "en";
    static constexpr const char* kDefaultLocale = "en_US";

    // The model a machine without a configured one reports, where a phone reports its own
    // ("iPhone"), and what the two-player lobby names the player by: the machine's name as a
    // person gave it (the host name up to its first '.'), else kDefaultModel when it has none
    // or only "localhost". Never the processor type ("x86_64"), which names nobody.
    static std::string modelFor(std::string_view hostName);
    static constexpr const char* kDefaultModel = "Linux PC";

    // Reads the host name, uname and LANG. An empty model takes modelFor(the host name).
    static DeviceInfo fromSystem(std::string_view model = {});
    // Language and locale from a LANG value: the text before the codeset ('.') and modifier
    // ('@'); the language is the part before '_'. Only letters, digits, '_' and '-' are taken;
    // anything else gives the defaults.
    static void localeFromLang(std::string_view lang, std::string& language, std::string& locale);
};

} // namespace plat
