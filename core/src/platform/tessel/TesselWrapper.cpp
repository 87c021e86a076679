/*
 * Turns an event type and up to three key-value pairs into a string map and passes it to the
 * tracking component. The component is reached under one lock, shared by sending, switching and
 * querying. The constructor and destructor maintain the static instance pointer, which is outside
 * that lock.
 */
#include "TesselWrapper.h"

#include "TesselCppTracking.h"

#include <map>
#include <mutex>
#include <string>

using Korv::Tessel::Tracking::Tracking;

TesselWrapper* TesselWrapper::mInstance = nullptr;

namespace {

// Serialises the wrapper's calls into the tracking component (its switch and its event
// queue), so that events from loader threads and the main thread reach it one at a time.
std::mutex s_LogLock;

} // namespace

TesselWrapper::TesselWrapper()
{
    mInstance = this;
}

TesselWrapper::~TesselWrapper()
{
    // A newer wrapper may have taken the pointer over; only the current one clears it.
    if (mInstance == this)
        mInstance = nullptr;
}

TesselWrapper* TesselWrapper::GetInstance()
{
    return mInstance;
}

void TesselWrapper::LogEvent(int32_t eventType, int32_t keyType01, const char* keyValue01, int32_t keyType02,
                             const char* keyValue02, int32_t keyType03, const char* keyValue03)
{
    // Held from the check to the send, so SetEnabled cannot fall between them. The mutex is not
    // recursive: calling IsEnabled() here would lock it twice.
    std::lock_guard<std::mutex> hold(s_LogLock);
    if (!Tracking::getComponent().isEnabled())
        return;

    std::map<std::string, std::string> parameters;
    parameters["eventType"] = std::to_string(eventType);
    struct Pair
    {
        int32_t keyType;
        const char* value;
        const char* typeKey;
        const char* valueKey;
    };
    const Pair pairs[] = {
        {keyType01, keyValue01, "keyType01", "keyValue01"},
        {keyType02, keyValue02, "keyType02", "keyValue02"},
        {keyType03, keyValue03, "keyType03", "keyValue03"},
    };
    for (const Pair& pair : pairs)
    {
        // A std::string must not be built from null, so null becomes empty first.
        const std::string value = pair.value ? pair.value : "";
        if (pair.keyType == 0 || value.empty())
            continue;
        parameters[pair.typeKey] = std::to_string(pair.keyType);
        parameters[pair.valueKey] = value;
    }
    Tracking::getComponent().logEvent(kCustomEventType, parameters);
}

void TesselWrapper::LogEvent(int32_t eventType)
{
    // The third key type is -1, not 0, yet its null value drops the pair.
    LogEvent(eventType, 0, "", 0, "", -1, nullptr);
}

void TesselWrapper::SetEnabled(bool enabled)
{
    std::lock_guard<std::mutex> hold(s_LogLock);
    Tracking::getComponent().setEnabled(enabled);
}

bool TesselWrapper::IsEnabled() const
{
    std::lock_guard<std::mutex> hold(s_LogLock);
    return Tracking::getComponent().isEnabled();
}
