/*
 * Keeps named key-value stores in memory and saves each as one file or keychain item. Each value
 * is held as its own archive and decoded anew when asked for, so callers do not share objects with
 * the store. A change marks the store and starts a delayed save; synchronize saves at once, and
 * loading reverses the format and sets unreadable data aside. The service hands out one shared
 * store per identifier and storage once it is set up. Where both locks are needed, the service's
 * is taken before the store's.
 */
#include "TesselPersistence.h"

#include "TesselApplicationEnvironment.h"
#include "TesselBaseCore.h"
#include "TesselEncryptor.h"
#include "TesselKeychainWrapper.h"
#include "TesselLog.h"
#include "TesselUtility.h"

#include <KorvIO/ReplacementFile.h>
#include <plat/Bundle.h>
#include <plat/KeyedArchive.h>
#include <plat/PlayerFiles.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Octal: read and write for the owning user, nothing for anyone else.
constexpr int kStoreFileMode = 0600;
// Used for the keychain copy only; files are set aside by TesselUtility.
constexpr const char* kSetAsideSuffix = ".bad";

// Follows links and is true for anything that stands at the path, a folder included. A path that
// cannot be examined counts as not there, as does the empty path that getPersistencePath returns
// on failure.
bool fileExists(const std::string& path)
{
    struct stat info;
    return !path.empty() && ::stat(path.c_str(), &info) == 0;
}

// A store is a few KiB; anything larger is not one.
constexpr size_t kMaxStoreBytes = 16 * 1024 * 1024;

// False for nothing there; whatever stands there and is not a store file is set aside.
bool readFile(const std::string& path, plat::Value::Bytes& bytes)
{
    std::string text;
    if (path.empty() || !TesselUtility::readStoredFile(path, kMaxStoreBytes, text))
        return false;
    bytes.assign(text.begin(), text.end());
    return true;
}

bool writeFile(const std::string& path, const plat::Value::Bytes& bytes)
{
    Korv::IO::ReplacementFile file;
    // The chain stops at the first step that fails, so Commit is reached only after all bytes were
    // written.
    return !path.empty() && file.Begin(path.c_str(), false, kStoreFileMode) && file.Write(bytes.data(), bytes.size()) &&
           file.Commit();
}

// A key read from a file, fit for a log line: damage can make it any bytes of any length.
std::string printableKey(const std::string& key)
{
    // A key of 60 characters is shown as its first 48 and "...". Bytes outside printable ASCII,
    // line breaks among them, become '?', so a damaged key cannot break up the log line.
    constexpr size_t kLongest = 48;
    std::string text;
    for (size_t i = 0; i < key.size() && i < kLongest; ++i)
        text += key[i] >= 0x20 && key[i] < 0x7F ? key[i] : '?';
    return key.size() > kLongest ? text + "..." : text;
}

// Log formats print this with %s, which must not get the null that storageName returns for an
// unknown storage.
std::string storageText(int storage)
{
    const char* name = TesselPersistenceImpl::storageName(storage);
    return name ? name : "(null)";
}

} // namespace

// Store

TesselPersistenceImpl::TesselPersistenceImpl(std::string identifier, int storage, std::shared_ptr<TesselEncryptor> encryptor,
                                             plat::Value accessGroup)
    : m_identifier(std::move(identifier)), m_storage(storage), m_encryptor(std::move(encryptor)),
      m_accessGroup(std::move(accessGroup))
{
}

// Copies content and flags under the source's lock, so the copy is one consistent state. It starts
// out marked as changed, as nothing is stored under its identifier yet. flagChange has to run
// after make_shared: it takes a weak pointer to the copy, which would still be empty inside the
// constructor.
std::shared_ptr<TesselPersistenceImpl> TesselPersistenceImpl::copyOf(TesselPersistenceImpl& store, const std::string& identifier)
{
    std::lock_guard<std::recursive_mutex> guard(store.m_lock);
    auto copy = std::make_shared<TesselPersistenceImpl>(identifier, store.m_storage, store.m_encryptor, plat::Value());
    copy->m_content = store.m_content;
    copy->m_encryption = store.m_encryption;
    copy->m_backUp = store.m_backUp;
    copy->flagChange();
    return copy;
}

const char* TesselPersistenceImpl::storageName(int storage)
{
    switch (storage)
    {
    case kTesselStorageDocument: return "document";
    case kTesselStorageCache: return "cache";
    case kTesselStorageTemp: return "temp";
    case kTesselStorageKeychain: return "keychain";
    default: return nullptr;
    }
}

