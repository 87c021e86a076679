/*
 * Checks how plat::Paths picks its folders, by changing environment variables and then looking at
 * the returned paths and at the folders on disk. Each change lives in a ScopedEnv and ends with
 * its block, so the blocks do not affect one another. The environment is shared by the whole
 * process, so nothing else may read or change it while these tests run. Folders are created only
 * below a temporary one.
 */
#include <plat/Paths.h>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

using namespace plat;

namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : mName(name) {
        // The text getenv points to may not survive the setenv or unsetenv below, so it is copied
        // first.
        const char* old = std::getenv(name);
        mHad = old != nullptr;
        if (old)
            mOld = old;
        // A null value removes the variable for the scope, which is not the same as setting it to
        // an empty string.
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (mHad)
            setenv(mName.c_str(), mOld.c_str(), 1);
        else
            unsetenv(mName.c_str());
    }

private:
    std::string mName;
    std::string mOld;
    // Tells a variable that was set but empty from one that was not set at all; mOld is empty in
    // both cases.
    bool mHad = false;
};

// Returns an empty string when no folder could be made, which the caller has to check before
// building paths on it.
std::string makeTempFolder() {
    char pattern[] = "/tmp/plat-paths-XXXXXX";
    const char* made = mkdtemp(pattern);
    return made ? made : "";
}

// A path that cannot be examined gives 0, which never equals the expected 0700, so a missing
// folder fails the check too. The mask drops the file type bits.
unsigned modeOf(const std::string& path) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0)
        return 0;
    return info.st_mode & 0777;
}

} // namespace

TEST(Paths, ResourceFolderFromConfigurationEnvironmentOrBuild) {
    {
        ScopedEnv env(Paths::kResourceDirVariable, "/opt/velmor/data");
        // The argument wins over the variable, and either comes back with a closing slash it was
        // not given.
        EXPECT_EQ(Paths::resourceDirectory("/srv/res"), "/srv/res/");
        EXPECT_EQ(Paths::resourceDirectory(), "/opt/velmor/data/");
    }
    ScopedEnv env(Paths::kResourceDirVariable, nullptr);
    const std::string builtIn = Paths::resourceDirectory();
    // This has to stop the test, since front and back on an empty string are undefined. The
    // built-in folder differs between builds, so only its form is checked: absolute, with a
    // closing slash.
    ASSERT_FALSE(builtIn.empty());
    EXPECT_EQ(builtIn.front(), '/');
    EXPECT_EQ(builtIn.back(), '/');

    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    // A relative argument is resolved against the current folder.
    EXPECT_EQ(Paths::resourceDirectory("res"), std::string(cwd) + "/res/");
}

// The documents folder is made private to the owner, under the user's data folder.
TEST(Paths, DocumentsFolderIsCreatedPrivate) {
    const std::string base = makeTempFolder();
    ASSERT_FALSE(base.empty());
    // This folder does not exist yet, so the first call has to make it as well as the two below
    // it.
    const std::string data = base + "/share";
    {
        ScopedEnv xdg("XDG_DATA_HOME", data.c_str());
        std::string path;
        ASSERT_TRUE(Paths::documentsDirectory("velmor", path));
        EXPECT_EQ(path, data + "/velmor/Documents/");
        EXPECT_EQ(modeOf(data + "/velmor"), 0700u);
        EXPECT_EQ(modeOf(data + "/velmor/Documents"), 0700u);
        // A second call finds it.
        ASSERT_TRUE(Paths::documentsDirectory("velmor", path));

        // None of these names a single folder directly below the data folder. A refused call also
        // has to leave the output string as it was.
        const char* badNames[] = {"", "a/b", "..", "."};
        for (const char* name : badNames) {
            std::string untouched = "unchanged";
            EXPECT_FALSE(Paths::documentsDirectory(name, untouched)) << name;
            EXPECT_EQ(untouched, "unchanged");
        }
    }
    {
        // Without XDG_DATA_HOME the home folder's data folder is used; a relative one is
        // ignored as the standard asks.
        ScopedEnv xdg("XDG_DATA_HOME", "relative/data");
        ScopedEnv home("HOME", base.c_str());
        std::string path;
        ASSERT_TRUE(Paths::documentsDirectory("velmor", path));
        EXPECT_EQ(path, base + "/.local/share/velmor/Documents/");
    }
    {
        // With neither variable set there is no place to derive the folder from, and the call
        // fails.
        ScopedEnv xdg("XDG_DATA_HOME", nullptr);
        ScopedEnv home("HOME", nullptr);
        std::string path;
        EXPECT_FALSE(Paths::documentsDirectory("velmor", path));
    }
    {
        // A file in the way is no folder.
        const std::string blocked = base + "/blocked";
        FILE* file = fopen(blocked.c_str(), "w");
        ASSERT_NE(file, nullptr);
        fclose(file);
        ScopedEnv xdg("XDG_DATA_HOME", blocked.c_str());
        std::string path;
        EXPECT_FALSE(Paths::documentsDirectory("velmor", path));
    }
    std::filesystem::remove_all(base);
}
