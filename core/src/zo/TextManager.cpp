#include "zo/TextManager.h"

#include "zo/StringTable.h"
#include "zo/SystemShutdownItem.h"
#include "zo/TextMisses.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>

namespace zo {

namespace {

// Brackets an id that no table holds.
constexpr const char16_t* kMissingMarker = u"XXXXXX";

bool StrictFromEnvironment()
{
    const char* value = std::getenv("KORV_STRICT_TEXTS");
    return value && std::strcmp(value, "1") == 0;
}

// The recorded misses live apart from the manager: the shutdown pass destroys it before a
// program reads them at its end.
struct MissRecord
{
    std::atomic<bool> recording{StrictFromEnvironment()};
    std::mutex lock;
    std::set<String> ids;
};

MissRecord& Misses()
{
    static MissRecord record;
    return record;
}

} // namespace

void TextManager::LoadStringTable(const String& path)
{
    std::shared_ptr<StringTable> table(new StringTable(path));
    for (auto& entry : m_Tables)
    {
        if (entry.first == path)
        {
            entry.second = std::move(table);
            return;
        }
    }
    m_Tables.emplace_back(path, std::move(table));
}

void TextManager::ReloadStringTables()
{
    for (auto& entry : m_Tables)
        entry.second.reset(new StringTable(entry.first));
}

String TextManager::GetString(const String& id) const
{
    String text;
    if (GetStringIfExists(id, text))
        return text;
    // An empty id names no text (an optional line left empty by the data): nothing to draw.
    if (id.empty())
        return text;
    textmisses::Record(id);
    return kMissingMarker + id + kMissingMarker;
}

namespace textmisses {

void SetRecordMisses(bool record)
{
    Misses().recording.store(record);
}

bool IsRecordingMisses()
{
    return Misses().recording.load();
}

void Record(const String& id)
{
    MissRecord& misses = Misses();
    if (!misses.recording.load(std::memory_order_relaxed))
        return;
    std::lock_guard<std::mutex> hold(misses.lock);
    misses.ids.insert(id);
}

korvstl::vector<String> GetMisses()
{
    MissRecord& misses = Misses();
    std::lock_guard<std::mutex> hold(misses.lock);
    return korvstl::vector<String>(misses.ids.begin(), misses.ids.end());
}

void ClearMisses()
{
    MissRecord& misses = Misses();
    std::lock_guard<std::mutex> hold(misses.lock);
    misses.ids.clear();
}

} // namespace textmisses

bool TextManager::GetStringIfExists(const String& id, String& text) const
{
    for (const auto& entry : m_Tables)
    {
        if (entry.second->GetStringIfExists(id, text))
            return true;
    }
    return false;
}

String TextManager::GetString(const char* id) const
{
    return GetString(StringFromCString(id));
}

} // namespace zo
