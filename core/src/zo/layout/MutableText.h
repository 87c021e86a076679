#pragma once
// A text of a layout that the game sets at run time (scores, timers, names).

#include "zo/layout/AbstractText.h"

namespace zo {
namespace layout {

class MutableText : public AbstractText
{
public:
    std::shared_ptr<Entity> Duplicate() override;
    String GetString() override { return text; }
    // The entity's reset, then no text.
    void Reset() override;

    // A new text is rebuilt at its next use and restarts the scroll; the current text again
    // only restarts a finished one-shot scroll.
    void SetText(const String& newText);
    const String& GetText() const { return text; }

    void DuplicateTo(const std::shared_ptr<MutableText>& target) const;

    String text;
};

} // namespace layout
} // namespace zo
