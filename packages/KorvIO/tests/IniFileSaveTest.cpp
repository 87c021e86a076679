// Saving an ini file: a save that fails at any step, or a writer killed in the middle, keeps
// the old file whole and leaves no temporary file behind once the next save succeeds.

#include <KorvIO/IniFile.h>

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using Korv::IO::IniFile;
using namespace KorvIOTest;

namespace {

// The flush and the final rename cannot be made to fail through the file system in a test: this
// executable's own fsync, rename and link stand in front of the C library's and refuse while
// the switch is set. Everything else goes through to the system.
std::atomic<bool> gFailFlush{false};
std::atomic<bool> gFailRename{false};

} // namespace

extern "C" int fsync(int fd)
{
    if (gFailFlush)
    {
        errno = EIO;
        return -1;
    }
    return static_cast<int>(::syscall(SYS_fsync, fd));
}

extern "C" int rename(const char* from, const char* to)
{
    if (gFailRename)
    {
        errno = EXDEV;
        return -1;
    }
    return ::renameat(AT_FDCWD, from, AT_FDCWD, to);
}

extern "C" int link(const char* from, const char* to)
{
    if (gFailRename)
    {
        errno = EXDEV;
        return -1;
    }
    return ::linkat(AT_FDCWD, from, AT_FDCWD, to, 0);
}

namespace {

enum class Step
{
    Open,
    Write,
    Flush,
    Rename,
};

// Makes one step of the next save fail for as long as it lives.
class Fault
{
public:
    Fault(Step step, const ScratchFolder& folder, const std::string& temporary) : mStep(step)
    {
        switch (step)
        {
        case Step::Open:
            // Something that is not a writer's file holds the temporary name.
            std::filesystem::create_directory(temporary);
            break;
        case Step::Write:
            mLimit = std::make_unique<FileSizeLimit>(10);
            break;
        case Step::Flush:
            gFailFlush = true;
            break;
        case Step::Rename:
            gFailRename = true;
            break;
        }
    }
    ~Fault()
    {
        gFailFlush = false;
        gFailRename = false;
    }
    bool Active() const { return mStep != Step::Write || mLimit->Active(); }

private:
    Step mStep;
    std::unique_ptr<FileSizeLimit> mLimit;
};

struct FailureCase
{
    const char* what;
    Step step;
    int error;
};

const FailureCase kFailures[] = {
    {"the temporary file cannot be opened", Step::Open, EISDIR},
    {"a write fails", Step::Write, EFBIG},
    {"the flush fails", Step::Flush, EIO},
    {"the rename is refused", Step::Rename, EXDEV},
};

const std::string kOldText = "[S]\nk=1\n" + std::string(100, ';') + "\n";

} // namespace

TEST(IniFileSave, AFailedSaveKeepsTheOldFileAndLeavesNoTemporaryFile)
{
    for (const FailureCase& c : kFailures)
    {
        for (const bool existing : {true, false})
        {
            SCOPED_TRACE(std::string(c.what) + (existing ? ", replacing a file" : ", creating one"));
            ScratchFolder folder;
            const std::string path = folder.Path("settings.ini");
            const std::string temporary = path + ".tmp";
            if (existing)
                WriteFile(path, kOldText);
            IniFile ini;
            ASSERT_TRUE(ini.SetPath(path.c_str()));
            bool written;
            {
                Fault fault(c.step, folder, temporary);
                if (!fault.Active())
                    GTEST_SKIP() << "the file size limit cannot be lowered here";
                written = ini.WriteEntry("S", "k", "a value longer than the ten bytes a limited file may hold");
            }
            EXPECT_FALSE(written);
            EXPECT_EQ(ini.GetLastError(), c.error);
            if (existing)
                EXPECT_EQ(ReadFile(path), kOldText);
            else
                EXPECT_FALSE(FileExists(path));
            // Only what the test itself put under the temporary name is still there.
            const std::vector<std::string> expected =
                c.step == Step::Open ? std::vector<std::string>{"settings.ini.tmp"} : std::vector<std::string>{};
            EXPECT_EQ(Leftovers(folder, "settings.ini"), expected);

            std::filesystem::remove(temporary);
            EXPECT_TRUE(ini.WriteEntry("S", "k", "2"));
            EXPECT_TRUE(Leftovers(folder, "settings.ini").empty());
        }
    }
}

