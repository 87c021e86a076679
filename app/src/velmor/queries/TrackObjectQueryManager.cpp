/*
 * Tracks queries by ordered pair of actors through weak references, so callers own the queries and
 * the manager only finds and refreshes them. GetQuery searches for the exact order first, then for
 * the reverse, to decide whether a new query joins an entry or opens one. Searching and updating
 * both erase empty entries, so an entry index is good only until the next such call.
 */
#include "velmor/queries/TrackObjectQueryManager.h"

#include "velmor/queries/TrackObjectQuery.h"
#include "zo/componentsold/Actor.h"

namespace velmor {
namespace queries {

using zo::componentsold::Actor;

namespace {

// Whether the query's sides are these two actors, in this order; an actor that is gone
// matches nothing.
bool Matches(const TrackObjectQuery& query, const Actor* a, const Actor* b)
{
    // Locking keeps both actors alive during the comparison, so a new actor at a reused address
    // cannot match a query about one that is gone.
    const std::shared_ptr<Actor> first = query.first->actor.lock();
    const std::shared_ptr<Actor> second = query.second->actor.lock();
    return first && second && first.get() == a && second.get() == b;
}

bool IsEmpty(const TrackObjectQueryManager::Entry& entry)
{
    return entry.halves[0].expired() && entry.halves[1].expired();
}

} // namespace

TrackObjectQueryManager::TrackObjectQueryManager() = default;

TrackObjectQueryManager::~TrackObjectQueryManager() = default;

std::shared_ptr<TrackObjectQuery> TrackObjectQueryManager::FindQuery(const Actor* a, const Actor* b, size_t& entryIndex)
{
    // The index advances only past an entry that stays, since erasing moves the next entry into
    // the same place.
    for (size_t i = 0; i < m_Entries.size();)
    {
        Entry& entry = m_Entries[i];
        for (std::weak_ptr<TrackObjectQuery>& half : entry.halves)
        {
            std::shared_ptr<TrackObjectQuery> query = half.lock();
            if (!query)
            {
                half.reset();
                continue;
            }
            if (Matches(*query, a, b))
            {
                // Erasures so far were before this entry and i already allows for them; entries
                // after it are not swept this time.
                entryIndex = i;
                return query;
            }
        }
        if (IsEmpty(entry))
            m_Entries.erase(m_Entries.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
    return nullptr;
}

std::shared_ptr<TrackObjectQuery> TrackObjectQueryManager::GetQuery(const std::shared_ptr<Actor>& a,
                                                                    const std::shared_ptr<Actor>& b)
{
    size_t index = 0;
    if (std::shared_ptr<TrackObjectQuery> existing = FindQuery(a.get(), b.get(), index))
        return existing;
    auto query = std::make_shared<TrackObjectQuery>(a, b);
    if (!FindQuery(b.get(), a.get(), index))
    {
        Entry entry;
        entry.halves[0] = query;
        m_Entries.push_back(entry);
        return query;
    }
    // Beside the reverse query, which stays in the first half when it is there.
    Entry& entry = m_Entries[index];
    // The reverse query can be in either half: if (a, b) in half 0 expires while (b, a) lives in
    // half 1, the new (a, b) must go back into half 0.
    const std::shared_ptr<TrackObjectQuery> firstHalf = entry.halves[0].lock();
    if (firstHalf && Matches(*firstHalf, b.get(), a.get()))
        entry.halves[1] = query;
    else
        entry.halves[0] = query;
    return query;
}

void TrackObjectQueryManager::OnUpdate()
{
    for (size_t i = 0; i < m_Entries.size();)
    {
        Entry& entry = m_Entries[i];
        for (std::weak_ptr<TrackObjectQuery>& half : entry.halves)
        {
            // The locked pointer keeps the query alive until its update returns.
            if (std::shared_ptr<TrackObjectQuery> query = half.lock())
                query->OnUpdate();
            else
                half.reset();
        }
        if (IsEmpty(entry))
            m_Entries.erase(m_Entries.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
}

} // namespace queries
} // namespace velmor
