/*
 * Derives the layout id from which callbacks are set and runs them on request, an empty one
 * counting as nothing to do.
 */
#include "velmor/ui/DialogOptions.h"

#include "velmor/ui/UIEvents.h"

namespace velmor {
namespace ui {

// Reads the callbacks afresh on each call; an id fetched earlier does not follow later changes.
int32_t DialogOptions::GetLayoutScreen() const
{
    const bool confirm = mConfirmCallback != nullptr;
    const bool decline = mDeclineCallback != nullptr;
    if (confirm && decline)
        return kConfirmationDialogScreen;
    if (confirm)
        return mShowOkButton ? kNotificationOkDialogScreen : kNotificationDialogScreen;
    if (decline)
        return kNotificationCancelDialogScreen;
    if (mUpdateCallback)
        return kUpdateDialogScreen;
    return -1;
}

void DialogOptions::Confirm() const
{
    // Calling an empty std::function would throw.
    if (mConfirmCallback)
        mConfirmCallback();
}

void DialogOptions::Decline() const
{
    if (mDeclineCallback)
        mDeclineCallback();
}

bool DialogOptions::Update(const zo::Timestep& step) const
{
    return mUpdateCallback ? mUpdateCallback(step) : false;
}

} // namespace ui
} // namespace velmor