// What a writer that died can leave under the temporary name, and what the next save makes of it.
TEST(IniFileSave, TheNextSaveClearsWhatADeadWriterLeft)
{
    struct Case
    {
        const char* what;
        void (*leave)(const std::string& path, const std::string& temporary);
        bool saved;
    };
    const Case cases[] = {
        {"a half-written file", [](const std::string&, const std::string& temporary) { WriteFile(temporary, "[S]\nk = ha"); },
         true},
        {"a second name of the new file, linked into place",
         [](const std::string& path, const std::string& temporary) { ::linkat(AT_FDCWD, path.c_str(), AT_FDCWD, temporary.c_str(), 0); },
         true},
        // Not something a writer makes: neither followed nor removed.
        {"a symbolic link", [](const std::string& path, const std::string& temporary) {
             WriteFile(path + ".other", "other");
             ::symlink((path + ".other").c_str(), temporary.c_str());
         },
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ScratchFolder folder;
        const std::string path = folder.Path("settings.ini");
        WriteFile(path, "[S]\nk = 1\n");
        c.leave(path, path + ".tmp");

        IniFile ini;
        ASSERT_TRUE(ini.SetPath(path.c_str()));
        EXPECT_EQ(ini.WriteEntry("S", "k", "2"), c.saved);
        EXPECT_EQ(ReadFile(path), c.saved ? "[S]\nk = 2\r\n\r\n" : "[S]\nk = 1\n");
        if (c.saved)
            EXPECT_TRUE(Leftovers(folder, "settings.ini").empty());
        else
            EXPECT_EQ(ReadFile(path + ".other"), "other");
    }
}

// Writers of one file share its temporary name and take turns on it: none sees its file taken
// away or overwritten by the other.
TEST(IniFileSave, WritersOfOneFileOnTwoThreadsTakeTurns)
{
    ScratchFolder folder;
    const std::string path = folder.Path("settings.ini");
    WriteFile(path, "[A]\na = 0\n[B]\nb = 0\n");
    std::atomic<int> failures{0};
    auto writer = [&](const char* section, const char* key) {
        IniFile ini;
        ini.SetOption(IniFile::kOptionKeepOpen, 0);
        if (!ini.SetPath(path.c_str()))
            ++failures;
        for (int i = 1; i <= 40; ++i)
            if (!ini.WriteEntry(section, key, std::to_string(i).c_str()))
                ++failures;
    };
    std::thread a(writer, "A", "a");
    std::thread b(writer, "B", "b");
    a.join();
    b.join();
    EXPECT_EQ(failures, 0);
    EXPECT_TRUE(Leftovers(folder, "settings.ini").empty());
    IniFile ini;
    ASSERT_TRUE(ini.SetPath(path.c_str()));
    IniFile::String8 value;
    EXPECT_GT(ini.ReadEntry("A", "a", value), 0); // each save is whole, though one may undo another's
}

// A process killed while saving leaves the old text or the new one, never a mixture; the next
// save then leaves the folder holding the file alone.
TEST(IniFileSave, AWriterKilledMidSaveLeavesAWholeFileAndNoDebrisAfterTheNextSave)
{
    ScratchFolder folder;
    const std::string path = folder.Path("settings.ini");
    // Long enough that a save takes more than one write.
    const std::string padding(64 * 1024, 'x');
    WriteFile(path, "[S]\nk = 0 " + padding + "\n");

    for (int round = 0; round < 8; ++round)
    {
        const pid_t child = ::fork();
        ASSERT_NE(child, -1);
        if (child == 0)
        {
            IniFile ini;
            if (!ini.SetPath(path.c_str()))
                ::_exit(2);
            for (int i = 1; i < 100000; ++i)
                if (!ini.WriteEntry("S", "k", (std::to_string(i) + " " + padding).c_str()))
                    ::_exit(1);
            ::_exit(0);
        }
        ::usleep(useconds_t(2000 + 1500 * round));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << status;

        IniFile ini;
        ASSERT_TRUE(ini.SetPath(path.c_str()));
        IniFile::String8 read;
        ASSERT_GT(ini.ReadEntry("S", "k", read), 0) << "round " << round;
        const std::string value(read.data(), read.size());
        const size_t space = value.find(' ');
        ASSERT_NE(space, std::string::npos) << "round " << round;
        EXPECT_EQ(value.substr(space + 1), padding) << "round " << round;
    }

    IniFile ini;
    ASSERT_TRUE(ini.SetPath(path.c_str()));
    EXPECT_TRUE(ini.WriteEntry("S", "k", "done"));
    EXPECT_TRUE(Leftovers(folder, "settings.ini").empty());
}
