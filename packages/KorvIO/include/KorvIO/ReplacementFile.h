#pragma once
// The new text of a file, written beside it and renamed over it once complete: readers see
// the old file or the new one, never a mixture, and a failure at any step leaves the old file
// as it was. The new file is written in the folder of the file it replaces (symbolic links are
// followed), flushed to the disk before the rename, and takes the old file's permission bits.
//
// Every writer of one file uses the same temporary name, "<file>.tmp", and holds an exclusive
// lock on it from the moment it opens it until it has been renamed or removed: writers of one
// file take turns, across threads and processes, and one killed mid-save leaves at most that
// one name behind, which the next writer takes over. Nothing else in the folder is touched.

#include <cstddef>

namespace Korv {
namespace IO {

class ReplacementFile
{
public:
    // Folder plus a file name of up to 255 bytes and the temporary suffix.
    static constexpr size_t kMaxPathBytes = 4096 + 32;
    static constexpr const char* kTemporarySuffix = ".tmp";

    ReplacementFile() = default;
    ~ReplacementFile();

    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // The new file takes the old one's permission bits (a new one: 0666 less the umask).
    static constexpr int kKeepMode = -1;

    // Starts the new text of path (UTF-8). mustNotExist: the file is being created, and the
    // commit fails rather than replace a file that appeared in the meantime. A mode other
    // than kKeepMode is the new file's permission bits (0600 for the user's secrets), less
    // any the old file lacked: a replacement never has a permission its owner took away.
    bool Begin(const char* path, bool mustNotExist, int mode = kKeepMode);
    bool Write(const void* data, size_t count);
    // Flushes, closes and renames into place; false (and nothing replaced) on any failure.
    bool Commit();
    // Removes the unfinished file; also done by the destructor when not committed.
    void Abandon();

    // The errno of the step that failed.
    int GetError() const { return mnError; }

private:
    bool Fail();
    // Opens and locks the temporary file; false with mnError set.
    bool OpenTemporary();

    char mTarget[kMaxPathBytes] = {};
    char mTemporary[kMaxPathBytes] = {};
    int mnFile = -1;
    int mnError = 0;
    bool mbMustNotExist = false;
};

} // namespace IO
} // namespace Korv
