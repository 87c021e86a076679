#pragma once
// One block of bytes per identifier in the keychain (TesselKeyStore on this platform),
// optionally inside an access group shared with the maker's other applications; the
// persistence service keeps its keychain stores here. The utility is the same over UTF-8
// text. An access group that is not a non-empty text is left out.

#include <plat/Value.h>

#include <optional>
#include <string>

class TesselKeychainWrapper
{
public:
    using Bytes = plat::Value::Bytes;

    // True when the item now holds the bytes.
    static bool writeData(const Bytes& data, const std::string& identifier, const plat::Value& accessGroup);
    // The bytes, or none (with an error line, also when the item is missing).
    static std::optional<Bytes> readDataWithIdentifier(const std::string& identifier, const plat::Value& accessGroup);
    // True when an item was deleted.
    static bool cleanWithIdentifier(const std::string& identifier, const plat::Value& accessGroup);
    static bool existsWithIdentifier(const std::string& identifier, const plat::Value& accessGroup);
};

class TesselKeychainUtility
{
public:
    static bool write(const std::string& text, const std::string& identifier, const plat::Value& accessGroup);
    // None when nothing was read or the bytes are not UTF-8.
    static std::optional<std::string> readWithIdentifier(const std::string& identifier, const plat::Value& accessGroup);
    static bool cleanWithIdentifier(const std::string& identifier, const plat::Value& accessGroup);
    static bool existsWithIdentifier(const std::string& identifier, const plat::Value& accessGroup);
};
