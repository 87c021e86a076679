#include "zo/Symbol.h"

#include "zo/Fnv1.h"
#include "zo/KorvSTLAllocator.h"

#include <KorvThread/Futex.h>

#include <cstring>
#include <string_view>
#include <unordered_set>

namespace zo {

const char Symbol::s_EmptyName[1] = {'\0'};

namespace {

struct TextHash
{
    size_t operator()(std::string_view text) const noexcept { return Fnv1Hash32(text.data(), text.size()); }
};

// The pool of interned texts: each entry views a heap copy owned by the pool (the empty text
// is s_EmptyName and never copied). One lock guards the set; lookups are short.
struct SymbolPool
{
    Korv::Thread::Futex lock;
    std::unordered_set<std::string_view, TextHash, std::equal_to<std::string_view>,
                       KorvSTLAllocator<std::string_view>>
        texts{1, TextHash(), std::equal_to<std::string_view>(),
              KorvSTLAllocator<std::string_view>("Symbol::Pool", "symbol")};
};

// Made on first use and never destroyed, so that symbols can be looked up from static
// initialisers and static destructors in any order.
SymbolPool& GetPool()
{
    static SymbolPool* pool = new SymbolPool();
    return *pool;
}

class PoolLock
{
public:
    explicit PoolLock(SymbolPool& pool) : m_Pool(pool) { m_Pool.lock.Lock(); }
    ~PoolLock() { m_Pool.lock.Unlock(); }

private:
    SymbolPool& m_Pool;
};

} // namespace

const char* Symbol::Lookup(const char* text)
{
    if (text == nullptr || text[0] == '\0')
        return s_EmptyName;
    SymbolPool& pool = GetPool();
    const std::string_view key(text);
    PoolLock guard(pool);
    auto found = pool.texts.find(key);
    if (found != pool.texts.end())
        return found->data();
    char* copy = new char[key.size() + 1];
    std::memcpy(copy, text, key.size() + 1);
    pool.texts.insert(std::string_view(copy, key.size()));
    return copy;
}

void Symbol::Init()
{
    GetPool();
}

void Symbol::Shutdown()
{
    SymbolPool& pool = GetPool();
    PoolLock guard(pool);
    for (std::string_view text : pool.texts)
        delete[] text.data();
    pool.texts.clear();
    // clear() keeps the bucket array and rehash(0) makes a new one of two buckets; a set made
    // with a bucket count of 0 uses the one bucket inside it, so nothing of the pool stays
    // allocated after the engine's stop.
    decltype(pool.texts) empty(0, TextHash(), std::equal_to<std::string_view>(), pool.texts.get_allocator());
    pool.texts.swap(empty);
}

size_t Symbol::GetPoolSize()
{
    SymbolPool& pool = GetPool();
    PoolLock guard(pool);
    return pool.texts.size();
}

} // namespace zo
