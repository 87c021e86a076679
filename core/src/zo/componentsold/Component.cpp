/*
 * Gives the notifications do-nothing defaults, so a derived component overrides just what it
 * needs; the default with an effect is OnAddedToActor, whose stored owner feeds GetActor and,
 * through it, GetDebugID.
 */
#include "zo/componentsold/Component.h"

#include "zo/componentsold/Actor.h"

namespace zo {
namespace componentsold {

Component::~Component() = default;

void Component::AddRequiredComponents(Actor&) {}

void Component::OnAddedToActor(Actor& actor)
{
    m_Actor = &actor;
}

void Component::OnActorAddedToScene(Scene&) {}
void Component::OnActorParentChanged() {}
void Component::OnActorReset() {}
void Component::OnActorEnabled() {}
void Component::OnActorDisabled() {}
void Component::OnActorDestroyed() {}
void Component::OnRemovedFromScene(Scene&) {}
void Component::OnRemovedFromActor() {}

int32_t Component::GetDeserializePriority() const
{
    // Zero places a component after those with negative priorities, such as ResettableComponent at
    // -2.
    return 0;
}

void Component::LoadData(ISceneLookup&, const serialization::Object&) {}

const ComponentType& Component::Type()
{
    // The null parent ends the walk in IsOfType, and the function-local static gives the type the
    // single address that comparisons rely on.
    static const ComponentType type(u"Component", nullptr, nullptr, nullptr, true);
    return type;
}

std::shared_ptr<Actor> Component::GetActor() const
{
    if (!m_Actor)
        return {};
    return m_Actor->shared_from_this();
}

String Component::GetDebugID() const
{
    std::shared_ptr<Actor> actor = GetActor();
    String id = u"<";
    id += actor ? actor->GetPath() : String(u"(no actor)");
    id += u":";
    id += GetType().GetName();
    id += u">";
    return id;
}

} // namespace componentsold
} // namespace zo
