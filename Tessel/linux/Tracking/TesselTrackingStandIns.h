#pragma once
// The five tracking components of the program's registration list, as stand-ins until usage
// tracking is built: each takes its id and its place in the stages. The wrangler keeps every
// event it is given while tracking is on, for tests and tools to read, and appends each as one
// JSON line ({"type": ..., "parameters": {...}}) to the file named by the environment variable
// KORV_TRACKING_FILE when that is set. Nothing is sent anywhere.
//
// Threads: any thread may log; the records have their own lock.

#include "TesselApplicationLifeCycle.h"
#include "TesselTracking.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

class TesselTrackingWrangler : public TesselTracking, public TesselLogSource
{
public:
    static constexpr const char* kRecordFileVariable = "KORV_TRACKING_FILE";

    struct Record
    {
        std::string type;
        plat::Value parameters;
    };

    std::string getComponentId() const override { return kComponentId; }
    std::string getLogSourceTitle() const override { return "Tracking"; }

    void logEvent(const std::string& type, const plat::Value& parameters) override;
    void setEnable(bool enable) override;
    bool enable() override;

    std::vector<Record> records() const;
    void clearRecords();

private:
    mutable std::mutex m_lock; // guards the switch and the records
    bool m_enabled = true;
    std::vector<Record> m_records;
};

// A component that only holds its id in the stages.
class TesselTrackingPlaceholder : public TesselComponent
{
public:
    explicit TesselTrackingPlaceholder(std::string id) : m_id(std::move(id)) {}
    std::string getComponentId() const override { return m_id; }

private:
    std::string m_id;
};

// Follows the application's life cycle from its restore stage to its cleanup stage.
class TesselTrackingEventWrangler : public TesselComponent,
                                    public TesselApplicationLifecycleObserver,
                                    public std::enable_shared_from_this<TesselTrackingEventWrangler>
{
public:
    static constexpr const char* kComponentId = "com.korv.tessel.tracking.eventwrangler";
    std::string getComponentId() const override { return kComponentId; }
    void restore() override;
    void cleanup() override;
};
