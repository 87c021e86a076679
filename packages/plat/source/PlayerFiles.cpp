/*
 * Handles the player's files with care for what may really be at a path: reads them up to a size
 * limit, moves them aside under numbered names, makes private folders and narrows permissions.
 * Reading reports a status with a reason worded to follow the file's name, while setting aside
 * returns an empty string on failure. Permission bits are only ever taken away, and entries their
 * owner cannot write are listed for the caller rather than changed to be writable.
 */
#include <plat/PlayerFiles.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace plat {

namespace {

const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode))
        return "is a folder";
    if (S_ISFIFO(mode))
        return "is a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "is a device";
    if (S_ISSOCK(mode))
        return "is a socket";
    return "is not a regular file";
}

// The first copy has no number: "x", "x-2", "x-3".
std::string numbered(const std::string& base, int n) { return n == 1 ? base : base + "-" + std::to_string(n); }

bool exists(const std::string& path) {
    struct stat info;
    // lstat sees the link itself, so a symbolic link whose target is gone still counts as a name
    // in use.
    return ::lstat(path.c_str(), &info) == 0;
}

void tightenEntry(const std::string& path, int depth, std::vector<std::string>& readOnly) {
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0)
        return;
    // Symbolic links end here, as lstat does not follow them, so the walk stays out of trees they
    // point to.
    if (!S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode))
        return;
    // Only taken away: a folder or file its owner made read-only stays so.
    const unsigned most = S_ISDIR(info.st_mode) ? PlayerFiles::kFolderMode : PlayerFiles::kFileMode;
    // The mask 07777 takes in the set-id and sticky bits too, so those outside the allowed mode go
    // as well. A failed chmod is ignored and the walk goes on.
    if ((info.st_mode & 07777) & ~most)
        ::chmod(path.c_str(), info.st_mode & most);
    if (!(info.st_mode & S_IWUSR))
        readOnly.push_back(PlayerFiles::readOnly(path));
    if (!S_ISDIR(info.st_mode))
        return;
    // The game's own trees are shallow; a deeper one is somebody else's.
    if (depth >= 16)
        return;
    // The unique_ptr closes the folder on every way out; a folder that cannot be opened is passed
    // over with its contents.
    std::unique_ptr<DIR, int (*)(DIR*)> folder(::opendir(path.c_str()), ::closedir);
    if (!folder)
        return;
    while (const dirent* entry = ::readdir(folder.get())) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        tightenEntry(path + "/" + entry->d_name, depth + 1, readOnly);
    }
}

} // namespace

PlayerFiles::Result PlayerFiles::read(const std::string& path, size_t maxBytes, std::string& bytes) {
    bytes.clear();
    Result result;
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int error = errno;
        // ENOTDIR means a parent in the path is not a folder, so nothing can exist there and the
        // file counts as missing.
        result.status = error == ENOENT || error == ENOTDIR ? Status::Missing : Status::Unreadable;
        result.reason = error == ENOENT ? "does not exist" : std::string("cannot be opened: ") + std::strerror(error);
        if (error == ENXIO) // a FIFO without a writer (with O_NONBLOCK, never for reading) or a socket
            result.status = Status::NotAFile, result.reason = "is not a regular file";
        return result;
    }
    struct stat info;
    // Asked of the open descriptor, not the path, so the checks concern the very file that is read
    // even if the name is given to another meanwhile.
    if (::fstat(fd, &info) != 0) {
        result.status = Status::Unreadable;
        result.reason = std::string("cannot be examined: ") + std::strerror(errno);
        ::close(fd);
        return result;
    }
    if (!S_ISREG(info.st_mode)) {
        result.status = Status::NotAFile;
        result.reason = kindOf(info.st_mode);
        ::close(fd);
        return result;
    }
    if (static_cast<unsigned long long>(info.st_size) > maxBytes) {
        result.status = Status::TooLarge;
        result.reason = "is " + std::to_string(static_cast<long long>(info.st_size)) + " bytes, more than the " +
                        std::to_string(maxBytes) + " it may have";
        ::close(fd);
        return result;
    }
    // The size is only a first guess; the loop reads on until end of file.
    bytes.resize(static_cast<size_t>(info.st_size));
    size_t filled = 0;
    // With a limit of 10 and a file of 10 bytes, the buffer grows to 11 after the tenth and the
    // next read returns 0: accepted. Had the file grown, the eleventh byte would fill the buffer,
    // end the loop and be refused below.
    for (;;) {
        // One byte more than the size said: a file that grew since is refused, not cut.
        if (filled == bytes.size()) {
            if (bytes.size() > maxBytes)
                break;
            bytes.resize(bytes.size() + 1);
        }
        const ssize_t got = ::read(fd, bytes.data() + filled, bytes.size() - filled);
        // A signal interrupted the read before any data came; the same read is tried again.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            result.status = Status::Unreadable;
            result.reason = std::string("cannot be read: ") + std::strerror(errno);
            bytes.clear();
            ::close(fd);
            return result;
        }
        if (got == 0)
            break;
        filled += static_cast<size_t>(got);
    }
    ::close(fd);
    // Cuts off the spare byte, or the rest if the file shrank while being read.
    bytes.resize(filled);
    if (filled > maxBytes) {
        result.status = Status::TooLarge;
        result.reason = "grew past the " + std::to_string(maxBytes) + " bytes it may have while it was read";
        bytes.clear();
        return result;
    }
    result.status = Status::Read;
    return result;
}

