// Persisted stores: the delayed save, restoring, the file format as other tools read and write
// it, encryption as OpenSSL's command line opens it, unreadable stores set aside, file modes,
// and the store and service operations.

#include "TesselPersistence.h"

#include "TesselApplicationEnvironment.h"
#include "TesselEncryptor.h"
#include "TesselLogCapture.h"
#include "TesselSandbox.h"
#include "TesselUtility.h"

#include "PythonCheck.h"

#include <plat/KeyedArchive.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using plat::Value;
using tesseltest::TesselLogCapture;
using tesseltest::TesselSandbox;

// A key the services keep in the preferences (any other is damage).
const std::string kPreference = TesselUtility::kUserDefaultsKeys[2];

Value::Bytes readBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return Value::Bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

void writeBytes(const std::string& path, const Value::Bytes& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

unsigned modeOf(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 0777 : 0;
}

std::string run(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r"))
    {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        if (pclose(pipe) != 0)
            return {};
    }
    return out;
}

// A launched SDK with the application's document store at hand.
class TesselPersistenceTest : public ::testing::Test
{
protected:
    void SetUp() override { sandbox.launch(); }

    std::shared_ptr<TesselPersistenceImpl> appStore(int storage = kTesselStorageDocument)
    {
        return TesselPersistenceService::getAppPersistence(storage);
    }
    std::string pathOf(int storage = kTesselStorageDocument)
    {
        return TesselPersistenceImpl::getPersistencePath(TesselPersistenceService::kApplicationIdentifier, storage);
    }
    // The SDK of the next start: a new core, launched.
    void restart()
    {
        sandbox.terminate();
        TesselBaseCore::revive();
        sandbox.launch();
    }

    TesselSandbox sandbox;
};

// Ten changes 0.1 s apart are one write, 0.5 s after the last; the value is there after a
// restart.
TEST_F(TesselPersistenceTest, SavedOnceHalfASecondAfterTheLastChange)
{
    TesselLogCapture log;
    std::shared_ptr<TesselPersistenceImpl> store = appStore();
    const std::string path = pathOf();
    for (int i = 0; i < 10; ++i)
    {
        store->setValue(Value::fromInt(i), "laps");
        sandbox.advance(0.1);
    }
    EXPECT_FALSE(std::filesystem::exists(path));
    sandbox.advance(0.39);
    EXPECT_FALSE(std::filesystem::exists(path));
    sandbox.advance(0.02);
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(log.count("Synchronize persistence for id[[APPLICATION]]"), 1u);

    // The same value again, or removing a missing key, changes nothing and writes nothing.
    store->setValue(Value::fromInt(9), "laps");
    store->setValue(Value(), "missing");
    EXPECT_FALSE(store->changed());
    sandbox.advance(1.0);
    EXPECT_EQ(log.count("Synchronize persistence"), 1u);

    restart();
    EXPECT_EQ(appStore()->getValue("laps"), Value::fromLongLong(9));
}

// The background saves every changed store at once.
TEST_F(TesselPersistenceTest, TheBackgroundSavesAtOnce)
{
    appStore()->setValue(Value::string("Velmor"), "name");
    sandbox.background();
    EXPECT_TRUE(std::filesystem::exists(pathOf()));
    EXPECT_FALSE(appStore()->changed());
}

TEST_F(TesselPersistenceTest, FoldersAndFilesAreTheUsersAlone)
{
    appStore()->setValue(Value::string("x"), "k");
    appStore()->synchronize();
    const std::string path = pathOf();
    std::shared_ptr<TesselApplicationEnvironment> environment = TesselApplicationEnvironment::getComponent();
    EXPECT_EQ(modeOf(path), 0600u);
    EXPECT_EQ(modeOf(std::filesystem::path(path).parent_path()), 0700u);
    EXPECT_EQ(modeOf(environment->getDocumentPath()), 0700u);
    EXPECT_EQ(modeOf(environment->getTempPath()), 0700u);
    EXPECT_EQ(environment->getDocumentPath(), sandbox.documents + "/Tessel/live");
    EXPECT_EQ(environment->getTempPath(), sandbox.caches + "/Tessel/live/temp");
}

// Python's plistlib reads the store we write, and we restore a store it wrote.
TEST_F(TesselPersistenceTest, PythonAgreesOnTheStoreFormat)
{
    if (!plattest::HavePython())
        GTEST_SKIP() << "no python3";
    const std::string decode = std::string(plattest::kPythonUnarchive) +
                               "def value(data):\n"
                               "  a,r=unarchive(data)\n"
                               "  return r(a['$top']['root'])\n"
                               "a,r=unarchive(open(sys.argv[1],'rb').read())\n"
                               "top=a['$top']\n"
                               "content=r(top['content'])\n"
                               "print(top['version'],top['ecryption'],top['backUp'],"
                               "{k:value(v) for k,v in sorted(content.items())})\n";
    appStore()->setValue(Value::string("Velmor"), "name");
    appStore()->setValue(Value::array({Value::fromInt(1), Value::fromBool(true)}), "list");
    appStore()->synchronize();
    std::string output;
    ASSERT_TRUE(plattest::RunPython(decode, pathOf(), output));
    EXPECT_EQ(output, "101 False False {'list': [1, True], 'name': 'Velmor'}");

    const char* encode =
        "import plistlib,sys\nU=plistlib.UID\n"
        "def archive(top,objs):\n"
        "  return plistlib.dumps({'$archiver':'NSKeyedArchiver','$version':100000,'$top':top,'$objects':objs},"
        "fmt=plistlib.FMT_BINARY)\n"
        "value=archive({'root':U(1)},['$null','from python'])\n"
        "D={'$classname':'NSMutableDictionary','$classes':['NSMutableDictionary','NSDictionary','NSObject']}\n"
        "store=archive({'version':101,'ecryption':False,'backUp':True,'content':U(1)},"
        "['$null',{'NS.keys':[U(2)],'NS.objects':[U(3)],'$class':U(4)},'greeting',value,D])\n"
        "open(sys.argv[1],'wb').write(store)\n";
    ASSERT_TRUE(plattest::RunPython(encode, pathOf(kTesselStorageCache), output));
    std::shared_ptr<TesselPersistenceImpl> restored = appStore(kTesselStorageCache);
    EXPECT_EQ(restored->getValue("greeting"), Value::string("from python"));
    EXPECT_TRUE(restored->backUp());
}

// An encrypted store opens with OpenSSL's command line, given the key derived the same way
// (PBKDF2-HMAC-SHA1, 997 rounds, the bundle identifier and the salt).
TEST_F(TesselPersistenceTest, OpensslOpensAnEncryptedStore)
{
    if (run("openssl version").empty())
        GTEST_SKIP() << "no openssl command";
    std::shared_ptr<TesselPersistenceImpl> store = appStore();
    store->setEncryption(true);
    store->setValue(Value::string("secret token"), "token");
    store->synchronize();
    const Value::Bytes file = readBytes(pathOf());
    EXPECT_EQ(std::string(file.begin(), file.end()).find("secret token"), std::string::npos);

    plat::KeyedUnarchiver unarchiver;
    std::string error;
    ASSERT_TRUE(unarchiver.open(file.data(), file.size(), error)) << error;
    EXPECT_TRUE(unarchiver.decodeBool("ecryption"));
    Value sealed;
    ASSERT_TRUE(unarchiver.decodeObject("*content", sealed, error)) << error;
    const Value::Bytes& block = sealed.asData();
    ASSERT_GE(block.size(), 32u);

    std::string key = run("openssl kdf -keylen 32 -kdfopt digest:SHA1 -kdfopt pass:" + TesselEncryptor::password() +
                          " -kdfopt salt:" + TesselEncryptor::salt() + " -kdfopt iter:997 PBKDF2");
    key.erase(std::remove_if(key.begin(), key.end(), [](char c) { return c == ':' || c == '\n'; }), key.end());
    ASSERT_EQ(key.size(), 64u);
    std::string iv;
    for (size_t i = 0; i < 16; ++i)
    {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", block[i]);
        iv += hex;
    }
    const std::string cipherPath = sandbox.root + "/cipher";
    const std::string plainPath = sandbox.root + "/plain";
    writeBytes(cipherPath, Value::Bytes(block.begin() + 16, block.end()));
    ASSERT_FALSE(run("openssl enc -d -aes-256-cbc -K " + key + " -iv " + iv + " -in " + cipherPath + " -out " + plainPath +
                     " && echo ok")
                     .empty());
    const Value::Bytes plain = readBytes(plainPath);
    Value content;
    ASSERT_TRUE(plat::KeyedUnarchiver::unarchiveRoot(plain.data(), plain.size(), content, error)) << error;
    const Value::Bytes& archived = content["token"].asData();
    Value token;
    ASSERT_TRUE(plat::KeyedUnarchiver::unarchiveRoot(archived.data(), archived.size(), token, error)) << error;
    EXPECT_EQ(token, Value::string("secret token"));

    restart();
    EXPECT_EQ(appStore()->getStringValue("token"), Value::string("secret token"));
}

// A store that cannot be read restores empty; its data is set aside beside it rather than
// overwritten by the next save, with a line in the log.
TEST_F(TesselPersistenceTest, UnreadableStoresAreSetAside)
{
    auto archive = [](int64_t version, const Value& content) {
        plat::KeyedArchiver archiver;
        archiver.encodeInt("version", version);
        archiver.encodeBool("ecryption", false);
        archiver.encodeBool("backUp", false);
        archiver.encodeObject("content", content);
        return archiver.finish();
    };
    const Value goodContent = Value::dictionary({{"k", Value::data(plat::KeyedArchiver::archiveRoot(Value::string("v")))}});
    const Value::Bytes good = archive(101, goodContent);
    const struct
    {
        const char* name;
        Value::Bytes bytes;
        const char* line;
    } cases[] = {
        {"version 100", archive(100, goodContent), "Incompatible persistence data with version 100"},
        {"damaged", Value::Bytes(good.begin(), good.begin() + good.size() / 2), "invalid content"},
        {"not an archive", Value::Bytes(300, 0x42), "invalid content"},
        {"content of another type", archive(101, Value::array({})), "invalid content"},
        {"content entry of another type", archive(101, Value::dictionary({{"k", Value::fromInt(1)}})), "invalid content"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = pathOf(kTesselStorageCache);
        writeBytes(path, c.bytes);
        TesselSandbox::endCore();
        sandbox.launch();
        // After the launch, which sets the log up from its settings; the store restores on
        // first use.
        TesselLogCapture log(TesselLogLevel::kAll);
        std::shared_ptr<TesselPersistenceImpl> store = appStore(kTesselStorageCache);
        EXPECT_FALSE(store->hasKey("k"));
        EXPECT_TRUE(log.has(c.line));
        EXPECT_TRUE(log.has("set aside as " + path + ".bad"));
        EXPECT_EQ(readBytes(path + ".bad"), c.bytes);
        EXPECT_FALSE(std::filesystem::exists(path));
        store->setValue(Value::string("new"), "other");
        store->synchronize();
        EXPECT_EQ(readBytes(path + ".bad"), c.bytes);
        std::filesystem::remove(path);
        std::filesystem::remove(path + ".bad");
    }

    // One value that does not read (a flipped bit inside it) leaves the file unreadable
    // whole: the values that read are kept, the file is named and set aside byte for byte
    // before the next save writes the store without the other.
    Value::Bytes broken = plat::KeyedArchiver::archiveRoot(Value::string("lost"));
    broken.resize(broken.size() / 2);
    const Value::Bytes partly =
        archive(101, Value::dictionary({{"k", goodContent["k"]}, {"bad", Value::data(broken)}}));
    const std::string path = pathOf(kTesselStorageCache);
    writeBytes(path, partly);
    TesselSandbox::endCore();
    sandbox.launch();
    TesselLogCapture log(TesselLogLevel::kAll);
    std::shared_ptr<TesselPersistenceImpl> store = appStore(kTesselStorageCache);
    EXPECT_EQ(store->getStringValue("k"), Value::string("v"));
    EXPECT_FALSE(store->hasKey("bad"));
    EXPECT_TRUE(log.has(path + " (the store of id[")) << "the file is named";
    EXPECT_TRUE(log.has("cannot be read whole (the values of bad do not read)"));
    EXPECT_EQ(readBytes(path + ".bad"), partly);
    store->setValue(Value::string("new"), "other");
    store->synchronize();
    EXPECT_EQ(readBytes(path + ".bad"), partly);
    EXPECT_TRUE(std::filesystem::is_regular_file(path));
}

// Whatever stands in the place of a store or of the preferences and is not such a file (a
// folder, a FIFO, which would block a reader, a file larger than any of them, preferences
// that are not a JSON map) is named in the log, set aside, and the services go on with their
// defaults; the next write makes a good file there and leaves the copy alone.
TEST_F(TesselPersistenceTest, WhatStandsInTheFilesPlaceIsSetAside)
{
    const std::string preferences = sandbox.documents + "/" + TesselUtility::kUserDefaultsFile;
    const struct
    {
        const char* name;
        std::function<void(const std::string&)> make;
        const char* line;
    } damages[] = {
        {"a folder",
         [](const std::string& path) {
             std::filesystem::create_directories(path + "/inside");
         },
         "is a folder"},
        {"a FIFO", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }, "is a FIFO"},
        {"a huge file",
         [](const std::string& path) {
             std::ofstream(path, std::ios::binary) << "x";
             std::filesystem::resize_file(path, 64u << 20);
         },
         "is 67108864 bytes, more than the"},
    };
    for (const auto& damage : damages)
    {
        SCOPED_TRACE(damage.name);
        {
            // The application's cache store.
            const std::string path = pathOf(kTesselStorageCache);
            std::filesystem::remove_all(path);
            damage.make(path);
            TesselSandbox::endCore();
            sandbox.launch();
            TesselLogCapture log(TesselLogLevel::kAll);
            std::shared_ptr<TesselPersistenceImpl> store = appStore(kTesselStorageCache);
            EXPECT_FALSE(store->hasKey("k"));
            EXPECT_TRUE(log.has(path + " " + damage.line)) << damage.line;
            EXPECT_TRUE(log.has("set aside as " + path + ".bad"));
            store->setValue(Value::string("new"), "k");
            store->synchronize();
            EXPECT_TRUE(std::filesystem::is_regular_file(path));
            EXPECT_TRUE(std::filesystem::exists(path + ".bad"));
            std::filesystem::remove_all(path + ".bad");
        }
        {
            // The preferences.
            std::filesystem::remove_all(preferences);
            damage.make(preferences);
            TesselLogCapture log(TesselLogLevel::kAll);
            EXPECT_TRUE(TesselUtility::userDefaultsValue(kPreference).isAbsent());
            EXPECT_TRUE(log.has(preferences + " " + damage.line)) << damage.line;
            EXPECT_TRUE(std::filesystem::exists(preferences + ".bad"));
            EXPECT_TRUE(TesselUtility::setUserDefaultsValue(kPreference, Value::string("v")));
            EXPECT_EQ(TesselUtility::userDefaultsValue(kPreference), Value::string("v"));
            std::filesystem::remove_all(preferences + ".bad");
        }
    }
    // Preferences that do not read whole as the services write them are kept too, byte for
    // byte, not replaced by the next write: not a JSON map, and a flipped bit that leaves the
    // JSON whole but breaks a key or a text's UTF-8.
    const struct
    {
        const char* text;
        const char* line;
    } unreadable[] = {
        {"[1, 2", "is not a JSON map"},
        {"{\"TesselCustomizedBrivoxServerEnvironmentNamf\":\"live\"}", "holds a key the services never write"},
        // The JSON reader gives bytes that are not UTF-8 as data, not as a text.
        {"{\"TesselCustomizedBrivoxServerEnvironmentName\":\"l\xe9ve\"}", "holds a value that is not a text"},
    };
    for (const auto& u : unreadable)
    {
        SCOPED_TRACE(u.text);
        std::filesystem::remove(preferences + ".bad");
        std::ofstream(preferences, std::ios::binary) << u.text;
        TesselLogCapture log(TesselLogLevel::kAll);
        EXPECT_TRUE(TesselUtility::userDefaultsValue(kPreference).isAbsent());
        EXPECT_TRUE(log.has(preferences + " " + u.line)) << u.line;
        EXPECT_TRUE(TesselUtility::setUserDefaultsValue(kPreference, Value::string("w")));
        const std::string text = u.text;
        EXPECT_EQ(readBytes(preferences + ".bad"), Value::Bytes(text.begin(), text.end()));
        EXPECT_EQ(TesselUtility::userDefaultsValue(kPreference), Value::string("w"));
    }
}

// Every folder the services make is the user's alone, and what an earlier run left with
// looser modes is made private at the next start: the services' folders below the documents
// and the caches, their stores and the preferences.
TEST_F(TesselPersistenceTest, TheServicesFilesArePrivateFromTheStart)
{
    std::shared_ptr<TesselPersistenceImpl> store = appStore();
    store->setValue(Value::string("v"), "k");
    store->synchronize();
    ASSERT_TRUE(TesselUtility::setUserDefaultsValue(kPreference, Value::string("v")));
    const std::string preferences = sandbox.documents + "/" + TesselUtility::kUserDefaultsFile;
    const std::string folders[] = {sandbox.documents + "/Tessel", sandbox.documents + "/Tessel/live",
                                   sandbox.documents + "/Tessel/live/persistence", sandbox.caches + "/Tessel",
                                   sandbox.caches + "/Tessel/live"};
    for (const std::string& folder : folders)
        EXPECT_EQ(modeOf(folder), 0700u) << folder;
    for (const std::string& folder : folders)
        std::filesystem::permissions(folder, std::filesystem::perms(0755));
    std::filesystem::permissions(pathOf(), std::filesystem::perms(0644));
    std::filesystem::permissions(preferences, std::filesystem::perms(0644));
    restart();
    for (const std::string& folder : folders)
        EXPECT_EQ(modeOf(folder), 0700u) << folder;
    EXPECT_EQ(modeOf(pathOf()), 0600u);
    EXPECT_EQ(modeOf(preferences), 0600u);

    // Only others' permissions are taken: a store, the preferences and a folder the player
    // made read-only stay read-only through a start and the next writes, and the start says
    // so in the default log.
    std::filesystem::permissions(pathOf(), std::filesystem::perms(0400));
    std::filesystem::permissions(preferences, std::filesystem::perms(0400));
    std::filesystem::permissions(sandbox.caches + "/Tessel", std::filesystem::perms(0500));
    TesselLogCapture log(TesselLogLevel::kError);
    restart();
    for (const std::string& readOnly :
         {pathOf() + " (0400)", preferences + " (0400)", sandbox.caches + "/Tessel (0500)"})
        EXPECT_TRUE(log.has(readOnly + " is read-only as its owner made it and stays so")) << readOnly;
    appStore()->setValue(Value::string("w"), "k");
    appStore()->synchronize();
    TesselUtility::setUserDefaultsValue(kPreference, Value::string("w"));
    EXPECT_EQ(modeOf(pathOf()), 0400u);
    EXPECT_EQ(modeOf(preferences), 0400u);
    EXPECT_EQ(modeOf(sandbox.caches + "/Tessel"), 0500u);
    std::filesystem::permissions(sandbox.caches + "/Tessel", std::filesystem::perms(0700));
}

// Set-aside copies are bounded: the one dropped to make room is said in the default log, and
// the others keep their order.
TEST_F(TesselPersistenceTest, TheDroppedSetAsideCopyIsSaidInTheDefaultLog)
{
    TesselLogCapture log(TesselLogLevel::kError);
    const std::string path = pathOf();
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    for (int n = 0; n <= TesselUtility::kMaxSetAsideCopies; ++n)
    {
        writeBytes(path, Value::Bytes(1, static_cast<uint8_t>(n)));
        ASSERT_TRUE(TesselUtility::setAsideStoredFile(path, "is damaged"));
    }
    EXPECT_EQ(log.count("Dropped the oldest set-aside copy " + path + ".bad "), 1u);
    EXPECT_EQ(readBytes(path + ".bad"), Value::Bytes(1, 1));
    EXPECT_EQ(readBytes(path + ".bad-" + std::to_string(TesselUtility::kMaxSetAsideCopies)),
              Value::Bytes(1, static_cast<uint8_t>(TesselUtility::kMaxSetAsideCopies)));
}

// A store encrypted under another key (another password setting) cannot be decrypted: set
// aside, not overwritten.
TEST_F(TesselPersistenceTest, AStoreOfAnotherKeyIsSetAside)
{
    std::shared_ptr<TesselPersistenceImpl> store = appStore();
    store->setEncryption(true);
    store->setValue(Value::string("v"), "k");
    store->synchronize();
    const Value::Bytes sealed = readBytes(pathOf());

    sandbox.writeInfo(R"({"CFBundleIdentifier": "com.korv.velmor", "TesselConfiguration": "live",
                          "TesselEncryptionPassword": "another password"})");
    TesselSandbox::endCore();
    sandbox.launch();
    TesselLogCapture log(TesselLogLevel::kAll);
    EXPECT_FALSE(appStore()->hasKey("k"));
    EXPECT_TRUE(log.has("invalid content"));
    EXPECT_EQ(readBytes(pathOf() + ".bad"), sealed);
}

