#pragma once
// Base of the counted classes of the scene graph: identity equality and an address hash.

#include "microedition/midp/ReferenceCounted.h"

#include <cstdint>

namespace midp {

class Object : public ReferenceCounted
{
public:
    // True exactly when other is this object.
    virtual bool Equals(const Object* other) const;
    // The object's address.
    virtual intptr_t HashCode() const;
};

} // namespace midp
