// The save file: where it is read from, what a damaged one becomes, when it is written and
// what a write leaves behind when it fails or is cut short.

#include "velmor/gamedata/tests/GameDataFixture.h"

#include "zo/serialization/Database.h"
#include "zo/tests/StderrCapture.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace velmortest {
namespace {

using velmor::gamedata::kCareerCop;
using velmor::gamedata::kCareerRacer;
using velmor::save::SaveGame;
using zo::test::TempDirectory;

// Writes a file at a platform path.
void WriteAt(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

class SaveGameTest : public GameDataTest
{
protected:
    // A save file with the given career points, written by a run of the game.
    std::string MakeSave(uint32_t copPoints)
    {
        Start();
        Progression().SetCareerPoints(copPoints, kCareerCop);
        EXPECT_TRUE(SaveFile());
        data.reset();
        std::string bytes = TempDirectory::Read(VarFile());
        std::filesystem::remove(VarFile());
        return bytes;
    }

    static bool Exists(const std::string& path) { return std::filesystem::exists(path); }
};

TEST_F(SaveGameTest, WithoutAFileTheRootIsEmptyUntilTheFirstSave)
{
    Start();
    {
        SaveGame::Access save(SaveGame());
        // A start writes only the options' language, the event records that evaluating the
        // tiers reads and the achievements' empty records.
        EXPECT_EQ(save.GetRoot().GetFieldCount(), 3);
        EXPECT_TRUE(save.GetRoot().HasField(u"Locale"));
        EXPECT_TRUE(save.GetRoot().HasField(u"Events"));
        EXPECT_TRUE(save.GetRoot().HasField(u"Achievements"));
    }
    EXPECT_FALSE(Exists(VarFile()));
    EXPECT_TRUE(SaveFile());
    EXPECT_TRUE(Exists(VarFile()));
}

TEST_F(SaveGameTest, ALegacyFileIsReadAndLeftAsItWas)
{
    const std::string legacy = MakeSave(7000);
    files.Write("docs/legacy/var/velmor_save.sb", legacy);
    Start();
    EXPECT_EQ(Progression().GetCareerPoints(kCareerCop), 7000u);
    Progression().SetCareerPoints(9000, kCareerCop);
    EXPECT_TRUE(SaveFile());
    EXPECT_EQ(TempDirectory::Read(LegacyFile()), legacy);
    Restart();
    EXPECT_EQ(Progression().GetCareerPoints(kCareerCop), 9000u);
}

TEST_F(SaveGameTest, ADamagedFileIsSetAsideAndTheLegacyFileTakesItsPlace)
{
    const std::string good = MakeSave(1234);
    const std::string legacy = MakeSave(55);
    files.Write("docs/legacy/var/velmor_save.sb", legacy);
    std::string wrongChecksum = good;
    wrongChecksum[wrongChecksum.size() / 2] ^= 0x40;
    const struct
    {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"cut short", good.substr(0, good.size() * 2 / 3)},
        {"a byte changed", wrongChecksum},
        {"empty", ""},
        {"not a database", "velmor save, honest"},
    };
    int setAside = 0;
    for (const auto& c : cases)
    {
        files.Write("docs/var/velmor_save.sb", c.bytes);
        zo::test::StderrCapture capture;
        Start();
        const std::string log = capture.Finish();
        EXPECT_EQ(Progression().GetCareerPoints(kCareerCop), 55u) << c.name;
        // The damaged file is kept under a name of its own, byte for byte; each one gets its
        // own name.
        const std::string kept = VarFile() + ".damaged" + (setAside == 0 ? "" : "-" + std::to_string(setAside + 1));
        ++setAside;
        EXPECT_EQ(TempDirectory::Read(kept), c.bytes) << c.name;
        EXPECT_NE(log.find("does not load"), std::string::npos) << c.name;
        EXPECT_FALSE(Exists(VarFile())) << c.name;
        // The next save writes a good file in its place, and the legacy file stays.
        EXPECT_TRUE(SaveFile());
        Restart();
        EXPECT_EQ(Progression().GetCareerPoints(kCareerCop), 55u) << c.name;
        EXPECT_EQ(TempDirectory::Read(LegacyFile()), legacy);
        data.reset();
    }
}

TEST_F(SaveGameTest, ADamagedFileWithoutALegacyFileStartsAfresh)
{
    const std::string good = MakeSave(1234);
    files.Write("docs/var/velmor_save.sb", good.substr(0, 40));
    Start();
    EXPECT_EQ(Progression().GetCareerPoints(kCareerCop), 0u);
    EXPECT_EQ(TempDirectory::Read(VarFile() + ".damaged"), good.substr(0, 40));
}

// Whatever stands in the save's place and cannot be read as a save (a folder, a FIFO, which
// would block a reader, a file larger than any save) is named in the log with what it is,
// moved aside, and the game starts afresh; the next save writes a good file there.
TEST_F(SaveGameTest, WhateverStandsInTheSavesPlaceIsNamedAndSetAside)
{
    const struct
    {
        const char* name;
        std::function<void(const std::string&)> make;
        std::string reason;
    } cases[] = {
        {"a folder",
         [](const std::string& path) {
             std::filesystem::create_directories(path);
             WriteAt(path + "/inside", "kept");
         },
         "is a folder"},
        {"a FIFO", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
         "is not a regular file (a FIFO, a device or a socket)"},
        {"a huge file",
         [](const std::string& path) {
             WriteAt(path, "");
             std::filesystem::resize_file(path, uintmax_t(SaveGame::kMaxSaveBytes) + 1);
         },
         "is larger than a save ever is (more than " + std::to_string(SaveGame::kMaxSaveBytes) + " bytes)"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(files / "docs/var");
        std::filesystem::create_directories(files / "docs/var");
        c.make(VarFile());
        zo::test::StderrCapture capture;
        Start();
        const std::string log = capture.Finish();
        EXPECT_NE(log.find("save: /var/velmor_save.sb " + c.reason + "; kept as /var/velmor_save.sb.damaged"),
                  std::string::npos)
            << log;
        EXPECT_EQ(Progression().GetCareerPoints(kCareerCop), 0u);
        EXPECT_TRUE(Exists(VarFile() + ".damaged"));
        EXPECT_FALSE(Exists(VarFile()));
        Progression().SetCareerPoints(300, kCareerCop);
        EXPECT_TRUE(SaveFile());
        Restart();
        EXPECT_EQ(Progression().GetCareerPoints(kCareerCop), 300u);
        data.reset();
    }
}

// The new file a save killed before its rename left behind is removed at the next start; the
// save itself loads as it was.
TEST_F(SaveGameTest, ATemporaryFileLeftByAKilledSaveIsRemovedAtTheNextStart)
{
    const std::string good = MakeSave(42);
    files.Write("docs/var/velmor_save.sb", good);
    files.Write("docs/var/velmor_save.sb.tmp", good.substr(0, good.size() / 2));
    zo::test::StderrCapture capture;
    Start();
    const std::string log = capture.Finish();
    EXPECT_FALSE(Exists(VarFile() + ".tmp"));
    EXPECT_NE(log.find("removed /var/velmor_save.sb.tmp"), std::string::npos) << log;
    EXPECT_EQ(Progression().GetCareerPoints(kCareerCop), 42u);
}

// Damaged copies are never overwritten: once all the names are taken the oldest is dropped
// (and the log says so), the others move down one and the newest takes the last name.
TEST_F(SaveGameTest, DamagedCopiesAreBoundedAndTheOldestIsDropped)
{
    const std::string base = VarFile() + ".damaged";
    auto name = [&](int n) { return n == 1 ? base : base + "-" + std::to_string(n); };
    for (int n = 1; n <= SaveGame::kMaxSetAsideCopies; ++n)
        WriteAt(name(n), "copy " + std::to_string(n));
    files.Write("docs/var/velmor_save.sb", "the newest damage");
    zo::test::StderrCapture capture;
    Start();
    const std::string log = capture.Finish();
    EXPECT_NE(log.find("dropped the oldest damaged copy /var/velmor_save.sb.damaged (at most " +
                       std::to_string(SaveGame::kMaxSetAsideCopies) + " are kept)"),
              std::string::npos)
        << log;
    EXPECT_EQ(TempDirectory::Read(name(1)), "copy 2");
    EXPECT_EQ(TempDirectory::Read(name(SaveGame::kMaxSetAsideCopies - 1)),
              "copy " + std::to_string(SaveGame::kMaxSetAsideCopies));
    EXPECT_EQ(TempDirectory::Read(name(SaveGame::kMaxSetAsideCopies)), "the newest damage");
    EXPECT_FALSE(Exists(name(SaveGame::kMaxSetAsideCopies + 1)));
}

// The save is the player's alone: its folder is made 0700 and the file is written 0600, also
// when the file was there before with looser bits, and never with a permission the player
// took away.
TEST_F(SaveGameTest, TheSaveIsWrittenPrivate)
{
    std::filesystem::remove_all(files / "docs/var");
    Start();
    ASSERT_TRUE(SaveFile());
    auto mode = [](const std::string& path) {
        return std::filesystem::status(path).permissions() & std::filesystem::perms::mask;
    };
    EXPECT_EQ(mode(files / "docs/var"), std::filesystem::perms::owner_all);
    EXPECT_EQ(mode(VarFile()), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    std::filesystem::permissions(VarFile(), std::filesystem::perms(0644));
    ASSERT_TRUE(SaveFile());
    EXPECT_EQ(mode(VarFile()), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // A save the player made read-only stays so: written where the system lets the game
    // (its owner as the superuser), refused elsewhere, never made writable again.
    std::filesystem::permissions(VarFile(), std::filesystem::perms(0444));
    SaveFile();
    EXPECT_EQ(mode(VarFile()), std::filesystem::perms::owner_read);
    std::filesystem::permissions(VarFile(), std::filesystem::perms(0600));
}

// A write that fails says so by the file's path on disk and never claims the changes are kept:
// the run's end learns that the progress is not on disk, every later save writes it all
// again, and the save game's end tries once more. The options stay unsaved for a conditional
// save.
TEST_F(SaveGameTest, AFailedWriteSaysTheProgressIsNotOnDiskAndTheNextChanceWritesIt)
{
    Start();
    SaveFile();
    Options().UseKPH.SetValue(true);
    // The new file cannot be made while a folder stands where it goes.
    std::filesystem::create_directories(VarFile() + ".tmp");
    const std::string before = TempDirectory::Read(VarFile());
    {
        zo::test::StderrCapture capture;
        EXPECT_FALSE(SaveFile());
        const std::string text = capture.Finish();
        EXPECT_NE(text.find("writing " + VarFile() + " failed"), std::string::npos) << text;
        EXPECT_NE(text.find("not on disk yet"), std::string::npos) << text;
        EXPECT_EQ(text.find("kept"), std::string::npos) << text;
    }
    std::string why;
    ASSERT_TRUE(SaveGame::LastWriteFailed(why));
    EXPECT_NE(why.find(VarFile()), std::string::npos) << why;
    EXPECT_TRUE(Options().AreAnyValuesUnsaved());
    EXPECT_EQ(TempDirectory::Read(VarFile()), before);
    // So the conditional save still writes once the way is clear, and says the file is in step.
    std::filesystem::remove(VarFile() + ".tmp");
    {
        zo::test::StderrCapture capture;
        EXPECT_TRUE(SaveGame().SaveIfOptionsChanged(SaveGame::s_FilepathBin));
        EXPECT_NE(capture.Finish().find("the progress is on disk again"), std::string::npos);
    }
    EXPECT_FALSE(SaveGame::LastWriteFailed(why));
    EXPECT_FALSE(Options().AreAnyValuesUnsaved());
    Restart();
    EXPECT_TRUE(Options().UseKPH.GetValue());

    // A background write that fails counts the same, and the save game's end is the last
    // chance: with the way clear by then, the progress reaches the file.
    Progression().SetCareerPoints(321, kCareerRacer);
    std::filesystem::create_directories(VarFile() + ".tmp");
    ASSERT_TRUE(SaveGame().SaveInBackground(SaveGame::s_FilepathBin));
    SaveGame().WaitForBackgroundSaves();
    EXPECT_TRUE(SaveGame::LastWriteFailed(why));
    std::filesystem::remove(VarFile() + ".tmp");
    Restart();
    EXPECT_FALSE(SaveGame::LastWriteFailed(why));
    EXPECT_EQ(Progression().GetCareerPoints(kCareerRacer), 321u);
}

// A background save reaches the file without the caller waiting, leaves the options unsaved,
// never replaces a newer plain save, and is written before its save game goes.
TEST_F(SaveGameTest, BackgroundSavesLandInTheOrderAsked)
{
    Start();
    Progression().SetCareerPoints(100, kCareerRacer);
    Options().UseKPH.SetValue(true);
    ASSERT_TRUE(SaveGame().SaveInBackground(SaveGame::s_FilepathBin));
    SaveGame().WaitForBackgroundSaves();
    EXPECT_TRUE(Options().AreAnyValuesUnsaved()) << "a conditional save still writes them";
    Restart();
    EXPECT_EQ(Progression().GetCareerPoints(kCareerRacer), 100u);
    EXPECT_TRUE(Options().UseKPH.GetValue());

    // Many copies in flight, then a plain save: the plain save's state is the one kept.
    for (uint32_t points = 1; points <= 20; ++points)
    {
        Progression().SetCareerPoints(points, kCareerRacer);
        ASSERT_TRUE(SaveGame().SaveInBackground(SaveGame::s_FilepathBin));
    }
    Progression().SetCareerPoints(500, kCareerRacer);
    ASSERT_TRUE(SaveFile());
    SaveGame().WaitForBackgroundSaves();
    EXPECT_FALSE(Exists(VarFile() + ".tmp"));
    Restart();
    EXPECT_EQ(Progression().GetCareerPoints(kCareerRacer), 500u);

    // The save game's end waits for its writer.
    Progression().SetCareerPoints(700, kCareerRacer);
    ASSERT_TRUE(SaveGame().SaveInBackground(SaveGame::s_FilepathBin));
    Restart();
    EXPECT_EQ(Progression().GetCareerPoints(kCareerRacer), 700u);

    SaveGame().DisableSaving();
    EXPECT_FALSE(SaveGame().SaveInBackground(SaveGame::s_FilepathBin));
}

TEST_F(SaveGameTest, TheConditionalSaveWritesOnlyForOptions)
{
    Start();
    SaveFile();
    EXPECT_FALSE(Options().AreAnyValuesUnsaved());
    Progression().SetCareerPoints(500, kCareerRacer);
    EXPECT_FALSE(SaveGame().SaveIfOptionsChanged(SaveGame::s_FilepathBin));
    Restart();
    EXPECT_EQ(Progression().GetCareerPoints(kCareerRacer), 0u);
    Progression().SetCareerPoints(500, kCareerRacer);
    Options().MusicVolume.SetValue(0.5f);
    EXPECT_TRUE(SaveGame().SaveIfOptionsChanged(SaveGame::s_FilepathBin));
    Restart();
    EXPECT_EQ(Progression().GetCareerPoints(kCareerRacer), 500u);
}

TEST_F(SaveGameTest, ResetsResetWhatTheyAskAndSave)
{
    Start();
    Options().HorizonTilt.SetValue(true);
    Progression().SetCareerPoints(300000, kCareerCop);
    SaveGame().Reset(false, false); // a plain save
    Restart();
    EXPECT_TRUE(Options().HorizonTilt.GetValue());
    EXPECT_EQ(Progression().GetCareerPoints(kCareerCop), 300000u);

    SaveGame().Reset(false, true);
    EXPECT_EQ(Options().Locale.GetValue(), 0); // the default; the device language comes at the next start
    Restart();
    EXPECT_FALSE(Options().HorizonTilt.GetValue());
    EXPECT_NE(Options().Locale.GetValue(), 0);
    EXPECT_EQ(Progression().GetCareerPoints(kCareerCop), 300000u);
}

TEST_F(SaveGameTest, WithSavingDisabledNothingIsWritten)
{
    Start();
    SaveFile();
    const std::string before = TempDirectory::Read(VarFile());
    SaveGame().DisableSaving();
    Options().UseKPH.SetValue(true);
    Progression().SetCareerPoints(10, kCareerCop);
    EXPECT_FALSE(SaveFile());
    EXPECT_FALSE(SaveGame().SaveIfOptionsChanged(SaveGame::s_FilepathBin));
    SaveGame().Reset(true, false);
    EXPECT_EQ(TempDirectory::Read(VarFile()), before);
    EXPECT_EQ(Progression().GetCareerPoints(kCareerCop), 0u); // reset in memory all the same
    EXPECT_TRUE(Options().AreAnyValuesUnsaved());
}

// A save cut short by the process's death must leave a file that loads: the previous one or
// the new one, never part of either.
TEST_F(SaveGameTest, AProcessKilledWhileSavingLeavesALoadableSave)
{
    Start();
    {
        // Enough data that a write takes a while.
        SaveGame::Access save(SaveGame());
        zo::serialization::Array padding =
            save.GetDatabase().CreateArray({zo::serialization::PrimitiveType::Int32, 0}, 100000);
        save.GetRoot().Set<zo::serialization::Array>(u"Padding", padding);
    }
    ASSERT_TRUE(SaveFile());

    bool killedInAWrite = false;
    for (int attempt = 0; attempt < 40 && !killedInAWrite; ++attempt)
    {
        int reports[2];
        ASSERT_EQ(::pipe(reports), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            ::close(reports[0]);
            for (uint32_t saves = 1;; ++saves)
            {
                Progression().SetCareerPoints(saves, kCareerCop);
                if (SaveFile() && ::write(reports[1], &saves, sizeof saves) != sizeof saves)
                    std::_Exit(1);
            }
        }
        ::close(reports[1]);
        // Let a few saves complete, then kill it at some point of the next ones.
        uint32_t completed = 0;
        while (completed < 2 && ::read(reports[0], &completed, sizeof completed) == sizeof completed)
        {
        }
        ::usleep(useconds_t(attempt % 5) * 300);
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        uint32_t last = completed;
        while (::read(reports[0], &last, sizeof last) == sizeof last)
        {
        }
        ::close(reports[0]);
        killedInAWrite = Exists(VarFile() + ".tmp");

        data.reset();
        zo::test::StderrCapture capture;
        Start();
        const std::string log = capture.Finish();
        EXPECT_EQ(log.find("does not load"), std::string::npos) << log;
        const uint32_t points = Progression().GetCareerPoints(kCareerCop);
        EXPECT_GE(points, last);
        EXPECT_LE(points, last + 1);
    }
    EXPECT_TRUE(killedInAWrite) << "no kill landed inside a write";
}

} // namespace
} // namespace velmortest
