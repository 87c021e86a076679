/*
 * Defines the event name constants, the base class's empty answers and the text formatting shared
 * by the pointer and key event templates.
 */
#include "zo/Event.h"

#include <string>

namespace zo {

// Namespace-scope const arrays are local to their unit by default; the extern declarations in the
// header give these external linkage, which the event templates need to take them as arguments.
const char16_t _BaseEventName[] = u"";
const char16_t _PointerPressEventName[] = u"PointerPressEvent";
const char16_t _PointerMoveEventName[] = u"PointerMoveEvent";
const char16_t _PointerReleaseEventName[] = u"PointerReleaseEvent";
const char16_t _PointerCancelEventName[] = u"PointerCancelEvent";
const char16_t _KeyPressEventName[] = u"KeyPressEvent";
const char16_t _KeyReleaseEventName[] = u"KeyReleaseEvent";
const char16_t _LayerExposeEventName[] = u"LayerExposeEvent";
const char16_t _LayerUnexposeEventName[] = u"LayerUnexposeEvent";
const char16_t _LayerInsertEventName[] = u"LayerInsertEvent";
const char16_t _LayerRemoveEventName[] = u"LayerRemoveEvent";
const char16_t _LayerResizeEventName[] = u"LayerResizeEvent";
const char16_t _AppActivateEventName[] = u"AppActivateEvent";
const char16_t _AppDeactivateEventName[] = u"AppDeactivateEvent";
const char16_t _AppSuspendEventName[] = u"AppSuspendEvent";
const char16_t _AppResumeEventName[] = u"AppResumeEvent";

String Event::ToString() const
{
    return String();
}

std::shared_ptr<Event> Event::Clone() const
{
    // BaseEvent does not override this, so the layer and application events inherit the null,
    // while PointerEvent and KeyEvent return real copies.
    return nullptr;
}

namespace {

void AppendNumber(String& text, int value)
{
    // Digits and the minus sign are ASCII, so widening each char gives the right UTF-16 unit.
    for (char c : std::to_string(value))
        text.push_back(static_cast<char16_t>(c));
}

} // namespace

String FormatPointerEvent(const char16_t* name, int x, int y, int pointer)
{
    // Yields, for example, PointerPressEvent(x=3, y=-4, pointer=0).
    String text(name);
    text += u"(x=";
    AppendNumber(text, x);
    text += u", y=";
    AppendNumber(text, y);
    text += u", pointer=";
    AppendNumber(text, pointer);
    text += u")";
    return text;
}

String FormatKeyEvent(const char16_t* name, int key)
{
    String text(name);
    text += u"(key=";
    AppendNumber(text, key);
    text += u")";
    return text;
}

} // namespace zo
