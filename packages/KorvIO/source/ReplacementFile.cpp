#include <KorvIO/ReplacementFile.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Korv {
namespace IO {

namespace {

std::atomic<unsigned> sTemporaryCounter{0};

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

    for (int attempt = 0; attempt < 100; ++attempt)
    {
        const int written = std::snprintf(mTemporary, sizeof mTemporary, "%s.%ld-%u.tmp", mTarget,
                                          static_cast<long>(::getpid()), sTemporaryCounter.fetch_add(1));
        if (written < 0 || static_cast<size_t>(written) >= sizeof mTemporary)
        {
            mTemporary[0] = 0;
            mnError = ENAMETOOLONG;
            return false;
        }
        mnFile = ::open(mTemporary, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode == kKeepMode ? 0666 : mode);
        if (mnFile != -1)
            break;
        if (errno != EEXIST)
        {
            mnError = errno;
            mTemporary[0] = 0;
            return false;
        }
    }
    if (mnFile == -1)
    {
        mnError = EEXIST;
        mTemporary[0] = 0;
        return false;
    }
    // The umask cannot widen a mode asked for, nor an old file's bits narrow it.
    if (mode != kKeepMode)
    {
        if (::fchmod(mnFile, static_cast<mode_t>(mode)) != 0)
            return Fail();
    }
    else if (exists && ::fchmod(mnFile, info.st_mode & 07777) != 0)
    {
        return Fail();
    }
    return true;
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
    const int fd = mnFile;
    mnFile = -1;
    if (::close(fd) != 0)
        return Fail();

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
    SyncFolderOf(mTarget);
    return true;
}

void ReplacementFile::Abandon()
{
    if (mnFile != -1)
    {
        ::close(mnFile);
        mnFile = -1;
    }
    if (mTemporary[0])
    {
        ::unlink(mTemporary);
        mTemporary[0] = 0;
    }
}

} // namespace IO
} // namespace Korv
