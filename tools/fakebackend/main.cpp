// fakebackend: a stand-in of the backend's servers on 127.0.0.1 over HTTPS, for tests and for
// pointing the game at (./run.sh --backend <url> --backend-ca <file>).
//
//   fakebackend --make-certs DIR          writes DIR/fake-ca.pem, fake-cert.pem, fake-key.pem
//   fakebackend --cert FILE --key FILE [--port N] [--log FILE] [--script FILE]
//
// Serving, it prints its base URL ("https://127.0.0.1:<port>") as the first line of standard
// output and runs until SIGINT or SIGTERM. Every request is appended to the log file as one
// JSON line; the script file holds answers per path (see FakeBackend.h).

#include "FakeBackend.h"
#include "TestCertificates.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

void usage()
{
    std::fprintf(stderr, "usage: fakebackend --make-certs DIR\n"
                         "       fakebackend --cert FILE --key FILE [--port N] [--log FILE] [--script FILE]\n");
}

} // namespace

int main(int argc, char** argv)
{
    fakebackend::FakeBackend::Options options;
    std::string certificatesFolder;
    std::string scriptFile;
    for (int i = 1; i < argc; ++i)
    {
        const std::string option = argv[i];
        if (i + 1 >= argc)
        {
            usage();
            return 2;
        }
        const std::string value = argv[++i];
        if (option == "--make-certs")
            certificatesFolder = value;
        else if (option == "--cert")
            options.certFile = value;
        else if (option == "--key")
            options.keyFile = value;
        else if (option == "--log")
            options.logFile = value;
        else if (option == "--script")
            scriptFile = value;
        else if (option == "--port")
        {
            char* end = nullptr;
            const unsigned long port = std::strtoul(value.c_str(), &end, 10);
            if (value.empty() || *end != '\0' || port > 65535)
            {
                usage();
                return 2;
            }
            options.port = static_cast<uint16_t>(port);
        }
        else
        {
            usage();
            return 2;
        }
    }

    std::string error;
    if (!certificatesFolder.empty())
    {
        fakebackend::TestPki pki;
        if (!fakebackend::makeTestPki(certificatesFolder, "fake", pki, error))
        {
            std::fprintf(stderr, "fakebackend: %s\n", error.c_str());
            return 1;
        }
        std::printf("%s\n%s\n%s\n", pki.caFile.c_str(), pki.certFile.c_str(), pki.keyFile.c_str());
        return 0;
    }
    if (options.certFile.empty() || options.keyFile.empty())
    {
        usage();
        return 2;
    }

    // Waited for below, in this thread only; a client that goes away must not end the server.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    fakebackend::FakeBackend backend(options);
    if (!scriptFile.empty())
    {
        std::ifstream file(scriptFile);
        const std::string script((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        if (!file || !backend.loadScript(script, error))
        {
            std::fprintf(stderr, "fakebackend: script %s: %s\n", scriptFile.c_str(), file ? error.c_str() : "cannot read it");
            return 1;
        }
    }
    if (!backend.start(error))
    {
        std::fprintf(stderr, "fakebackend: %s\n", error.c_str());
        return 1;
    }
    std::printf("%s\n", backend.baseUrl().c_str());
    std::fflush(stdout);
    int received = 0;
    sigwait(&signals, &received);
    backend.stop();
    return 0;
}
