// The tuning record: its menu under "Tweaks", a few pinned defaults, the tier rule and reset.

#include "velmor/debug/Tweaks.h"

#include "MenuTestSupport.h"
#include "zo/debug/ActionList.h"
#include "zo/debug/Actions.h"
#include "zo/ProcessContext.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using velmor::debug::Tweaks;
using velmortest::Item;
using velmortest::ItemsBelow;
using zo::debug::ActionList;
using zo::debug::FloatAction;

class TweaksMenu : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ActionList::Init();
        Tweaks::GetInstance()->OnIntialiseDebugMenu(u"Tweaks");
    }
    void TearDown() override
    {
        Tweaks::Reset();
        ActionList::Shutdown();
    }
};

// 441 registrations; two members are registered twice and replace themselves.
TEST_F(TweaksMenu, HoldsEveryValueAndTheResetAction)
{
    const auto items = ItemsBelow(u"Tweaks/");
    EXPECT_EQ(items.size(), 439u);
    int floats = 0, toggles = 0, commands = 0;
    for (const auto& item : items)
    {
        floats += dynamic_cast<FloatAction*>(item.action.get()) != nullptr;
        toggles += dynamic_cast<zo::debug::BooleanValueAction*>(item.action.get()) != nullptr;
        commands += dynamic_cast<zo::debug::FunctionAction*>(item.action.get()) != nullptr;
    }
    EXPECT_EQ(floats, 411 + 5 + 14); // sliders, plain floats, int sliders
    EXPECT_EQ(toggles, 8);
    EXPECT_EQ(commands, 1);
    EXPECT_EQ(items.front().path, u"Tweaks/reset");
    EXPECT_EQ(items.back().path, u"Tweaks/Tutorial/min Handbrake speed m/s");
}

TEST_F(TweaksMenu, RangesAndBindings)
{
    const struct
    {
        const char16_t* path;
        float minimum, maximum;
    } ranges[] = {
        // Plain floats: half to twice the default.
        {u"Tweaks/Controls/Reverse Delay", 0.4f, 1.6f},
        {u"Tweaks/Controls/min Tilt Sensitivity", 0.2f, 0.8f},
        {u"Tweaks/Controls/max Tilt Sensitivity", 0.7f, 2.8f},
        {u"Tweaks/Controls/Default Tilt Sensitivity", 0.45f, 1.8f},
        {u"Tweaks/Cars/Reverse Acceleration Scale", 1.0f, 4.0f},
        // Defaults outside their range stay as written.
        {u"Tweaks/Driver Actions/Grind/min Speed", 1.0f, 20.0f},
        {u"Tweaks/Camera/Fov/max Nitro", 45.0f, 60.0f},
        {u"Tweaks/Damage/Player Wall Collisions/max Strength", 0.0f, 50.0f},
        {u"Tweaks/Track/Track Culling Distance", 0.0f, 500.0f},
        {u"Tweaks/AI/Cop/min Takedown Distance", -20.0f, 20.0f},
    };
    for (const auto& r : ranges)
    {
        FloatAction* item = Item<FloatAction>(r.path);
        ASSERT_NE(item, nullptr) << zo::StringToStdString(r.path);
        EXPECT_FLOAT_EQ(item->GetMinimum(), r.minimum) << zo::StringToStdString(r.path);
        EXPECT_FLOAT_EQ(item->GetMaximum(), r.maximum) << zo::StringToStdString(r.path);
    }

    Tweaks* tweaks = Tweaks::GetInstance();
    EXPECT_FLOAT_EQ(tweaks->DriverActionsGrindMinSpeed, 27.78f);
    EXPECT_FLOAT_EQ(tweaks->CameraFovMaxNitro, 70.0f);
    EXPECT_FLOAT_EQ(tweaks->CameraShakeMaxWallCollisionSpeedKPH, 100.0f);
    EXPECT_EQ(tweaks->DamagePlayerWallCollisions, (velmor::car::DamageAmountCollection{7.5f, 0.0f, 30.0f, 1.0f, 70.0f, 5.0f}));

    // Int sliders store the truncated value.
    FloatAction* swipe = Item<FloatAction>(u"Tweaks/Swipe/Nitro min Dist");
    swipe->SetValue(12.9f);
    EXPECT_EQ(tweaks->SwipeNitroMinDist, 12);
    swipe->SetValue(-3.7f);
    EXPECT_EQ(tweaks->SwipeNitroMinDist, -3);
    // Damage fields bind the collection's own members.
    Item<FloatAction>(u"Tweaks/Damage/AI Car Collisions/Mid Damage")->SetValue(4.0f);
    EXPECT_EQ(tweaks->DamageAICarCollisions.MidDamage, 4.0f);
}

