/*
 * Turns a password and a salt into one AES key on first use, then seals and opens byte blocks with
 * it. encrypt and decrypt take the lock, make sure the cipher is ready and hand the work to
 * TesselCrypto::AesCbc; any failure reaches the caller as nullopt. Once the contexts are ready,
 * later changes to the settings have no effect until initialize runs again.
 */
#include "TesselEncryptor.h"

#include "TesselApplicationEnvironment.h"
#include "TesselLog.h"

#include <plat/Bundle.h>

#ifndef TESSEL_ENCRYPTION_SALT
#error "the build sets TESSEL_ENCRYPTION_SALT"
#endif

std::string TesselEncryptor::password()
{
    const plat::Value setting = plat::Bundle::infoValue(kPasswordSetting);
    if (setting.isString() && !setting.asString().empty())
        return setting.asString();
    // Bundle identifiers are plain ASCII: characters and bytes coincide.
    std::shared_ptr<TesselApplicationEnvironment> environment = TesselApplicationEnvironment::getComponent();
    // Without a setting and without an environment component the result is empty, which initialize
    // refuses as a password.
    return environment ? environment->getApplicationBundleId().asString() : std::string();
}

std::string TesselEncryptor::salt()
{
    const plat::Value setting = plat::Bundle::infoValue(kSaltSetting);
    return setting.isString() && !setting.asString().empty() ? setting.asString() : std::string(TESSEL_ENCRYPTION_SALT);
}

bool TesselEncryptor::initialize()
{
    TesselLog& log = TesselLog::shared();
    uint8_t key[TesselCrypto::kKeySize];
    int status = 0;
    const std::string secret = password();
    // An empty password stops before the derivation, so the line below then reports status 0, the
    // starting value.
    if (secret.empty() || !TesselCrypto::pbkdf2HmacSha1(secret, salt(), kIterations, key, sizeof key, status))
    {
        log.writeBy(TesselLogLevel::kFatal, this, "Unable to create AES key for password, status %d", status);
        return false;
    }
    TesselCrypto::AesCbc::Failure failure;
    // The wipe that follows comes before the check of made, so it happens on failure too. Writing
    // through volatile keeps the compiler from removing the stores as useless.
    const bool made = m_cipher.init(key, failure);
    // The key lives on only inside the contexts.
    for (uint8_t& byte : key)
        *static_cast<volatile uint8_t*>(&byte) = 0;
    if (!made)
    {
        log.writeBy(TesselLogLevel::kFatal, this,
                    failure == TesselCrypto::AesCbc::Failure::Encryptor ? "TesselEncryptor: Can't create encryptor, status %d"
                                                                          : "TesselEncryptor: Can't create decryptor, status %d",
                    -1);
        return false;
    }
    return true;
}

bool TesselEncryptor::ensureInitialized()
{
    // Runs under m_lock, taken by encrypt or decrypt, so two threads can't both derive the key. A
    // failure is not remembered: the next call tries again.
    return m_cipher.ready() || initialize();
}

std::optional<TesselEncryptor::Bytes> TesselEncryptor::encrypt(const Bytes& plaintext)
{
    TesselLog::shared().trace(TesselLogLevel::kAll, this);
    std::lock_guard<std::mutex> guard(m_lock);
    Bytes block;
    if (!ensureInitialized() || !m_cipher.seal(plaintext.data(), plaintext.size(), block))
        return std::nullopt;
    return block;
}

std::optional<TesselEncryptor::Bytes> TesselEncryptor::decrypt(const Bytes& block)
{
    TesselLog::shared().trace(TesselLogLevel::kAll, this);
    std::lock_guard<std::mutex> guard(m_lock);
    Bytes plaintext;
    if (!ensureInitialized() || !m_cipher.open(block.data(), block.size(), plaintext))
        return std::nullopt;
    return plaintext;
}

std::optional<TesselEncryptor::Bytes> TesselEncryptor::randomDataOfLength(size_t count)
{
    TesselLog& log = TesselLog::shared();
    // A static method has no this, so a typed null pointer takes its place.
    log.trace(TesselLogLevel::kAll, static_cast<const TesselEncryptor*>(nullptr));
    Bytes bytes(count);
    if (!TesselCrypto::randomBytes(bytes.data(), count))
    {
        log.writeTitle(TesselLogLevel::kError, "Encryptor", "Can't generate random bytes");
        return std::nullopt;
    }
    return bytes;
}
