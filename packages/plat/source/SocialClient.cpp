/*
 * Answers login, graph and token refresh requests from answers stored beforehand, with no network
 * traffic in the code here, and records the requests it was given. The set methods store the
 * answers; logIn, startGraphRequest and refreshCurrentAccessToken copy them under mLock and pass
 * them to the handler before returning. One mutex guards all the state, and handlers run after it
 * is released.
 */
#include <plat/SocialClient.h>

namespace plat {

// The error that reset puts in place as the graph and refresh answers.
Value SocialClient::noNetwork() {
    return Value::error(kErrorDomain, kNoNetworkCode, {{"NSLocalizedDescription", Value::string("no network")}});
}

SocialClient& SocialClient::shared() {
    // Never deleted, so code running during static destruction can still use it.
    static SocialClient* client = new SocialClient();
    return *client;
}

std::optional<SocialClient::AccessToken> SocialClient::currentAccessToken() const {
    std::lock_guard<std::mutex> guard(mLock);
    return mToken;
}

// The stored token becomes current only when the answer has no error and is not cancelled;
// otherwise the token held before stays.
void SocialClient::logIn(const std::vector<std::string>& readPermissions, const LoginHandler& handler) {
    LoginResult result;
    Value error;
    {
        std::lock_guard<std::mutex> guard(mLock);
        mLogins.push_back(readPermissions);
        result = mLoginResult;
        error = mLoginError;
        if (error.isAbsent() && !result.cancelled && mLoginToken)
            mToken = mLoginToken;
    }
    // The lock is released by now: std::mutex is not recursive, so a handler calling back into the
    // client would otherwise deadlock.
    if (handler)
        handler(result, error);
}

void SocialClient::logOut() {
    std::lock_guard<std::mutex> guard(mLock);
    mToken.reset();
}

void SocialClient::refreshCurrentAccessToken(const ErrorHandler& handler) {
    Value error;
    {
        std::lock_guard<std::mutex> guard(mLock);
        error = mRefreshError;
    }
    if (handler)
        handler(error);
}

void SocialClient::startGraphRequest(const GraphRequest& request, const GraphHandler& handler) {
    Value result;
    Value error;
    {
        std::lock_guard<std::mutex> guard(mLock);
        mRequests.push_back(request);
        result = mGraphResult;
        error = mGraphError;
    }
    if (handler)
        handler(result, error);
}

bool SocialClient::applicationDidFinishLaunching(const Value&) {
    std::lock_guard<std::mutex> guard(mLock);
    ++mLaunches;
    return true;
}

// Claims no URL, whatever its arguments.
bool SocialClient::applicationOpenUrl(const std::string&, const std::string&, const Value&) { return false; }

void SocialClient::setLoginAnswer(LoginResult result, Value error, std::optional<AccessToken> token) {
    std::lock_guard<std::mutex> guard(mLock);
    mLoginResult = std::move(result);
    mLoginError = std::move(error);
    mLoginToken = std::move(token);
}

void SocialClient::setGraphAnswer(Value result, Value error) {
    std::lock_guard<std::mutex> guard(mLock);
    mGraphResult = std::move(result);
    mGraphError = std::move(error);
}

void SocialClient::setRefreshError(Value error) {
    std::lock_guard<std::mutex> guard(mLock);
    mRefreshError = std::move(error);
}

std::vector<std::vector<std::string>> SocialClient::loginRequests() const {
    std::lock_guard<std::mutex> guard(mLock);
    return mLogins;
}

std::vector<SocialClient::GraphRequest> SocialClient::graphRequests() const {
    std::lock_guard<std::mutex> guard(mLock);
    return mRequests;
}

unsigned SocialClient::launches() const {
    std::lock_guard<std::mutex> guard(mLock);
    return mLaunches;
}

// A login after this gives a default result with no error and no token, while graph and refresh
// requests fail with noNetwork.
void SocialClient::reset() {
    std::lock_guard<std::mutex> guard(mLock);
    mToken.reset();
    mLoginResult = LoginResult();
    mLoginError = Value();
    mLoginToken.reset();
    mGraphResult = Value();
    mGraphError = noNetwork();
    mRefreshError = noNetwork();
    mLogins.clear();
    mRequests.clear();
    mLaunches = 0;
}

} // namespace plat
