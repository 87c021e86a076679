// The application environment: language codes, device facts, player ids and the age
// compliance asked of the backend (through the request layer, over a network that answers
// from a canned answer).

#include "TesselApplicationEnvironment.h"

#include "CannedBackend.h"
#include "TesselBrivoxNetwork.h"
#include "TesselClock.h"
#include "TesselConstants.h"
#include "TesselError.h"
#include "TesselLogCapture.h"
#include "TesselNetwork.h"
#include "TesselPersistence.h"
#include "TesselSandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

using plat::Value;
using tesseltest::CannedNetwork;
using tesseltest::StaticEnvironment;
using tesseltest::TesselLogCapture;
using tesseltest::TesselSandbox;

// Gives each test a launched core in its own sandbox, the concrete environment component, and a
// list of the "tessel." notifications posted since. Tests drive the component directly, then check
// both the value it now holds and what it announced. Tests that restart the core fetch the
// component again, because the member still points at the instance taken before the restart. The
// age tests register a canned network and a fixed server address in the core, so the whole request
// path runs without a transfer.
class TesselApplicationEnvironmentTest : public ::testing::Test
{
protected:
    // The subscription starts only after the launch, so what the launch itself posts is not in the
    // list and a test begins with it empty. A failed cast stops here: googletest does not run the
    // test body after a fatal failure in SetUp.
    void SetUp() override
    {
        sandbox.launch();
        environment = std::dynamic_pointer_cast<TesselApplicationEnvironmentImpl>(TesselApplicationEnvironment::getComponent());
        ASSERT_NE(environment, nullptr);
        notifications = plat::NotificationCenter::defaultCenter().addObserver(
            "", nullptr, [this](const plat::Notification& n) {
                // A starts-with test: rfind may only match at position 0, so "tessel.x" passes and
                // "my.tessel.x" does not.
                if (n.name.rfind("tessel.", 0) == 0)
                    posted.push_back(n);
            });
    }

    // Keeps the order of arrival and drops the user information, so a test can compare the whole
    // list at once and also notice an unexpected extra notification.
    std::vector<std::string> postedNames() const
    {
        std::vector<std::string> names;
        for (const auto& n : posted)
            names.push_back(n.name);
        return names;
    }

    TesselSandbox sandbox;
    std::shared_ptr<TesselApplicationEnvironmentImpl> environment;
    std::vector<plat::Notification> posted;
    // Declared last and therefore destroyed first: the subscription goes before the list its
    // callback writes to, and the sandbox goes last of all.
    plat::NotificationCenter::Subscription notifications;
};

// Codes are normalised and warned about, never refused unless empty.
TEST_F(TesselApplicationEnvironmentTest, LanguageCodesAreValidatedButKept)
{
    // The rows run in order on one environment and build on each other. The last row sets an empty
    // code and expects "xx-YY", which is what the row before it left behind; moving rows changes
    // that expectation.
    const struct
    {
        const char* code;
        const char* kept;
        // Text expected in the log. "english" fails on its form and gives one warning, without a
        // second one about its fields; "xx-YY" has the right form, so each of its two unknown
        // fields is named.
        std::vector<const char*> warnings;
    } cases[] = {
        {"en_US", "en-US", {}},
        {"zh-Hans-CN", "zh-Hans-CN", {}},
        {"english", "english", {"Malformed language code english"}},
        {"xx-YY", "xx-YY", {"Unknown language field xx", "Unknown region field YY"}},
        {"", "xx-YY", {}},
    };
    for (const auto& c : cases)
    {
        // A new capture for each row keeps the warnings of earlier rows out of the count.
        TesselLogCapture log(TesselLogLevel::kInfo);
        environment->setApplicationLanguageCode(Value::string(c.code));
        EXPECT_EQ(environment->getApplicationLanguageCode().asString(), c.kept) << c.code;
        // Comparing the count as well as the texts makes a surplus warning fail the row, not only
        // a missing one.
        EXPECT_EQ(log.count("500 AppEnv> "), c.warnings.size()) << c.code;
        for (const char* warning : c.warnings)
            EXPECT_TRUE(log.has(warning)) << warning;
    }
    // Still the language part of "xx-YY", since the empty code replaced nothing.
    EXPECT_EQ(environment->getShortApplicationLanguageCode().asString(), "xx");
}

