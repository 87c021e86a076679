#pragma once
// A transform's loaded pose, as the resettable component records it.

#include <Vectormath/Aos.h>

namespace zo {
namespace componentsold {

struct TransformComponentDataStore
{
    Vectormath::Aos::Vector3 localPosition;
    Vectormath::Aos::Quat localRotation;
    Vectormath::Aos::Vector3 localScale;
};

} // namespace componentsold
} // namespace zo
