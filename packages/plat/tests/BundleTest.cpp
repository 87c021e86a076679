/*
 * Checks how JSON text becomes typed values and how the settings are looked up in them. The
 * settings test points the resource folder variable at a folder of its own and walks through no
 * file, a file, overrides and their removal, so its steps depend on their order. The IsoCodes test
 * reads the code lists installed on the system and is skipped without them.
 */
#include <plat/Bundle.h>
#include <plat/Paths.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using plat::Bundle;
using plat::IsoCodes;
using plat::Value;

TEST(Bundle, JsonBecomesTypedValues) {
    std::string error;
    const Value value = Bundle::fromJson(
        R"({"s": "live", "i": 3, "big": 18446744073709551615, "r": 0.5, "b": true, "n": null, "l": [1, "x"]})", error);
    ASSERT_TRUE(value.isDictionary()) << error;
    EXPECT_EQ(value["s"].asString(), "live");
    EXPECT_EQ(value["i"].typeCode(), 'q');
    // 18446744073709551615 is 2^64 - 1, too large for a signed 64-bit integer, so it gets the
    // unsigned code 'Q' where 3 gets 'q'.
    EXPECT_EQ(value["big"].typeCode(), 'Q');
    EXPECT_EQ(value["r"].typeCode(), 'd');
    EXPECT_EQ(value["b"].typeCode(), 'B');
    // A JSON null is a value that is present; absent is kept for failed parses and missing
    // entries.
    EXPECT_TRUE(value["n"].isNull());
    EXPECT_EQ(value["l"].asArray().size(), 2u);
    EXPECT_TRUE(Bundle::fromJson("{\"unclosed\": ", error).isAbsent());
    EXPECT_FALSE(error.empty());
    // Nesting past the reader's limit is a failure too, not an exception.
    error.clear();
    // The brackets balance, so only the depth can make this fail. The error was cleared before, so
    // the text checked next must come from this call.
    EXPECT_TRUE(Bundle::fromJson(std::string(100000, '[') + std::string(100000, ']'), error).isAbsent());
    EXPECT_FALSE(error.empty());
}

// The settings file comes from the resource folder; without one the settings are empty, and a
// resource name cannot leave the folder.
TEST(Bundle, SettingsComeFromTheResourceFolder) {
    // The process id keeps test runs at the same time out of each other's folder.
    const std::string folder = "/tmp/plat-bundle-" + std::to_string(getpid());
    std::filesystem::create_directories(folder);
    setenv(plat::Paths::kResourceDirVariable, folder.c_str(), 1);
    EXPECT_TRUE(Bundle::infoDictionary().isDictionary());
    EXPECT_TRUE(Bundle::infoDictionary().asDictionary().empty());

    // The temporary stream closes at the end of the statement, so the file is complete before it
    // is read. The empty result above must not stick, or this entry would never be seen.
    std::ofstream(folder + "/Info.json") << R"({"CFBundleIdentifier": "com.korv.velmor"})";
    std::ofstream(folder + "/Broken.json") << "{";
    EXPECT_EQ(Bundle::infoValue("CFBundleIdentifier").asString(), "com.korv.velmor");
    // A file that does not parse gives the same absent value as one that does not exist.
    EXPECT_TRUE(Bundle::resource("Broken").isAbsent());
    EXPECT_TRUE(Bundle::resource("../Info").isAbsent());
    EXPECT_TRUE(Bundle::resource("Missing").isAbsent());

    // The command line's overrides stand over the file's entries until removed.
    Bundle::setInfoOverride("CFBundleIdentifier", Value::string("com.korv.other"));
    Bundle::setInfoOverride("TesselNetworkCAFile", Value::string("ca.pem"));
    EXPECT_EQ(Bundle::infoValue("CFBundleIdentifier").asString(), "com.korv.other");
    EXPECT_EQ(Bundle::infoValue("TesselNetworkCAFile").asString(), "ca.pem");
    // Setting an absent Value removes the override. The first key then shows the file's entry
    // again, while the second, which the file lacks, becomes absent.
    Bundle::setInfoOverride("CFBundleIdentifier", Value());
    Bundle::setInfoOverride("TesselNetworkCAFile", Value());
    EXPECT_EQ(Bundle::infoValue("CFBundleIdentifier").asString(), "com.korv.velmor");
    EXPECT_TRUE(Bundle::infoValue("TesselNetworkCAFile").isAbsent());
    std::filesystem::remove_all(folder);
}

TEST(IsoCodes, KnowsLanguagesAndRegions) {
    if (!std::filesystem::exists("/usr/share/iso-codes/json/iso_639-2.json"))
        GTEST_SKIP() << "iso-codes not installed";
    EXPECT_TRUE(IsoCodes::isLanguageCode("en"));
    // Hawaiian has a three-letter code but no two-letter one, so both lengths have to be looked
    // up.
    EXPECT_TRUE(IsoCodes::isLanguageCode("haw"));
    EXPECT_FALSE(IsoCodes::isLanguageCode("xx"));
    EXPECT_TRUE(IsoCodes::isCountryCode("CN"));
    EXPECT_FALSE(IsoCodes::isCountryCode("YY"));
}
