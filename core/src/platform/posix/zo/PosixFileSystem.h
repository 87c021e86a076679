#pragma once
// The file system of the platform: absolute platform paths in wide form, converted to UTF-8
// for stdio and the POSIX directory calls. Stateless; any thread. A path holding a NUL unit is
// refused, since the platform would read it as a shorter, different path.

#include "zo/IFileSystem.h"

namespace zo {

class PosixFileSystem : public IFileSystem
{
public:
    std::unique_ptr<IInputStream> OpenInputStream(const String& path) override;
    // "wb": truncates or creates; missing parent directories are created. Folders made here
    // are 0700 and a file written is 0600 at most: the game's files are the player's own,
    // and a permission the player took away (a file made read-only) is never given back.
    std::unique_ptr<IOutputStream> OpenOutputStream(const String& path) override;
    // "ab".
    std::unique_ptr<IOutputStream> OpenOutputStreamAppend(const String& path) override;
    // Lists every entry except "." and names beginning with "..".
    void ForEach(const String& path, const std::function<void(const String&)>& function) override;
    bool GetFileInfo(const String& path, FileInfo& info) override;
    // rename(2): atomic within one file system; the folder of to is flushed afterwards, so
    // the new entry survives a power cut. A file that replaces another first loses any
    // permission the other lacked.
    bool Rename(const String& from, const String& to) override;
    bool Remove(const String& path) override;

    // "w" or "a" (with "b" or not). Closing a stream also waits until the device holds its bytes, so a file
    // renamed into place after Close survives a power cut.
    virtual std::unique_ptr<IOutputStream> OpenOutputStream(const String& path, const char* mode);

    // Creates the directory and every missing ancestor; false for a relative path whose
    // ancestors run out, or when mkdir fails.
    bool CreateDirectory(const String& path);
};

} // namespace zo
