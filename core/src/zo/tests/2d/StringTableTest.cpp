// String tables and the text manager: the sample table, duplicates, reloading after the
// language folder changes, and the marker of a missing id.

#include "zo/PosixFileSystem.h"
#include "zo/StringOutputStream.h"
#include "zo/StringTable.h"
#include "zo/TextManager.h"
#include "zo/TextMisses.h"
#include "zo/VFS.h"
#include "zo/serialization/Database.h"

#include "../TempDirectory.h"
#include "StringTableBytes.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace zo {
namespace {

using serialization::Database;
using test::TableBytes;

// Tests write their tables into a temporary directory and mount its folders in the shared VFS. No
// test unmounts anything, so each uses mount points of its own.
class StringTableTest : public ::testing::Test
{
protected:
    void Mount(const std::string& folder, const char16_t* at)
    {
        VFS::GetVFS()->Mount(std::make_shared<PosixFileSystem>(), StringFromCString(folder.c_str()), at);
    }

    test::TempDirectory files;
};

TEST_F(StringTableTest, TheSampleEnglishTable)
{
    // The mounted host folder picks the language; the path that the table is opened by names none.
    Mount(std::string(VELMOR_DATA_DIR) + "/published/stringdata/ENG_US", u"/published/data/stringdata");
    const StringTable table(u"/published/data/stringdata/vlm_quor_vane_iphone.bin");
    String text;
    ASSERT_TRUE(table.GetStringIfExists(u"BTN_OK", text));
    EXPECT_EQ(text, u"OK");
    ASSERT_TRUE(table.GetStringIfExists(u"UI_JAPANESE", text));
    EXPECT_EQ(text, u"\u65e5\u672c\u8a9e");
    EXPECT_FALSE(table.GetStringIfExists(u"btn_ok", text)); // ids are exact
    EXPECT_EQ(text, u"\u65e5\u672c\u8a9e");                 // and a miss leaves the text alone
}

TEST_F(StringTableTest, TheLaterOfTwoPairsWins)
{
    files.Write("t/dup.bin", TableBytes({{u"A", u"first"}, {u"B", u"bee"}, {u"A", u"second"}, {u"", u"blank"}}));
    Mount(files / "t", u"/dup");
    const StringTable table(u"/dup/dup.bin");
    String text;
    ASSERT_TRUE(table.GetStringIfExists(u"A", text));
    EXPECT_EQ(text, u"second");
    ASSERT_TRUE(table.GetStringIfExists(u"", text));
    EXPECT_EQ(text, u"blank");
    // Four pairs went in: A counts once and the empty id counts like the others, which leaves A, B
    // and the blank one.
    EXPECT_EQ(table.GetSize(), 3u);
}

TEST_F(StringTableTest, UnreadableFilesGiveEmptyTables)
{
    files.Write("bad/garbage.bin", "not a database");
    // A database that saves properly but has no string data under its root, unlike the garbage
    // file, which is no database at all. The third path below is never written.
    Database empty;
    StringOutputStream out;
    empty.Save(out);
    files.Write("bad/nodata.bin", out.bytes);
    Mount(files / "bad", u"/bad");
    for (const char16_t* path : {u"/bad/garbage.bin", u"/bad/nodata.bin", u"/bad/missing.bin"})
        EXPECT_EQ(StringTable(path).GetSize(), 0u) << StringToStdString(path);
}

TEST_F(StringTableTest, ManagerLooksUpLoadsAndReloads)
{
    files.Write("ENG/table.bin", TableBytes({{u"MENU_OK", u"OK"}, {u"ONLY_ENG", u"yes"}}));
    files.Write("GER/table.bin", TableBytes({{u"MENU_OK", u"Weiter"}}));
    files.Write("extra/more.bin", TableBytes({{u"EXTRA", u"more"}}));
    Mount(files / "ENG", u"/lang");
    Mount(files / "extra", u"/extra");
    TextManager& manager = *TextManager::GetInstance();
    manager.LoadStringTable(u"/lang/table.bin");
    manager.LoadStringTable(u"/lang/table.bin");
    manager.LoadStringTable(u"/extra/more.bin");
    // Three loads make two tables, because loading a path again adds none. The count also needs a
    // manager that held no tables before this test.
    EXPECT_EQ(manager.GetTableCount(), 2u);
    EXPECT_EQ(manager.GetString(u"MENU_OK"), u"OK");
    EXPECT_EQ(manager.GetString(u"EXTRA"), u"more");
    EXPECT_EQ(manager.GetString("MENU_OK"), manager.GetString(u"MENU_OK"));
    // A missing id comes back between two runs of six X.
    EXPECT_EQ(manager.GetString(u"MISSING_ID"), u"XXXXXXMISSING_IDXXXXXX");

    // The language folder behind the path changes; a reload reads it anew.
    Mount(files / "GER", u"/lang");
    // Mounting alone changes nothing, since the manager answers from what it has already loaded.
    EXPECT_EQ(manager.GetString(u"MENU_OK"), u"OK");
    manager.ReloadStringTables();
    EXPECT_EQ(manager.GetString(u"MENU_OK"), u"Weiter");
    // The reload replaces the old contents instead of merging into them, so an id that only the
    // first folder had is now missing.
    EXPECT_EQ(manager.GetString(u"ONLY_ENG"), u"XXXXXXONLY_ENGXXXXXX");
}

// A strict run records every id a lookup misses (each once), however many times it is drawn;
// a text that exists, or a lookup that asks whether one exists, is no miss.
TEST_F(StringTableTest, StrictRunsRecordEveryMissedId)
{
    files.Write("ENG/table.bin", TableBytes({{u"MENU_OK", u"OK"}}));
    Mount(files / "ENG", u"/strict");
    TextManager& manager = *TextManager::GetInstance();
    manager.LoadStringTable(u"/strict/table.bin");
    // The recording switch outlives the test, so its state is put back at the end. Misses left
    // from earlier lookups are cleared first, as the list is compared whole.
    const bool wasRecording = textmisses::IsRecordingMisses();
    textmisses::ClearMisses();
    textmisses::SetRecordMisses(true);
    manager.GetString(u"MENU_OK");
    manager.GetString(u"UI_5TH_NOT_HERE");
    // The same id through the narrow overload must not add a second entry.
    manager.GetString("UI_5TH_NOT_HERE");
    manager.GetString(u"DRIVER_NAME_09");
    EXPECT_EQ(manager.GetString(u""), u"") << "an empty id names no text";
    String text;
    EXPECT_FALSE(manager.GetStringIfExists(u"ASKED_ONLY", text));
    // The ids come out sorted, not in lookup order: UI_5TH_NOT_HERE was missed first but is listed
    // second.
    EXPECT_EQ(textmisses::GetMisses(), (korvstl::vector<String>{u"DRIVER_NAME_09", u"UI_5TH_NOT_HERE"}));

    textmisses::SetRecordMisses(false);
    // Without this clearing, the two ids recorded above would still be in the list checked below.
    textmisses::ClearMisses();
    manager.GetString(u"UNRECORDED");
    EXPECT_TRUE(textmisses::GetMisses().empty()) << "no recording, no misses";
    textmisses::SetRecordMisses(wasRecording);
}

} // namespace
} // namespace zo
