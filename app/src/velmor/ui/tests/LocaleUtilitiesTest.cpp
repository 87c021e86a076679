// The game language of the device's language, from LANG as this platform gives it.

#include "general/ui/LocaleUtilities.h"

#include "zo/Format.h"

#include <gtest/gtest.h>

namespace {

using general::ui::LocaleUtilities;

TEST(LocaleUtilities, TheDeviceLanguageBecomesAGameLanguage)
{
    // Each row takes two steps: LANG becomes a device language name, then that name becomes a game
    // locale. Encoding and modifier are dropped, and the region matters only for Chinese, where it
    // picks the script. A malformed value such as the last one is refused whole and counts as
    // English, rather than being read by its leading "de".
    const struct
    {
        const char* lang;
        const char* deviceLanguage;
        int32_t locale; // with the fallback 1
    } cases[] = {
        {"de_DE.UTF-8", "de", 3},      {"fr_CA", "fr", 2},           {"ja_JP.eucJP", "ja", 5},
        {"ko_KR.UTF-8", "ko", 8},      {"es_ES@euro", "es", 6},      {"it_IT", "it", 4},
        {"zh_CN.UTF-8", "zh-Hans", 7}, {"zh_SG", "zh-Hans", 7},      {"zh_TW.UTF-8", "zh-Hant", 1},
        {"zh_HK", "zh-Hant", 1},       {"pt_BR.UTF-8", "pt", 1},     {"C", "en", 1},
        {"", "en", 1},                 {"en_GB.UTF-8", "en", 1},     {"de;rm -rf", "en", 1},
    };
    for (const auto& c : cases)
    {
        const std::string device = LocaleUtilities::GetDeviceLanguageName(c.lang);
        EXPECT_EQ(device, c.deviceLanguage) << c.lang;
        EXPECT_EQ(LocaleUtilities::GetGameLocale(device, 1), c.locale) << c.lang;
    }
    // A fallback other than 1 shows that an unsupported language returns the caller's value and
    // not a fixed English.
    EXPECT_EQ(LocaleUtilities::GetGameLocale("pt", 6), 6);
    // Letter case is ignored and the region after the language is dropped.
    EXPECT_EQ(LocaleUtilities::GetGameLocale("FR-ca", 1), 2);
    EXPECT_EQ(LocaleUtilities::GetGameLocale("zh", 1), 1); // Chinese that is not simplified
    // As the device names its languages: script and region after the language.
    const struct
    {
        const char* device;
        // With fallback 4, a result of 1 can't be the fallback: traditional Chinese is given
        // English on purpose, while Portuguese takes the fallback.
        int32_t locale; // with the fallback 4
    } devices[] = {{"zh-Hans-CN", 7}, {"ZH-HANS", 7}, {"zh-Hant", 1}, {"zh-HK", 1}, {"pt-BR", 4}, {"en-GB", 1}};
    for (const auto& d : devices)
        EXPECT_EQ(LocaleUtilities::GetGameLocale(d.device, 4), d.locale) << d.device;
    EXPECT_EQ(LocaleUtilities::ConvertLocalToGameLocale("EN"), 1);
    // This conversion has no fallback parameter; 0 means no game language matched.
    EXPECT_EQ(LocaleUtilities::ConvertLocalToGameLocale("pt"), 0);
    // A code is found anywhere in the text, so the order in which codes are tried decides, not
    // their position.
    EXPECT_EQ(LocaleUtilities::ConvertLocalToGameLocale("zh ko"), 8); // "ko" is tried first
}

TEST(LocaleUtilities, BountiesFollowTheLanguagesNumberFormat)
{
    const struct
    {
        int32_t locale;
        const char16_t* text;
    } cases[] = {
        {3, u"1.234.567"}, {2, u"1\u00A0234\u00A0567"}, {1, u"1,234,567"}, {4, u"1.234.567"}, {6, u"1.234.567"},
        {5, u"1,234,567"}, {0, u"1,234,567"},
    };
    for (const auto& c : cases)
    {
        // Must come before the formatting, since it selects the number format. The number is the
        // same in every row, so text kept from the previous locale would show up here as a wrong
        // separator.
        LocaleUtilities::ReloadStrings(c.locale);
        EXPECT_EQ(LocaleUtilities::GetBountyString(1234567), c.text) << c.locale;
        EXPECT_EQ(LocaleUtilities::GetBountyString(1234567), c.text) << c.locale; // the kept text
    }
    // The chosen locale is static state that outlasts this test, so English is put back for
    // whatever runs next.
    LocaleUtilities::ReloadStrings(1);
    EXPECT_EQ(zo::FormatOptions::Default.decimalSeparator, u'.');
}

TEST(LocaleUtilities, AStoredLocaleIsOnlyEverAnIndex)
{
    // Only 1 to 8 name a folder or a page; anything else a save holds names nothing.
    for (int32_t locale : {-1, 0, 9, 100, 0x7fffffff})
    {
        EXPECT_EQ(LocaleUtilities::GetLocalePath(locale), u"") << locale;
        EXPECT_EQ(LocaleUtilities::GetEULAURL(locale), u"") << locale;
        EXPECT_EQ(LocaleUtilities::GetPrivacyPolicyURL(locale), u"") << locale;
    }
    EXPECT_EQ(LocaleUtilities::GetLocalePath(3), u"GER_DE");
    EXPECT_EQ(LocaleUtilities::GetLocalePath(7), u"CHS_CN");
    EXPECT_EQ(LocaleUtilities::GetEULAURL(7), u"https://legal.velmor.example/sc/terms.html");
    EXPECT_EQ(LocaleUtilities::GetImpressumURL(1), LocaleUtilities::GetImpressumURL(8));
}

TEST(LocaleUtilities, LocaleCodes)
{
    // The position in the array is the locale number. Both ends lie outside 1 to 8 and get the
    // word "undefined", unlike the paths and pages, which come back empty.
    const char16_t* codes[] = {u"undefined", u"en", u"fr", u"de", u"it", u"ja", u"es", u"zh", u"ko", u"undefined"};
    for (int32_t locale = 0; locale <= 9; ++locale)
        EXPECT_EQ(LocaleUtilities::GetLocaleCode(locale), codes[locale]) << locale;
}

} // namespace
