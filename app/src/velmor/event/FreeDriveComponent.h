#pragma once
// Free drive: one car (two in a two-device race) on a track with a start line, no rules, no
// ranking, no result. Each car starts beside the start line in its slot: slot 1 two metres to
// one side, slot 2 two metres to the other, slots 0 and 3 on the centre line; in a two-device
// race the cop takes slot 1 and the racer slot 2. The drive is over only once the player
// leaves it.
//
// Set up on the event loader's thread, run on the main thread.

#include "velmor/event/RaceComponent.h"
#include "velmor/track/TrackForward.h"

#include <memory>

namespace velmor {
namespace track {
class CrossableLine;
} // namespace track
namespace event {

class FreeDriveComponent : public RaceComponent
{
public:
    FreeDriveComponent();
    ~FreeDriveComponent() override;

    // "FreeDriveComponent", below the race component; only the race component's keys.
    ZO_COMPONENT(FreeDriveComponent);

    // The start line, the driver (unless one was added before), the cars to their slots, then the race component's. A missing start
    // line refuses the event: GetLoadError() tells why.
    void Initialize(EventLoaderTask& task) override;
    void InitializeMultiplayer(EventLoaderTask& task) override;
    const zo::String& GetLoadError() const { return m_LoadError; }

    // Lateral offset of a grid slot, metres.
    static float SlotOffset(int slot);

    // Nothing to wait for but the player: complete once Leave has been called.
    bool Completed() override { return m_Left; }
    void Leave() { m_Left = true; }
    void Reset() override;
    int32_t GetRanking(const std::shared_ptr<car::Driver>&) override { return 0; }
    bool OnEvent(const zo::Event&) override { return false; }
    void PrepareMultiplayerUpdate() override {}
    void ApplyMultiplayerUpdate() override {}
    const std::shared_ptr<track::CrossableLine>& GetStartLine() const { return m_StartLine; }

protected:
    void OnDriverAdded(const std::shared_ptr<car::Driver>&) override {}

private:
    bool InitialiseStartLine(EventLoaderTask& task);
    // The selected car as "Driver", through the loader; false (the load failed) when it does not load.
    bool LoadDrivers(EventLoaderTask& task);
    void PlaceDrivers();

    std::shared_ptr<track::CrossableLine> m_StartLine;
    zo::String m_LoadError;
    bool m_Left = false;
};

} // namespace event
} // namespace velmor
