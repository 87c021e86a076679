#pragma once
// The backend environment: the current environment record (director answer, server URLs,
// device id, anonymous id, anonymous user token), kept across launches, and the updates that
// renew it through the start-up sequence.
//
// An update runs at restore when there is no record or its director answer is more than
// 300 s old, at resume by the same rule, and on demand when a read operation finds no record
// (refused for 60 s after a director time-out or a server-unavailable signal, and while the
// application is in the background: the suspend drops the running update). It waits for
// the network status OK. Every update announces its start and its end:
//   "tessel.environment.notification.startup_requests_started"          {"result": "1"}
//   "tessel.environment.notification.startup_environment_data_changed"  (success with changes)
//   "tessel.environment.notification.app_version_check_finished"        {"result": "1"}
//   "tessel.environment.notification.startup_requests_finished"         {"result": "1"}, or
//                                                      {"result": "0", "error": the error}
// posted on the thread that finished the update while it still counts as in progress. A
// failure always carries an error. "tessel.environment.notification.restored_from_persistent"
// follows a restore that found a record.
//
// Stores: the record, encrypted, in the cache store "[COMPONENT]com.korv.tessel.environment.brivox"
// ("environmentData"); the anonymous user token in the keychain store
// "[COMPONENT]com.korv.tessel.brivoxenvironment.anonymousUserToken" ("anonymousUserToken").
//
// Threads: stages on the main thread, reads from any thread, the update's end on the network
// thread. One recursive lock guards the component's state and the current record (the
// sequence reads and clears the current record's device id under it too); notifications,
// requests and stores are never used while it is held.

#include "TesselComponent.h"
#include "TesselEnvironmentDataContainer.h"

#include <plat/NotificationCenter.h>
#include <plat/Value.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

class TesselBaseCore;
class TesselBrivoxEnvironmentUpdater;

// The read protocol the rest of the SDK uses.
class TesselBrivoxEnvironment : public TesselComponent
{
public:
    static constexpr const char* kComponentId = "com.korv.tessel.environment.brivox";
    static constexpr const char* kNotificationStartupRequestsStarted = "tessel.environment.notification.startup_requests_started";
    static constexpr const char* kNotificationStartupRequestsFinished = "tessel.environment.notification.startup_requests_finished";
    static constexpr const char* kNotificationStartupEnvironmentDataChanged =
        "tessel.environment.notification.startup_environment_data_changed";
    static constexpr const char* kNotificationAppVersionCheckFinished = "tessel.environment.notification.app_version_check_finished";
    static constexpr const char* kNotificationRestoredFromPersistent = "tessel.environment.notification.restored_from_persistent";

    // The server keys of the director's "serverData".
    static constexpr const char* TESSEL_SERVER_URL_KEY_AKAMAI = "akamai.url";
    static constexpr const char* TESSEL_SERVER_URL_KEY_DYNAMIC_MORE_GAMES = "dmg.url";
    static constexpr const char* TESSEL_SERVER_URL_KEY_DRENNEL = "drennel.url";
    static constexpr const char* TESSEL_SERVER_URL_KEY_OSTREV_AVATAR = "avatars.url";
    static constexpr const char* TESSEL_SERVER_URL_KEY_OSTREV_CASUAL_APP = "ostrevcasualapp.url";
    static constexpr const char* TESSEL_SERVER_URL_KEY_OSTREV_CASUAL_SERVER = "ostrevcasualserver.url";
    static constexpr const char* TESSEL_SERVER_URL_KEY_OSTREV_FRIENDS = "friends.url";
    static constexpr const char* TESSEL_SERVER_URL_KEY_BRIVOX_CENTRAL_IP_GEOLOCATION = "geoip.url";
    static constexpr const char* TESSEL_SERVER_URL_KEY_BRIVOX_DIRECTOR = "brivox.director";
    static constexpr const char* TESSEL_SERVER_URL_KEY_BRIVOX_MESSAGE_TO_USER = "brivox.m2u";
    static constexpr const char* TESSEL_SERVER_URL_KEY_BRIVOX_PUSH_NOTIFICATION = "brivox.pns";
    static constexpr const char* TESSEL_SERVER_URL_KEY_BRIVOX_S2S = "brivox.s2s";
    static constexpr const char* TESSEL_SERVER_URL_KEY_BRIVOX_TRACKING = "brivox.tracking";
    static constexpr const char* TESSEL_SERVER_URL_KEY_BRIVOX_USER = "brivox.user";

    // The registered component (null while the core is not active).
    static std::shared_ptr<TesselBrivoxEnvironment> getComponent();

