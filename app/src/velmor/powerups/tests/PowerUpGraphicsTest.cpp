// What the power-ups draw on the sample circuit: the oil trail's patches and the fade of a
// replaced trail, the roadblock's fades, and the EMP's lock-on display; and the shorter lock-on
// range of a computer driver's EMP.

#include "CircuitRace.h"
#include "velmor/debug/Tweaks.h"
#include "velmor/layers/VLMScene.h"
#include "velmor/powerups/EMPPowerUp.h"
#include "velmor/powerups/PowerUpLoading.h"
#include "velmor/powerups/PowerUpMesh.h"
#include "velmor/powerups/RoadPowerUps.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/m3g/MeshComponent.h"
#include "zo/layout/LayoutData.h"
#include "zo/m3g/Loader.h"
#include "zo/m3g/ObjectCache.h"

#include "microedition/m3g/Appearance.h"
#include "microedition/m3g/CompositingMode.h"
#include "microedition/m3g/Mesh.h"

#include <gtest/gtest.h>

#include <array>

namespace velmor::powerups {
namespace {

using test::CircuitRace;
using test::Get;
using Vectormath::Aos::Vector3;

// The meshes take their images from the effect textures through the application's cache (a
// name that the data does not have leaves a mesh untextured).
TEST(PowerUpMeshes, TakeTheirImagesFromTheEffectTextures)
{
    static zo::m3g::ObjectCache cache;
    zo::m3g::Loader::SetDefaultObjectCache(cache);
    CircuitRace race; // mounts the data
    ASSERT_TRUE(race.Ready());
    const OilSlickPowerUp oil;
    const EMPPowerUp emp;
    EXPECT_TRUE(oil.GetCurrentMesh().IsTextured());
    EXPECT_TRUE(oil.GetFadingMesh().IsTextured());
    EXPECT_TRUE(emp.GetLockOnMesh().IsTextured());
}

// The trail's mesh holds the patches dropped so far, each flat on the road; pouring again moves
// the old trail into the second mesh, which fades to nothing and hides while the new trail
// grows in the first.
TEST(OilSlickPowerUp, TheTrailGrowsPatchByPatchAndAReplacedTrailFadesInItsOwnMesh)
{
    CircuitRace race;
    ASSERT_TRUE(race.Ready());
    auto owner = race.Add(false, 300.0f);
    race.Add(false, 250.0f); // keeps the trail alive
    race.ChargeAll();
    ASSERT_TRUE(owner->GetPowerUpManager()->ActivatePowerUp(PowerUpID::OilSlick));
    auto* oil = Get<OilSlickPowerUp>(*owner, PowerUpID::OilSlick);
    EXPECT_FALSE(oil->GetCurrentMesh().IsShown()) << "nothing lies before the first patch";
    race.Run(0.1f);
    ASSERT_EQ(oil->GetDroppedCount(), 1u);
    EXPECT_TRUE(oil->GetCurrentMesh().IsShown());
    EXPECT_EQ(oil->GetCurrentMesh().GetTriangleCount(), 2);
    race.Run(0.6f);
    ASSERT_EQ(oil->GetDroppedCount(), 8u);
    const PowerUpMesh& trail = oil->GetCurrentMesh();
    EXPECT_EQ(trail.GetTriangleCount(), 16);
    std::array<Vector3, 32> corners;
    for (int i = 0; i < 32; ++i)
    {
        corners[static_cast<size_t>(i)] = oil->GetCorner(static_cast<uint32_t>(i));
        EXPECT_NEAR(Vectormath::Aos::length(trail.GetPosition(i) - corners[static_cast<size_t>(i)]), 0.0f, 1e-4f) << i;
    }
    for (int patch = 0; patch < 8; ++patch)
        for (int corner = 1; corner < 4; ++corner)
            EXPECT_NEAR(trail.GetPosition(4 * patch + corner).getY(), trail.GetPosition(4 * patch).getY(), 0.2f)
                << "patch " << patch << " lies flat";

    race.Run(0.5f); // past its 1 s discharge: charging again, the trail still lying
    race.ChargeAll();
    ASSERT_TRUE(owner->GetPowerUpManager()->ActivatePowerUp(PowerUpID::OilSlick));
    const PowerUpMesh& old = oil->GetFadingMesh();
    EXPECT_EQ(&old, &trail) << "the old trail fades in the mesh it was drawn in";
    EXPECT_TRUE(old.IsShown());
    EXPECT_EQ(old.GetTriangleCount(), 16);
    EXPECT_FLOAT_EQ(old.GetAlpha(), 1.0f);
    EXPECT_NEAR(Vectormath::Aos::length(old.GetPosition(31) - corners[31]), 0.0f, 1e-4f);
    EXPECT_EQ(oil->GetCurrentMesh().GetTriangleCount(), 0) << "the new trail starts empty";
    race.Run(0.25f);
    EXPECT_GT(old.GetAlpha(), 0.2f);
    EXPECT_LT(old.GetAlpha(), 0.8f);
    EXPECT_FLOAT_EQ(old.GetAlpha(), oil->GetFadingAlpha());
    EXPECT_TRUE(oil->GetCurrentMesh().IsShown());
    race.Run(0.5f);
    EXPECT_EQ(old.GetAlpha(), 0.0f) << "down to nothing, not below";
    EXPECT_TRUE(old.IsShown());
    race.Run(4.5f);
    EXPECT_FALSE(oil->IsFading());
    EXPECT_FALSE(old.IsShown()) << "hidden once the fade is over";
    EXPECT_TRUE(oil->GetCurrentMesh().IsShown()) << "the new trail still lies";
}

// At the race end the trail stays on the road after its power-up goes; a restart clears it.
TEST(OilSlickPowerUp, ATrailKeptAtTheRaceEndStaysUntilTheRestart)
{
    CircuitRace race;
    ASSERT_TRUE(race.Ready());
    auto owner = race.Add(false, 300.0f);
    race.Add(false, 250.0f);
    race.ChargeAll();
    ASSERT_TRUE(owner->GetPowerUpManager()->ActivatePowerUp(PowerUpID::OilSlick));
    auto* oil = Get<OilSlickPowerUp>(*owner, PowerUpID::OilSlick);
    race.Run(0.6f);
    owner->GetPowerUpManager()->KeepGraphicAfterDeactivatedAllPowerUps();
    owner->GetPowerUpManager()->CancelAllPowerUps();
    ASSERT_FALSE(oil->IsActivated());
    EXPECT_TRUE(oil->GetCurrentMesh().IsShown());
    owner->GetPowerUpManager()->KillGraphicAfterDeactivatedAllPowerUps();
    EXPECT_FALSE(oil->GetCurrentMesh().IsShown());

    // Without the race end's keep, the trail goes with its power-up.
    race.ChargeAll();
    ASSERT_TRUE(owner->GetPowerUpManager()->ActivatePowerUp(PowerUpID::OilSlick));
    race.Run(0.6f);
    ASSERT_TRUE(oil->GetCurrentMesh().IsShown());
    owner->GetPowerUpManager()->CancelAllPowerUps();
    EXPECT_FALSE(oil->GetCurrentMesh().IsShown());
}

bool Blends(const ::m3g::Mesh& mesh)
{
    const ::m3g::AppearanceBase* look = mesh.GetAppearance(0);
    return look && look->GetCompositingMode() &&
           look->GetCompositingMode()->GetBlending() == ::m3g::CompositingMode::ALPHA;
}

// The sample circuit with a racer 50 m ahead of a cop whose power-ups are ready.
class RoadblockOnTheCircuit : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(race.Ready());
        racer = race.Add(false, 300.0f);
        cop = race.Add(true, 250.0f);
        race.ChargeAll();
    }
    // The cop raises a roadblock.
    RoadblockPowerUp* Raise()
    {
        EXPECT_TRUE(cop->GetPowerUpManager()->ActivatePowerUp(PowerUpID::Roadblock));
        return test::Get<RoadblockPowerUp>(*cop, PowerUpID::Roadblock);
    }

