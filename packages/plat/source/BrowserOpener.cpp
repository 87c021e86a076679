#include <plat/BrowserOpener.h>

#include "Log.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <thread>

extern char** environ;

namespace plat {

namespace {

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        if (c != prefix[i])
            return false;
    }
    return true;
}

} // namespace

BrowserOpener::BrowserOpener(Mode mode, std::string opener) : mMode(mode), mOpener(std::move(opener)) {}

bool BrowserOpener::isAllowedUrl(std::string_view url) {
    if (url.empty() || url.size() > kMaxUrlLength)
        return false;
    size_t hostStart;
    if (startsWithNoCase(url, "http://"))
        hostStart = 7;
    else if (startsWithNoCase(url, "https://"))
        hostStart = 8;
    else
        return false;
    // A host must follow: not the end, not a path, query or fragment at once.
    if (hostStart >= url.size() || url[hostStart] == '/' || url[hostStart] == '?' || url[hostStart] == '#')
        return false;
    // Addresses are printable ASCII (others come percent-escaped); spaces and control
    // characters have no place in one.
    for (char c : url) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u >= 0x7f)
            return false;
    }
    return true;
}

bool BrowserOpener::buildArguments(std::string_view url, const std::string& opener, std::vector<std::string>& arguments) {
    if (!isAllowedUrl(url) || opener.empty())
        return false;
    arguments = {opener, std::string(url)};
    return true;
}

bool BrowserOpener::open(std::string_view url) {
    std::vector<std::string> arguments;
    if (!buildArguments(url, mOpener, arguments)) {
        logLine("refused to open an address that is not an http or https web page");
        return false;
    }
    if (mMode == Mode::Record) {
        std::lock_guard<std::mutex> guard(mLock);
        mRecorded.push_back(std::move(arguments));
        return true;
    }

    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    // The opener is looked up on PATH and gets the arguments as they are: no shell.
    const int result = posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ);
    if (result != 0) {
        logLine("cannot start %s: %s", argv[0], std::strerror(result));
        return false;
    }
    {
        std::lock_guard<std::mutex> guard(mLock);
        mRecorded.push_back(std::move(arguments));
    }
    // The opener hands the page to the browser and ends; reap it so no zombie stays.
    std::thread([child] {
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

std::vector<std::vector<std::string>> BrowserOpener::recorded() const {
    std::lock_guard<std::mutex> guard(mLock);
    return mRecorded;
}

} // namespace plat
