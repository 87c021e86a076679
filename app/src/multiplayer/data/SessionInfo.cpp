/*
 * Sizes a list of strings and a list of numbers at construction, taking a negative count as zero.
 * The setters report an index outside their list by returning false and change nothing then.
 */
#include "multiplayer/data/SessionInfo.h"

#include <algorithm>

namespace multiplayer {
namespace data {

SessionInfo::SessionInfo(int stringCount, int numberCount)
    : m_Strings(static_cast<size_t>(std::max(stringCount, 0))), m_Numbers(static_cast<size_t>(std::max(numberCount, 0)), 0u)
{
}

bool SessionInfo::SetStringField(int index, const zo::String& value)
{
    // The test is made on the signed index, because -1 cast to size_t would become a huge
    // position.
    if (index < 0 || index >= GetStringCount())
        return false;
    m_Strings[static_cast<size_t>(index)] = value;
    return true;
}

bool SessionInfo::SetNumberField(int index, unsigned value)
{
    if (index < 0 || index >= GetNumberCount())
        return false;
    m_Numbers[static_cast<size_t>(index)] = value;
    return true;
}

std::shared_ptr<SessionInfo> SessionInfo::Clone() const
{
    return std::make_shared<SessionInfo>(*this);
}

} // namespace data
} // namespace multiplayer
