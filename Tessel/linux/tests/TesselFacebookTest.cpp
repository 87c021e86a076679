// The social-network component over the client stand-in: sign-in outcomes and their codes,
// sign-out, graph requests.

#include "TesselFacebookCore.h"

#include "TesselError.h"
#include "TesselLogCapture.h"
#include "TesselSandbox.h"
#include "TesselStartup.h"

#include <plat/SocialClient.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using plat::SocialClient;
using plat::Value;
using tesseltest::TesselSandbox;

// Drives the social-network component through a client whose answers the tests set beforehand,
// then checks the callbacks, the requests the client received and the status changes. The fixture
// starts the services anew for each test and notes each state posted in states. Sign-in answers
// within the call, while graph requests wait until the sandbox advances the main run loop.
class TesselFacebookTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The client is shared by the whole process, so it is reset first. A reset after launch
        // would also wipe the launch that the life cycle test expects to count as 1.
        SocialClient::shared().reset();
        Tessel::registerServices();
        sandbox.launch();
        facebook = TesselFacebook::getComponent();
        ASSERT_NE(facebook, nullptr);
        status = plat::NotificationCenter::defaultCenter().addObserver(
            TesselFacebookCore::kStatusNotification, nullptr,
            [this](const plat::Notification& n) { states.push_back(n.userInfo["state"].asInt64()); });
    }

    // Carries both permissions in every case, so "one permission of two" can only fail on the list
    // in the login result.
    static SocialClient::AccessToken token() { return {"token-text", 2000000000.0, "app", {"email", "public_profile"}}; }

    TesselSandbox sandbox;
    std::shared_ptr<TesselFacebookCore> facebook;
    std::vector<int64_t> states;
    // Declared last and so destroyed first, while the vector its observer writes to still exists.
    plat::NotificationCenter::Subscription status;
};

TEST_F(TesselFacebookTest, SignInOutcomes)
{
    // The client's code 7 survives only in the reason text; the outcome's own code is 0.
    const Value clientError = Value::error("SocialClient", 7);
    const struct
    {
        const char* name;
        SocialClient::LoginResult result;
        Value error;
        int64_t code; // -1: signed in
        const char* reason;
    } cases[] = {
        {"client error", {false, {"email", "public_profile"}}, clientError, 0, "Login failed with error: SocialClient(7) Cause: null"},
        {"cancelled", {true, {}}, Value(), 1005, "User canceled"},
        {"one permission of two", {false, {"email"}}, Value(), 1005, "User canceled"},
        {"granted", {false, {"email", "public_profile"}}, Value(), -1, nullptr},
    };
    // The cases share one component with no sign-out between them. "granted" must stay last,
    // because the refused cases expect no status change and the sign-out below needs an open
    // session.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        states.clear();
        SocialClient::shared().setLoginAnswer(c.result, c.error, token());
        // A string is not absent, so a callback that never ran can't pass for a successful
        // sign-in.
        Value outcome = Value::string("not called");
        facebook->login({"email", "public_profile"}, [&](const Value& error) { outcome = error; });
        if (c.code < 0)
        {
            EXPECT_TRUE(outcome.isAbsent());
            // Signing in posts state 0 exactly once; the sign-out after the loop posts 1.
            EXPECT_EQ(states, std::vector<int64_t>{0});
            EXPECT_TRUE(facebook->hasOpenSession());
            EXPECT_EQ(facebook->accessToken().asString(), "token-text");
        }
        else
        {
            EXPECT_EQ(outcome.errorCode(), c.code);
            EXPECT_EQ(outcome["reason"].asString(), c.reason);
            EXPECT_TRUE(states.empty());
        }
    }
    facebook->logout();
    EXPECT_EQ(states.back(), 1);
    EXPECT_FALSE(facebook->hasOpenSession());
    EXPECT_TRUE(facebook->permissions().isAbsent());
}