    CircuitRace race;
    std::shared_ptr<test::Car> racer, cop;
};

// A roadblock rises out of nothing over its fade-in time and then stands fully drawn; when the
// cop raises another, the old one fades out over its fade-out time and is taken away.
TEST_F(RoadblockOnTheCircuit, FadesInWhenRaisedAndOutWhenReplaced)
{
    auto* roadblock = Raise();
    ASSERT_TRUE(roadblock->IsPlaced());
    const auto first = roadblock->GetRoadblockActor();
    const RoadblockPowerUp::Meshes meshes = roadblock->GetFadingInMeshes();
    ASSERT_EQ(meshes.size(), 2u) << "both barriers of the sample roadblock fade";
    for (const auto& mesh : meshes)
    {
        EXPECT_EQ(mesh->GetAlphaFactor(), 0.0f);
        EXPECT_TRUE(Blends(*mesh)) << "an opaque barrier would ignore its alpha";
    }
    race.Run(0.495f);
    EXPECT_NEAR(meshes.front()->GetAlphaFactor(), 0.5f, 0.05f);
    race.Run(0.6f);
    for (const auto& mesh : meshes)
        EXPECT_FLOAT_EQ(mesh->GetAlphaFactor(), 1.0f) << "fully drawn once risen, not left at the last step's alpha";

    // A second roadblock while the first stands: the first fades out over 5 s, then goes. The
    // racer has driven on, so that the new one (at 900 m) stands ahead of it.
    race.Run(0.5f);
    race.Place(*racer, 600.0f, 1.0f);
    race.ChargeAll();
    ASSERT_TRUE(roadblock->IsActivated());
    ASSERT_TRUE(cop->GetPowerUpManager()->ActivatePowerUp(PowerUpID::Roadblock));
    ASSERT_EQ(roadblock->GetFadingActor(), first);
    ASSERT_TRUE(roadblock->IsPlaced()) << "a second roadblock rises";
    ASSERT_NE(roadblock->GetRoadblockActor(), first);
    EXPECT_EQ(roadblock->GetFadingOutMeshes().size(), 2u);
    EXPECT_NEAR(roadblock->m_TrackDistance, 900.0f, 1.0f);
    race.Run(2.5f);
    ASSERT_TRUE(roadblock->IsActivated());
    EXPECT_NEAR(meshes.front()->GetAlphaFactor(), 0.5f, 0.05f);
    EXPECT_TRUE(first->IsEnabled());
    race.Run(2.6f);
    EXPECT_EQ(meshes.front()->GetAlphaFactor(), 0.0f);
    EXPECT_FALSE(first->IsEnabled()) << "taken away once faded";
    EXPECT_FALSE(roadblock->GetFadingActor());
}

