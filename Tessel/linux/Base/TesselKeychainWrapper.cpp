#include "TesselKeychainWrapper.h"

#include "TesselKeyStore.h"
#include "TesselLog.h"
#include "TesselUtility.h"

namespace {

constexpr const char* kTitle = "TesselKeychainWrapper";

std::string group(const plat::Value& accessGroup)
{
    return TesselUtility::validString(accessGroup) ? accessGroup.asString() : std::string();
}

} // namespace

bool TesselKeychainWrapper::writeData(const Bytes& data, const std::string& identifier, const plat::Value& accessGroup)
{
    TesselKeyStore store = TesselKeyStore::standard();
    const std::string inGroup = group(accessGroup);
    const int found = store.find(identifier, inGroup);
    if (found == TesselKeyStore::kItemNotFound)
    {
        const int status = store.add(identifier, inGroup, data);
        if (status == TesselKeyStore::kSuccess)
            return true;
        TesselLog::shared().writeTitle(TesselLogLevel::kError, kTitle,
                                       "SecItemAdd failed with status %d. [Access group:%s | Identifier:%s]", status,
                                       inGroup.c_str(), identifier.c_str());
        return false;
    }
    if (found == TesselKeyStore::kSuccess)
    {
        const int status = store.update(identifier, inGroup, data);
        if (status == TesselKeyStore::kSuccess)
            return true;
        TesselLog::shared().writeTitle(TesselLogLevel::kError, kTitle,
                                       "SecItemUpdate failed with status %d. [Access group:%s | Identifier:%s]", status,
                                       inGroup.c_str(), identifier.c_str());
    }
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
    TesselLog::shared().writeTitle(TesselLogLevel::kError, kTitle,
                                   "SecItemCopyMatching failed with status %d. [Access group:%s | Identifier:%s]", status,
                                   group(accessGroup).c_str(), identifier.c_str());
    return std::nullopt;
}

bool TesselKeychainWrapper::cleanWithIdentifier(const std::string& identifier, const plat::Value& accessGroup)
{
    return TesselKeyStore::standard().remove(identifier, group(accessGroup)) == TesselKeyStore::kSuccess;
}

bool TesselKeychainWrapper::existsWithIdentifier(const std::string& identifier, const plat::Value& accessGroup)
{
    return TesselKeyStore::standard().find(identifier, group(accessGroup)) == TesselKeyStore::kSuccess;
}

bool TesselKeychainUtility::write(const std::string& text, const std::string& identifier, const plat::Value& accessGroup)
{
    return TesselKeychainWrapper::writeData(plat::Value::Bytes(text.begin(), text.end()), identifier, accessGroup);
}

std::optional<std::string> TesselKeychainUtility::readWithIdentifier(const std::string& identifier,
                                                                     const plat::Value& accessGroup)
{
    const std::optional<plat::Value::Bytes> data = TesselKeychainWrapper::readDataWithIdentifier(identifier, accessGroup);
    if (!data)
        return std::nullopt;
    std::string text(data->begin(), data->end());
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
