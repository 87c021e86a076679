/*
 * Exposes one car's controls, engine, suspension, grip, air and health values as debug menu items
 * that read and write its components directly. MakeForDrivers installs a DriversEditors object
 * with RaycastDriver; through it a CarEditor is filed in the DebugMenuManager under "Cars/". When
 * added, the editor builds its items under the car's name and, if the registry exists, files
 * further editors for the friction curves and the rigid body. The items hold raw component
 * pointers, so they have to leave the menu before those components are destroyed. Removal rebuilds
 * the same paths, which makes stable names essential.
 */
#include "velmor/debug/CarEditor.h"

#include "general/math/Spline2D.h"
#include "velmor/car/Driver.h"
#include "velmor/car/EngineComponent.h"
#include "velmor/car/HealthComponent.h"
#include "velmor/car/RaycastAxleComponent.h"
#include "velmor/car/RaycastCarComponent.h"
#include "velmor/car/RaycastDriver.h"
#include "velmor/debug/DebugMenuManager.h"
#include "velmor/debug/RigidBodyEditor.h"
#include "velmor/debug/Spline2DEditor.h"
#include "velmor/physics/RigidBodyComponent.h"
#include "zo/componentsold/Actor.h"
#include "zo/debug/Actions.h"
#include "zo/debug/DebugMenu.h"

#include <cinttypes>
#include <cstdio>
#include <string>

