#pragma once
// Hands out track object queries and keeps the living ones current once per frame. It holds
// them weakly, in entries of the two queries of one pair of actors ((A, B) and (B, A), whichever
// exist); a query let go by everyone is cleared on the next update or search, and an entry goes
// when both its halves have. The race scene owns one. Main thread.

#include "zo/componentsold/Forward.h"
#include "zo/KorvSTL.h"

#include <memory>

namespace velmor {
namespace queries {

class TrackObjectQuery;

class TrackObjectQueryManager
{
public:
    struct Entry
    {
        std::weak_ptr<TrackObjectQuery> halves[2];
    };

    TrackObjectQueryManager();
    virtual ~TrackObjectQueryManager();

    // The query with A first and B second: the living one when there is one, else a new one
    // placed beside the reverse query of the pair.
    std::shared_ptr<TrackObjectQuery> GetQuery(const std::shared_ptr<zo::componentsold::Actor>& a,
                                               const std::shared_ptr<zo::componentsold::Actor>& b);
    // Every living query, in entry order.
    void OnUpdate();

    const korvstl::vector<Entry>& GetEntries() const { return m_Entries; }

private:
    // The query (A, B) and the index of its entry; clears dead halves and removes empty entries
    // on the way. Null, index unchanged, when there is none.
    std::shared_ptr<TrackObjectQuery> FindQuery(const zo::componentsold::Actor* a, const zo::componentsold::Actor* b,
                                                size_t& entryIndex);

    korvstl::vector<Entry> m_Entries;
};

} // namespace queries
} // namespace velmor
