/*
 * Models a text field's focus, on-screen keyboard state and text, reporting changes through
 * optional handlers. Edits are accepted only while the field is first responder, and typing and
 * deleting both go through edit.
 */
#include <plat/TextField.h>

namespace plat {

namespace {

void call(const std::function<void()>& f) {
    if (f)
        f();
}

} // namespace

bool TextField::becomeFirstResponder() {
    if (!mEnabled)
        return false;
    if (mFirstResponder)
        return true;
    // Set before any handler runs, so a handler that asks for focus again returns at the check
    // above.
    mFirstResponder = true;
    call(mHandlers.didBeginEditing);
    if (!mKeyboardVisible) {
        call(mHandlers.keyboardWillShow);
        mKeyboardVisible = true;
        ++mShowCount;
        call(mHandlers.keyboardDidShow);
    }
    return true;
}

bool TextField::resignFirstResponder() {
    if (!mFirstResponder)
        return false;
    mFirstResponder = false;
    if (mKeyboardVisible) {
        call(mHandlers.keyboardWillHide);
        mKeyboardVisible = false;
        call(mHandlers.keyboardDidHide);
    }
    return true;
}

bool TextField::edit(size_t location, size_t length, const std::u16string& replacement) {
    if (!mFirstResponder)
        return false;
    // Without this handler every edit is allowed.
    if (mHandlers.shouldChange && !mHandlers.shouldChange(location, length, replacement))
        return false;
    // The handler may have set the text meanwhile; the edit applies to what is there now.
    if (location > mText.size())
        location = mText.size();
    // A length running past the end is cut by replace; only a location past the end would throw.
    mText.replace(location, length, replacement);
    call(mHandlers.didChange);
    return true;
}

bool TextField::type(const std::u16string& text) {
    if (text.empty())
        return false;
    return edit(mText.size(), 0, text);
}

bool TextField::deleteBackward() {
    if (mText.empty())
        return false;
    return edit(mText.size() - 1, 1, std::u16string());
}

// True says the field had focus, not what the handler decided.
bool TextField::pressReturn() {
    if (!mFirstResponder)
        return false;
    if (mHandlers.shouldReturn)
        mHandlers.shouldReturn();
    return true;
}

} // namespace plat
