#pragma once
// One debug-menu item: what a menu shows beside it, what choosing it does and how its value
// travels to and from a stored object. Items are made by the facade (zo::debug::DebugMenu),
// each in a shared reference of its concrete class, and owned by the registry.

#include "zo/String.h"

namespace zo {
namespace serialization {
class Object;
}

namespace debug {

class IAction
{
public:
    virtual ~IAction() = default;

    // The short text shown beside the item: its value or state.
    virtual String GetAnnotation() = 0;
    // What choosing the item does.
    virtual void OnAction() = 0;
    // Applies the value stored in object under the field name.
    virtual void Deserialize(const serialization::Object& object, const String& name) {}
    // Writes the item's current value into object under the field name.
    virtual void Serialize(serialization::Object& object, const String& name) {}
    // Whether choosing the item does anything.
    virtual bool Actionable() { return true; }
};

} // namespace debug
} // namespace zo
