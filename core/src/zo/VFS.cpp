/*
 * Resolves virtual paths through a tree of nodes to the file system that serves them and forwards
 * the call there. A mounted node stands for its whole subtree, so a lookup stops at the first one
 * and GetFSPath translates the rest. Mount grows the tree: Create makes the nodes down to the
 * mount point, then Overlay merges the new listing into what is there. Public calls check the raw
 * path with Accepts, normalise it, and hold the tree lock while they use nodes.
 */
#include "zo/VFS.h"

#include "zo/IInputStream.h"
#include "zo/IOutputStream.h"
#include "zo/Path.h"
#include "zo/log/Log.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace zo {

VFS::VFS(int contentScale) : m_Log(u"VFS", &log::trace, false, false)
{
    // A scale of 3 adds the variant "3x"; below 2 the list stays empty and reads go straight to
    // the plain name.
    if (contentScale >= 2)
    {
        char variant[16];
        std::snprintf(variant, sizeof variant, "%dx", contentScale);
        m_Variants.push_back(StringFromCString(variant));
    }
}

VFS::~VFS()
{
    Clear();
}

VFS* VFS::GetVFS()
{
    return ProcessContext::GetCurrent().Get(kVFSSlot);
}

bool VFS::Accepts(const String& path)
{
    if (path.find(u'\0') != String::npos)
    {
        if (m_Log.enabled)
            m_Log.stream << "VFS: refused a path with an embedded NUL\n";
        return false;
    }
    if (Path::ClimbsAboveRoot(path))
    {
        if (m_Log.enabled)
            m_Log.stream << "VFS: refused '" << StringToStdString(path) << "', which climbs above the root\n";
        return false;
    }
    return true;
}

void VFS::Mount(std::shared_ptr<IFileSystem> fileSystem, const String& pathInFileSystem, const String& mountPoint)
{
    if (fileSystem == nullptr || !Accepts(mountPoint) || pathInFileSystem.find(u'\0') != String::npos)
        return;
    const String m = Path::Normalize(mountPoint);
    if (m.empty())
    {
        if (m_Log.enabled)
            m_Log.stream << "VFS: refused a mount point that names no directory\n";
        return;
    }
    std::unique_lock lock(m_TreeLock);
    // Nodes keep raw pointers to these entries, and std::list leaves its elements in place when
    // later mounts are added.
    m_Mounts.push_back(MountNode{std::move(fileSystem), pathInFileSystem, m});
    MountNode& mount = m_Mounts.back();
    Node* node = Create(m);
    Overlay(*node, mount, pathInFileSystem, m);
}

// Needs a normalised absolute path, since the recursion ends only at "/". Each parent is split
// before its child is added: with one mount at "/", creating "/var" first turns the root into one
// node per listed entry. If the root kept its mount, lookups would stop there and never reach the
// new node.
VFS::Node* VFS::Create(const String& path)
{
    if (path.size() == 1 && path[0] == u'/')
        return &m_Root;
    const String parentPath = Path::Parent(path);
    Node* parent = Create(parentPath);
    Split(*parent, parentPath);
    return &CreateChild(*parent, Path::Filename(path));
}

// Moves the mount from a node to one child per listed entry. The children's paths still resolve,
// because GetFSPath works from the mount point and the full virtual path, not from the node.
void VFS::Split(Node& node, const String& virtualPath)
{
    if (node.mount == nullptr)
        return;
    MountNode* mount = node.mount;
    mount->fileSystem->ForEach(GetFSPath(*mount, virtualPath), [&node, mount](const String& name) {
        auto child = std::make_unique<Node>();
        child->name = name;
        child->parent = &node;
        child->mount = mount;
        node.children.push_back(std::move(child));
    });
    node.mount = nullptr;
}

VFS::Node& VFS::CreateChild(Node& node, const String& name)
{
    // A name that is already there gives its existing node, which is how a later mount meets the
    // entries of earlier ones.
    for (const auto& child : node.children)
        if (child->IsNamed(name))
            return *child;
    auto child = std::make_unique<Node>();
    child->name = name;
    child->parent = &node;
    node.children.push_back(std::move(child));
    return *node.children.back();
}

