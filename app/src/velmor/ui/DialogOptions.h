#pragma once
// A modal dialog's description: the message (already localised), the callbacks and two flags.
// Which callbacks are set chooses the dialog's layout and buttons (GetLayoutScreen):
//
//   confirm  decline  update  OK button   layout id  input
//   set      set      any     any         53         "BTN_OK_GREEN" confirms, "BTN_CANCEL" declines
//   set      empty    any     true        54         "BTN_OK" confirms
//   set      empty    any     false       51         a release anywhere confirms
//   empty    set      any     any         55         "BTN_CANCEL" declines
//   empty    empty    set     any         52         none: the update callback closes it
//   empty    empty    empty   any         -1         none (the factory builds no dialog)
//
// Callers set the callbacks and mShowOkButton after construction. Main thread.

#include "zo/Forward.h"
#include "zo/String.h"

#include <cstdint>
#include <functional>

namespace velmor {
namespace ui {

class DialogOptions
{
public:
    DialogOptions(const zo::String& text, bool blocksUpdate) : mText(text), mBlocksUpdate(blocksUpdate) {}
    virtual ~DialogOptions() = default;

    int32_t GetLayoutScreen() const;
    void Confirm() const;
    void Decline() const;
    // The update callback's answer; false without one.
    bool Update(const zo::Timestep& step) const;

    zo::String mText;
    std::function<void()> mConfirmCallback;
    std::function<void()> mDeclineCallback;
    std::function<bool(const zo::Timestep&)> mUpdateCallback; // polled while active; true closes
    bool mShowOkButton = false;
    bool mBlocksUpdate; // the layers below stand still while the dialog is up
};

} // namespace ui
} // namespace velmor
