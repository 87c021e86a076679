#pragma once
// One start-up sequence of the backend environment: the director call (or, in the manual
// configuration, the director's answer from the bundle's "brivox_direction" resource), then a
// new backend device id or the validation of the previous one, then the anonymous id unless
// the id manager has one, all written into a fresh environment record. The calls run one after
// another, each started from the completion of the one before; a failed call is repeated up to
// three times unless it timed out or was cancelled. The completion is called exactly once,
// with none on success or an error.
//
// Errors: 1003 no network at the start; 300 no bundle id, no device string, no device id for
// the anonymous id call, or an unreadable local director answer; 2001 the director's
// server-unavailable signal (-70002); 2002 a director time-out; the director's own error
// after the repeats; 2003, 2004, 2005 the device id, validation and anonymous id calls.
//
// Every server URL the director names must be https; others are dropped with a warning.
//
// Threads: started on the caller's thread, continued on the network thread. One request is in
// flight at a time, so the sequence's own fields need no lock; the previous record belongs to
// the environment and is read and changed under the environment's lock.

#include "TesselComponent.h"
#include "TesselEnvironmentDataContainer.h"

#include <plat/Value.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

class TesselBaseCore;
class TesselBrivoxNetworkConnection;

class TesselBrivoxEnvironmentUpdater : public TesselLogSource, public std::enable_shared_from_this<TesselBrivoxEnvironmentUpdater>
{
public:
    using Completion = std::function<void(const plat::Value& error)>;

    static constexpr uint32_t kMaxRetries = 3;
    static constexpr const char* kApiVersion = "1.0.0";
    static constexpr const char* kDirectorApi = "/director/api/iphone/getDirectionByBundle";
    static constexpr const char* kGetDeviceIdApi = "/user/api/iphone/getDeviceID";
    static constexpr const char* kValidateDeviceIdApi = "/user/api/iphone/validateDeviceID";
    static constexpr const char* kGetAnonUidApi = "/user/api/iphone/getAnonUid";
    static constexpr const char* kUserServerKey = "brivox.user";
    static constexpr const char* kLocalDirectionResource = "brivox_direction";
    static constexpr const char* kCustomEndpointDefault = "TesselCustomizedBrivoxServerEndpointUrl";
    static constexpr const char* kCustomEnvironmentDefault = "TesselCustomizedBrivoxServerEnvironmentName";
    static constexpr int64_t kServerUnavailableCode = -70002;
    static constexpr int64_t kDeleteDeviceIdCode = -20094;
    static constexpr int64_t kInvalidDeviceIdCode = -20093;

    // recordLock: the environment's lock, under which the previous record is read and changed.
    TesselBrivoxEnvironmentUpdater(const std::shared_ptr<TesselBaseCore>& core, std::shared_ptr<std::recursive_mutex> recordLock);

    std::string getLogSourceTitle() const override { return "BrivoxEnvUpdater"; }

    void startBrivoxStartupSequenceWithPreviousEnvironmentData(std::shared_ptr<TesselEnvironmentDataContainer> previous,
                                                               Completion completion);
    const std::shared_ptr<TesselEnvironmentDataContainer>& environmentDataContainer() const { return m_environmentForBrivoxStartUp; }

    // The director of the SDK's configuration ("" for the manual one) and the environment
    // name sent to it.
    std::string getBrivoxDirectorServerUrl();
    std::string getBrivoxServerEnvironmentName();
    static bool isTimeoutResponseCode(int64_t code);
    static bool canRetryCallWithResponseCode(int64_t code);

    // The server URL map of a director answer's "serverData": in list order, "value" under
    // "key"; an element without a text key is skipped, one without an https URL as its value
    // removes the key.
    static plat::Value::Dictionary serverUrlsOf(const plat::Value& serverData);

private:
    using Connection = std::shared_ptr<TesselBrivoxNetworkConnection>;

    void callBrivoxGetDirection();
    void onGetDirection(const Connection& connection);
    void loadConfig(const plat::Value& answer);
    void callBrivoxGetKorvDeviceId();
    void onGetKorvDeviceId(const Connection& connection);
    void callBrivoxValidateKorvDeviceId();
    void onValidateKorvDeviceId(const Connection& connection);
    void callBrivoxGetAnonUid();
    void onGetAnonUid(const Connection& connection);
    void onStartUpSequenceFinished(const plat::Value& error, const plat::Value& detailError);
    // Counts a repeat when the error allows one; false (and the counter back at 0) otherwise.
    bool retry(uint32_t& counter, const plat::Value& error);
    void sendGet(const std::string& baseUrl, const char* api, plat::Value::Dictionary parameters,
                 void (TesselBrivoxEnvironmentUpdater::*answer)(const Connection&));
    plat::Value previousDeviceId();
    std::string userServerUrl() const;
    int configuration() const;

    std::shared_ptr<TesselEnvironmentDataContainer> m_environmentForBrivoxStartUp;
    std::shared_ptr<TesselEnvironmentDataContainer> m_previousValidEnvironmentData;
    Completion m_completionCallback;
    uint32_t m_getDirectionRetryCount = 0;
    uint32_t m_validateKorvDeviceIDRetryCount = 0;
    uint32_t m_getKorvDeviceIDRetryCount = 0;
    uint32_t m_getAnonUIDRetryCount = 0;
    std::weak_ptr<TesselBaseCore> m_core;
    std::shared_ptr<std::recursive_mutex> m_recordLock;
};
