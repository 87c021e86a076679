#pragma once
// The one-time help pop-ups of the front end: a fixed table of 103 tips and the queue that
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
// Main thread. GetInstance() makes the process's manager on first use; the engine's shutdown
// pass destroys it.

#include "velmor/tips/PopUpTip.h"

#include <deque>
#include <memory>
#include <vector>

namespace zo {
class LayerStack;
}

namespace velmor {
namespace gamedata {
class ProgressionManager;
}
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
    // The table. Named after their ids (a blank becomes '_'); the ids are the names of stored
    // records and stay exactly as they are, with the blanks in the car-select ids and the
    // trailing blank of "RACER_TUTORIAL_ROADBLOCK_01 ". The two _SINGLE rows are the one-page
    // forms of the rank-15 chain heads, with the same ids: showing either records both.
    PopUpTip COP_TUTORIAL_EMP_01;
    PopUpTip COP_TUTORIAL_EMP_02;
    PopUpTip COP_TUTORIAL_EMP_03;
    PopUpTip COP_TUTORIAL_JAMMER_01;
    PopUpTip COP_TUTORIAL_JAMMER_02;
    PopUpTip COP_TUTORIAL_JAMMER_03;
    PopUpTip COP_TUTORIAL_JAMMER_04;
    PopUpTip COP_TUTORIAL_OILSLICK_01;
    PopUpTip COP_TUTORIAL_OILSLICK_02;
    PopUpTip COP_TUTORIAL_OVERDRIVE_01;
    PopUpTip COP_TUTORIAL_ROADBLOCK_01;
    PopUpTip COP_TUTORIAL_SPIKESTRIP_01;
    PopUpTip COP_TUTORIAL_SPIKESTRIP_02;
    PopUpTip COP_TUTORIAL_SPIKESTRIP_03;
    PopUpTip COP_TUTORIAL_SPIKESTRIP_04;
    PopUpTip COP_TUTORIAL_STEP_01;
    PopUpTip COP_TUTORIAL_STEP_02;
    PopUpTip COP_TUTORIAL_STEP_03;
    PopUpTip COP_TUTORIAL_STEP_04;
    PopUpTip COP_TUTORIAL_STEP_05;
    PopUpTip COP_TUTORIAL_STEP_06;
    PopUpTip COP_TUTORIAL_STEP_ESCAPE;
    PopUpTip RACER_TUTORIAL_EMP_01;
    PopUpTip RACER_TUTORIAL_EMP_02;
    PopUpTip RACER_TUTORIAL_EMP_03;
    PopUpTip RACER_TUTORIAL_EMP_04;
    PopUpTip RACER_TUTORIAL_EMP_05;
    PopUpTip RACER_TUTORIAL_JAMMER_01;
    PopUpTip RACER_TUTORIAL_JAMMER_02;
    PopUpTip RACER_TUTORIAL_JAMMER_03;
    PopUpTip RACER_TUTORIAL_OILSLICK_01;
    PopUpTip RACER_TUTORIAL_OILSLICK_02;
    PopUpTip RACER_TUTORIAL_OILSLICK_03;
    PopUpTip RACER_TUTORIAL_ROADBLOCK_01;
    PopUpTip RACER_TUTORIAL_ROADBLOCK_02;
    PopUpTip RACER_TUTORIAL_OVERDRIVE_01;
    PopUpTip RACER_TUTORIAL_SPIKESTRIP_01;
    PopUpTip RACER_TUTORIAL_STEP_01;
    PopUpTip RACER_TUTORIAL_STEP_02;
    PopUpTip RACER_TUTORIAL_STEP_03;
    PopUpTip RACER_TUTORIAL_STEP_04;
    PopUpTip RACER_TUTORIAL_STEP_05;
    PopUpTip TUTORIAL_CHOOSECAREER_03;
    PopUpTip TUTORIAL_ACHIEVEMENTS;
    PopUpTip TUTORIAL_CAR_SELECT_COP;
    PopUpTip TUTORIAL_CAR_SELECT_FREEVIEW_ALT;
    PopUpTip TUTORIAL_CAR_CUSTOMIZE_RACER;
    PopUpTip TUTORIAL_QUICKRACE;
    PopUpTip TUTORIAL_STATS;
    PopUpTip TUTORIAL_TIER_SELECT_01;
    PopUpTip TUTORIAL_TIER_SELECT_02;
    PopUpTip TUTORIAL_TIER_LOCKED;
    PopUpTip TUTORIAL_EVENT_LOCKED;
    PopUpTip TUTORIAL_EVENT_SELECT_01_02_COMBINED;
    PopUpTip TUTORIAL_MULTIPLAYER_01;
    PopUpTip TUTORIAL_MULTIPLAYER_02;
    PopUpTip TUTORIAL_EVENTRESULTS;
    PopUpTip TUTORIAL_FIRSTCAR_UNLOCKED;
    PopUpTip TUTORIAL_FIRSTRANK_UNLOCKED;
    PopUpTip TUTORIAL_TIER2_UNLOCKED_COP;
    PopUpTip TUTORIAL_TIER3_UNLOCKED_COP;
    PopUpTip TUTORIAL_TIER4_UNLOCKED_COP;
    PopUpTip TUTORIAL_TIER2_UNLOCKED_RACER;
    PopUpTip TUTORIAL_TIER3_UNLOCKED_RACER;
    PopUpTip TUTORIAL_TIER4_UNLOCKED_RACER;
    PopUpTip TUTORIAL_RACER_RANK15_ACHIEVED_01;
    PopUpTip TUTORIAL_RACER_RANK15_ACHIEVED_02;
    PopUpTip TUTORIAL_COP_RANK15_ACHIEVED_01;
    PopUpTip TUTORIAL_COP_RANK15_ACHIEVED_02;
    PopUpTip TUTORIAL_POWERUP_EMPTY;
    PopUpTip TUTORIAL_POWERUPS_RECHARGE_01;
    PopUpTip TUTORIAL_POWERUPS_RECHARGE_02;
    PopUpTip TUTORIAL_POWERUPS_RECHARGE_03;
    PopUpTip TUTORIAL_POWERUPS_RECHARGE_04;
    PopUpTip TUTORIAL_RANKPROGRESS_ALT_01;
    PopUpTip TUTORIAL_RANKPROGRESS_ALT_02;
    PopUpTip TUTORIAL_CRAQUEDOWN_01;
    PopUpTip TUTORIAL_CRAQUEDOWN_02;
    PopUpTip TUTORIAL_CRAQUEDOWN_03;
    PopUpTip TUTORIAL_APB_01;
    PopUpTip TUTORIAL_APB_02;
    PopUpTip TUTORIAL_RAPIDRESPONSE_01;
    PopUpTip TUTORIAL_RAPIDRESPONSE_02;
    PopUpTip TUTORIAL_ROADRACE_01;
    PopUpTip TUTORIAL_ROADRACE_02;
    PopUpTip TUTORIAL_SPEEDTRAP_01;
    PopUpTip TUTORIAL_SPEEDTRAP_02;
    PopUpTip TUTORIAL_SPEEDTRAP_03;
    PopUpTip TUTORIAL_ELIMINATOR_01;
    PopUpTip TUTORIAL_ELIMINATOR_02;
    PopUpTip UI_ACHIEVEMENTS_UNLOCKED_COP_01;
    PopUpTip UI_ACHIEVEMENTS_UNLOCKED_COP_02;
    PopUpTip UI_ACHIEVEMENTS_UNLOCKED_RACER_01;
    PopUpTip UI_ACHIEVEMENTS_UNLOCKED_RACER_02;
    PopUpTip UI_ACHIEVEMENTS_UNLOCKED_ALL;
    PopUpTip GEN_LOADING_TIP_12;
    PopUpTip GEN_LOADING_TIP_47;
    PopUpTip UI_COP_INTRO;
    PopUpTip UI_RACER_INTRO;
    PopUpTip UI_RACER_COMPLETE;
    PopUpTip UI_COP_COMPLETE;
    PopUpTip TUTORIAL_RACER_RANK15_ACHIEVED_01_SINGLE;
    PopUpTip TUTORIAL_COP_RANK15_ACHIEVED_01_SINGLE;
};

} // namespace tips
} // namespace velmor