// The game setting the current code stores it again and announces nothing; the device setting
// it changes nothing; a code restored at the next start is not announced either.
TEST_F(TesselApplicationEnvironmentTest, LanguageChangesAreAnnouncedOnce)
{
    environment->setApplicationLanguageCode(Value::string("de-DE"));
    EXPECT_EQ(postedNames(), std::vector<std::string>{TesselConstants::kNotificationLanguageChange});
    posted.clear();
    TesselLogCapture log(TesselLogLevel::kDebug);
    // The underscore form becomes "de-DE" before it is compared with the current code. Comparing
    // the raw text would see a change here and announce it.
    environment->setApplicationLanguageCode(Value::string("de_DE"));
    EXPECT_TRUE(log.has("Saving language data to persistence."));
    environment->setApplicationLanguageCode(Value::string("de-DE"), true);
    EXPECT_TRUE(log.has("Setting the same language code de-DE, skipping assignment."));
    EXPECT_TRUE(posted.empty());

    sandbox.background();
    sandbox.terminate();
    TesselBaseCore::revive();
    sandbox.launch();
    // Asks for the component anew, so the code must have come through storage and not from the
    // instance held by the fixture.
    EXPECT_EQ(TesselApplicationEnvironment::getComponent()->getApplicationLanguageCode().asString(), "de-DE");
    const std::vector<std::string> names = postedNames();
    // Counts one name instead of expecting an empty list, since the restart may post other
    // notifications. The list was empty before the restart, so whatever is counted here would come
    // from it.
    EXPECT_EQ(std::count(names.begin(), names.end(), TesselConstants::kNotificationLanguageChange), 0);
}

TEST_F(TesselApplicationEnvironmentTest, DeviceFacts)
{
    // Country and network are each padded with zeros to three digits, then joined: "1" and "2"
    // give "001002". Longer parts are not cut, so "2345" and "07" give "2345007". Without a
    // network code the carrier's name can supply one, as in the third row, where it adds "012";
    // the name "Other" leaves "000".
    const struct
    {
        Value country;
        Value network;
        Value name;
        const char* id;
    } carriers[] = {
        {Value(), Value(), Value(), "000000"},
        {Value::string("1"), Value::string("2"), Value(), "001002"},
        {Value::string("310"), Value(), Value::string("Verizon"), "310012"},
        {Value::string("310"), Value::string(""), Value::string("Other"), "310000"},
        {Value::string("2345"), Value::string("07"), Value(), "2345007"},
    };
    for (const auto& c : carriers)
        EXPECT_EQ(TesselApplicationEnvironmentImpl::carrierIdentifier(c.country, c.network, c.name), c.id);
    EXPECT_EQ(environment->getCarrier(), "000000");

    using Addresses = std::vector<std::pair<std::string, std::string>>;
    // Loopback is the answer when there is nothing better, for an empty list too. "en0" wins over
    // entries both before and after it. Without "en0" the later entry counts: "eth1" is chosen
    // although "eth0" also has an address.
    EXPECT_EQ(TesselApplicationEnvironmentImpl::chooseIPAddress({{"lo", "127.0.0.1"}}), "127.0.0.1");
    EXPECT_EQ(TesselApplicationEnvironmentImpl::chooseIPAddress(Addresses{}), "127.0.0.1");
    EXPECT_EQ(TesselApplicationEnvironmentImpl::chooseIPAddress(
                  {{"eth0", "10.0.0.2"}, {"en0", "192.168.1.5"}, {"wlan0", "10.0.0.3"}}),
              "192.168.1.5");
    EXPECT_EQ(TesselApplicationEnvironmentImpl::chooseIPAddress({{"eth0", "10.0.0.2"}, {"wlan0", "0.0.0.0"}, {"eth1", "10.0.0.4"}}),
              "10.0.0.4");

    EXPECT_EQ(environment->getApplicationBundleId().asString(), "com.korv.velmor");
    EXPECT_EQ(environment->getApplicationName().asString(), "Velmor");
    EXPECT_EQ(environment->getParameter("platform").asString(), "iOS");
    EXPECT_EQ(environment->getParameter("idfa").asString(), "");
    // Absent, unlike "idfa" above, which is compared as empty text.
    EXPECT_TRUE(environment->getIdentifierForVendor().isAbsent());
}

