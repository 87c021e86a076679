/*
 * Recording and restoring walk the actor tree in the same order, parent before children, and share
 * one map from component address to saved pose. Both purge dead entries before using the map.
 * Recording has to come first: without it Reset moves nothing, though it still sends OnReset.
 */
#include "zo/componentsold/ResettableComponent.h"

#include "zo/componentsold/Actor.h"
#include "zo/componentsold/ComponentTypeDefinition.h"
#include "zo/componentsold/SceneLookup.h"
#include "zo/componentsold/transforms/TransformComponent.h"

namespace zo {
namespace componentsold {

using transforms::TransformComponent;

ResettableComponent::ResettableComponent() = default;
ResettableComponent::~ResettableComponent() = default;

ZO_COMPONENT_TYPE(ResettableComponent, Component, {.loads = true});

int32_t ResettableComponent::GetDeserializePriority() const
{
    // Between the transforms at -5 and the default of 0, so the poses are taken before
    // default-priority components load.
    return -2;
}

void ResettableComponent::DropDeadEntries()
{
    for (auto it = m_SavedTransforms.begin(); it != m_SavedTransforms.end();)
    {
        std::shared_ptr<Component> alive = it->second.component.lock();
        // An expired reference locks to null, which differs from the key, so the entry goes.
        if (alive.get() != it->first)
            it = m_SavedTransforms.erase(it);
        else
            ++it;
    }
}

void ResettableComponent::SaveComponentData(ISceneLookup&, const std::shared_ptr<Actor>& actor)
{
    RecordTransforms(actor);
}

void ResettableComponent::RecordTransforms(const std::shared_ptr<Actor>& actor)
{
    if (!actor)
        return;
    DropDeadEntries();
    for (const owner_component_ptr<Component>& owner : actor->GetComponentList())
    {
        // Demanding the exact type address skips derived transforms and makes the static_cast
        // below valid.
        if (&owner->GetType() != &TransformComponent::Type())
            continue;
        auto* transform = static_cast<TransformComponent*>(owner.get());
        Entry& entry = m_SavedTransforms[transform];
        entry.component = owner.GetShared();
        entry.data = {transform->GetLocalPosition(), transform->GetLocalRotation(), transform->GetLocalScale()};
    }
    for (const std::shared_ptr<Actor>& child : actor->GetChildren())
        RecordTransforms(child);
}

void ResettableComponent::RestoreComponentData(SceneLookup& lookup, const std::shared_ptr<Actor>& actor)
{
    if (!actor)
        return;
    DropDeadEntries();
    lookup.SetCurrentActor(actor);
    for (const owner_component_ptr<Component>& owner : actor->GetComponentList())
    {
        // The cast admits derived transforms too, but recording made no entry for them, so the
        // lookup passes them over.
        auto* transform = dynamic_cast<TransformComponent*>(owner.get());
        auto it = transform ? m_SavedTransforms.find(transform) : m_SavedTransforms.end();
        if (it == m_SavedTransforms.end())
            continue;
        it->first->ResetFromResettableComponent(it->second.data);
    }
    for (const std::shared_ptr<Actor>& child : actor->GetChildren())
        RestoreComponentData(lookup, child);
}

void ResettableComponent::Reset()
{
    std::shared_ptr<Actor> actor = GetActor();
    if (!actor)
        return;
    SceneLookup lookup(actor->GetScene());
    RestoreComponentData(lookup, actor);
    // Sent once the whole subtree has been restored, so handlers run after the last pose is
    // written back; the local shared pointer keeps the actor alive meanwhile.
    actor->OnReset();
}

} // namespace componentsold
} // namespace zo
