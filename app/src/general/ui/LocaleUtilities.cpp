#include "general/ui/LocaleUtilities.h"

#include "zo/Format.h"
#include "zo/GlyphBuffer.h"
#include "zo/Platform.h"
#include "zo/SpriteGraphics.h"
#include "zo/TextManager.h"
#include "zo/VFS.h"

#include <plat/Bundle.h>
#include <plat/DeviceInfo.h>

#include <cstdlib>

namespace general {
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

std::string LowerCase(const std::string& text)
{
    std::string lower = text;
    for (char& c : lower)
        c = Lower(c);
    return lower;
}

// Per locale 1 to 8: the string-table folder.
struct LocaleFiles
{
    const char16_t* folder;
};
constexpr LocaleFiles kLocaleFiles[] = {
    {u"ENG_US"}, {u"FRE_FR"}, {u"GER_DE"}, {u"ITA_IT"}, {u"JPN_JP"}, {u"SPA_ES"}, {u"CHS_CN"}, {u"KOR_KR"},
};

const LocaleFiles* FilesOf(int32_t locale)
{
    if (locale < LocaleUtilities::kLocaleEnglish || locale > LocaleUtilities::kLocaleKorean)
        return nullptr;
    return &kLocaleFiles[locale - LocaleUtilities::kLocaleEnglish];
}

// The game's own legal pages, for a bundle whose settings name none: per locale 1 to 8 the
// language segment of the address.
constexpr const char16_t* kDefaultLegalSite = u"https://legal.velmor.example/";
constexpr const char16_t* kDefaultLegalSegments[] = {u"en", u"fr", u"de", u"it", u"ja", u"es", u"sc", u"ko"};
constexpr const char16_t* kDefaultImprint = u"https://legal.velmor.example/de/impressum.html";

zo::String DefaultLegalPage(const char* kind, int32_t locale)
{
    if (std::string(kind) == LocaleUtilities::kImprintKey)
        return kDefaultImprint;
    if (!FilesOf(locale))
        return zo::String();
    const char16_t* page = std::string(kind) == LocaleUtilities::kTermsOfServiceKey ? u"/terms.html" : u"/privacy.html";
    return zo::String(kDefaultLegalSite) + kDefaultLegalSegments[locale - LocaleUtilities::kLocaleEnglish] + page;
}

// The legal page of a kind for a locale, from the bundle settings: a map by locale code, or
// one text for every locale; the game's own page when the settings name none of that kind.
// Empty for a locale outside 1 to 8 (unless the page is one for every locale).
zo::String LegalPage(const char* kind, int32_t locale)
{
    const plat::Value pages = LocaleUtilities::GetLegalPages();
    const plat::Value& page = pages[kind];
    if (page.isAbsent())
        return DefaultLegalPage(kind, locale);
    if (page.isString())
        return zo::StringFromCString(page.asString().c_str());
    if (!FilesOf(locale))
        return zo::String();
    const plat::Value& address = page[zo::StringToStdString(LocaleUtilities::GetLocaleCode(locale))];
    return address.isString() ? zo::StringFromCString(address.asString().c_str()) : zo::String();
}

// The number format of a locale.
zo::FormatOptions FormatFor(int32_t locale)
{
    zo::FormatOptions options; // English and the languages that write like it
    switch (locale)
    {
    case LocaleUtilities::kLocaleFrench:
        options.decimalSeparator = u',';
        options.groupSeparator = u'\u00A0'; // no-break space
        break;
    case LocaleUtilities::kLocaleGerman:
    case LocaleUtilities::kLocaleItalian:
    case LocaleUtilities::kLocaleSpanish:
        options.decimalSeparator = u',';
        options.groupSeparator = u'.';
        options.fractionSeparator = u',';
        break;
    default: break;
    }
    return options;
}

// The bounty text cache: the last amount and its text. Main thread.
zo::String s_BountyFormatString;
int32_t s_BountyValue = -1;
zo::String s_BountyString;

} // namespace

int32_t LocaleUtilities::ConvertLocalToGameLocale(const std::string& text)
{
    const std::string lower = LowerCase(text);
    for (const LocaleCode& entry : kLocaleCodes)
    {
        if (lower.find(entry.code) != std::string::npos)
            return entry.locale;
    }
    return kLocaleNone;
}

