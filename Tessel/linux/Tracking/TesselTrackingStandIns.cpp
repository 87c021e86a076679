/*
 * Keeps events in memory under one lock, mirrors them to a file as JSON on request, and adds or
 * removes an observer of the application life cycle. An event has to pass the switch first: while
 * tracking is off it reaches neither the records, the debug line nor the file. The switch and the
 * records share the lock, so a change of the switch takes effect between two events.
 */
#include "TesselTrackingStandIns.h"

#include "TesselLog.h"

#include <json/json.h>

#include <cstdio>
#include <cstdlib>

void TesselTrackingWrangler::logEvent(const std::string& type, const plat::Value& parameters)
{
    TesselLog& log = TesselLog::shared();
    log.trace(TesselLogLevel::kAll, this);
    {
        // The block ends the lock before the debug line and the environment lookup, so they do not
        // hold up other threads.
        std::lock_guard<std::mutex> guard(m_lock);
        if (!m_enabled)
            return;
        m_records.push_back({type, parameters});
    }
    log.writeBy(TesselLogLevel::kDebug, this, "logEvent type(%s) parameters(%s)", type.c_str(),
                parameters.description().c_str());

    const char* path = std::getenv(kRecordFileVariable);
    if (!path || !*path)
        return;
    Json::Value line(Json::objectValue);
    line["type"] = type;
    // Set to an object first, so an event without parameters still writes {}. Type "A" with k =
    // "v" gives {"parameters":{"k":"v"},"type":"A"}, keys sorted.
    line["parameters"] = Json::Value(Json::objectValue);
    for (const auto& [key, value] : parameters.asDictionary())
        line["parameters"][key] = value.asString();
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    const std::string text = Json::writeString(builder, line) + "\n";
    // Taken again so that lines appended by several threads do not mix.
    std::lock_guard<std::mutex> guard(m_lock);
    if (FILE* file = std::fopen(path, "a"))
    {
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }
}

void TesselTrackingWrangler::setEnable(bool enable)
{
    TesselLog::shared().writeBy(TesselLogLevel::kDebug, this, "TRACK: %s tracking", enable ? "ENABLE" : "DISABLE");
    std::lock_guard<std::mutex> guard(m_lock);
    m_enabled = enable;
}

bool TesselTrackingWrangler::enable()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_enabled;
}

std::vector<TesselTrackingWrangler::Record> TesselTrackingWrangler::records() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_records;
}

void TesselTrackingWrangler::clearRecords()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_records.clear();
}

// shared_from_this() requires that a shared_ptr already owns this object.
void TesselTrackingEventWrangler::restore()
{
    if (std::shared_ptr<TesselApplicationLifeCycle> lifecycle = TesselApplicationLifeCycle::getComponent())
        lifecycle->registerApplicationLifecycleObserver(shared_from_this());
}

void TesselTrackingEventWrangler::cleanup()
{
    if (std::shared_ptr<TesselApplicationLifeCycle> lifecycle = TesselApplicationLifeCycle::getComponent())
        lifecycle->unregisterApplicationLifecycleObserver(this);
}
