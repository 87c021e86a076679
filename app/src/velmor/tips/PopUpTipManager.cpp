#include "velmor/tips/PopUpTipManager.h"

#include "general/ui/ScreenFactory.h"
#include "velmor/debug/DebugOptions.h"
#include "velmor/gamedata/ProgressionManager.h"
#include "zo/Layer.h"
#include "zo/LayerStack.h"
#include "zo/SystemShutdownItem.h"
#include "zo/log/Log.h"

namespace velmor {
namespace tips {

namespace {

// The screen table's pop-up tip.
constexpr int32_t kPopupTipScreen = 58;

// Main thread only.
zo::log::LogBuffer s_Error(u"tips/error", &zo::log::error, true, false);

} // namespace

PopUpTipManager* PopUpTipManager::GetInstance()
{
    static zo::SystemShutdownPointer<PopUpTipManager> holder(new PopUpTipManager(), "PopUpTipManager");
    return holder.Get();
}

// Follow-ups are named before they are built; only their addresses are taken here.
PopUpTipManager::PopUpTipManager()
    : // id, text id, [second text id,] follow-up, display time
      COP_TUTORIAL_EMP_01(this, u"COP_TUTORIAL_EMP_01", u"COP_TUTORIAL_EMP_01", &COP_TUTORIAL_EMP_02, 0.0f),
      COP_TUTORIAL_EMP_02(this, u"COP_TUTORIAL_EMP_02", u"COP_TUTORIAL_EMP_02", nullptr, 0.0f),
      COP_TUTORIAL_EMP_03(this, u"COP_TUTORIAL_EMP_03", u"COP_TUTORIAL_EMP_03", nullptr, 0.0f),
      COP_TUTORIAL_JAMMER_01(this, u"COP_TUTORIAL_JAMMER_01", u"COP_TUTORIAL_JAMMER_01", nullptr, 0.0f),
      COP_TUTORIAL_JAMMER_02(this, u"COP_TUTORIAL_JAMMER_02", u"COP_TUTORIAL_JAMMER_02", nullptr, 0.0f),
      COP_TUTORIAL_JAMMER_03(this, u"COP_TUTORIAL_JAMMER_03", u"COP_TUTORIAL_JAMMER_03", nullptr, 0.0f),
      COP_TUTORIAL_JAMMER_04(this, u"COP_TUTORIAL_JAMMER_04", u"COP_TUTORIAL_JAMMER_04", nullptr, 0.0f),
      COP_TUTORIAL_OILSLICK_01(this, u"COP_TUTORIAL_OILSLICK_01", u"COP_TUTORIAL_OILSLICK_01", &COP_TUTORIAL_OILSLICK_02, 0.0f),
      COP_TUTORIAL_OILSLICK_02(this, u"COP_TUTORIAL_OILSLICK_02", u"COP_TUTORIAL_OILSLICK_02", nullptr, 0.0f),
      COP_TUTORIAL_OVERDRIVE_01(this, u"COP_TUTORIAL_OVERDRIVE_01", u"COP_TUTORIAL_OVERDRIVE_01", nullptr, 0.0f),
      COP_TUTORIAL_ROADBLOCK_01(this, u"COP_TUTORIAL_ROADBLOCK_01", u"COP_TUTORIAL_ROADBLOCK_01", nullptr, 0.0f),
      COP_TUTORIAL_SPIKESTRIP_01(this, u"COP_TUTORIAL_SPIKESTRIP_01", u"COP_TUTORIAL_SPIKESTRIP_01", &COP_TUTORIAL_SPIKESTRIP_02, 0.0f),
      COP_TUTORIAL_SPIKESTRIP_02(this, u"COP_TUTORIAL_SPIKESTRIP_02", u"COP_TUTORIAL_SPIKESTRIP_02", nullptr, 0.0f),
      COP_TUTORIAL_SPIKESTRIP_03(this, u"COP_TUTORIAL_SPIKESTRIP_03", u"COP_TUTORIAL_SPIKESTRIP_03", nullptr, 0.0f),
      COP_TUTORIAL_SPIKESTRIP_04(this, u"COP_TUTORIAL_SPIKESTRIP_04", u"COP_TUTORIAL_SPIKESTRIP_04", nullptr, 0.0f),
      COP_TUTORIAL_STEP_01(this, u"COP_TUTORIAL_STEP_01", u"COP_TUTORIAL_STEP_01", &COP_TUTORIAL_STEP_02, 0.0f),
      COP_TUTORIAL_STEP_02(this, u"COP_TUTORIAL_STEP_02", u"COP_TUTORIAL_STEP_02", &COP_TUTORIAL_STEP_03, 0.0f),
      COP_TUTORIAL_STEP_03(this, u"COP_TUTORIAL_STEP_03", u"COP_TUTORIAL_STEP_03", &COP_TUTORIAL_STEP_04, 0.0f),
      COP_TUTORIAL_STEP_04(this, u"COP_TUTORIAL_STEP_04", u"COP_TUTORIAL_STEP_04", &COP_TUTORIAL_STEP_05, 0.0f),
      COP_TUTORIAL_STEP_05(this, u"COP_TUTORIAL_STEP_05", u"COP_TUTORIAL_STEP_05", &COP_TUTORIAL_STEP_06, 0.0f),
      COP_TUTORIAL_STEP_06(this, u"COP_TUTORIAL_STEP_06", u"COP_TUTORIAL_STEP_06", nullptr, 0.0f),
      COP_TUTORIAL_STEP_ESCAPE(this, u"COP_TUTORIAL_STEP_ESCAPE", u"COP_TUTORIAL_STEP_ESCAPE", nullptr, 0.0f),
      RACER_TUTORIAL_EMP_01(this, u"RACER_TUTORIAL_EMP_01", u"RACER_TUTORIAL_EMP_01", nullptr, 0.0f),
      RACER_TUTORIAL_EMP_02(this, u"RACER_TUTORIAL_EMP_02", u"RACER_TUTORIAL_EMP_02", nullptr, 0.0f),
      RACER_TUTORIAL_EMP_03(this, u"RACER_TUTORIAL_EMP_03", u"RACER_TUTORIAL_EMP_03", nullptr, 0.0f),
      RACER_TUTORIAL_EMP_04(this, u"RACER_TUTORIAL_EMP_04", u"RACER_TUTORIAL_EMP_04", nullptr, 0.0f),
      RACER_TUTORIAL_EMP_05(this, u"RACER_TUTORIAL_EMP_05", u"RACER_TUTORIAL_EMP_05", nullptr, 0.0f),
      RACER_TUTORIAL_JAMMER_01(this, u"RACER_TUTORIAL_JAMMER_01", u"RACER_TUTORIAL_JAMMER_01", &RACER_TUTORIAL_JAMMER_02, 0.0f),
      RACER_TUTORIAL_JAMMER_02(this, u"RACER_TUTORIAL_JAMMER_02", u"RACER_TUTORIAL_JAMMER_02", nullptr, 0.0f),
      RACER_TUTORIAL_JAMMER_03(this, u"RACER_TUTORIAL_JAMMER_03", u"RACER_TUTORIAL_JAMMER_03", nullptr, 0.0f),
      RACER_TUTORIAL_OILSLICK_01(this, u"RACER_TUTORIAL_OILSLICK_01", u"RACER_TUTORIAL_OILSLICK_01", nullptr, 0.0f),
      RACER_TUTORIAL_OILSLICK_02(this, u"RACER_TUTORIAL_OILSLICK_02", u"RACER_TUTORIAL_OILSLICK_02", nullptr, 0.0f),
      RACER_TUTORIAL_OILSLICK_03(this, u"RACER_TUTORIAL_OILSLICK_03", u"RACER_TUTORIAL_OILSLICK_03", nullptr, 0.0f),
      RACER_TUTORIAL_ROADBLOCK_01(this, u"RACER_TUTORIAL_ROADBLOCK_01 ", u"RACER_TUTORIAL_ROADBLOCK_01 ", nullptr, 0.0f),
      RACER_TUTORIAL_ROADBLOCK_02(this, u"RACER_TUTORIAL_ROADBLOCK_02", u"RACER_TUTORIAL_ROADBLOCK_02", nullptr, 0.0f),
      RACER_TUTORIAL_OVERDRIVE_01(this, u"RACER_TUTORIAL_OVERDRIVE_01", u"RACER_TUTORIAL_OVERDRIVE_01", nullptr, 0.0f),
      RACER_TUTORIAL_SPIKESTRIP_01(this, u"RACER_TUTORIAL_SPIKESTRIP_01", u"RACER_TUTORIAL_SPIKESTRIP_01", nullptr, 0.0f),
      RACER_TUTORIAL_STEP_01(this, u"RACER_TUTORIAL_STEP_01", u"RACER_TUTORIAL_STEP_01", &RACER_TUTORIAL_STEP_02, 0.0f),
      RACER_TUTORIAL_STEP_02(this, u"RACER_TUTORIAL_STEP_02", u"RACER_TUTORIAL_STEP_02", &RACER_TUTORIAL_STEP_03, 0.0f),
      RACER_TUTORIAL_STEP_03(this, u"RACER_TUTORIAL_STEP_03", u"RACER_TUTORIAL_STEP_03", nullptr, 0.0f),
      RACER_TUTORIAL_STEP_04(this, u"RACER_TUTORIAL_STEP_04", u"RACER_TUTORIAL_STEP_04", &RACER_TUTORIAL_STEP_05, 0.0f),
      RACER_TUTORIAL_STEP_05(this, u"RACER_TUTORIAL_STEP_05", u"RACER_TUTORIAL_STEP_05", nullptr, 0.0f),
      TUTORIAL_CHOOSECAREER_03(this, u"TUTORIAL_CHOOSECAREER_03", u"TUTORIAL_CHOOSECAREER_03", nullptr, 0.0f),
      TUTORIAL_ACHIEVEMENTS(this, u"TUTORIAL_ACHIEVEMENTS", u"TUTORIAL_ACHIEVEMENTS", nullptr, 0.0f),
      TUTORIAL_CAR_SELECT_COP(this, u"TUTORIAL_CAR SELECT_COP", u"TUTORIAL_CAR SELECT_COP", u"TUTORIAL_CAR SELECT_FREEVIEW_ALT", nullptr, 0.0f),
      TUTORIAL_CAR_SELECT_FREEVIEW_ALT(this, u"TUTORIAL_CAR SELECT_FREEVIEW_ALT", u"TUTORIAL_CAR SELECT_FREEVIEW_ALT", nullptr, 0.0f),
      TUTORIAL_CAR_CUSTOMIZE_RACER(this, u"TUTORIAL_CAR CUSTOMIZE_RACER", u"TUTORIAL_CAR CUSTOMIZE_RACER", nullptr, 0.0f),
      TUTORIAL_QUICKRACE(this, u"TUTORIAL_QUICKRACE", u"TUTORIAL_QUICKRACE", nullptr, 0.0f),
      TUTORIAL_STATS(this, u"TUTORIAL_STATS", u"TUTORIAL_STATS", nullptr, 0.0f),
      TUTORIAL_TIER_SELECT_01(this, u"TUTORIAL_TIER_SELECT_01", u"TUTORIAL_TIER_SELECT_01", u"TUTORIAL_TIER_SELECT_02", nullptr, 0.0f),
      TUTORIAL_TIER_SELECT_02(this, u"TUTORIAL_TIER_SELECT_02", u"TUTORIAL_TIER_SELECT_02", nullptr, 0.0f),
      TUTORIAL_TIER_LOCKED(this, u"TUTORIAL_TIER_LOCKED", u"TUTORIAL_TIER_LOCKED", nullptr, 0.0f),
      TUTORIAL_EVENT_LOCKED(this, u"TUTORIAL_EVENT_LOCKED", u"TUTORIAL_EVENT_LOCKED", nullptr, 0.0f),
      TUTORIAL_EVENT_SELECT_01_02_COMBINED(this, u"TUTORIAL_EVENT_SELECT_01_02_COMBINED", u"TUTORIAL_EVENT_SELECT_01_02_COMBINED", nullptr, 5.5f),
      TUTORIAL_MULTIPLAYER_01(this, u"TUTORIAL_MULTIPLAYER_01", u"TUTORIAL_MULTIPLAYER_01", u"TUTORIAL_MULTIPLAYER_02", nullptr, 0.0f),
      TUTORIAL_MULTIPLAYER_02(this, u"TUTORIAL_MULTIPLAYER_02", u"TUTORIAL_MULTIPLAYER_02", nullptr, 0.0f),
      TUTORIAL_EVENTRESULTS(this, u"TUTORIAL_EVENTRESULTS", u"TUTORIAL_EVENTRESULTS", nullptr, 0.0f),
      TUTORIAL_FIRSTCAR_UNLOCKED(this, u"TUTORIAL_FIRSTCAR_UNLOCKED", u"TUTORIAL_FIRSTCAR_UNLOCKED", nullptr, 0.0f),
      TUTORIAL_FIRSTRANK_UNLOCKED(this, u"TUTORIAL_FIRSTRANK_UNLOCKED", u"TUTORIAL_FIRSTRANK_UNLOCKED", nullptr, 0.0f),
      TUTORIAL_TIER2_UNLOCKED_COP(this, u"TUTORIAL_TIER2_UNLOCKED_COP", u"TUTORIAL_TIER2_UNLOCKED", nullptr, 0.0f),
      TUTORIAL_TIER3_UNLOCKED_COP(this, u"TUTORIAL_TIER3_UNLOCKED_COP", u"TUTORIAL_TIER3_UNLOCKED", nullptr, 0.0f),
      TUTORIAL_TIER4_UNLOCKED_COP(this, u"TUTORIAL_TIER4_UNLOCKED_COP", u"TUTORIAL_TIER4_UNLOCKED", nullptr, 0.0f),
      TUTORIAL_TIER2_UNLOCKED_RACER(this, u"TUTORIAL_TIER2_UNLOCKED_RACER", u"TUTORIAL_TIER2_UNLOCKED_RACER", nullptr, 0.0f),
      TUTORIAL_TIER3_UNLOCKED_RACER(this, u"TUTORIAL_TIER3_UNLOCKED_RACER", u"TUTORIAL_TIER3_UNLOCKED_RACER", nullptr, 0.0f),
      TUTORIAL_TIER4_UNLOCKED_RACER(this, u"TUTORIAL_TIER4_UNLOCKED_RACER", u"TUTORIAL_TIER4_UNLOCKED_RACER", nullptr, 0.0f),
      TUTORIAL_RACER_RANK15_ACHIEVED_01(this, u"TUTORIAL_RACER_RANK15_ACHIEVED_01", u"TUTORIAL_RACER_RANK15_ACHIEVED_01", &TUTORIAL_RACER_RANK15_ACHIEVED_02, 0.0f),
      TUTORIAL_RACER_RANK15_ACHIEVED_02(this, u"TUTORIAL_RACER_RANK15_ACHIEVED_02", u"TUTORIAL_RACER_RANK15_ACHIEVED_02", nullptr, 0.0f),
      TUTORIAL_COP_RANK15_ACHIEVED_01(this, u"TUTORIAL_COP_RANK15_ACHIEVED_01", u"TUTORIAL_COP_RANK15_ACHIEVED_01", &TUTORIAL_COP_RANK15_ACHIEVED_02, 0.0f),
      TUTORIAL_COP_RANK15_ACHIEVED_02(this, u"TUTORIAL_COP_RANK15_ACHIEVED_02", u"TUTORIAL_COP_RANK15_ACHIEVED_02", nullptr, 0.0f),
      TUTORIAL_POWERUP_EMPTY(this, u"TUTORIAL_POWERUP_EMPTY", u"TUTORIAL_POWERUP_EMPTY", &TUTORIAL_POWERUPS_RECHARGE_01, 0.0f),
      TUTORIAL_POWERUPS_RECHARGE_01(this, u"TUTORIAL_POWERUPS_RECHARGE_01", u"TUTORIAL_POWERUPS_RECHARGE_01", &TUTORIAL_POWERUPS_RECHARGE_02, 0.0f),
      TUTORIAL_POWERUPS_RECHARGE_02(this, u"TUTORIAL_POWERUPS_RECHARGE_02", u"TUTORIAL_POWERUPS_RECHARGE_02", &TUTORIAL_POWERUPS_RECHARGE_03, 0.0f),
      TUTORIAL_POWERUPS_RECHARGE_03(this, u"TUTORIAL_POWERUPS_RECHARGE_03", u"TUTORIAL_POWERUPS_RECHARGE_03", &TUTORIAL_POWERUPS_RECHARGE_04, 0.0f),
      TUTORIAL_POWERUPS_RECHARGE_04(this, u"TUTORIAL_POWERUPS_RECHARGE_04", u"TUTORIAL_POWERUPS_RECHARGE_04", nullptr, 0.0f),
      TUTORIAL_RANKPROGRESS_ALT_01(this, u"TUTORIAL_RANKPROGRESS_ALT_01", u"TUTORIAL_RANKPROGRESS_ALT_01", &TUTORIAL_RANKPROGRESS_ALT_02, 0.0f),
      TUTORIAL_RANKPROGRESS_ALT_02(this, u"TUTORIAL_RANKPROGRESS_ALT_02", u"TUTORIAL_RANKPROGRESS_ALT_02", nullptr, 0.0f),
      TUTORIAL_CRAQUEDOWN_01(this, u"TUTORIAL_CRAQUEDOWN_01", u"TUTORIAL_CRAQUEDOWN_01", &TUTORIAL_CRAQUEDOWN_02, 0.0f),
      TUTORIAL_CRAQUEDOWN_02(this, u"TUTORIAL_CRAQUEDOWN_02", u"TUTORIAL_CRAQUEDOWN_02", &TUTORIAL_CRAQUEDOWN_03, 0.0f),
      TUTORIAL_CRAQUEDOWN_03(this, u"TUTORIAL_CRAQUEDOWN_03", u"TUTORIAL_CRAQUEDOWN_03", nullptr, 0.0f),
      TUTORIAL_APB_01(this, u"TUTORIAL_APB_01", u"TUTORIAL_APB_01", &TUTORIAL_APB_02, 0.0f),
      TUTORIAL_APB_02(this, u"TUTORIAL_APB_02", u"TUTORIAL_APB_02", nullptr, 0.0f),
      TUTORIAL_RAPIDRESPONSE_01(this, u"TUTORIAL_RAPIDRESPONSE_01", u"TUTORIAL_RAPIDRESPONSE_01", &TUTORIAL_RAPIDRESPONSE_02, 0.0f),
      TUTORIAL_RAPIDRESPONSE_02(this, u"TUTORIAL_RAPIDRESPONSE_02", u"TUTORIAL_RAPIDRESPONSE_02", nullptr, 0.0f),
      TUTORIAL_ROADRACE_01(this, u"TUTORIAL_ROADRACE_01", u"TUTORIAL_ROADRACE_01", &TUTORIAL_ROADRACE_02, 0.0f),
      TUTORIAL_ROADRACE_02(this, u"TUTORIAL_ROADRACE_02", u"TUTORIAL_ROADRACE_02", nullptr, 0.0f),
      TUTORIAL_SPEEDTRAP_01(this, u"TUTORIAL_SPEEDTRAP_01", u"TUTORIAL_SPEEDTRAP_01", &TUTORIAL_SPEEDTRAP_02, 0.0f),
      TUTORIAL_SPEEDTRAP_02(this, u"TUTORIAL_SPEEDTRAP_02", u"TUTORIAL_SPEEDTRAP_02", &TUTORIAL_SPEEDTRAP_03, 0.0f),
      TUTORIAL_SPEEDTRAP_03(this, u"TUTORIAL_SPEEDTRAP_03", u"TUTORIAL_SPEEDTRAP_03", nullptr, 0.0f),
      TUTORIAL_ELIMINATOR_01(this, u"TUTORIAL_ELIMINATOR_01", u"TUTORIAL_ELIMINATOR_01", &TUTORIAL_ELIMINATOR_02, 0.0f),
      TUTORIAL_ELIMINATOR_02(this, u"TUTORIAL_ELIMINATOR_02", u"TUTORIAL_ELIMINATOR_02", nullptr, 0.0f),
      UI_ACHIEVEMENTS_UNLOCKED_COP_01(this, u"UI_ACHIEVEMENTS_UNLOCKED_COP_01", u"UI_ACHIEVEMENTS_UNLOCKED_COP_01", &UI_ACHIEVEMENTS_UNLOCKED_COP_02, 0.0f),
      UI_ACHIEVEMENTS_UNLOCKED_COP_02(this, u"UI_ACHIEVEMENTS_UNLOCKED_COP_02", u"UI_ACHIEVEMENTS_UNLOCKED_COP_02", nullptr, 0.0f),
      UI_ACHIEVEMENTS_UNLOCKED_RACER_01(this, u"UI_ACHIEVEMENTS_UNLOCKED_RACER_01", u"UI_ACHIEVEMENTS_UNLOCKED_RACER_01", &UI_ACHIEVEMENTS_UNLOCKED_RACER_02, 0.0f),
      UI_ACHIEVEMENTS_UNLOCKED_RACER_02(this, u"UI_ACHIEVEMENTS_UNLOCKED_RACER_02", u"UI_ACHIEVEMENTS_UNLOCKED_RACER_02", nullptr, 0.0f),
      UI_ACHIEVEMENTS_UNLOCKED_ALL(this, u"UI_ACHIEVEMENTS_UNLOCKED_ALL", u"UI_ACHIEVEMENTS_UNLOCKED_ALL", nullptr, 0.0f),
      GEN_LOADING_TIP_12(this, u"GEN_LOADING_TIP_12", u"GEN_LOADING_TIP_12", nullptr, 0.0f),
      GEN_LOADING_TIP_47(this, u"GEN_LOADING_TIP_47", u"GEN_LOADING_TIP_47", nullptr, 0.0f),
      UI_COP_INTRO(this, u"UI_COP_INTRO", u"UI_COP_INTRO", nullptr, 6.0f),
      UI_RACER_INTRO(this, u"UI_RACER_INTRO", u"UI_RACER_INTRO", nullptr, 6.0f),
      UI_RACER_COMPLETE(this, u"UI_RACER_COMPLETE", u"UI_RACER_COMPLETE", nullptr, 0.0f),
      UI_COP_COMPLETE(this, u"UI_COP_COMPLETE", u"UI_COP_COMPLETE", nullptr, 0.0f),
      TUTORIAL_RACER_RANK15_ACHIEVED_01_SINGLE(this, u"TUTORIAL_RACER_RANK15_ACHIEVED_01", u"TUTORIAL_RACER_RANK15_ACHIEVED_01", nullptr, 0.0f),
      TUTORIAL_COP_RANK15_ACHIEVED_01_SINGLE(this, u"TUTORIAL_COP_RANK15_ACHIEVED_01", u"TUTORIAL_COP_RANK15_ACHIEVED_01", nullptr, 0.0f)
{
}

PopUpTipManager::~PopUpTipManager() = default;

void PopUpTipManager::SetProgression(const std::shared_ptr<gamedata::ProgressionManager>& progression)
{
    m_Progression = progression;
}

void PopUpTipManager::SetLayerStack(zo::LayerStack* layerStack)
{
    m_LayerStack = layerStack;
}

void PopUpTipManager::Enqueue(PopUpTip* tip)
{
    const debug::DebugOptions* options = debug::DebugOptions::GetInstance();
    if (options != nullptr && !options->TutorialShowTips)
        return;
    m_Queue.push_back(tip);
    DisplayFirstTip();
}

void PopUpTipManager::DisplayFirstTip()
{
    if (CurrentTip != nullptr)
        return;
    while (!m_Queue.empty())
    {
        CurrentTip = m_Queue.front();
        if (!CurrentTip->HasBeenDisplayed())
        {
            m_ChainHead = CurrentTip;
            DisplayTip(CurrentTip);
            return;
        }
        m_Queue.pop_front();
    }
    CurrentTip = nullptr;
}

void PopUpTipManager::DisplayTip(PopUpTip* tip)
{
    if (m_IsTipScreenShown)
        return; // the screen shows the new current tip when it comes back in
    general::ui::ScreenFactory* screens = general::ui::ScreenFactory::Get();
    std::shared_ptr<zo::Layer> screen = screens ? screens->MakeScreen(kPopupTipScreen) : nullptr;
    if (!screen || m_LayerStack == nullptr)
    {
        // A tip left current with no screen would block every later tip and the back button
        // for good; it waits at the front of the queue for the next request instead.
        if (s_Error.enabled)
            s_Error.stream << "tips: the tip screen cannot be made (" << (screen ? "no layer stack" : "no screen 58")
                           << "); \"" << zo::StringToStdString(tip->ID) << "\" waits\n";
        CurrentTip = nullptr;
        return;
    }
    m_IsTipScreenShown = true;
    m_LayerStack->Push(screen);
}

void PopUpTipManager::OnCurrentTipDismissed()
{
    if (CurrentTip == nullptr)
        return;
    if (!m_Queue.empty() && m_Queue.front() == CurrentTip)
        m_Queue.pop_front();
    CurrentTip = CurrentTip->Next;
    if (CurrentTip == nullptr)
    {
        // The chain has ended: all of it counts as shown; the screen is still up for the next.
        for (PopUpTip* tip = m_ChainHead; tip != nullptr; tip = tip->Next)
            tip->MarkAsDisplayed();
        DisplayFirstTip();
    }
    m_IsTipScreenShown = CurrentTip != nullptr;
}

void PopUpTipManager::RegisterTip(PopUpTip* tip)
{
    m_RegisteredTips.push_back(tip);
}

void PopUpTipManager::Reset()
{
}

bool PopUpTipManager::HasTipBeenDisplayed(const zo::String& tipID) const
{
    const std::shared_ptr<gamedata::ProgressionManager> progression = m_Progression.lock();
    return progression && progression->HasTipBeenDisplayed(tipID);
}

void PopUpTipManager::MarkTipAsDisplayed(const zo::String& tipID)
{
    if (const std::shared_ptr<gamedata::ProgressionManager> progression = m_Progression.lock())
        progression->MarkTipAsDisplayed(tipID);
}

} // namespace tips
} // namespace velmor
