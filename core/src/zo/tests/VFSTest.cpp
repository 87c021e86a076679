// The virtual file system over the POSIX file system: overlay order, variants, output, the
// tree's own directories and refused paths.

#include "zo/IInputStream.h"
#include "zo/IOutputStream.h"
#include "zo/System.h"
#include "zo/VFS.h"
#include "zo/PosixFileSystem.h"
#include "zo/tests/ChildProcess.h"
#include "zo/tests/TempDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using zo::test::TempDirectory;

// Converts the narrow host paths of TempDirectory to the engine's string type, which the tests
// otherwise write as u"" literals.
zo::String W(const std::string& utf8)
{
    return zo::StringFromKorvSTLString(utf8);
}

// The whole content of a virtual file, or "<none>".
std::string ReadAll(zo::VFS& vfs, const zo::String& path)
{
    auto stream = vfs.OpenInputStream(path);
    // A null stream becomes a marker and not an empty string, so a missing or refused file cannot
    // be mistaken for an existing file of zero bytes.
    if (stream == nullptr)
        return "<none>";
    zo::IInputStream::ByteVector bytes;
    stream->Read(bytes);
    return std::string(bytes.begin(), bytes.end());
}

// Keeps the order in which ForEach reports the names. Names that come from a host folder have no
// fixed order, so callers sort them or compare sets.
std::vector<std::string> List(zo::VFS& vfs, const zo::String& path)
{
    std::vector<std::string> names;
    vfs.ForEach(path, [&names](const zo::String& name) { names.push_back(zo::StringToStdString(name)); });
    return names;
}

// GoogleTest builds a new fixture object for each test, so every test starts from its own
// directory tree and may write, rename or remove files freely.
class VFSTest : public ::testing::Test
{
protected:
    // The content of each file names its origin, so comparing the text alone tells which mount or
    // variant answered. The name x.m3g exists in two folders with different texts for the overlay
    // test, and "outside" lies next to the mounted folders so that escaping paths have something
    // real to reach.
    void SetUp() override
    {
        root.Write("res/published/a.png", "res a");
        root.Write("res/published/a~2x.png", "res a 2x");
        root.Write("res/published/b.png", "res b");
        root.Write("res/published/texturepacks_ui/x.m3g", "res x");
        root.Write("res/published/texturepacks_ui/y.m3g", "res y");
        root.Write("res/top.txt", "top");
        root.Write("tp2x/x.m3g", "2x x");
        root.Write("tp2x/z.m3g", "2x z");
        root.Write("docs/var/velmor_save.sb", "save");
        root.Write("docs/old_var/velmor_save.sb", "old save");
        root.Write("outside/secret", "secret");
    }

    // The application's mounts, in its order.
    void MountStandard(zo::VFS& vfs)
    {
        // The order shows in the root listing: "var" and "old_var" come before the names that the
        // "/" mount adds.
        vfs.Mount(fileSystem, W(root / "docs/var"), u"/var");
        vfs.Mount(fileSystem, W(root / "docs/old_var"), u"/old_var");
        vfs.Mount(fileSystem, W(root / "res"), u"/");
    }

    TempDirectory root;
    // One file system object serves all the mounts of a test; they differ only in the host folder
    // and the mount point.
    std::shared_ptr<zo::PosixFileSystem> fileSystem = std::make_shared<zo::PosixFileSystem>();
};