// A new roadblock that finds nobody to stop places nothing; the one it was to replace is still
// taken away, not left standing on the road for the rest of the race.
TEST_F(RoadblockOnTheCircuit, AReplacementThatPlacesNothingStillTakesTheOldOneAway)
{
    auto* roadblock = Raise();
    const auto first = roadblock->GetRoadblockActor();
    ASSERT_TRUE(first);
    race.Run(1.5f);
    racer->GetVehicleActor()->SetEnabled(false); // out of the race: nobody to stop
    race.ChargeAll();
    ASSERT_TRUE(roadblock->IsActivated());
    ASSERT_TRUE(cop->GetPowerUpManager()->ActivatePowerUp(PowerUpID::Roadblock));
    EXPECT_FALSE(roadblock->IsPlaced());
    race.Run(0.1f);
    EXPECT_FALSE(roadblock->IsActivated());
    EXPECT_FALSE(first->IsEnabled());
    for (const auto& record : track::SpecialObjectManager::Get().GetRecords())
        EXPECT_FALSE(record->active) << "every roadblock free again";
}

// A mesh marked to stay as drawn is left out of the fades.
TEST_F(RoadblockOnTheCircuit, AMarkedMeshDoesNotFade)
{
    for (const auto& record : track::SpecialObjectManager::Get().GetRecords())
        if (record->actor)
        {
            korvstl::vector<zo::componentsold::component_ptr<zo::componentsold::m3g::MeshComponent>> components;
            zo::componentsold::Actor::GetComponentsInChildren<zo::componentsold::m3g::MeshComponent>(record->actor, components);
            ASSERT_FALSE(components.empty());
            components.front()->GetMesh()->m_UserID = RoadblockPowerUp::kUnfadedUserID;
        }
    auto* roadblock = Raise();
    ASSERT_TRUE(roadblock->IsPlaced());
    EXPECT_EQ(roadblock->GetFadingInMeshes().size(), 1u);
}

