// The pop-up tips' texts: a tip whose text id no string table holds shows the id between
// markers instead of help. Every tip of the table, with its second text when it has one, has a
// text of its own in every language the game ships (not the English one left in place).

#include "velmor/tests/LanguageTables.h"
#include "velmor/tips/PopUpTipManager.h"

#include <gtest/gtest.h>

#include <string>

namespace velmortest {
namespace {

TEST(PopUpTipTexts, EveryTipHasItsTextsInEveryLanguage)
{
    const auto tables = LoadLanguageTables();
    ASSERT_GE(tables.size(), 2u);
    ASSERT_EQ(tables.count("ENG_US"), 1u);
    const zo::StringTable& english = *tables.at("ENG_US");
    const velmor::tips::PopUpTipManager tips;
    ASSERT_FALSE(tips.GetRegisteredTips().empty());
    for (const auto& [language, table] : tables)
    {
        for (const velmor::tips::PopUpTip* tip : tips.GetRegisteredTips())
        {
            for (const zo::String& id : {tip->TextID, tip->SecondTextID})
            {
                if (id.empty())
                    continue;
                const std::string where = language + ": tip \"" + zo::StringToStdString(tip->ID) + "\", text \"" +
                                          zo::StringToStdString(id) + "\"";
                zo::String text, inEnglish;
                if (!table->GetStringIfExists(id, text) || text.empty())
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
}

} // namespace
} // namespace velmortest