TEST_F(VFSTest, MountsOverlayInOrder)
{
    zo::VFS vfs;
    MountStandard(vfs);

    const std::vector<std::string> top = List(vfs, u"/");
    // Fatal on a mismatch, because the lines below index the vector and step two elements into it.
    ASSERT_EQ(top.size(), 4u);
    EXPECT_EQ(top[0], "var"); // the root's own children, in creation order
    EXPECT_EQ(top[1], "old_var");
    // Compared as a set because these two names come from a host directory, whose order is not
    // specified.
    EXPECT_EQ(std::set<std::string>(top.begin() + 2, top.end()), (std::set<std::string>{"published", "top.txt"}));

    EXPECT_EQ(ReadAll(vfs, u"/var/velmor_save.sb"), "save");
    EXPECT_EQ(ReadAll(vfs, u"/old_var/velmor_save.sb"), "old save");
    EXPECT_EQ(ReadAll(vfs, u"/published/a.png"), "res a"); // content scale 1: no variant
    // The ".." is resolved in the virtual path before a mount is chosen:
    // "/published/../var/velmor_save.sb" becomes "/var/velmor_save.sb" and is served from
    // docs/var, although res has no such folder.
    EXPECT_EQ(ReadAll(vfs, u"/published/../var/velmor_save.sb"), "save");
    // A path without a leading slash is read from the root of the tree.
    EXPECT_EQ(ReadAll(vfs, u"published/b.png"), "res b");
    EXPECT_EQ(ReadAll(vfs, u"/published/missing.png"), "<none>");
    EXPECT_EQ(ReadAll(vfs, u"/nowhere/x"), "<none>");

    // A folder mounted over part of the "/" mount: its files win, the others stay reachable,
    // its new names appear.
    vfs.Mount(fileSystem, W(root / "tp2x"), u"/published/texturepacks_ui");
    EXPECT_EQ(ReadAll(vfs, u"/published/texturepacks_ui/x.m3g"), "2x x");
    EXPECT_EQ(ReadAll(vfs, u"/published/texturepacks_ui/y.m3g"), "res y");
    EXPECT_EQ(ReadAll(vfs, u"/published/texturepacks_ui/z.m3g"), "2x z");
    EXPECT_EQ(ReadAll(vfs, u"/published/a.png"), "res a");
    std::vector<std::string> packs = List(vfs, u"/published/texturepacks_ui");
    std::sort(packs.begin(), packs.end());
    // The two folders hold two names each, but x.m3g is in both and is reported once, which leaves
    // three.
    EXPECT_EQ(packs, (std::vector<std::string>{"x.m3g", "y.m3g", "z.m3g"}));
}

TEST_F(VFSTest, FileInfoAndListings)
{
    zo::VFS vfs;
    // The size starts at an odd value to show that a query of the tree's own root sets isDirectory
    // and leaves the size as it was.
    zo::IFileSystem::FileInfo info{1234, false};
    EXPECT_TRUE(vfs.GetFileInfo(u"/", info)); // nothing mounted: the tree's own root
    EXPECT_TRUE(info.isDirectory);
    EXPECT_EQ(info.size, 1234);

    MountStandard(vfs);
    ASSERT_TRUE(vfs.GetFileInfo(u"/published/a.png", info));
    EXPECT_FALSE(info.isDirectory);
    // Five bytes, the length of "res a".
    EXPECT_EQ(info.size, 5);
    ASSERT_TRUE(vfs.GetFileInfo(u"/published", info));
    EXPECT_TRUE(info.isDirectory);
    EXPECT_FALSE(vfs.GetFileInfo(u"/published/none", info));

    // Listings never report "." or "..".
    std::vector<std::string> published = List(vfs, u"/published");
    std::sort(published.begin(), published.end());
    // A variant file is listed under its own name; the choice between a.png and a~2x.png is made
    // only when a file is opened.
    EXPECT_EQ(published, (std::vector<std::string>{"a.png", "a~2x.png", "b.png", "texturepacks_ui"}));
    // Listing a file reports nothing, not even the file itself.
    EXPECT_TRUE(List(vfs, u"/published/a.png").empty());
}

TEST_F(VFSTest, ResolutionVariantsFirst)
{
    zo::VFS vfs(2);
    ASSERT_EQ(vfs.GetVariants().size(), 1u);
    EXPECT_EQ(vfs.GetVariants()[0], u"2x");
    MountStandard(vfs);
    // With scale 2, a request for a.png tries a~2x.png first. There is no b~2x.png, so b.png falls
    // back to the plain file.
    EXPECT_EQ(ReadAll(vfs, u"/published/a.png"), "res a 2x");
    EXPECT_EQ(ReadAll(vfs, u"/published/b.png"), "res b");

    EXPECT_TRUE(zo::VFS(1).GetVariants().empty());
    EXPECT_EQ(zo::VFS(3).GetVariants()[0], u"3x");
}

