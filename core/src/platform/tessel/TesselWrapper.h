#pragma once
// The game's one way to the usage tracking of the services SDK: an integer event type and up
// to three integer-keyed texts become the SDK's custom tracking event, handed to the SDK's
// tracking component through the tracking bridge. The game module owns the instance; game
// code reaches it through GetInstance(). The game module makes and destroys it on the main
// thread; LogEvent may come from any thread (the event loader reports the career it loads
// from its own), and the wrapper hands events to the SDK one at a time.

#include <cstdint>

class TesselWrapper
{
public:
    // The type text of every event the wrapper sends.
    static constexpr const char* kCustomEventType = "BRIVOXTRACKING::CUSTOM";

    TesselWrapper();
    ~TesselWrapper();

    TesselWrapper(const TesselWrapper&) = delete;
    TesselWrapper& operator=(const TesselWrapper&) = delete;

    // The live wrapper, or null before the game module made it and after it is gone.
    static TesselWrapper* GetInstance();

    // A pair is sent only when its key type is not 0 and its value is not empty (null counts
    // as empty). Nothing is sent while tracking is off.
    void LogEvent(int32_t eventType, int32_t keyType01, const char* keyValue01, int32_t keyType02,
                  const char* keyValue02, int32_t keyType03, const char* keyValue03);
    // Only the event type.
    void LogEvent(int32_t eventType);

    // The user's tracking switch; off, and not switchable, while the SDK has no tracking (its
    // core not started, or no tracking component).
    void SetEnabled(bool enabled);
    bool IsEnabled() const;

private:
    static TesselWrapper* mInstance;
};
