#pragma once
// One tracking session as a tracker keeps it: the session information a tracker attaches
// (shared, not copied, between a closed session and the one that follows it, so completing
// ids once fills both), its stored records oldest first, and how often it was uploaded.
// Stored as the coded record "TesselTrackingBaseSessionObject" with the fields
// "m_sessionData", "m_events" and "m_repostCount" (a 32-bit number).
//
// Threads: the tracking worker queue only.

#include <plat/Value.h>

#include <cstdint>
#include <memory>

class TesselTrackingBaseSessionObject
{
public:
    using Dictionary = plat::Value::Dictionary;
    static constexpr const char* kClassName = "TesselTrackingBaseSessionObject";

    TesselTrackingBaseSessionObject() : sessionData(std::make_shared<Dictionary>()) {}
    explicit TesselTrackingBaseSessionObject(std::shared_ptr<Dictionary> data) : sessionData(std::move(data))
    {
        if (!sessionData)
            sessionData = std::make_shared<Dictionary>();
    }

    size_t countOfEvents() const { return events.size(); }

    plat::Value encode() const;
    // Null when the value is not such a record or its fields are of the wrong kind.
    static std::shared_ptr<TesselTrackingBaseSessionObject> decode(const plat::Value& value);

    std::shared_ptr<Dictionary> sessionData;
    plat::Value::Array events;
    int32_t repostCount = 0;
};

using TesselTrackingSessionPtr = std::shared_ptr<TesselTrackingBaseSessionObject>;