namespace velmor {
namespace debug {

using car::EngineComponent;
using car::RaycastAxleComponent;
using car::RaycastCarComponent;
using zo::componentsold::component_ptr;
using zo::debug::DebugMenu;

namespace {

// The branches that hold only this editor's items; "/Grip Curve" also holds the curve editors.
constexpr const char16_t* kOwnBranches[] = {u"/Controls", u"/Steering", u"/Engine", u"/Suspension", u"/Air", u"/Health"};
// Ends in a slash because an axle name is appended directly, unlike the branches above, which are
// removed as they stand.
constexpr const char16_t* kGripCurveBranch = u"/Grip Curve/";

template <class T>
component_ptr<T> Find(zo::componentsold::Actor& actor)
{
    return component_ptr<T>(actor.GetComponent(T::Type()));
}

// Takes a format with exactly one int; "%d gear" with 3 gives "3 gear". Text beyond 31 characters
// is cut off.
zo::String Format(const char* format, int value)
{
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return zo::StringFromCString(text);
}

// Part of the menu path, and worked out again on removal, so an owner must keep its name while the
// items are in the menu. Axles that share a name, or have no owner, share a path.
zo::String AxleName(const RaycastAxleComponent& axle)
{
    return axle.GetOwner() ? axle.GetOwner()->GetName() : zo::String();
}

// Files the drivers' editors in the process's editor registry.
class DriversEditors final : public car::DriverDebugEditors
{
public:
    // The result is an opaque handle to pass back to Remove. It is empty when there is no
    // registry, and then no editor is made.
    std::shared_ptr<void> Add(const zo::String& name, const std::shared_ptr<car::RaycastDriver>& driver) override
    {
        DebugMenuManager* editors = DebugMenuManager::GetDebugMenuManager();
        if (!editors)
            return {};
        auto editor = std::make_shared<CarEditor>(driver);
        editors->Add(u"Cars/" + name, editor);
        return editor;
    }
    void Remove(const std::shared_ptr<void>& editor) override
    {
        // The cast is unchecked, so only handles that came from Add may be passed in. If the
        // registry has already gone, there is nothing to take the editor out of.
        if (DebugMenuManager* editors = DebugMenuManager::GetDebugMenuManager())
            editors->Remove(std::static_pointer_cast<CarEditor>(editor));
    }
};

} // namespace

void CarEditor::MakeForDrivers()
{
    // Made once: the drivers' part keeps it until the context goes, after every scene that
    // takes its cars' editors out through it.
    if (!car::RaycastDriver::GetDebugEditors())
        car::RaycastDriver::SetDebugEditors(std::make_unique<DriversEditors>());
}

// The driver must not be null and must already have its vehicle actor, as both are dereferenced
// during construction. The initialiser of m_Vehicle reads m_Driver, so m_Driver has to be declared
// first.
CarEditor::CarEditor(std::shared_ptr<car::Driver> driver)
    : m_Driver(std::move(driver)), m_Vehicle(m_Driver->GetVehicleActor())
{
    // Copied once, so renaming the actor later does not change the path that removal looks for.
    m_Name = m_Vehicle->GetName();
    if (m_Name.empty())
    {
        // Two hex digits a byte and the terminator: 17 characters for an 8 byte pointer. The
        // address keeps unnamed cars that exist together on separate branches.
        char text[2 * sizeof(uintptr_t) + 1];
        std::snprintf(text, sizeof text, "%" PRIxPTR, reinterpret_cast<uintptr_t>(m_Vehicle.get()));
        m_Name = zo::StringFromCString(text);
    }
}

CarEditor::~CarEditor()
{
    // Has to happen in this destructor: once it has finished, virtual calls no longer reach
    // OnRemovedFromDebugMenu, and the name the paths need is gone.
    RemoveIfAdded();
}

void CarEditor::OnAddedToDebugMenu(const zo::String& path)
{
    DebugMenuManager* editors = DebugMenuManager::GetDebugMenuManager();
    const zo::String p = path + m_Name;
    // The car and engine components are required, since the items below dereference them; the
    // health component is optional and tested before use.
    const auto carHandle = Find<RaycastCarComponent>(*m_Vehicle);
    const auto engineHandle = Find<EngineComponent>(*m_Vehicle);
    RaycastCarComponent* car = carHandle.get();
    EngineComponent* engine = engineHandle.get();
    car->FindRaycastAxleComponents();
    // The item takes a setter even for a readout, so edits are passed to DoNothing. That lambda
    // captures the editor, so these items must not outlive it either.
    auto readOnly = [this](const zo::String& item, std::function<float()> getter, float minimum, float maximum) {
        DebugMenu::Add(item, std::move(getter), [this](float value) { DoNothing(value); }, minimum, maximum);
    };
    // A value over a getter and a setter of one component.
    auto value = [](const zo::String& item, auto* component, auto getter, auto setter, float minimum, float maximum) {
        // Calls through member pointers on each access, so the menu shows the present value and an
        // edit goes through the component's own setter.
        DebugMenu::Add(item, [component, getter] { return (component->*getter)(); },
                       [component, setter](float v) { (component->*setter)(v); }, minimum, maximum);
    };

    readOnly(p + u"/Controls/Throttle", [car] { return car->GetThrottlePosition(); }, 0.0f, 1.0f);
    readOnly(p + u"/Controls/Brake", [car] { return car->GetBrakePosition(); }, 0.0f, 1.0f);
    readOnly(p + u"/Controls/HandBrake", [car] { return car->GetHandBrakePosition(); }, 0.0f, 1.0f);
    readOnly(p + u"/Controls/Reverse", [car] { return car->GetReversePosition(); }, 0.0f, 1.0f);
    readOnly(p + u"/Controls/Steering", [car] { return car->GetSteeringAngle(); }, -90.0f, 90.0f);
    value(p + u"/Steering/max Turning Torque", car, &RaycastCarComponent::GetDriftModeMaxTurningTorque,
          &RaycastCarComponent::SetDriftModeMaxTurningTorque, 2500.0f, 6500.0f);
    value(p + u"/Steering/Angular Damping", car, &RaycastCarComponent::GetAngularDamping,
          &RaycastCarComponent::SetAngularDamping, 0.0f, 1.0f);

    // Bound to the field's address, unlike the items made by value: an edit writes straight into
    // the engine without passing a setter.
    DebugMenu::Add(p + u"/Engine/Speed Scale", &engine->m_SpeedMultiplier, 0.0f, 20.0f);
    DebugMenu::Add(p + u"/Engine/Accleration Scale", &engine->m_AccelerationMultiplier, 0.0f, 20.0f);
    DebugMenu::Add(p + u"/Engine/min RPM", engine->GetMinRpmField(), 0.0f, 10000.0f);
    DebugMenu::Add(p + u"/Engine/max RPM", engine->GetMaxRpmField(), 0.0f, 20000.0f);
    readOnly(p + u"/Engine/RPM", [engine] { return static_cast<float>(engine->GetRpm()); }, 0.0f, kRpmReadoutMaximum);
    // The number of gear branches is fixed when the editor is added, and they count from "0 gear".
    for (int gear = 0; gear < engine->GetGearCount(); ++gear)
    {
        const zo::String branch = p + u"/Engine/Gears/" + Format("%d gear", gear);
        const auto index = static_cast<size_t>(gear);
        // By index each time: a new gear list must not leave the item in the old one.
        const struct
        {
            const char16_t* name;
            float EngineComponent::Gear::*field;
        } fields[] = {{u"/maxVelocity", &EngineComponent::Gear::maximumSpeed},
                      {u"/acceleration", &EngineComponent::Gear::acceleration}};
        // The lambdas copy f, because the fields array is gone at the end of each gear's turn
        // while the menu calls them later.
        for (const auto& f : fields)
            DebugMenu::Add(
                branch + f.name,
                [engine, index, f] { return index < engine->GetGears().size() ? engine->GetGears()[index].*f.field : 0.0f; },
                [engine, index, f](float v) {
                    // If the list shrinks from six gears to five, the item for index 5 reads 0 and
                    // ignores edits instead of reaching past the end.
                    if (index < engine->GetGears().size())
                        engine->GetGears()[index].*f.field = v;
                },
                0.0f, 600.0f);
    }
    DebugMenu::Add(p + u"/Engine/Down Shift Ratio", &engine->m_DownshiftRatio, 0.0f, 1.0f);
    DebugMenu::Add(p + u"/Engine/Up Gear", [engine] { engine->UpGear(); });
    DebugMenu::Add(p + u"/Engine/Down Gear", [engine] { engine->DownGear(); });
    // The menu works in floats, so the gear is converted both ways. The upper limit is the gear
    // count at this moment and does not follow a later gear list.
    DebugMenu::Add(p + u"/Engine/Current Gear", [engine] { return static_cast<float>(engine->GetCurrentGear()); },
                   [engine](float gear) { engine->SetCurrentGear(zo::debug::TruncateToInt(gear)); }, 0.0f,
                   static_cast<float>(engine->GetGearCount()));

    const auto axles = car->GetAxles(); // counted handles while the menu is built
    for (const auto& axle : axles)
    {
        // The items capture this raw pointer and outlast the counted handles, so they do not keep
        // the axle alive.
        RaycastAxleComponent* a = axle.get();
        const zo::String suspension = p + u"/Suspension/" + AxleName(*a);
        value(suspension + u"/Stiffness", a, &RaycastAxleComponent::GetSuspensionStiffness,
              &RaycastAxleComponent::SetSuspensionStiffness, 0.0f, 80.0f);
        value(suspension + u"/Dampening", a, &RaycastAxleComponent::GetSuspensionDampening,
              &RaycastAxleComponent::SetSuspensionDampening, 0.0f, 20.0f);
        value(suspension + u"/Rest Length", a, &RaycastAxleComponent::GetRestLength, &RaycastAxleComponent::SetRestLength,
              0.0f, 3.0f);
        value(suspension + u"/Wheel Radius", a, &RaycastAxleComponent::GetRadius, &RaycastAxleComponent::SetRadius, 0.0f,
              3.0f);
        const zo::String grip = p + kGripCurveBranch + AxleName(*a);
        value(grip + u"/Grip Factor", a, &RaycastAxleComponent::GetGripFactor, &RaycastAxleComponent::SetGripFactor, 0.0f,
              2.0f);
        // The curve editor shares the path of the axle's Grip Factor item, which is why removal
        // cannot drop the whole grip branch. Without a registry the plain items are still added.
        if (editors)
            editors->Add(grip, std::make_shared<Spline2DEditor>(a->GetFrictionCurve()));
    }

    value(p + u"/Grip Curve/Global Grip Factor", car, &RaycastCarComponent::GetGripFactor,
          &RaycastCarComponent::SetGripFactor, 0.0f, 1.0f);
    value(p + u"/Suspension/Roll Damping", car, &RaycastCarComponent::GetRollDamping, &RaycastCarComponent::SetRollDamping,
          0.0f, 1.0f);
    value(p + u"/Air/Drag", car, &RaycastCarComponent::GetDragCoefficient, &RaycastCarComponent::SetDragCoefficient, 0.0f,
          3.5f);
    value(p + u"/Air/Downforce", car, &RaycastCarComponent::GetDownForceCoefficient,
          &RaycastCarComponent::SetDownForceCoefficient, 2.5f, 4.0f);

    // The handle ends with this statement; the item keeps only the raw pointer.
    if (const auto health = Find<car::HealthComponent>(*m_Vehicle))
        value(p + u"/Health", health.get(), &car::HealthComponent::GetHealth, &car::HealthComponent::SetHealth, 0.0f,
              100.0f);

    if (editors)
        editors->Add(p, std::make_shared<RigidBodyEditor>(Find<physics::RigidBodyComponent>(*m_Vehicle)));
}

void CarEditor::OnRemovedFromDebugMenu(const zo::String& path)
{
    // Whole branches where everything is this editor's (their branch entries too); under
    // "/Grip Curve" only its own items, the curve editors' nodes stay with them.
    const zo::String p = path + m_Name;
    // Removing a branch also takes items outside the loops, such as Roll Damping under
    // "/Suspension". A new top-level branch needs its own entry in kOwnBranches or its items stay
    // behind.
    for (const char16_t* branch : kOwnBranches)
        DebugMenu::Remove(p + branch);
    // Looked up afresh and tested, as the axle paths can only be rebuilt while the car component
    // is there.
    if (const auto car = Find<RaycastCarComponent>(*m_Vehicle))
        for (const auto& axle : car->GetAxles())
            DebugMenu::Remove(p + kGripCurveBranch + AxleName(*axle) + u"/Grip Factor");
    // Belongs to the car and not to an axle, so the loop above does not cover it.
    DebugMenu::Remove(p + u"/Grip Curve/Global Grip Factor");
}

} // namespace debug
} // namespace velmor
