/*
 * Equality and hash both rest on the address, so they agree.
 */
#include "microedition/midp/Object.h"

namespace midp {

bool Object::Equals(const Object* other) const
{
    return other == this;
}

intptr_t Object::HashCode() const
{
    return reinterpret_cast<intptr_t>(this);
}

} // namespace midp
