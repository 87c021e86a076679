/*
 * Checks which folders the storage directory queries return for resources, documents and caches,
 * using real folders on disk. A test puts settings and environment variables in place, asks for a
 * folder, and compares the returned string or the permission bits that stat reports. Environment
 * changes are undone when a ScopedEnvironment leaves its scope and folders go with their
 * TempFolder, while the static settings are cleared by the fixture before and after a test. Since
 * the environment belongs to the whole process, these tests must not run in parallel threads.
 */
#include <KorvMIO/StorageDirectory.h>

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <optional>
#include <string>

using namespace Korv::IO;
using Korv::IO::Testing::TempFolder;

namespace {

// Holds one environment variable at a given value for a scope, then puts the earlier state back.
// Two objects for the same name must end in reverse order of creation, as nested scopes do.
class ScopedEnvironment
{
public:
    ScopedEnvironment(const char* name, const char* value) : mName(name)
    {
        // The old value is copied before setenv runs, because the pointer from getenv may no
        // longer be valid once the variable changes.
        if (const char* old = std::getenv(name))
            mOld = old;
        // Null removes the variable while "" sets it to an empty text; the resource folder table
        // uses both as separate cases.
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnvironment()
    {
        if (mOld)
            setenv(mName, mOld->c_str(), 1);
        else
            unsetenv(mName);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; literals and constants do.
    // The value may be a temporary, since setenv copies it.
    const char* mName;
    // No value means the variable did not exist, which is different from an empty one and is
    // restored with unsetenv.
    std::optional<std::string> mOld;
};

// Clears the settings around each test.
class StorageDirectoryTest : public ::testing::Test
{
protected:
    // Cleared on both sides, so that a test neither inherits a setting nor leaves one behind, even
    // when an ASSERT ends it early.
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset()
    {
        StorageDirectory::SetResourceDirectory(nullptr);
        StorageDirectory::SetDocumentsDirectory(nullptr);
        StorageDirectory::SetApplicationName(nullptr);
    }
};

// The mask 07777 keeps the sticky bit along with the access bits, so a shared folder reads as
// 01777. A path that can't be examined gives 0, which fails a comparison with 0700.
mode_t ModeOf(const std::string& path)
{
    struct stat info = {};
    return stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

std::string ExecutableFolder()
{
    // readlink writes no terminating zero, so the string is built from the returned length. For
    // "/a/b/tests" the result is "/a/b"; if the link can't be read, it is empty.
    char buffer[PATH_MAX] = {};
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    std::string path(buffer, length > 0 ? size_t(length) : 0);
    return path.substr(0, path.rfind('/'));
}

std::string Cwd()
{
    char buffer[PATH_MAX] = {};
    return getcwd(buffer, sizeof(buffer)) ? buffer : "";
}

} // namespace

TEST_F(StorageDirectoryTest, ResourceFolderBySettingThenEnvironmentThenBesideTheProgram)
{
    struct Case
    {
        const char* setting;
        const char* environment;
        std::string expected;
    };
    // The rows expect a setting to win over the environment, and an empty text to count as not
    // given on either level. They also expect exactly one slash at the end and a relative setting
    // to be completed with the current folder.
    const Case cases[] = {
        {nullptr, nullptr, ExecutableFolder() + "/data/"},
        {nullptr, "", ExecutableFolder() + "/data/"},
        {nullptr, "/srv/assets", "/srv/assets/"},
        {"/opt/game/data//", "/srv/assets", "/opt/game/data/"},
        {"", "/srv/assets/", "/srv/assets/"},
        {"relative/data", nullptr, Cwd() + "/relative/data/"},
        {"/", nullptr, "/"},
    };
    for (const Case& c : cases)
    {
        // Ends with each pass, so no row sees the variable of the row before; the setting is
        // overwritten by each row, null included.
        ScopedEnvironment environment(StorageDirectory::kResourceDirectoryVariable, c.environment);
        StorageDirectory::SetResourceDirectory(c.setting);
        // Text already in the string shows whether the query replaces it or appends to it.
        Path::PathString8 path = "previous text";
        EXPECT_TRUE(StorageDirectory::GetAppBundledResourceDirectory(path));
        EXPECT_EQ(path, c.expected) << (c.setting ? c.setting : "-") << " " << (c.environment ? c.environment : "-");
    }
}

TEST_F(StorageDirectoryTest, DocumentsFolderIsMadePrivateBelowTheUsersDataFolder)
{
    TempFolder folder;
    // An override inherited from the shell would otherwise decide the path in place of
    // XDG_DATA_HOME.
    ScopedEnvironment override(StorageDirectory::kDocumentsDirectoryVariable, nullptr);
    {
        ScopedEnvironment data("XDG_DATA_HOME", (folder.Path() + "/xdg").c_str());
        Path::PathString8 path;
        ASSERT_TRUE(StorageDirectory::GetDocumentsDirectory(path));
        EXPECT_EQ(path, folder.Path() + "/xdg/velmor/Documents/");
        EXPECT_EQ(ModeOf(path), 0700u);
        // The application's folder above Documents is created by the same query and has to be
        // private too.
        EXPECT_EQ(ModeOf(folder.Path() + "/xdg/velmor"), 0700u);

        // A second query finds the folder there.
        Path::PathString8 again;
        ASSERT_TRUE(StorageDirectory::GetDocumentsDirectory(again));
        EXPECT_EQ(again, path);

        StorageDirectory::SetApplicationName("othergame");
        // Goes through the general query this time, and reuses a string that still holds the first
        // answer.
        ASSERT_TRUE(GetStorageDirectory(kSearchPathDocumentDirectory, path));
        EXPECT_EQ(path, folder.Path() + "/xdg/othergame/Documents/");
        StorageDirectory::SetApplicationName(nullptr);
    }
    {
        // Without XDG_DATA_HOME (or with a relative one) the home folder's data folder.
        for (const char* xdg : {static_cast<const char*>(nullptr), "relative/xdg"})
        {
            ScopedEnvironment data("XDG_DATA_HOME", xdg);
            ScopedEnvironment home("HOME", (folder.Path() + "/home").c_str());
            Path::PathString8 path;
            ASSERT_TRUE(StorageDirectory::GetDocumentsDirectory(path));
            EXPECT_EQ(path, folder.Path() + "/home/.local/share/velmor/Documents/");
            EXPECT_EQ(ModeOf(path), 0700u);
        }
    }
}

// The caches folder follows the same rules below the user's cache folder, with its own
// override.
TEST_F(StorageDirectoryTest, CachesFolderIsMadePrivateBelowTheUsersCacheFolder)
{
    TempFolder folder;
    const struct
    {
        const char* override;
        const char* xdg;
        const char* expected; // below the temporary folder
    } cases[] = {
        {nullptr, "/xdg-cache", "/xdg-cache/velmor/"},
        {nullptr, "relative", "/home/.cache/velmor/"},
        {nullptr, nullptr, "/home/.cache/velmor/"},
        {"/set-caches", "/xdg-cache", "/set-caches/"},
    };
    for (const auto& c : cases)
    {
        // Only values with a leading slash are moved below the temporary folder; "relative" must
        // reach the query unchanged to be passed over in favour of HOME.
        const std::string xdg = c.xdg && c.xdg[0] == '/' ? folder.Path() + c.xdg : (c.xdg ? c.xdg : "");
        const std::string override = c.override ? folder.Path() + c.override : "";
        ScopedEnvironment caches(StorageDirectory::kCachesDirectoryVariable, c.override ? override.c_str() : nullptr);
        ScopedEnvironment cache("XDG_CACHE_HOME", c.xdg ? xdg.c_str() : nullptr);
        ScopedEnvironment home("HOME", (folder.Path() + "/home").c_str());
        Path::PathString8 path;
        ASSERT_TRUE(StorageDirectory::GetCachesDirectory(path));
        // The override is expected as given, without an application folder: "/set-caches" becomes
        // "/set-caches/", not "/set-caches/velmor/".
        EXPECT_EQ(path, folder.Path() + c.expected);
        EXPECT_EQ(ModeOf(path), 0700u);
    }
}

// A folder that is already there with looser bits is made private on the next query, unless
// it is shared by design (sticky, like /tmp).
TEST_F(StorageDirectoryTest, AnExistingLooseFolderIsMadePrivate)
{
    TempFolder folder;
    const struct
    {
        const char* name;
        mode_t before;
        mode_t after;
    } cases[] = {{"loose", 0755, 0700}, {"open", 0777, 0700}, {"private", 0700, 0700}, {"shared", 01777, 01777}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = folder.Path() + "/" + c.name;
        ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
        // The mode given to mkdir is reduced by the process umask; chmod sets the exact bits.
        ASSERT_EQ(chmod(path.c_str(), c.before), 0);
        for (const char* variable : {StorageDirectory::kDocumentsDirectoryVariable, StorageDirectory::kCachesDirectoryVariable})
        {
            // The documents pass may have tightened the folder already, so the starting bits are
            // set again for the caches pass.
            ASSERT_EQ(chmod(path.c_str(), c.before), 0);
            ScopedEnvironment override(variable, path.c_str());
            Path::PathString8 found;
            ASSERT_TRUE(GetStorageDirectory(variable == StorageDirectory::kCachesDirectoryVariable ? kSearchPathCachesDirectory
                                                                                                    : kSearchPathDocumentDirectory,
                                            found));
            EXPECT_EQ(ModeOf(path), c.after) << variable;
        }
    }
}

TEST_F(StorageDirectoryTest, DocumentsFolderCanBeSetForTests)
{
    TempFolder folder;
    {
        ScopedEnvironment override(StorageDirectory::kDocumentsDirectoryVariable, (folder.Path() + "/env").c_str());
        Path::PathString8 path;
        ASSERT_TRUE(StorageDirectory::GetDocumentsDirectory(path));
        EXPECT_EQ(path, folder.Path() + "/env/");

        // The environment override is still in force here, which shows that the setting goes
        // before it. Neither "set" nor "docs" exists yet, so the parent has to be made as well.
        StorageDirectory::SetDocumentsDirectory((folder.Path() + "/set/docs/").c_str());
        ASSERT_TRUE(StorageDirectory::GetDocumentsDirectory(path));
        EXPECT_EQ(path, folder.Path() + "/set/docs/");
        EXPECT_EQ(ModeOf(path), 0700u);
    }
}

TEST_F(StorageDirectoryTest, QueriesWithoutAnAnswerLeaveTheStringAlone)
{
    TempFolder folder;
    const std::string file = folder.Write("plain-file", "not a folder");

    Path::PathString8 path = "unchanged";
    // A value that names no known folder has to be refused without touching the string.
    EXPECT_FALSE(GetStorageDirectory(static_cast<SearchPathDirectory>(99), path));
    EXPECT_EQ(path, "unchanged");

    // A file stands where a folder would have to be made.
    StorageDirectory::SetDocumentsDirectory((file + "/Documents").c_str());
    EXPECT_FALSE(StorageDirectory::GetDocumentsDirectory(path));
    EXPECT_EQ(path, "unchanged");
}
