// Built only while the object database library is not part of the build: components then
// load nothing from records, and no scene or prefab file can be read.

#include "zo/componentsold/ResettableComponent.h"
#include "zo/componentsold/m3g/GroupComponent.h"
#include "zo/componentsold/m3g/MeshComponent.h"
#include "zo/componentsold/transforms/TransformComponent.h"

namespace zo {
namespace componentsold {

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
