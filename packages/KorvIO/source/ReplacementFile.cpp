#include <KorvIO/ReplacementFile.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Korv {
namespace IO {

namespace {

bool CopyText(char* dst, size_t capacity, const char* src)
{
    const size_t length = std::strlen(src);
    if (length >= capacity)
        return false;
    std::memcpy(dst, src, length + 1);
    return true;
}

// Makes the rename itself durable: the folder's entry is flushed too.
void SyncFolderOf(const char* path)
{
    char folder[ReplacementFile::kMaxPathBytes];
    if (!CopyText(folder, sizeof folder, path))
        return;
    char* slash = std::strrchr(folder, '/');
    if (!slash)
        std::strcpy(folder, ".");
    else if (slash == folder)
        folder[1] = 0;
    else
        *slash = 0;
    const int fd = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd != -1)
    {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

ReplacementFile::~ReplacementFile()
{
    Abandon();
}

bool ReplacementFile::Fail()
{
    mnError = errno;
    Abandon();
    return false;
}

bool ReplacementFile::Begin(const char* path, bool mustNotExist, int mode)
{
    Abandon();
    mnError = 0;
    mbMustNotExist = mustNotExist;

    // An existing file is replaced where it really lives, so that a symbolic link keeps
    // pointing at it.
    struct stat info;
    bool exists = false;
    char resolved[PATH_MAX];
    if (::stat(path, &info) == 0)
    {
        exists = true;
        if (::realpath(path, resolved))
            path = resolved;
    }
    if (!CopyText(mTarget, sizeof mTarget, path))
    {
        mnError = ENAMETOOLONG;
        return false;
    }

    if (!CopyText(mTemporary, sizeof mTemporary, mTarget) ||
        std::strlen(mTemporary) + std::strlen(kTemporarySuffix) >= sizeof mTemporary)
    {
        mTemporary[0] = 0;
        mnError = ENAMETOOLONG;
        return false;
    }
    std::strcat(mTemporary, kTemporarySuffix);
    if (!OpenTemporary())
        return false;
    // The umask cannot widen a mode asked for; an old file's bits narrow it, so that a
    // permission its owner took away is not given back by the next write.
    if (mode != kKeepMode)
    {
        const mode_t wanted = exists ? static_cast<mode_t>(mode) & (info.st_mode & 07777) : static_cast<mode_t>(mode);
        if (::fchmod(mnFile, wanted) != 0)
            return Fail();
    }
    else if (exists && ::fchmod(mnFile, info.st_mode & 07777) != 0)
    {
        return Fail();
    }
    return true;
}

bool ReplacementFile::OpenTemporary()
{
    // The name is left to whoever holds it: it is never removed on a failure here.
    auto refuse = [this](int fd, int error) {
        if (fd != -1)
            ::close(fd);
        mnError = error;
        mTemporary[0] = 0;
        return false;
    };
    // Another writer of the same file may hold the name, or may rename or remove it while this
    // one waits for the lock: the name is ours only once the lock is held on the file that the
    // name still leads to. Writers hold the lock until the name is gone, so a file found under
    // the name and locked by nobody was left by a writer that died: it is removed and the name
    // made anew (a fresh file also takes the mode new files get).
    for (;;)
    {
        bool created = true;
        int fd = ::open(mTemporary, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd == -1 && errno == EEXIST)
        {
            created = false;
            // Never blocks on a pipe, nor follows a link planted under the name.
            fd = ::open(mTemporary, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
            if (fd == -1 && errno == ENOENT)
                continue;
        }
        if (fd == -1)
            return refuse(fd, errno);
        int locked;
        do
            locked = ::flock(fd, LOCK_EX);
        while (locked != 0 && errno == EINTR);
        struct stat held;
        if (locked != 0 || ::fstat(fd, &held) != 0)
            return refuse(fd, errno);
        if (!S_ISREG(held.st_mode))
            return refuse(fd, EEXIST); // not a file any writer made
        struct stat named;
        const bool stillNamed =
            ::lstat(mTemporary, &named) == 0 && named.st_dev == held.st_dev && named.st_ino == held.st_ino;
        if (stillNamed && created)
        {
            mnFile = fd;
            return true;
        }
        if (stillNamed && ::unlink(mTemporary) != 0)
            return refuse(fd, errno);
        ::close(fd);
    }
}

bool ReplacementFile::Write(const void* data, size_t count)
{
    if (mnFile == -1)
        return false;
    const char* bytes = static_cast<const char*>(data);
    while (count > 0)
    {
        const ssize_t wrote = ::write(mnFile, bytes, count);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
        {
            if (wrote == 0)
                errno = EIO;
            return Fail();
        }
        bytes += wrote;
        count -= static_cast<size_t>(wrote);
    }
    return true;
}

bool ReplacementFile::Commit()
{
    if (mnFile == -1)
        return false;
    if (::fsync(mnFile) != 0)
        return Fail();

    // The descriptor stays open, and with it the lock, until the name is gone: another writer
    // must not reuse the temporary file between the flush and the rename.
    int renamed;
    if (mbMustNotExist)
    {
        // A hard link fails when the name is taken, where a rename would replace the file.
        renamed = ::link(mTemporary, mTarget);
        if (renamed == 0)
            ::unlink(mTemporary);
        else if (errno == EPERM || errno == ENOTSUP || errno == EOPNOTSUPP)
        {
            // File systems without hard links: the name was free a moment ago.
            struct stat info;
            if (::stat(mTarget, &info) == 0)
            {
                errno = EEXIST;
                renamed = -1;
            }
            else
                renamed = ::rename(mTemporary, mTarget);
        }
    }
    else
        renamed = ::rename(mTemporary, mTarget);
    if (renamed != 0)
        return Fail();
    mTemporary[0] = 0;
    // The bytes are on the disk already (fsync above): closing can lose nothing more.
    ::close(mnFile);
    mnFile = -1;
    SyncFolderOf(mTarget);
    return true;
}

void ReplacementFile::Abandon()
{
    // Removed while still locked, so that no other writer has taken the name over meanwhile.
    if (mTemporary[0])
    {
        ::unlink(mTemporary);
        mTemporary[0] = 0;
    }
    if (mnFile != -1)
    {
        ::close(mnFile);
        mnFile = -1;
    }
}

} // namespace IO
} // namespace Korv