    // Each of these starts an update first when none is cached (the answer to that is
    // ignored), then answers from the current record: none without one.
    virtual plat::Value getKorvDeviceId() = 0;
    virtual plat::Value getBrivoxId() = 0;
    virtual plat::Value getSellId() = 0;
    virtual plat::Value getProductId() = 0;
    virtual plat::Value getKorvHardwareId() = 0;
    virtual plat::Value getVerrinClientId() = 0;
    virtual plat::Value getVerrinClientSecret() = 0;
    virtual plat::Value getZerlMdmAppKey() = 0;
    virtual plat::Value getServerUrlWithKey(const std::string& key) = 0;
    virtual bool isFeatureDisabled(const std::string& feature) = 0;
    // These start nothing: 0, -1 and none without a record.
    virtual int32_t getLatestAppVersionCheckResult() = 0;
    virtual int32_t getTrackingPostInterval() = 0;
    virtual plat::Value getAnonymousUserToken() = 0;
    // A current record holding a director answer.
    virtual bool isDataAvailable() = 0;
    virtual bool isUpdateInProgress() = 0;
    // None when an update started (or waits for the network); otherwise error 2006: "Update
    // in progress.", "Environment data already cached." or "Brivox environment update rate
    // limit in effect.".
    virtual plat::Value checkAndInitiateBrivoxEnvironmentUpdate() = 0;
};

class TesselBrivoxEnvironmentImpl : public TesselBrivoxEnvironment,
                                    public TesselLogSource,
                                    public std::enable_shared_from_this<TesselBrivoxEnvironmentImpl>
{
public:
    static constexpr double kStaleAfter = 300.0;     // seconds since the director's answer
    static constexpr double kRateLimitPeriod = 60.0; // seconds
    static constexpr const char* kStoreId = "com.korv.tessel.environment.brivox";
    static constexpr const char* kStoreKey = "environmentData";
    static constexpr const char* kTokenStoreId = "com.korv.tessel.brivoxenvironment.anonymousUserToken";
    static constexpr const char* kTokenKey = "anonymousUserToken";

    explicit TesselBrivoxEnvironmentImpl(const std::shared_ptr<TesselBaseCore>& core);
    ~TesselBrivoxEnvironmentImpl() override;

    std::string getComponentId() const override { return kComponentId; }
    std::string getLogSourceTitle() const override { return "BrivoxEnv"; }
    void setup() override;
    void restore() override;
    void suspend() override;
    void resume() override;
    void cleanup() override;

    plat::Value getKorvDeviceId() override;
    plat::Value getBrivoxId() override;
    plat::Value getSellId() override;
    plat::Value getProductId() override;
    plat::Value getKorvHardwareId() override;
    plat::Value getVerrinClientId() override;
    plat::Value getVerrinClientSecret() override;
    plat::Value getZerlMdmAppKey() override;
    plat::Value getServerUrlWithKey(const std::string& key) override;
    bool isFeatureDisabled(const std::string& feature) override;
    int32_t getLatestAppVersionCheckResult() override;
    int32_t getTrackingPostInterval() override;
    plat::Value getAnonymousUserToken() override;
    bool isDataAvailable() override;
    bool isUpdateInProgress() override;
    plat::Value checkAndInitiateBrivoxEnvironmentUpdate() override;

    void startBrivoxEnvironmentUpdate();
    bool isInBrivoxEnvironmentUpdateRateLimitingPeriod();
    void startBrivoxEnvironmentUpdateRateLimiting();
    void clearBrivoxEnvironmentUpdateRateLimiting();
    void restoreEnvironmentDataFromPersistent();
    void saveEnvironmentDataToPersistent();
    void onNetworkStatusChange(const plat::Notification& notification);

    // The lock of the environment's state, which the start-up sequence shares.
    const std::shared_ptr<std::recursive_mutex>& stateLock() const { return m_lock; }

private:
    // Reads the record under the lock after starting an update when asked to.
    template <class Read>
    auto readRecord(bool startUpdate, Read read);
    void onStartupSequenceFinished(const std::shared_ptr<TesselBrivoxEnvironmentUpdater>& sequence, const plat::Value& error);
    void startIfStale();
    void dropSequenceAndSave(bool suspending);
    void ensureRestored();

    std::weak_ptr<TesselBaseCore> m_core;
    std::shared_ptr<std::recursive_mutex> m_lock; // guards every field below and the records' fields
    std::shared_ptr<TesselEnvironmentDataContainer> m_environmentDataContainer;
    std::shared_ptr<TesselEnvironmentDataContainer> m_previousValidEnvironmentDataContainer;
    std::shared_ptr<TesselBrivoxEnvironmentUpdater> m_brivoxStartupObject;
    plat::Value m_brivoxEnvironmentUpdateRateLimitTriggerTimestamp; // a date, or absent
    std::vector<plat::NotificationCenter::Subscription> m_networkObservers;
    // Between suspend and resume no update starts: the one running was dropped on purpose, and
    // a read on demand (every backend request reads the user id) would otherwise start a fresh
    // one in the background whose end releases the held requests there.
    bool m_suspended = false;
    std::recursive_mutex m_restoreLock; // guards the two flags below; taken before m_lock
    bool m_setUp = false;               // between setup and cleanup
    bool m_restored = false;            // the stored record was read in since setup
};
