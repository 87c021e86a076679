#include <KorvMIO/StorageDirectory.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <mutex>
#include <string>

namespace Korv {
namespace IO {

namespace {

std::mutex sSettingsLock;  // guards the three settings below
std::string sResourceDirectory;
std::string sDocumentsDirectory;
std::string sApplicationName = StorageDirectory::kDefaultApplicationName;

constexpr mode_t kPrivateFolderMode = 0700;

std::string Setting(const std::string& value)
{
    std::lock_guard<std::mutex> lock(sSettingsLock);
    return value;
}

void Set(std::string& setting, const char* value)
{
    std::lock_guard<std::mutex> lock(sSettingsLock);
    setting = value ? value : "";
}

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string CurrentDirectory()
{
    char buffer[PATH_MAX];
    return getcwd(buffer, sizeof(buffer)) ? buffer : "/";
}

// Absolute, with exactly one "/" at the end.
std::string AsFolder(std::string path)
{
    if (path.empty() || path[0] != '/')
        path = CurrentDirectory() + "/" + path;
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    if (path != "/")
        path += '/';
    return path;
}

std::string ExecutableFolder()
{
    char buffer[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (length <= 0)
        return CurrentDirectory();
    std::string path(buffer, static_cast<size_t>(length));
    const size_t slash = path.rfind('/');
    return slash == std::string::npos || slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string HomeFolder()
{
    std::string home = Environment("HOME");
    if (!home.empty())
        return home;
    if (const passwd* user = getpwuid(getuid()); user && user->pw_dir)
        return user->pw_dir;
    return {};
}

bool IsFolder(const std::string& path)
{
    struct stat info = {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Makes the folder and any missing parents, each private to the user.
bool MakeFolders(const std::string& folder)
{
    for (size_t slash = folder.find('/', 1); slash != std::string::npos; slash = folder.find('/', slash + 1))
    {
        const std::string part = folder.substr(0, slash);
        if (mkdir(part.c_str(), kPrivateFolderMode) != 0 && errno != EEXIST)
            return false;
    }
    return IsFolder(folder);
}

// The folder itself is the user's alone, also when an earlier run or a person made it with
// looser bits. A folder shared by design is left as it is: one with the sticky bit (such as
// /tmp), one the user does not own, the root and the home folder named as the game's folder.
void MakePrivate(const std::string& folder)
{
    struct stat info = {};
    if (folder == "/" || stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || (info.st_mode & S_ISVTX) ||
        info.st_uid != getuid() || ((info.st_mode & 07777) & ~kPrivateFolderMode) == 0)
        return;
    std::string home = HomeFolder();
    while (home.size() > 1 && home.back() == '/')
        home.pop_back();
    if (!home.empty() && folder == home + "/")
        return;
    // Others' permissions go; the user's own are left as the user set them (a folder made
    // read-only stays so).
    chmod(folder.c_str(), info.st_mode & kPrivateFolderMode);
}

std::string UserFolder(const char* variable, const char* belowHome);

std::string DocumentsFolder()
{
    std::string folder = Setting(sDocumentsDirectory);
    if (folder.empty())
        folder = Environment(StorageDirectory::kDocumentsDirectoryVariable);
    if (folder.empty())
    {
        const std::string data = UserFolder("XDG_DATA_HOME", "/.local/share");
        if (data.empty())
            return {};
        folder = data + "/" + Setting(sApplicationName) + "/Documents";
    }
    return AsFolder(folder);
}

// The user's folder of an XDG kind: the variable's value when absolute, else the fallback
// below the home folder; empty without either.
std::string UserFolder(const char* variable, const char* belowHome)
{
    std::string folder = Environment(variable);
    // Relative values are invalid for the XDG variables and ignored.
    if (!folder.empty() && folder[0] == '/')
        return folder;
    const std::string home = HomeFolder();
    return home.empty() ? std::string() : home + belowHome;
}

std::string CachesFolder()
{
    std::string folder = Environment(StorageDirectory::kCachesDirectoryVariable);
    if (folder.empty())
    {
        const std::string cache = UserFolder("XDG_CACHE_HOME", "/.cache");
        if (cache.empty())
            return {};
        folder = cache + "/" + Setting(sApplicationName);
    }
    return AsFolder(folder);
}

} // namespace

bool StorageDirectory::GetAppBundledResourceDirectory(Path::PathString8& path)
{
    std::string folder = Setting(sResourceDirectory);
    if (folder.empty())
        folder = Environment(kResourceDirectoryVariable);
    if (folder.empty())
        folder = ExecutableFolder() + "/data";
    path = AsFolder(folder);
    return true;
}

bool StorageDirectory::GetDocumentsDirectory(Path::PathString8& path)
{
    return GetStorageDirectory(kSearchPathDocumentDirectory, path);
}

bool StorageDirectory::GetCachesDirectory(Path::PathString8& path)
{
    return GetStorageDirectory(kSearchPathCachesDirectory, path);
}

void StorageDirectory::SetResourceDirectory(const char* path) { Set(sResourceDirectory, path); }
void StorageDirectory::SetDocumentsDirectory(const char* path) { Set(sDocumentsDirectory, path); }

void StorageDirectory::SetApplicationName(const char* name)
{
    Set(sApplicationName, name && *name ? name : kDefaultApplicationName);
}

bool GetStorageDirectory(SearchPathDirectory directory, Path::PathString8& path)
{
    std::string folder;
    switch (directory)
    {
    case kSearchPathDocumentDirectory: folder = DocumentsFolder(); break;
    case kSearchPathCachesDirectory: folder = CachesFolder(); break;
    default: return false;
    }
    if (folder.empty() || !MakeFolders(folder))
        return false;
    MakePrivate(folder);
    path = folder;
    return true;
}

} // namespace IO
} // namespace Korv
