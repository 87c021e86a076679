#pragma once
// The process-wide keeper of the loaded string tables, by the path each was loaded from, and
// the lookup of every text the player reads: GetString(id). A missing id comes back as
// "XXXXXX<id>XXXXXX", so that a missing translation shows on screen.
//
// No lock: the start-up task loads the first table before the menus exist; afterwards
// loading, reloading and lookups all run on the main thread.

#include "zo/KorvSTL.h"
#include "zo/ProcessContext.h"
#include "zo/String.h"

#include <memory>

#include <utility>

namespace zo {

class StringTable;

class TextManager
{
public:
    // The current process context's texts (kTextManagerSlot).
    static TextManager* GetInstance();

    // Reads the table at the path and keeps it under that path, replacing one kept there.
    void LoadStringTable(const String& path);
    // Reads every kept path anew (the language folder behind it may have changed).
    void ReloadStringTables();

    // The text of the id from the first table (in load order) that has it, else the marked id.
    String GetString(const String& id) const;
    String GetString(const char* id) const;
    // The text of the id when a table has it; false, with text untouched, when none has.
    bool GetStringIfExists(const String& id, String& text) const;

    size_t GetTableCount() const { return m_Tables.size(); }

private:
    // Path as the caller gave it, and its table; in the order of first load.
    korvstl::vector<std::pair<String, std::shared_ptr<StringTable>>> m_Tables;
};

inline constinit const ProcessSlot<TextManager> kTextManagerSlot{
    "texts", "loaded by the start-up task before the menus exist, then the main thread"};

inline TextManager* TextManager::GetInstance()
{
    return ProcessContext::GetCurrent().Get(kTextManagerSlot);
}

} // namespace zo
