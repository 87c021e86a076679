#pragma once
// The grid of a road race, on the event's actor: the player's slot and two files of cars behind
// the start line. Slot n takes the file with the smaller lateral offset when n is even and the
// other when odd; it stands that file's front offset plus (n / 2) rank offsets behind the line.
// Every value acts as its whole-number part. On a track driven backwards the left and right
// values change places first; a tie of the file offsets gives the even slots to the right file
// (the left one driven backwards).
//
// Main thread (loaded on the event loader's thread).

#include "zo/componentsold/Component.h"

namespace velmor {
namespace event {

class StartingGridComponent : public zo::componentsold::Component
{
public:
    struct Slot
    {
        int32_t distanceBehind; // metres behind the start line, against the driving direction
        int32_t lateralOffset;  // metres
        bool operator==(const Slot&) const = default;
    };

    StartingGridComponent();
    ~StartingGridComponent() override;

    // "StartingGridComponent".
    ZO_COMPONENT(StartingGridComponent);
    // The six keys; a missing or unreadable one reads 0.
    void LoadData(zo::componentsold::ISceneLookup& lookup, const zo::serialization::Object& record) override;

    Slot GetSlot(int32_t slot, bool backwards) const;

    // A grid the mode makes itself (the event has none): rows 5 m apart, files at -3 and 2.
    int32_t PlayerPosition = -1;       // "PlayerPosition"
    float GridRankOffset = 5.0f;       // "GridRankOffset"
    float GridLeftFrontOffset = 0.0f;  // "GridLeftFrontOffset"
    float GridRightFrontOffset = 0.0f; // "GridRightFrontOffset"
    float GridLeftFileOffset = -3.0f;  // "GridLeftFileOffset"
    float GridRightFileOffset = 2.0f;  // "GridRightFileOffset"
};

} // namespace event
} // namespace velmor
