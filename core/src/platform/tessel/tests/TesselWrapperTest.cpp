#include "TesselTracking.h"
#include "TesselWrapper.h"

#include <gtest/gtest.h>

namespace {

using Korv::Tessel::Tracking::Parameters;
using Korv::Tessel::Tracking::RecordingTracking;
using Korv::Tessel::Tracking::Tracking;

class TesselWrapperTest : public ::testing::Test
{
protected:
    void SetUp() override { Tracking::setComponent(&tracking); }
    void TearDown() override { Tracking::setComponent(nullptr); }

    RecordingTracking tracking;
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
        tracking.clear();
        wrapper.LogEvent(c.type, c.k1, c.v1, c.k2, c.v2, c.k3, c.v3);
        ASSERT_EQ(tracking.records().size(), 1u);
        EXPECT_EQ(tracking.records()[0].type, "BRIVOXTRACKING::CUSTOM");
        EXPECT_EQ(tracking.records()[0].parameters, c.expected) << c.type;
    }
}

TEST_F(TesselWrapperTest, TheShortFormSendsOnlyTheEventType)
{
    wrapper.LogEvent(7);
    ASSERT_EQ(tracking.records().size(), 1u);
    EXPECT_EQ(tracking.records()[0].parameters, (Parameters{{"eventType", "7"}}));
}

TEST_F(TesselWrapperTest, NothingReachesTheBridgeWhileTrackingIsOff)
{
    wrapper.SetEnabled(false);
    EXPECT_FALSE(wrapper.IsEnabled());
    wrapper.LogEvent(7);
    EXPECT_TRUE(tracking.records().empty());
    wrapper.SetEnabled(true);
    EXPECT_TRUE(wrapper.IsEnabled());
}

TEST_F(TesselWrapperTest, WithoutTheSdkTrackingIsOffAndNothingIsSent)
{
    Tracking::setComponent(nullptr);
    EXPECT_FALSE(wrapper.IsEnabled());
    wrapper.SetEnabled(true); // no effect, no crash
    wrapper.LogEvent(1, 1, "a", 0, "", 0, "");
    EXPECT_FALSE(wrapper.IsEnabled());
    EXPECT_TRUE(tracking.records().empty());
}

TEST(TesselWrapperInstanceTest, TheInstanceLivesWithTheWrapper)
{
    EXPECT_EQ(TesselWrapper::GetInstance(), nullptr);
    {
        TesselWrapper wrapper;
        EXPECT_EQ(TesselWrapper::GetInstance(), &wrapper);
    }
    EXPECT_EQ(TesselWrapper::GetInstance(), nullptr);
}

} // namespace
