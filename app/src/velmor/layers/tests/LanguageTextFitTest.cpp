// Names and descriptions the menus show in a box of a fixed size: an event's
// name under its marker, an achievement's name with its level and its
// description on the achievements page. A text longer than the box spills over
// its neighbours, so each language's text must fit.

#include "velmor/tests/LanguageTables.h"
#include "velmor/ui/LayoutLayerFactory.h"
#include "zo/FreeTypeFont.h"
#include "zo/Glyph.h"
#include "zo/IFont.h"
#include "zo/TextLayout.h"
#include "zo/VFS.h"
#include "zo/layout/AbstractText.h"
#include "zo/layout/Layout.h"
#include "zo/layout/LayoutData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <fstream>
#include <regex>
#include <sstream>
#include <vector>

namespace velmortest
{
namespace
{

bool LoadLayouts()
{
    static const bool loaded = []
    {
        EXPECT_EQ(zo::InitFreeType(), 0);
        zo::VFS::GetVFS()->Mount(std::make_shared<zo::PosixFileSystem>(), zo::StringFromCString(VELMOR_DATA_DIR), u"/");
        return velmor::ui::LayoutLayerFactory::GetInstance()->LoadLayoutData(u"/published/layoutdata/layouts.xml.sb") ||
               zo::layout::LayoutData::GetInstance()->GetLayoutCount() > 0;
    }();
    return loaded;
}

// The text ids of the English table, in its order (the table itself cannot list
// them).
std::vector<std::string> EnglishTextIds()
{
    std::ifstream file(std::string(VELMOR_DATA_SOURCES) + "/published/stringdata/ENG_US/vlm_quor_vane_iphone.json");
    std::stringstream content;
    content << file.rdbuf();
    const std::string json = content.str();
    const std::regex pair("\"stringid\": \"([^\"]+)\"");
    std::vector<std::string> ids;
    for (auto it = std::sregex_iterator(json.begin(), json.end(), pair); it != std::sregex_iterator(); ++it)
        ids.push_back((*it)[1].str());
    return ids;
}

// The width of a text on one line.
float LineWidth(const zo::IFont& font, const zo::String& text)
{
    float width = 0.0f;
    for (const char16_t c : text)
        width += font.MeasureCharAdvance(c);
    return width;
}

// Placeholders filled with the widest values they take: a bounty of six
// figures, a unit.
zo::String Filled(zo::String text)
{
    const std::pair<zo::String, zo::String> values[] = {{u"{0}", u"300,000"}, {u"{1}", u"miles"}};
    for (const auto& [placeholder, value] : values)
        for (size_t at = text.find(placeholder); at != zo::String::npos; at = text.find(placeholder))
            text.replace(at, placeholder.size(), value);
    return text;
}

struct Box
{
    std::shared_ptr<zo::IFont> font;
    float width = 0.0f;
    size_t lines = 0;
};

// The entity's box on the smallest screen the layout is made for.
Box BoxOf(const char16_t* layoutName, const char16_t* entityName, float screenWidth, float screenHeight)
{
    Box box;
    const auto layout = zo::layout::LayoutData::GetInstance()->GetLayout(layoutName);
    if (!layout)
        return box;
    const auto entity = layout->GetTextEntity(entityName);
    if (!entity || !entity->GetFont())
        return box;
    box.font = entity->GetFont();
    const auto rect = entity->GetRect(0.0f, 0.0f, screenWidth, screenHeight);
    box.width = rect.width;
    box.lines = std::max<size_t>(1, static_cast<size_t>(rect.height / box.font->GetLineHeight()));
    return box;
}

bool IsAchievementDescription(const std::string& id)
{
    return id.find("DESCRIPTION") != std::string::npos || id.find("_DESC_") != std::string::npos;
}

TEST(LanguageTextFit, EventAndAchievementTextsFitTheirBoxesInEveryLanguage)
{
    ASSERT_TRUE(LoadLayouts());
    // The event marker keeps its size on every screen; the achievements page
    // needs 960x640.
    const Box eventName = BoxOf(u"UI_EVENT_MARKER", u"EVENT_NAME", 960.0f, 640.0f);
    const Box achievementName = BoxOf(u"UI_STATS_ACHIEVEMENTS_PAGE", u"ACHIEVEMENT_NAME", 960.0f, 640.0f);
    const Box description = BoxOf(u"UI_STATS_ACHIEVEMENTS_PAGE", u"ACHIEVEMENT_DESCRIPTION_CURRENT", 960.0f, 640.0f);
    for (const Box* box : {&eventName, &achievementName, &description})
    {
        ASSERT_TRUE(box->font);
        ASSERT_GT(box->width, 0.0f);
    }

    const std::regex eventId("EVENT_(COP|RACER|MP)_[0-9A-Z]+");
    const std::regex achievementId("(RACER_)?ACHIEVEMENT_[0-9A-Z_]+");
    const std::vector<std::string> ids = EnglishTextIds();
    ASSERT_GT(ids.size(), 100u);
    const auto tables = LoadLanguageTables();
    ASSERT_EQ(tables.count("ENG_US"), 1u);
    const zo::StringTable& english = *tables.at("ENG_US");
    size_t checked = 0;
    for (const auto& [language, table] : tables)
    {
        for (const std::string& id : ids)
        {
            const zo::String key = zo::StringFromCString(id.c_str());
            zo::String text, inEnglish;
            if (!table->GetStringIfExists(key, text) || !english.GetStringIfExists(key, inEnglish))
                continue; // a missing text is the string-table check's to report
            const std::string where = language + " " + id + ": \"" + zo::StringToStdString(text) + "\"";
            if (std::regex_match(id, eventId))
            {
                EXPECT_LE(WrappedLines(*eventName.font, text, eventName.width), eventName.lines)
                    << where << " is longer than its box";
            }
            else if (std::regex_match(id, achievementId) && IsAchievementDescription(id))
            {
                EXPECT_LE(WrappedLines(*description.font, Filled(text), description.width), description.lines)
                    << where << " is longer than its box";
            }
            else if (std::regex_match(id, achievementId))
            {
                // The page shows the level beside the name, on one line of its box.
                const zo::String level = u" (5/5)";
                const float width = LineWidth(*achievementName.font, text + level);
                EXPECT_LE(width, achievementName.width)
                    << where << " is wider than its box (" << width << " > " << achievementName.width << ")";
            }
            else
                continue;
            ++checked;
        }
    }
    EXPECT_GT(checked, 2u * 100u) << "the names and descriptions of both languages are measured";
}

} // namespace
} // namespace velmortest
