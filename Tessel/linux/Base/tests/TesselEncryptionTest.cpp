// The stores' encryption and the key store under the keychain wrapper.

#include "TesselEncryptor.h"
#include "TesselKeyStore.h"
#include "TesselKeychainWrapper.h"

#include "TesselLogCapture.h"
#include "TesselSandbox.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

namespace {

using Bytes = TesselEncryptor::Bytes;
using plat::Value;
using tesseltest::TesselLogCapture;
using tesseltest::TesselSandbox;

// Checks the layout of a block from outside, through sizes, round trips and damaged input, under
// the settings that the sandbox launches with.
TEST(TesselEncryptor, BlocksAreVectorAndPaddedCiphertext)
{
    TesselSandbox sandbox;
    sandbox.launch();
    TesselEncryptor encryptor;
    // The sizes sit on both sides of a 16-byte boundary. A block is a 16-byte vector plus the
    // plaintext padded up to the next multiple of 16, and padding is added even when the plaintext
    // already fits: 15 gives 16 + 16 = 32, 16 gives 16 + 32 = 48, and 1000 gives 16 + 1008 = 1024.
    const struct
    {
        size_t plaintext;
        size_t block;
    } sizes[] = {{0, 32}, {15, 32}, {16, 48}, {17, 48}, {1000, 1024}};
    for (const auto& s : sizes)
    {
        const Bytes plaintext(s.plaintext, 0x61);
        // The same plaintext is encrypted twice, so the two results can differ only through their
        // vectors, and both must still open.
        const auto first = encryptor.encrypt(plaintext);
        const auto second = encryptor.encrypt(plaintext);
        ASSERT_TRUE(first && second);
        EXPECT_EQ(first->size(), s.block) << s.plaintext;
        EXPECT_NE(*first, *second) << "each block has its own vector";
        EXPECT_EQ(encryptor.decrypt(*first), plaintext);
        EXPECT_EQ(encryptor.decrypt(*second), plaintext);
    }
    const auto random = TesselEncryptor::randomDataOfLength(16);
    ASSERT_TRUE(random.has_value());
    EXPECT_EQ(random->size(), 16u);
    EXPECT_NE(*random, *TesselEncryptor::randomDataOfLength(16));
    // Even an empty plaintext makes 32 bytes, so 10 bytes cannot hold a vector and 16 bytes would
    // be a vector with no ciphertext behind it.
    EXPECT_FALSE(encryptor.decrypt(Bytes(10, 1)).has_value());
    EXPECT_FALSE(encryptor.decrypt(Bytes(16, 1)).has_value());
    Bytes damaged = *encryptor.encrypt(Bytes(40, 0x62));
    // Index 16 is the first ciphertext byte, just after the vector. Decrypting may fail or may
    // return other bytes; the check only rules out getting the original plaintext back.
    damaged[16] ^= 0x01;
    const auto opened = encryptor.decrypt(damaged);
    EXPECT_TRUE(!opened || *opened != Bytes(40, 0x62));
}

// Another bundle identifier or salt is another key: earlier blocks no longer open. Without a
// bundle identifier there is no key at all.
TEST(TesselEncryptor, TheKeyComesFromTheSettings)
{
    TesselSandbox sandbox;
    sandbox.launch();
    EXPECT_EQ(TesselEncryptor::password(), "com.korv.velmor");
    EXPECT_EQ(TesselEncryptor::salt(), TESSEL_TEST_SALT);
    // Made under the first settings, before the loop changes them, so that each later launch tries
    // to open the same block.
    const Bytes block = *TesselEncryptor().encrypt(Bytes{1, 2, 3});

    const char* others[] = {
        R"({"CFBundleIdentifier": "com.korv.other"})",
        R"({"CFBundleIdentifier": "com.korv.velmor", "TesselEncryptionSalt": "00-11-22-33-44-55"})",
    };
    for (const char* info : others)
    {
        // The settings are written before the core ends and launches again, so that the new launch
        // derives its key from them. The second entry keeps the identifier and changes only the
        // salt, which shows that the salt counts on its own.
        sandbox.writeInfo(info);
        TesselSandbox::endCore();
        sandbox.launch();
        EXPECT_FALSE(TesselEncryptor().decrypt(block).has_value()) << info;
    }
    sandbox.writeInfo(R"({"TesselConfiguration": "live"})");
    TesselSandbox::endCore();
    sandbox.launch();
    TesselLogCapture log(TesselLogLevel::kFatal);
    EXPECT_FALSE(TesselEncryptor().encrypt(Bytes{1}).has_value());
    EXPECT_TRUE(log.has("Unable to create AES key for password"));
}

TEST(TesselKeychainWrapper, ItemsAreAddedReplacedReadAndCleaned)
{
    TesselSandbox sandbox;
    sandbox.launch();
    const Value noGroup;
    EXPECT_FALSE(TesselKeychainWrapper::existsWithIdentifier("item", noGroup));
    EXPECT_TRUE(TesselKeychainWrapper::writeData({1, 2}, "item", noGroup));
    // Writing to an existing identifier replaces its data, so the read below gives {3};
    // TesselKeyStore::add, in contrast, answers a repeat with kDuplicateItem.
    EXPECT_TRUE(TesselKeychainWrapper::writeData({3}, "item", noGroup));
    EXPECT_EQ(TesselKeychainWrapper::readDataWithIdentifier("item", noGroup), Bytes{3});
    // An empty group is no group; another group is another item.
    EXPECT_EQ(TesselKeychainWrapper::readDataWithIdentifier("item", Value::string("")), Bytes{3});
    EXPECT_FALSE(TesselKeychainWrapper::existsWithIdentifier("item", Value::string("group.korv")));

    TesselLogCapture log(TesselLogLevel::kError);
    EXPECT_FALSE(TesselKeychainWrapper::readDataWithIdentifier("never", noGroup).has_value());
    // -25300 is the keychain's "item not found" status. With no group, nothing stands between the
    // group label and the bar.
    EXPECT_EQ(log.count("SecItemCopyMatching failed with status -25300. [Access group: | Identifier:never]"), 1u);
    EXPECT_TRUE(TesselKeychainWrapper::cleanWithIdentifier("item", noGroup));
    // The first clean removed the item, so a second one has nothing to remove and reports false.
    EXPECT_FALSE(TesselKeychainWrapper::cleanWithIdentifier("item", noGroup));

    // 0xFF and 0xFE never occur in UTF-8. The wrapper stores any bytes, but the text utility
    // returns no value for data that is not text.
    EXPECT_TRUE(TesselKeychainWrapper::writeData({0xFF, 0xFE}, "binary", noGroup));
    EXPECT_FALSE(TesselKeychainUtility::readWithIdentifier("binary", noGroup).has_value());
    EXPECT_TRUE(TesselKeychainUtility::write("text", "text", noGroup));
    EXPECT_EQ(TesselKeychainUtility::readWithIdentifier("text", noGroup).value_or(""), "text");
}

// Item files are named by a hash, so an identifier cannot choose the path; an item whose key
// went missing does not decode, and nothing is overwritten.
TEST(TesselKeyStore, IdentifiersNeverReachThePath)
{
    TesselSandbox sandbox;
    const std::string folder = sandbox.root + "/keys";
    TesselKeyStore store(folder);
    EXPECT_EQ(store.add("../../escape", "", {1}), TesselKeyStore::kSuccess);
    EXPECT_EQ(store.add("../../escape", "", {1}), TesselKeyStore::kDuplicateItem);
    EXPECT_FALSE(std::filesystem::exists(sandbox.root + "/escape"));
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        struct stat info;
        ::stat(entry.path().c_str(), &info);
        // The mask drops the file type bits. Both the item and the key must be readable and
        // writable by their owner alone.
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        ++files;
    }
    EXPECT_EQ(files, 2u); // the item and the key
    // An update never creates an item; a new identifier has to go through add.
    EXPECT_EQ(store.update("missing", "", {1}), TesselKeyStore::kItemNotFound);

    std::filesystem::remove(folder + "/key");
    Bytes data;
    // A new store object is opened on the folder after the key file is gone. The item is still
    // found, so the result is a decode error and not kItemNotFound.
    EXPECT_EQ(TesselKeyStore(folder).copy("../../escape", "", data), TesselKeyStore::kDecodeError);
    // A store without a folder reports an I/O error, which keeps it distinct from a store that
    // merely lacks the item.
    EXPECT_EQ(TesselKeyStore(std::string()).find("x", ""), TesselKeyStore::kIOError);
}

} // namespace
