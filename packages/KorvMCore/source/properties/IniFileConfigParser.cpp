/*
 * Reads an ini stream and merges the sections that apply into a target property set. Parse first
 * collects the section names in trimmed lower case, then sorts the entries of matching sections
 * into default, platform and device sets, and finally writes these to the target in that order, so
 * the more specific value wins. A section such as "platform: linux, ios" applies when the given
 * platform name is among its parameters. The string helpers share one allocator pointer, which
 * constructing a parser sets, so a parser must exist before they are used.
 */
#include <KorvMCore/properties/IniFileConfigParser.h>

#include <KorvIO/IniFile.h>
#include <KorvIO/IStream.h>
#include <KorvStdC/String.h>

#include <cctype>

namespace Korv {
namespace Plarn {

namespace InternalPropertiesLoader {
// The parser constructed last decides this for all callers of MakeString, so the allocator must
// outlive the strings made with it.
Allocator::ICoreAllocator* gMemoryAllocator = nullptr;
} // namespace InternalPropertiesLoader

namespace {

PropertyString MakeString(const char* text = "", size_t length = PropertyString::npos)
{
    const CoreAllocatorAdapter<char> allocator(InternalPropertiesLoader::gMemoryAllocator);
    return length == PropertyString::npos ? PropertyString(text, allocator) : PropertyString(text, length, allocator);
}

bool IsIniBlank(char c) { return c == ' ' || c == '\t'; }

// Cuts blanks at both ends and keeps inner ones: "  a b " gives begin 2 and end 5, hence "a b".
// Text of blanks alone gives an empty string, since the second loop stops at begin.
PropertyString Trim(const PropertyString& text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsIniBlank(text[begin]))
        ++begin;
    while (end > begin && IsIniBlank(text[end - 1]))
        --end;
    return MakeString(text.data() + begin, end - begin);
}

PropertyString Lower(PropertyString text)
{
    // The cast matters: std::tolower is undefined for negative values, which UTF-8 bytes would
    // give where char is signed.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The whole UTF-16 text as UTF-8; unpaired surrogates become U+FFFD.
PropertyString ToUtf8(const char16_t* text)
{
    if (!text)
        return MakeString();
    // The first call writes nothing and only measures. The second gets room for length + 1, its
    // terminator landing on the string's own closing null.
    const size_t length = StdC::Strlcpy(static_cast<char*>(nullptr), text, 0);
    PropertyString result = MakeString();
    result.resize(length);
    StdC::Strlcpy(result.data(), text, length + 1);
    return result;
}

// The whole UTF-8 text as UTF-16.
std::u16string ToUtf16(const PropertyString& text)
{
    const size_t length = StdC::Strlcpy(static_cast<char16_t*>(nullptr), text.c_str(), 0);
    // A result with bit 31 set is not taken as a length; the text becomes empty instead of being
    // sized by it.
    if (length & 0x80000000u)
        return {};
    std::u16string result(length, u'\0');
    StdC::Strlcpy(result.data(), text.c_str(), length + 1);
    return result;
}

// The position of the first colon when it is not the first character, else npos.
size_t ParameterColon(const PropertyString& name)
{
    const size_t colon = name.find(':');
    return colon == 0 ? PropertyString::npos : colon;
}

} // namespace

// "platform : linux" gives "platform". A name without parameters comes back whole and untrimmed,
// as the names from the enumeration are already trimmed.
PropertyString GetSectionTypeFromSectionName(const PropertyString& name)
{
    const size_t colon = ParameterColon(name);
    if (colon == PropertyString::npos)
        return MakeString(name.c_str(), name.size());
    return Trim(MakeString(name.c_str(), colon));
}

void GetSectionNameParameters(const PropertyString& name, PropertyStringSet& parameters)
{
    const size_t colon = ParameterColon(name);
    if (colon == PropertyString::npos)
        return;
    size_t begin = colon + 1;
    // For "platform:linux, ios" the colon is at 8 and the comma at 14, so the first pass takes 9
    // to 14, "linux", and the second starts at 15 and trims " ios" to "ios". An empty piece is
    // inserted too, so "device:" has the empty string as its parameter.
    for (;;)
    {
        const size_t comma = name.find(',', begin);
        const size_t end = comma == PropertyString::npos ? name.size() : comma;
        parameters.insert(Lower(Trim(MakeString(name.c_str() + begin, end - begin))));
        if (comma == PropertyString::npos)
            break;
        begin = comma + 1;
    }
}

bool HasSectionParameter(PropertyStringSet& parameters, const char* value)
{
    // Parameters were lowered when inserted, so lowering the value makes the match ignore ASCII
    // case. Null counts as the empty name.
    return parameters.count(Lower(MakeString(value ? value : ""))) != 0;
}

bool EnumSectionNamesCallback(const char16_t* name, const char16_t*, void* nameSet)
{
    auto* names = static_cast<IniFileConfigParser::SectionNames*>(nameSet);
    const PropertyString normalised = Lower(Trim(ToUtf8(name)));
    names->mNames.insert(normalised);
    // Different spellings can share one normalised name: "Default" and " default " both go under
    // "default", and each is kept for the later lookup.
    names->mWritten[normalised].emplace_back(name ? name : u"");
    return true;
}

bool EnumSectionPropertiesCallback(const char16_t* key, const char16_t* value, void* properties)
{
    // AddProperty replaces, so when a key repeats within one set the entry read last wins. A null
    // value is stored as empty text.
    static_cast<Properties*>(properties)->AddProperty(ToUtf8(key).c_str(), ToUtf8(value).c_str());
    return true;
}

IniFileConfigParser::SectionNames::SectionNames(Allocator::ICoreAllocator* allocator)
    : mNames(CoreAllocatorAdapter<PropertyString>(allocator))
    , mWritten(CoreAllocatorAdapter<std::pair<const PropertyString, std::vector<std::u16string>>>(allocator))
{
}

IniFileConfigParser::IniFileConfigParser(Allocator::ICoreAllocator* allocator)
    : mAllocator(allocator)
    , mSectionNames(allocator)
    , mDefaultProperties(allocator)
    , mPlatformProperties(allocator)
    , mDeviceProperties(allocator)
{
    InternalPropertiesLoader::gMemoryAllocator = allocator;
}

IniFileConfigParser::~IniFileConfigParser() = default;

bool IniFileConfigParser::Parse(IO::IStream& stream, Properties* target, const char* platformName,
                                const char* deviceName)
{
    if (!target)
        return false;
    // The names may be values of the target, which the merge replaces.
    const PropertyString platform = MakeString(platformName ? platformName : "");
    const PropertyString device = MakeString(deviceName ? deviceName : "");

    IO::IniFile file(&stream, mAllocator);
    // The file is enumerated once for names and again for the entries of each chosen section, so
    // the stream has to stay open in between.
    file.SetOption(IO::IniFile::kOptionKeepOpen, 1);
    // A negative result means the names could not be read, and the target is then left untouched.
    // A file with no sections still counts as readable.
    const bool readable = file.EnumSections(EnumSectionNamesCallback, &mSectionNames) >= 0;
    if (readable)
    {
        LoadSections(file, platform.c_str(), device.c_str());
        BuildProperties(target);
    }
    file.Close();

    // Cleared on failure as well, since leftover names or values would mix into the next Parse.
    mSectionNames.mNames.clear();
    mSectionNames.mWritten.clear();
    mDefaultProperties.Clear();
    mPlatformProperties.Clear();
    mDeviceProperties.Clear();
    return readable;
}

void IniFileConfigParser::LoadSections(IO::IniFile& file, const char* platformName, const char* deviceName)
{
    for (const PropertyString& name : mSectionNames.mNames)
    {
        const PropertyString type = GetSectionTypeFromSectionName(name);
        PropertyStringSet parameters{CoreAllocatorAdapter<PropertyString>(mAllocator)};
        GetSectionNameParameters(name, parameters);

        // Stays null for unknown types and for platform or device sections meant for others, which
        // are then skipped.
        Properties* into = nullptr;
        if (type == kSectionTypeDefault)
            into = &mDefaultProperties;
        else if (type == kSectionTypePlatform && HasSectionParameter(parameters, platformName))
            into = &mPlatformProperties;
        else if (type == kSectionTypeDevice && HasSectionParameter(parameters, deviceName))
            into = &mDeviceProperties;
        if (into)
            LoadSectionProperties(file, name, *into);
    }
}

void IniFileConfigParser::LoadSectionProperties(IO::IniFile& file, const PropertyString& sectionName,
                                                Properties& into)
{
    // The reader finds a section by its name as written, blanks inside the brackets included,
    // so a name that the trimming changed is looked up as the file writes it.
    const auto written = mSectionNames.mWritten.find(sectionName);
    // A name with no recorded spelling is looked up in its normalised form.
    if (written == mSectionNames.mWritten.end())
    {
        const std::u16string name = ToUtf16(sectionName);
        file.EnumEntries(name.c_str(), EnumSectionPropertiesCallback, &into);
        return;
    }
    // All spellings load into the same set, in the order they were enumerated, so a later one
    // overrides equal keys of an earlier one.
    for (const std::u16string& name : written->second)
        file.EnumEntries(name.c_str(), EnumSectionPropertiesCallback, &into);
}

void IniFileConfigParser::BuildProperties(Properties* target)
{
    // The order of this list is the precedence, and it works because AddProperty overwrites;
    // AddProperties would keep the first value. With volume=5 in default and volume=8 in device,
    // the target ends with 8.
    for (const Properties* source : {&mDefaultProperties, &mPlatformProperties, &mDeviceProperties})
        for (const auto& [key, value] : source->GetPropertyMap())
            target->AddProperty(key.c_str(), value.c_str());
}

} // namespace Plarn
} // namespace Korv