int32_t LocaleUtilities::GetDeviceLanguage(int32_t fallback)
{
    return GetGameLocale(GetDeviceLanguageName(), fallback);
}

int32_t LocaleUtilities::GetGameLocale(const std::string& deviceLanguage, int32_t fallback)
{
    std::string language = LowerCase(deviceLanguage);
    if (language.find("zh") != std::string::npos && language.find("zh-hans") == std::string::npos)
        language = "en";
    const int32_t locale = ConvertLocalToGameLocale(language.substr(0, 2));
    return locale != kLocaleNone ? locale : fallback;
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
    if (rest.empty() || rest == "CN" || rest == "SG" || rest == "Hans")
        return "zh-Hans";
    return "zh-Hant";
}

zo::String LocaleUtilities::GetLocalePath(int32_t locale)
{
    const LocaleFiles* files = FilesOf(locale);
    return files ? zo::String(files->folder) : zo::String();
}

void LocaleUtilities::ApplyLocale(int32_t locale)
{
    zo::FormatOptions::Default = FormatFor(locale);
    zo::Platform* platform = zo::Platform::GetPlatform();
    zo::VFS* vfs = zo::VFS::GetVFS();
    if (!platform || !vfs)
        return;
    // The folder comes from the table alone; an unknown locale mounts the bundle's string-data
    // folder itself.
    const zo::String folder = zo::Format(zo::FormatOptions::Default, zo::String(u"/published/stringdata/{0}"),
                                         GetLocalePath(locale));
    vfs->Mount(platform->GetFileSystem(), platform->GetResourcePath() + folder, kStringDataFolder);
}

void LocaleUtilities::LoadStrings(int32_t locale)
{
    ApplyLocale(locale);
    zo::Platform* platform = zo::Platform::GetPlatform();
    const int deviceType = platform ? platform->GetDeviceType() : 0;
    const bool android = deviceType >= 11 && deviceType <= 22;
    if (zo::TextManager* text = zo::TextManager::GetInstance())
        text->LoadStringTable(android ? kStringTableAndroid : kStringTableIPhone);
    RefreshCachedStrings();
}

void LocaleUtilities::ReloadStrings(int32_t locale)
{
    ApplyLocale(locale);
    if (zo::TextManager* text = zo::TextManager::GetInstance())
        text->ReloadStringTables();
    RefreshCachedStrings();
    if (zo::SpriteGraphics* graphics = zo::SpriteGraphics::GetInstance())
    {
        if (zo::GlyphBuffer* glyphs = graphics->GetGlyphBuffer())
            glyphs->ClearAllGlyphs();
    }
}

void LocaleUtilities::RefreshCachedStrings()
{
    s_BountyValue = -1;
    const zo::TextManager* text = zo::TextManager::GetInstance();
    s_BountyFormatString.clear();
    if (text)
        text->GetStringIfExists(u"BOUNTY_FORMAT", s_BountyFormatString);
    if (s_BountyFormatString.empty())
        s_BountyFormatString = u"{0:n}";
}

zo::String LocaleUtilities::GetBountyString(int32_t amount)
{
    if (s_BountyFormatString.empty())
        RefreshCachedStrings();
    if (amount != s_BountyValue)
    {
        s_BountyString = zo::Format(zo::FormatOptions::Default, s_BountyFormatString, amount);
        s_BountyValue = amount;
    }
    return s_BountyString;
}

plat::Value LocaleUtilities::GetLegalPages()
{
    return plat::Bundle::infoValue(kLegalPagesKey);
}

zo::String LocaleUtilities::GetEULAURL(int32_t locale)
{
    return LegalPage(kTermsOfServiceKey, locale);
}

zo::String LocaleUtilities::GetPrivacyPolicyURL(int32_t locale)
{
    return LegalPage(kPrivacyPolicyKey, locale);
}

zo::String LocaleUtilities::GetImpressumURL(int32_t)
{
    // The imprint is one page for every language.
    return LegalPage(kImprintKey, kLocaleEnglish);
}

} // namespace ui
} // namespace general
