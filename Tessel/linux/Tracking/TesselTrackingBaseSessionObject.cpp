/*
 * Turns a tracking session into a class-tagged record and back. Both directions must use the same
 * class name and field keys, or stored sessions stop decoding.
 */
#include "TesselTrackingBaseSessionObject.h"

plat::Value TesselTrackingBaseSessionObject::encode() const
{
    // Dereferences sessionData, so the session must have a map.
    return plat::Value::record(kClassName, {{"m_sessionData", plat::Value::dictionary(*sessionData)},
                                            {"m_events", plat::Value::array(events)},
                                            {"m_repostCount", plat::Value::fromInt(repostCount)}});
}

std::shared_ptr<TesselTrackingBaseSessionObject> TesselTrackingBaseSessionObject::decode(const plat::Value& value)
{
    if (!value.isRecord() || value.className() != kClassName)
        return nullptr;
    const plat::Value& data = value["m_sessionData"];
    const plat::Value& events = value["m_events"];
    const plat::Value& count = value["m_repostCount"];
    // A missing field is accepted, but one present with the wrong type rejects the whole record
    // with null.
    if ((data && !data.isDictionary()) || (events && !events.isArray()) || (count && !count.isNumber()))
        return nullptr;
    // The decoded session gets a newly made map of its own.
    auto session = std::make_shared<TesselTrackingBaseSessionObject>(std::make_shared<Dictionary>(data.asDictionary()));
    session->events = events.asArray();
    session->repostCount = static_cast<int32_t>(count.asInt64());
    return session;
}
