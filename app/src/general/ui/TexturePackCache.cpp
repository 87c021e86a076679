#include "general/ui/TexturePackCache.h"

#include "zo/TexturePack.h"
#include "zo/m3g/Loader.h"
#include "zo/m3g/ObjectCache.h"

#include <map>
#include <mutex>

namespace general {
namespace ui {

namespace {

struct Table
{
    std::mutex lock;
    std::map<zo::String, std::shared_ptr<zo::TexturePack>> packs;
};

// A pure cache of packs by path: whatever is dropped is read again, so it is not a part of a
// process context.
Table& GetTable()
{
    static Table table;
    return table;
}

} // namespace

void TexturePackCache::Load(const zo::String& path)
{
    Get(path);
}

std::shared_ptr<zo::TexturePack> TexturePackCache::Get(const zo::String& path)
{
    Table& table = GetTable();
    {
        std::lock_guard<std::mutex> lock(table.lock);
        const auto found = table.packs.find(path);
        if (found != table.packs.end())
            return found->second;
    }
    // Read without the lock: a pack takes a while and the object cache serialises itself.
    std::shared_ptr<zo::TexturePack> pack;
    if (zo::m3g::ObjectCache* cache = zo::m3g::Loader::GetDefaultObjectCache())
        pack = zo::TexturePack::Load(path, *cache);
    if (pack && pack->GetImageCount() == 0)
        pack.reset(); // not a pack: remembered as failed
    std::lock_guard<std::mutex> lock(table.lock);
    // Two threads that read one new path: the first insertion wins.
    return table.packs.emplace(path, pack).first->second;
}

void TexturePackCache::Clear(const zo::String& path)
{
    Table& table = GetTable();
    std::lock_guard<std::mutex> lock(table.lock);
    table.packs.erase(path);
}

} // namespace ui
} // namespace general
