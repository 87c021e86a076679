// The car editor on the sample data's racer car (five gears: reverse and four; a front and a
// rear axle; no health component of its own) on the car tests' flat strip: its menu, its
// writes, its removal, and an engine value set the way the program's --debug sets it changing
// how fast the car goes.

#include "CarTestSupport.h"
#include "EditorTestSupport.h"

#include "velmor/car/HealthComponent.h"
#include "velmor/car/RaycastDriver.h"
#include "velmor/debug/CarEditor.h"
#include "velmor/debug/DebugMenuManager.h"
#include "velmor/debug/RigidBodyEditor.h"
#include "velmor/debug/Spline2DEditor.h"
#include "velmor/powerups/PowerUpManager.h"
#include "zo/debug/ActionList.h"
#include "zo/debug/Actions.h"
#include "zo/debug/DebugMenuNavigator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace velmor::debug;
using velmor::car::EngineComponent;
using velmor::car::HealthComponent;
using velmor::car::RaycastAxleComponent;
using velmor::car::RaycastDriver;
using velmor::car::test::Fixtures;
using velmor::car::test::Strip;
using Input = velmor::car::VehicleInputStateComponent::InputType;
using zo::componentsold::Actor;
using zo::componentsold::component_ptr;
using zo::debug::ActionList;
using zo::debug::FloatAction;
using zo::debug::NamedAction;
using velmortest::Items;
using velmortest::Number;
using velmortest::Text;
using velmortest::WalkEveryEntry;

// A racer's driver as the race makes it, with its power-ups.
std::shared_ptr<RaycastDriver> EditedRaceCar(const char16_t* name)
{
    auto driver = std::make_shared<RaycastDriver>(name);
    driver->SetPowerUpManager(velmor::powerups::PowerUpManager::ForCar(false));
    return driver;
}

// Where a path stands in a list; the list's size when absent.
size_t IndexOf(const std::vector<std::string>& list, const std::string& path)
{
    return static_cast<size_t>(std::find(list.begin(), list.end(), path) - list.begin());
}

class CarEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!Fixtures::Get().Ready() || !strip.Ready())
            GTEST_SKIP() << "the sample data or the fixtures were not built";
        ActionList::Init();
        CarEditor::MakeForDrivers();
        driver->SetVehicleActor(strip.car);
        car = "Cars/player" + Text(strip.car->GetName());
    }
    void TearDown() override
    {
        if (ActionList::GetActionList() == nullptr)
            return;
        manager->Clear();
        ActionList::Shutdown();
    }

    std::vector<std::string> AxleNames() const
    {
        std::vector<std::string> names;
        for (const auto& axle : strip.model->GetAxles())
            names.push_back(Text(axle->GetOwner()->GetName()));
        return names;
    }

    DebugMenuManager* manager = DebugMenuManager::GetDebugMenuManager();
    Strip strip;
    std::shared_ptr<RaycastDriver> driver = EditedRaceCar(u"player");
    std::string car; // P: "Cars/player" and the car's name
};

