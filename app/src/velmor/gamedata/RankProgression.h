#pragma once
// The progression of ranks (type 4): a rank is reached as soon as its career's points are at
// least the rank's required points. Nothing of it is stored; the ranks follow from the career
// points at every start and after every change.

#include "velmor/gamedata/Progression.h"

#include <cstdint>

namespace velmor {
namespace gamedata {

class RankInfo
{
public:
    virtual ~RankInfo() = default;

    zo::String RankID;
    int32_t CareerPointsRequired = 0;
    bool IsCopRank = false;
    int32_t IndexInCareer = 0; // 0 for a career's first rank
    bool Unlocked = false;
};

class RankProgression : public Progression
{
public:
    RankProgression(ProgressionManager& manager, ProgressionType type);

    void LoadProgression() override;
    void InitProgression() override;
    void UpdateProgression() override;
    void ResetProgression() override;

    // False for an ID no rank has.
    bool IsRankUnlocked(const zo::String& rankID) const;
    // 0 for an ID no rank has.
    int32_t GetRankIndex(const zo::String& rankID) const;
    // The highest index among the career's unlocked ranks (1 cop, else racer); 0 for none.
    int32_t GetMaxRankUnlockIndex(CareerType career) const;

private:
    bool CheckUnlocked(const RankInfo& rank) const;

    ProgressionRecords<RankInfo> m_Records;
};

} // namespace gamedata
} // namespace velmor
