#pragma once
// A display name of at most 32 UTF-16 units in fixed space, and the text it came from.

#include "zo/String.h"

#include <cstddef>
#include <cstdint>

namespace multiplayer {
namespace data {

struct NetworkStringStruct
{
    static constexpr unsigned kMaxUnits = 32;
    static constexpr size_t kWireSize = 68;

    uint32_t count = 0;               // units in use, 0-32
    char16_t units[kMaxUnits] = {};   // only the first `count` are significant

    void Write(uint8_t* out) const;
    // False, with the structure untouched, for a count above 32: the units would lie beyond
    // the fixed space.
    bool Read(const uint8_t* in);
};

class NetworkString
{
public:
    // U+2026 in the last unit marks a text that did not fit.
    static constexpr char16_t kEllipsis = 0x2026;

    NetworkString() = default;
    // Keeps the text whole; only the structure is cut.
    explicit NetworkString(const zo::String& text);
    explicit NetworkString(const NetworkStringStruct& s);
    virtual ~NetworkString() = default;

    // A text of 32 units or fewer is kept whole; a longer one keeps its first 31 units and
    // U+2026.
    static void ToStruct(const zo::String& text, NetworkStringStruct& out);
    static zo::String ToString(const NetworkStringStruct& s);
    static void ToString(const NetworkStringStruct& s, zo::String& out);

    const zo::String& GetText() const { return m_Text; }
    const NetworkStringStruct& GetStruct() const { return m_Struct; }

private:
    zo::String m_Text;
    NetworkStringStruct m_Struct;
};

} // namespace data
} // namespace multiplayer
