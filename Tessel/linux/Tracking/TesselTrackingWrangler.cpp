/*
 * Fans tracking calls out to the registered trackers and keeps a journal of events beside them. An
 * event takes two independent routes: the gate delivers, buffers or drops it depending on the
 * session's state, and the journal records it if a tracker is enabled. Events buffered while a
 * session is being prepared are replayed through the gate later. One lock guards the tracker list
 * and the buffer, another the journal; neither is held while a tracker is called.
 */
#include "TesselTrackingWrangler.h"

#include "TesselBaseCore.h"
#include "TesselLog.h"
#include "TesselTrackingEventWrangler.h"

#include <json/json.h>

#include <cstdio>
#include <cstdlib>

std::shared_ptr<TesselTracking> TesselTracking::getComponent()
{
    return TesselBase::getComponentAs<TesselTracking>(kComponentId);
}

// Searching backwards from position 0 can match only at the very start, so this is a plain "starts
// with" test.
bool TesselTracking::isTesselStandardEvent(const plat::Value& type)
{
    return type.isString() && type.asString().rfind(kStandardPrefix, 0) == 0;
}

// Two values that are not strings count as different, even when they are the same value.
bool TesselTracking::isEventType(const plat::Value& type, const plat::Value& other)
{
    return type.isString() && other.isString() && type.asString() == other.asString();
}

bool TesselTracking::isEventTypeMemberOfSet(const plat::Value& type, const std::vector<std::string>& set)
{
    if (!type.isString())
        return false;
    for (const std::string& member : set)
        if (member == type.asString())
            return true;
    return false;
}

// The list is built before the lock is taken, so the component lookup runs without it. A component
// whose id has the prefix but which is not a tracker is left out.
void TesselTrackingWrangler::refreshTrackingComponentList()
{
    std::vector<std::shared_ptr<TesselTracking>> list;
    for (const std::shared_ptr<TesselComponent>& component : TesselBase::getComponentList(kTrackerPrefix))
        if (auto tracker = std::dynamic_pointer_cast<TesselTracking>(component))
            list.push_back(tracker);
    std::lock_guard<std::mutex> guard(m_lock);
    m_trackingComponents = std::move(list);
}

std::vector<std::shared_ptr<TesselTracking>> TesselTrackingWrangler::trackers()
{
    refreshTrackingComponentList();
    return currentTrackers();
}

// Hands out a copy, so callers can loop over the trackers with the lock off while another thread
// replaces the list.
std::vector<std::shared_ptr<TesselTracking>> TesselTrackingWrangler::currentTrackers()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_trackingComponents;
}

// The journal does not depend on the gate's decision: an event the gate buffers or ignores can
// still be recorded.
void TesselTrackingWrangler::logEvent(const std::string& type, const plat::Value& parameters)
{
    TesselLog::shared().trace(TesselLogLevel::kAll, this);
    gateEvent(type, parameters);
    journal(type, parameters);
}

// An active session wins over one in preparation; with neither, the event is dropped and only a
// debug line remains.
void TesselTrackingWrangler::gateEvent(const std::string& type, const plat::Value& parameters)
{
    TesselLog& log = TesselLog::shared();
    if (m_sessionIsActive)
    {
        log.writeBy(TesselLogLevel::kDebug, this, "logEvent type(%s) parameters(%s)", type.c_str(), parameters.description().c_str());
        for (const std::shared_ptr<TesselTracking>& tracker : trackers())
            tracker->logEvent(type, parameters);
    }
    else if (m_isPreparingSession)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_sessionPrepEvents.push_back({type, parameters, plat::Value()});
    }
    else
        log.writeBy(TesselLogLevel::kDebug, this, "Ignoring event %s because there is not an active session", type.c_str());
}

// The buffer is swapped out under the lock and replayed without it, because the gate takes the
// same non-recursive lock and would block on itself. The session should be active by now: if it is
// still only being prepared, the events land in the new buffer again, and with neither state they
// are dropped.
void TesselTrackingWrangler::logSessionPrepEvents()
{
    std::vector<TesselTrackingEventBase> buffered;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        buffered.swap(m_sessionPrepEvents);
    }
    for (const TesselTrackingEventBase& event : buffered)
    {
        // Replays go through the gate only: the journal has them already.
        gateEvent(event.type, event.parameters);
    }
}

