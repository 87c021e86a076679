#pragma once
// Native serializable types by 32-bit id. Record files may name one in a type record; no
// native type is registered in this engine, so such records are read from their file
// description like any other.

#include "zo/String.h"
#include "zo/SystemShutdownItem.h"

#include <cstdint>
#include <mutex>
#include <unordered_map>

namespace zo {
namespace serialization_old {

struct SerializableType
{
    uint32_t id = 0;
    String name;
};

class SerializationRegistry : public SystemShutdownItem
{
public:
    // Created on first use; lives to the process's end (the shutdown pass empties it).
    static SerializationRegistry& GetRegistry();

    void Register(const SerializableType& type);
    // Null when no type has that id.
    const SerializableType* Find(uint32_t id) const;
    void Shutdown() override;

private:
    SerializationRegistry() = default;

    mutable std::mutex m_Lock; // guards m_Types
    std::unordered_map<uint32_t, const SerializableType*> m_Types;
};

} // namespace serialization_old
} // namespace zo
