// The power-ups' effect models in the game data: each has its model file and the three clips
// with the two triggers the power-ups listen for; the EMP's strike on its target glows round
// the car without hiding it and comes and goes with its clips.

#include "general/rendering/AnimData3D.h"
#include "general/rendering/Model.h"
#include "velmor/powerups/EMPPowerUp.h"
#include "velmor/powerups/PowerUpModel.h"
#include "velmor/track/tests/CoastTrack.h"
#include "zo/m3g/Loader.h"
#include "zo/m3g/ObjectCache.h"

#include "microedition/m3g/Appearance.h"
#include "microedition/m3g/CompositingMode.h"
#include "microedition/m3g/Group.h"
#include "microedition/m3g/Mesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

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

void CollectMeshes(m3g::Node* node, std::vector<m3g::Mesh*>& meshes)
{
    if (auto* mesh = dynamic_cast<m3g::Mesh*>(node))
        meshes.push_back(mesh);
    if (auto* group = dynamic_cast<m3g::Group*>(node))
        for (int i = 0; i < group->GetChildCount(); ++i)
            CollectMeshes(group->GetChild(i), meshes);
}

// The clips run on as the EMP runs them: the opening clip's end loops "ACTIVE", the closing
// clip's end hides the model.
struct FollowClips final : AnimPlayer3D::TriggerListener
{
    PowerUpModel* model = nullptr;
    void OnAnimTrigger(const zo::String& trigger, AnimPlayer3D* player) override { model->FollowClips(trigger, player); }
};

float MostAlpha(const std::vector<m3g::Mesh*>& meshes)
{
    float most = 0.0f;
    for (const m3g::Mesh* mesh : meshes)
        most = std::max(most, mesh->GetAlphaFactor());
    return most;
}

// The effects laid over a car (the overdrive's aura and light glows, the gear change's flare, the
// radar jam, the EMP's strike) are light: they add to what is behind them and write no depth, so
// the car stays in view through them instead of behind a solid block.
TEST(PowerUpEffectData, EffectsOverACarAddLightInsteadOfHidingIt)
{
    static zo::m3g::ObjectCache cache;
    zo::m3g::Loader::SetDefaultObjectCache(cache);
    track::test::CoastTrack coast; // mounts the game data
    for (const char16_t* name : {u"fx_overdrive", u"fx_overdrive_lights", u"fx_gearchange_flare", u"fx_radarjam", u"fx_emp"})
    {
        const zo::String path = zo::String(u"/published/models/cars/") + name + u".m3g";
        SCOPED_TRACE(std::string(path.begin(), path.end()));
        FollowClips follow;
        PowerUpModel model(path, &follow);
        ASSERT_TRUE(model.IsLoaded());
        std::vector<m3g::Mesh*> meshes;
        CollectMeshes(model.GetModel()->GetRoot().get(), meshes);
        ASSERT_FALSE(meshes.empty());
        for (const m3g::Mesh* mesh : meshes)
        {
            SCOPED_TRACE(std::string(mesh->m_Name.begin(), mesh->m_Name.end()));
            const auto* look = dynamic_cast<const m3g::Appearance*>(mesh->GetAppearance(0));
            ASSERT_NE(look, nullptr);
            ASSERT_NE(look->GetCompositingMode(), nullptr);
            EXPECT_EQ(look->GetCompositingMode()->GetBlending(), m3g::CompositingMode::ALPHA_ADD);
            EXPECT_FALSE(look->GetCompositingMode()->IsDepthWriteEnabled());
        }
    }
}

// The strike is light laid over the car (it adds, writes no depth, is drawn from its texture
// in a blue-white tint, never an opaque or magenta block hiding the car) that swells in, stays
// lit while active and fades out to nothing before the model hides.
TEST(PowerUpEffectData, TheEMPStrikeGlowsOverItsTargetAndFadesInAndOut)
{
    static zo::m3g::ObjectCache cache; // as the application loads models
    zo::m3g::Loader::SetDefaultObjectCache(cache);
    track::test::CoastTrack coast; // mounts the game data
    FollowClips follow;
    PowerUpModel strike(EMPPowerUp::kModelPath, &follow);
    follow.model = &strike;
    ASSERT_TRUE(strike.IsLoaded());
    std::vector<m3g::Mesh*> meshes;
    CollectMeshes(strike.GetModel()->GetRoot().get(), meshes);
    ASSERT_FALSE(meshes.empty());
    for (const m3g::Mesh* mesh : meshes)
    {
        SCOPED_TRACE(std::string(mesh->m_Name.begin(), mesh->m_Name.end()));
        const auto* look = dynamic_cast<const m3g::Appearance*>(mesh->GetAppearance(0));
        ASSERT_NE(look, nullptr);
        const m3g::CompositingMode* compositing = look->GetCompositingMode();
        ASSERT_NE(compositing, nullptr);
        EXPECT_EQ(compositing->GetBlending(), m3g::CompositingMode::ALPHA_ADD);
        EXPECT_FALSE(compositing->IsDepthWriteEnabled());
        EXPECT_NE(look->GetTexture(0), nullptr) << "drawn from its own generated image";
        float rgba[4];
        look->GetColor(rgba);
        EXPECT_GE(rgba[2], rgba[0]) << "blue-white, not red or magenta";
        EXPECT_GE(rgba[1], 0.7f * rgba[0]) << "blue-white, not magenta";
    }

    strike.Play(u"ACTIVATE");
    strike.Show(true);
    strike.Advance(1);
    EXPECT_LT(MostAlpha(meshes), 0.1f) << "it starts from nothing";
    float lit = 0.0f;
    for (int ms = 0; ms < 1500; ms += 40)
    {
        strike.Advance(40);
        if (ms >= 400)
            lit = std::max(lit, MostAlpha(meshes));
    }
    EXPECT_TRUE(strike.IsPlaying(u"ACTIVE"));
    EXPECT_GT(lit, 0.7f) << "lit while active";
    strike.Play(u"DEACTIVATE");
    for (int ms = 0; ms < 300 && strike.IsShown(); ms += 40)
        strike.Advance(40);
    EXPECT_LT(MostAlpha(meshes), 0.35f) << "fading out";
    for (int ms = 0; ms < 2000 && strike.IsShown(); ms += 40)
        strike.Advance(40);
    EXPECT_FALSE(strike.IsShown()) << "hidden at the closing clip's end";
    EXPECT_LT(MostAlpha(meshes), 0.05f) << "faded to nothing first";
}

} // namespace
} // namespace velmor::powerups