// The variant mark belongs before the extension of the file name, or at its end when it has none.
// The only dot in "data.v2/readme" may be the folder's, and a search for the last dot of the whole
// path would build "data~2x.v2/readme", which exists here with a different text to expose that
// mistake.
TEST_F(VFSTest, VariantOfAFileInADottedFolder)
{
    root.Write("data.v2/readme", "plain");
    root.Write("data.v2/readme~2x", "variant");
    root.Write("data~2x.v2/readme", "wrong folder");
    zo::VFS vfs(2);
    vfs.Mount(fileSystem, W(root / "data.v2"), u"/");
    EXPECT_EQ(ReadAll(vfs, u"/readme"), "variant");
}

TEST_F(VFSTest, OutputBelowAMount)
{
    zo::VFS vfs;
    MountStandard(vfs);
    {
        // Neither "new" nor "deep" exists yet; opening for output makes the missing folders. The
        // block ends the stream's scope before the file is looked at.
        auto out = vfs.OpenOutputStream(u"/var/new/deep/file");
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(out->Write("one", 3), 3);
    }
    struct stat status;
    // Asks the platform directly, so the check does not rest on the virtual file system under
    // test.
    ASSERT_EQ(::stat((root / "docs/var/new/deep").c_str(), &status), 0);
    EXPECT_TRUE(S_ISDIR(status.st_mode));
    {
        // Appending keeps the "one" written before; a plain output stream here would leave only
        // "+two".
        auto out = vfs.OpenOutputStreamAppend(u"/var/new/deep/file");
        ASSERT_NE(out, nullptr);
        out->Write("+two", 4);
    }
    EXPECT_EQ(ReadAll(vfs, u"/var/new/deep/file"), "one+two");
    EXPECT_EQ(TempDirectory::Read(root / "docs/var/new/deep/file"), "one+two");

    // A new name directly in a directory of the tree (no single mount serves it) cannot be
    // made.
    EXPECT_EQ(vfs.OpenOutputStream(u"/newfile"), nullptr);
}

// Saves replace a file by renaming a finished temporary over it, within one mount only.
TEST_F(VFSTest, RenameAndRemoveWithinOneMount)
{
    zo::VFS vfs;
    MountStandard(vfs);
    {
        auto out = vfs.OpenOutputStream(u"/var/velmor_save.sb.tmp");
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(out->Write("new save", 8), 8);
        EXPECT_TRUE(out->Close());
        EXPECT_EQ(out->Write("late", 4), 0); // nothing after the close
    }
    // The target already exists with the text "save"; the rename replaces it.
    EXPECT_TRUE(vfs.Rename(u"/var/velmor_save.sb.tmp", u"/var/velmor_save.sb"));
    EXPECT_EQ(ReadAll(vfs, u"/var/velmor_save.sb"), "new save");
    EXPECT_EQ(ReadAll(vfs, u"/var/velmor_save.sb.tmp"), "<none>");

    // Both mounts use the same file system object, and the rename is still refused, since the two
    // names lie under different mount points.
    EXPECT_FALSE(vfs.Rename(u"/var/velmor_save.sb", u"/old_var/velmor_save.sb")); // two mounts
    EXPECT_FALSE(vfs.Rename(u"/var/../../outside/secret", u"/var/stolen"));
    EXPECT_TRUE(vfs.Remove(u"/var/velmor_save.sb"));
    // The first removal took the file, so the second finds nothing and reports failure.
    EXPECT_FALSE(vfs.Remove(u"/var/velmor_save.sb"));
    EXPECT_EQ(ReadAll(vfs, u"/old_var/velmor_save.sb"), "old save");
}

