/*
 * Checks how an ini file turns into properties: section names are split into a type and
 * parameters, the sections that fit the platform and device are chosen, and their entries override
 * values already in the set. Most parser tests go through ParseText, which writes the text to a
 * temporary resource folder, parses it over one preset key and returns the resulting set. The
 * configuration tests go one step further and load named files from that folder over default and
 * system values. The resource directory is process-wide state, so only one ResourceFolder may be
 * in use at a time.
 */
#include <KorvMCore/properties/IniFileConfigParser.h>
#include <KorvMCore/properties/PlatformProperties.h>
#include <KorvMCore/properties/Properties.h>
#include <KorvMCore/properties/PropertyKeys.h>
#include <KorvMIO/AssetStream.h>
#include <KorvMIO/StorageDirectory.h>

#include "CountingAllocator.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

using namespace Korv::Plarn;
using Korv::Plarn::Testing::CountingAllocator;

namespace {

// A fresh folder that stands in for the resource folder, removed at the end of the scope.
class ResourceFolder
{
public:
    // On success mkdtemp replaces the six X characters in the buffer itself, which is why the
    // pattern is a modifiable string and is copied to mPath only afterwards.
    ResourceFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "korvmcore-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            mPath = pattern;
        Korv::IO::StorageDirectory::SetResourceDirectory(mPath.c_str());
    }
    // The process-wide setting is reset first, so it does not name a folder that is being deleted.
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    ~ResourceFolder()
    {
        Korv::IO::StorageDirectory::SetResourceDirectory(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(mPath, ignored);
    }

    // The stream is a temporary that closes at the end of its statement, so the bytes are in the
    // file before the path is returned. Binary mode keeps "\r\n" and stray bytes as given.
    std::string Write(const std::string& name, const std::string& bytes) const
    {
        const std::string path = mPath + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

private:
    std::string mPath;
};

// Parses the text as the platform "Linux" and the device "Bench Rig" into a set that holds
// "sys.test" = "base".
Properties ParseText(const std::string& text, CountingAllocator& allocator, bool* parsed = nullptr)
{
    // The folder is gone when the function returns, so the result must not depend on the file. It
    // does depend on the caller's allocator, which has to outlive it.
    ResourceFolder folder;
    const std::string path = folder.Write("test.ini", text);
    Korv::IO::AssetStream stream(path.c_str(), Korv::IO::AssetStream::kModeMemory, &allocator);
    Properties target(&allocator);
    // The preset value shows whether a section applied at all: "base" afterwards means that no
    // entry for this key was taken.
    target.AddProperty("sys.test", "base");
    EXPECT_TRUE(stream.Open());
    IniFileConfigParser parser(&allocator);
    const bool result = parser.Parse(stream, &target, "Linux", "Bench Rig");
    if (parsed)
        *parsed = result;
    return target;
}

// Copies the parsed set into standard strings, so that it can be compared with the expected sets
// in the table. Duplicates and order are lost, as they are in the parser's own set.
std::set<std::string> Parameters(const char* name)
{
    PropertyStringSet parameters{CoreAllocatorAdapter<PropertyString>(nullptr)};
    GetSectionNameParameters(PropertyString(name, CoreAllocatorAdapter<char>(nullptr)), parameters);
    std::set<std::string> result;
    for (const PropertyString& p : parameters)
        result.emplace(p.c_str());
    return result;
}

} // namespace

TEST(IniFileConfigParser, SectionNamesSplitIntoTypeAndParameters)
{
    struct Case
    {
        const char* name;
        const char* type;
        std::set<std::string> parameters;
    };
    // The first colon splits the name and later ones belong to the parameter, so "device:a:b"
    // gives "a:b". A colon at the very start does not split. Parameters are trimmed and lowered.
    // "platform" has no parameters, but "platform:" has one empty one, and "platform:a,,b," yields
    // two empty pieces that the set keeps as one.
    const Case cases[] = {
        {"default", "default", {}},
        {"default   : any text", "default", {"any text"}},
        {"platform:linux,ios", "platform", {"linux", "ios"}},
        {"platform: Linux , iOS\t", "platform", {"linux", "ios"}},
        {"platform", "platform", {}},
        {"platform:", "platform", {""}},
        {"platform:a,,b,", "platform", {"a", "", "b"}},
        {":default", ":default", {}},
        {"device:a:b", "device", {"a:b"}},
        {"", "", {}},
    };
    for (const Case& c : cases)
    {
        const PropertyString name(c.name, CoreAllocatorAdapter<char>(nullptr));
        EXPECT_STREQ(GetSectionTypeFromSectionName(name).c_str(), c.type) << c.name;
        EXPECT_EQ(Parameters(c.name), c.parameters) << c.name;
    }

    PropertyStringSet parameters{CoreAllocatorAdapter<PropertyString>(nullptr)};
    GetSectionNameParameters(PropertyString("platform:linux, ios", CoreAllocatorAdapter<char>(nullptr)), parameters);
    // The stored parameters are "linux" and "ios", so the value asked for is compared without
    // regard to case. A null value matches nothing.
    EXPECT_TRUE(HasSectionParameter(parameters, "Linux"));
    EXPECT_TRUE(HasSectionParameter(parameters, "IOS"));
    EXPECT_FALSE(HasSectionParameter(parameters, " linux"));  // the value is not trimmed
    EXPECT_FALSE(HasSectionParameter(parameters, "android"));
    EXPECT_FALSE(HasSectionParameter(parameters, nullptr));
}

TEST(IniFileConfigParser, ApplicableSectionsOverrideInTheirOrder)
{
    struct Case
    {
        const char* label;
        const char* text;
        const char* expected;  // "sys.test" afterwards
    };
    // Sections are applied by type first: default, then platform, then device, so the most
    // specific one has the last word wherever it stands in the file. Within a type they go in name
    // order: "default:a" comes before "default:b" although the file lists b first, and the result
    // is "b". A platform or device section without parameters names nobody and is skipped.
    const Case cases[] = {
        {"default only", "[default]\nsys.test=d\n", "d"},
        {"platform listed", "[platform:linux]\nsys.test=p\n", "p"},
        {"platform listed among others", "[Platform: iOS , LINUX ]\nsys.test=p\n", "p"},
        {"platform unlisted", "[platform:iOS]\nsys.test=p\n", "base"},
        {"platform without parameters", "[platform]\nsys.test=p\n", "base"},
        {"device listed in other capitals", "[device:bench RIG]\nsys.test=v\n", "v"},
        {"device unlisted", "[device:other rig]\nsys.test=v\n", "base"},
        {"device beats platform beats default, whatever the file order",
         "[device:Bench Rig]\nsys.test=v\n[platform:Linux]\nsys.test=p\n[default]\nsys.test=d\n", "v"},
        {"platform beats default", "[platform:Linux]\nsys.test=p\n[default]\nsys.test=d\n", "p"},
        {"unlisted device leaves the platform value",
         "[default]\nsys.test=d\n[platform:linux]\nsys.test=p\n[device:x]\nsys.test=v\n", "p"},
        {"default with a colon and any text", "[default   : whatever]\nsys.test=d\n", "d"},
        {"name beginning with a colon", "[:default]\nsys.test=d\n", "base"},
        {"unknown type", "[defaults]\nsys.test=d\n[Device]\nsys.test=v\n", "base"},
        {"later section in name order wins", "[default:b]\nsys.test=b\n[default:a]\nsys.test=a\n", "b"},
        {"later entry of a section wins", "[default]\nsys.test=1\nsys.test=2\n", "2"},
        {"key in capitals", "[default]\nSYS.Test = d \n", "d"},
        {"blanks inside the brackets", "[ Default ]\nsys.test=d\n", "d"},
        {"no applicable section", "[other]\nsys.test=o\n", "base"},
        {"empty file", "", "base"},
    };
    for (const Case& c : cases)
    {
        CountingAllocator allocator;
        bool parsed = false;
        {
            // The inner scope destroys the result before the live count is read, as its strings
            // and nodes come from the same allocator.
            const Properties result = ParseText(c.text, allocator, &parsed);
            // Success does not mean that something applied: an empty file and one with only
            // foreign sections also parse as true.
            EXPECT_TRUE(parsed) << c.label;
            EXPECT_STREQ(result.GetProperty("sys.test"), c.expected) << c.label;
        }
        EXPECT_EQ(allocator.Live(), 0) << c.label;
    }
}

TEST(IniFileConfigParser, FilesMayAddAnyKey)
{
    CountingAllocator allocator;
    // Keys need not be known beforehand. The line with the semicolon is skipped, and an entry is
    // split at its first equals sign, so the second one stays in "Velmor Cup = 2". An entry with
    // nothing after the sign is stored as an empty string, not left out.
    const Properties result = ParseText(
        "; tuning for the bench\n[default]\ngame.laps = 3\nGame.Name=Velmor Cup = 2\n"
        "[platform:linux]\nempty=\n", allocator);
    EXPECT_EQ(result.GetPropertyAsInt("game.laps"), 3);
    EXPECT_STREQ(result.GetProperty("game.name"), "Velmor Cup = 2");
    EXPECT_STREQ(result.GetProperty("empty"), "");
    EXPECT_STREQ(result.GetProperty("sys.test"), "base");
}

TEST(IniFileConfigParser, NonAsciiTextSurvivesWhole)
{
    CountingAllocator allocator;
    ResourceFolder folder;
    const std::string path =
        folder.Write("test.ini", "[device:B\xC3\xA4nk \xE8\xBB\x8A]\nn\xC3\xA4me=v\xC3\xA4lue \xF0\x9F\x8F\x81\n");
    Korv::IO::AssetStream stream(path.c_str(), Korv::IO::AssetStream::kModeMemory, &allocator);
    ASSERT_TRUE(stream.Open());
    // This set has no preset key, so the value checked below can only come from the section. That
    // section applies only if its non-ASCII device name still equals the name passed to Parse.
    Properties target(&allocator);
    IniFileConfigParser parser(&allocator);
    ASSERT_TRUE(parser.Parse(stream, &target, "Linux", "B\xC3\xA4nk \xE8\xBB\x8A"));
    EXPECT_STREQ(target.GetProperty("n\xC3\xA4me"), "v\xC3\xA4lue \xF0\x9F\x8F\x81");
}

TEST(IniFileConfigParser, MalformedTextIsReadWithoutHarm)
{
    std::string binary;
    // The multiplier is odd, so the low byte runs through all 256 values before it repeats,
    // starting 0, 239, 222. The 4096 bytes hold each value sixteen times, including NUL, brackets
    // and line ends.
    for (int i = 0; i < 4096; ++i)
        binary += static_cast<char>((i * 7919) & 0xFF);
    const std::string cases[] = {
        binary,
        "[",
        "[]\nsys.test=x\n",
        "[default\nsys.test=x\n",
        "=\n==\n[default]\n=value\n",
        std::string("[default]\nsys.test=a\0b\n", 21),
        "[default]\nsys.test=\xC3\x28\xFF\n",
        "\xEF\xBB\xBF[default]\nsys.test=bom\n",
        "[default]\n" + std::string(100000, 'k') + "=" + std::string(100000, 'v') + "\n",
        std::string(70000, '['),
        "\r\r\n\n[default]\r\nsys.test=crlf\r\n",
    };
    for (const std::string& text : cases)
    {
        CountingAllocator allocator;
        {
            bool parsed = false;
            const Properties result = ParseText(text, allocator, &parsed);
            // Whatever the text does to the value, the preset key must survive. The value itself
            // is not fixed here, since several of these texts may or may not replace it.
            EXPECT_TRUE(result.HasProperty("sys.test"));
        }
        EXPECT_EQ(allocator.Live(), 0);
    }
    CountingAllocator allocator;
    // With "\r\n" line ends the carriage return must not stay in the value. The temporary set
    // lives to the end of the statement, so the returned pointer is still valid during the
    // comparison.
    EXPECT_STREQ(ParseText("\r\r\n\n[default]\r\nsys.test=crlf\r\n", allocator).GetProperty("sys.test"), "crlf");
}

TEST(IniFileConfigParser, NullTargetIsRefused)
{
    CountingAllocator allocator;
    ResourceFolder folder;
    const std::string path = folder.Write("test.ini", "[default]\na=b\n");
    Korv::IO::AssetStream stream(path.c_str(), Korv::IO::AssetStream::kModeMemory, &allocator);
    IniFileConfigParser parser(&allocator);
    // The allocator is kept outside the parser object, in InternalPropertiesLoader, and is in
    // place as soon as the parser has been built.
    EXPECT_EQ(InternalPropertiesLoader::gMemoryAllocator, &allocator);
    EXPECT_FALSE(parser.Parse(stream, nullptr, "Linux", "x"));
}

TEST(PlatformConfiguration, FirstFileFoundAppliesOverTheMachineValues)
{
    struct Case
    {
        const char* label;
        const char* upper;  // "KorvMCore.ini", null: absent
        const char* lower;  // "korvmcore.ini", null: absent
        bool loaded;
        long long vibrators;
        const char* locale;
    };
    // When both names exist only "KorvMCore.ini" counts: the locale is "it_IT" and the other
    // file's "fr_FR" is not merged in. The return value tells whether a file was found, so content
    // that sets nothing still gives true, and the machine's "de_AT" stays.
    const Case cases[] = {
        {"no file", nullptr, nullptr, false, 0, "de_AT"},
        {"only the lower-case name", nullptr, "[default]\nsys.locale=fr_FR\n", true, 0, "fr_FR"},
        {"the mixed-case name first", "[platform:linux]\nsys.locale=it_IT\n", "[default]\nsys.locale=fr_FR\n",
         true, 0, "it_IT"},
        {"a file may switch a module on", "[platform:Linux]\nsys.vibratorCount=1\n", nullptr, true, 1, "de_AT"},
        {"an unreadable file counts as found", "\xFF\xFE\x00\x00garbage", nullptr, true, 0, "de_AT"},
    };
    for (const Case& c : cases)
    {
        ResourceFolder folder;
        if (c.upper)
            folder.Write("KorvMCore.ini", c.upper);
        if (c.lower)
            folder.Write("korvmcore.ini", c.lower);

        const char* oldLang = std::getenv("LANG");
        // The text is copied because the setenv below may invalidate what getenv returned. After
        // that the old pointer serves only to tell whether the variable was set.
        const std::string savedLang = oldLang ? oldLang : "";
        setenv("LANG", "de_AT.UTF-8", 1);
        unsetenv("LC_ALL");
        CountingAllocator allocator;
        Properties properties(&allocator);
        // The layers go from weak to strong: defaults, then values of the running system, then the
        // file. In another order the defaults would overwrite what the later steps found.
        InitDefaultProperties(properties);
        InitOsProperties(properties, PlatformConfig{});
        // LANG can be put back before the file is loaded, because the locale has already been
        // stored as a property by then.
        if (oldLang)
            setenv("LANG", savedLang.c_str(), 1);
        else
            unsetenv("LANG");

        EXPECT_EQ(LoadPlatformConfiguration(properties, &allocator), c.loaded) << c.label;
        EXPECT_EQ(properties.GetPropertyAsInt(kPropertyVibratorCount), c.vibrators) << c.label;
        EXPECT_STREQ(properties.GetProperty(kPropertySystemLocale), c.locale) << c.label;
        EXPECT_STREQ(properties.GetProperty(kPropertyOsStdName), "Linux") << c.label;
    }
}

TEST(PlatformConfiguration, DefaultSectionCanSwitchAModuleOffEverywhere)
{
    ResourceFolder folder;
    folder.Write("KorvMCore.ini", "[default]\nsys.accelerometerCount=0\nsys.displayCount=2\n");
    CountingAllocator allocator;
    Properties properties(&allocator);
    InitDefaultProperties(properties);
    InitOsProperties(properties, PlatformConfig{});
    // This has to be 1 beforehand. Otherwise the 0 expected after loading could be the plain
    // default, and the test would prove nothing about the file.
    ASSERT_EQ(properties.GetPropertyAsInt(kPropertyAccelerometerCount), 1);
    ASSERT_TRUE(LoadProperties(properties, "KorvMCore.ini", &allocator));
    EXPECT_EQ(properties.GetPropertyAsInt(kPropertyAccelerometerCount), 0);
    EXPECT_EQ(properties.GetPropertyAsInt(kPropertyDisplayCount), 2);
    // An absent file and a null name are both reported as false.
    EXPECT_FALSE(LoadProperties(properties, "absent.ini", &allocator));
    EXPECT_FALSE(LoadProperties(properties, nullptr, &allocator));
}
