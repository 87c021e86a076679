// The player's files: what a reader makes of whatever stands at a file's path, how damaged
// copies are kept without ever overwriting one, and the private modes of folders and files.

#include <plat/PlayerFiles.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace plat;

namespace {

class PlayerFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "playerfiles-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        mFolder = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(mFolder); }

    std::string path(const std::string& name) const { return mFolder + "/" + name; }
    static void write(const std::string& file, const std::string& bytes) {
        std::ofstream(file, std::ios::binary) << bytes;
    }
    static std::string contents(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static unsigned modeOf(const std::string& file) {
        struct stat info = {};
        return ::lstat(file.c_str(), &info) == 0 ? unsigned(info.st_mode & 07777) : 0u;
    }

    std::string mFolder;
};

// Whatever stands where a file is read gets an answer at once: a FIFO does not block, a folder
// does not throw, a huge file is refused by its size before a byte is read.
TEST_F(PlayerFilesTest, ReadingAnswersForWhateverStandsAtThePath) {
    write(path("file"), "saved bytes");
    write(path("empty"), "");
    ASSERT_EQ(::mkdir(path("folder").c_str(), 0700), 0);
    ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
    // A sparse file of 3 GiB: nothing on the disk, a size no reader should take.
    {
        const int fd = ::open(path("huge").c_str(), O_WRONLY | O_CREAT, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, 3LL << 30), 0);
        ::close(fd);
    }
    ASSERT_EQ(::symlink(path("file").c_str(), path("link").c_str()), 0);
    const struct {
        std::string path;
        PlayerFiles::Status status;
        const char* reason; // a part of it
        std::string bytes;
    } cases[] = {
        {path("file"), PlayerFiles::Status::Read, "", "saved bytes"},
        {path("link"), PlayerFiles::Status::Read, "", "saved bytes"},
        {path("empty"), PlayerFiles::Status::Read, "", ""},
        {path("nothing"), PlayerFiles::Status::Missing, "does not exist", ""},
        {path("file/below"), PlayerFiles::Status::Missing, "", ""},
        {path("folder"), PlayerFiles::Status::NotAFile, "is a folder", ""},
        {path("fifo"), PlayerFiles::Status::NotAFile, "is a FIFO", ""},
        {"/dev/zero", PlayerFiles::Status::NotAFile, "is a device", ""},
        {path("huge"), PlayerFiles::Status::TooLarge, "is 3221225472 bytes, more than the 1024", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::string bytes = "left over";
        const PlayerFiles::Result result = PlayerFiles::read(c.path, 1024, bytes);
        EXPECT_EQ(result.status, c.status) << result.reason;
        EXPECT_NE(result.reason.find(c.reason), std::string::npos) << result.reason;
        EXPECT_EQ(bytes, c.bytes);
    }
}

// Copies set aside are never overwritten: each takes the next free name, and once all the
// names are taken the oldest goes, the others move down one and the newest takes the last.
TEST_F(PlayerFilesTest, SetAsideKeepsABoundedNumberAndDropsTheOldest) {
    const std::string file = path("save");
    std::string dropped;
    for (int n = 1; n <= 3; ++n) {
        write(file, "copy " + std::to_string(n));
        const std::string kept = PlayerFiles::setAside(file, ".bad", 3, dropped);
        EXPECT_EQ(kept, n == 1 ? file + ".bad" : file + ".bad-" + std::to_string(n));
        EXPECT_TRUE(dropped.empty());
        EXPECT_FALSE(std::filesystem::exists(file));
    }
    // A folder stands where the file goes: it is moved aside too, whatever it holds.
    ASSERT_EQ(::mkdir(file.c_str(), 0700), 0);
    write(file + "/inside", "x");
    EXPECT_EQ(PlayerFiles::setAside(file, ".bad", 3, dropped), file + ".bad-3");
    EXPECT_EQ(dropped, file + ".bad");
    EXPECT_EQ(contents(file + ".bad"), "copy 2");
    EXPECT_EQ(contents(file + ".bad-2"), "copy 3");
    EXPECT_EQ(contents(file + ".bad-3/inside"), "x");
    // The folder copy is the oldest after three more: it goes with what it holds.
    for (int n = 4; n <= 6; ++n) {
        write(file, "copy " + std::to_string(n));
        EXPECT_EQ(PlayerFiles::setAside(file, ".bad", 3, dropped), file + ".bad-3");
        EXPECT_EQ(dropped, file + ".bad");
    }
    EXPECT_EQ(contents(file + ".bad"), "copy 4");
    EXPECT_EQ(contents(file + ".bad-2"), "copy 5");
    EXPECT_EQ(contents(file + ".bad-3"), "copy 6");
    EXPECT_FALSE(std::filesystem::exists(file + ".bad-4"));
    EXPECT_FALSE(std::filesystem::exists(file + ".bad.dropping"));
    // Nothing there: nothing to move.
    EXPECT_EQ(PlayerFiles::setAside(path("nothing"), ".bad", 3, dropped), "");
}

// The player's folders are made 0700 (each one made on the way too) and tightening makes what
// exists private below a folder, without following links out of it.
TEST_F(PlayerFilesTest, FoldersAndFilesAreMadePrivate) {
    const std::string deep = path("a/b/c");
    ASSERT_TRUE(PlayerFiles::makePrivateFolder(deep));
    for (const std::string& folder : {path("a"), path("a/b"), deep})
        EXPECT_EQ(modeOf(folder), 0700u) << folder;
    ASSERT_EQ(::chmod(deep.c_str(), 0755), 0);
    ASSERT_TRUE(PlayerFiles::makePrivateFolder(deep));
    EXPECT_EQ(modeOf(deep), 0700u);
    write(path("plain"), "x");
    EXPECT_FALSE(PlayerFiles::makePrivateFolder(path("plain")));

    ASSERT_EQ(::chmod(path("a").c_str(), 0755), 0);
    ASSERT_EQ(::chmod(path("a/b").c_str(), 0777), 0);
    write(path("a/b/save"), "x");
    ASSERT_EQ(::chmod(path("a/b/save").c_str(), 0644), 0);
    write(path("a/b/c/script"), "x");
    ASSERT_EQ(::chmod(path("a/b/c/script").c_str(), 0755), 0);
    write(path("outside"), "x");
    ASSERT_EQ(::chmod(path("outside").c_str(), 0644), 0);
    ASSERT_EQ(::symlink(path("outside").c_str(), path("a/link").c_str()), 0);
    PlayerFiles::tighten(path("a"));
    EXPECT_EQ(modeOf(path("a")), 0700u);
    EXPECT_EQ(modeOf(path("a/b")), 0700u);
    EXPECT_EQ(modeOf(path("a/b/save")), 0600u);
    EXPECT_EQ(modeOf(path("a/b/c/script")), 0600u);
    EXPECT_EQ(modeOf(path("outside")), 0644u);
    PlayerFiles::tighten(path("nothing")); // nothing there: nothing done
}

// Making the player's files private only takes permissions away: others' always, the owner's
// never. A folder or file the player made read-only stays read-only, and is named with its
// mode for the log to say so.
TEST_F(PlayerFilesTest, MakingPrivateNeverGivesBackWhatThePlayerTookAway) {
    const struct {
        const char* name;
        bool folder;
        unsigned before;
        unsigned after;
        const char* note; // the read-only note's mode; empty when the owner may write
    } cases[] = {
        {"read-only folder", true, 0500, 0500, "0500"},
        {"read-only folder, open to others", true, 0555, 0500, "0500"},
        {"open folder", true, 0777, 0700, ""},
        {"read-only file", false, 0400, 0400, "0400"},
        {"read-only file, open to others", false, 0444, 0400, "0400"},
        {"executable file", false, 0755, 0600, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string at = path(c.name);
        if (c.folder)
            ASSERT_EQ(::mkdir(at.c_str(), 0700), 0);
        else
            write(at, "x");
        ASSERT_EQ(::chmod(at.c_str(), c.before), 0);
        const std::vector<std::string> readOnly = PlayerFiles::tighten(at);
        EXPECT_EQ(modeOf(at), c.after);
        const std::string note = *c.note ? at + " (" + c.note + ")" : "";
        EXPECT_EQ(readOnly, note.empty() ? std::vector<std::string>{} : std::vector<std::string>{note});
        EXPECT_EQ(PlayerFiles::readOnly(at), note);
        if (c.folder) {
            ASSERT_TRUE(PlayerFiles::makePrivateFolder(at));
            EXPECT_EQ(modeOf(at), c.after);
        }
        ::chmod(at.c_str(), 0700); // for the fixture's clean-up
    }
}

} // namespace