TEST_F(TesselPersistenceTest, StoreOperations)
{
    std::shared_ptr<TesselPersistenceImpl> store = appStore();
    EXPECT_EQ(appStore(), store);
    EXPECT_NE(appStore(kTesselStorageCache), store);
    EXPECT_EQ(TesselPersistenceService::persistenceStorageToName(7), nullptr);
    EXPECT_STREQ(TesselPersistenceService::persistenceStorageToName(3), "keychain");

    TesselLogCapture log(TesselLogLevel::kAll);
    store->setValue(Value::string("text"), "s");
    EXPECT_FALSE(store->getBoolValue("s"));
    EXPECT_TRUE(log.has("Invalid value type for getBoolValue call"));
    log.clear();
    EXPECT_FALSE(store->getBoolValue("absent"));
    EXPECT_FALSE(log.has("Invalid value type"));
    EXPECT_TRUE(store->getStringValue("absent").isAbsent());

    store->addEntries({Value::fromInt(1), Value::string("one"), Value::uid(3), Value::string("two"), Value::fromInt(4),
                       Value::string("four")});
    EXPECT_TRUE(store->hasKey("one"));
    EXPECT_FALSE(store->hasKey("two"));
    EXPECT_FALSE(store->hasKey("four"));
    EXPECT_TRUE(log.has("Invalid value in TesselPersistenceImpl::addEntries at index 2"));
    store->addEntriesFromDictionary(Value::dictionary({{"a", Value::fromInt(1)}, {"b", Value::uid(1)}}));
    EXPECT_TRUE(store->hasKey("a"));
    EXPECT_FALSE(store->hasKey("b"));

    appStore(kTesselStorageCache)->setBackUp(true);
    EXPECT_TRUE(log.has("Error: Backup flag not supported for storage: cache"));
    appStore(kTesselStorageKeychain)->setEncryption(true);
    EXPECT_TRUE(log.has("Error: Encryption flag not supported for storage: keychain"));
}

