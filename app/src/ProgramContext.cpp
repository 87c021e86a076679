/*
 * Builds the process-wide context at the start of Main and takes it down at the end. The
 * constructor makes the new context current, attaches the run as a view and then makes the parts
 * one after another; the order of those calls is also the order of teardown, reversed. Other code
 * reaches the run through the static lookup on whichever context is current, not through the
 * object in Main. The destructor has two ways out: it destroys the parts and restores the earlier
 * context, or, with a thread still alive, gives up ownership and leaves the context in place.
 */
#include "ProgramContext.h"

#include "general/profiling/Profiler.h"
#include "general/ui/UIEventListeners.h"
#include "multiplayer/ConnectionManager.h"
#include "multiplayer/netservice/NetServiceBase.h"
#include "MultiplayerRun.h"
#include "RunMode.h"
#include "velmor/app/Application.h"
#include "velmor/cameras/ChaseCameraController.h"
#include "velmor/cameras/CutscenePlayer.h"
#include "velmor/car/ai/AICarController.h"
#include "velmor/car/GameAccelerometer.h"
#include "velmor/car/RaycastDriver.h"
#include "velmor/debug/CareerMenuSettings.h"
#include "velmor/debug/Cheats.h"
#include "velmor/debug/DebugMenuManager.h"
#include "velmor/debug/DebugOptions.h"
#include "velmor/debug/Tweaks.h"
#include "velmor/event/EventLoaderTask.h"
#include "velmor/event/RaceServices.h"
#include "velmor/event/RaceViews.h"
#include "velmor/gamedata/TierDescriptionComponent.h"
#include "velmor/layers/HUDLayer.h"
#include "velmor/layers/IntroSplashLayer.h"
#include "velmor/layers/LoadingScreenLayer.h"
#include "velmor/layers/RaceLayer.h"
#include "velmor/multiplayer/SessionHelpers.h"
#include "velmor/multiplayer/Settings.h"
#include "velmor/objects/SpecialObjectManager.h"
#include "velmor/physics/PhysicsWorld.h"
#include "velmor/PlarnApplication.h"
#include "velmor/showroom/ShowroomLoaderTask.h"
#include "velmor/sound/SoundManager.h"
#include "velmor/tips/PopUpTipManager.h"
#include "velmor/ui/help/HelpLegalLayoutLayer.h"
#include "velmor/ui/LayoutLayerFactory.h"
#include "velmor/ui/menus/FrontEnd.h"
#include "velmor/ui/options/OptionsLayoutLayer.h"
#include "velmor/ui/PostRaceLayoutLayer.h"
#include "velmor/ui/promo/UpsellLayoutLayer.h"
#include "velmor/ui/results/CareerStatsLayoutLayer.h"
#include "velmor/ui/ScreenContext.h"
#include "zo/debug/LineGraphics.h"
#include "zo/FatalLoadFailure.h"
#include "zo/IAccelerometer.h"
#include "zo/IThread.h"
#include "zo/layout/LayoutData.h"
#include "zo/m3g/Loader.h"
#include "zo/M3GApplication.h"
#include "zo/SpriteGraphics.h"
#include "zo/System.h"
#include "zo/TextManager.h"
#include "zo/VFS.h"

