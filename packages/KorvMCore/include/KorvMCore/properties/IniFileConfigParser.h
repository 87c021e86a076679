#pragma once
// Reads the shell's platform ini file and merges the sections that apply to this platform and
// device into a property set. A section name is a type, optionally followed by a colon and a
// comma-separated list of parameters:
//   [default]                 applies everywhere
//   [platform: Linux, iOS]    applies when "sys.os.stdname" is among the parameters
//   [device: Bench rig]       applies when "sys.dev.name" is among the parameters
// Names are trimmed of spaces and tabs and compared in lower case. Entries of default, then
// platform, then device sections replace earlier values; any key may be added.
//
// Threads: one parser serves one Parse call on one thread.

#include <KorvMCore/properties/Properties.h>

#include <map>
#include <set>
#include <vector>

namespace Korv {
namespace IO {
class IStream;
class IniFile;
}

namespace Plarn {

using PropertyString = Properties::String;
using PropertyStringSet = std::set<PropertyString, std::less<PropertyString>, CoreAllocatorAdapter<PropertyString>>;

namespace InternalPropertiesLoader {
// The allocator of the last parser made; the free functions below take their temporary
// strings from it.
extern Allocator::ICoreAllocator* gMemoryAllocator;
} // namespace InternalPropertiesLoader

class IniFileConfigParser
{
public:
    static constexpr const char* kSectionTypeDefault = "default";
    static constexpr const char* kSectionTypePlatform = "platform";
    static constexpr const char* kSectionTypeDevice = "device";

    explicit IniFileConfigParser(Allocator::ICoreAllocator* allocator);
    virtual ~IniFileConfigParser();

    IniFileConfigParser(const IniFileConfigParser&) = delete;
    IniFileConfigParser& operator=(const IniFileConfigParser&) = delete;

    // Reads the ini text of the stream as UTF-8 and merges the applicable sections into target.
    // False for a null target or text the ini reader cannot read; target is then unchanged.
    bool Parse(IO::IStream& stream, Properties* target, const char* platformName, const char* deviceName);

    // Steps of Parse.
    void LoadSections(IO::IniFile& file, const char* platformName, const char* deviceName);
    void LoadSectionProperties(IO::IniFile& file, const PropertyString& sectionName, Properties& into);
    void BuildProperties(Properties* target);

    // What the enumeration of section names collects: the normalised names, and for each the
    // names as the file writes them, in the order the reader reported them.
    struct SectionNames
    {
        explicit SectionNames(Allocator::ICoreAllocator* allocator);

        PropertyStringSet mNames;
        std::map<PropertyString, std::vector<std::u16string>, std::less<PropertyString>,
                 CoreAllocatorAdapter<std::pair<const PropertyString, std::vector<std::u16string>>>>
            mWritten;
    };

private:
    Allocator::ICoreAllocator* mAllocator;
    SectionNames mSectionNames;
    Properties mDefaultProperties;
    Properties mPlatformProperties;
    Properties mDeviceProperties;
};

// The type part of a section name: the text before the first colon, trimmed, when the name has
// a colon that is not its first character; otherwise the whole name.
PropertyString GetSectionTypeFromSectionName(const PropertyString& name);
// The comma-separated pieces after the first colon (same condition), trimmed and lower-cased;
// an empty piece is the empty parameter.
void GetSectionNameParameters(const PropertyString& name, PropertyStringSet& parameters);
// Whether the lower-cased value is one of the parameters (exact match, value not trimmed).
bool HasSectionParameter(PropertyStringSet& parameters, const char* value);

// The callbacks handed to the ini reader; both always continue. nameSet is a SectionNames,
// properties a Properties.
bool EnumSectionNamesCallback(const char16_t* name, const char16_t* value, void* nameSet);
bool EnumSectionPropertiesCallback(const char16_t* key, const char16_t* value, void* properties);

} // namespace Plarn
} // namespace Korv
