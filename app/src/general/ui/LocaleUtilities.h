#pragma once
// The game's languages: the locale numbers the player options store ("Locale", 1 to 8; 0 means
// none chosen), their two-letter codes and string-table folders, the game language of the
// device's language, loading and switching the string tables with the language's number
// format, the one formatter of bounty amounts, and the legal pages per language.
//
// A locale is only ever an index into the tables here: a stored value outside 1 to 8 names no
// folder and no page, and never becomes part of a path.
//
// LoadStrings runs on the start-up loader thread before any screen exists; the rest on the
// main thread.

#include "zo/String.h"

#include <plat/Value.h>

#include <cstdint>
#include <string>

namespace general {
namespace ui {

class LocaleUtilities
{
public:
    // The game locales.
    static constexpr int32_t kLocaleNone = 0;
    static constexpr int32_t kLocaleEnglish = 1;
    static constexpr int32_t kLocaleFrench = 2;
    static constexpr int32_t kLocaleGerman = 3;
    static constexpr int32_t kLocaleItalian = 4;
    static constexpr int32_t kLocaleJapanese = 5;
    static constexpr int32_t kLocaleSpanish = 6;
    static constexpr int32_t kLocaleChinese = 7;
    static constexpr int32_t kLocaleKorean = 8;

    // The virtual folder the string tables are read from, and the table files by device.
    static constexpr const char16_t* kStringDataFolder = u"/published/data/stringdata";
    static constexpr const char16_t* kStringTableIPhone = u"/published/data/stringdata/vlm_quor_vane_iphone.bin";
    static constexpr const char16_t* kStringTableAndroid =
        u"/published/data/stringdata/vlm_quor_vane_android_category.bin";

    // The locale of a language name: a case-insensitive substring test of "en", "fr", "de",
    // "it", "ja", "es", "ko", "zh" in this order; 0 when none matches.
    static int32_t ConvertLocalToGameLocale(const std::string& text);
    // The game locale of the device's language (GetDeviceLanguageName), fallback when the game
    // has no such language.
    static int32_t GetDeviceLanguage(int32_t fallback);
    // The same for a language name as the device gives it ("fr", "en-GB", "zh-Hans-CN"): any
    // Chinese that is not simplified ("zh-Hans") counts as English, the game having simplified
    // text only; then the first two letters are converted.
    static int32_t GetGameLocale(const std::string& deviceLanguage, int32_t fallback);
    // "en", "fr", "de", "it", "ja", "es", "zh", "ko" for locales 1 to 8, "undefined" otherwise.
    static zo::String GetLocaleCode(int32_t locale);
    // The string-table folder of the locale ("ENG_US" ... "KOR_KR"); empty outside 1 to 8.
    static zo::String GetLocalePath(int32_t locale);

    // Writes the locale's number format, mounts its string-table folder at the string-data
    // folder, loads the table of this device and refreshes the cached texts.
    static void LoadStrings(int32_t locale);
    // Switches to another locale: number format, mount, every table read again, cached texts
    // and every cached glyph dropped so that text is drawn anew.
    static void ReloadStrings(int32_t locale);

    // A bounty amount as the player reads it: the text "BOUNTY_FORMAT" (digit groups, "{0:n}",
    // when that text is empty) filled with the amount under the language's number format. The
    // last amount's text is kept.
    static zo::String GetBountyString(int32_t amount);

    // The legal pages live in the bundle settings ("Info"): kLegalPagesKey holds the terms of
    // service and the privacy policy, each a map from locale code ("en" ... "ko") to address,
    // and the imprint, one address. A kind the settings do not name is the game's own page.
    static constexpr const char* kLegalPagesKey = "VelmorLegalPages";
    static constexpr const char* kTermsOfServiceKey = "TermsOfService";
    static constexpr const char* kPrivacyPolicyKey = "PrivacyPolicy";
    static constexpr const char* kImprintKey = "Imprint";
    // The settings' legal pages entry (absent when the bundle has none).
    static plat::Value GetLegalPages();
    // The legal pages of the locale; empty outside 1 to 8 and for a locale the settings' map
    // leaves out. The imprint page is the same for every locale.
    static zo::String GetEULAURL(int32_t locale);
    static zo::String GetPrivacyPolicyURL(int32_t locale);
    static zo::String GetImpressumURL(int32_t locale);

    // The device's language name, from the environment's LANG: its language ("de" of
    // "de_DE.UTF-8"), with Chinese named by script ("zh-Hans" for the mainland and Singapore,
    // "zh-Hant" for the other regions); "en" when LANG names no language.
    static std::string GetDeviceLanguageName();
    static std::string GetDeviceLanguageName(const std::string& lang);

private:
    // Number format, then the mount of the locale's folder.
    static void ApplyLocale(int32_t locale);
    static void RefreshCachedStrings();
};

} // namespace ui
} // namespace general