// Replaces what is in memory with what is stored, so changes not yet saved are lost.
// loadPersistenceData takes no lock of its own and relies on this one.
void TesselPersistenceImpl::restore()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    loadPersistenceData();
}

bool TesselPersistenceImpl::hasKey(const std::string& key)
{
    TesselLog::shared().trace(TesselLogLevel::kVerbose, this);
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_content.count(key) != 0;
}

plat::Value TesselPersistenceImpl::getValue(const std::string& key)
{
    TesselLog& log = TesselLog::shared();
    log.trace(TesselLogLevel::kVerbose, this);
    Bytes archived;
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        auto found = m_content.find(key);
        if (found == m_content.end())
            return plat::Value();
        // The bytes are copied so that decoding runs without the lock and does not hold up other
        // threads.
        archived = found->second;
    }
    plat::Value value;
    std::string error;
    // An archive that does not decode is logged and reads as absent, so hasKey can be true for a
    // key that yields no value here.
    if (!plat::KeyedUnarchiver::unarchiveRoot(archived.data(), archived.size(), value, error))
    {
        log.writeBy(TesselLogLevel::kError, this, "Cannot unarchive value for key %s in persistence id[%s]: %s", key.c_str(),
                    m_identifier.c_str(), error.c_str());
        return plat::Value();
    }
    return value;
}

plat::Value TesselPersistenceImpl::getStringValue(const std::string& key)
{
    const plat::Value value = getValue(key);
    // Absent passes through as the normal answer for a missing key; any other type is logged and
    // also reported as absent.
    if (value.isAbsent() || value.isString())
        return value;
    TesselLog& log = TesselLog::shared();
    log.writeBy(TesselLogLevel::kDebug, this, "Value is %s", value.description().c_str());
    log.writeBy(TesselLogLevel::kFatal, this, "Invalid value type for getStringValue call");
    return plat::Value();
}

// Any number is accepted, not only a boolean. A missing key, a wrong type and a stored false all
// give false; hasKey tells the first from the last.
bool TesselPersistenceImpl::getBoolValue(const std::string& key)
{
    const plat::Value value = getValue(key);
    if (value.isAbsent())
        return false;
    if (value.isNumber())
        return value.asBool();
    TesselLog& log = TesselLog::shared();
    log.writeBy(TesselLogLevel::kDebug, this, "Value is %s", value.description().c_str());
    log.writeBy(TesselLogLevel::kFatal, this, "Invalid value type for getBoolValue call");
    return false;
}

void TesselPersistenceImpl::setValue(const plat::Value& value, const std::string& key)
{
    TesselLog& log = TesselLog::shared();
    log.trace(TesselLogLevel::kVerbose, this);
    if (key.empty())
    {
        log.writeBy(TesselLogLevel::kDebug, this, "Key %s is invalid", key.c_str());
        log.writeBy(TesselLogLevel::kFatal, this, "Cannot accept an invalid string as key");
        return;
    }
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    // Setting an absent value removes the key. Removing a key that is not there changes nothing
    // and starts no save.
    if (value.isAbsent())
    {
        if (m_content.erase(key) != 0)
            flagChange();
        return;
    }
    if (!plat::KeyedArchiver::canArchive(value))
    {
        log.writeBy(TesselLogLevel::kDebug, this, "Value %s does not conform to protocol", value.description().c_str());
        log.writeBy(TesselLogLevel::kFatal, this, "Cannot archive value; must conform to NSCoding protocol");
        return;
    }
    putValue(value, key);
}

// Expects the caller to hold m_lock and to have checked key and value. An empty archive means
// archiving failed, and the old value stays.
void TesselPersistenceImpl::putValue(const plat::Value& value, const std::string& key)
{
    Bytes archived = plat::KeyedArchiver::archiveRoot(value);
    if (archived.empty())
        return;
    auto found = m_content.find(key);
    // Equality is judged on the archived bytes, so storing the same value again neither marks the
    // store as changed nor puts off a save that is waiting.
    if (found != m_content.end() && found->second == archived)
        return;
    m_content[key] = std::move(archived);
    flagChange();
}

