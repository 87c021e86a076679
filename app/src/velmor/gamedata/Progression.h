#pragma once
// The base of the four progressions (events, tiers, ranks, cars): each keeps an in-memory
// record per item of the game description, decides from the stored ratings and career points
// which items are unlocked, and collects the items unlocked since the screens last looked.
// Unlock state is never stored; it is derived again at every start.
//
// A progression is owned and driven by the progression manager, which holds the save game's
// lock around every call (see ProgressionManager.h).

#include "velmor/gamedata/CareerType.h"
#include "velmor/gamedata/GamedataForward.h"
#include "zo/Fnv1.h"
#include "zo/String.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace velmor {
namespace gamedata {

// One new unlock: the item's ID and the single bit of its kind.
class UnlockInfo
{
public:
    UnlockInfo(const zo::String& id, ProgressionType type) : ID(id), Type(type) {}
    virtual ~UnlockInfo() = default;

    zo::String ID;
    ProgressionType Type;
};

using UnlockList = std::vector<std::shared_ptr<UnlockInfo>>;

class Progression
{
public:
    Progression(ProgressionManager& manager, ProgressionType type);
    virtual ~Progression();

    Progression(const Progression&) = delete;
    Progression& operator=(const Progression&) = delete;

    // Builds a record per item of the description and attaches what the save stores for it;
    // once, before anything else.
    virtual void LoadProgression() = 0;
    // Every item's unlock state from the stored data, silently.
    virtual void InitProgression() = 0;
    // Every locked item whose rule now holds is unlocked and listed as new; nothing is locked
    // again.
    virtual void UpdateProgression() = 0;
    // Removes the progression's keys from the save and locks every item.
    virtual void ResetProgression() = 0;

    ProgressionType GetProgressionType() const { return m_Type; }
    const UnlockList& GetNewUnlocks() const { return m_NewUnlocks; }
    void ResetNewUnlocks() { m_NewUnlocks.clear(); }

protected:
    void AddNewUnlock(const zo::String& id) { m_NewUnlocks.push_back(std::make_shared<UnlockInfo>(id, m_Type)); }

    ProgressionManager& m_Manager;

private:
    ProgressionType m_Type;
    UnlockList m_NewUnlocks; // oldest first
};

// The records of one progression: by ID for lookups, in description order for every walk (so
// the new unlocks of one kind come in the order the description lists the items).
template <class Info>
class ProgressionRecords
{
public:
    // Stores info under id, replacing a record stored earlier under the same ID.
    void Store(const zo::String& id, const std::shared_ptr<Info>& info)
    {
        auto found = m_ByID.find(id);
        if (found != m_ByID.end())
        {
            for (std::shared_ptr<Info>& entry : m_InOrder)
            {
                if (entry == found->second)
                    entry = info;
            }
            found->second = info;
            return;
        }
        m_ByID.emplace(id, info);
        m_InOrder.push_back(info);
    }

    // Null for an ID the description does not have.
    Info* Find(const zo::String& id) const
    {
        auto found = m_ByID.find(id);
        return found == m_ByID.end() ? nullptr : found->second.get();
    }

    const std::vector<std::shared_ptr<Info>>& InOrder() const { return m_InOrder; }

private:
    std::unordered_map<zo::String, std::shared_ptr<Info>, zo::Fnv1TextHash> m_ByID;
    std::vector<std::shared_ptr<Info>> m_InOrder;
};

} // namespace gamedata
} // namespace velmor
