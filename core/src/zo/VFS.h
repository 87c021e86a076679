#pragma once
// The virtual file system: every file the engine reads or writes is addressed by an absolute,
// "/"-separated virtual path ("/published/texturepacks_ui/loading.m3g", "/var/velmor_save.sb")
// that resolves through mounted file systems. Later mounts overlay earlier ones: directories
// merge entry by entry and a same-named file of a later mount hides the earlier one. The tree
// is built at mount time from directory listings, and only directories where mounts meet are
// split into per-entry nodes, so a lookup walks a few nodes and touches the platform only for
// the final open.
//
// Reads try the resolution variants first ("a~2x.png" with content scale 2), inside the mount
// that serves the plain name. A path with an embedded NUL, or one whose ".." would climb above
// the root, is refused: nothing opens, lists or reports for it.
//
// Mounting runs on the main thread; loader threads open files at the same time. A
// reader-writer lock keeps lookups off a tree that a mount is changing.

#include "zo/IFileSystem.h"
#include "zo/KorvSTLAllocator.h"
#include "zo/log/LogBuffer.h"
#include "zo/ProcessContext.h"

#include <list>
#include <memory>
#include <shared_mutex>
#include <string>
#include <vector>

namespace zo {

class VFS : public IFileSystem
{
public:
    // contentScale is the platform's default content scale; 2 or more adds the variant "<n>x".
    explicit VFS(int contentScale = 1);
    ~VFS() override;

    VFS(const VFS&) = delete;
    VFS& operator=(const VFS&) = delete;

    // The current process context's (kVFSSlot): the program makes it before the shell starts
    // and the engine's end destroys it after the game's parts; null after that.
    static VFS* GetVFS();

    void Mount(std::shared_ptr<IFileSystem> fileSystem, const String& pathInFileSystem, const String& mountPoint);

    std::unique_ptr<IInputStream> OpenInputStream(const String& path) override;
    std::unique_ptr<IOutputStream> OpenOutputStream(const String& path) override;
    std::unique_ptr<IOutputStream> OpenOutputStreamAppend(const String& path) override;
    // A new file can be made only below a mounted node (anywhere below "/var"), not directly
    // in a directory that mounts share.
    std::unique_ptr<IOutputStream> OpenOutputStream(const String& path, bool append);
    void ForEach(const String& path, const std::function<void(const String&)>& function) override;
    // A directory of the tree that no single mount serves reports a directory and leaves
    // info.size as it was.
    bool GetFileInfo(const String& path, FileInfo& info) override;
    // Both paths must resolve to the same mount.
    bool Rename(const String& from, const String& to) override;
    bool Remove(const String& path) override;

    // The path that the file system serving path knows it by: for the platform's files the
    // file's own path on disk (the resolution variant a read would open, when one is there).
    // The normalised virtual path when no mount serves it.
    String GetFileSystemPath(const String& path);
    // The same of the process-wide instance as UTF-8, for a message that names a file so that
    // a person can find it; the virtual path when there is no instance.
    static std::string RealPath(const String& path);

    // Deletes every node and every mount.
    void Clear();

    const std::vector<String, KorvSTLAllocator<String>>& GetVariants() const { return m_Variants; }

    // "VFS", chained to "trace", disabled by default.
    log::LogBuffer& GetLog() { return m_Log; }

private:
    struct MountNode
    {
        std::shared_ptr<IFileSystem> fileSystem;
        String pathInFileSystem; // as the caller gave it
        String mountPoint;       // normalized
    };

    struct Node
    {
        String name; // one path component
        Node* parent = nullptr;
        std::vector<std::unique_ptr<Node>, KorvSTLAllocator<std::unique_ptr<Node>>> children{
            KorvSTLAllocator<std::unique_ptr<Node>>("VFS::Node", "vfs")};
        MountNode* mount = nullptr; // a node has a mount or children, never both

        bool IsNamed(const String& n) const { return name == n; }
    };

    bool Accepts(const String& path);
    Node* Create(const String& path);
    void Split(Node& node, const String& virtualPath);
    Node& CreateChild(Node& node, const String& name);
    static Node* FindChild(Node& node, const String& name);
    void Overlay(Node& node, MountNode& mount, const String& fsPath, const String& virtualPath);
    void OverlayChild(Node& node, MountNode& mount, const String& fsDir, const String& virtualDir, const String& name);
    Node* FindMountedNode(const String& path);
    static String GetFSPath(const MountNode& mount, const String& virtualPath);

    log::LogBuffer m_Log;
    std::vector<String, KorvSTLAllocator<String>> m_Variants{KorvSTLAllocator<String>("VFS::variants", "vfs")};
    std::list<MountNode> m_Mounts; // in mount order
    Node m_Root;
    std::shared_mutex m_TreeLock; // exclusive for Mount and Clear, shared for lookups
};

// Content scale 1: the only one on this platform.
inline constinit const ProcessSlot<VFS> kVFSSlot{"virtual file system",
                                                 "mounts on the main thread, loader threads open files (locked)"};

} // namespace zo