void TesselPersistenceImpl::addEntries(const std::vector<plat::Value>& list)
{
    TesselLog& log = TesselLog::shared();
    log.trace(TesselLogLevel::kAll, this);
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    // The list alternates value and key, value first: index 0 goes under the key at index 1, index
    // 2 under that at 3. An absent item ends the list early, and a last value without a key is
    // ignored.
    for (size_t i = 0; i + 1 < list.size() && !list[i].isAbsent() && !list[i + 1].isAbsent(); i += 2)
    {
        if (!plat::KeyedArchiver::canArchive(list[i]))
        {
            log.writeBy(TesselLogLevel::kFatal, this,
                        "Invalid value in TesselPersistenceImpl::addEntries at index %d, expect conforming NSCoding protocol",
                        static_cast<int>(i));
            // The first bad pair stops the call, but the pairs before it are already in the store.
            // addEntriesFromDictionary differs: it skips a bad entry and goes on.
            return;
        }
        if (!TesselUtility::validString(list[i + 1]))
        {
            log.writeBy(TesselLogLevel::kFatal, this,
                        "Invalid key in TesselPersistenceImpl::addEntries at index %d, not a valid string",
                        static_cast<int>(i + 1));
            return;
        }
        putValue(list[i], list[i + 1].asString());
    }
}

void TesselPersistenceImpl::addEntriesFromDictionary(const plat::Value& dictionary)
{
    TesselLog& log = TesselLog::shared();
    log.trace(TesselLogLevel::kAll, this);
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    for (const auto& [key, value] : dictionary.asDictionary())
    {
        if (key.empty())
        {
            log.writeBy(TesselLogLevel::kDebug, this, "Key %s is invalid", key.c_str());
            log.writeBy(TesselLogLevel::kError, this,
                        "Invalid key in TesselPersistenceImpl::addEntriesInDictionary, not a string, skip it");
            continue;
        }
        if (!plat::KeyedArchiver::canArchive(value))
        {
            log.writeBy(TesselLogLevel::kDebug, this, "Value %s is invalid for key %s", value.description().c_str(), key.c_str());
            log.writeBy(TesselLogLevel::kError, this,
                        "Invalid value for key in TesselPersistenceImpl::addEntriesInDictionary, expect conforming NSCoding "
                        "protocol, skip it");
            continue;
        }
        putValue(value, key);
    }
}

// Empties the store in memory and deletes what is stored for it, without waiting for a save. The
// store object remains usable afterwards.
void TesselPersistenceImpl::clean()
{
    TesselLog& log = TesselLog::shared();
    log.trace(TesselLogLevel::kVerbose, this);
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_content.clear();
    if (m_storage == kTesselStorageKeychain)
    {
        TesselKeychainWrapper::cleanWithIdentifier(m_identifier, m_accessGroup);
        return;
    }
    const std::string path = getPersistencePath(m_identifier, m_storage);
    // A store that was never saved has no file, and that is no error; only a file that resists
    // deletion is logged.
    if (fileExists(path) && ::unlink(path.c_str()) != 0)
        log.writeBy(TesselLogLevel::kError, this, "Fail to clean persistence file for id[%s] in storage %s",
                    m_identifier.c_str(), storageText(m_storage).c_str());
}

// Each change cancels the waiting save and starts the delay again, so a run of changes ends in one
// write, kSaveDelay after the last of them.
void TesselPersistenceImpl::flagChange()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_changed = true;
    if (m_synchronizeTimer)
        m_synchronizeTimer->cancel();
    // The timer holds the store weakly and does not keep it alive. A store released before the
    // delay is over is not saved by it, so whoever drops the last reference has to call
    // synchronize first. The store must be owned by a shared_ptr for this to work.
    const std::weak_ptr<TesselPersistenceImpl> weak = weak_from_this();
    m_synchronizeTimer = TesselMainRunLoop::schedule(kSaveDelay, [weak] {
        if (std::shared_ptr<TesselPersistenceImpl> store = weak.lock())
            store->synchronize();
    });
}

void TesselPersistenceImpl::synchronize()
{
    TesselLog::shared().trace(TesselLogLevel::kVerbose, this);
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    // A store that was only read is not written again. When a save fails the mark stays, so the
    // next call tries once more.
    if (!m_changed)
        return;
    // No file attribute keeps a file out of backups here: the backup flag travels in the
    // archive only.
    if (m_synchronizeTimer)
    {
        // This save covers the changes the timer was waiting for; left running, it would only call
        // in again.
        m_synchronizeTimer->cancel();
        m_synchronizeTimer.reset();
    }
    savePersistenceData();
}

