/*
 * Makes a throwaway certificate authority and a server certificate signed by it, and writes both
 * with the server's key as PEM files. Each certificate is filled in completely and signed last,
 * because the signature covers everything set before it. The authority's key is never written and
 * goes when the call returns, so a later call makes a new authority and clients need its new file.
 */
#include "TestCertificates.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <memory>

namespace fakebackend {

namespace {

// One deleter for both OpenSSL types, so every early return frees what was made; unique_ptr does
// not call it for null.
struct Freer
{
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
    void operator()(X509* certificate) const { X509_free(certificate); }
};
using Key = std::unique_ptr<EVP_PKEY, Freer>;
using Certificate = std::unique_ptr<X509, Freer>;

Key makeKey() { return Key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256")); }

// Takes the value in OpenSSL's configuration syntax, such as "critical,CA:TRUE". False when the
// text cannot be parsed or the extension cannot be added.
bool addExtension(X509* certificate, X509* issuer, int nid, const char* value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    if (!extension)
        return false;
    // The certificate takes its own copy, so the extension is freed here whether or not adding
    // worked.
    const bool added = X509_add_ext(certificate, extension, -1) == 1;
    X509_EXTENSION_free(extension);
    return added;
}

// A certificate for the subject's key; self-signed when issuer is null.
Certificate makeCertificate(EVP_PKEY* key, const char* commonName, long serial, X509* issuer, EVP_PKEY* issuerKey, bool authority)
{
    Certificate certificate(X509_new());
    X509* c = certificate.get();
    // The field counts from zero: 2 means X.509 version 3, the one that has extensions.
    X509_set_version(c, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(c), serial);
    X509_gmtime_adj(X509_getm_notBefore(c), -24L * 3600);
    X509_gmtime_adj(X509_getm_notAfter(c), 30L * 24 * 3600);
    // Must come before the extensions: the "hash" subject key identifier is computed from this
    // key.
    X509_set_pubkey(c, key);
    X509_NAME* name = X509_get_subject_name(c);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    X509_set_issuer_name(c, issuer ? X509_get_subject_name(issuer) : name);
    X509* signer = issuer ? issuer : c;
    bool ok = true;
    if (authority)
    {
        ok = addExtension(c, signer, NID_basic_constraints, "critical,CA:TRUE") &&
             addExtension(c, signer, NID_key_usage, "critical,keyCertSign,cRLSign") &&
             addExtension(c, signer, NID_subject_key_identifier, "hash");
    }
    else
    {
        ok = addExtension(c, signer, NID_basic_constraints, "critical,CA:FALSE") &&
             addExtension(c, signer, NID_key_usage, "critical,digitalSignature,keyEncipherment") &&
             addExtension(c, signer, NID_ext_key_usage, "serverAuth") &&
             addExtension(c, signer, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
    }
    // X509_sign returns the signature's length, 0 on failure. Without an issuer key the
    // certificate's own key signs.
    if (!ok || X509_sign(c, issuerKey ? issuerKey : key, EVP_sha256()) == 0)
        return nullptr;
    return certificate;
}

// Writes the certificate if given, else the key; callers pass exactly one of them.
bool writePem(const std::string& path, X509* certificate, EVP_PKEY* key)
{
    FILE* file = std::fopen(path.c_str(), "w");
    if (!file)
        return false;
    // The mode is narrowed while the file is still empty, before any key bytes reach it.
    if (key)
        ::fchmod(fileno(file), 0600);
    const bool written = certificate ? PEM_write_X509(file, certificate) == 1
                                     : PEM_write_PrivateKey(file, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    // Closing comes first so the file is closed even after a failed write; it also reports errors
    // of the buffered data.
    return std::fclose(file) == 0 && written;
}

} // namespace

bool makeTestPki(const std::string& folder, const std::string& name, TestPki& pki, std::string& error)
{
    std::error_code code;
    // The error code only keeps this from throwing; a folder that cannot be made shows up when the
    // first file fails to open.
    std::filesystem::create_directories(folder, code);
    const Key authorityKey = makeKey();
    const Key serverKey = makeKey();
    if (!authorityKey || !serverKey)
    {
        error = "cannot make keys";
        return false;
    }
    const std::string authorityName = name + " test authority";
    const Certificate authority = makeCertificate(authorityKey.get(), authorityName.c_str(), 1, nullptr, nullptr, true);
    // A failed authority leaves the server null too, so one check below covers both.
    const Certificate server = authority ? makeCertificate(serverKey.get(), "127.0.0.1", 2, authority.get(), authorityKey.get(), false)
                                         : nullptr;
    if (!server)
    {
        error = "cannot make certificates";
        return false;
    }
    pki.caFile = folder + "/" + name + "-ca.pem";
    pki.certFile = folder + "/" + name + "-cert.pem";
    pki.keyFile = folder + "/" + name + "-key.pem";
    if (!writePem(pki.caFile, authority.get(), nullptr) || !writePem(pki.certFile, server.get(), nullptr) ||
        !writePem(pki.keyFile, nullptr, serverKey.get()))
    {
        error = "cannot write the certificate files in " + folder;
        return false;
    }
    return true;
}

} // namespace fakebackend
