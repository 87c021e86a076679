#include "zo/StringTable.h"

#include "zo/Fnv1.h"
#include "zo/log/Log.h"
#include "zo/serialization/Database.h"
#include "zo/VFS.h"

namespace zo {

namespace {

// The module's channel; string tables report nothing of their own.
log::LogBuffer s_StringTableLog(u"StringTable", &log::trace, true, false);

} // namespace

size_t StringHashFnv1::operator()(const String& text) const
{
    return Fnv1Hash32(text.data(), text.size());
}

StringTable::StringTable(const String& path)
{
    // The database's reader says why a file does not load; the table is named here by the
    // file's own path, since every text it holds would be missing (shown by its id).
    serialization::Database database(path, false);
    AddDatabase(database);
    if (!log::error.enabled)
        return;
    if (!database.IsValid())
        log::error.stream << "string table " << VFS::RealPath(path)
                          << " did not load (missing or damaged); its texts are shown by their ids\n";
    else if (m_Strings.empty())
        log::error.stream << "string table " << VFS::RealPath(path) << " holds no strings\n";
}

void StringTable::AddDatabase(serialization::Database& database)
{
    if (!database.IsValid())
        return;
    const serialization::Object data = database.GetRoot().Get<serialization::Object>(u"stringdata");
    if (!data.IsValid())
        return;
    const serialization::Array pairs = data.Get<serialization::Array>(u"stringpairs");
    for (int i = 0; i < pairs.Size(); ++i)
    {
        const serialization::Object pair = pairs.Get<serialization::Object>(i);
        m_Strings[pair.Get<String>(u"stringid")] = pair.Get<String>(u"string");
    }
}

bool StringTable::GetStringIfExists(const String& id, String& text) const
{
    const auto found = m_Strings.find(id);
    if (found == m_Strings.end())
        return false;
    text = found->second;
    return true;
}

} // namespace zo
