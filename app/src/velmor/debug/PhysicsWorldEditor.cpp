/*
 * Exposes a physics world's gravity and step rate as menu items, converting between seconds per
 * step and steps per second. The world itself holds both values; the editor adds only a flag that
 * decides whether a later rate may restart a stopped world.
 */
#include "velmor/debug/PhysicsWorldEditor.h"

#include "velmor/physics/PhysicsWorld.h"
#include "zo/debug/Actions.h"
#include "zo/debug/DebugMenu.h"

namespace velmor {
namespace debug {

PhysicsWorldEditor::~PhysicsWorldEditor()
{
    // Has to happen here: once the base destructor runs, this class's OnRemovedFromDebugMenu can
    // no longer be reached.
    RemoveIfAdded();
}

std::shared_ptr<TypeEditor> PhysicsWorldEditor::Make(physics::PhysicsWorld& world)
{
    return std::make_shared<PhysicsWorldEditor>(world);
}

int PhysicsWorldEditor::GetPhysicsFPS() const
{
    const float step = m_World.GetFixedTimeStep();
    if (step == 0.0f)
        return 0;
    return zo::debug::TruncateToInt(1.0f / step);
}

void PhysicsWorldEditor::SetPhysicsFPS(int rate)
{
    // A zero step without the flag was set elsewhere, so the entered rate is ignored.
    if (m_World.GetFixedTimeStep() == 0.0f && !m_StoppedHere)
        return;
    // 1 / 0 would be an infinite step: the fixed-step stepping then never completes a substep.
    if (rate <= 0)
    {
        m_World.SetFixedTimeStep(0.0f);
        m_StoppedHere = true;
        return;
    }
    m_World.SetFixedTimeStep(1.0f / static_cast<float>(rate));
    // Cleared so that a later stop from elsewhere is not taken for this editor's own.
    m_StoppedHere = false;
}

void PhysicsWorldEditor::OnAddedToDebugMenu(const zo::String& path)
{
    using zo::debug::DebugMenu;
    physics::PhysicsWorld* world = &m_World;
    DebugMenu::Add(path + kGravitySuffix, [world] { return world->GetGravity(); },
                   [world](float gravity) { world->SetGravity(gravity); }, -20.0f, 20.0f);
    DebugMenu::Add(path + kTimestepSuffix, [this] { return static_cast<float>(GetPhysicsFPS()); },
                   [this](float rate) { SetPhysicsFPS(zo::debug::TruncateToInt(rate)); }, 0.0f, 150.0f);
}

void PhysicsWorldEditor::OnRemovedFromDebugMenu(const zo::String& path)
{
    zo::debug::DebugMenu::Remove(path + kGravitySuffix);
    zo::debug::DebugMenu::Remove(path + kTimestepSuffix);
}

} // namespace debug
} // namespace velmor
