#pragma once
// Drives the on-screen keyboard through a hidden text field and posts what the user types as
// raw characters (message 3, MessageKeyChar) and the keyboard's coming and going (messages 9
// and 0x40009), all with source 700.
//
// The field always holds the single character "_", so that every insertion and every
// deletion is an edit the field reports: an insertion posts its UTF-16 units in order, a
// deletion of the "_" posts a backspace (8), return posts 13; after each edit the "_" is put
// back.
//
// Threads: main thread; SetVisible may be called from any thread and moves there, waiting.

#include <KorvMCore/system/ISystem.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include <plat/TextField.h>

namespace Korv {
namespace Allocator {
class ICoreAllocator;
}
namespace Messaging {
class Server;
}

namespace Plarn {

class VirtualKeyboardIosDelegate
{
public:
    static constexpr char16_t kPlaceholder = u'_';
    static constexpr char16_t kBackspace = 8;
    static constexpr char16_t kReturn = 13;
    // Where the field is put to bring the keyboard up: the root view controller's view when
    // the interface rotates by itself (it takes the keyboard along), else the key window.
    static constexpr const char* kContainerRootView = "root view";
    static constexpr const char* kContainerKeyWindow = "key window";

    // Makes the field, off screen at (-100, -100), 50 by 50, autocorrection off.
    VirtualKeyboardIosDelegate();
    ~VirtualKeyboardIosDelegate();
    VirtualKeyboardIosDelegate(const VirtualKeyboardIosDelegate&) = delete;
    VirtualKeyboardIosDelegate& operator=(const VirtualKeyboardIosDelegate&) = delete;

    void SetAllocator(Allocator::ICoreAllocator* allocator) { mAllocator = allocator; }
    void SetDispatcher(Messaging::Server* dispatcher) { mDispatcher = dispatcher; }
    void SetSystem(ISystem* system) { mSystem = system; }
    // Applied at the next show.
    void SetSecureInput(bool secure) { mSecureInput = secure; }
    bool IsSecureInput() const { return mSecureInput; }

    void SetVisible(bool visible);
    // SetVisible on the main thread.
    void SetVisibleSelector(bool visible);
    void PostRawChar(char16_t character);
    void ClearText();

    // The field's callbacks.
    bool TextFieldShouldChangeCharacters(size_t location, size_t length, const std::u16string& replacement);
    bool TextFieldShouldReturn();
    void TextFieldDidBeginEditing();
    void TextFieldDidChange();
    void KeyboardWillShow();
    void KeyboardDidShow();
    void KeyboardWillHide();
    void KeyboardDidHide();

    plat::TextField& GetTextField() { return mTextField; }

private:
    void PostToggle(uint32_t id, bool value);
    void PostChangingState(int32_t state);

    plat::TextField mTextField;
    bool mSecureInput = false;
    Allocator::ICoreAllocator* mAllocator = nullptr;
    Messaging::Server* mDispatcher = nullptr;
    ISystem* mSystem = nullptr;
    // An edit replaced the text; the "_" goes back after the field reports the change.
    bool mTextReplaced = false;
    // The "_" is being put back: that change is no deletion.
    bool mClearing = false;
};

} // namespace Plarn
} // namespace Korv