// Writes an outer archive with the version, the two flags and the content. Each value goes in as a
// data object holding its own archive, which lets loading check the values one by one. The caller
// holds m_lock.
bool TesselPersistenceImpl::savePersistenceData()
{
    TesselLog& log = TesselLog::shared();
    plat::Value::Dictionary content;
    for (const auto& [key, archived] : m_content)
        content[key] = plat::Value::data(archived);

    plat::KeyedArchiver archiver;
    archiver.encodeInt("version", kVersion);
    // The spelling of this key is part of the stored format. loadPersistenceData reads the same
    // word, so changing it on one side alone would make encrypted stores load as plain ones.
    archiver.encodeBool("ecryption", m_encryption);
    archiver.encodeBool("backUp", m_backUp);
    bool built = true;
    if (m_encryption)
    {
        // The whole dictionary is archived and then encrypted as one block, names of the keys
        // included. Version and flags stay readable outside it, as loading needs them before it
        // can decrypt.
        const Bytes inner = plat::KeyedArchiver::archiveRoot(plat::Value::dictionary(std::move(content)));
        // Without an encryptor, or when encryption fails, nothing is written at all. The content
        // is not saved in plain form instead, and what was stored before is left alone.
        const std::optional<Bytes> sealed = m_encryptor ? m_encryptor->encrypt(inner) : std::nullopt;
        built = sealed.has_value();
        if (sealed)
            archiver.encodeObject("*content", plat::Value::data(*sealed));
    }
    else
    {
        archiver.encodeObject("content", plat::Value::dictionary(std::move(content)));
    }
    const Bytes archive = built ? archiver.finish() : Bytes();

    bool saved = false;
    if (!archive.empty())
    {
        saved = m_storage == kTesselStorageKeychain ? TesselKeychainWrapper::writeData(archive, m_identifier, m_accessGroup)
                                                    : writeFile(getPersistencePath(m_identifier, m_storage), archive);
    }
    if (!saved)
    {
        log.writeBy(TesselLogLevel::kError, this, "Fail to save persistence file for id[%s] in storage %s",
                    m_identifier.c_str(), storageText(m_storage).c_str());
        return false;
    }
    // Cleared only after the write succeeded; each failure above leaves the store marked as
    // changed.
    m_changed = false;
    log.writeBy(TesselLogLevel::kDebug, this, "Synchronize persistence for id[%s] in storage %s", m_identifier.c_str(),
                storageText(m_storage).c_str());
    return true;
}

// Goes from outer archive to version, flags, content and then each single value, and sets the
// stored data aside at the first level that does not read. Data that is missing is no error and
// leaves an empty store. The caller holds m_lock.
void TesselPersistenceImpl::loadPersistenceData()
{
    TesselLog& log = TesselLog::shared();
    Bytes data;
    bool found = false;
    if (m_storage == kTesselStorageKeychain)
    {
        if (TesselKeychainWrapper::existsWithIdentifier(m_identifier, m_accessGroup))
        {
            std::optional<Bytes> item = TesselKeychainWrapper::readDataWithIdentifier(m_identifier, m_accessGroup);
            found = item.has_value();
            if (item)
                data = std::move(*item);
        }
    }
    else
    {
        found = readFile(getPersistencePath(m_identifier, m_storage), data);
    }
    // Cleared before anything is judged, so each early return below leaves an empty store and not
    // the content from before.
    m_content.clear();
    if (!found)
    {
        log.writeBy(TesselLogLevel::kDebug, this, "No persistence file for id[%s] to restore from storage %s",
                    m_identifier.c_str(), storageText(m_storage).c_str());
        return;
    }

    plat::KeyedUnarchiver unarchiver;
    std::string error;
    const bool opened = unarchiver.open(data.data(), data.size(), error);
    // Data that does not open gets version 0 but skips the version check below, as that asks for
    // opened too. It ends with an absent content and is reported as invalid, not as another
    // version.
    const int64_t version = opened ? unarchiver.decodeInt("version") : 0;
    if (opened && version != kVersion)
    {
        log.writeBy(TesselLogLevel::kInfo, this,
                    "Incompatible persistence data with version %d found for id[%s] from storage %s, expect version %d, skip it",
                    static_cast<int>(version), m_identifier.c_str(), storageText(m_storage).c_str(),
                    static_cast<int>(kVersion));
        setAside(data, "is of another version");
        return;
    }

    plat::Value content;
    if (opened)
    {
        // The flags are taken over from the stored data, so the next save uses the form the store
        // was found in.
        m_encryption = unarchiver.decodeBool("ecryption");
        m_backUp = unarchiver.decodeBool("backUp");
        if (m_encryption)
        {
            plat::Value sealed;
            std::optional<Bytes> inner;
            // If the block is missing, is not data, or cannot be decrypted, inner stays empty and
            // content stays absent, which the check for a dictionary below turns into a failed
            // load.
            if (unarchiver.decodeObject("*content", sealed, error) && sealed.isData() && m_encryptor)
                inner = m_encryptor->decrypt(sealed.asData());
            if (inner)
                plat::KeyedUnarchiver::unarchiveRoot(inner->data(), inner->size(), content, error);
        }
        else
        {
            unarchiver.decodeObject("content", content, error);
        }
    }
    bool valid = content.isDictionary();
    // One entry that is not data rejects the whole content: it means the layout is not that of a
    // store, unlike a single damaged value, which is handled further down.
    for (const auto& [key, archived] : content.asDictionary())
        valid = valid && archived.isData();
    if (!valid)
    {
        log.writeBy(TesselLogLevel::kError, this, "Fail to load persistence file for id[%s] in storage %s, invalid content",
                    m_identifier.c_str(), storageText(m_storage).c_str());
        setAside(data, "holds no content that reads");
        return;
    }
    // Every value is read once now, not first when asked for: a store that cannot be read
    // whole (a flipped bit inside one value) keeps the values that read, and the whole file as
    // it was is set aside before the next save writes the store without the others.
    std::string unreadable;
    for (const auto& [key, archived] : content.asDictionary())
    {
        plat::Value value;
        std::string why;
        // The decoded value is thrown away; it only proves that the bytes read. The store keeps
        // the archived form.
        if (plat::KeyedUnarchiver::unarchiveRoot(archived.asData().data(), archived.asData().size(), value, why))
            m_content[key] = archived.asData();
        else
            unreadable += (unreadable.empty() ? "" : ", ") + printableKey(key);
    }
    if (!unreadable.empty())
        setAside(data, "cannot be read whole (the values of " + unreadable + " do not read); the others are kept");
    log.writeBy(TesselLogLevel::kDebug, this, "Persistence file for id[%s] restored from storage %s", m_identifier.c_str(),
                storageText(m_storage).c_str());
}

