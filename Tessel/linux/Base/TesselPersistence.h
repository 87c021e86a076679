#pragma once
// Small key-value stores that survive restarts: one per component (or purpose) and one for the
// application, each in one of four storages: the SDK's document, cache or temporary folder,
// or the keychain. A store keeps its values archived in memory and writes itself whole, as
// one keyed archive, half a second after the last change (so a burst of changes is one
// write), at once on request, and for every store when the application goes to the
// background. Its content may be encrypted (TesselEncryptor).
//
// Store files: <storage folder>/persistence/<identifier>.dat, mode 0600, in folders of mode
// 0700, replaced atomically. The archive holds "version" (101), "ecryption" (so spelled),
// "backUp", and "content" (a map of key to the value's own keyed archive) or, encrypted,
// "*content" (the encrypted keyed archive of that map).
//
// Data that cannot be read (damaged, another version, another key) restores as an empty
// store; the file (or keychain item) is first set aside as "<name>.bad", so the next save
// does not destroy it. A store whose values do not all read (a flipped bit inside one) keeps
// those that do, and its file is set aside whole the same way.
//
// Threads: stores are used from several threads; each store's operations hold its own
// recursive lock; the service holds its lock while it calls into a store, never the reverse.
// The delayed save runs on the main thread.

#include "TesselComponent.h"
#include "TesselMainRunLoop.h"

#include <plat/Value.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class TesselEncryptor;

enum TesselPersistenceStorage : int
{
    kTesselStorageDocument = 0,
    kTesselStorageCache = 1,
    kTesselStorageTemp = 2,
    kTesselStorageKeychain = 3,
};

// How a merge treats the target's entries.
enum TesselPersistenceMergePolicy : int
{
    kTesselMergeReplace = 0,    // the source's content replaces the target's
    kTesselMergeSourceWins = 1, // every source entry is copied over the target's
    kTesselMergeTargetWins = 2, // only the source entries the target lacks are added
};

class TesselPersistenceImpl : public TesselLogSource, public std::enable_shared_from_this<TesselPersistenceImpl>
{
public:
    using Bytes = plat::Value::Bytes;
    static constexpr int64_t kVersion = 101;
    static constexpr double kSaveDelay = 0.5; // seconds after the last change

    TesselPersistenceImpl(std::string identifier, int storage, std::shared_ptr<TesselEncryptor> encryptor,
                          plat::Value accessGroup);
    // A copy of the store's content, storage, encryptor and flags (not its access group)
    // under another identifier, marked changed.
    static std::shared_ptr<TesselPersistenceImpl> copyOf(TesselPersistenceImpl& store, const std::string& identifier);

    std::string getLogSourceTitle() const override { return "Persistence"; }

    // Loads the stored data.
    void restore();

    bool hasKey(const std::string& key);
    plat::Value getValue(const std::string& key);
    // The text stored under the key; absent when missing, absent with error lines when the
    // value is not a text.
    plat::Value getStringValue(const std::string& key);
    // The number's truth; false when missing, false with error lines when not a number.
    bool getBoolValue(const std::string& key);
    // An absent value removes the key. Setting the stored value again changes nothing.
    void setValue(const plat::Value& value, const std::string& key);
    // value, key, value, key, ... up to the first absent entry.
    void addEntries(const std::vector<plat::Value>& list);
    void addEntriesFromDictionary(const plat::Value& dictionary);
    // Empties the content and deletes the stored data (the store is not marked changed).
    void clean();
    // Saves now when changed.
    void synchronize();

    const std::string& identifier() const { return m_identifier; }
    int storage() const { return m_storage; }
    bool encryption();
    bool backUp();
    bool changed();
    // Not for keychain stores; rewrites the store in the new form.
    void setEncryption(bool encryption);
    // Document stores only; the flag follows with the next save.
    void setBackUp(bool backUp);
    // The target is not marked changed: the merged content goes out with its next change.
    void merge(TesselPersistenceImpl& source, int policy);

