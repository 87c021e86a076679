#include "ProgramContext.h"

#include "MultiplayerRun.h"
#include "RunMode.h"
#include "velmor/debug/Tweaks.h"
#include "velmor/event/RaceServices.h"
#include "velmor/PlarnApplication.h"
#include "velmor/tips/PopUpTipManager.h"
#include "velmor/ui/LayoutLayerFactory.h"
#include "zo/layout/LayoutData.h"
#include "zo/TextManager.h"

namespace Korv {
namespace VELMOR {

ProgramRun::ProgramRun() = default;
ProgramRun::~ProgramRun() = default;

ProgramContext::ProgramContext() : m_Previous(zo::ProcessContext::SetCurrent(&m_Context))
{
    m_Context.Attach(kProgramRunSlot, &m_Run);
    // The order the end reverses: each part may use the ones before it until it goes.
    m_Context.Make(velmor::debug::kDeviceTierSlot);
    m_Context.Make(velmor::debug::kTweaksSlot);
    m_Context.Make(zo::kTextManagerSlot);
    m_Context.Make(zo::layout::kLayoutDataSlot);
    m_Context.Make(velmor::event::kRaceServicesSlot);
    m_Context.Make(velmor::tips::kPopUpTipManagerSlot);
    m_Context.Make(velmor::ui::kLayoutLayerFactorySlot);
    MultiplayerRun::MakeProcessPart(m_Context);
    PlarnApplication::MakeProcessPart(m_Context);
}

ProgramContext::~ProgramContext()
{
    m_Context.DestroyParts();
    m_Context.Detach(kProgramRunSlot, &m_Run);
    zo::ProcessContext::SetCurrent(m_Previous);
}

ProgramRun* ProgramContext::CurrentRun()
{
    return zo::ProcessContext::GetCurrent().Find(kProgramRunSlot);
}

} // namespace VELMOR
} // namespace Korv
