/*
 * Implements the two kinds of layout text: one looks its string up by id whenever it is asked, the
 * other holds a string set by the game. Both mark themselves stale when their source changes, so
 * that the text is rebuilt.
 */
#include "zo/TextManager.h"
#include "zo/layout/ImmutableText.h"
#include "zo/layout/MutableText.h"

namespace zo {
namespace layout {

std::shared_ptr<Entity> ImmutableText::Duplicate()
{
    std::shared_ptr<ImmutableText> copy(new ImmutableText());
    DuplicateTo(copy);
    return copy;
}

String ImmutableText::GetString()
{
    TextManager* strings = TextManager::GetInstance();
    // Without a text manager the id itself stands in for the text.
    return strings ? strings->GetString(stringId) : stringId;
}

void ImmutableText::SetStringId(const String& id)
{
    if (id == stringId)
        return;
    stringId = id;
    MarkStale();
}

void ImmutableText::DuplicateTo(const std::shared_ptr<ImmutableText>& target) const
{
    AbstractText::DuplicateTo(target);
    target->stringId = stringId;
}

std::shared_ptr<Entity> MutableText::Duplicate()
{
    std::shared_ptr<MutableText> copy(new MutableText());
    DuplicateTo(copy);
    return copy;
}

void MutableText::Reset()
{
    Entity::Reset();
    text.clear();
    MarkStale();
}

void MutableText::SetText(const String& newText)
{
    if (newText == text)
    {
        // Setting an equal text leaves a running scroll alone, so a caller may repeat the same
        // text every frame without holding the scroll at its start.
        if (scrollMode == ScrollLeftDone || scrollMode == ScrollUpDone)
            ResetScrolling();
        return;
    }
    text = newText;
    MarkStale();
    ResetScrolling();
}

void MutableText::DuplicateTo(const std::shared_ptr<MutableText>& target) const
{
    AbstractText::DuplicateTo(target);
    target->text = text;
}

} // namespace layout
} // namespace zo
