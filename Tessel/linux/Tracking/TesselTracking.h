#pragma once
// Usage tracking as the rest of the program reaches it. `TesselTracking` is both the protocol
// every tracker, its thread proxy and the wrangler implement, and (through its class
// operations) the facade: the event-type comparisons every tracking class uses, and the
// wrangler's lookup under "com.korv.tessel.tracking".
//
// Parameters of an event are a map of texts (plat::Value dictionary) or absent.

#include "TesselComponent.h"

#include <plat/Value.h>

#include <memory>
#include <string>
#include <vector>

class TesselTracking : public TesselComponent
{
public:
    static constexpr const char* kComponentId = "com.korv.tessel.tracking";
    static constexpr const char* kStandardPrefix = "TESSELSTANDARD::";

    virtual void logEvent(const std::string& type, const plat::Value& parameters) = 0;
    virtual void setEnable(bool enable) = 0;
    virtual bool enable() = 0;
    virtual void setPostEnable(bool enable) = 0;
    virtual bool postEnable() = 0;
    virtual void addCustomSessionValue(const plat::Value& value, const std::string& key) = 0;
    virtual void removeCustomSessionValue(const std::string& key) = 0;
    // Changes nothing at any layer: nothing in the system asks for it.
    virtual void clearCustomSessionData() {}
    virtual void setTrackingAttribute(const std::string& value, const std::string& key) = 0;
    virtual std::string getSessionId() = 0;

    // The wrangler; null when it is not registered.
    static std::shared_ptr<TesselTracking> getComponent();

    // Event-type comparisons: texts compared character for character; absent values and
    // values that are not texts never match.
    static bool isTesselStandardEvent(const plat::Value& type);
    static bool isEventType(const plat::Value& type, const plat::Value& other);
    static bool isEventType(const std::string& type, const std::string& other) { return type == other; }
    static bool isEventTypeMemberOfSet(const plat::Value& type, const std::vector<std::string>& set);
};

// The event record: what a tracker is handed. The timestamp (a date) is absent on records
// that only buffer an event.
struct TesselTrackingEventBase
{
    std::string type;
    plat::Value parameters;
    plat::Value timestamp;
};
