/*
 * Wraps the platform's social client for one signed-in user and keeps no token of its own, so
 * session questions go to the client's current token when they are asked. Sign-in and sign-out
 * call the client under the component's lock and then announce the new state through the
 * notification center. Profile and friends requests funnel into one sender, which hops to the main
 * run loop and checks for a session there. Asynchronous work holds the component weakly, so a
 * pending answer does not keep it alive. Setup has to run before sign-out has an effect.
 */
#include "TesselFacebookCore.h"

#include "TesselBaseCore.h"
#include "TesselError.h"
#include "TesselLog.h"
#include "TesselMainRunLoop.h"

#include <plat/NotificationCenter.h>
#include <plat/SocialClient.h>

#include <algorithm>

// The lookup uses the same id under which the startup list registers the component. Callers here
// test the pointer before using it.
std::shared_ptr<TesselFacebookCore> TesselFacebook::getComponent()
{
    return TesselBase::getComponentAs<TesselFacebookCore>(TesselFacebookCore::kComponentId);
}

void TesselFacebookCore::setup()
{
    TesselLog::shared().writeBy(TesselLogLevel::kVerbose, this, "Social network client version %s",
                                plat::SocialClient::kVersion);
    // logout() returns early until this is set, so before setup it neither reaches the client nor
    // posts a status.
    m_loginManager = true;
}

// shared_from_this() needs an object already owned by a shared_ptr, which holds because the
// startup list makes the component with make_shared. Without a life-cycle component the
// registration is skipped, and launch and opened-address events do not arrive by that route.
void TesselFacebookCore::restore()
{
    if (std::shared_ptr<TesselApplicationLifeCycle> lifecycle = TesselApplicationLifeCycle::getComponent())
        lifecycle->registerApplicationLifecycleObserver(shared_from_this());
}

void TesselFacebookCore::cleanup()
{
    if (std::shared_ptr<TesselApplicationLifeCycle> lifecycle = TesselApplicationLifeCycle::getComponent())
        lifecycle->unregisterApplicationLifecycleObserver(this);
}

void TesselFacebookCore::onApplicationLaunchWithOptions(const plat::Value& launchOptions)
{
    plat::SocialClient::shared().applicationDidFinishLaunching(launchOptions);
}

// The returned flag is the client's own answer, passed back unchanged.
bool TesselFacebookCore::handleApplicationOpenedByUrl(const std::string& url, const std::string& sourceApplication,
                                                      const plat::Value& annotation)
{
    return plat::SocialClient::shared().applicationOpenUrl(url, sourceApplication, annotation);
}

plat::Value TesselFacebookCore::accessToken()
{
    TesselLog::shared().trace(TesselLogLevel::kAll, this);
    // The token is fetched once and kept in a local, so the presence test and the read concern the
    // same token even if the session changes in between.
    const auto token = plat::SocialClient::shared().currentAccessToken();
    return token ? plat::Value::string(token->text) : plat::Value();
}

plat::Value TesselFacebookCore::expirationDate()
{
    TesselLog::shared().trace(TesselLogLevel::kAll, this);
    const auto token = plat::SocialClient::shared().currentAccessToken();
    return token ? plat::Value::dateSince1970(token->expirationDate) : plat::Value();
}

plat::Value TesselFacebookCore::applicationId()
{
    TesselLog::shared().trace(TesselLogLevel::kVerbose, this);
    const auto token = plat::SocialClient::shared().currentAccessToken();
    return token ? plat::Value::string(token->applicationId) : plat::Value();
}

plat::Value TesselFacebookCore::permissions()
{
    TesselLog::shared().trace(TesselLogLevel::kVerbose, this);
    const auto token = plat::SocialClient::shared().currentAccessToken();
    // No session gives an absent value, while a session without permissions gives an empty array,
    // so callers can tell the two apart.
    if (!token)
        return plat::Value();
    plat::Value::Array list;
    for (const std::string& permission : token->permissions)
        list.push_back(plat::Value::string(permission));
    return plat::Value::array(std::move(list));
}

bool TesselFacebookCore::hasOpenSession()
{
    TesselLog::shared().trace(TesselLogLevel::kVerbose, this);
    return plat::SocialClient::shared().currentAccessToken().has_value();
}