TEST_F(TesselApplicationEnvironmentTest, PlayerIds)
{
    environment->setPlayerId(Value(), Value::string("gamePlayerId")); // empty for a missing key: equal
    EXPECT_TRUE(posted.empty());
    environment->setGameSpecifiedPlayerId(Value::string("p1"));
    // The game's own id lives in the same map under "gamePlayerId". This call therefore finds "p1"
    // already there and posts nothing, which is why two calls leave one notification.
    environment->setPlayerId(Value::string("p1"), Value::string("gamePlayerId"));
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].name, TesselConstants::kNotificationPlayerIdMapChange);
    EXPECT_EQ(posted[0].userInfo["gamePlayerId"].asString(), "p1");
    // Empty text removes a key; "other" was never set, so nothing changes and nothing is posted.
    environment->setPlayerId(Value::string(""), Value::string("other"));
    EXPECT_EQ(posted.size(), 1u);

    // No background step comes first, unlike in the language test: the ids have to survive a plain
    // terminate.
    sandbox.terminate();
    TesselBaseCore::revive();
    sandbox.launch();
    auto restored = std::dynamic_pointer_cast<TesselApplicationEnvironmentImpl>(TesselApplicationEnvironment::getComponent());
    EXPECT_EQ(restored->getGameSpecifiedPlayerId().asString(), "p1");
    restored->setPlayerId(Value::string(""), Value::string("gamePlayerId"));
    EXPECT_TRUE(restored->getPlayerIdMap().empty());
}

// The backend's and tracking's threads write while the main thread reads: one lock keeps the
// maps whole (without it, AddressSanitizer sees the readers walk freed nodes).
TEST_F(TesselApplicationEnvironmentTest, ValuesWrittenFromOtherThreads)
{
    // Written by one thread and read by the other, so it must be atomic; a plain bool would itself
    // be a data race.
    std::atomic<bool> done{false};
    std::thread writer([&] {
        // Keys come and go (an empty value removes one), so the map's nodes are freed.
        for (int i = 0; i < 4000; ++i)
        {
            // Blocks of 16 alternate between writing and removing: i from 0 to 15 sets key0 to
            // key15, 16 to 31 removes them. 4000 steps make 250 blocks, and the last, number 249,
            // is odd and removes. The check for an empty map at the end depends on this, so the
            // step count must stay a multiple of 32.
            const bool remove = (i / 16) % 2 == 1;
            environment->setPlayerId(Value::string(remove ? "" : std::to_string(i)), Value::string("key" + std::to_string(i % 16)));
            environment->setApplicationLanguageCode(Value::string(i % 2 ? "de-DE" : "fr-FR"), true);
        }
        done = true;
    });
    size_t reads = 0;
    while (!done)
    {
        // Adding up the lengths forces every key and value to be read while the writer is changing
        // the map.
        for (const auto& [key, value] : environment->getPlayerIdMap())
            reads += key.size() + value.asString().size();
        reads += environment->getApplicationLanguageCode().asString().size();
    }
    // Joined before the last checks, so that the final removals are done; destroying a thread that
    // is still joinable would also end the process.
    writer.join();
    EXPECT_GT(reads, 0u);
    EXPECT_TRUE(environment->getPlayerIdMap().empty());
}

// A stored answer is fresh for 86399 whole seconds.
TEST_F(TesselApplicationEnvironmentTest, StoredAgeAnswersExpireAfterADay)
{
    // A fixed clock makes the ages below exact, whatever time the test itself takes.
    TesselClock::set([] { return 1700000000.0; });
    // Opened with the component's own id and the cache storage, so values written here are the
    // ones getAgeCompliance reads.
    auto cache = TesselPersistenceService::getPersistenceForTesselComponent(TesselApplicationEnvironment::kComponentId,
                                                                           kTesselStorageCache);
    EXPECT_EQ(environment->getAgeCompliance(), -1);
    cache->setValue(Value::string("16"), "ageRequirement");
    // The age is cut to whole seconds before the comparison: 86399.9 counts as 86399 and is still
    // fresh, while 86400 is too old and gives -1, the same as no answer at all.
    const struct
    {
        double age;
        int32_t expected;
    } cases[] = {{0.0, 16}, {86399.0, 16}, {86399.9, 16}, {86400.0, -1}};
    for (const auto& c : cases)
    {
        cache->setValue(Value::dateSince1970(1700000000.0 - c.age), "timeRetrieved");
        EXPECT_EQ(environment->getAgeCompliance(), c.expected) << c.age;
    }
    // The clock is shared by the whole process and would stay fixed for later tests. The checks
    // above are all EXPECT, so this line is reached even when one of them fails.
    TesselClock::set(nullptr);
}

