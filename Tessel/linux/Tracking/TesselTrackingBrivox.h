#pragma once
// The backend's event codes as the backend tracker knows them: which codes open and close a
// tracking session, and each code's name for log lines. No instances, no state.

#include <cstdint>
#include <string>

class TesselTrackingBrivox
{
public:
    static constexpr int32_t kSessionEndCode = 20003;
    static constexpr int32_t kInstallStartCode = 10002;
    static constexpr int32_t kIdChangeSessionEndCode = 20007;
    static constexpr int32_t kIdChangeSessionStartCode = 10012;

    // 10000, 10001, 10002, 10003, 10004, 10007, 10009, 10010 and 10012.
    static bool isSessionStartEventType(int32_t code);
    static bool isSessionEndEventType(int32_t code) { return code == kSessionEndCode; }
    // "EVT_UNDEFINED" for -1, "UNDEFINED_ENUM" for a code not in the table.
    static const char* getStringNameForBrivoxTrackingEventType(int32_t code);
};
