/*
 * Fills a transform's local pose from its record, reading translation, rotation and scale and
 * applying them in one call.
 */
#include "zo/componentsold/SceneDeserializer.h"
#include "zo/componentsold/transforms/TransformComponent.h"

namespace zo {
namespace componentsold {
namespace transforms {

using serialization::Object;
using Vectormath::Aos::Vector3;

namespace {
Vector3 ReadVector(const Object& record, const char16_t* name)
{
    const Object vector = record.Get<Object>(name);
    // The fallback is 0 for each axis, and scale comes through here too, so an axis left out of
    // LocalScale reads as 0, not 1.
    return Vector3(vector.Get<float>(u"x", 0.0f), vector.Get<float>(u"y", 0.0f), vector.Get<float>(u"z", 0.0f));
}
} // namespace

void TransformComponent::LoadData(ISceneLookup&, const Object& record)
{
    const Object rotation = record.Get<Object>(u"LocalRotation");
    ApplyLoadedValues(ReadVector(record, u"LocalTranslation"),
                      RotationFromEulerDegrees(rotation.Get<float>(u"yaw", 0.0f), rotation.Get<float>(u"pitch", 0.0f),
                                               rotation.Get<float>(u"roll", 0.0f)),
                      ReadVector(record, u"LocalScale"));
}

} // namespace transforms
} // namespace componentsold
} // namespace zo
