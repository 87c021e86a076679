#pragma once
// The one-time help pop-ups of the front end: a fixed table of 103 tips (PopUpTips.table, made
// into the members and the constructor at build time) and the queue that
// shows them one at a time on the tip screen (screen 58). A screen or a progression check
// asks for a tip (when its ShouldCheck() holds, its Enqueue()); the manager queues it with the
// rest of its chain, shows the chain's tips one after another, and when the chain's last tip
// is dismissed records every tip of the chain as shown, so that it does not come back until
// the progression is reset. A chain cut short (the application left) starts again from its
// head the next time it is asked for.
//
// The tip screen reads CurrentTip when it comes in and calls OnCurrentTipDismissed when the
// tip's time is up or the player lifts a finger; then it shows CurrentTip, if there is one
// again, or goes. The back button does nothing while a tip is current.
//
// Main thread. The manager is a part of the process context (kPopUpTipManagerSlot), which
// makes and destroys it; GetInstance() reads the current context's.

#include "velmor/gamedata/GamedataForward.h"
#include "velmor/tips/PopUpTip.h"
#include "zo/Forward.h"
#include "zo/ProcessContext.h"

#include <deque>
#include <memory>
#include <vector>

namespace velmor {
namespace tips {

class PopUpTipManager
{
public:
    static PopUpTipManager* GetInstance();

    // Builds and registers the table.
    PopUpTipManager();
    ~PopUpTipManager();

    PopUpTipManager(const PopUpTipManager&) = delete;
    PopUpTipManager& operator=(const PopUpTipManager&) = delete;

    // Where the "shown" records are kept, and the layer stack the tip screen goes on; set by
    // the start-up. Without a progression no tip counts as shown and nothing is recorded.
    void SetProgression(const std::shared_ptr<gamedata::ProgressionManager>& progression);
    void SetLayerStack(zo::LayerStack* layerStack);
    zo::LayerStack* GetLayerStack() const { return m_LayerStack; }

    // Appends the tip and shows the first waiting tip if none is showing. While the developer
    // switch "Tutorial/Show Tips" is off the tip is dropped.
    void Enqueue(PopUpTip* tip);
    // One tip at a time: makes the first waiting tip that was never shown current and shows
    // it; tips shown in the meantime are dropped from the front.
    void DisplayFirstTip();
    // Puts the tip screen up unless it is up already. When the screen cannot be made (its
    // layouts are not loaded) nothing is pushed: the tip stays waiting, and nothing is current.
    void DisplayTip(PopUpTip* tip);
    // The current tip is done: the next tip of its chain becomes current; after the chain's
    // last tip the whole chain is recorded and the next waiting tip comes.
    void OnCurrentTipDismissed();
    void RegisterTip(PopUpTip* tip);
    // The progression's reset: the records went with it; nothing else to do.
    void Reset();

    bool HasTipBeenDisplayed(const zo::String& tipID) const;
    void MarkTipAsDisplayed(const zo::String& tipID);

    // The tip on screen, first in the queue while it shows; null when none.
    PopUpTip* CurrentTip = nullptr;

    const std::deque<PopUpTip*>& GetQueue() const { return m_Queue; }
    const std::vector<PopUpTip*>& GetRegisteredTips() const { return m_RegisteredTips; }
    bool IsTipScreenShown() const { return m_IsTipScreenShown; }

private:
    std::deque<PopUpTip*> m_Queue;
    std::vector<PopUpTip*> m_RegisteredTips; // every tip, in table order
    bool m_IsTipScreenShown = false;
    PopUpTip* m_ChainHead = nullptr; // the first tip of the chain on screen
    std::weak_ptr<gamedata::ProgressionManager> m_Progression;
    zo::LayerStack* m_LayerStack = nullptr;

public:
    // The table (PopUpTips.table): a member per tip, named after its id (a blank becomes '_');
    // the ids are the names of stored records and stay exactly as they are.
#include "velmor/tips/PopUpTipMembers.inc"
};

inline constinit const zo::ProcessSlot<PopUpTipManager> kPopUpTipManagerSlot{"pop-up tips", "main thread"};

} // namespace tips
} // namespace velmor
