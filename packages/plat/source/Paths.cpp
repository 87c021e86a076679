/*
 * Works out where the game reads its resources and where it keeps the player's documents. Both
 * results end in '/', so callers can append a file name directly. The resource folder is only
 * named, not checked, while the documents folder is created when missing. Environment variables
 * are read afresh on every call.
 */
#include <plat/Paths.h>

#include "Log.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#ifndef PLAT_SAMPLE_DATA_DIR
#define PLAT_SAMPLE_DATA_DIR "data/"
#endif

namespace plat {

namespace {

std::string withSlash(std::string path) {
    if (path.empty() || path.back() != '/')
        path += '/';
    return path;
}

std::string absolute(std::string path) {
    if (!path.empty() && path.front() == '/')
        return path;
    char cwd[4096];
    // Without a working directory the path comes back still relative.
    if (!getcwd(cwd, sizeof cwd))
        return path;
    std::string base(cwd);
    if (base.back() != '/')
        base += '/';
    return base + path;
}

bool isDirectory(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

std::string Paths::resourceDirectory(std::string_view configured) {
    std::string folder(configured);
    if (folder.empty()) {
        const char* fromEnvironment = std::getenv(kResourceDirVariable);
        // A configured folder wins, then the environment variable, then the built-in default; a
        // variable set to nothing counts as unset.
        folder = fromEnvironment && *fromEnvironment ? fromEnvironment : PLAT_SAMPLE_DATA_DIR;
    }
    return withSlash(absolute(std::move(folder)));
}

bool Paths::makeDirectories(const std::string& path, unsigned mode) {
    if (path.empty())
        return false;
    // Each prefix ending before a '/' is a folder to have, then the whole path.
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const std::string prefix = path.substr(0, slash);
        if (mkdir(prefix.c_str(), mode) != 0 && errno != EEXIST)
            return false;
    }
    if (mkdir(path.c_str(), mode) != 0 && errno != EEXIST)
        return false;
    // EEXIST is also what mkdir reports when a plain file has the name, so success needs this last
    // look.
    return isDirectory(path);
}

bool Paths::documentsDirectory(std::string_view appName, std::string& path) {
    // The name becomes a single folder below the data folder; a slash or a dot name would lead
    // elsewhere.
    if (appName.empty() || appName.find('/') != std::string_view::npos || appName == "." || appName == "..")
        return false;
    std::string data;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // The data folder must be absolute; a relative XDG_DATA_HOME is to be ignored.
    if (xdg && xdg[0] == '/')
        data = xdg;
    else if (home && home[0] == '/')
        data = std::string(home) + "/.local/share";
    else
        return false;

    // Documents are the player's own: only the owner may enter the folders made here.
    const std::string documents = withSlash(data) + std::string(appName) + "/" + kDocumentsFolder;
    if (!makeDirectories(documents, 0700)) {
        logLine("cannot create the documents folder %s", documents.c_str());
        return false;
    }
    // Set only on success; after a failure the caller's string is unchanged.
    path = documents + "/";
    return true;
}

} // namespace plat
