#pragma once
// What a host advertises about its session: a fixed number of text fields and of unsigned
// 32-bit number fields, both chosen at construction.

#include "zo/String.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace multiplayer {
namespace data {

class SessionInfo
{
public:
    SessionInfo(int stringCount, int numberCount);
    SessionInfo(const SessionInfo& other) = default;
    virtual ~SessionInfo() = default;

    // False, with nothing changed, for an index that is negative or not below the count.
    virtual bool SetStringField(int index, const zo::String& value);
    virtual bool SetNumberField(int index, unsigned value);
    virtual std::shared_ptr<SessionInfo> Clone() const;

    // The index must be below the count.
    const zo::String& GetStringField(unsigned index) const { return m_Strings[index]; }
    unsigned GetNumberField(unsigned index) const { return m_Numbers[index]; }
    int GetStringCount() const { return static_cast<int>(m_Strings.size()); }
    int GetNumberCount() const { return static_cast<int>(m_Numbers.size()); }

private:
    std::vector<zo::String> m_Strings;
    std::vector<uint32_t> m_Numbers;
};

} // namespace data
} // namespace multiplayer