VFS::Node* VFS::FindChild(Node& node, const String& name)
{
    if (name == u"..")
        return node.parent;
    if (name == u".")
        return &node;
    for (const auto& child : node.children)
        if (child->IsNamed(name))
            return child.get();
    return nullptr;
}

// A node with neither mount nor children is handed over whole, and a split one is merged entry by
// entry. A mounted directory is split first, so that its old entries exist as nodes when the new
// ones arrive.
void VFS::Overlay(Node& node, MountNode& mount, const String& fsPath, const String& virtualPath)
{
    if (node.mount != nullptr)
    {
        FileInfo info{};
        if (node.mount->fileSystem->GetFileInfo(GetFSPath(*node.mount, virtualPath), info) && info.isDirectory)
        {
            Split(node, virtualPath);
            mount.fileSystem->ForEach(fsPath, [&](const String& entry) {
                OverlayChild(node, mount, fsPath, virtualPath, entry);
            });
        }
        else
        {
            // The new mount replaces a file or a missing path.
            node.mount = &mount;
        }
        return;
    }
    if (node.children.empty())
    {
        node.mount = &mount;
        return;
    }
    mount.fileSystem->ForEach(fsPath, [&](const String& entry) { OverlayChild(node, mount, fsPath, virtualPath, entry); });
}

void VFS::OverlayChild(Node& node, MountNode& mount, const String& fsDir, const String& virtualDir, const String& name)
{
    const String fsPath = Path::Join(fsDir, name);
    FileInfo info{};
    const bool isDirectory = mount.fileSystem->GetFileInfo(fsPath, info) && info.isDirectory;
    Node& child = CreateChild(node, name);
    if (isDirectory)
    {
        Overlay(child, mount, fsPath, Path::Join(virtualDir, name));
        return;
    }
    // A file hides a directory that had been split into nodes; dropping them keeps the node from
    // having both a mount and children.
    if (child.mount == nullptr)
        child.children.clear();
    child.mount = &mount;
}

// For "/published/ui/a.png" with "published" mounted, the walk ends after one component, and
// whether the rest exists is left to the file system.
VFS::Node* VFS::FindMountedNode(const String& path)
{
    if (m_Root.mount != nullptr)
        return &m_Root;
    Node* node = &m_Root;
    PathComponentIterator components(path);
    while (components.HasNext())
    {
        node = FindChild(*node, components.Next());
        if (node == nullptr)
            return nullptr;
        if (node->mount != nullptr)
            return node;
    }
    // The path ended at a directory without a mount of its own, so callers that need a file system
    // test for that.
    return node;
}

// With mount point "/published", the path "/published/ui/a.png" leaves "/ui/a.png" to be joined to
// the mount's own folder.
String VFS::GetFSPath(const MountNode& mount, const String& virtualPath)
{
    if (virtualPath == mount.mountPoint)
        return mount.pathInFileSystem;
    return Path::Join(mount.pathInFileSystem, virtualPath.substr(mount.mountPoint.size()));
}

std::unique_ptr<IInputStream> VFS::OpenInputStream(const String& path)
{
    if (!Accepts(path))
        return nullptr;
    const String p = Path::Normalize(path);
    std::shared_lock lock(m_TreeLock);
    Node* node = FindMountedNode(p);
    if (node == nullptr || node->mount == nullptr)
        return nullptr;
    IFileSystem& fileSystem = *node->mount->fileSystem;
    const String f = GetFSPath(*node->mount, p);
    // Each variant is tried by opening it; the plain name is the fallback when none gives a
    // stream.
    for (const String& variant : m_Variants)
        if (auto stream = fileSystem.OpenInputStream(Path::Variant(f, variant)))
            return stream;
    return fileSystem.OpenInputStream(f);
}

std::unique_ptr<IOutputStream> VFS::OpenOutputStream(const String& path)
{
    return OpenOutputStream(path, false);
}

std::unique_ptr<IOutputStream> VFS::OpenOutputStreamAppend(const String& path)
{
    return OpenOutputStream(path, true);
}

