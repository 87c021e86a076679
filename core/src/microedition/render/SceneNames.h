#pragma once
// Readable names for the debug tools: where an actor sits in its tree and which texture a
// mesh component draws with.

#include "zo/String.h"

namespace zo {
namespace componentsold {
class Actor;
namespace m3g {
class MeshComponent;
}
} // namespace componentsold
} // namespace zo

namespace m3g {

// The names from the root down, joined by "/" ("car/body"); empty for no actor.
zo::String GetDisplayName(const zo::componentsold::Actor* actor);
// ": [image name] " for the image of texture unit 0 of the first submesh's appearance; the
// brackets stay empty when any link of that chain is missing.
zo::String GetTextureName(const zo::componentsold::m3g::MeshComponent* component);

} // namespace m3g
