#pragma once
// Test helper: the game's string table of every language the data ships, read from the data
// folder's "published/stringdata/<language>/vlm_quor_vane_iphone.bin" through a mount of its
// own (the tests mount the data elsewhere, or not at all).

#include "zo/Glyph.h"
#include "zo/IFont.h"
#include "zo/PosixFileSystem.h"
#include "zo/StringTable.h"
#include "zo/TextLayout.h"
#include "zo/VFS.h"

#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace velmortest {

// By language folder ("ENG_US", "GER_DE"); a folder without a table that loads is left out.
inline std::map<std::string, std::shared_ptr<const zo::StringTable>> LoadLanguageTables()
{
    const std::string folder = std::string(VELMOR_DATA_DIR) + "/published/stringdata";
    zo::VFS::GetVFS()->Mount(std::make_shared<zo::PosixFileSystem>(), zo::StringFromCString(folder.c_str()),
                             u"/language_tables");
    std::map<std::string, std::shared_ptr<const zo::StringTable>> tables;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        const std::string language = entry.path().filename().string();
        const std::string path = "/language_tables/" + language + "/vlm_quor_vane_iphone.bin";
        auto table = std::make_shared<const zo::StringTable>(zo::StringFromCString(path.c_str()));
        if (table->GetSize() > 0)
            tables.emplace(language, std::move(table));
    }
    return tables;
}

// The lines a text takes in a box of that width, broken as the screens' text boxes break it.
inline size_t WrappedLines(const zo::IFont& font, const zo::String& text, float width)
{
    std::deque<zo::Glyph> glyphs;
    korvstl::vector<zo::Glyph*> run;
    for (const char16_t c : text)
    {
        zo::Glyph& glyph = glyphs.emplace_back();
        glyph.font = &font;
        glyph.character = c;
        glyph.advance = font.MeasureCharAdvance(c);
        run.push_back(&glyph);
    }
    return zo::TextLayout(run, width).lines.size();
}

} // namespace velmortest
