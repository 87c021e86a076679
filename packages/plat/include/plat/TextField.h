#pragma once
// A text field that the on-screen keyboard types into, with the keyboard itself: the field
// brings the keyboard up when it becomes the first responder and takes it down when it
// resigns. Typing, deleting, pasting and return are test injections, and reach the field only
// while it is the first responder. Text is UTF-16, as the shell's characters are.
//
// Callbacks run synchronously inside the call that causes them. Main thread only.

#include <cstddef>
#include <functional>
#include <string>

namespace plat {

struct TextFieldFrame {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

struct TextFieldHandlers {
    // Asked before the user's edit replaces [location, location + length) by replacement;
    // false refuses the edit. Absent: every edit is allowed.
    std::function<bool(size_t location, size_t length, const std::u16string& replacement)> shouldChange;
    // After an edit by the user (never after setText).
    std::function<void()> didChange;
    // The return key; the answer is the field's business only.
    std::function<bool()> shouldReturn;
    std::function<void()> didBeginEditing;
    std::function<void()> keyboardWillShow;
    std::function<void()> keyboardDidShow;
    std::function<void()> keyboardWillHide;
    std::function<void()> keyboardDidHide;
};

class TextField {
public:
    TextField() = default;
    explicit TextField(const TextFieldFrame& frame) : mFrame(frame) {}

    void setHandlers(TextFieldHandlers handlers) { mHandlers = std::move(handlers); }

    // Programmatic text: no callback.
    void setText(std::u16string text) { mText = std::move(text); }
    const std::u16string& text() const { return mText; }

    const TextFieldFrame& frame() const { return mFrame; }

    void setSecureTextEntry(bool secure) { mSecure = secure; }
    bool isSecureTextEntry() const { return mSecure; }
    void setAutocorrection(bool on) { mAutocorrection = on; }
    bool autocorrection() const { return mAutocorrection; }
    // A disabled field cannot become the first responder.
    void setEnabled(bool enabled) { mEnabled = enabled; }
    bool isEnabled() const { return mEnabled; }

    // The view the field was put in ("" when none); putting it in again moves it.
    void addToContainer(std::string container) { mContainer = std::move(container); }
    const std::string& container() const { return mContainer; }

    // Brings the keyboard up (will show, did show) unless it is up. False for a disabled
    // field.
    bool becomeFirstResponder();
    // Takes the keyboard down (will hide, did hide). False when the field was not the first
    // responder.
    bool resignFirstResponder();
    bool isFirstResponder() const { return mFirstResponder; }
    bool isKeyboardVisible() const { return mKeyboardVisible; }

    // The user's edits at the end of the text: typing (or pasting) inserts the text as one
    // edit, delete removes the last code unit (nothing on an empty field), return asks
    // shouldReturn. False when the field is not the first responder or the edit was refused.
    bool type(const std::u16string& text);
    bool deleteBackward();
    bool pressReturn();
    // The user dismisses the keyboard: the field resigns.
    bool dismissKeyboard() { return resignFirstResponder(); }

    // How many times the keyboard came up.
    size_t showCount() const { return mShowCount; }

private:
    bool edit(size_t location, size_t length, const std::u16string& replacement);

    TextFieldHandlers mHandlers;
    TextFieldFrame mFrame;
    std::u16string mText;
    std::string mContainer;
    bool mSecure = false;
    bool mAutocorrection = true;
    bool mEnabled = true;
    bool mFirstResponder = false;
    bool mKeyboardVisible = false;
    size_t mShowCount = 0;
};

} // namespace plat