TEST_F(TesselFacebookTest, GraphRequests)
{
    // Successes are stored too, as absent values, so the size counts the answered callbacks.
    std::vector<Value> errors;
    auto callback = [&](const Value&, const Value& error) { errors.push_back(error); };

    // Nobody signed in: nothing reaches the client. Requests start on the main run loop.
    facebook->requestUserInfo(Value(), callback);
    EXPECT_TRUE(errors.empty());
    sandbox.advance(0.0);
    EXPECT_TRUE(SocialClient::shared().graphRequests().empty());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0]["reason"].asString(), "Request failed as there is no active session.");

    SocialClient::shared().setLoginAnswer({false, {"email"}}, Value(), token());
    // Asking for email alone and being granted it is enough: the grant is measured against what
    // was asked. The callback may be null.
    facebook->login({"email"}, nullptr);
    SocialClient::shared().setGraphAnswer(Value::dictionary({{"email", Value::string("player@example.com")}}), Value());
    // The profile is the player's: it never reaches the log.
    tesseltest::TesselLogCapture log(TesselLogLevel::kAll);
    facebook->requestUserInfo(Value::dictionary({{"locale", Value::string("de")}}), callback);
    facebook->requestUserInfo(Value::dictionary({{"fields", Value::string("id")}}), callback);
    // With no callback no request is sent, so the five calls here give four requests.
    facebook->retrieveFriends(10, 5, nullptr);
    facebook->retrieveFriends(10, 5, callback);
    facebook->sendGraphRequest("/me/feed", Value::dictionary({}), "POST", callback);
    sandbox.advance(0.0);
    const auto requests = SocialClient::shared().graphRequests();
    ASSERT_EQ(requests.size(), 4u);
    // The caller had no "fields", so the default ones are sent and "locale" is dropped; the next
    // request keeps its own "fields".
    EXPECT_EQ(requests[0].parameters, Value::dictionary({{"fields", Value::string(TesselFacebookCore::kProfileFields)}}));
    EXPECT_EQ(requests[1].parameters["fields"].asString(), "id");
    EXPECT_EQ(requests[2].path, "/me/friends");
    EXPECT_EQ(requests[2].parameters["offset"].asString(), "10");
    EXPECT_EQ(requests[2].parameters["limit"].asString(), "5");
    EXPECT_EQ(requests[3].method, "POST");
    // One refusal from before sign-in plus four answers.
    EXPECT_EQ(errors.size(), 5u);
    EXPECT_TRUE(errors.back().isAbsent());
    EXPECT_TRUE(log.has("Graph API request to path /me returned a response"));
    EXPECT_FALSE(log.has("player@example.com"));

    // A client error comes back wrapped, the client's error as the cause.
    SocialClient::shared().setGraphAnswer(Value(), Value::error("SocialClient", -1009, {{"NSLocalizedDescription", Value::string("offline")}}));
    facebook->requestFriends(Value(), callback);
    sandbox.advance(0.0);
    EXPECT_EQ(errors.back().errorDomain(), "SocialClient");
    EXPECT_EQ(errors.back()["reason"].asString(), "offline");
    EXPECT_TRUE(errors.back()["cause"].isError());
}

// The component follows the life cycle: the client hears the launch; sign-out before setup
// does nothing.
TEST_F(TesselFacebookTest, LifeCycleAndSignOutBeforeSetup)
{
    EXPECT_EQ(SocialClient::shared().launches(), 1u);
    EXPECT_TRUE(facebook->hasLoginManager());
    TesselFacebookCore fresh;
    fresh.logout();
    EXPECT_TRUE(states.empty());

    int results = 0;
    // Success adds 1 and an error 100, so the total of 100 after two completions means one error
    // and no success; two errors would give 200.
    facebook->setAppRequestCallback([&](const Value&, const Value& error) { results += error.isAbsent() ? 1 : 100; });
    facebook->appInviteDialogDidComplete(Value::dictionary({}));
    facebook->appInviteDialogDidComplete(Value::dictionary({{"sent", Value::fromBool(true)}}));
    EXPECT_EQ(results, 100);
}

} // namespace
