#pragma once
// The game's languages: the locale numbers the player options store ("Locale", 1 to 8; 0 means
// none chosen), their two-letter codes, the game language of the device's language, and the
// one formatter of bounty amounts.

#include "zo/String.h"

#include <cstdint>
#include <string>

namespace velmor {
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

    // The game locale of the device's language (GetDeviceLanguageName), fallback when the game
    // has no such language.
    static int32_t GetDeviceLanguage(int32_t fallback);
    // The same for a language name as the device gives it ("fr", "en-GB", "zh-Hans"): any
    // Chinese other than simplified ("zh-Hans") counts as English, the game having simplified
    // text only; then the first two letters are matched without regard to case.
    static int32_t GetGameLocale(const std::string& deviceLanguage, int32_t fallback);
    // "en", "fr", "de", "it", "ja", "es", "zh", "ko" for locales 1 to 8, "undefined" otherwise.
    static zo::String GetLocaleCode(int32_t locale);
    // A bounty amount as the player reads it: the text "BOUNTY_FORMAT" (digit groups, "{0:n}",
    // when that text is empty) filled with the amount under the language's number format.
    static zo::String GetBountyString(int32_t amount);

    // The device's language name, from the environment's LANG: its language ("de" of
    // "de_DE.UTF-8"), with Chinese named by script ("zh-Hans" for the mainland and Singapore,
    // "zh-Hant" for the other regions); "en" when LANG names no language.
    static std::string GetDeviceLanguageName();
    static std::string GetDeviceLanguageName(const std::string& lang);
};

} // namespace ui
} // namespace velmor