namespace Korv {
namespace VELMOR {

// Defined here rather than in the header because RunMode is only forward-declared there, and the
// unique_ptr member needs the complete type wherever it may delete its mode.
ProgramRun::ProgramRun() = default;
ProgramRun::~ProgramRun() = default;

// Members initialise in declaration order, so the heap context and m_Run already exist when this
// initialiser publishes the context. The body therefore runs with it current, and m_Previous keeps
// what was current before for the destructor to put back.
ProgramContext::ProgramContext() : m_Previous(zo::ProcessContext::SetCurrent(&m_Context))
{
    // Attached, not made: the context only points at m_Run, which this object owns, so
    // DestroyParts does not free it and the destructor has to detach it. Attaching ahead of the
    // parts lets CurrentRun find the run while they are being made.
    m_Context.Attach(kProgramRunSlot, &m_Run);
    // The order the end reverses: each part may use the ones before it until it goes.
    m_Context.Make(zo::kShutdownRegistrySlot);
    // Goes just before the registry's pass, in which it was shut down once.
    velmor::sound::SoundManager::MakeProcessPart(m_Context);
    m_Context.Make(zo::kVFSSlot);
    m_Context.Make(zo::kSpriteGraphicsSlot);
    m_Context.Make(zo::debug::kLineGraphicsSlot);
    // The application itself comes later: Main sets its factory only after the command line has
    // been read and the mode configured.
    m_Context.Make(zo::kApplicationSlot);
    // The engine's services the application and the loaders use: the run's fatal load failure,
    // the engine accelerometer, the loader's default object cache and the texture validator.
    zo::MakeFatalLoadFailurePart(m_Context);
    zo::IAccelerometer::MakeProcessPart(m_Context);
    zo::m3g::Loader::MakeProcessParts(m_Context);
    m_Context.Make(kProfilerSlot);
    m_Context.Make(velmor::debug::kDebugMenuManagerSlot);
    // After the registry it files the cars' editors in, before every part a scene may be in.
    m_Context.Make(velmor::car::kDriverDebugEditorsSlot);
    m_Context.Make(velmor::debug::kDebugOptionsSlot);
    m_Context.Make(velmor::debug::kCheatsSlot);
    m_Context.Make(velmor::debug::kCareerMenuSettingsSlot);
    m_Context.Make(multiplayer::kConnectionManagerSlot);
    Korv::Bonjour::NetServiceBase::MakeProcessPart(m_Context);
    m_Context.Make(velmor::debug::kDeviceTierSlot);
    m_Context.Make(velmor::debug::kTweaksSlot);
    m_Context.Make(zo::kTextManagerSlot);
    m_Context.Make(zo::layout::kLayoutDataSlot);
    // This generator and the AI's below exist before the command line is parsed, so a fixed seed
    // has to be pushed into them afterwards, by ApplyRunSettings. A replay without --seed, for
    // example, reseeds them with 1.
    m_Context.Make(zo::app::kRandomFastSlot);
    m_Context.Make(velmor::car::kAIRandomSlot);
    // After the engine accelerometer it reads, so that it goes first.
    velmor::car::GameAccelerometer::MakeProcessPart(m_Context);
    m_Context.Make(velmor::multiplayer::kSettingsSlot);
    velmor::physics::MakeRamStatusPart(m_Context);
    m_Context.Make(velmor::track::kSpecialObjectManagerSlot);
    m_Context.Make(velmor::event::kRaceServicesSlot);
    m_Context.Make(velmor::event::kRaceViewMakersSlot);
    velmor::gamedata::TierDescriptionComponent::MakeProcessPart(m_Context);
    velmor::multiplayer::RaceClock::MakeProcessPart(m_Context);
    m_Context.Make(velmor::tips::kPopUpTipManagerSlot);
    m_Context.Make(general::ui::kUIEventListenersSlot);
    // What the application installs in the libraries below it: their hooks, makers and sources.
    velmor::ui::ScreenContext::MakeProcessParts(m_Context);
    velmor::ui::FrontEnd::MakeProcessParts(m_Context);
    velmor::ui::OptionsLayoutLayer::MakeProcessParts(m_Context);
    velmor::ui::UpsellLayoutLayer::MakeProcessParts(m_Context);
    velmor::ui::HelpLegalLayoutLayer::MakeProcessParts(m_Context);
    velmor::ui::CareerStatsLayoutLayer::MakeProcessParts(m_Context);
    velmor::ui::PostRaceLayoutLayer::MakeProcessParts(m_Context);
    velmor::showroom::ShowroomLoaderTask::MakeProcessParts(m_Context);
    velmor::layers::IntroSplashLayer::MakeProcessParts(m_Context);
    velmor::layers::LoadingScreenLayer::MakeProcessParts(m_Context);
    velmor::layers::RaceLayer::MakeProcessParts(m_Context);
    velmor::layers::HUDLayer::MakeProcessParts(m_Context);
    velmor::cameras::CutscenePlayer::MakeProcessParts(m_Context);
    velmor::cameras::ChaseCameraController::MakeProcessParts(m_Context);
    velmor::event::EventLoaderTask::MakeProcessParts(m_Context);
    m_Context.Make(velmor::ui::kLayoutLayerFactorySlot);
    // Has to stand before Main parses the command line, because ParseCommandLine calls
    // MultiplayerRun::ParseOption and IsActive.
    MultiplayerRun::MakeProcessPart(m_Context);
    PlarnApplication::MakeProcessPart(m_Context);
}

ProgramContext::~ProgramContext()
{
    // Comes before the thread check because both ways out need it: m_Run dies with this object
    // even when the context is left standing, and a view still attached would then dangle.
    m_Context.Detach(kProgramRunSlot, &m_Run);
    // Releasing the pointer without deleting it keeps the context alive after m_Owned is
    // destroyed. The return also skips the SetCurrent below, so the remaining threads still find
    // this context as the current one.
    if (zo::IThread::GetLiveThreadCount() > 0)
    {
        (void)m_Owned.release();
        return;
    }
    // Runs while this context is still current, so a part's destructor can look up parts made
    // before it; restoring the previous context first would break that. A run that ends before the
    // shell, such as --help, arrives here with its parts still standing.
    m_Context.DestroyParts();
    zo::ProcessContext::SetCurrent(m_Previous);
}

// Gives null when the current context has no run attached, which includes the time after the
// destructor's detach, so callers must allow for it.
ProgramRun* ProgramContext::CurrentRun()
{
    return zo::ProcessContext::GetCurrent().Find(kProgramRunSlot);
}

} // namespace VELMOR
} // namespace Korv