// Success is silent: no status is posted. On an error the component is looked up again when the
// answer comes, not captured, so a late answer cannot touch a destroyed object; logout() then
// posts state 1.
void TesselFacebookCore::refreshToken()
{
    TesselLog::shared().trace(TesselLogLevel::kVerbose, this);
    plat::SocialClient::shared().refreshCurrentAccessToken([](const plat::Value& error) {
        if (error.isAbsent())
            return;
        if (std::shared_ptr<TesselFacebookCore> component = TesselFacebook::getComponent())
            component->logout();
    });
}

// Passes on the client error's own domain and code instead of kGeneric, so graph and invite
// callers can still tell one client failure from another.
plat::Value TesselFacebookCore::wrapped(const plat::Value& error)
{
    return TesselError::make(error, error.errorDomain(), error.errorCode(),
                             plat::Value::string(error["NSLocalizedDescription"].asString()));
}

void TesselFacebookCore::postStatus(int state)
{
    plat::NotificationCenter::defaultCenter().post(kStatusNotification, this,
                                                   plat::Value::dictionary({{"state", plat::Value::fromInt(state)}}));
}

// The lock covers starting the sign-in, not waiting for its answer. Being recursive, it also lets
// an answer delivered on this thread before logIn returns call back into the component. The
// permissions and the handler are captured by value because the answer may come after this call
// has returned.
void TesselFacebookCore::login(const std::vector<std::string>& readPermissions, ErrorHandler handler)
{
    TesselLog::shared().trace(TesselLogLevel::kVerbose, this);
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    const std::weak_ptr<TesselFacebookCore> weak = weak_from_this();
    plat::SocialClient::shared().logIn(readPermissions, [weak, readPermissions, handler](
                                                            const plat::SocialClient::LoginResult& result, const plat::Value& error) {
        plat::Value outcome;
        if (!error.isAbsent())
        {
            outcome = TesselError::errorWithErrorCode(TesselError::kGeneric, "Login failed with error: %s",
                                                      TesselError::description(error).c_str());
        }
        else
        {
            // Sign-in counts as complete when it was not cancelled and the requested permissions
            // were granted. Asked for "email" and "user_friends" but granted just "email", the
            // counts are 1 and 0, so granted ends false and the caller gets kCanceled. An empty
            // request passes unless cancelled.
            bool granted = !result.cancelled;
            for (const std::string& permission : readPermissions)
                granted = granted && std::count(result.grantedPermissions.begin(), result.grantedPermissions.end(), permission);
            if (!granted)
                outcome = TesselError::errorWithErrorCode(TesselError::kCanceled, "User canceled");
        }
        if (outcome.isAbsent())
        {
            // If the component is gone by now the status post is skipped, but the handler below
            // still gets its outcome, which is absent on success.
            if (std::shared_ptr<TesselFacebookCore> self = weak.lock())
            {
                TesselLog::shared().writeBy(TesselLogLevel::kVerbose, self.get(), "Session state changed: loggedIn");
                self->postStatus(0);
            }
        }
        if (handler)
            handler(outcome);
    });
}

void TesselFacebookCore::logout()
{
    TesselLog::shared().trace(TesselLogLevel::kVerbose, this);
    if (!m_loginManager)
        return;
    {
        // The inner scope releases this lock before postStatus, so observers of the notification
        // do not run under the lock taken here.
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        plat::SocialClient::shared().logOut();
    }
    postStatus(1);
}

void TesselFacebookCore::requestUserInfo(const plat::Value& parameters, GraphCallback handler)
{
    TesselLog& log = TesselLog::shared();
    log.trace(TesselLogLevel::kAll, this);
    log.writeBy(TesselLogLevel::kVerbose, this, "Called getUserInfo.");
    // Parameters that name "fields" go through untouched. Otherwise a new dictionary holding just
    // the default fields takes their place, and the other entries passed in are not sent.
    const plat::Value asked = parameters["fields"].isAbsent()
                                  ? plat::Value::dictionary({{"fields", plat::Value::string(kProfileFields)}})
                                  : parameters;
    sendGraphRequest("/me", asked, "GET", std::move(handler));
}

void TesselFacebookCore::requestFriends(const plat::Value& parameters, GraphCallback handler)
{
    TesselLog& log = TesselLog::shared();
    log.trace(TesselLogLevel::kAll, this);
    log.writeBy(TesselLogLevel::kVerbose, this, "Called getFriends.");
    sendGraphRequest("/me/friends", parameters, "GET", std::move(handler));
}