// While the EMP locks on, its display stands between the cop and its target, facing the camera:
// green while the lock holds, red while it does not; it goes with the decision.
TEST(EMPPowerUp, TheLockOnDisplayShowsWhetherTheLockHolds)
{
    struct Case
    {
        const char* name;
        float gap;
        const char16_t* colour;
    };
    const Case cases[] = {{"30 m ahead: locked", 30.0f, u"UI_GREEN"}, {"90 m ahead: not locked", 90.0f, u"UI_RED"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CircuitRace race;
        ASSERT_TRUE(race.Ready());
        // The game's colours (the circuit has mounted the data).
        zo::layout::LayoutData& layouts = *zo::layout::LayoutData::GetInstance();
        ASSERT_TRUE(layouts.Load(u"/published/layoutdata/layouts.xml.sb", u"/published/fonts"));
        ASSERT_NE(layouts.GetColorByID(u"UI_GREEN").GetARGB(), layouts.GetColorByID(u"UI_RED").GetARGB());
        const uint32_t colour = layouts.GetColorByID(c.colour).GetARGB();
        auto racer = race.Add(false, 400.0f + c.gap);
        auto cop = race.Add(true, 400.0f);
        race.ChargeAll();
        auto* emp = Get<EMPPowerUp>(*cop, PowerUpID::EMP);
        const PowerUpMesh& display = emp->GetLockOnMesh();
        EXPECT_FALSE(display.IsShown());
        ASSERT_TRUE(cop->GetPowerUpManager()->ActivatePowerUp(PowerUpID::EMP));
        EXPECT_TRUE(display.IsShown());
        race.Run(0.1f);
        for (int i = 0; i < EMPPowerUp::kLockOnVertices; ++i)
            EXPECT_EQ(display.GetColour(i), (colour & 0x00FFFFFFu) | (i < 8 ? 0xFF000000u : 0x80000000u)) << i;
        // The target's frame is centred on the target; the walking frame starts above the cop.
        const auto centre = [&](int first) {
            Vector3 sum(0.0f);
            for (int i = first; i < first + 4; ++i)
                sum += display.GetPosition(i);
            return sum * 0.25f;
        };
        const Vector3 target = racer->GetRigidBodyComponent()->GetPosition();
        const Vector3 user = cop->GetRigidBodyComponent()->GetPosition() + Vector3(0.0f, 1.0f, 0.0f);
        EXPECT_NEAR(Vectormath::Aos::length(centre(4) - target), 0.0f, 0.01f);
        EXPECT_NEAR(Vectormath::Aos::length(centre(0) - user), 0.0f, 0.01f);
        race.Run(3.0f);
        EXPECT_EQ(racer->events.counts[1126] + racer->events.counts[1127], 1) << "decided";
        EXPECT_FALSE(display.IsShown()) << "the display goes with the decision";
    }
}

// A computer driver's EMP locks on over "PowerUps/AI EMP Range" (40 m) instead of the 75 m the
// player's has.
TEST(EMPPowerUp, AComputerDriversEMPHasTheShorterRange)
{
    struct Case
    {
        const char* name;
        bool computer;
        float gap;
        bool hit;
    };
    const Case cases[] = {{"the player's at 50 m", false, 50.0f, true},
                          {"a computer's at 50 m", true, 50.0f, false},
                          {"a computer's at 35 m", true, 35.0f, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CircuitRace race;
        ASSERT_TRUE(race.Ready());
        auto racer = race.Add(false, 400.0f + c.gap);
        auto cop = race.Add(true, 400.0f);
        if (c.computer)
            SetAiPowerupChargeTimes(cop, AiChargeTimes{});
        race.ChargeAll();
        auto* emp = Get<EMPPowerUp>(*cop, PowerUpID::EMP);
        EXPECT_FLOAT_EQ(emp->GetLockRange(), c.computer ? debug::Tweaks::GetInstance()->PowerUpsAIEMPRange
                                                        : debug::Tweaks::GetInstance()->EMPLockOnRange);
        ASSERT_TRUE(cop->GetPowerUpManager()->ActivatePowerUp(PowerUpID::EMP));
        race.Run(3.1f);
        EXPECT_EQ(racer->events.counts[1127], c.hit ? 1 : 0);
        EXPECT_EQ(racer->events.counts[1126], c.hit ? 0 : 1);
    }
}

} // namespace
} // namespace velmor::powerups
