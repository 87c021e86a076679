#pragma once
// The services SDK's component for the social network: sign-in with read permissions, the
// current session's token data, sign-out, and graph requests for the user's profile and
// friends, over the platform's social-network client (a stand-in here, with nobody signed
// in). It takes part in the SDK's stages and follows the application's launch and opened
// addresses; no game code signs in.
//
// Failures reach the caller as errors of the domain "TesselError": 0 for failures of the
// client or a missing session, 1005 for a cancelled or incomplete sign-in. Sign-in and
// sign-out are announced by "tessel.notification.facebook.statuschanged" with {"state": 0}
// (signed in) or {"state": 1} (signed out).
//
// Threads: sign-in, sign-out and the start of each graph request hold the component's lock;
// graph requests start on the main thread; handlers run where the client answers.

#include "TesselApplicationLifeCycle.h"
#include "TesselComponent.h"

#include <plat/Value.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class TesselFacebookCore : public TesselComponent,
                           public TesselLogSource,
                           public TesselApplicationLifecycleObserver,
                           public std::enable_shared_from_this<TesselFacebookCore>
{
public:
    static constexpr const char* kComponentId = "com.korv.tessel.facebook";
    static constexpr const char* kStatusNotification = "tessel.notification.facebook.statuschanged";
    static constexpr const char* kProfileFields =
        "id, email, name, first_name, last_name, gender, link, locale, timezone, updated_time, verified";
    static constexpr const char* kFriendFields = "name, id, picture.type(normal)";

    using ErrorHandler = std::function<void(const plat::Value& error)>;
    using GraphCallback = std::function<void(const plat::Value& result, const plat::Value& error)>;
    using AppRequestCallback = std::function<void(const plat::Value& results, const plat::Value& error)>;

    std::string getComponentId() const override { return kComponentId; }
    std::string getLogSourceTitle() const override { return "FB-iOS"; }
    void setup() override;
    void restore() override;
    void cleanup() override;

    void onApplicationLaunchWithOptions(const plat::Value& launchOptions) override;
    bool handleApplicationOpenedByUrl(const std::string& url, const std::string& sourceApplication,
                                      const plat::Value& annotation) override;

    // The current session; absent (or empty, or false) without one.
    plat::Value accessToken();
    plat::Value expirationDate();
    plat::Value applicationId();
    plat::Value permissions();
    bool hasOpenSession();
    // A failed refresh signs the user out.
    void refreshToken();

    void login(const std::vector<std::string>& readPermissions, ErrorHandler handler);
    void logout();
    // The profile; without "fields" in the parameters only the default fields are asked for.
    void requestUserInfo(const plat::Value& parameters, GraphCallback handler);
    void requestFriends(const plat::Value& parameters, GraphCallback handler);
    void retrieveFriends(int offset, int limit, GraphCallback handler);
    // Sends the request with the method given ("GET", "POST", ...).
    void sendGraphRequest(const std::string& path, const plat::Value& parameters, const std::string& method,
                          GraphCallback callback);

    // The client's app-invite dialog results.
    void setAppRequestCallback(AppRequestCallback callback) { m_appRequestCallback = std::move(callback); }
    void appInviteDialogDidComplete(const plat::Value& results);
    void appInviteDialogDidFail(const plat::Value& error);

    bool hasLoginManager() const { return m_loginManager; }

private:
    void postStatus(int state);
    static plat::Value wrapped(const plat::Value& error);

    std::recursive_mutex m_lock; // the component's own lock
    bool m_loginManager = false; // the client's login manager, made at setup
    AppRequestCallback m_appRequestCallback;
};

class TesselFacebook
{
public:
    // The registered component (through TesselBase).
    static std::shared_ptr<TesselFacebookCore> getComponent();
};
