#pragma once
// The keychain of this platform: one item per identifier and access group, each a file of
// mode 0600 in a folder of mode 0700 (by default "Keychain" in the documents folder). Item
// files are named by a hash of the group and the identifier, so no identifier reaches the
// path, and hold the bytes encrypted as the SDK's stores are (AES-256-CBC, a random vector in
// front) with the store's own random key, kept in the folder's "key" file (also 0600). The
// status codes are the keychain's: 0 success, -25300 item not found, -25299 duplicate item,
// -36 input/output error, -26275 an item that cannot be decoded.
//
// Threads: any thread; the store serialises its own access.

#include "TesselCrypto.h"

#include <mutex>
#include <string>

class TesselKeyStore
{
public:
    using Bytes = TesselCrypto::Bytes;
    static constexpr int kSuccess = 0;
    static constexpr int kItemNotFound = -25300;
    static constexpr int kDuplicateItem = -25299;
    static constexpr int kIOError = -36;
    static constexpr int kDecodeError = -26275;
    static constexpr const char* kFolderName = "Keychain";

    explicit TesselKeyStore(std::string folder);
    // The store in the documents folder; an empty folder (every operation failing with
    // -36) when there is no documents folder.
    static TesselKeyStore standard();

    int find(const std::string& identifier, const std::string& accessGroup);
    int add(const std::string& identifier, const std::string& accessGroup, const Bytes& data);
    int update(const std::string& identifier, const std::string& accessGroup, const Bytes& data);
    int copy(const std::string& identifier, const std::string& accessGroup, Bytes& data);
    int remove(const std::string& identifier, const std::string& accessGroup);

    const std::string& folder() const { return m_folder; }

private:
    std::string itemPath(const std::string& identifier, const std::string& accessGroup) const;
    int openCipher(bool create);
    int write(const std::string& path, const Bytes& data, bool mustNotExist);

    static std::mutex s_lock; // one store at a time touches the files
    std::string m_folder;     // ends with "/"
    TesselCrypto::AesCbc m_cipher;
};
