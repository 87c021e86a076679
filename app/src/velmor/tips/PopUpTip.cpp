/*
 * Passes a tip's queueing and its "shown" record on to the manager, which finds the record by ID,
 * so tips with the same ID share one. IsQueued is the only state changed here.
 */
#include "velmor/tips/PopUpTip.h"

#include "velmor/tips/PopUpTipManager.h"

namespace velmor {
namespace tips {

PopUpTip::PopUpTip(PopUpTipManager* manager, const zo::String& id, const zo::String& textID, PopUpTip* next,
                   float displayTime)
    : PopUpTip(manager, id, textID, zo::String(), next, displayTime)
{
}

PopUpTip::PopUpTip(PopUpTipManager* manager, const zo::String& id, const zo::String& textID,
                   const zo::String& secondTextID, PopUpTip* next, float displayTime)
    : Manager(manager), ID(id), TextID(textID), SecondTextID(secondTextID), Next(next), DisplayTime(displayTime)
{
    Manager->RegisterTip(this);
}

bool PopUpTip::ShouldCheck() const
{
    return !IsQueued && !HasBeenDisplayed();
}

bool PopUpTip::HasBeenDisplayed() const
{
    return Manager->HasTipBeenDisplayed(ID);
}

void PopUpTip::Enqueue()
{
    Manager->Enqueue(this);
    if (Next != nullptr)
        Next->Enqueue();
    // Set even when the manager has dropped the tip because tips are switched off, so ShouldCheck
    // refuses it from now on.
    IsQueued = true;
}

void PopUpTip::MarkAsDisplayed()
{
    Manager->MarkTipAsDisplayed(ID);
    IsQueued = false;
}

} // namespace tips
} // namespace velmor
