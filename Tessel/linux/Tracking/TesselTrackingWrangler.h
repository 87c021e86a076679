#pragma once
// The one component through which the rest of the program logs usage events
// ("com.korv.tessel.tracking"). Events pass only inside a tracking session, which the
// application event wrangler opens and closes; while a session start is being prepared they
// are buffered and replayed after it. Every call fans out to the trackers (the components
// whose id begins with "com.korv.tessel.trackingimpl", in registration order).
//
// What the program hands it can also be read back: a journal of the events given while
// tracking is on, kept in memory once keepJournal(true) was asked (tests, tools), and written
// as one JSON line each ({"type", "parameters"}) to the file named by KORV_TRACKING_FILE.
//
// Threads: the life-cycle notifications arrive on the main thread; the game may log from any
// of its threads, so the session flags are atomic and one lock guards the buffer and the
// tracker list (trackers are called outside it); the journal has its own lock.

#include "TesselTracking.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class TesselTrackingWrangler : public TesselTracking, public TesselLogSource
{
public:
    static constexpr const char* kTrackerPrefix = "com.korv.tessel.trackingimpl";
    static constexpr const char* kBrivoxTrackerId = "com.korv.tessel.trackingimpl.brivox";
    static constexpr const char* kRecordFileVariable = "KORV_TRACKING_FILE";

    struct Record
    {
        std::string type;
        plat::Value parameters;
    };

    std::string getComponentId() const override { return kComponentId; }
    std::string getLogSourceTitle() const override { return "TrackingWrangler"; }
    void restore() override { refreshTrackingComponentList(); }

    // The program's events: through the session gate, and into the journal.
    void logEvent(const std::string& type, const plat::Value& parameters) override;
    // The session gate alone (the application event wrangler's own events).
    void gateEvent(const std::string& type, const plat::Value& parameters);
    void setEnable(bool on) override;
    bool enable() override;
    void setPostEnable(bool on) override;
    bool postEnable() override;
    void addCustomSessionValue(const plat::Value& value, const std::string& key) override;
    void removeCustomSessionValue(const std::string& key) override;
    void setTrackingAttribute(const std::string& value, const std::string& key) override;
    std::string getSessionId() override;

    void setSessionState(bool active) { m_sessionIsActive = active; }
    void setSessionPrepStatus(bool preparing) { m_isPreparingSession = preparing; }
    // The trackers, looked up anew.
    std::vector<std::shared_ptr<TesselTracking>> trackers();
    bool sessionIsActive() const { return m_sessionIsActive; }
    bool isPreparingSession() const { return m_isPreparingSession; }
    void logSessionPrepEvents();
    void refreshTrackingComponentList();

    void keepJournal(bool keep);
    std::vector<Record> records() const;
    void clearRecords();

private:
    void journal(const std::string& type, const plat::Value& parameters);

    std::vector<std::shared_ptr<TesselTracking>> currentTrackers();

    std::atomic<bool> m_sessionIsActive{false};
    std::atomic<bool> m_isPreparingSession{false};
    std::mutex m_lock; // guards the buffer and the tracker list
    std::vector<TesselTrackingEventBase> m_sessionPrepEvents;
    std::vector<std::shared_ptr<TesselTracking>> m_trackingComponents;

    mutable std::mutex m_journalLock; // guards the two below
    bool m_keepJournal = false;
    std::vector<Record> m_records;
};
