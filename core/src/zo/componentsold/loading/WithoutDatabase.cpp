// Built only while the object database or the model-file reader is not part of the build:
// components then load nothing from records, no scene or prefab file can be read, and scene
// lookups have no asset collection.

#include "zo/componentsold/AssetCollection.h"
#include "zo/componentsold/ResettableComponent.h"
#include "zo/componentsold/m3g/GroupComponent.h"
#include "zo/componentsold/m3g/MeshComponent.h"
#include "zo/componentsold/transforms/TransformComponent.h"

namespace zo {
namespace componentsold {

// No collection is ever made in this build.
struct AssetCollection::State
{
};

AssetCollection::~AssetCollection() = default;

std::unique_ptr<AssetCollection> AssetCollection::CreateWithOwnCache()
{
    return nullptr;
}

void ResettableComponent::Deserialize(const component_ptr<Component>&, const serialization::Object&,
                                      SceneDeserializer&)
{
}

namespace transforms {
void TransformComponent::Deserialize(const component_ptr<Component>&, const serialization::Object&,
                                     SceneDeserializer&)
{
}
void TransformComponent::LoadData(ISceneLookup&, const serialization::Object&) {}
} // namespace transforms

namespace m3g {
void MeshComponent::Deserialize(const component_ptr<Component>&, const serialization::Object&, SceneDeserializer&) {}
void MeshComponent::LoadData(ISceneLookup&, const serialization::Object&) {}
void GroupComponent::Deserialize(const component_ptr<Component>&, const serialization::Object&, SceneDeserializer&)
{
}
} // namespace m3g

} // namespace componentsold
} // namespace zo
