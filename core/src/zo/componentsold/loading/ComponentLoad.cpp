// The record readers of the resettable and scene-graph components.

#include "zo/componentsold/Actor.h"
#include "zo/componentsold/ResettableComponent.h"
#include "zo/componentsold/SceneDeserializer.h"
#include "zo/componentsold/m3g/GroupComponent.h"
#include "zo/componentsold/m3g/MeshComponent.h"

namespace zo {
namespace componentsold {

using serialization::Object;

void ResettableComponent::Deserialize(const component_ptr<Component>& component, const Object& record,
                                      SceneDeserializer& deserializer)
{
    auto* resettable = dynamic_cast<ResettableComponent*>(component.get());
    if (!resettable)
        return;
    resettable->LoadData(deserializer, record);
    resettable->SaveComponentData(deserializer, resettable->GetActor());
}

namespace m3g {

void MeshComponent::Deserialize(const component_ptr<Component>& component, const Object& record,
                                SceneDeserializer& deserializer)
{
    if (auto* mesh = dynamic_cast<MeshComponent*>(component.get()))
        mesh->LoadData(deserializer, record);
}

void MeshComponent::LoadData(ISceneLookup& lookup, const Object&)
{
    if (!lookup.GetAssetCollection())
        return;
}

void GroupComponent::Deserialize(const component_ptr<Component>& component, const Object& record,
                                 SceneDeserializer& deserializer)
{
    auto* group = dynamic_cast<GroupComponent*>(component.get());
    if (!group)
        return;
    const String groupName = record.Get<String>(u"GroupName");
    const String fileName = record.Get<String>(u"FileName");
    if (groupName.empty() || fileName.empty() || !deserializer.GetAssetCollection())
        return;
}

} // namespace m3g
} // namespace componentsold
} // namespace zo
