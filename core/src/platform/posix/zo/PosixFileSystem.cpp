#include "zo/PosixFileSystem.h"

#include "zo/FileInputStream.h"
#include "zo/FileOutputStream.h"
#include "zo/Path.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zo {

namespace {

// What the game writes is the player's: folders only the user may enter, files only the user
// may read.
constexpr mode_t kFolderMode = 0700;
constexpr mode_t kFileMode = 0600;

class SyncedFileOutputStream : public FileOutputStream
{
public:
    using FileOutputStream::FileOutputStream;
    bool Close() override
    {
        std::FILE* file = GetFile();
        if (file == nullptr)
            return false;
        const bool synced = std::fflush(file) == 0 && ::fsync(::fileno(file)) == 0;
        return FileOutputStream::Close() && synced;
    }
};

// The platform form of a path; false when the path holds a NUL.
bool ToPlatformPath(const String& path, std::string& platformPath)
{
    if (path.find(u'\0') != String::npos)
        return false;
    platformPath = StringToStdString(path);
    return true;
}

} // namespace

std::unique_ptr<IInputStream> PosixFileSystem::OpenInputStream(const String& path)
{
    std::string platformPath;
    if (!ToPlatformPath(path, platformPath))
        return nullptr;
    // Only a regular file of a size a stream can hold is opened: a folder reads as an error, a
    // FIFO would block the caller (O_NONBLOCK keeps the open itself from waiting) and a device
    // never ends.
    const int fd = ::open(platformPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return nullptr;
    struct stat status;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > INT_MAX)
    {
        ::close(fd);
        return nullptr;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* file = ::fdopen(fd, "rb");
    if (file == nullptr)
    {
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<FileInputStream>(file, static_cast<int>(status.st_size));
}

std::unique_ptr<IOutputStream> PosixFileSystem::OpenOutputStream(const String& path)
{
    return OpenOutputStream(path, "wb");
}

std::unique_ptr<IOutputStream> PosixFileSystem::OpenOutputStreamAppend(const String& path)
{
    return OpenOutputStream(path, "ab");
}

std::unique_ptr<IOutputStream> PosixFileSystem::OpenOutputStream(const String& path, const char* mode)
{
    std::string platformPath;
    if (!ToPlatformPath(path, platformPath))
        return nullptr;
    const String parent = Path::Parent(path);
    FileInfo info{};
    if (!GetFileInfo(parent, info) && !CreateDirectory(parent))
        return nullptr;
    // The files the game writes are the player's own: 0600, also when the file was there
    // before with looser bits.
    // Only into a regular file: a FIFO in its place would block the writer (O_NONBLOCK makes
    // the open fail instead), a device would swallow the bytes.
    const bool append = mode[0] == 'a';
    const int fd = ::open(platformPath.c_str(),
                          O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (append ? O_APPEND : 0), kFileMode);
    if (fd < 0)
        return nullptr;
    struct stat status;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || (!append && ::ftruncate(fd, 0) != 0))
    {
        ::close(fd);
        return nullptr;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // Others' permissions go; the owner's stay as the owner left them.
    if ((status.st_mode & 07777) & ~kFileMode)
        ::fchmod(fd, status.st_mode & kFileMode);
    std::FILE* file = ::fdopen(fd, mode);
    if (file == nullptr)
    {
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<SyncedFileOutputStream>(file);
}

bool PosixFileSystem::Rename(const String& from, const String& to)
{
    std::string platformFrom;
    std::string platformTo;
    if (!ToPlatformPath(from, platformFrom) || !ToPlatformPath(to, platformTo))
        return false;
    // A file put in another's place has no permission the one it replaces lacked: what its
    // owner took away stays away.
    struct stat replaced;
    struct stat moved;
    if (::lstat(platformTo.c_str(), &replaced) == 0 && S_ISREG(replaced.st_mode) &&
        ::lstat(platformFrom.c_str(), &moved) == 0 && S_ISREG(moved.st_mode) &&
        ((moved.st_mode & 07777) & ~(replaced.st_mode & 07777)) != 0)
        ::chmod(platformFrom.c_str(), moved.st_mode & replaced.st_mode & 07777);
    if (std::rename(platformFrom.c_str(), platformTo.c_str()) != 0)
        return false;
    // The folder's new entry goes to the disk too, so that a power cut right after the rename
    // cannot bring the old file back.
    const std::string folder = StringToStdString(Path::Parent(to));
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd != -1)
    {
        ::fsync(fd);
        ::close(fd);
    }
    return true;
}

bool PosixFileSystem::Remove(const String& path)
{
    std::string platformPath;
    if (!ToPlatformPath(path, platformPath))
        return false;
    return std::remove(platformPath.c_str()) == 0;
}

bool PosixFileSystem::CreateDirectory(const String& path)
{
    std::string platformPath;
    // The parents of a relative path end in the empty path: nothing to create there.
    if (path.empty() || !ToPlatformPath(path, platformPath))
        return false;
    const String parent = Path::Parent(path);
    FileInfo info{};
    if (!GetFileInfo(parent, info) && !CreateDirectory(parent))
        return false;
    return ::mkdir(platformPath.c_str(), kFolderMode) == 0;
}

void PosixFileSystem::ForEach(const String& path, const std::function<void(const String&)>& function)
{
    std::string platformPath;
    if (!ToPlatformPath(path, platformPath))
        return;
    // Closed however the loop ends: the function may throw.
    std::unique_ptr<DIR, int (*)(DIR*)> directory(::opendir(platformPath.c_str()), ::closedir);
    if (directory == nullptr)
        return;
    while (const dirent* entry = ::readdir(directory.get()))
    {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strncmp(name, "..", 2) == 0)
            continue;
        function(StringFromCString(name));
    }
}

bool PosixFileSystem::GetFileInfo(const String& path, FileInfo& info)
{
    std::string platformPath;
    struct stat status;
    if (!ToPlatformPath(path, platformPath) || ::stat(platformPath.c_str(), &status) != 0)
        return false;
    info.size = status.st_size > INT_MAX ? INT_MAX : static_cast<int>(status.st_size);
    info.isDirectory = S_ISDIR(status.st_mode);
    info.isOther = !S_ISDIR(status.st_mode) && !S_ISREG(status.st_mode);
    return true;
}

} // namespace zo