// Unreadable data stays where a person can recover it: the next save would overwrite it. A
// store file is moved aside whole, as it was, and named with why.
void TesselPersistenceImpl::setAside(const Bytes& data, const std::string& why)
{
    TesselLog& log = TesselLog::shared();
    // A file is handed to TesselUtility by its path. A keychain item is instead written a second
    // time from the bytes already read, under the identifier with the suffix: "app" goes to
    // "app.bad".
    if (m_storage != kTesselStorageKeychain)
    {
        TesselUtility::setAsideStoredFile(getPersistencePath(m_identifier, m_storage),
                                          "(the store of id[" + m_identifier + "] in storage " +
                                              storageText(m_storage) + ") " + why);
        return;
    }
    const std::string where = m_identifier + kSetAsideSuffix;
    if (TesselKeychainWrapper::writeData(data, where, m_accessGroup))
        log.writeBy(TesselLogLevel::kError, this,
                    "Unreadable persistence data for id[%s] in storage %s (%s) set aside as %s", m_identifier.c_str(),
                    storageText(m_storage).c_str(), why.c_str(), where.c_str());
    else
        log.writeBy(TesselLogLevel::kError, this,
                    "Cannot set aside unreadable persistence data for id[%s] in storage %s (%s)", m_identifier.c_str(),
                    storageText(m_storage).c_str(), why.c_str());
}

bool TesselPersistenceImpl::encryption()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_encryption;
}

bool TesselPersistenceImpl::backUp()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_backUp;
}

bool TesselPersistenceImpl::changed()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_changed;
}

void TesselPersistenceImpl::setEncryption(bool encryption)
{
    TesselLog::shared().trace(TesselLogLevel::kAll, this);
    // Checked before the flag is touched, so a keychain store keeps the flag it has.
    if (m_storage == kTesselStorageKeychain)
    {
        TesselLog::shared().writeBy(TesselLogLevel::kFatal, this, "Error: Encryption flag not supported for storage: %s",
                                    storageText(m_storage).c_str());
        return;
    }
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (encryption == m_encryption)
        return;
    // Only the flag changes here, since the content in memory is the same either way. Marking the
    // store as changed makes the next save write it in the new form.
    m_encryption = encryption;
    flagChange();
}

