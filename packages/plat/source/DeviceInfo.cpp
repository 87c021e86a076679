/*
 * Describes the machine from the host name, uname() and the LANG variable, with a default model
 * and locale where the text gives nothing usable. fromSystem() fills the record; the parsing
 * helpers work on plain text and touch no system state.
 */
#include <plat/DeviceInfo.h>

#include <sys/utsname.h>
#include <unistd.h>

#include <cstdlib>

namespace plat {

namespace {

bool isLocaleText(std::string_view text) {
    if (text.empty())
        return false;
    for (char c : text) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool digit = c >= '0' && c <= '9';
        if (!letter && !digit && c != '_' && c != '-')
            return false;
    }
    return true;
}

} // namespace

// Cuts off the encoding and modifier, then splits at the underscore: "de_DE.UTF-8" gives language
// "de" and locale "de_DE", while "fr" gives "fr" for both.
void DeviceInfo::localeFromLang(std::string_view lang, std::string& language, std::string& locale) {
    const size_t end = lang.find_first_of(".@");
    std::string_view name = lang.substr(0, end);
    const size_t underscore = name.find('_');
    std::string_view first = name.substr(0, underscore);
    // "C" and "POSIX" name no language: the program's own default applies.
    if (!isLocaleText(name) || first.empty() || name == "C" || name == "POSIX") {
        language = kDefaultLanguage;
        locale = kDefaultLocale;
        return;
    }
    language.assign(first);
    locale.assign(name);
}

std::string DeviceInfo::modelFor(std::string_view hostName) {
    const std::string_view name = hostName.substr(0, hostName.find('.'));
    if (name.empty() || name == "localhost")
        return kDefaultModel;
    return std::string(name);
}

DeviceInfo DeviceInfo::fromSystem(std::string_view model) {
    DeviceInfo info;
    info.systemName = kSystemName;

    // gethostname() may leave a truncated name unterminated; the zeroed last byte, kept out of its
    // reach, ends the string.
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) == 0)
        info.name = host;

    struct utsname system;
    if (uname(&system) == 0) {
        info.systemVersion = system.release;
        info.processor = system.machine;
    }
    // Falls back on info.name, so it has to follow the host lookup; a given model wins.
    info.model = model.empty() ? modelFor(info.name) : std::string(model);

    const char* lang = std::getenv("LANG");
    localeFromLang(lang ? lang : "", info.language, info.locale);
    return info;
}

} // namespace plat