// Clean deletes the file at once; the save that was pending then writes the empty store.
TEST_F(TesselPersistenceTest, CleanWhileASaveIsPending)
{
    std::shared_ptr<TesselPersistenceImpl> store = appStore();
    store->setValue(Value::fromInt(1), "a");
    store->synchronize();
    store->setValue(Value::fromInt(2), "a");
    store->clean();
    EXPECT_FALSE(std::filesystem::exists(pathOf()));
    sandbox.advance(0.5);
    ASSERT_TRUE(std::filesystem::exists(pathOf()));
    restart();
    EXPECT_FALSE(appStore()->hasKey("a"));
}

TEST_F(TesselPersistenceTest, Migration)
{
    std::shared_ptr<TesselPersistenceService> service = TesselPersistenceService::getComponent();
    const std::string target = TesselPersistenceImpl::getPersistencePath("target", kTesselStorageDocument);
    std::shared_ptr<TesselPersistenceImpl> source = service->getPersistence("source", kTesselStorageDocument);
    source->setValue(Value::fromInt(1), "a");
    source->synchronize();

    // Into an absent target: a copy, written at once.
    service->migratePersistence("source", kTesselStorageDocument, "target", kTesselMergeTargetWins);
    EXPECT_TRUE(std::filesystem::exists(target));
    EXPECT_EQ(service->getPersistence("target", kTesselStorageDocument)->getValue("a"), Value::fromLongLong(1));

    // Into an existing one: merged by the policy.
    service->getPersistence("target", kTesselStorageDocument)->setValue(Value::fromInt(5), "a");
    service->migratePersistence("source", kTesselStorageDocument, "target", kTesselMergeTargetWins);
    EXPECT_EQ(service->getPersistence("target", kTesselStorageDocument)->getValue("a"), Value::fromLongLong(5));
    service->migratePersistence("source", kTesselStorageDocument, "target", kTesselMergeSourceWins);
    EXPECT_EQ(service->getPersistence("target", kTesselStorageDocument)->getValue("a"), Value::fromLongLong(1));

    // An absent source replacing the target deletes the target's file; the other policies
    // leave it.
    service->getPersistence("target", kTesselStorageDocument)->synchronize();
    service->migratePersistence("nothing", kTesselStorageDocument, "target", kTesselMergeSourceWins);
    EXPECT_TRUE(std::filesystem::exists(target));
    service->migratePersistence("nothing", kTesselStorageDocument, "target", kTesselMergeReplace);
    EXPECT_FALSE(std::filesystem::exists(target));
}

// Keychain stores keep their archive in a key-store item: encrypted, the user's alone.
TEST_F(TesselPersistenceTest, KeychainStoresRoundTrip)
{
    std::shared_ptr<TesselPersistenceImpl> store =
        TesselPersistenceService::getPersistenceForTesselComponent("com.korv.tessel.brivoxenvironment.anonymousUserToken",
                                                                  kTesselStorageKeychain);
    store->setValue(Value::string("anonymous token"), "token");
    store->synchronize();
    const std::string folder = sandbox.documents + "/Keychain";
    EXPECT_EQ(modeOf(folder), 0700u);
    size_t items = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        EXPECT_EQ(modeOf(entry.path()), 0600u) << entry.path();
        const Value::Bytes bytes = readBytes(entry.path());
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()).find("anonymous token"), std::string::npos);
        items += entry.path().extension() == ".item";
    }
    EXPECT_EQ(items, 1u);
    restart();
    EXPECT_EQ(TesselPersistenceService::getPersistenceForTesselComponent("com.korv.tessel.brivoxenvironment.anonymousUserToken",
                                                                        kTesselStorageKeychain)
                  ->getStringValue("token"),
              Value::string("anonymous token"));
}

} // namespace
