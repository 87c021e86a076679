#pragma once
// The layer that shows and runs a race. So far only what the cars ask of it: whether the race
// is paused, and the running race's layer itself (null outside a race), which the race layer
// sets while it is on the stack.
//
// Main thread.

namespace velmor {
namespace layers {

class RaceLayer
{
public:
    virtual ~RaceLayer() = default;

    bool IsPaused() const { return m_Paused; }
    void SetPaused(bool paused) { m_Paused = paused; }

    static RaceLayer* GetRaceLayer() { return s_RaceLayer; }
    static void SetRaceLayer(RaceLayer* layer) { s_RaceLayer = layer; }

private:
    bool m_Paused = false;
    static inline RaceLayer* s_RaceLayer = nullptr;
};

} // namespace layers
} // namespace velmor