TEST_F(CarEditorTest, TheMenuHoldsTheCarsValuesInOrderWithTheInnerEditorsBeforeIt)
{
    auto editor = std::make_shared<CarEditor>(driver);
    EXPECT_EQ(Text(editor->GetName()), Text(strip.car->GetName()));
    manager->Add(u"Cars/player", editor);

    const std::vector<std::string> items = Items(car + "/");
    const std::vector<std::string> axles = AxleNames();
    ASSERT_EQ(axles.size(), 2u);
    ASSERT_NE(axles[0], axles[1]);

    // The order of registration: inputs, steering, engine, the gears between the RPM and the
    // down-shift ratio, gearbox, axles, the car's grip and air, then the body's editor.
    std::vector<std::string> expected = {"/Controls/Throttle", "/Controls/Brake", "/Controls/HandBrake",
                                         "/Controls/Reverse", "/Controls/Steering", "/Steering/max Turning Torque",
                                         "/Steering/Angular Damping", "/Engine/Speed Scale", "/Engine/Accleration Scale",
                                         "/Engine/min RPM", "/Engine/max RPM", "/Engine/RPM"};
    for (int gear = 0; gear < 5; ++gear)
        for (const char* item : {"/maxVelocity", "/acceleration"})
            expected.push_back("/Engine/Gears/" + std::to_string(gear) + " gear" + item);
    for (const char* item : {"/Engine/Down Shift Ratio", "/Engine/Up Gear", "/Engine/Down Gear", "/Engine/Current Gear"})
        expected.push_back(item);
    for (const std::string& axle : axles)
    {
        for (const char* item : {"/Stiffness", "/Dampening", "/Rest Length", "/Wheel Radius"})
            expected.push_back("/Suspension/" + axle + item);
        expected.push_back("/Grip Curve/" + axle + "/Grip Factor");
    }
    for (const char* item : {"/Grip Curve/Global Grip Factor", "/Suspension/Roll Damping", "/Air/Drag", "/Air/Downforce"})
        expected.push_back(item);
    std::vector<std::string> own; // the car editor's own items, without the inner editors'
    for (const std::string& item : items)
        if (item.find("/Node ") == std::string::npos && item.find("Velocity/") == std::string::npos &&
            item.find("/Position/") == std::string::npos)
            own.push_back(item.substr(car.size()));
    EXPECT_EQ(own, expected);
    EXPECT_EQ(IndexOf(items, car + "/Health"), items.size()) << "no health component, no health item";

    // A curve editor per axle and the body's editor, standing in the registry before the car's.
    const auto editors = manager->GetEditors();
    ASSERT_EQ(editors.size(), 4u);
    EXPECT_EQ(editors.back(), editor);
    for (size_t i = 0; i < axles.size(); ++i)
    {
        EXPECT_NE(dynamic_cast<Spline2DEditor*>(editors[i].get()), nullptr);
        EXPECT_EQ(Text(editors[i]->GetMenuPath()), car + "/Grip Curve/" + axles[i]);
    }
    EXPECT_NE(dynamic_cast<RigidBodyEditor*>(editors[2].get()), nullptr);
    EXPECT_EQ(Text(editors[2]->GetMenuPath()), car);
    EXPECT_NE(IndexOf(items, car + "/Grip Curve/" + axles[0] + "/Node 0/X"), items.size());
    EXPECT_NE(IndexOf(items, car + "/Linear Velocity/Scaler"), items.size());

    // The ranges that do not start at 0, and the gear item's top taken from the gear count.
    const struct
    {
        std::string path;
        float minimum, maximum;
    } ranges[] = {{"/Controls/Steering", -90, 90},          {"/Steering/max Turning Torque", 2500, 6500},
                  {"/Air/Downforce", 2.5f, 4},               {"/Engine/Current Gear", 0, 5},
                  {"/Engine/RPM", 0, CarEditor::kRpmReadoutMaximum}, {"/Engine/Gears/4 gear/maxVelocity", 0, 600}};
    for (const auto& r : ranges)
    {
        FloatAction* item = Number(car + r.path);
        ASSERT_NE(item, nullptr) << r.path;
        EXPECT_EQ(item->GetMinimum(), r.minimum) << r.path;
        EXPECT_EQ(item->GetMaximum(), r.maximum) << r.path;
    }
}