    // <storage path>/persistence/<identifier>.dat (the folder made when missing); "" when
    // there is none.
    static std::string getPersistencePath(const std::string& identifier, int storage);
    static bool existsWithIdentifier(const std::string& identifier, int storage, const plat::Value& accessGroup);
    static const char* storageName(int storage);

private:
    void flagChange();
    void putValue(const plat::Value& value, const std::string& key);
    bool savePersistenceData();
    void loadPersistenceData();
    void setAside(const Bytes& data, const std::string& why);
    std::map<std::string, Bytes> contentCopy();

    std::recursive_mutex m_lock; // guards everything below
    std::map<std::string, Bytes> m_content;
    std::string m_identifier;
    int m_storage;
    std::shared_ptr<TesselEncryptor> m_encryptor;
    bool m_encryption = false;
    bool m_backUp = false;
    bool m_changed = false;
    std::shared_ptr<TesselMainRunLoop::Timer> m_synchronizeTimer;
    plat::Value m_accessGroup;
};

using TesselPersistence = TesselPersistenceImpl;

// The component that hands out the stores: one object per identifier and storage, kept in its
// map from the setup stage until teardown.
class TesselPersistenceService : public TesselComponent
{
public:
    static constexpr const char* kComponentId = "com.korv.tessel.persistence";
    static constexpr const char* kApplicationIdentifier = "[APPLICATION]";
    static constexpr const char* kComponentPrefix = "[COMPONENT]";
    static constexpr const char* kAccessGroupSetting = "TesselKeychainAccessGroup";

    // The core's service (no activity check).
    static std::shared_ptr<TesselPersistenceService> getComponent();
    static std::shared_ptr<TesselPersistenceImpl> getAppPersistence(int storage);
    static std::shared_ptr<TesselPersistenceImpl> getPersistenceForTesselComponent(const std::string& componentId,
                                                                                   int storage);
    static void cleanPersistenceReferenceForTesselComponent(const std::string& componentId, int storage);
    // "document", "cache", "temp", "keychain"; null for others.
    static const char* persistenceStorageToName(int storage) { return TesselPersistenceImpl::storageName(storage); }

    virtual std::shared_ptr<TesselPersistenceImpl> getPersistence(const std::string& identifier, int storage) = 0;
    virtual void cleanPersistenceReference(const std::string& identifier, int storage) = 0;
    virtual void migratePersistence(const std::string& from, int storage, const std::string& to, int policy) = 0;
    virtual void synchronize() = 0;
    // Terminates the core, deletes every file of the SDK's folders and ends the process.
    virtual void wipeAllDataAndForceTerminate() = 0;
};

class TesselPersistenceServiceImpl : public TesselPersistenceService, public TesselLogSource
{
public:
    std::string getComponentId() const override { return kComponentId; }
    std::string getLogSourceTitle() const override { return "PersistenceService"; }
    void setup() override;
    void suspend() override;
    void teardown() override;

    std::shared_ptr<TesselPersistenceImpl> getPersistence(const std::string& identifier, int storage) override;
    void cleanPersistenceReference(const std::string& identifier, int storage) override;
    void migratePersistence(const std::string& from, int storage, const std::string& to, int policy) override;
    void synchronize() override;
    void wipeAllDataAndForceTerminate() override;

private:
    static std::string mapKey(const std::string& identifier, int storage);
    std::shared_ptr<TesselPersistenceImpl> loadPersistenceById(const std::string& identifier, int storage);
    std::shared_ptr<TesselPersistenceImpl> makeStore(const std::string& identifier, int storage);

    std::recursive_mutex m_lock; // guards the map, the encryptor and the access group
    std::map<std::string, std::shared_ptr<TesselPersistenceImpl>> m_stores;
    std::shared_ptr<TesselEncryptor> m_encryptor;
    plat::Value m_accessGroup;
    bool m_setUp = false;
};
