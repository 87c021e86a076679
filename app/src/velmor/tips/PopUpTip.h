#pragma once
// One one-time help pop-up: its id (also the name of its "shown" record in the save game),
// its text ids, how long it shows and the tip that follows it in its chain. Tips are members
// of the tip manager, which holds them by pointer: a tip is never copied or moved.
//
// Main thread.

#include "zo/String.h"

namespace velmor {
namespace tips {

class PopUpTipManager;

class PopUpTip
{
public:
    // Both register the tip with the manager. displayTime 0 or less: the Tweaks value
    // "Popup Tips/Display Time".
    PopUpTip(PopUpTipManager* manager, const zo::String& id, const zo::String& textID, PopUpTip* next,
             float displayTime);
    PopUpTip(PopUpTipManager* manager, const zo::String& id, const zo::String& textID, const zo::String& secondTextID,
             PopUpTip* next, float displayTime);

    PopUpTip(const PopUpTip&) = delete;
    PopUpTip& operator=(const PopUpTip&) = delete;

    // Whether the tip may be asked for: not queued in this run and not shown before.
    bool ShouldCheck() const;
    bool HasBeenDisplayed() const;
    // Queues the tip and the rest of its chain, in order.
    void Enqueue();
    // Records the tip as shown (in the save game, with the next save).
    void MarkAsDisplayed();

    PopUpTipManager* Manager;
    zo::String ID;
    zo::String TextID;
    zo::String SecondTextID; // empty for most; shown after the first text and an empty line
    PopUpTip* Next;          // the following tip of the chain, or null
    bool IsQueued = false;   // handed to the queue in this run, until recorded as shown
    float DisplayTime;       // seconds
};

} // namespace tips
} // namespace velmor
