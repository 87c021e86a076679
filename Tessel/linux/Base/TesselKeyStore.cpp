/*
 * Keeps each item as one encrypted file and reports every outcome as a keychain status code.
 * Adding and updating ready the cipher, seal the bytes and write the file through a replacement;
 * copying reads the file first and then opens it with the stored key. Only the writing operations
 * may create that key. The public operations take the static mutex, and openCipher and write run
 * with it already held, so they must not lock it again.
 */
#include "TesselKeyStore.h"

#include <KorvIO/ReplacementFile.h>
#include <KorvMIO/StorageDirectory.h>
#include <plat/PlayerFiles.h>

#include "TesselUtility.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>

// Static because several store objects can work on the same folder: standard() makes a new object
// per call, and a mutex in each would not keep them apart.
std::mutex TesselKeyStore::s_lock;

namespace {

constexpr int kKeyFileMode = 0600;

bool exists(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

// An item or the key is a few hundred bytes.
constexpr size_t kMaxItemBytes = 1024 * 1024;

// False for nothing there; whatever stands there and is not an item is set aside.
bool readAll(const std::string& path, TesselCrypto::Bytes& bytes)
{
    std::string text;
    if (!TesselUtility::readStoredFile(path, kMaxItemBytes, text))
        return false;
    bytes.assign(text.begin(), text.end());
    return true;
}

} // namespace

TesselKeyStore::TesselKeyStore(std::string folder) : m_folder(std::move(folder))
{
    // An empty folder must stay empty: turned into "/" it would pass the empty() tests and put
    // items in the root directory.
    if (!m_folder.empty() && m_folder.back() != '/')
        m_folder += '/';
}

TesselKeyStore TesselKeyStore::standard()
{
    Korv::IO::Path::PathString8 documents;
    if (!Korv::IO::StorageDirectory::GetDocumentsDirectory(documents))
        return TesselKeyStore(std::string());
    return TesselKeyStore(documents + kFolderName);
}

std::string TesselKeyStore::itemPath(const std::string& identifier, const std::string& accessGroup) const
{
    // The line feed keeps the two parts apart: group "ab" with identifier "c" and group "a" with
    // "bc" would otherwise both hash "abc". Changing this form would leave existing items
    // unfindable.
    const std::string name = accessGroup + '\n' + identifier;
    return m_folder + TesselCrypto::sha256Hex(name.data(), name.size()) + ".item";
}

// The store's key: read from its file, or made (random) when the first item is written.
int TesselKeyStore::openCipher(bool create)
{
    // Once ready the cipher stays in the object, so later operations on the same store do not read
    // the key file again.
    if (m_cipher.ready())
        return kSuccess;
    if (m_folder.empty())
        return kIOError;
    const std::string keyPath = m_folder + "key";
    Bytes key;
    if (!readAll(keyPath, key))
    {
        if (!create)
            return kItemNotFound;
        // The folder has to exist before the key file can be written into it.
        if (!plat::PlayerFiles::makePrivateFolder(m_folder))
            return kIOError;
        key.resize(TesselCrypto::kKeySize);
        // The key is written with mustNotExist, so a key file that has appeared since the read is
        // kept and this call fails. Replacing it would make the items sealed with it undecodable.
        if (!TesselCrypto::randomBytes(key.data(), key.size()) || write(keyPath, key, true) != kSuccess)
            return kIOError;
    }
    // A key of the wrong length is reported, not replaced by a new one.
    if (key.size() != TesselCrypto::kKeySize)
        return kDecodeError;
    TesselCrypto::AesCbc::Failure failure;
    const bool made = m_cipher.init(key.data(), failure);
    // Wipes the key whether or not init succeeded; the volatile writes keep the compiler from
    // dropping stores to memory that is about to be freed.
    for (uint8_t& byte : key)
        *static_cast<volatile uint8_t*>(&byte) = 0;
    return made ? kSuccess : kIOError;
}

int TesselKeyStore::write(const std::string& path, const Bytes& data, bool mustNotExist)
{
    Korv::IO::ReplacementFile file;
    // The first failing step ends the chain, and only EEXIST is told apart, as a duplicate item.
    if (!file.Begin(path.c_str(), mustNotExist, kKeyFileMode) || !file.Write(data.data(), data.size()) || !file.Commit())
        return file.GetError() == EEXIST ? kDuplicateItem : kIOError;
    return kSuccess;
}

int TesselKeyStore::find(const std::string& identifier, const std::string& accessGroup)
{
    std::lock_guard<std::mutex> guard(s_lock);
    if (m_folder.empty())
        return kIOError;
    return exists(itemPath(identifier, accessGroup)) ? kSuccess : kItemNotFound;
}

int TesselKeyStore::add(const std::string& identifier, const std::string& accessGroup, const Bytes& data)
{
    std::lock_guard<std::mutex> guard(s_lock);
    if (const int status = openCipher(true); status != kSuccess)
        return status;
    Bytes block;
    if (!m_cipher.seal(data.data(), data.size(), block))
        return kIOError;
    // No separate existence check is needed: mustNotExist makes the write itself return
    // kDuplicateItem.
    return write(itemPath(identifier, accessGroup), block, true);
}

int TesselKeyStore::update(const std::string& identifier, const std::string& accessGroup, const Bytes& data)
{
    std::lock_guard<std::mutex> guard(s_lock);
    const std::string path = itemPath(identifier, accessGroup);
    if (m_folder.empty())
        return kIOError;
    // Checked before openCipher(true), so updating a missing item creates neither folder nor key.
    if (!exists(path))
        return kItemNotFound;
    if (const int status = openCipher(true); status != kSuccess)
        return status;
    Bytes block;
    if (!m_cipher.seal(data.data(), data.size(), block))
        return kIOError;
    return write(path, block, false);
}

int TesselKeyStore::copy(const std::string& identifier, const std::string& accessGroup, Bytes& data)
{
    std::lock_guard<std::mutex> guard(s_lock);
    if (m_folder.empty())
        return kIOError;
    Bytes block;
    // The item is read before the key, so a missing item gives kItemNotFound even in a store that
    // has no key yet.
    if (!readAll(itemPath(identifier, accessGroup), block))
        return kItemNotFound;
    if (const int status = openCipher(false); status != kSuccess)
        return status == kItemNotFound ? kDecodeError : status;
    return m_cipher.open(block.data(), block.size(), data) ? kSuccess : kDecodeError;
}

int TesselKeyStore::remove(const std::string& identifier, const std::string& accessGroup)
{
    std::lock_guard<std::mutex> guard(s_lock);
    if (m_folder.empty())
        return kIOError;
    if (::unlink(itemPath(identifier, accessGroup).c_str()) == 0)
        return kSuccess;
    return errno == ENOENT ? kItemNotFound : kIOError;
}
