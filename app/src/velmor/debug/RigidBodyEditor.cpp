/*
 * Shows a rigid body's position and velocities as sliders, one for each coordinate. A table of
 * getter and setter pointers drives the registration, and the menu callbacks go through
 * GetCoordinate and SetCoordinate. Those fetch the body anew through GetBody on every call, so a
 * body that has gone is noticed at the next read or write.
 */
#include "velmor/debug/RigidBodyEditor.h"

#include "velmor/physics/RigidBodyComponent.h"
#include "zo/debug/DebugMenu.h"

namespace velmor {
namespace debug {

using physics::RigidBodyComponent;
using Vectormath::Aos::Vector3;

namespace {

constexpr const char16_t* kAxisNames[3] = {u"/X", u"/Y", u"/Z"};
constexpr const char16_t* kScalerSuffix = u"/Scaler";

} // namespace

// m_HasActor is computed from m_Body, not from the moved-from parameter; this relies on m_Body
// being declared first in the class.
RigidBodyEditor::RigidBodyEditor(zo::componentsold::component_ptr<RigidBodyComponent> body)
    : m_Body(std::move(body)), m_HasActor(!m_Body.GetActorReference().expired())
{
}

RigidBodyEditor::~RigidBodyEditor()
{
    RemoveIfAdded();
}

RigidBodyComponent* RigidBodyEditor::GetBody() const
{
    // A handle that came without an actor reference cannot be checked this way, so its pointer is
    // returned as it is. The lock is not held past this test, so callers use the result at once
    // and do not store it.
    if (m_HasActor && !m_Body.LockActor())
        return nullptr;
    return m_Body.get();
}

float RigidBodyEditor::GetCoordinate(VectorGetter getter, int axis) const
{
    const RigidBodyComponent* body = GetBody();
    return body ? (body->*getter)()[axis] : 0.0f;
}

void RigidBodyEditor::SetCoordinate(VectorGetter getter, VectorSetter setter, int axis, float value)
{
    RigidBodyComponent* body = GetBody();
    if (body == nullptr)
        return;
    // Reads the whole vector again before each write: with a position of (1, 2, 3), setting axis 1
    // to 5 writes (1, 5, 3).
    Vector3 vector = (body->*getter)();
    vector[axis] = value;
    (body->*setter)(vector);
}

float RigidBodyEditor::GetLinearVelocity() const
{
    const RigidBodyComponent* body = GetBody();
    return body ? Vectormath::Aos::length(body->GetLinearVelocity()) : 0.0f;
}

void RigidBodyEditor::OnAddedToDebugMenu(const zo::String& path)
{
    using zo::debug::DebugMenu;
    const struct
    {
        const char16_t* branch;
        VectorGetter getter;
        VectorSetter setter;
        float range;
        bool speed; // followed by its length
    } vectors[] = {
        {kPositionBranch, &RigidBodyComponent::GetPosition, &RigidBodyComponent::SetPosition, 100.0f, false},
        {kLinearVelocityBranch, &RigidBodyComponent::GetLinearVelocity, &RigidBodyComponent::SetLinearVelocity, 100.0f,
         true},
        {kAngularVelocityBranch, &RigidBodyComponent::GetAngularVelocity, &RigidBodyComponent::SetAngularVelocity, 10.0f,
         false},
    };
    for (const auto& v : vectors)
    {
        // The callbacks capture the table entry by copy, because the table is local and gone by
        // the time the menu calls them.
        for (int axis = 0; axis < 3; ++axis)
            DebugMenu::Add(path + v.branch + kAxisNames[axis], [this, v, axis] { return GetCoordinate(v.getter, axis); },
                           [this, v, axis](float value) { SetCoordinate(v.getter, v.setter, axis, value); }, -v.range,
                           v.range);
        // Writing the speed changes nothing.
        if (v.speed)
            DebugMenu::Add(path + v.branch + kScalerSuffix, [this] { return GetLinearVelocity(); }, [](float) {}, 0.0f,
                           1.0f);
    }
}

void RigidBodyEditor::OnRemovedFromDebugMenu(const zo::String& path)
{
    // Each branch with everything below it: the branch entries are this editor's too.
    zo::debug::DebugMenu::Remove(path + kPositionBranch);
    // Takes the Scaler item out as well, since it sits under this branch.
    zo::debug::DebugMenu::Remove(path + kLinearVelocityBranch);
    zo::debug::DebugMenu::Remove(path + kAngularVelocityBranch);
}

} // namespace debug
} // namespace velmor