// Returns the new name, and names in dropped the copy that had to go, if any. A keep below 1
// counts as 1.
std::string PlayerFiles::setAside(const std::string& path, const std::string& ending, int keep, std::string& dropped) {
    dropped.clear();
    if (keep < 1)
        keep = 1;
    const std::string base = path + ending;
    int free = 0;
    // Takes the lowest unused number, so a gap is filled before any copy is dropped.
    for (int n = 1; n <= keep && free == 0; ++n)
        if (!exists(numbered(base, n)))
            free = n;
    if (free == 0) {
        // Every name is taken: the oldest copy goes, the others move down one.
        const std::string oldest = numbered(base, 1);
        if (::rename(oldest.c_str(), (oldest + ".dropping").c_str()) != 0)
            return {};
        // Goes upwards so that each name is vacated before the next copy takes it. With keep 3,
        // "x" has just been renamed away, "x-2" becomes "x" and "x-3" becomes "x-2", which leaves
        // "x-3" for the new copy.
        for (int n = 2; n <= keep; ++n)
            if (::rename(numbered(base, n).c_str(), numbered(base, n - 1).c_str()) != 0)
                return {};
        const std::string dropping = oldest + ".dropping";
        struct stat info;
        // lstat again, so a symbolic link to a folder is unlinked itself and the folder it points
        // to keeps its contents.
        if (::lstat(dropping.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
            // A folder set aside earlier: removed with what it holds, as a person would.
            std::unique_ptr<DIR, int (*)(DIR*)> folder(::opendir(dropping.c_str()), ::closedir);
            while (folder) {
                const dirent* entry = ::readdir(folder.get());
                if (!entry)
                    break;
                if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                    ::unlink((dropping + "/" + entry->d_name).c_str());
            }
            ::rmdir(dropping.c_str());
        } else {
            ::unlink(dropping.c_str());
        }
        dropped = oldest;
        free = keep;
    }
    const std::string target = numbered(base, free);
    if (::rename(path.c_str(), target.c_str()) != 0)
        return {};
    return target;
}

bool PlayerFiles::makePrivateFolder(const std::string& path) {
    if (path.empty())
        return false;
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        // Parents that already exist are accepted and keep their permissions; only the last folder
        // is narrowed below.
        if (::mkdir(part.c_str(), kFolderMode) != 0 && errno != EEXIST)
            return false;
    }
    if (::mkdir(path.c_str(), kFolderMode) != 0 && errno != EEXIST)
        return false;
    struct stat info;
    // EEXIST may have meant a plain file. stat follows links, so a link to a folder is accepted.
    if (::stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return false;
    if ((info.st_mode & 07777) & ~kFolderMode)
        ::chmod(path.c_str(), info.st_mode & kFolderMode);
    return true;
}

std::vector<std::string> PlayerFiles::tighten(const std::string& path) {
    std::vector<std::string> readOnly;
    if (!path.empty())
        tightenEntry(path, 0, readOnly);
    // Lists the entries without owner write permission, folders included; an empty path gives an
    // empty list.
    return readOnly;
}

std::string PlayerFiles::readOnly(const std::string& path) {
    struct stat info;
    // Empty means writable by its owner, or not there to examine. Only the owner's write bit is
    // looked at, not whether this process may write.
    if (path.empty() || ::lstat(path.c_str(), &info) != 0 || (info.st_mode & S_IWUSR))
        return {};
    char mode[8];
    // At most four octal digits, which fit the buffer: a file of mode 0444 gives "path (0444)".
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(info.st_mode & 07777));
    return path + " (" + mode + ")";
}

} // namespace plat