// Each answer of the backend: the notification's result and error, and what is stored.
TEST_F(TesselApplicationEnvironmentTest, AgeComplianceAnswers)
{
    auto network = std::make_shared<CannedNetwork>();
    TesselBase::registerComponent(network, TesselNetwork::kComponentId);
    TesselBase::registerComponent(std::make_shared<StaticEnvironment>(std::map<std::string, std::string>{{"geoip.url", "https://geo.example"}}),
                                  TesselBrivoxEnvironment::kComponentId);
    const Value transport = Value::error("HttpError", 503);
    // "age 16" has to stay last, because the stored value is checked after the loop. A null reason
    // means the text is not compared. The server's own code turns a reply with status 200 into an
    // error.
    const struct
    {
        const char* name;
        Value error;
        const char* body;
        const char* domain; // null: success
        int64_t code;
        const char* reason;
    } cases[] = {
        {"transport", transport, "", "HttpError", 503, nullptr},
        {"no body", Value(), "", "TesselError", 1006, "Unparseable brivox json response "},
        {"server code", Value(), R"({"code": 5, "message": "busy"})", "BrivoxServerError", 5, "busy"},
        {"no requirements", Value(), "{}", "TesselError", 1006, "Invalid response from server about age requirements."},
        {"age 0", Value(), R"({"agerequirements": {"minLegalRegAge": 0}})", "TesselError", 1006,
         "Invalid response from server about minimum age as 0."},
        {"age 16", Value(), R"({"agerequirements": {"minLegalRegAge": 16}})", nullptr, 0, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        posted.clear();
        network->answer = {200, c.body, c.error};
        environment->refreshAgeCompliance();
        // Checked right after the call without waiting: the canned network has answered by the
        // time refreshAgeCompliance returns.
        ASSERT_EQ(posted.size(), 1u);
        const Value& result = posted[0].userInfo;
        EXPECT_EQ(posted[0].name, TesselConstants::kNotificationAgeComplianceRefreshed);
        EXPECT_EQ(result["result"].asString(), c.domain ? "0" : "1");
        // An absent error reads as an empty domain and code 0, so the success row goes through the
        // same checks as the others.
        EXPECT_EQ(result["error"].errorDomain(), c.domain ? c.domain : "");
        EXPECT_EQ(result["error"].errorCode(), c.code);
        if (c.reason)
        {
            EXPECT_EQ(result["error"]["reason"].asString(), c.reason);
        }
    }
    EXPECT_EQ(environment->getAgeCompliance(), 16);
    const std::string sent = network->sentUrls().back();
    // Only the part before the query is compared; without a '?' find gives npos and substr keeps
    // the whole address.
    EXPECT_EQ(sent.substr(0, sent.find('?')), "https://geo.example/rest/agerequirements/ip");
}

// Without a usable network the refresh waits for the next status change, once.
TEST_F(TesselApplicationEnvironmentTest, AgeComplianceWaitsForTheNetwork)
{
    auto network = std::make_shared<CannedNetwork>();
    network->status = TesselNetwork::kStatusNone;
    network->answer.body = R"({"agerequirements": {"minLegalRegAge": 16}})";
    TesselBase::registerComponent(network, TesselNetwork::kComponentId);
    TesselBase::registerComponent(std::make_shared<StaticEnvironment>(std::map<std::string, std::string>{{"geoip.url", "https://geo.example"}}),
                                  TesselBrivoxEnvironment::kComponentId);
    // Both calls find no network. They must leave one waiting refresh between them, not two, and
    // send nothing yet.
    environment->refreshAgeCompliance();
    environment->refreshAgeCompliance();
    EXPECT_TRUE(network->sentUrls().empty());
    network->status = TesselNetwork::kStatusOk;
    plat::NotificationCenter::defaultCenter().post(TesselConstants::kNotificationNetworkStatusChange);
    // The second change finds nothing waiting: the first one used up the pending refresh.
    plat::NotificationCenter::defaultCenter().post(TesselConstants::kNotificationNetworkStatusChange);
    EXPECT_EQ(network->sentUrls().size(), 1u);

    // Once the environment is gone with its core, a status change reaches nothing.
    network->status = TesselNetwork::kStatusNone;
    environment->refreshAgeCompliance();
    // The fixture holds a reference of its own. Without dropping it the component would outlive
    // the core, and the case of a destroyed environment with a refresh pending would not arise.
    environment.reset();
    TesselSandbox::endCore();
    plat::NotificationCenter::defaultCenter().post(TesselConstants::kNotificationNetworkStatusChange);
    EXPECT_EQ(network->sentUrls().size(), 1u);
}

} // namespace
