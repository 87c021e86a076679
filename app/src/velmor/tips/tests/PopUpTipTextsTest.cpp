// The pop-up tips' texts: a tip whose text id no string table holds shows the id between
// markers instead of help. Every tip of the table, with its second text when it has one, has a
// text of its own in every language the game ships (not the English one left in place).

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
    const zo::StringTable english(u"/tip_texts/ENG_US/vlm_quor_vane_iphone.bin");
    ASSERT_GT(english.GetSize(), 0u);
    int languages = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        const std::string language = entry.path().filename().string();
        const std::string path = "/tip_texts/" + language + "/vlm_quor_vane_iphone.bin";
        const zo::StringTable table(zo::StringFromCString(path.c_str()));
        if (table.GetSize() == 0)
            continue;
        ++languages;
        for (const velmor::tips::PopUpTip* tip : tips.GetRegisteredTips())
        {
            for (const zo::String& id : {tip->TextID, tip->SecondTextID})
            {
                if (id.empty())
                    continue;
                const std::string where = language + ": tip \"" + zo::StringToStdString(tip->ID) + "\", text \"" +
                                          zo::StringToStdString(id) + "\"";
                zo::String text, inEnglish;
                if (!table.GetStringIfExists(id, text) || text.empty())
                {
                    ADD_FAILURE() << where << ": no text";
                    continue;
                }
                if (language != "ENG_US" && english.GetStringIfExists(id, inEnglish))
                {
                    EXPECT_NE(zo::StringToStdString(text), zo::StringToStdString(inEnglish))
                        << where << ": still the English text";
                }
            }
        }
    }
    EXPECT_GE(languages, 2);
}

} // namespace
} // namespace velmortest