// Paths that would leave the mounted folders, or that the platform would read differently.
TEST_F(VFSTest, EscapingPathsAreRefused)
{
    zo::VFS vfs;
    MountStandard(vfs);
    const std::string hostSecret = root / "outside/secret";
    // The last two entries hold a NUL. Cut at it, they would name the existing a.png and
    // velmor_save.sb, so the whole string has to be judged. The explicit length 21 covers the 19
    // characters of the save's path, the NUL and the "x"; without it the literal would end at the
    // NUL.
    const zo::String refused[] = {
        u"../outside/secret",
        u"/../outside/secret",
        u"/a/../../outside/secret",
        u"/var/../../outside/secret",
        u"/var/../../../../../../../../../../.." + W(hostSecret),
        W(hostSecret), // a host path is a virtual path like any other: not found
        W("/published/a.png") + zo::String(1, u'\0') + u"/../../outside/secret",
        zo::String(u"/var/velmor_save.sb\0x", 21),
    };
    for (const zo::String& path : refused)
    {
        const std::string shown = zo::StringToStdString(path);
        EXPECT_EQ(ReadAll(vfs, path), "<none>") << shown;
        zo::IFileSystem::FileInfo info{};
        EXPECT_FALSE(vfs.GetFileInfo(path, info)) << shown;
        EXPECT_TRUE(List(vfs, path).empty()) << shown;
        // The suffix gives a name that does not exist yet, so a success would leave a new file
        // behind.
        EXPECT_EQ(vfs.OpenOutputStream(path + u"-written"), nullptr) << shown;
    }
    std::vector<std::string> outside;
    for (const auto& entry : std::filesystem::directory_iterator(root / "outside"))
        outside.push_back(entry.path().filename().string());
    // Read from the host, this shows that none of the attempts created anything beside the secret.
    EXPECT_EQ(outside, std::vector<std::string>{"secret"});

    // Mount points are held to the same rule.
    vfs.Mount(fileSystem, W(root / "outside"), u"/../escape");
    vfs.Mount(fileSystem, W(root / "outside"), u"");
    // Mount reports nothing here, so its effect is tested by reading. Had "/../escape" been
    // shortened to "/escape", or "" taken as "/", one of these two reads would return "secret".
    EXPECT_EQ(ReadAll(vfs, u"/escape/secret"), "<none>");
    EXPECT_EQ(ReadAll(vfs, u"/secret"), "<none>");
}

TEST_F(VFSTest, PosixFileSystemDirectly)
{
    zo::PosixFileSystem posix;
    EXPECT_FALSE(posix.CreateDirectory(u"relative/dir"));
    EXPECT_FALSE(posix.CreateDirectory(u""));
    // Both levels are missing and one call makes them.
    EXPECT_TRUE(posix.CreateDirectory(W(root / "made/inner")));
    EXPECT_FALSE(posix.CreateDirectory(u"/")); // exists already: mkdir fails
    EXPECT_EQ(posix.OpenInputStream(W(root / "res")), nullptr); // a directory
    // top.txt is a plain file, so it cannot serve as the parent folder.
    EXPECT_EQ(posix.OpenOutputStream(W(root / "res/top.txt/child")), nullptr);
    std::function<void(const zo::String&)> empty;
    // Calling an empty std::function throws; res has entries, so the call is reached and the
    // exception passes out through ForEach.
    EXPECT_THROW(posix.ForEach(W(root / "res"), empty), std::bad_function_call);
}

// Runs in a child process because the shutdown acts on process-wide state that other tests in this
// program may use.
TEST(VFSDeathTest, TheEnginesEndDestroysTheProgramContextsVFS)
{
    zo::test::RunInChildProcess([] {
        zo::ScopedProcessContext program(zo::ProcessContext::kOnlyWhatIsMade);
        program.Get().Make(zo::kShutdownRegistrySlot);
        program.Get().Make(zo::kVFSSlot);
        zo::VFS* vfs = zo::VFS::GetVFS();
        ASSERT_NE(vfs, nullptr);
        EXPECT_EQ(zo::VFS::GetVFS(), vfs);
        zo::System::Shutdown();
        // After the shutdown the accessor gives null and does not make a new object, and the
        // registry holds no items.
        EXPECT_EQ(zo::VFS::GetVFS(), nullptr);
        EXPECT_EQ(zo::System::GetShutdownItemCount(), 0);
    });
}

} // namespace