void TesselPersistenceImpl::setBackUp(bool backUp)
{
    TesselLog::shared().trace(TesselLogLevel::kAll, this);
    // The backup flag is accepted for document storage only; other storages log the error and keep
    // their flag.
    if (m_storage != kTesselStorageDocument)
    {
        TesselLog::shared().writeBy(TesselLogLevel::kFatal, this, "Error: Backup flag not supported for storage: %s",
                                    storageText(m_storage).c_str());
        return;
    }
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_backUp = backUp;
}

// Gives merge a snapshot of another store, so that it need not hold that store's lock while it
// works.
std::map<std::string, TesselPersistenceImpl::Bytes> TesselPersistenceImpl::contentCopy()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_content;
}

void TesselPersistenceImpl::merge(TesselPersistenceImpl& source, int policy)
{
    TesselLog::shared().trace(TesselLogLevel::kAll, this);
    // Taken before this store's own lock. The two locks are not held together here, so two stores
    // merging into each other on two threads cannot block one another.
    const std::map<std::string, Bytes> entries = source.contentCopy();
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    // With a target of a: 1, c: 4 and a source of a: 2, b: 3, replacing gives a: 2, b: 3; source
    // wins gives a: 2, b: 3, c: 4; target wins gives a: 1, b: 3, c: 4. An unknown policy changes
    // nothing.
    switch (policy)
    {
    case kTesselMergeReplace: m_content = entries; break;
    case kTesselMergeSourceWins:
        for (const auto& [key, archived] : entries)
            m_content[key] = archived;
        break;
    // map::insert leaves keys that are already present untouched, which is what lets the target
    // win.
    case kTesselMergeTargetWins: m_content.insert(entries.begin(), entries.end()); break;
    default: break;
    }
}

// Gives <base>/persistence/<identifier>.dat and makes the folder on the way, even when the caller
// only asks whether a file exists. Each failure gives an empty path, which the file helpers above
// treat as nothing there. Keychain stores have no path, so callers branch on the storage first.
std::string TesselPersistenceImpl::getPersistencePath(const std::string& identifier, int storage)
{
    if (identifier.empty())
        return {};
    std::shared_ptr<TesselApplicationEnvironment> environment = TesselApplicationEnvironment::getComponent();
    std::string base;
    switch (storage)
    {
    // The environment component may be missing; the base is then empty and so is the path.
    case kTesselStorageDocument: base = environment ? environment->getDocumentPath() : ""; break;
    case kTesselStorageCache: base = environment ? environment->getCachePath() : ""; break;
    case kTesselStorageTemp: base = environment ? environment->getTempPath() : ""; break;
    default:
        TesselLog::shared().writeTitle(TesselLogLevel::kFatal, "Persistence",
                                       "Error: Can't get persistence path for storage: %s", storageText(storage).c_str());
        return {};
    }
    if (base.empty())
        return {};
    const std::string folder = base + "/persistence";
    if (!plat::PlayerFiles::makePrivateFolder(folder))
    {
        TesselLog::shared().writeTitle(TesselLogLevel::kError, "Persistence",
                                       "Cannot create persistence folder for id[%s] in storage %s on path %s for error %s",
                                       identifier.c_str(), storageText(storage).c_str(), folder.c_str(), std::strerror(errno));
        return {};
    }
    return folder + "/" + identifier + ".dat";
}

// Only looks for stored data. A store that is in memory but was never saved does not count.
bool TesselPersistenceImpl::existsWithIdentifier(const std::string& identifier, int storage, const plat::Value& accessGroup)
{
    if (storage == kTesselStorageKeychain)
        return TesselKeychainWrapper::existsWithIdentifier(identifier, accessGroup);
    return fileExists(getPersistencePath(identifier, storage));
}

// Service: class-level entries

std::shared_ptr<TesselPersistenceService> TesselPersistenceService::getComponent()
{
    // Asks for an existing core only, so without one this gives null, which the helpers below pass
    // on.
    std::shared_ptr<TesselBaseCore> core = TesselBaseCore::existingInstance();
    return core ? core->persistenceService() : nullptr;
}

std::shared_ptr<TesselPersistenceImpl> TesselPersistenceService::getAppPersistence(int storage)
{
    std::shared_ptr<TesselPersistenceService> service = getComponent();
    return service ? service->getPersistence(kApplicationIdentifier, storage) : nullptr;
}

std::shared_ptr<TesselPersistenceImpl> TesselPersistenceService::getPersistenceForTesselComponent(const std::string& componentId,
                                                                                                  int storage)
{
    if (componentId.empty())
    {
        TesselLog::shared().writeTitle(TesselLogLevel::kFatal, "PersistenceService",
                                       "Invalid componentId %s for component persistence", componentId.c_str());
        return nullptr;
    }
    std::shared_ptr<TesselPersistenceService> service = getComponent();
    // The prefix keeps a component's store apart from an application store of the same name.
    return service ? service->getPersistence(kComponentPrefix + componentId, storage) : nullptr;
}

