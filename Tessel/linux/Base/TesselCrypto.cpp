/*
 * Wraps OpenSSL's one-shot digests, key derivation and random generator, and keeps a pair of AES
 * contexts alive between calls. AesCbc::init loads the key into both contexts; seal and open then
 * only set a new vector, so the key schedule is not rebuilt for each block. A block made by seal
 * carries its vector in front, which is all open needs besides the key. Failures come back as
 * false or an empty text, and nothing is logged here.
 */
#include "TesselCrypto.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

namespace {

// Writes the high half of each byte first: 0xAF gives kDigits[10] and kDigits[15], "af".
std::string hex(const unsigned char* digest, unsigned int size)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(size * 2);
    for (unsigned int i = 0; i < size; ++i)
    {
        text += kDigits[digest[i] >> 4];
        text += kDigits[digest[i] & 0x0F];
    }
    return text;
}

// An empty text means that OpenSSL refused the digest. It can't be mistaken for a result, since
// even empty input has a digest of full length: 64 characters for SHA-256, 32 for MD5.
std::string digestHex(const EVP_MD* type, const void* bytes, size_t size)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes, size, digest, &length, type, nullptr) != 1)
        return {};
    return hex(digest, length);
}

EVP_CIPHER_CTX* context(void* handle) { return static_cast<EVP_CIPHER_CTX*>(handle); }

} // namespace

bool TesselCrypto::randomBytes(uint8_t* out, size_t count)
{
    // RAND_bytes can also report failure as -1, which would count as true, hence the comparison
    // with 1.
    return RAND_bytes(out, static_cast<int>(count)) == 1;
}

std::string TesselCrypto::sha256Hex(const void* bytes, size_t size) { return digestHex(EVP_sha256(), bytes, size); }

std::string TesselCrypto::md5Hex(const void* bytes, size_t size) { return digestHex(EVP_md5(), bytes, size); }

bool TesselCrypto::pbkdf2HmacSha1(const std::string& password, const std::string& salt, int iterations, uint8_t* key,
                                  size_t keySize, int& status)
{
    // Password and salt go in with their lengths, so zero bytes inside them count. The caller owns
    // key, which must have room for keySize bytes.
    status = PKCS5_PBKDF2_HMAC_SHA1(password.data(), static_cast<int>(password.size()),
                                    reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()),
                                    iterations, static_cast<int>(keySize), key);
    return status == 1;
}

TesselCrypto::AesCbc::~AesCbc() { clear(); }

void TesselCrypto::AesCbc::clear()
{
    // Freeing a null context does nothing, so clear works before any init and may be repeated.
    EVP_CIPHER_CTX_free(context(m_encryptor));
    EVP_CIPHER_CTX_free(context(m_decryptor));
    m_encryptor = nullptr;
    m_decryptor = nullptr;
}

bool TesselCrypto::AesCbc::init(const uint8_t key[kKeySize], Failure& failure)
{
    // Dropping the old pair first means that a failed init leaves ready() false instead of keeping
    // the previous key in use.
    clear();
    failure = Failure::None;
    EVP_CIPHER_CTX* encryptor = EVP_CIPHER_CTX_new();
    if (!encryptor || EVP_EncryptInit_ex(encryptor, EVP_aes_256_cbc(), nullptr, key, nullptr) != 1)
    {
        EVP_CIPHER_CTX_free(encryptor);
        failure = Failure::Encryptor;
        return false;
    }
    EVP_CIPHER_CTX* decryptor = EVP_CIPHER_CTX_new();
    if (!decryptor || EVP_DecryptInit_ex(decryptor, EVP_aes_256_cbc(), nullptr, key, nullptr) != 1)
    {
        EVP_CIPHER_CTX_free(encryptor);
        EVP_CIPHER_CTX_free(decryptor);
        failure = Failure::Decryptor;
        return false;
    }
    // The members are set only once both contexts exist, so a failure halfway leaves neither
    // behind.
    m_encryptor = encryptor;
    m_decryptor = decryptor;
    return true;
}

bool TesselCrypto::AesCbc::seal(const uint8_t* plaintext, size_t size, Bytes& block)
{
    if (!ready())
        return false;
    uint8_t vector[kBlockSize];
    if (!randomBytes(vector, sizeof vector))
        return false;
    EVP_CIPHER_CTX* encryptor = context(m_encryptor);
    // With null for cipher and key, OpenSSL keeps those from init and takes only the vector, which
    // also drops what a previous failed call left unfinished.
    if (EVP_EncryptInit_ex(encryptor, nullptr, nullptr, nullptr, vector) != 1)
        return false;
    // PKCS#7 always adds padding: the next multiple of 16, a whole block when already one.
    const size_t cipherSize = (size / kBlockSize + 1) * kBlockSize;
    // The sizes for 20 bytes of plaintext: (20 / 16 + 1) * 16 = 32 of ciphertext, 48 with the
    // vector. For 16 bytes they are the same, and empty plaintext still gives 32.
    block.assign(vector, vector + kBlockSize);
    block.resize(kBlockSize + cipherSize);
    int written = 0;
    int finished = 0;
    if (EVP_EncryptUpdate(encryptor, block.data() + kBlockSize, &written, plaintext, static_cast<int>(size)) != 1 ||
        EVP_EncryptFinal_ex(encryptor, block.data() + kBlockSize + written, &finished) != 1)
        return false;
    block.resize(kBlockSize + static_cast<size_t>(written + finished));
    return true;
}

bool TesselCrypto::AesCbc::open(const uint8_t* block, size_t size, Bytes& plaintext)
{
    if (!ready() || !block || size < kBlockSize)
        return false;
    EVP_CIPHER_CTX* decryptor = context(m_decryptor);
    if (EVP_DecryptInit_ex(decryptor, nullptr, nullptr, nullptr, block) != 1)
        return false;
    const size_t cipherSize = size - kBlockSize;
    // EVP_DecryptUpdate may need up to one block more than its input, hence the extra 16 bytes;
    // the real length is set at the end. A block that holds only a vector gets this far, but
    // EVP_DecryptFinal_ex then fails for want of a padded block.
    plaintext.resize(cipherSize + kBlockSize);
    int written = 0;
    int finished = 0;
    if (EVP_DecryptUpdate(decryptor, plaintext.data(), &written, block + kBlockSize, static_cast<int>(cipherSize)) != 1 ||
        EVP_DecryptFinal_ex(decryptor, plaintext.data() + written, &finished) != 1)
    {
        // Update may already have written decrypted bytes before Final rejects the padding;
        // clearing keeps them from the caller.
        plaintext.clear();
        return false;
    }
    plaintext.resize(static_cast<size_t>(written + finished));
    return true;
}
