#pragma once
// Encrypts and decrypts the content of persisted stores whose encryption flag is set: AES-256
// in CBC mode with PKCS#7 padding; every encryption draws a fresh random 16-byte
// initialisation vector and puts it in front of the ciphertext. The key is derived at run
// time with PBKDF2-HMAC-SHA1 (997 iterations, 32 bytes) from a password and a salt, and kept
// only inside the two cipher contexts. The password is the setting "TesselEncryptionPassword"
// of the bundle's settings, by default the bundle identifier; the salt is the setting
// "TesselEncryptionSalt", by default the build's salt (six two-digit hexadecimal numbers
// joined by "-"). Stores written with one password and salt open only with the same.
//
// Threads: one encryptor serves every store; each call holds its lock throughout.

#include "TesselComponent.h"
#include "TesselCrypto.h"

#include <mutex>
#include <optional>
#include <string>

class TesselEncryptor : public TesselLogSource
{
public:
    using Bytes = TesselCrypto::Bytes;
    static constexpr int kIterations = 997;
    static constexpr const char* kPasswordSetting = "TesselEncryptionPassword";
    static constexpr const char* kSaltSetting = "TesselEncryptionSalt";

    std::string getLogSourceTitle() const override { return "Encryptor"; }

    // Derives the key and makes both contexts; false (with a fatal line) on failure.
    bool initialize();
    std::optional<Bytes> encrypt(const Bytes& plaintext);
    std::optional<Bytes> decrypt(const Bytes& block);

    // Bytes of the secure random generator; none (with an error line) on failure.
    static std::optional<Bytes> randomDataOfLength(size_t count);
    // The key material in use: the settings, else their defaults.
    static std::string password();
    static std::string salt();

private:
    bool ensureInitialized();

    std::mutex m_lock; // guards the cipher contexts
    TesselCrypto::AesCbc m_cipher;
};
