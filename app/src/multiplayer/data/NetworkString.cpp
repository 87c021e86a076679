/*
 * Converts names between text of any length, a fixed structure of 32 units and its 68-byte wire
 * form. Either constructor fills both halves of the object from the one it is given, so the text
 * and the structure differ only where a long text had to be cut.
 */
#include "multiplayer/data/NetworkString.h"

#include "multiplayer/data/Wire.h"

#include <algorithm>

namespace multiplayer {
namespace data {

void NetworkStringStruct::Write(uint8_t* out) const
{
    PutU32(out, count);
    // Unused units are written too, so the size is 4 + 2 * 32 = 68 bytes whatever the count; `out`
    // must have room for all of them.
    for (unsigned i = 0; i < kMaxUnits; ++i)
    {
        out[4 + 2 * i] = static_cast<uint8_t>(units[i]);
        out[5 + 2 * i] = static_cast<uint8_t>(units[i] >> 8);
    }
}

bool NetworkStringStruct::Read(const uint8_t* in)
{
    const uint32_t n = GetU32(in);
    if (n > kMaxUnits)
        return false;
    count = n;
    for (unsigned i = 0; i < kMaxUnits; ++i)
        units[i] = static_cast<char16_t>(in[4 + 2 * i] | (in[5 + 2 * i] << 8));
    return true;
}

NetworkString::NetworkString(const zo::String& text) : m_Text(text)
{
    ToStruct(text, m_Struct);
}

NetworkString::NetworkString(const NetworkStringStruct& s) : m_Struct(s)
{
    ToString(s, m_Text);
}

void NetworkString::ToStruct(const zo::String& text, NetworkStringStruct& out)
{
    // Clears units left from an earlier use, since Write sends all 32 and not just those in use.
    out = NetworkStringStruct();
    const unsigned max = NetworkStringStruct::kMaxUnits;
    if (text.size() <= max)
    {
        std::copy(text.begin(), text.end(), out.units);
        out.count = static_cast<uint32_t>(text.size());
        return;
    }
    // A text of 40 units keeps units 0-30, gets the ellipsis at index 31 and reports a count of
    // 32.
    std::copy(text.begin(), text.begin() + (max - 1), out.units);
    out.units[max - 1] = kEllipsis;
    out.count = max;
}

zo::String NetworkString::ToString(const NetworkStringStruct& s)
{
    zo::String text;
    ToString(s, text);
    return text;
}

void NetworkString::ToString(const NetworkStringStruct& s, zo::String& out)
{
    // A structure filled by hand may claim more units than it has room for.
    const unsigned n = std::min<unsigned>(s.count, NetworkStringStruct::kMaxUnits);
    out.assign(s.units, s.units + n);
}

} // namespace data
} // namespace multiplayer
