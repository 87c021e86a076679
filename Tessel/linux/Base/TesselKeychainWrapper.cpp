/*
 * Turns the key store's status codes into plain success or failure, with an error line for failed
 * reads and writes. Each call makes its own standard store, so no cipher is kept between calls. A
 * write looks for the item first and then adds or updates it. The text utility only converts
 * between text and bytes and leaves the rest to the wrapper.
 */
#include "TesselKeychainWrapper.h"

#include "TesselKeyStore.h"
#include "TesselLog.h"
#include "TesselUtility.h"

namespace {

constexpr const char* kKeychainTitle = "TesselKeychainWrapper";

// An absent value, a value of another kind and an empty text all become the empty group, so they
// name the same item.
std::string group(const plat::Value& accessGroup)
{
    return TesselUtility::validString(accessGroup) ? accessGroup.asString() : std::string();
}

} // namespace

bool TesselKeychainWrapper::writeData(const Bytes& data, const std::string& identifier, const plat::Value& accessGroup)
{
    TesselKeyStore store = TesselKeyStore::standard();
    const std::string inGroup = group(accessGroup);
    // The store locks for each call and not across the two. If the item appears or vanishes in
    // between, add reports a duplicate or update a missing item, and the write returns false with
    // an error line.
    const int found = store.find(identifier, inGroup);
    // A new item is added, an existing one updated; anything else fails without a line.
    if (found != TesselKeyStore::kItemNotFound && found != TesselKeyStore::kSuccess)
        return false;
    const bool adding = found == TesselKeyStore::kItemNotFound;
    const int status = adding ? store.add(identifier, inGroup, data) : store.update(identifier, inGroup, data);
    if (status == TesselKeyStore::kSuccess)
        return true;
    TesselLog::shared().writeTitle(TesselLogLevel::kError, kKeychainTitle, "%s failed with status %d. [Access group:%s | Identifier:%s]",
                                   adding ? "SecItemAdd" : "SecItemUpdate", status, inGroup.c_str(), identifier.c_str());
    return false;
}

std::optional<TesselKeychainWrapper::Bytes> TesselKeychainWrapper::readDataWithIdentifier(const std::string& identifier,
                                                                                           const plat::Value& accessGroup)
{
    TesselKeyStore store = TesselKeyStore::standard();
    Bytes data;
    const int status = store.copy(identifier, group(accessGroup), data);
    if (status == TesselKeyStore::kSuccess)
        return data;
    TesselLog::shared().writeTitle(TesselLogLevel::kError, kKeychainTitle,
                                   "SecItemCopyMatching failed with status %d. [Access group:%s | Identifier:%s]", status,
                                   group(accessGroup).c_str(), identifier.c_str());
    return std::nullopt;
}

// False covers both a missing item and a failed deletion, and neither writes a line here.
bool TesselKeychainWrapper::cleanWithIdentifier(const std::string& identifier, const plat::Value& accessGroup)
{
    return TesselKeyStore::standard().remove(identifier, group(accessGroup)) == TesselKeyStore::kSuccess;
}

// Only looks for the item's file and decrypts nothing, so true does not promise that a read will
// succeed. Without a documents folder the answer is false.
bool TesselKeychainWrapper::existsWithIdentifier(const std::string& identifier, const plat::Value& accessGroup)
{
    return TesselKeyStore::standard().find(identifier, group(accessGroup)) == TesselKeyStore::kSuccess;
}

bool TesselKeychainUtility::write(const std::string& text, const std::string& identifier, const plat::Value& accessGroup)
{
    // Built from the iterator range, so zero bytes inside the text are kept and no terminator is
    // stored.
    return TesselKeychainWrapper::writeData(plat::Value::Bytes(text.begin(), text.end()), identifier, accessGroup);
}

std::optional<std::string> TesselKeychainUtility::readWithIdentifier(const std::string& identifier,
                                                                     const plat::Value& accessGroup)
{
    const std::optional<plat::Value::Bytes> data = TesselKeychainWrapper::readDataWithIdentifier(identifier, accessGroup);
    if (!data)
        return std::nullopt;
    std::string text(data->begin(), data->end());
    // Bytes stored through the wrapper directly need not be text. This case returns none without
    // an error line, whereas a failed read has already logged one.
    if (!plat::Value::isValidUtf8(text))
        return std::nullopt;
    return text;
}

bool TesselKeychainUtility::cleanWithIdentifier(const std::string& identifier, const plat::Value& accessGroup)
{
    return TesselKeychainWrapper::cleanWithIdentifier(identifier, accessGroup);
}

bool TesselKeychainUtility::existsWithIdentifier(const std::string& identifier, const plat::Value& accessGroup)
{
    return TesselKeychainWrapper::existsWithIdentifier(identifier, accessGroup);
}
