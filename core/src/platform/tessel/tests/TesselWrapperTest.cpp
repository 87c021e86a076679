/*
 * Runs the wrapper against the bridge's tracking component and compares the records that component
 * keeps with the expected parameters. The fixture launches the SDK in a sandbox and turns the
 * journal on, each test sends through the wrapper, and sent() turns the records into plain string
 * maps. The last test uses no fixture, since it needs a moment when no wrapper exists.
 */
#include "TesselWrapper.h"

#include "TesselSandbox.h"
#include "TesselStartup.h"
#include "TesselTrackingWrangler.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using Parameters = std::map<std::string, std::string>;

// The wrapper over the real bridge: the SDK started as the program starts it, launched.
class TesselWrapperTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Tessel::registerServices();
        sandbox.launch();
        tracking = TesselBase::getComponentAs<TesselTrackingWrangler>(TesselTracking::kComponentId);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests use tracking
        // without a null check.
        ASSERT_NE(tracking, nullptr);
        tracking->keepJournal(true);
    }

    // Flattens the records in the order they are kept, checking each type text on the way.
    // EXPECT_EQ is used because the fatal ASSERT macros need a function returning void.
    std::vector<Parameters> sent() const
    {
        std::vector<Parameters> events;
        for (const auto& record : tracking->records())
        {
            EXPECT_EQ(record.type, "BRIVOXTRACKING::CUSTOM");
            Parameters parameters;
            for (const auto& [key, value] : record.parameters.asDictionary())
                parameters[key] = value.asString();
            events.push_back(parameters);
        }
        return events;
    }

    // Members are destroyed in reverse order: the wrapper goes first and the sandbox last.
    tesseltest::TesselSandbox sandbox;
    std::shared_ptr<TesselTrackingWrangler> tracking;
    TesselWrapper wrapper;
};

TEST_F(TesselWrapperTest, PairsAreSentOnlyWithAKeyTypeAndAValue)
{
    struct Case
    {
        int32_t type;
        int32_t k1;
        const char* v1;
        int32_t k2;
        const char* v2;
        int32_t k3;
        const char* v3;
        Parameters expected;
    };
    // In the second row "ignored" goes because its key type is 0 and key type 5 goes because its
    // value is empty, which leaves only the first pair. The last row shows that a negative key
    // type, -4, counts as set.
    const Case cases[] = {
        {7, 0, "", 0, "", -1, nullptr, {{"eventType", "7"}}},
        {-12, 3, "car", 0, "ignored", 5, "", {{"eventType", "-12"}, {"keyType01", "3"}, {"keyValue01", "car"}}},
        {1, 1, "a", 2, "b", 3, "c",
         {{"eventType", "1"}, {"keyType01", "1"}, {"keyValue01", "a"}, {"keyType02", "2"}, {"keyValue02", "b"},
          {"keyType03", "3"}, {"keyValue03", "c"}}},
        {2, 0, "x", -4, "y", 9, nullptr, {{"eventType", "2"}, {"keyType02", "-4"}, {"keyValue02", "y"}}},
    };
    for (const Case& c : cases)
    {
        // The fixture is shared by all rows, so without this the count below would include earlier
        // rows' events.
        tracking->clearRecords();
        wrapper.LogEvent(c.type, c.k1, c.v1, c.k2, c.v2, c.k3, c.v3);
        const std::vector<Parameters> events = sent();
        // Fatal, so that events[0] is not read from an empty vector.
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0], c.expected) << c.type;
    }
}

TEST_F(TesselWrapperTest, TheShortFormSendsOnlyTheEventType)
{
    wrapper.LogEvent(7);
    EXPECT_EQ(sent(), (std::vector<Parameters>{{{"eventType", "7"}}}));
}

TEST_F(TesselWrapperTest, NothingReachesTheBridgeWhileTrackingIsOff)
{
    wrapper.SetEnabled(false);
    EXPECT_FALSE(wrapper.IsEnabled());
    wrapper.LogEvent(7);
    EXPECT_TRUE(tracking->records().empty());
    wrapper.SetEnabled(true);
    EXPECT_TRUE(wrapper.IsEnabled());
}

// Before the launch the core is not active, and after the end there is none: tracking is off
// and nothing is sent.
TEST_F(TesselWrapperTest, WithoutTheSdkTrackingIsOffAndNothingIsSent)
{
    sandbox.terminate();
    EXPECT_EQ(TesselBaseCore::getInstance(), nullptr);
    EXPECT_FALSE(wrapper.IsEnabled());
    wrapper.SetEnabled(true); // no effect, no crash
    wrapper.LogEvent(1, 1, "a", 0, "", 0, "");
    // The fixture's shared pointer keeps the component alive after the SDK has ended, so its
    // records can still be read.
    EXPECT_TRUE(tracking->records().empty());
}

TEST_F(TesselWrapperTest, EventsAreWrittenToTheRecordFileWhenOneIsNamed)
{
    const std::string path = sandbox.root + "/tracking.jsonl";
    setenv(TesselTrackingWrangler::kRecordFileVariable, path.c_str(), 1);
    wrapper.LogEvent(30000, 3, "trailer", 0, "", 0, "");
    // The environment belongs to the whole process; left set, the variable would carry over into
    // later tests.
    unsetenv(TesselTrackingWrangler::kRecordFileVariable);
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    EXPECT_EQ(line, R"({"parameters":{"eventType":"30000","keyType01":"3","keyValue01":"trailer"},"type":"BRIVOXTRACKING::CUSTOM"})");
}

TEST(TesselWrapperInstanceTest, TheInstanceLivesWithTheWrapper)
{
    // Holds only while no other wrapper is alive; GoogleTest destroys a fixture, and the wrapper
    // in it, after its test.
    EXPECT_EQ(TesselWrapper::GetInstance(), nullptr);
    {
        TesselWrapper wrapper;
        EXPECT_EQ(TesselWrapper::GetInstance(), &wrapper);
    }
    EXPECT_EQ(TesselWrapper::GetInstance(), nullptr);
}

} // namespace
