/*
 * Maps the device's language to a game locale number, and a locale number back to its code,
 * through one shared table. GetDeviceLanguage takes LANG, turns it into a language name with
 * Chinese split by script, and matches that name's first two letters. Bounty amounts are formatted
 * here as well. No state is kept between calls.
 */
#include "velmor/ui/LocaleUtilities.h"

#include "zo/Format.h"
#include "zo/TextManager.h"

#include <plat/DeviceInfo.h>

#include <cstdlib>

namespace velmor {
namespace ui {

namespace {

struct LocaleCode
{
    const char* code;
    int32_t locale;
};

// In the order the device language is tried against them.
constexpr LocaleCode kLocaleCodes[] = {
    {"en", LocaleUtilities::kLocaleEnglish}, {"fr", LocaleUtilities::kLocaleFrench},
    {"de", LocaleUtilities::kLocaleGerman},  {"it", LocaleUtilities::kLocaleItalian},
    {"ja", LocaleUtilities::kLocaleJapanese}, {"es", LocaleUtilities::kLocaleSpanish},
    {"ko", LocaleUtilities::kLocaleKorean},  {"zh", LocaleUtilities::kLocaleChinese},
};

char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

} // namespace

int32_t LocaleUtilities::GetDeviceLanguage(int32_t fallback)
{
    return GetGameLocale(GetDeviceLanguageName(), fallback);
}

int32_t LocaleUtilities::GetGameLocale(const std::string& deviceLanguage, int32_t fallback)
{
    std::string language = deviceLanguage;
    // Has to come before the table match, which sees only "zh" and would return Chinese for either
    // script. "zh-Hant" becomes "en" here and so gives 1, not the fallback.
    if (language.size() >= 2 && Lower(language[0]) == 'z' && Lower(language[1]) == 'h' && language != "zh-Hans")
        language = "en";
    // Guards the two index reads below; an empty name ends here.
    if (language.size() < 2)
        return fallback;
    const char first = Lower(language[0]);
    const char second = Lower(language[1]);
    for (const LocaleCode& entry : kLocaleCodes)
    {
        if (entry.code[0] == first && entry.code[1] == second)
            return entry.locale;
    }
    return fallback;
}

zo::String LocaleUtilities::GetLocaleCode(int32_t locale)
{
    for (const LocaleCode& entry : kLocaleCodes)
    {
        if (entry.locale == locale)
            return zo::StringFromCString(entry.code);
    }
    return u"undefined";
}

std::string LocaleUtilities::GetDeviceLanguageName()
{
    const char* lang = std::getenv("LANG");
    // getenv returns null when LANG is unset, and a std::string must not be built from null.
    return GetDeviceLanguageName(lang ? lang : "");
}

std::string LocaleUtilities::GetDeviceLanguageName(const std::string& lang)
{
    std::string language;
    std::string locale;
    plat::DeviceInfo::localeFromLang(lang, language, locale);
    if (language != "zh")
        return language;
    // The device names Chinese by script; LANG names the region (or, rarely, the script).
    const std::string rest = locale.size() > 3 ? locale.substr(3) : std::string();
    // A locale of "zh_TW" leaves "TW" after its first three characters and falls through to
    // "zh-Hant"; a bare "zh" leaves nothing and counts as simplified.
    if (rest.empty() || rest == "CN" || rest == "SG" || rest == "Hans")
        return "zh-Hans";
    return "zh-Hant";
}

zo::String LocaleUtilities::GetBountyString(int32_t amount)
{
    // Looked up at each call: the string tables change with the language.
    const zo::TextManager* text = zo::TextManager::GetInstance();
    // Without a text manager the format stays empty too, so the fallback below serves both cases.
    zo::String format = text ? text->GetString("BOUNTY_FORMAT") : zo::String();
    if (format.empty())
        format = u"{0:n}";
    return zo::Format(zo::FormatOptions::Default, format, amount);
}

} // namespace ui
} // namespace velmor