TEST_F(CarEditorTest, WritesReachTheCarAndReadOnlyItemsChangeNothing)
{
    component_ptr<HealthComponent> health(HealthComponent::Create());
    strip.car->AddComponent(component_ptr<zo::componentsold::Component>(health));
    manager->Add(u"Cars/player", std::make_shared<CarEditor>(driver));
    EngineComponent& engine = *strip.engine;
    const std::string rear = AxleNames()[1];
    RaycastAxleComponent& rearAxle = *strip.model->GetAxles()[1];
    strip.Input(Input::Throttle, 0.25f);

    // Each row writes one item, in this order, and checks the car.
    const struct
    {
        std::string path;
        float written;
        std::function<float()> car;
        float expected;
    } cases[] = {
        {"/Engine/Current Gear", 2.9f, [&] { return float(engine.GetCurrentGear()); }, 2},
        {"/Engine/Current Gear", 7, [&] { return float(engine.GetCurrentGear()); }, 2},
        {"/Engine/Current Gear", -0.5f, [&] { return float(engine.GetCurrentGear()); }, 2},
        {"/Controls/Throttle", 1, [&] { return strip.model->GetThrottlePosition(); }, 0.25f},
        {"/Engine/RPM", 9000, [&] { return float(engine.GetRpm()); }, float(engine.GetRpm())},
        {"/Suspension/" + rear + "/Wheel Radius", 0.5f,
         [&] {
             float smallest = 10, largest = 0; // every wheel of the axle
             for (const auto& attachment : rearAxle.GetWheelAttachments())
             {
                 smallest = std::min(smallest, attachment.wheel->GetRadius());
                 largest = std::max(largest, attachment.wheel->GetRadius());
             }
             return smallest == largest ? largest : -1.0f;
         },
         0.5f},
        {"/Engine/Gears/3 gear/maxVelocity", 50, [&] { return engine.GetGears()[3].maximumSpeed; }, 50},
        {"/Engine/max RPM", 9000, [&] { return *engine.GetMaxRpmField(); }, 9000},
        {"/Engine/Down Shift Ratio", 0.5f, [&] { return engine.m_DownshiftRatio; }, 0.5f},
        {"/Air/Downforce", 3, [&] { return strip.model->GetDownForceCoefficient(); }, 3},
        {"/Health", 40, [&] { return health->GetHealth(); }, 40},
    };
    for (const auto& c : cases)
    {
        FloatAction* item = Number(car + c.path);
        ASSERT_NE(item, nullptr) << c.path;
        item->SetValue(c.written);
        EXPECT_EQ(c.car(), c.expected) << c.path << " = " << c.written;
    }
    EXPECT_EQ(Number(car + "/Controls/Throttle")->GetValue(), 0.25f) << "the read-out still shows the input";

    // The gearbox commands: up from 2, down twice, down at 0 stays.
    auto run = [&](const char* command) {
        std::string error;
        EXPECT_TRUE(zo::debug::DebugMenuNavigator::RunCommand(car + command, error)) << error;
    };
    run("/Engine/Up Gear");
    EXPECT_EQ(engine.GetTargetGear(), 3);
    engine.SetCurrentGear(1);
    run("/Engine/Down Gear");
    run("/Engine/Down Gear");
    EXPECT_EQ(engine.GetTargetGear(), 0);

    // A new gear list: the gear items find their gear by index, and one past the list reads 0.
    engine.SetGears({{10, 4}, {20, 5}}, 20);
    EXPECT_EQ(Number(car + "/Engine/Gears/1 gear/acceleration")->GetValue(), 5.0f);
    EXPECT_EQ(Number(car + "/Engine/Gears/4 gear/acceleration")->GetValue(), 0.0f);
    Number(car + "/Engine/Gears/4 gear/acceleration")->SetValue(7);
    EXPECT_EQ(engine.GetGearCount(), 2);
}

