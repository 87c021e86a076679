// The game language of the device's language, from LANG as this platform gives it.

#include "velmor/ui/LocaleUtilities.h"

#include <gtest/gtest.h>

namespace {

using velmor::ui::LocaleUtilities;

TEST(LocaleUtilities, TheDeviceLanguageBecomesAGameLanguage)
{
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
    EXPECT_EQ(LocaleUtilities::GetGameLocale("pt", 6), 6);
    EXPECT_EQ(LocaleUtilities::GetGameLocale("FR-ca", 1), 2);
    EXPECT_EQ(LocaleUtilities::GetGameLocale("zh", 1), 1); // Chinese that is not simplified
}

TEST(LocaleUtilities, LocaleCodes)
{
    const char16_t* codes[] = {u"undefined", u"en", u"fr", u"de", u"it", u"ja", u"es", u"zh", u"ko", u"undefined"};
    for (int32_t locale = 0; locale <= 9; ++locale)
        EXPECT_EQ(LocaleUtilities::GetLocaleCode(locale), codes[locale]) << locale;
}

} // namespace
