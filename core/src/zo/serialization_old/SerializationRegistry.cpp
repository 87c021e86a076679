/*
 * Keeps one process-wide map from id to type, taking the same lock for registering, lookup and
 * clearing.
 */
#include "zo/serialization_old/SerializationRegistry.h"

namespace zo {
namespace serialization_old {

SerializationRegistry& SerializationRegistry::GetRegistry()
{
    static SerializationRegistry* registry = new SerializationRegistry(); // never freed: items outlive statics
    return *registry;
}

void SerializationRegistry::Register(const SerializableType& type)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    // emplace keeps the first type registered under an id. Only the pointer is stored, so the type
    // must outlive its entry.
    m_Types.emplace(type.id, &type);
}

const SerializableType* SerializationRegistry::Find(uint32_t id) const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    auto it = m_Types.find(id);
    return it == m_Types.end() ? nullptr : it->second;
}

void SerializationRegistry::Shutdown()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Types.clear();
}

} // namespace serialization_old
} // namespace zo
