#pragma once
// The backend ids of the installation's user: the anonymous backend id (from the start-up
// sequence, or carried over from the older VRIX service's files), the current id (the
// anonymous one, or the id of an account that logged in) and the authenticator that logged
// in. A non-empty id replaced by a different one is announced:
//   "tessel.brivoxidmanager.notification.anonymous_brivox_id_changed"
//   "tessel.brivoxidmanager.notification.brivox_id_changed"
// with {"previousBrivoxId", "currentBrivoxId"}. A first id announces nothing.
//
// Stores: "[COMPONENT]com.korv.tessel.brivoxidmanager" (cache: "currentId",
// "authenticator") and "[COMPONENT]com.korv.tessel.brivoxidmanager.anonymousId" (document,
// backed up: "anonymousId"), each with "dataVersion" "1.0.0".
//
// Threads: stages on the main thread, reads from any thread, the environment's end
// notification on the network thread. One lock guards the three ids; stores and
// notifications are used outside it.

#include "TesselComponent.h"

#include <plat/NotificationCenter.h>
#include <plat/Value.h>

#include <memory>
#include <mutex>
#include <string>

class TesselBrivoxIdManager : public TesselComponent
{
public:
    static constexpr const char* kComponentId = "com.korv.tessel.brivoxidmanager";
    static constexpr const char* kErrorDomain = "TesselBrivoxIdManager";
    static constexpr const char* kNotificationAnonymousBrivoxIdChanged =
        "tessel.brivoxidmanager.notification.anonymous_brivox_id_changed";
    static constexpr const char* kNotificationBrivoxIdChanged = "tessel.brivoxidmanager.notification.brivox_id_changed";
    static constexpr const char* kKeyPreviousBrivoxId = "previousBrivoxId";
    static constexpr const char* kKeyCurrentBrivoxId = "currentBrivoxId";

    // Codes of the domain "TesselBrivoxIdManager".
    static constexpr int64_t kErrorWrongAuthenticator = 5000;
    static constexpr int64_t kErrorLoginState = 5001;
    static constexpr int64_t kErrorNotNumeric = 5002;
    static constexpr int64_t kErrorNoAuthenticator = 5003;

    // The registered component (null while the core is not active).
    static std::shared_ptr<TesselBrivoxIdManager> getComponent();

    // The current id when it is a non-empty text, else getAnonymousBrivoxId().
    virtual plat::Value getBrivoxId() = 0;
    // The anonymous id, else the environment's (which may start its update).
    virtual plat::Value getAnonymousBrivoxId() = 0;
    // None on success, else an error of the domain above.
    virtual plat::Value loginWithBrivoxId(const plat::Value& brivoxId, const plat::Value& authenticator) = 0;
    virtual plat::Value logoutFromAuthenticator(const plat::Value& authenticator) = 0;
};

class TesselBrivoxIdManagerImpl : public TesselBrivoxIdManager,
                                  public TesselLogSource,
                                  public std::enable_shared_from_this<TesselBrivoxIdManagerImpl>
{
public:
    static constexpr const char* kStoreId = "com.korv.tessel.brivoxidmanager";
    static constexpr const char* kAnonymousStoreId = "com.korv.tessel.brivoxidmanager.anonymousId";
    static constexpr const char* kDataVersion = "1.0.0";

    std::string getComponentId() const override { return kComponentId; }
    std::string getLogSourceTitle() const override { return "BrivoxId"; }
    void restore() override { wakeup(); }
    void resume() override { wakeup(); }
    void suspend() override { sleep(); }
    void cleanup() override { sleep(); }

    plat::Value getBrivoxId() override;
    plat::Value getAnonymousBrivoxId() override;
    plat::Value loginWithBrivoxId(const plat::Value& brivoxId, const plat::Value& authenticator) override;
    plat::Value logoutFromAuthenticator(const plat::Value& authenticator) override;

    void wakeup();
    void sleep();
    void onBrivoxEnvironmentStartupRequestsFinished(const plat::Notification& notification);
    void restoreFromPersistent();
    void saveDataToPersistent();
    void setAnonymousBrivoxId(const plat::Value& brivoxId);
    void setCurrentBrivoxId(const plat::Value& brivoxId);

    // Plain accessors, without checks, saves or notifications.
    plat::Value currentBrivoxId();
    plat::Value anonymousBrivoxId();
    plat::Value authenticatorIdentifier();

private:
    // What the older VRIX service left: an anonymous id, or none.
    plat::Value loadVrixAnonymousId();
    // The shared rule of both setters; true when the id was taken.
    bool replaceId(plat::Value TesselBrivoxIdManagerImpl::*field, const plat::Value& brivoxId, const char* refusal,
                   const char* notification);

    std::mutex m_lock; // guards the three ids
    plat::Value m_currentBrivoxId;
    plat::Value m_anonymousBrivoxId;
    plat::Value m_authenticatorIdentifier;
    plat::NotificationCenter::Subscription m_environmentObserver; // main thread
};
