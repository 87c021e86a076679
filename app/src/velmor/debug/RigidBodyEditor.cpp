#include "velmor/debug/RigidBodyEditor.h"

#include "velmor/physics/RigidBodyComponent.h"
#include "zo/debug/DebugMenu.h"

namespace velmor {
namespace debug {

using Vectormath::Aos::Vector3;

namespace {

constexpr const char16_t* kAxisNames[3] = {u"/X", u"/Y", u"/Z"};
constexpr const char16_t* kScalerSuffix = u"/Scaler";

Vector3 WithAxis(Vector3 vector, int axis, float value)
{
    vector[axis] = value;
    return vector;
}

} // namespace

RigidBodyEditor::RigidBodyEditor(zo::componentsold::component_ptr<physics::RigidBodyComponent> body)
    : m_Body(std::move(body)), m_HasActor(!m_Body.GetActorReference().expired())
{
}

RigidBodyEditor::~RigidBodyEditor()
{
    RemoveIfAdded();
}

physics::RigidBodyComponent* RigidBodyEditor::GetBody() const
{
    if (m_HasActor && !m_Body.LockActor())
        return nullptr;
    return m_Body.get();
}

float RigidBodyEditor::GetPosition(int axis) const
{
    const physics::RigidBodyComponent* body = GetBody();
    return body ? body->GetPosition().getElem(axis) : 0.0f;
}

void RigidBodyEditor::SetPosition(int axis, float value)
{
    if (physics::RigidBodyComponent* body = GetBody())
        body->SetPosition(WithAxis(body->GetPosition(), axis, value));
}

float RigidBodyEditor::GetLinearVelocity(int axis) const
{
    const physics::RigidBodyComponent* body = GetBody();
    return body ? body->GetLinearVelocity().getElem(axis) : 0.0f;
}

void RigidBodyEditor::SetLinearVelocity(int axis, float value)
{
    if (physics::RigidBodyComponent* body = GetBody())
        body->SetLinearVelocity(WithAxis(body->GetLinearVelocity(), axis, value));
}

float RigidBodyEditor::GetAngularVelocity(int axis) const
{
    const physics::RigidBodyComponent* body = GetBody();
    return body ? body->GetAngularVelocity().getElem(axis) : 0.0f;
}

void RigidBodyEditor::SetAngularVelocity(int axis, float value)
{
    if (physics::RigidBodyComponent* body = GetBody())
        body->SetAngularVelocity(WithAxis(body->GetAngularVelocity(), axis, value));
}

float RigidBodyEditor::GetLinearVelocity() const
{
    const physics::RigidBodyComponent* body = GetBody();
    return body ? Vectormath::Aos::length(body->GetLinearVelocity()) : 0.0f;
}

void RigidBodyEditor::OnAddedToDebugMenu(const zo::String& path)
{
    using zo::debug::DebugMenu;
    for (int axis = 0; axis < 3; ++axis)
        DebugMenu::Add(path + kPositionBranch + kAxisNames[axis], [this, axis] { return GetPosition(axis); },
                       [this, axis](float value) { SetPosition(axis, value); }, -100.0f, 100.0f);
    for (int axis = 0; axis < 3; ++axis)
        DebugMenu::Add(path + kLinearVelocityBranch + kAxisNames[axis], [this, axis] { return GetLinearVelocity(axis); },
                       [this, axis](float value) { SetLinearVelocity(axis, value); }, -100.0f, 100.0f);
    DebugMenu::Add(path + kLinearVelocityBranch + kScalerSuffix, [this] { return GetLinearVelocity(); },
                   [this](float value) { SetLinearVelocity(value); }, 0.0f, 1.0f);
    for (int axis = 0; axis < 3; ++axis)
        DebugMenu::Add(path + kAngularVelocityBranch + kAxisNames[axis], [this, axis] { return GetAngularVelocity(axis); },
                       [this, axis](float value) { SetAngularVelocity(axis, value); }, -10.0f, 10.0f);
}

void RigidBodyEditor::OnRemovedFromDebugMenu(const zo::String& path)
{
    // Each branch with everything below it: the branch entries are this editor's too.
    zo::debug::DebugMenu::Remove(path + kPositionBranch);
    zo::debug::DebugMenu::Remove(path + kLinearVelocityBranch);
    zo::debug::DebugMenu::Remove(path + kAngularVelocityBranch);
}

} // namespace debug
} // namespace velmor