std::unique_ptr<IOutputStream> VFS::OpenOutputStream(const String& path, bool append)
{
    if (!Accepts(path))
        return nullptr;
    const String p = Path::Normalize(path);
    std::shared_lock lock(m_TreeLock);
    Node* node = FindMountedNode(p);
    if (node == nullptr || node->mount == nullptr)
        return nullptr;
    const String f = GetFSPath(*node->mount, p);
    return append ? node->mount->fileSystem->OpenOutputStreamAppend(f) : node->mount->fileSystem->OpenOutputStream(f);
}

bool VFS::Rename(const String& from, const String& to)
{
    if (!Accepts(from) || !Accepts(to))
        return false;
    const String f = Path::Normalize(from);
    const String t = Path::Normalize(to);
    std::shared_lock lock(m_TreeLock);
    Node* fromNode = FindMountedNode(f);
    Node* toNode = FindMountedNode(t);
    // Mounts are compared by their entry in m_Mounts, so one file system mounted twice counts as
    // two, and a rename between them is refused.
    if (fromNode == nullptr || toNode == nullptr || fromNode->mount == nullptr || fromNode->mount != toNode->mount)
        return false;
    return fromNode->mount->fileSystem->Rename(GetFSPath(*fromNode->mount, f), GetFSPath(*toNode->mount, t));
}

bool VFS::Remove(const String& path)
{
    if (!Accepts(path))
        return false;
    const String p = Path::Normalize(path);
    std::shared_lock lock(m_TreeLock);
    Node* node = FindMountedNode(p);
    if (node == nullptr || node->mount == nullptr)
        return false;
    return node->mount->fileSystem->Remove(GetFSPath(*node->mount, p));
}

void VFS::ForEach(const String& path, const std::function<void(const String&)>& function)
{
    if (!Accepts(path))
        return;
    const String p = Path::Normalize(path);
    std::shared_lock lock(m_TreeLock);
    Node* node = FindMountedNode(p);
    if (node == nullptr)
        return;
    if (node->mount != nullptr)
    {
        // The callback runs with the tree lock held shared, here and in the loop below, so it must
        // not call Mount or Clear on this VFS: they need the lock exclusively.
        node->mount->fileSystem->ForEach(GetFSPath(*node->mount, p), function);
        return;
    }
    for (const auto& child : node->children)
        function(child->name);
}

bool VFS::GetFileInfo(const String& path, FileInfo& info)
{
    if (!Accepts(path))
        return false;
    const String p = Path::Normalize(path);
    std::shared_lock lock(m_TreeLock);
    Node* node = FindMountedNode(p);
    if (node == nullptr)
        return false;
    if (node->mount != nullptr)
        return node->mount->fileSystem->GetFileInfo(GetFSPath(*node->mount, p), info);
    info.isDirectory = true;
    return true;
}

String VFS::GetFileSystemPath(const String& path)
{
    if (!Accepts(path))
        return path;
    const String p = Path::Normalize(path);
    std::shared_lock lock(m_TreeLock);
    Node* node = FindMountedNode(p);
    if (node == nullptr || node->mount == nullptr)
        return p;
    IFileSystem& fileSystem = *node->mount->fileSystem;
    const String f = GetFSPath(*node->mount, p);
    FileInfo info = {};
    // Follows the search order of OpenInputStream but opens nothing; the information read is
    // discarded.
    for (const String& variant : m_Variants)
        if (fileSystem.GetFileInfo(Path::Variant(f, variant), info))
            return Path::Variant(f, variant);
    return f;
}

std::string VFS::RealPath(const String& path)
{
    VFS* vfs = GetVFS();
    std::string real = StringToStdString(vfs ? vfs->GetFileSystemPath(path) : path);
    // A mount's folder given with its closing slash joins as "data//published": the same file,
    // but not the path a person would search the message for.
    real.erase(std::unique(real.begin(), real.end(), [](char a, char b) { return a == '/' && b == '/'; }), real.end());
    return real;
}

void VFS::Clear()
{
    std::unique_lock lock(m_TreeLock);
    // Nodes go before the mounts they point to. The root is a member and outlives this call, so
    // its pointer is reset by hand.
    m_Root.children.clear();
    m_Root.mount = nullptr;
    m_Mounts.clear();
}

} // namespace zo
