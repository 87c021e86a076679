// The power-ups' effect models in the game data: each has its model file and the three clips
// with the two triggers the power-ups listen for.

#include "general/rendering/AnimData3D.h"
#include "velmor/track/tests/CoastTrack.h"

#include <gtest/gtest.h>

namespace velmor::powerups {
namespace {

TEST(PowerUpEffectData, ClipsAndTriggers)
{
    track::test::CoastTrack coast; // mounts the game data
    for (const char16_t* name : {u"fx_oilslick", u"fx_spikestrip", u"fx_radarjam", u"fx_emp"})
    {
        const zo::String path = zo::String(u"/published/models/cars/") + name;
        SCOPED_TRACE(std::string(path.begin(), path.end()));
        AnimData3D data;
        ASSERT_TRUE(data.Load(path + u".bin"));
        for (const char16_t* clip : {u"ACTIVATE", u"ACTIVE", u"DEACTIVATE"})
            EXPECT_TRUE(data.GetChannelIsValid(clip));
        EXPECT_TRUE(data.GetChannel(u"ACTIVE").loop);
        ASSERT_EQ(data.GetChannel(u"ACTIVATE").triggers.size(), 1u);
        EXPECT_EQ(data.GetChannel(u"ACTIVATE").triggers[0]->id, zo::String(u"EndActivate"));
        ASSERT_EQ(data.GetChannel(u"DEACTIVATE").triggers.size(), 1u);
        EXPECT_EQ(data.GetChannel(u"DEACTIVATE").triggers[0]->id, zo::String(u"EndDeactivate"));
    }
}

} // namespace
} // namespace velmor::powerups
