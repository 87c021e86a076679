#pragma once
// A file system that the VFS can mount: streams, directory listings and file facts by path.
// Streams are handed to the caller with sole ownership; a failure is an empty pointer.

#include "zo/String.h"

#include <functional>
#include <memory>

namespace zo {

class IInputStream;
class IOutputStream;

class IFileSystem
{
public:
    struct FileInfo
    {
        int size;         // bytes (INT_MAX for anything larger)
        bool isDirectory;
        // Neither a regular file nor a folder: a FIFO, a device or a socket, which a reader
        // must not open as a file (a FIFO blocks).
        bool isOther = false;
    };

    virtual ~IFileSystem() = default;
    virtual std::unique_ptr<IInputStream> OpenInputStream(const String& path) = 0;
    // Truncates or creates the file.
    virtual std::unique_ptr<IOutputStream> OpenOutputStream(const String& path) = 0;
    // Positioned at the end of an existing file.
    virtual std::unique_ptr<IOutputStream> OpenOutputStreamAppend(const String& path) = 0;
    // Calls function with the name (not the full path) of every entry of a directory. An
    // empty function object raises the library's bad_function_call.
    virtual void ForEach(const String& path, const std::function<void(const String&)>& function) = 0;
    // True and info filled when the path exists; otherwise false and info untouched.
    virtual bool GetFileInfo(const String& path, FileInfo& info) = 0;
    // Replaces to with from in one step (a reader sees the old file or the new, never a mix);
    // false when the file system cannot.
    virtual bool Rename(const String& from, const String& to) { return false; }
    // Deletes a file; false when it cannot.
    virtual bool Remove(const String& path) { return false; }
};

} // namespace zo
