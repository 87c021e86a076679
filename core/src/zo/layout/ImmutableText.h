#pragma once
// A text of a layout that shows the localised string of a string id: the string tables'
// text, or the id between two runs of "XXXXXX" when no table has it.

#include "zo/layout/AbstractText.h"

namespace zo {
namespace layout {

class ImmutableText : public AbstractText
{
public:
    std::shared_ptr<Entity> Duplicate() override;
    String GetString() override;

    // Nothing when the id is the current one; otherwise the text is rebuilt at its next use.
    void SetStringId(const String& id);
    const String& GetStringId() const { return stringId; }

    void DuplicateTo(const std::shared_ptr<ImmutableText>& target) const;

    String stringId;
};

} // namespace layout
} // namespace zo
