#pragma once
// The race scene's cameras. So far only what the cars hand them: events about the local
// player's car (the clutch of a gear change), which the cameras answer with a kick, and the
// shake of a hard contact. The race
// scene that owns the manager makes it the race's manager while the race runs.
//
// Main thread.

namespace zo {
class Event;
}

namespace velmor {
namespace cameras {

class CameraControllerManager
{
public:
    virtual ~CameraControllerManager() = default;

    // Answers whether the cameras used the event; nothing uses it until the cameras exist.
    virtual bool OnEvent(const zo::Event&) { return false; }
    // Shakes the race camera with a strength for seconds; nothing until the cameras exist.
    virtual void ApplyScreenShake(float /*strength*/, float /*seconds*/) {}

    // The running race's manager, or null outside a race.
    static CameraControllerManager* GetRaceCameraManager() { return s_RaceManager; }
    static void SetRaceCameraManager(CameraControllerManager* manager) { s_RaceManager = manager; }

private:
    static inline CameraControllerManager* s_RaceManager = nullptr;
};

} // namespace cameras
} // namespace velmor
