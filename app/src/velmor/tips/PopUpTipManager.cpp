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
    return zo::ProcessContext::GetCurrent().Get(kPopUpTipManagerSlot);
}

// The constructor, which builds the table, is generated from PopUpTips.table.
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
