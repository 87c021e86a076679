#pragma once
// The game's way to usage tracking: a handle without state that looks the SDK's tracking
// component ("com.korv.tessel.tracking") up on every call, so the SDK may replace or remove it
// at any time. Without the component (never registered, or the SDK core not active) each call
// writes one line on standard error and does nothing, or answers false.
//
// Threads: any thread the SDK allows; the game calls it on its main thread.

#include <map>
#include <string>

namespace Korv {
namespace Tessel {
namespace Tracking {

class Tracking
{
public:
    // A new handle; no lookup happens here.
    static Tracking getComponent();

    // The type and every key and value as platform strings.
    void logEvent(std::string type, const std::map<std::string, std::string>& parameters);
    bool isEnabled();
    void setEnabled(bool enabled);
};

} // namespace Tracking
} // namespace Tessel
} // namespace Korv
