/*
 * Stores text values under case-insensitive keys and converts them when read. Keys are lowered on
 * the way in and again at each lookup, so the map holds lower-case keys only. Adding one property
 * replaces an existing value, while adding a whole set only fills in missing keys. Getters that
 * return text point into the map, so their result lasts only until that entry is replaced or
 * removed.
 */
#include <KorvMCore/properties/Properties.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace Korv {
namespace Plarn {

namespace {

// Byte-wise, through the C library, so that UTF-8 bytes beyond ASCII pass unchanged.
char Lower(char c)
{
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

bool IsPropertyBlank(char c) { return c == ' ' || c == '\t'; }

} // namespace

Properties::Properties()
    : mMap(CoreAllocatorAdapter<std::pair<const String, String>>(Allocator::ICoreAllocator::GetDefaultAllocator()))
{
}

Properties::Properties(Allocator::ICoreAllocator* allocator)
    : mMap(CoreAllocatorAdapter<std::pair<const String, String>>(
          allocator ? allocator : Allocator::ICoreAllocator::GetDefaultAllocator()))
    , mAllocator(allocator)
{
}

Properties::Properties(const Properties& other)
    : Properties(other.mAllocator)
{
    // The map is still empty here, so filling in missing keys copies everything.
    AddProperties(other);
}

Properties& Properties::operator=(const Properties& other)
{
    // Without this test, self-assignment would clear the source before copying it.
    if (this != &other)
    {
        // Needed because AddProperties skips keys already present. The object keeps its own
        // allocator.
        Clear();
        AddProperties(other);
    }
    return *this;
}

Properties::~Properties() = default;

void Properties::SetAllocator(Allocator::ICoreAllocator* allocator)
{
    // A string's allocator is fixed when it is built, so the entries are rebuilt as new strings in
    // a second map, which then replaces the first. Pointers obtained from getters before this call
    // no longer hold.
    PropertyMap moved(CoreAllocatorAdapter<std::pair<const String, String>>(
        allocator ? allocator : Allocator::ICoreAllocator::GetDefaultAllocator()));
    const CoreAllocatorAdapter<char> strings(allocator);
    for (const auto& [key, value] : mMap)
        moved.emplace(String(key.c_str(), strings), String(value.c_str(), strings));
    mAllocator = allocator;
    mMap = std::move(moved);
}

Properties::String Properties::LowerKey(const char* key) const
{
    // A null key is treated as the empty key.
    String lowered(key ? key : "", CoreAllocatorAdapter<char>(mAllocator));
    for (char& c : lowered)
        c = Lower(c);
    return lowered;
}

void Properties::AddProperty(const char* key, const char* value)
{
    String lowered = LowerKey(key);
    // Emplace leaves an existing entry as it is, so the old one must go first for the new value to
    // take effect.
    mMap.erase(lowered);
    mMap.emplace(std::move(lowered), String(value ? value : "", CoreAllocatorAdapter<char>(mAllocator)));
}

void Properties::AddProperty(const char* key, long long value)
{
    // The longest long long, -9223372036854775808, needs 20 characters and a terminator, so 32
    // bytes are enough.
    char text[32];
    std::snprintf(text, sizeof(text), "%lld", value);
    AddProperty(key, text);
}

void Properties::AddProperties(const Properties& other)
{
    for (const auto& [key, value] : other.mMap)
    {
        // Keys of another set are lower-case already, so they are copied without LowerKey. Values
        // already present here win.
        String copy(key.c_str(), CoreAllocatorAdapter<char>(mAllocator));
        if (mMap.find(copy) == mMap.end())
            mMap.emplace(std::move(copy), String(value.c_str(), CoreAllocatorAdapter<char>(mAllocator)));
    }
}

bool Properties::HasProperty(const char* key) const
{
    return mMap.find(LowerKey(key)) != mMap.end();
}

void Properties::RemoveProperty(const char* key)
{
    mMap.erase(LowerKey(key));
}

const char* Properties::GetProperty(const char* key) const
{
    const auto found = mMap.find(LowerKey(key));
    // Null tells a missing key from one stored with empty text; GetPropertyAsString gives "" for
    // both.
    return found == mMap.end() ? nullptr : found->second.c_str();
}

const char* Properties::GetPropertyAsString(const char* key) const
{
    const char* value = GetProperty(key);
    return value ? value : "";
}

long long Properties::GetPropertyAsInt(const char* key) const
{
    const char* value = GetProperty(key);
    if (!value)
        return 0;
    // Leading white space, an optional sign and digits; the rest of the text is ignored.
    char* end = nullptr;
    errno = 0;
    const long long number = std::strtoll(value, &end, 10);
    // Text without a number leaves end at value and gives 0, the same as a missing key. A number
    // out of range comes back as the nearest limit of long long.
    return end == value ? 0 : number;
}

bool Properties::GetPropertyAsBool(const char* key) const
{
    const char* value = GetProperty(key);
    if (!value)
        return false;

    // The words are compared without outer blanks and case, so " Yes " counts as true.
    const char* begin = value;
    const char* end = value;
    while (*end)
        ++end;
    while (begin < end && IsPropertyBlank(*begin))
        ++begin;
    while (end > begin && IsPropertyBlank(end[-1]))
        --end;
    String word(begin, end, CoreAllocatorAdapter<char>(mAllocator));
    for (char& c : word)
        c = Lower(c);
    if (word == "true" || word == "on" || word == "yes")
        return true;

    char* numberEnd = nullptr;
    // Text that is none of the three words is true only if it starts with a nonzero number: "2" is
    // true, while "0", "off" and "false" are not.
    const long number = std::strtol(value, &numberEnd, 10);
    return numberEnd != value && number != 0;
}

void Properties::Clear()
{
    mMap.clear();
}

} // namespace Plarn
} // namespace Korv
