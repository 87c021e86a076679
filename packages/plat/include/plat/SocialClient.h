#pragma once
// The social network's sign-in and sharing client, as a stand-in that never reaches the
// network: nobody is signed in until a test scripts a sign-in, every sign-in and graph request
// is recorded, and each answers what was scripted (by default: the user cancels the sign-in,
// and graph requests fail for want of a network). Answers are given at once, on the calling
// thread. Any thread.

#include <plat/Value.h>

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace plat {

class SocialClient {
public:
    static constexpr const char* kVersion = "stand-in 1.0";
    // The domain and code of the stand-in's own errors.
    static constexpr const char* kErrorDomain = "SocialClient";
    static constexpr int kNoNetworkCode = -1009;

    struct AccessToken {
        std::string text;
        double expirationDate = 0.0; // seconds since 1970
        std::string applicationId;
        std::vector<std::string> permissions;
    };
    struct LoginResult {
        bool cancelled = true;
        std::vector<std::string> grantedPermissions;
    };
    struct GraphRequest {
        std::string path;
        Value parameters;
        std::string method;
    };
    using LoginHandler = std::function<void(const LoginResult& result, const Value& error)>;
    using GraphHandler = std::function<void(const Value& result, const Value& error)>;
    using ErrorHandler = std::function<void(const Value& error)>;

    static SocialClient& shared();

    std::optional<AccessToken> currentAccessToken() const;
    // A successful, not cancelled sign-in makes the scripted token the current one.
    void logIn(const std::vector<std::string>& readPermissions, const LoginHandler& handler);
    void logOut();
    void refreshCurrentAccessToken(const ErrorHandler& handler);
    void startGraphRequest(const GraphRequest& request, const GraphHandler& handler);
    // The application hooks; the stand-in handles no address.
    bool applicationDidFinishLaunching(const Value& launchOptions);
    bool applicationOpenUrl(const std::string& url, const std::string& sourceApplication, const Value& annotation);

    // Scripting and records (tests).
    void setLoginAnswer(LoginResult result, Value error, std::optional<AccessToken> token);
    void setGraphAnswer(Value result, Value error);
    void setRefreshError(Value error);
    std::vector<std::vector<std::string>> loginRequests() const;
    std::vector<GraphRequest> graphRequests() const;
    unsigned launches() const;
    void reset();

private:
    static Value noNetwork();

    mutable std::mutex mLock; // guards everything below
    std::optional<AccessToken> mToken;
    LoginResult mLoginResult;
    Value mLoginError;
    std::optional<AccessToken> mLoginToken;
    Value mGraphResult;
    Value mGraphError = noNetwork();
    Value mRefreshError = noNetwork();
    std::vector<std::vector<std::string>> mLogins;
    std::vector<GraphRequest> mRequests;
    unsigned mLaunches = 0;
};

} // namespace plat