void TesselPersistenceService::cleanPersistenceReferenceForTesselComponent(const std::string& componentId, int storage)
{
    if (componentId.empty())
    {
        TesselLog::shared().writeTitle(TesselLogLevel::kFatal, "PersistenceService",
                                       "Invalid componentId %s for component persistence", componentId.c_str());
        return;
    }
    if (std::shared_ptr<TesselPersistenceService> service = getComponent())
        service->cleanPersistenceReference(kComponentPrefix + componentId, storage);
}

// Service

std::string TesselPersistenceServiceImpl::mapKey(const std::string& identifier, int storage)
{
    // The storage number is part of the key, so the same identifier in two storages is two
    // separate stores.
    return identifier + "-" + std::to_string(storage);
}

void TesselPersistenceServiceImpl::setup()
{
    TesselLog::shared().trace(TesselLogLevel::kAll, this);
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    // Starts with an empty map: stores handed out earlier still work for those who hold them, but
    // the service no longer knows them and will not save them.
    m_stores.clear();
    m_encryptor = std::make_shared<TesselEncryptor>();
    m_accessGroup = plat::Bundle::infoValue(kAccessGroupSetting);
    if (!TesselUtility::validString(m_accessGroup))
    {
        TesselLog::shared().writeBy(TesselLogLevel::kWarn, this,
                                    "Warning: No entry for \"TesselKeychainAccessGroup\" in main bundle. Keychain persistence "
                                    "won't be shared across apps.");
        // A setting that is not a usable string is replaced by an absent value, so the stores get
        // either a proper group or none.
        m_accessGroup = plat::Value();
    }
    m_setUp = true;
}

void TesselPersistenceServiceImpl::suspend()
{
    // Saves now instead of waiting for the delay timers of the single stores.
    synchronize();
}

void TesselPersistenceServiceImpl::teardown()
{
    // Must come before the map is cleared. The save timers hold the stores weakly, so a store
    // owned only by the map would vanish with its waiting changes.
    synchronize();
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_stores.clear();
    m_setUp = false;
}

void TesselPersistenceServiceImpl::synchronize()
{
    TesselLog::shared().trace(TesselLogLevel::kAll, this);
    // Held while each store takes its own lock and writes, so requests for stores wait until all
    // are saved.
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    for (auto& [key, store] : m_stores)
        store->synchronize();
}

// Creates an empty store without looking at the storage; reading it in is left to the caller, who
// also holds m_lock.
std::shared_ptr<TesselPersistenceImpl> TesselPersistenceServiceImpl::makeStore(const std::string& identifier, int storage)
{
    auto store = std::make_shared<TesselPersistenceImpl>(identifier, storage, m_encryptor, m_accessGroup);
    // Before the setup stage there is no map: the store is handed out but not kept.
    if (m_setUp)
        m_stores[mapKey(identifier, storage)] = store;
    return store;
}

// Looks in the map first and then in the storage, and gives null when neither has the store. The
// map comes first because its object may hold changes not saved yet. Before the setup stage
// nothing is kept, so each call reads the storage into an object of its own. The caller holds
// m_lock.
std::shared_ptr<TesselPersistenceImpl> TesselPersistenceServiceImpl::loadPersistenceById(const std::string& identifier,
                                                                                         int storage)
{
    auto found = m_stores.find(mapKey(identifier, storage));
    if (found != m_stores.end())
        return found->second;
    if (!TesselPersistenceImpl::existsWithIdentifier(identifier, storage, m_accessGroup))
        return nullptr;
    std::shared_ptr<TesselPersistenceImpl> store = makeStore(identifier, storage);
    // The store is already in the map at this point, but the service lock keeps others from
    // fetching it before its content is loaded.
    store->restore();
    return store;
}

std::shared_ptr<TesselPersistenceImpl> TesselPersistenceServiceImpl::getPersistence(const std::string& identifier, int storage)
{
    TesselLog::shared().trace(TesselLogLevel::kAll, this);
    if (identifier.empty())
    {
        TesselLog::shared().writeBy(TesselLogLevel::kFatal, this, "Invalid identifier %s for persistence", identifier.c_str());
        return nullptr;
    }
    // Held over lookup and creation, so two threads asking for the same new store do not each make
    // one.
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (std::shared_ptr<TesselPersistenceImpl> store = loadPersistenceById(identifier, storage))
        return store;
    // Nothing is written until the new store changes.
    return makeStore(identifier, storage);
}

