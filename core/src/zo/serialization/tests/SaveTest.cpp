// Saving a database to a file: a save that fails at any step, or a process killed in the middle,
// keeps the old file whole and leaves no temporary file behind.

#include "zo/serialization/Database.h"

#include "zo/IOutputStream.h"
#include "zo/PosixFileSystem.h"
#include "zo/VFS.h"
#include "zo/tests/StderrCapture.h"
#include "zo/tests/TempDirectory.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

namespace zo {
namespace serialization {
namespace {

enum class Step
{
    None,
    Open,
    Write,
    Flush,
    Rename,
};

// Passes everything on, but the last write of the stream is cut in half (Step::Write) or the
// close reports that the bytes did not reach the disk (Step::Flush).
class FaultyStream : public IOutputStream
{
public:
    FaultyStream(std::unique_ptr<IOutputStream> inner, Step fault) : m_Inner(std::move(inner)), m_Fault(fault) {}
    int Write(const void* data, int count) override
    {
        return m_Inner->Write(data, m_Fault == Step::Write ? count / 2 : count);
    }
    void Flush() override { m_Inner->Flush(); }
    bool Close() override { return m_Inner->Close() && m_Fault != Step::Flush; }
    int GetPosition() override { return m_Inner->GetPosition(); }
    void SetPosition(int offset, SeekOffset whence) override { m_Inner->SetPosition(offset, whence); }

private:
    std::unique_ptr<IOutputStream> m_Inner;
    Step m_Fault;
};

// The platform's file system with one step of a save made to fail.
class FaultyFileSystem : public PosixFileSystem
{
public:
    using PosixFileSystem::OpenOutputStream;
    std::unique_ptr<IOutputStream> OpenOutputStream(const String& path) override
    {
        if (fault == Step::Open)
            return nullptr;
        std::unique_ptr<IOutputStream> stream = PosixFileSystem::OpenOutputStream(path);
        if (stream != nullptr && (fault == Step::Write || fault == Step::Flush))
            return std::make_unique<FaultyStream>(std::move(stream), fault);
        return stream;
    }
    bool Rename(const String& from, const String& to) override
    {
        return fault != Step::Rename && PosixFileSystem::Rename(from, to);
    }

    Step fault = Step::None;
};

std::vector<std::string> FolderContents(const zo::test::TempDirectory& root)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(root.path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

bool SaveGeneration(int32_t generation, const String& path, int fields = 1)
{
    Database db;
    db.GetRoot().Set(u"generation", generation);
    for (int i = 0; i < fields; ++i)
        db.GetRoot().Set(u"field" + StringFromCString(std::to_string(i).c_str()), generation);
    return db.Save(path);
}

class DatabaseSave : public ::testing::Test
{
protected:
    void SetUp() override
    {
        VFS::GetVFS()->Mount(m_FileSystem, StringFromKorvSTLString(m_Root.path()), u"/var");
    }
    void TearDown() override { VFS::GetVFS()->Clear(); }

    zo::test::TempDirectory m_Root;
    std::shared_ptr<FaultyFileSystem> m_FileSystem = std::make_shared<FaultyFileSystem>();
};

TEST_F(DatabaseSave, AFailedSaveKeepsTheOldFileAndLeavesNoTemporaryFile)
{
    const struct
    {
        const char* what;
        Step step;
    } cases[] = {
        {"the temporary file cannot be opened", Step::Open},
        {"a write falls short", Step::Write},
        {"the flush fails", Step::Flush},
        {"the rename is refused", Step::Rename},
    };
    ASSERT_TRUE(SaveGeneration(1, u"/var/save.sb"));
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_FileSystem->fault = c.step;
        zo::test::StderrCapture capture;
        EXPECT_FALSE(SaveGeneration(2, u"/var/save.sb"));
        EXPECT_NE(capture.Finish().find("SBIN: "), std::string::npos);
        m_FileSystem->fault = Step::None;
        EXPECT_EQ(Database(u"/var/save.sb", false).GetRoot().Get<int32_t>(u"generation"), 1);
        EXPECT_EQ(FolderContents(m_Root), std::vector<std::string>{"save.sb"});
    }
}

TEST_F(DatabaseSave, AFolderHoldingTheTargetsNameRefusesTheSaveAndKeepsNoTemporaryFile)
{
    std::filesystem::create_directories(m_Root / "save.sb/inside");
    zo::test::StderrCapture capture;
    EXPECT_FALSE(SaveGeneration(1, u"/var/save.sb"));
    EXPECT_NE(capture.Finish().find("SBIN: cannot replace"), std::string::npos);
    EXPECT_EQ(FolderContents(m_Root), std::vector<std::string>{"save.sb"});
    EXPECT_TRUE(std::filesystem::is_directory(m_Root / "save.sb/inside"));
}

// A process killed while saving leaves the old file or the new one, never a mixture; the next
// save then leaves the folder holding the file alone.
TEST_F(DatabaseSave, AProcessKilledMidSaveLeavesAWholeFileAndNoDebrisAfterTheNextSave)
{
    constexpr int kFields = 3000; // a file of tens of kilobytes: a save takes many writes
    ASSERT_TRUE(SaveGeneration(0, u"/var/save.sb", kFields));
    for (int round = 0; round < 6; ++round)
    {
        const pid_t child = ::fork();
        ASSERT_NE(child, -1);
        if (child == 0)
        {
            for (int32_t generation = 1; generation < 100000; ++generation)
                if (!SaveGeneration(generation, u"/var/save.sb", kFields))
                    ::_exit(1);
            ::_exit(0);
        }
        ::usleep(useconds_t(3000 + 2000 * round));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << status;

        zo::test::StderrCapture quiet; // a cut file would be reported there, and fail below
        Database db(u"/var/save.sb", false);
        quiet.Finish();
        ASSERT_TRUE(db.IsValid()) << "round " << round;
        const int32_t generation = db.GetRoot().Get<int32_t>(u"generation");
        EXPECT_EQ(db.GetRoot().Get<int32_t>(u"field2999"), generation) << "round " << round;
    }
    ASSERT_TRUE(SaveGeneration(-1, u"/var/save.sb"));
    EXPECT_EQ(FolderContents(m_Root), std::vector<std::string>{"save.sb"});
}

} // namespace
} // namespace serialization
} // namespace zo