void TesselTrackingWrangler::setEnable(bool on)
{
    TesselLog& log = TesselLog::shared();
    log.writeBy(TesselLogLevel::kDebug, this, "TRACK: %s tracking", on ? "ENABLE" : "DISABLE");
    bool alreadySet = false;
    for (const std::shared_ptr<TesselTracking>& tracker : trackers())
    {
        // Read before the switch is set, as afterwards the old value is lost.
        if (tracker->enable() == on)
        {
            log.writeBy(TesselLogLevel::kDebug, this, "Setting enable to the same value: %s", on ? "ENABLE" : "DISABLE");
            alreadySet = true;
        }
        tracker->setEnable(on);
    }
    // The session start is logged after the loop, once the trackers have been switched, and only
    // if none was on before. With one tracker on and one off, both end up on but no start is
    // logged.
    if (on && !alreadySet)
        if (auto events = TesselBase::getComponentAs<TesselTrackingEventWrangler>(TesselTrackingEventWrangler::kComponentId))
            events->logAndCheckEventWithType("TESSELSTANDARD::SESSION_START");
}

// One enabled tracker is enough; with no trackers the answer is false, which also keeps the
// journal from recording.
bool TesselTrackingWrangler::enable()
{
    for (const std::shared_ptr<TesselTracking>& tracker : trackers())
        if (tracker->enable())
            return true;
    return false;
}

void TesselTrackingWrangler::setPostEnable(bool on)
{
    for (const std::shared_ptr<TesselTracking>& tracker : trackers())
        tracker->setPostEnable(on);
}

bool TesselTrackingWrangler::postEnable()
{
    for (const std::shared_ptr<TesselTracking>& tracker : trackers())
        if (tracker->postEnable())
            return true;
    return false;
}

// Uses the list as last refreshed, unlike the switches above, which look the trackers up anew;
// this holds for the next two methods too.
void TesselTrackingWrangler::addCustomSessionValue(const plat::Value& value, const std::string& key)
{
    for (const std::shared_ptr<TesselTracking>& tracker : currentTrackers())
        tracker->addCustomSessionValue(value, key);
}

void TesselTrackingWrangler::removeCustomSessionValue(const std::string& key)
{
    for (const std::shared_ptr<TesselTracking>& tracker : currentTrackers())
        tracker->removeCustomSessionValue(key);
}

void TesselTrackingWrangler::setTrackingAttribute(const std::string& value, const std::string& key)
{
    for (const std::shared_ptr<TesselTracking>& tracker : currentTrackers())
        tracker->setTrackingAttribute(value, key);
}

// Asks one particular tracker, not the whole list; the id is empty when that tracker is not
// registered.
std::string TesselTrackingWrangler::getSessionId()
{
    auto tracker = TesselBase::getComponentAs<TesselTracking>(kBrivoxTrackerId);
    return tracker ? tracker->getSessionId() : "";
}

// --- the journal ---

void TesselTrackingWrangler::keepJournal(bool keep)
{
    std::lock_guard<std::mutex> guard(m_journalLock);
    m_keepJournal = keep;
}

std::vector<TesselTrackingWrangler::Record> TesselTrackingWrangler::records() const
{
    std::lock_guard<std::mutex> guard(m_journalLock);
    return m_records;
}

void TesselTrackingWrangler::clearRecords()
{
    std::lock_guard<std::mutex> guard(m_journalLock);
    m_records.clear();
}

void TesselTrackingWrangler::journal(const std::string& type, const plat::Value& parameters)
{
    // Looked up for each event, so a changed variable applies from the next one; an empty value
    // counts as unset.
    const char* path = std::getenv(kRecordFileVariable);
    const bool toFile = path && *path;
    {
        // Leaves early when nothing wants the event, which spares the tracker lookup. The block
        // ends the lock before enable() calls into the trackers.
        std::lock_guard<std::mutex> guard(m_journalLock);
        if (!m_keepJournal && !toFile)
            return;
    }
    if (!enable())
        return;
    std::lock_guard<std::mutex> guard(m_journalLock);
    // Checked again, as keepJournal may have changed while the lock was off. With only the file
    // requested, nothing is added in memory.
    if (m_keepJournal)
        m_records.push_back({type, parameters});
    if (!toFile)
        return;
    Json::Value line(Json::objectValue);
    line["type"] = type;
    line["parameters"] = Json::Value(Json::objectValue);
    for (const auto& [key, value] : parameters.asDictionary())
        line["parameters"][key] = value.asString();
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    const std::string text = Json::writeString(builder, line) + "\n";
    // Still under the journal lock, so lines from several threads stay whole and follow the order
    // of the records. If the file cannot be opened, the line is skipped and the record in memory
    // stays.
    if (FILE* file = std::fopen(path, "a"))
    {
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }
}