void TesselPersistenceServiceImpl::cleanPersistenceReference(const std::string& identifier, int storage)
{
    TesselLog::shared().trace(TesselLogLevel::kAll, this);
    if (identifier.empty())
    {
        TesselLog::shared().writeBy(TesselLogLevel::kFatal, this, "Invalid identifier %s for persistence", identifier.c_str());
        return;
    }
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    // Only forgets the object. Stored data stays, those who hold the store keep using it, and the
    // next request reads the storage into a new object.
    m_stores.erase(mapKey(identifier, storage));
}

// Brings the content of one identifier to another within the same storage. If both exist, the
// target is merged by the policy; if only the source exists, it is copied; if the source is
// missing, only the replace policy has an effect and clears the target.
void TesselPersistenceServiceImpl::migratePersistence(const std::string& from, int storage, const std::string& to, int policy)
{
    TesselLog::shared().trace(TesselLogLevel::kAll, this);
    if (from.empty() || to.empty())
    {
        TesselLog::shared().writeBy(TesselLogLevel::kFatal, this, "Invalid identifiers %s or %s for persistence", from.c_str(),
                                    to.c_str());
        return;
    }
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (std::shared_ptr<TesselPersistenceImpl> source = loadPersistenceById(from, storage))
    {
        if (std::shared_ptr<TesselPersistenceImpl> target = loadPersistenceById(to, storage))
        {
            target->merge(*source, policy);
            return;
        }
        // The policy is not asked here, because with no target there is nothing to win or be
        // replaced.
        std::shared_ptr<TesselPersistenceImpl> copy = TesselPersistenceImpl::copyOf(*source, to);
        if (m_setUp)
            m_stores[mapKey(to, storage)] = copy;
        // Saves at once and stops the timer that copyOf started. Before the setup stage this is
        // also the only chance: the copy is not in the map and is released on return.
        copy->synchronize();
        return;
    }
    // The source's data is never deleted; an absent source replacing the target empties it.
    if (policy != kTesselMergeReplace)
        return;
    // Fetched before its entry is erased, so that a store others already hold is the very object
    // that gets emptied.
    std::shared_ptr<TesselPersistenceImpl> target = loadPersistenceById(to, storage);
    m_stores.erase(mapKey(to, storage));
    if (!target)
        target = std::make_shared<TesselPersistenceImpl>(to, storage, m_encryptor, m_accessGroup);
    target->clean();
}

// Deletes the content of the three application folders and ends the process; it does not return.
// Keychain items are not touched.
void TesselPersistenceServiceImpl::wipeAllDataAndForceTerminate()
{
    TesselLog::shared().trace(TesselLogLevel::kVerbose, this);
    std::string folders[3];
    if (std::shared_ptr<TesselApplicationEnvironment> environment = TesselApplicationEnvironment::getComponent())
    {
        // Read before the core is told to terminate, as the environment component may not be
        // available afterwards. Without it the names stay empty and the loop skips them.
        folders[0] = environment->getDocumentPath();
        folders[1] = environment->getTempPath();
        folders[2] = environment->getCachePath();
    }
    // Comes before the deletion, so that files still written while the components shut down are
    // deleted too.
    if (std::shared_ptr<TesselBaseCore> core = TesselBaseCore::getInstance())
        core->onApplicationTerminate();

    std::fprintf(stderr, "!!! Wipe begin !!!\n");
    const char* announcements[3] = {"Clearing DOC folder", "Clearing TEMP folder", "Clearing CACHE folder"};
    for (int i = 0; i < 3; ++i)
    {
        std::fprintf(stderr, "%s\n", announcements[i]);
        std::error_code error;
        if (folders[i].empty() || !std::filesystem::is_directory(folders[i], error))
            continue;
        // Removes what is in the folder but not the folder itself.
        for (const auto& entry : std::filesystem::directory_iterator(folders[i], error))
        {
            // One entry that cannot be deleted is reported and the loop goes on with the next.
            std::error_code removeError;
            std::filesystem::remove_all(entry.path(), removeError);
            if (removeError)
                std::fprintf(stderr, "Failed to delete file %s\n", entry.path().filename().c_str());
        }
    }
    std::fprintf(stderr, "!!! Wipe complete.  Force terminating the application !!!\n");
    std::fflush(stderr);
    std::exit(0);
}
