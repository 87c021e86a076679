#pragma once
// The cryptography of the services SDK, over OpenSSL: the secure random generator, SHA-256
// and MD5, PBKDF2 with HMAC-SHA1, and AES-256-CBC with PKCS#7 padding in the SDK's block
// layout: a fresh random 16-byte initialisation vector, then the ciphertext.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class TesselCrypto
{
public:
    using Bytes = std::vector<uint8_t>;
    static constexpr size_t kKeySize = 32;
    static constexpr size_t kBlockSize = 16;

    static bool randomBytes(uint8_t* out, size_t count);
    // Lower-case hexadecimal digests of the bytes.
    static std::string sha256Hex(const void* bytes, size_t size);
    static std::string md5Hex(const void* bytes, size_t size);
    // False, with OpenSSL's status, when the derivation fails.
    static bool pbkdf2HmacSha1(const std::string& password, const std::string& salt, int iterations, uint8_t* key,
                               size_t keySize, int& status);

    // An encrypting and a decrypting context made once for a key and reset with every
    // vector. One thread at a time.
    class AesCbc
    {
    public:
        AesCbc() = default;
        ~AesCbc();
        AesCbc(const AesCbc&) = delete;
        AesCbc& operator=(const AesCbc&) = delete;

        // Which context failed, for the caller's message.
        enum class Failure { None, Encryptor, Decryptor };
        bool init(const uint8_t key[kKeySize], Failure& failure);
        bool ready() const { return m_encryptor && m_decryptor; }
        void clear();

        // The block (vector, then ciphertext) of the plaintext; false without a vector or on
        // a cipher error.
        bool seal(const uint8_t* plaintext, size_t size, Bytes& block);
        // The plaintext of a block; false for a block shorter than a vector, a wrong padding
        // (another key, damaged bytes) or a cipher error.
        bool open(const uint8_t* block, size_t size, Bytes& plaintext);

    private:
        void* m_encryptor = nullptr; // EVP_CIPHER_CTX
        void* m_decryptor = nullptr;
    };
};
