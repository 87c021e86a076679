#pragma once
// Certificates for a backend on the loopback address, made on the spot: a certificate
// authority of its own and a server certificate for "127.0.0.1" and "localhost" signed by it
// (EC P-256, valid from a day ago for thirty days). Clients trust the authority's file, so
// tests never need the system's certificates nor turn any check off.

#include <string>

namespace fakebackend {

struct TestPki
{
    std::string caFile;   // the authority's certificate (PEM), what clients trust
    std::string certFile; // the server's certificate (PEM)
    std::string keyFile;  // the server's private key (PEM, mode 0600)
};

// Writes "<name>-ca.pem", "<name>-cert.pem" and "<name>-key.pem" into the folder (made when
// missing). False, with the reason, when OpenSSL or the files fail.
bool makeTestPki(const std::string& folder, const std::string& name, TestPki& pki, std::string& error);

} // namespace fakebackend