TEST_F(CarEditorTest, RemovalTakesEveryOwnItemAndLeavesTheInnerEditorsWorking)
{
    auto editor = std::make_shared<CarEditor>(driver);
    manager->Add(u"Cars/player", editor);
    manager->Add(u"Cars/player", editor); // twice under one path: one item per path
    std::vector<std::string> items = Items(car + "/");
    std::vector<std::string> unique = items;
    std::sort(unique.begin(), unique.end());
    EXPECT_EQ(std::unique(unique.begin(), unique.end()), unique.end());

    editor->RemoveFromDebugMenu();
    for (const std::string& item : Items(car + "/"))
        EXPECT_TRUE(item.find("/Node ") != std::string::npos || item.find("Velocity/") != std::string::npos ||
                    item.find("/Position/") != std::string::npos)
            << item << " left behind";
    for (const char* branch : {"/Controls", "/Steering", "/Engine", "/Suspension", "/Air"})
        EXPECT_EQ(velmortest::Item<zo::debug::IAction>(zo::StringFromCString((car + branch).c_str())), nullptr) << branch;
    EXPECT_NE(Number(car + "/Position/Y"), nullptr);

    // The driver gets another car and lets go of this one; the editor, back in the menu, still
    // holds the car its items point into. Then the registry lets every editor go, and the car
    // with them: nothing is left over anything gone.
    manager->Add(u"Cars/player", editor);
    driver->SetVehicleActor(Fixtures::Get().Car());
    const std::weak_ptr<CarEditor> watched = editor;
    editor.reset();
    std::weak_ptr<Actor> vehicle = strip.car;
    strip.world.RemoveRigidBodies();
    strip.scene.RemoveRootActor(strip.car);
    strip.car.reset();
    strip.model.reset();
    strip.engine.reset();
    strip.inputs.reset();
    strip.body.reset();
    EXPECT_FALSE(vehicle.expired()) << "the editor keeps its car";
    Number(car + "/Engine/Speed Scale")->SetValue(2);
    WalkEveryEntry();
    manager->Clear();
    EXPECT_TRUE(watched.expired());
    EXPECT_TRUE(vehicle.expired());
    EXPECT_TRUE(Items("Cars/").empty());
    WalkEveryEntry();
}

TEST_F(CarEditorTest, ACarWithoutANameIsNamedByItsAddressInLowerCaseHexadecimal)
{
    auto nameless = EditedRaceCar(u"nameless");
    auto actor = std::make_shared<Actor>(u"");
    nameless->SetVehicleActor(actor);
    char text[32];
    std::snprintf(text, sizeof text, "%lx", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(actor.get())));
    EXPECT_EQ(Text(CarEditor(nameless).GetName()), text);
}

// The top speed of a full-throttle run from rest on the strip, 40 s of fixed substeps.
float TopSpeed(Strip& strip)
{
    strip.Settle();
    strip.Input(Input::Throttle, 1.0f);
    float top = 0.0f;
    for (int i = 0; i < 1200; ++i)
    {
        strip.Step();
        top = std::max(top, strip.Speed());
    }
    return top;
}

TEST_F(CarEditorTest, AnEngineValueSetAsOnTheCommandLineChangesTheTopSpeed)
{
    Strip reference;
    const float before = TopSpeed(reference);
    EXPECT_NEAR(before, 55.0f * 0.79f, 0.5f); // the sample car's top speed, scaled by the tuning

    manager->Add(u"Cars/player", std::make_shared<CarEditor>(driver));
    std::string error;
    ASSERT_TRUE(zo::debug::DebugMenuNavigator::RunCommand(car + "/Engine/Speed Scale=0.5", error)) << error;
    const float after = TopSpeed(strip);
    EXPECT_NEAR(after, before * 0.5f, 0.5f);

    // The same run again gives the same speed to the bit: the value, not chance, made the change.
    Strip again;
    again.engine->m_SpeedMultiplier = 0.5f;
    EXPECT_EQ(TopSpeed(again), after);
}

TEST_F(CarEditorTest, ADriverRegistersItsCarUnderItsNameUntilTheEditorIsRemoved)
{
    // Without its car a driver registers nothing.
    auto bare = EditedRaceCar(u"bare");
    bare->InitDebug(u"bare", bare);
    EXPECT_TRUE(bare->GetDebugName().empty());
    EXPECT_TRUE(manager->GetEditors().empty());

    driver->InitDebug(u"player", driver);
    EXPECT_EQ(Text(driver->GetDebugName()), "player");
    ASSERT_TRUE(Number(car + "/Engine/Speed Scale"));
    ASSERT_FALSE(manager->GetEditors().empty());
    EXPECT_EQ(Text(manager->GetEditors().back()->GetMenuPath()), "Cars/player");

    // The registry's editor holds the driver until it is removed.
    const long held = driver.use_count();
    manager->Remove(u"Cars/player");
    EXPECT_EQ(driver.use_count(), held - 1);
    EXPECT_FALSE(Number(car + "/Engine/Speed Scale"));
    WalkEveryEntry();
}

} // namespace