TEST(Tweaks, MembersWithoutAMenuPath)
{
    const Tweaks defaults;
    EXPECT_FLOAT_EQ(defaults.OverdriveDuration, 5.0f);
    EXPECT_FLOAT_EQ(defaults.JammerRadiusSquared, 22500.0f);
    EXPECT_EQ(defaults.EMPLockOnTime, 3000u);
    EXPECT_EQ(defaults.OilSlickFadeOutTime, 5000u);
    EXPECT_TRUE(defaults.RoadRaceOpponentsNitroOnly);
    EXPECT_FALSE(defaults.CarContactOverridesEnabled);
    EXPECT_EQ(defaults.TutorialRacerCarDescription, u"car_quintel_racer_description");
    EXPECT_EQ(defaults.TutorialCopCarPrefab, u"car_vantor_description");
    EXPECT_EQ(defaults.UnreadIdentifier, u"27924");
}

// A test's own process context: the record it swaps in is the one the game's code reads, and
// the record before comes back, as does the process's own once the test's context goes.
TEST(Tweaks, ATestsOwnContextSwapsTheRecordInAndBackOut)
{
    const Tweaks* processRecord = Tweaks::GetInstance();
    {
        zo::ScopedProcessContext own;
        Tweaks* made = Tweaks::GetInstance(); // the test's context makes its own on first use
        EXPECT_NE(made, processRecord);

        auto swapped = std::make_unique<Tweaks>();
        swapped->OverdriveDuration = 9.0f;
        const Tweaks* swappedRecord = swapped.get();
        std::unique_ptr<Tweaks> before = own.Get().Swap(velmor::debug::kTweaksSlot, std::move(swapped));
        EXPECT_EQ(before.get(), made);
        EXPECT_EQ(Tweaks::GetInstance(), swappedRecord);
        EXPECT_EQ(velmor::T().OverdriveDuration, 9.0f);

        own.Get().Swap(velmor::debug::kTweaksSlot, std::move(before));
        EXPECT_EQ(Tweaks::GetInstance(), made);
        EXPECT_EQ(velmor::T().OverdriveDuration, Tweaks().OverdriveDuration);
    }
    EXPECT_EQ(Tweaks::GetInstance(), processRecord);
}

TEST(Tweaks, CullingDistanceFollowsTheTier)
{
    Tweaks* tweaks = Tweaks::GetInstance();
    Tweaks::SetDeviceTier(0);
    Tweaks::Reset();
    EXPECT_EQ(tweaks->TrackTrackCullingDistance, 300.0f);
    Tweaks::SetDeviceTier(2);
    Tweaks::Reset();
    EXPECT_EQ(tweaks->TrackTrackCullingDistance, 500.0f);
    Tweaks::SetDeviceTier(1);
}

// Every value changed through the menu (and the strings by hand) comes back with "reset", at
// the same addresses, which the menu then still edits.
TEST_F(TweaksMenu, ResetRestoresEveryDefaultInPlace)
{
    Tweaks* tweaks = Tweaks::GetInstance();
    const Tweaks defaults;
    for (const auto& item : ItemsBelow(u"Tweaks/"))
    {
        if (auto* number = dynamic_cast<FloatAction*>(item.action.get()))
            number->SetValue(number->GetValue() + 1.0f);
        else if (dynamic_cast<zo::debug::BooleanValueAction*>(item.action.get()))
            item.action->OnAction();
    }
    tweaks->TutorialRacerCarDescription = u"a much longer text than any of the defaults, so it has a block of its own";
    tweaks->UnreadIdentifier.clear();
    tweaks->OverdriveDuration = 9.0f;
    EXPECT_FALSE(*tweaks == defaults);

    Item<zo::debug::FunctionAction>(u"Tweaks/reset")->OnAction();
    EXPECT_EQ(Tweaks::GetInstance(), tweaks);
    EXPECT_TRUE(*tweaks == defaults);

    Item<FloatAction>(u"Tweaks/Cars/Speed Scale")->SetValue(1.5f);
    EXPECT_EQ(tweaks->CarsSpeedScale, 1.5f);
}

} // namespace
