#include <KorvMCore/input/VirtualKeyboardIosDelegate.h>

#include <KorvMCore/Message.h>
#include <KorvMCore/MessageIds.h>
#include <KorvMCore/input/IKeyListener.h>
#include <KorvMCore/input/InputServices.h>
#include <KorvMCore/system/CoreConfiguration.h>
#include <KorvMCore/system/ModuleTypeIds.h>
#include <KorvMessage/Server.h>
#include <plat/MainQueue.h>

namespace Korv {
namespace Plarn {

namespace {

const plat::TextFieldFrame kOffScreen{-100.0f, -100.0f, 50.0f, 50.0f};

} // namespace

VirtualKeyboardIosDelegate::VirtualKeyboardIosDelegate()
    : mTextField(kOffScreen)
{
    plat::TextFieldHandlers handlers;
    handlers.shouldChange = [this](size_t location, size_t length, const std::u16string& replacement) {
        return TextFieldShouldChangeCharacters(location, length, replacement);
    };
    handlers.didChange = [this] { TextFieldDidChange(); };
    handlers.shouldReturn = [this] { return TextFieldShouldReturn(); };
    handlers.didBeginEditing = [this] { TextFieldDidBeginEditing(); };
    handlers.keyboardWillShow = [this] { KeyboardWillShow(); };
    handlers.keyboardDidShow = [this] { KeyboardDidShow(); };
    handlers.keyboardWillHide = [this] { KeyboardWillHide(); };
    handlers.keyboardDidHide = [this] { KeyboardDidHide(); };
    mTextField.setHandlers(std::move(handlers));
    ClearText();
    mTextField.setSecureTextEntry(false);
    mTextField.setAutocorrection(false);
}

VirtualKeyboardIosDelegate::~VirtualKeyboardIosDelegate()
{
    mTextField.setHandlers(plat::TextFieldHandlers());
}

void VirtualKeyboardIosDelegate::SetVisible(bool visible)
{
    plat::MainQueue* queue = GetInputServices().mMainQueue;
    if (queue && !queue->isMainThread())
    {
        queue->runSync([this, visible] { SetVisibleSelector(visible); });
        return;
    }
    SetVisibleSelector(visible);
}

void VirtualKeyboardIosDelegate::SetVisibleSelector(bool visible)
{
    if (!visible)
    {
        mTextField.resignFirstResponder();
        return;
    }
    const IOSCoreConfiguration* config = GetCoreConfiguration();
    mTextField.addToContainer(config && config->IsAutorotateEnabled() ? kContainerRootView : kContainerKeyWindow);
    // The secure setting takes effect only on a field that is not being edited.
    mTextField.setEnabled(false);
    mTextField.setSecureTextEntry(mSecureInput);
    mTextField.setEnabled(true);
    mTextField.becomeFirstResponder();
}

void VirtualKeyboardIosDelegate::PostRawChar(char16_t character)
{
    if (!mDispatcher)
        return;
    MessageKeyChar* record = CreateMessage<MessageKeyChar>(mAllocator, "KorvMCore::VirtualKeyboardIosDelegate::MessageKeyChar");
    if (!record)
        return;
    record->SetSource(kModuleTypeIdVirtualKeyboard);
    record->mChar = character;
    mDispatcher->MessagePost(MessageIds::kRawKeyChar, record, 0);
}

void VirtualKeyboardIosDelegate::ClearText()
{
    mClearing = true;
    mTextField.setText(std::u16string(1, kPlaceholder));
    mClearing = false;
}

bool VirtualKeyboardIosDelegate::TextFieldShouldChangeCharacters(size_t, size_t, const std::u16string& replacement)
{
    for (char16_t unit : replacement)
        PostRawChar(unit);
    mTextReplaced = true;
    return true;
}

bool VirtualKeyboardIosDelegate::TextFieldShouldReturn()
{
    PostRawChar(kReturn);
    return true;
}

void VirtualKeyboardIosDelegate::TextFieldDidBeginEditing()
{
    // Shake-to-edit is a setting this platform's application object does not offer.
}

void VirtualKeyboardIosDelegate::TextFieldDidChange()
{
    if (!mClearing && mTextField.text().empty())
        PostRawChar(kBackspace);
    if (mTextReplaced)
    {
        mTextReplaced = false;
        ClearText();
    }
}

void VirtualKeyboardIosDelegate::KeyboardWillShow()
{
    PostChangingState(IKeyboardListener::kKeyboardWillShow);
}

void VirtualKeyboardIosDelegate::KeyboardWillHide()
{
    PostChangingState(IKeyboardListener::kKeyboardWillHide);
}

void VirtualKeyboardIosDelegate::PostChangingState(int32_t state)
{
    if (!mDispatcher)
        return;
    auto* record = CreateMessage<MessageKeyboardVisibilityChangingState>(
        mAllocator, "KorvMCore::VirtualKeyboardIosDelegate::MessageKeyboardVisibilityChangingState");
    if (!record)
        return;
    record->SetSource(kModuleTypeIdVirtualKeyboard);
    record->mChangingState = state;
    mDispatcher->MessagePost(MessageIds::kRawKeyboardVisibilityChanging, record, 0);
}

void VirtualKeyboardIosDelegate::KeyboardDidShow()
{
    mTextReplaced = false;
    PostToggle(MessageIds::kRawKeyboardVisibility, true);
}

void VirtualKeyboardIosDelegate::KeyboardDidHide()
{
    PostToggle(MessageIds::kRawKeyboardVisibility, false);
}

void VirtualKeyboardIosDelegate::PostToggle(uint32_t id, bool value)
{
    if (!mDispatcher)
        return;
    MessageToggle* record = CreateMessage<MessageToggle>(mAllocator, "KorvMCore::VirtualKeyboardIosDelegate::MessageToggle");
    if (!record)
        return;
    record->SetSource(kModuleTypeIdVirtualKeyboard);
    record->mValue = value;
    mDispatcher->MessagePost(id, record, 0);
}

} // namespace Plarn
} // namespace Korv
