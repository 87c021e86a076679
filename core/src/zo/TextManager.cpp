#include "zo/TextManager.h"

#include "zo/StringTable.h"
#include "zo/SystemShutdownItem.h"

namespace zo {

namespace {

// Brackets an id that no table holds.
constexpr const char16_t* kMissingMarker = u"XXXXXX";

} // namespace

TextManager* TextManager::GetInstance()
{
    static SystemShutdownPointer<TextManager> holder(new TextManager(), "TextManager");
    return holder.Get();
}

void TextManager::LoadStringTable(const String& path)
{
    boost::shared_ptr<StringTable> table(new StringTable(path));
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
    return kMissingMarker + id + kMissingMarker;
}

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
