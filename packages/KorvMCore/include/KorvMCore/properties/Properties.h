#pragma once
// The platform shell's set of named text properties ("sys.dev.model" = "x86_64"). Keys are
// lower-cased byte by byte on every insertion, lookup and removal, so lookups ignore the case
// of ASCII letters; values are stored as given. Numbers are kept as decimal text and booleans
// as text ("true", "false", "1", "0").
//
// Threads: no lock. Written on the main thread during start-up and shutdown, read afterwards.

#include <KorvMCore/properties/CoreAllocatorAdapter.h>

#include <functional>
#include <map>
#include <string>

namespace Korv {
namespace Plarn {

class Properties
{
public:
    using String = std::basic_string<char, std::char_traits<char>, CoreAllocatorAdapter<char>>;
    using PropertyMap =
        std::map<String, String, std::less<String>, CoreAllocatorAdapter<std::pair<const String, String>>>;

    // Map nodes from the default core allocator; strings from it too until SetAllocator.
    Properties();
    explicit Properties(Allocator::ICoreAllocator* allocator);
    Properties(const Properties& other);
    Properties& operator=(const Properties& other);
    virtual ~Properties();

    // Both the strings and the map's nodes use the allocator from now on; the entries held
    // are moved over.
    virtual void SetAllocator(Allocator::ICoreAllocator* allocator);

    // Inserts or replaces.
    void AddProperty(const char* key, const char* value);
    // Stores the decimal text of the value.
    void AddProperty(const char* key, long long value);
    // Copies the entries whose keys are not here yet; existing keys keep their values.
    void AddProperties(const Properties& other);
    bool HasProperty(const char* key) const;
    void RemoveProperty(const char* key);

    // The stored value, or null when the key is absent.
    const char* GetProperty(const char* key) const;
    // The value, or "" when absent.
    const char* GetPropertyAsString(const char* key) const;
    // The leading decimal number of the value; 0 when absent or not a number.
    long long GetPropertyAsInt(const char* key) const;
    // "true", "on", "yes" (any case, spaces and tabs around) or a non-zero number.
    bool GetPropertyAsBool(const char* key) const;

    const PropertyMap& GetPropertyMap() const { return mMap; }
    void Clear();

    Allocator::ICoreAllocator* GetAllocator() const { return mAllocator; }

private:
    String LowerKey(const char* key) const;

    PropertyMap mMap;
    Allocator::ICoreAllocator* mAllocator = nullptr;  // for the key and value strings
};

} // namespace Plarn
} // namespace Korv
