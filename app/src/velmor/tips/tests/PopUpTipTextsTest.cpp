// The pop-up tips' texts: a tip whose text id no string table holds shows the id between
// markers instead of help. Every tip of the table, with its second text when it has one, has a
// text in every language the game ships.

#include "velmor/tips/PopUpTipManager.h"
#include "zo/PosixFileSystem.h"
#include "zo/StringTable.h"
#include "zo/VFS.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace velmortest {
namespace {

TEST(PopUpTipTexts, EveryTipHasItsTextsInEveryLanguage)
{
    const std::string folder = std::string(VELMOR_DATA_DIR) + "/published/stringdata";
    // A mount of its own: the fixtures of the other tests mount the data elsewhere.
    zo::VFS::GetVFS()->Mount(std::make_shared<zo::PosixFileSystem>(), zo::StringFromCString(folder.c_str()),
                             u"/tip_texts");
    const velmor::tips::PopUpTipManager tips;
    ASSERT_FALSE(tips.GetRegisteredTips().empty());
    int languages = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        const std::string language = entry.path().filename().string();
        const zo::StringTable table(zo::StringFromCString(("/tip_texts/" + language + "/vlm_quor_vane_iphone.bin").c_str()));
        if (table.GetSize() == 0)
            continue;
        ++languages;
        for (const velmor::tips::PopUpTip* tip : tips.GetRegisteredTips())
        {
            for (const zo::String& id : {tip->TextID, tip->SecondTextID})
            {
                zo::String text;
                if (id.empty())
                    continue;
                EXPECT_TRUE(table.GetStringIfExists(id, text) && !text.empty())
                    << language << ": tip \"" << zo::StringToStdString(tip->ID) << "\" has no text \""
                    << zo::StringToStdString(id) << "\"";
            }
        }
    }
    EXPECT_GE(languages, 2);
}

} // namespace
} // namespace velmortest
