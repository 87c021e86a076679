#pragma once
// The deserialize function of a component class whose record is read by its own LoadData
// (the usual case for data components): the class's Type() passes
// &DeserializeWithLoadData<TheClass> to its ComponentType.

#include "zo/componentsold/SceneDeserializer.h"

namespace zo {
namespace componentsold {

template <class T>
void DeserializeWithLoadData(const component_ptr<Component>& component, const serialization::Object& record,
                             SceneDeserializer& deserializer)
{
    if (auto* typed = dynamic_cast<T*>(component.get()))
        typed->LoadData(deserializer, record);
}

} // namespace componentsold
} // namespace zo