void TesselFacebookCore::retrieveFriends(int offset, int limit, GraphCallback handler)
{
    TesselLog::shared().trace(TesselLogLevel::kVerbose, this);
    // Without a handler no request is sent, unlike requestFriends, which sends it regardless.
    // Offset and limit travel as text: 50 and 25 become "50" and "25".
    if (!handler)
        return;
    requestFriends(plat::Value::dictionary({{"offset", plat::Value::string(std::to_string(offset))},
                                            {"limit", plat::Value::string(std::to_string(limit))},
                                            {"fields", plat::Value::string(kFriendFields)}}),
                   std::move(handler));
}

// Returns once the task is posted; the session check and the request happen later on the main run
// loop. Arguments are captured by value to outlive the caller.
void TesselFacebookCore::sendGraphRequest(const std::string& path, const plat::Value& parameters, const std::string& method,
                                          GraphCallback callback)
{
    TesselLog::shared().trace(TesselLogLevel::kAll, this);
    const std::weak_ptr<TesselFacebookCore> weak = weak_from_this();
    TesselMainRunLoop::post([weak, path, parameters, method, callback] {
        std::shared_ptr<TesselFacebookCore> self = weak.lock();
        // When the component was destroyed before the task ran, the request is dropped and the
        // callback is not called.
        if (!self)
            return;
        std::lock_guard<std::recursive_mutex> guard(self->m_lock);
        TesselLog& log = TesselLog::shared();
        plat::SocialClient& client = plat::SocialClient::shared();
        // Checked here and not when the request was made, since a sign-out may have happened while
        // the task waited. The callback for this case runs with the lock held; the recursive mutex
        // lets it call login() or logout() on the same thread.
        if (!client.currentAccessToken())
        {
            log.writeBy(TesselLogLevel::kDebug, self.get(),
                        "Unable to send FB Graph request to %s as there is no currently active session.", path.c_str());
            if (callback)
                callback(plat::Value(),
                         TesselError::errorWithErrorCode(TesselError::kGeneric, "Request failed as there is no active session."));
            return;
        }
        client.startGraphRequest({path, parameters, method}, [weak, path, callback](const plat::Value& result,
                                                                                   const plat::Value& error) {
            std::shared_ptr<TesselFacebookCore> component = weak.lock();
            TesselLog& log = TesselLog::shared();
            // On failure the callback gets the client's result along with the wrapped error; on
            // success the error is absent. Callers should therefore test the error, not the
            // result.
            if (!error.isAbsent())
            {
                log.writeBy(TesselLogLevel::kDebug, component.get(),
                            "Graph API request to path %s returned with the following error: %s", path.c_str(),
                            TesselError::description(error).c_str());
                if (callback)
                    callback(result, wrapped(error));
                return;
            }
            // The response is the user's profile or friends: it is not written.
            log.writeBy(TesselLogLevel::kDebug, component.get(), "Graph API request to path %s returned a response",
                        path.c_str());
            if (callback)
                callback(result, plat::Value());
        });
    });
}

void TesselFacebookCore::appInviteDialogDidComplete(const plat::Value& results)
{
    TesselLog::shared().trace(TesselLogLevel::kAll, this);
    // The callback serves one dialog answer. It is moved out and the member cleared before the
    // call, so the callback can install a successor without having it wiped afterwards. The
    // explicit nullptr is needed because a moved-from std::function is left in an unspecified
    // state.
    AppRequestCallback callback = std::move(m_appRequestCallback);
    m_appRequestCallback = nullptr;
    if (!callback)
        return;
    // An empty dictionary is taken as a cancelled dialog: the callback still receives the results,
    // together with a kGeneric error.
    if (!results.asDictionary().empty())
        callback(results, plat::Value());
    else
        callback(results, TesselError::errorWithErrorCode(TesselError::kGeneric, "Request canceled."));
}

void TesselFacebookCore::appInviteDialogDidFail(const plat::Value& error)
{
    TesselLog::shared().trace(TesselLogLevel::kAll, this);
    AppRequestCallback callback = std::move(m_appRequestCallback);
    m_appRequestCallback = nullptr;
    if (callback)
        callback(plat::Value(), wrapped(error));
}
