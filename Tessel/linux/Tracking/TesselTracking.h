#pragma once
// The usage-tracking component as the rest of the SDK and the bridge reach it, under the id
// "com.korv.tessel.tracking": custom events (a type and string parameters), a switch, and
// whether tracking is on.

#include "TesselComponent.h"

#include <plat/Value.h>

#include <string>

class TesselTracking : public TesselComponent
{
public:
    static constexpr const char* kComponentId = "com.korv.tessel.tracking";

    // The parameters are a map of texts.
    virtual void logEvent(const std::string& type, const plat::Value& parameters) = 0;
    virtual void setEnable(bool enable) = 0;
    virtual bool enable() = 0;
};
