/*
 * Runs the front end's 3D backdrop: each update moves the camera model, the cars and the road, and
 * screen events steer the camera, the car shown and the cars' wobble. The constructor only takes
 * over loaded parts; Register, called on insertion and from OnUpdate, connects the layer to the
 * screen factory. OnUpdate is the centre: it advances cutscene and cameras, then the car swap,
 * then places cars and road, and pushes the first screen once the shared "menu shown" flag is set.
 * That flag is set at the end of an update, so a process's first menu has one update in which it
 * can offer to continue an event. While that offer is open m_Halted stops updates and scene
 * drawing, and OnEvent lifts it when a dialog closes.
 */
#include "velmor/mainmenu/MainMenuLayer.h"

#include "velmor/gamedata/GameData.h"
#include "velmor/layers/GameHost.h"
#include "velmor/multiplayer/VLMMultiplayer.h"

#include "general/components/ComponentUpdateManager.h"
#include "general/math/PerlinNoise.h"
#include "general/rendering/AnimPlayer3D.h"
#include "velmor/cameras/CameraControllerManager.h"
#include "velmor/cameras/CutscenePlayer.h"
#include "general/rendering/MeshUtilities.h"
#include "velmor/cameras/FreelookCameraController.h"
#include "velmor/cameras/TrackPositionCameraController.h"
#include "velmor/car/CarDescriptionComponent.h"
#include "velmor/car/CarLoader.h"
#include "velmor/car/CarLoaderTask.h"
#include "velmor/car/HemisphereMapComponent.h"
#include "velmor/car/RaycastCarComponent.h"
#include "velmor/car/RaycastWheelComponent.h"
#include "velmor/debug/Tweaks.h"
#include "velmor/event/description/RaceDescriptionComponent.h"
#include "velmor/gamedata/GameDescriptionComponent.h"
#include "velmor/gamedata/ProgressionManager.h"
#include "velmor/gamedata/QuickRaceEventsDescriptionComponent.h"
#include "velmor/gamedata/TierDescriptionComponent.h"
#include "general/ui/FadeLayer.h"
#include "velmor/mainmenu/Log.h"
#include "velmor/mainmenu/MainMenuCameraChoreography.h"
#include "velmor/mainmenu/MainMenuLoaderTask.h"
#include "velmor/sound/SoundManager.h"
#include "velmor/ui/DialogOptions.h"
#include "velmor/ui/LayoutLayer.h"
#include "velmor/ui/LayoutLayerFactory.h"
#include "velmor/ui/UIEvents.h"
#include "velmor/ui/menus/EventSelectLayoutLayer.h"
#include "velmor/ui/menus/FrontEnd.h"
#include "zo/Event.h"
#include "zo/LayerStack.h"
#include "zo/TextManager.h"
#include "zo/Timer.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/Scene.h"
#include "zo/componentsold/cameras/CameraComponent.h"
#include "zo/componentsold/transforms/TransformComponent.h"
#include "zo/log/LogBuffer.h"
#include "zo/m3g/Loader.h"
#include "zo/m3g/ObjectCache.h"

#include "microedition/m3g/Background.h"
#include "microedition/m3g/Camera.h"
#include "microedition/m3g/Node.h"
#include "microedition/m3g/Texture2D.h"
#include "microedition/render/Renderer.h"

#include <algorithm>
#include <atomic>
#include <utility>

namespace velmor {
namespace mainmenu {

using Vectormath::Aos::Quat;
using Vectormath::Aos::Vector3;

namespace {

// True while the quick race description still holds a selected race. ShowFirstScreen uses it to
// choose between the quick race screen and the career's event map.
bool ReturningFromQuickRace()
{
    layers::GameHost* application = layers::GameHost::Current();
    // The conditional yields a temporary, and binding it to a const reference keeps it alive to
    // the end of the function. Without an application it is an empty pointer, so the single test
    // below covers both a missing application and a missing description.
    const auto& quickRaces = application ? application->GetGameData().GetQuickRaceEventsDescription()
                                          : zo::componentsold::component_ptr<gamedata::QuickRaceEventsDescriptionComponent>();
    return quickRaces && quickRaces->SelectedRace;
}

// A menu run without the game's application (the menu's own tests) keeps the flag here.
std::atomic<bool> s_MainMenuShown{false};

// The wobble sets: speed of the wobble's time, amplitude across and along the road.
struct Wobble
{
    float speed, lateral, longitudinal;
};
constexpr Wobble kNormalWobble{0.2f, 0.3f, 1.0f};
// Half of the normal set in all three values, so the cars are calmer while the player looks at
// them.
constexpr Wobble kCarSelectWobble{0.1f, 0.15f, 0.5f};
// Speed 0 stops the wobble's time and amplitude 0 takes the offset away, so the cars settle on
// their locators while the camera orbits.
constexpr Wobble kFreelookWobble{0.0f, 0.0f, 0.0f};
constexpr int kWobbleRetargetMilliseconds = 1000;

// Start and target get the same value with no duration, so the interpolator holds that value from
// the first frame and has no ramp to run. The constructor uses it to begin with the normal wobble
// already in force.
void AtRest(Interpolator<float>& interpolator, float value)
{
    interpolator.mStart = interpolator.mTarget = value;
    interpolator.mDuration = interpolator.mElapsed = 0;
}

// Gives null when the event is of another type, even if its id matched. The handlers that read an
// event's fields therefore test the result before using it.
template <class T>
const T* As(const zo::Event& event)
{
    return dynamic_cast<const T*>(&event);
}

// The race of the event selected in the player's progress, or an empty handle when progress or
// descriptions are missing. Both callers treat an empty handle as a racer event.
gamedata::GameDescriptionComponent::RaceHandle SelectedEventDescription()
{
    gamedata::ProgressionManager* progression = ui::FrontEnd::Progression();
    gamedata::GameDescriptionComponent* description = ui::FrontEnd::Description();
    if (!progression || !description)
        return {};
    return description->GetRaceDescription(progression->GetSelectedEventID());
}

// Dereferences the instance without a test, so the factory has to exist before the first update of
// a layer and until a registered layer is destroyed.
ui::LayoutLayerFactory& Factory()
{
    return *ui::LayoutLayerFactory::GetInstance();
}

} // namespace

// Copies the task's loaded parts, so the layer has its own handles to them. It touches neither the
// factory's listeners nor its UI camera; Register does that later.
MainMenuLayer::MainMenuLayer(const MainMenuLoaderTask& task, int32_t entryPoint)
    : zo::Layer("MainMenuLayer"), m_Loaded(task.GetLoaded()), m_Fade(std::make_shared<general::ui::FadeLayer>()),
      m_EntryPoint(entryPoint), m_Background(new ::m3g::Background())
{
    // Only depth is cleared, so the colours already in the target stay until the scene draws over
    // them.
    m_Background->SetColorClearEnable(false);
    m_Background->SetDepthClearEnable(true);
    AtRest(m_WobbleSpeed, kNormalWobble.speed);
    AtRest(m_WobbleLateral, kNormalWobble.lateral);
    AtRest(m_WobbleLongitudinal, kNormalWobble.longitudinal);
    if (m_EntryPoint == MainMenu)
        StartLoop(CameraClips::kMainMenuLoop);
    // The game's state overrides the caller's choice: a pending quick race or multiplayer
    // session has no state on this side yet, only the tutorial does.
    gamedata::ProgressionManager* progression = ui::FrontEnd::Progression();
    // Comes after the loop above was chosen from the caller's entry point: a layer built with
    // MainMenu and an unfinished tutorial plays the main menu loop until ShowFirstScreen starts
    // the career clip. It also comes before the multiplayer test, so CareerChoice is no longer
    // EventMap there and the tutorial wins over an open session.
    if (progression && !progression->IsTutorialComplete())
        m_EntryPoint = CareerChoice;
    // Back from a two-player race: the way leads to the two-player screens, not the event map.
    if (m_EntryPoint == EventMap && multiplayer::VLMMultiplayer::GetInstance())
        m_EntryPoint = Multiplayer;
    m_DrawCutsceneModel = true;
}

MainMenuLayer::~MainMenuLayer()
{
    // A layer that was built but never shown has not registered, and must not take the UI camera
    // away from whoever holds it now.
    if (m_Registered)
    {
        Factory().RemoveEventListener(this);
        Factory().SetUICamera(nullptr);
    }
}

int32_t MainMenuLayer::GetEventSelectScreen(int32_t tierIndex, int32_t career)
{
    return ui::EventSelectLayoutLayer::GetEventSelectScreen(tierIndex, career);
}

// Reads from the same place SetMainMenuShown writes to: the application if there is one, otherwise
// the local flag. The two are not kept in step, so a value stored without an application is not
// seen once one exists.
bool MainMenuLayer::IsMainMenuShown()
{
    if (const layers::GameHost* application = layers::GameHost::Current())
        return application->IsMainMenuShown();
    return s_MainMenuShown.load();
}

void MainMenuLayer::SetMainMenuShown(bool shown)
{
    if (layers::GameHost* application = layers::GameHost::Current())
        application->SetMainMenuShown(shown);
    else
        s_MainMenuShown.store(shown);
}

void MainMenuLayer::Register()
{
    // On the main thread: the splash and the screens read the factory's listeners and UI
    // camera while the loader's worker runs, so the layer takes its place only once it is
    // shown.
    if (m_Registered)
        return;
    // Set before the factory is touched, so the repeated calls from OnUpdate and the insertion
    // event return early. Clearing the listeners next is what makes this layer the first one;
    // screens that listen have to be added afterwards.
    m_Registered = true;
    ui::LayoutLayerFactory& factory = Factory();
    factory.ClearEventListeners();
    factory.AddEventListener(this);
    // The shared pointer made here points at the player inside the cutscene but shares ownership
    // of the whole cutscene, so the factory's UI camera cannot outlive the object it is part of.
    if (m_Loaded.cutscene)
        factory.SetUICamera(
            std::shared_ptr<AnimPlayer3D>(m_Loaded.cutscene, &m_Loaded.cutscene->GetAnimPlayer()));
}

// Starts a linear ramp of one second for all three values, so a change of screen does not make the
// cars jump. From Normal to Freelook the lateral amplitude goes from 0.3 to 0 and is 0.15 after
// 500 ms. OnUpdate advances the ramps.
void MainMenuLayer::RetargetWobble(WobbleSet set)
{
    const Wobble& w = set == WobbleSet::Normal ? kNormalWobble : set == WobbleSet::CarSelect ? kCarSelectWobble : kFreelookWobble;
    m_WobbleSpeed.SetTargetValue(w.speed, kWobbleRetargetMilliseconds, InterpolationType::Linear);
    m_WobbleLateral.SetTargetValue(w.lateral, kWobbleRetargetMilliseconds, InterpolationType::Linear);
    m_WobbleLongitudinal.SetTargetValue(w.longitudinal, kWobbleRetargetMilliseconds, InterpolationType::Linear);
}

void MainMenuLayer::StartLoop(const zo::String& clip)
{
    if (m_Loaded.cutscene)
        m_Loaded.cutscene->StartLoopingCutscene(clip);
    m_DrawCutsceneModel = true;
}

// Carries out one step of a screen change. Start and Snap act on the cutscene at once and show the
// camera model, while Store only remembers a clip for later.
void MainMenuLayer::PlayCameraStep(const CameraStep& step)
{
    switch (step.kind)
    {
    // OnUpdate starts this clip once the player is no longer playing. There is room for one clip,
    // so a second Store before then replaces the first.
    case CameraStep::Store: m_PendingCameraClip = step.clip; return;
    case CameraStep::ModelShown: m_DrawCutsceneModel = true; return;
    case CameraStep::Start:
        if (m_Loaded.cutscene)
            m_Loaded.cutscene->StartCutscene(step.clip);
        break;
    case CameraStep::Snap:
        if (m_Loaded.cutscene)
            m_Loaded.cutscene->SnapCutsceneToEnd(step.clip);
        break;
    }
    m_DrawCutsceneModel = true;
}

// ---- events ---------------------------------------------------------------------------------

bool MainMenuLayer::OnEvent(const zo::Event& event)
{
    // With the offer open or the scene switched off, events go neither to the cameras nor to
    // HandleActiveEvent. Just two things are looked for: a closed dialog, which lets updates run
    // again, and an event select screen becoming active, which switches the scene back on after
    // ContinuePreviousEvent.
    if (m_Halted || !m_SceneDrawingEnabled)
    {
        if (event.GetId() == ui::kDialogClosedEventId)
            m_Halted = false;
        else if (const auto* state = As<ui::ScreenStateEventType>(event))
            if (ui::EventSelectLayoutLayer::IsEventSelectScreen(state->mScreenId) &&
                state->mState == static_cast<int32_t>(ui::ScreenState::Active))
                m_SceneDrawingEnabled = true;
        return false;
    }
    // The cameras see the event first and their answer is not used, so the layer's own handling
    // follows in every case.
    if (m_Loaded.cameras)
        m_Loaded.cameras->OnEvent(event);
    return HandleActiveEvent(event);
}

bool MainMenuLayer::HandleActiveEvent(const zo::Event& event)
{
    switch (event.GetId())
    {
    case zo::PointerPressEvent::kId:
        // The count starts at 1 and the time at 10000, so a first tap adds nothing and only sets
        // the time to 0. Two more taps, each within 349 ms of the one before, bring the count to
        // 3, which OnUpdate acts on. A tap after 350 to 1000 ms adds nothing but also keeps the
        // count; at 1001 ms OnUpdate sets it back to 1.
        if (m_TimeSinceTap <= kDoubleTapMilliseconds)
            ++m_TapCount;
        m_TimeSinceTap = 0;
        return false;
    case zo::LayerInsertEvent::kId:
        Register();
        // The fade goes on the stack above this layer, so it covers the backdrop while it fades
        // in.
        if (zo::LayerStack* stack = GetStack())
        {
            stack->Push(m_Fade);
            m_Fade->FadeIn();
        }
        if (const auto sound = sound::SoundManager::GetSoundManager())
            sound->StartMusic(u"music/music/main_menu", false);
        return false;
    case ui::kTransitionToMainMenuEventId:
        if (!As<ui::TransitionToMainMenuEvent>(event))
            return false;
        StartLoop(CameraClips::kMainMenuLoop);
        return true;
    case ui::kTransitionToCareerEventId:
        if (!As<ui::TransitionToCareerEvent>(event))
            return false;
        StartLoop(CameraClips::kCareerSelectLoop);
        return true;
    case ui::kScreenTransitionEventId:
        if (const auto* transition = As<ui::ScreenTransitionEventType>(event))
            return OnScreenTransitionEvent(transition->mFromScreenId, transition->mToScreenId);
        return false;
    case ui::TransitionToFreelookEvent::kId:
        return As<ui::TransitionToFreelookEvent>(event) && OnTransitionToFreelookEvent();
    case ui::TransitionFromFreelookEvent::kId:
        return As<ui::TransitionFromFreelookEvent>(event) && OnTransitionFromFreelookEvent();
    case ui::TransitionToCarSelectEvent::kId:
        if (!As<ui::TransitionToCarSelectEvent>(event))
            return false;
        RetargetWobble(WobbleSet::CarSelect);
        return true;
    case ui::TransitionFromCarSelectEvent::kId:
        if (!As<ui::TransitionFromCarSelectEvent>(event))
            return false;
        RetargetWobble(WobbleSet::Normal);
        return true;
    case ui::PlayerCopCarChangedEvent::kId:
        if (const auto* change = As<ui::PlayerCopCarChangedEvent>(event))
            return OnPlayerCopCarChangedEvent(change->mCarName, change->mFlag != 0);
        return false;
    case ui::PlayerRacerCarChangedEvent::kId:
        if (const auto* change = As<ui::PlayerRacerCarChangedEvent>(event))
            return OnPlayerRacerCarChangedEvent(change->mCarName, change->mFlag != 0);
        return false;
    case ui::RacerCarColourChangedEvent::kId:
        if (const auto* paint = As<ui::RacerCarColourChangedEvent>(event))
        {
            // Applies the colour directly to the car on show, with no load or swap. The event
            // counts as handled even when no racer car is present.
            if (m_Loaded.racerCar)
                car::CarLoader::ApplyColor(m_Loaded.racerCar, paint->mColour, false);
            return true;
        }
        return false;
    default: return false;
    }
}

bool MainMenuLayer::OnScreenTransitionEvent(int32_t from, int32_t to)
{
    m_LastTransitionFrom = from;
    m_LastTransitionTo = to;
    // The steps run in the order given, which matters because each can undo the one before: a
    // later Start replaces the running clip and a later Store replaces the pending one.
    for (const CameraStep& step : CameraStepsForTransition(from, to))
        PlayCameraStep(step);
    return true;
}

// Gives the camera to the free-look controller and hides the camera model. The car is chosen by
// which car select screen is on the stack, the cop's being tested first; with neither there the
// camera still fades over, but gets no new car.
bool MainMenuLayer::OnTransitionToFreelookEvent()
{
    m_DrawCutsceneModel = false;
    const ui::LayoutLayerFactory& factory = Factory();
    const MainMenuScene::ActorPtr& car = factory.ScreenStackContainsScreen(MenuScreens::kCopCarSelect)     ? m_Loaded.copCar
                                         : factory.ScreenStackContainsScreen(MenuScreens::kRacerCarSelect) ? m_Loaded.racerCar
                                                                                                           : nullptr;
    if (car && m_Loaded.freelook)
    {
        m_FreelookCar = car;
        m_Loaded.freelook->SetCarActor(car);
        // The other career's car stands beside this one, within the orbit: the camera keeps out.
        std::vector<general::math::BoundingBox> obstacles;
        for (const MainMenuScene::ActorPtr& other : {m_Loaded.copCar, m_Loaded.racerCar})
        {
            if (!other || other == car)
                continue;
            Vector3 minimum(0.0f), maximum(0.0f);
            general::rendering::MeshUtilities::CalculateBounds(other, minimum, maximum);
            // A box whose minimum lies beyond its maximum encloses nothing, so a car without
            // usable bounds adds no obstacle.
            if (minimum.getX() <= maximum.getX())
                obstacles.emplace_back(minimum, maximum);
        }
        // Called even with an empty list, so that boxes from an earlier free look do not remain.
        m_Loaded.freelook->SetObstacles(std::move(obstacles));
        // Free look begins from the cutscene camera's position, set before the fade below starts,
        // so the view leaves from where it already was.
        if (m_Loaded.cutscene && m_Loaded.cutscene->GetCamera())
            m_Loaded.freelook->InitiliseFreelook(m_Loaded.cutscene->GetCamera()->m_Position);
    }
    if (m_Loaded.cameras && m_Loaded.freelook)
        m_Loaded.cameras->CrossFadeTo(m_Loaded.freelook, 1.0f, true);
    RetargetWobble(WobbleSet::Freelook);
    return true;
}

// Fades back to the cutscene camera around the position of the car that was viewed, or around the
// origin if a swap has since cleared m_FreelookCar. The camera model stays hidden until the next
// loop, camera step or pending clip shows it.
bool MainMenuLayer::OnTransitionFromFreelookEvent()
{
    if (m_Loaded.cameras && m_Loaded.cutscene)
    {
        Vector3 centre(0.0f);
        if (const auto* transform = m_FreelookCar ? m_FreelookCar->GetTransformComponent() : nullptr)
            centre = transform->GetLocalPosition();
        m_Loaded.cameras->CrossFadeToInPolar(m_Loaded.cutscene->GetCamera(), 1.0f, centre);
    }
    RetargetWobble(WobbleSet::Normal);
    return true;
}

bool MainMenuLayer::OnPlayerCopCarChangedEvent(const zo::String& carName, bool back)
{
    return OnCarChanged(gamedata::kCareerCop, carName, back);
}

bool MainMenuLayer::OnPlayerRacerCarChangedEvent(const zo::String& carName, bool back)
{
    return OnCarChanged(gamedata::kCareerRacer, carName, back);
}

// First half of a car swap: it checks the request, prepares the loader task and begins m_CarSwap.
// Nothing is loaded here; UpdateCarState starts the task when the swap asks for it. It returns
// true even when the change is ignored, since the event has still been dealt with.
bool MainMenuLayer::OnCarChanged(int32_t career, const zo::String& carName, bool back)
{
    // A change while a load runs would free the task its thread still uses: ignored (the
    // screens wait for the arrival of their last change before they post another).
    if (m_CarSwap.GetState() == MainMenuCarSwap::Loading)
    {
        if (warn.enabled)
            warn.stream << "car change to " << zo::StringToStdString(carName) << " while a car loads: ignored\n";
        return true;
    }
    const bool cop = career == gamedata::kCareerCop;
    if (!cop)
    {
        m_RacerLoadPending = true;
        if (m_CopLoadPending)
            return true; // the cop's swap runs; this change starts nothing
    }
    gamedata::ProgressionManager* progression = ui::FrontEnd::Progression();
    gamedata::GameDescriptionComponent* description = ui::FrontEnd::Description();
    zo::m3g::ObjectCache* cache = zo::m3g::Loader::GetDefaultObjectCache();
    const auto car = description ? description->GetCarDescription(carName, static_cast<gamedata::CareerType>(career))
                                 : gamedata::GameDescriptionComponent::CarHandle();
    // Without a description or a cache there is nothing to load, so the swap is not begun and the
    // present car stays.
    if (!car || !cache)
    {
        if (warn.enabled)
            warn.stream << "car " << zo::StringToStdString(carName) << " has no description: not shown\n";
        if (!cop)
            m_RacerLoadPending = false;
        return true;
    }
    if (cop)
        m_CopLoadPending = true;
    const zo::Color paint = progression ? progression->GetCarColor(carName) : zo::Color::WHITE;
    // The task is made now but its thread is started later. Replacing the pointer drops the task
    // held before, which is why the Loading state was ruled out at the top.
    m_PendingCarLoad = std::make_shared<car::CarLoaderTask>(car->PrefabFilename, true, false, false, paint,
                                                            car::HemisphereMapDatabase::GetFrontEndTexture(cop).get(),
                                                            m_Loaded.cameras, *cache);
    m_CarSwap.Begin(career, back);
    return true;
}

// ---- update ---------------------------------------------------------------------------------

void MainMenuLayer::UpdateCarState(const zo::Timestep& step)
{
    // Progress reaching 1 is the only sign that the load is over, whether it brought a car or not.
    const bool loaded = m_PendingCarLoad && m_PendingCarLoad->GetProgress() >= 1.0f;
    switch (m_CarSwap.Update(static_cast<float>(step.m_Milliseconds), loaded))
    {
    case MainMenuCarSwap::Action::StartLoad:
        // Setting the progress by hand makes the next update see the load as finished, so the swap
        // does not wait for a thread that never ran.
        if (m_PendingCarLoad && !m_PendingCarLoad->Start())
            m_PendingCarLoad->SetProgress(1.0f); // no thread: the swap goes on with no car
        return;
    case MainMenuCarSwap::Action::SwapCar:
    {
        // Held by value, so the new car survives the release of the task below. The task is used
        // without a test here, so the swap may ask for SwapCar only while one is held.
        const MainMenuScene::ActorPtr newCar = m_PendingCarLoad->GetLoadedCar();
        MainMenuScene::ActorPtr& slot = m_CopLoadPending ? m_Loaded.copCar : m_Loaded.racerCar;
        MainMenuScene::BodyPtr& body = m_CopLoadPending ? m_Loaded.copBody : m_Loaded.racerBody;
        (m_CopLoadPending ? m_CopLoadPending : m_RacerLoadPending) = false;
        // Has to come before the slot is assigned: slot is passed by reference as the old car, and
        // if it already held the new one, that car would be taken out and put back while the old
        // one stayed in the scene.
        SwapCarActor(slot, newCar);
        slot = newCar;
        // The body is looked up again with each swap because PlaceCars turns the wheels through
        // it. With no new car it becomes empty too, so that no body of the departed car is kept.
        body = newCar ? MainMenuScene::BodyPtr(newCar->GetComponent(car::RaycastCarComponent::Type())) : MainMenuScene::BodyPtr();
        m_PendingCarLoad.reset();
        // The cars shown hold what they use; the cache would keep the car that left (and
        // every car looked at before it) in memory for as long as the menu runs.
        if (zo::m3g::ObjectCache* cache = zo::m3g::Loader::GetDefaultObjectCache())
            cache->Clear();
        return;
    }
    // The screens wait for this event before they post another change, so it is sent even if the
    // load produced no car.
    case MainMenuCarSwap::Action::Arrived:
        if (m_CarSwap.GetCareer() == gamedata::kCareerCop)
            Factory().PostEvent(ui::PlayerCopCarLoadedEvent());
        else
            Factory().PostEvent(ui::PlayerRacerCarLoadedEvent());
        return;
    case MainMenuCarSwap::Action::None: return;
    }
}

void MainMenuLayer::SwapCarActor(const MainMenuScene::ActorPtr& oldCar, const MainMenuScene::ActorPtr& newCar)
{
    // The free-look controller lets go of its car before that car leaves the scene. It is not
    // given the new one; the next move into free look sets it.
    if (m_Loaded.freelook)
        m_Loaded.freelook->SetCarActor(nullptr);
    m_FreelookCar.reset();
    if (oldCar)
    {
        if (m_Loaded.updates)
            m_Loaded.updates->RemoveActor(oldCar);
        if (m_Loaded.scene)
            m_Loaded.scene->RemoveRootActor(oldCar);
    }
    // A failed load gives no new car, which leaves the place empty after the old car has gone.
    if (newCar)
    {
        if (m_Loaded.updates)
            m_Loaded.updates->AddActor(newCar);
        if (m_Loaded.scene)
            m_Loaded.scene->AddRootActor(newCar);
    }
    if (m_Loaded.updates)
        m_Loaded.updates->Activate();
}

// Puts one car on its locator with wobble and swap offset added, then turns its wheels. X and Z
// are computed afresh from the locator each time, so neither addition builds up. Height is read
// back from the car itself, so the wobble's Y has to stay 0 or the car would drift up or down
// frame by frame.
void MainMenuLayer::UpdateCarActor(const zo::Timestep& step, const MainMenuScene::ActorPtr& car,
                                   const MainMenuScene::BodyPtr& body, const midp::ReferenceCountedPointer<m3g::Node>& locator,
                                   const Vector3& wobble)
{
    zo::componentsold::transforms::TransformComponent* transform = car ? car->GetTransformComponent() : nullptr;
    if (!transform || !locator)
        return;
    // The locator is a joint of the camera model, so the cars follow its animation; the car
    // keeps its own height.
    float at[3], q[4];
    locator->GetTranslation(at);
    locator->GetOrientationQuat(q);
    Vector3 position(at[0], transform->GetLocalPosition().getY(), at[2]);
    const int32_t career = m_CarSwap.GetCareer();
    // Only the car being swapped is moved by the offset; the other career's car stays where its
    // locator puts it.
    if ((career == gamedata::kCareerCop && car == m_Loaded.copCar) || (career == gamedata::kCareerRacer && car == m_Loaded.racerCar))
        position.setZ(position.getZ() + m_CarSwap.GetOffset());
    transform->SetLocalPosition(position + wobble);
    transform->SetLocalRotation(Quat(q[0], q[1], q[2], q[3]));
    if (!body)
        return;
    const float seconds = static_cast<float>(step.m_Milliseconds) * 0.001f;
    for (const auto& wheel : body->GetWheels())
        if (wheel && wheel->GetCircumference() > 0.0f)
            wheel->RotateWheelAroundAxle(m_RoadSpeed / wheel->GetCircumference() * -seconds);
}

// All four offsets read the same noise at points 1000 apart, so the cars do not sway in step with
// each other, nor sideways in step with lengthways.
void MainMenuLayer::PlaceCars(const zo::Timestep& step)
{
    const float t = m_WobbleTime;
    const float lateral = m_WobbleLateral.GetValue(), along = m_WobbleLongitudinal.GetValue();
    if (m_Loaded.copLocator && m_Loaded.copCar)
        UpdateCarActor(step, m_Loaded.copCar, m_Loaded.copBody, m_Loaded.copLocator,
                       Vector3(general::math::PerlinNoise::Noise1(t + 1000.0f) * lateral, 0.0f, general::math::PerlinNoise::Noise1(t + 2000.0f) * along));
    if (m_Loaded.racerLocator && m_Loaded.racerCar)
        UpdateCarActor(step, m_Loaded.racerCar, m_Loaded.racerBody, m_Loaded.racerLocator,
                       Vector3(general::math::PerlinNoise::Noise1(t + 3000.0f) * lateral, 0.0f, general::math::PerlinNoise::Noise1(t + 4000.0f) * along));
}

// Moves the road towards negative Z and sends a piece that has passed the limit to the far end.
// With four pieces the limit is -(256 + 128) = -384, and a piece reaching -384.4 goes to -384.4 +
// 1024 = 639.6. Adding the full length keeps the overshoot, so the spacing between pieces does not
// change. One step may wrap a piece once at most, so it must be shorter than the whole road.
void MainMenuLayer::ScrollRoad(float seconds)
{
    const float n = static_cast<float>(m_Loaded.roads.size());
    const float wrapAt = -(kRoadPieceLength + 0.5f * kRoadPieceLength * (n - 3.0f));
    for (const MainMenuScene::ActorPtr& road : m_Loaded.roads)
    {
        zo::componentsold::transforms::TransformComponent* transform = road ? road->GetTransformComponent() : nullptr;
        if (!transform)
            continue;
        Vector3 position = transform->GetLocalPosition();
        float z = position.getZ() - m_RoadSpeed * seconds;
        if (z <= wrapAt)
            z += kRoadPieceLength * n;
        position.setZ(z);
        transform->SetLocalPosition(position);
    }
}

bool MainMenuLayer::OnUpdate(const zo::Timestep& step)
{
    // Nothing below runs while the offer is open, so the first screen cannot appear until the
    // player has answered.
    if (m_Halted)
        return false;
    Register(); // a layer put on a stack without the insertion event (the splash swaps it in)
    const debug::Tweaks* tweaks = debug::Tweaks::GetInstance();
    // Read again each update, before cars and road are moved, so the wheels and the road use the
    // same speed within a frame.
    m_RoadSpeed = tweaks ? tweaks->MainMenuRoadSpeed : 40.0f;
    const int32_t ms = step.m_Milliseconds;
    const float seconds = static_cast<float>(ms) * 0.001f;

    // Three quick taps skip the running camera clip, once.
    if (m_TimeSinceTap <= 9999)
    {
        m_TimeSinceTap += ms;
        if (m_TimeSinceTap >= kTapResetMilliseconds)
            m_TapCount = 1;
    }
    if (m_TapCount >= 3)
    {
        // Stops the animation and then reports the clip as finished, so whatever follows its end
        // still happens. After the one skip, three quick taps only reset the count.
        if (!m_CutsceneSkipped && m_Loaded.cutscene)
        {
            m_Loaded.cutscene->GetAnimPlayer().SetAnimating(false);
            m_Loaded.cutscene->OnFinished();
            m_CutsceneSkipped = true;
        }
        m_TapCount = 1;
    }

    // The cutscene goes first because the locators are joints of its model and PlaceCars reads
    // them. UpdateCarState also comes before PlaceCars, so a car swapped in is placed in the same
    // update and is not drawn at its loading position.
    if (m_Loaded.cutscene)
        m_Loaded.cutscene->Update(static_cast<float>(ms));
    if (m_Loaded.cameras)
        m_Loaded.cameras->UpdateControllers(step);
    UpdateCarState(step);
    for (Interpolator<float>* wobble : {&m_WobbleSpeed, &m_WobbleLateral, &m_WobbleLongitudinal})
        wobble->AddTime(ms);
    // The time is summed from the current speed instead of multiplying total time by it, so a
    // change of speed alters the pace without a jump. At speed 0.2 a 16 ms step adds 0.0032.
    m_WobbleTime += m_WobbleSpeed.GetValue() * seconds;
    PlaceCars(step);
    ScrollRoad(seconds);
    if (m_Loaded.updates)
    {
        // No physics in the menu: both lists run once a frame.
        m_Loaded.updates->FixedUpdate(step);
        m_Loaded.updates->FrameUpdate(step);
    }
    m_Fade->OnUpdate(step);
    // The flag is still false in the first update of a process's first menu, so the screen waits
    // for the next one. A later menu finds it set and shows its screen at once.
    if (IsMainMenuShown() && !m_FirstScreenShown)
        ShowFirstScreen();
    // Starts the clip kept by a Store step once the one before it has ended. The string is emptied
    // only after the call, because the call is given that same string.
    if (m_Loaded.cutscene && !m_PendingCameraClip.empty() &&
        !(m_Loaded.cutscene->GetAnimPlayer().stateFlags & AnimPlayer3D::kPlaying))
    {
        m_Loaded.cutscene->StartCutscene(m_PendingCameraClip);
        m_DrawCutsceneModel = true;
        m_PendingCameraClip.clear();
    }
    if (m_Loaded.cameras)
        m_Loaded.cameras->UpdateCompositeCamera(step);
    gamedata::ProgressionManager* progression = ui::FrontEnd::Progression();
    // Needs the flag to be still unset, so this holds only in a process's first menu update; menus
    // opened after a race make no offer.
    if (progression && progression->HasUnfinishedEvent() && progression->IsTutorialComplete() && !IsMainMenuShown())
        OfferToContinue();
    // Stays last: both tests of the flag above depend on the value from before this update.
    SetMainMenuShown(true);
    return false;
}

namespace {
// A static inside a function is built on first use, so it is ready whichever source file calls
// SetNoticeForFirstScreen first.
zo::String& NoticeForFirstScreen()
{
    static zo::String notice;
    return notice;
}
} // namespace

void MainMenuLayer::SetNoticeForFirstScreen(const zo::String& textId)
{
    NoticeForFirstScreen() = textId;
}

void MainMenuLayer::ShowFirstScreen()
{
    // Set before anything else, so an entry point with no case below is not tried again on every
    // update.
    m_FirstScreenShown = true;
    gamedata::ProgressionManager* progression = ui::FrontEnd::Progression();
    int32_t screen = 0;
    zo::String clip;
    WobbleSet wobble = WobbleSet::Normal;
    bool retarget = true;
    switch (m_EntryPoint)
    {
    case MainMenu: screen = MenuScreens::kMainMenu; break;
    case CareerChoice:
        clip = CameraClips::kCareerSelectToCop;
        screen = MenuScreens::kCareerSelect;
        break;
    case EventMap:
    {
        // Back from a quick race (its kept race is set until the quick race screen restores
        // the choices): to the quick race screen, not the career's event map.
        if (ReturningFromQuickRace())
        {
            clip = CameraClips::kMainMenuToCareerSelect;
            screen = MenuScreens::kQuickRace;
            break;
        }
        // The event map leaves the wobble as it is; every other entry point with a case sets one.
        retarget = false;
        const gamedata::CareerType career = progression ? progression->GetSelectedCareer() : gamedata::kCareerRacer;
        if (career == gamedata::kCareerRacer)
            clip = CameraClips::kCareerSelectToRacer;
        else if (career == gamedata::kCareerCop)
            clip = CameraClips::kCareerSelectToCop;
        int32_t tierIndex = -1;
        if (progression)
        {
            const std::vector<zo::String> tiers = ui::FrontEnd::GetTierIDs(career);
            const auto it = std::find(tiers.begin(), tiers.end(), progression->GetSelectedTierID(career));
            // A position in the tier list, or -1 if the selected tier is not in it. A racer's
            // third tier gives 2 and so screen 12 + 2 = 14, while -1 falls back to screen 8.
            tierIndex = it == tiers.end() ? -1 : static_cast<int32_t>(it - tiers.begin());
        }
        screen = GetEventSelectScreen(tierIndex, career);
        break;
    }
    case CopCarSelect:
        clip = CameraClips::kCopToCarSelect;
        screen = MenuScreens::kCopCarSelect;
        wobble = WobbleSet::CarSelect;
        break;
    case RacerCarSelect:
        clip = CameraClips::kRacerToCarSelect;
        screen = MenuScreens::kRacerCarSelect;
        wobble = WobbleSet::CarSelect;
        break;
    case Multiplayer:
    {
        // A session still connected goes straight back to its lobby; any other is let go and
        // the player picks host or join again.
        clip = CameraClips::kMainMenuToCareerSelect;
        const multiplayer::VLMMultiplayer* session = multiplayer::VLMMultiplayer::GetInstance();
        // The session is not used again after this test, because DropMultiplayer below may end it.
        if (session && session->IsConnected())
            screen = MenuScreens::kMultiplayerLobby;
        else
        {
            if (layers::GameHost* application = layers::GameHost::Current())
                application->DropMultiplayer();
            screen = MenuScreens::kMultiplayerHostOrJoin;
        }
        break;
    }
    case QuickRace:
        clip = CameraClips::kMainMenuToCareerSelect;
        screen = MenuScreens::kQuickRace;
        break;
    default: return;
    }
    // The main menu has no clip of its own here, since the constructor has already started its
    // loop.
    if (!clip.empty())
        PlayCameraStep({CameraStep::Start, clip});
    // The screen is pushed before any notice, so the notice's dialog lies on top of it.
    if (const auto layer = Factory().CreateLayoutLayer(screen))
        if (zo::LayerStack* stack = GetStack())
            stack->Push(layer);
    if (retarget)
        RetargetWobble(wobble);
    if (!NoticeForFirstScreen().empty())
    {
        const zo::TextManager* strings = zo::TextManager::GetInstance();
        // The exchange takes the text id and leaves an empty string behind, so a later menu layer
        // does not show the notice again.
        const zo::String id = std::exchange(NoticeForFirstScreen(), zo::String());
        auto options = std::make_shared<ui::DialogOptions>(strings ? strings->GetString(id) : id, false);
        options->mConfirmCallback = [] {}; // a notice closed by its OK
        if (const auto dialog = Factory().CreateDialog(options))
            if (zo::LayerStack* stack = GetStack())
                stack->Push(dialog);
    }
}

// Asks whether to go on with the unfinished event and stops the layer until the answer. Halting
// and scene drawing are separate flags because they end separately: a closed dialog ends the
// first, while the second depends on the answer.
void MainMenuLayer::OfferToContinue()
{
    const auto race = SelectedEventDescription();
    const char* text = race && race->IsCopEvent ? "UI_CONTINUE_PREVIOUS_EVENT_COP" : "UI_CONTINUE_PREVIOUS_EVENT_RACER";
    const zo::TextManager* strings = zo::TextManager::GetInstance();
    auto options = std::make_shared<ui::DialogOptions>(strings ? strings->GetString(text) : zo::StringFromCString(text), false);
    // Both callbacks hold a bare pointer to this layer, so it has to outlive the dialog.
    options->mConfirmCallback = [this] { ContinuePreviousEvent(); };
    options->mDeclineCallback = [this] { ContinueToMenu(); };
    if (const auto dialog = Factory().CreateDialog(options))
        if (zo::LayerStack* stack = GetStack())
            stack->Push(dialog);
    m_Halted = true;
    m_SceneDrawingEnabled = false;
}

// Sets the selected career and tier that ShowFirstScreen reads for the event map, then makes that
// map the entry point; the next update after the dialog closes pushes it. The scene stays off
// until the map reports itself active, so the backdrop is not seen in between.
void MainMenuLayer::ContinuePreviousEvent()
{
    const auto race = SelectedEventDescription();
    // The factory is told of the main menu and career select in the order that leads to the event
    // map, although neither is pushed here.
    Factory().ChangedToScreen(MenuScreens::kMainMenu);
    Factory().ChangedToScreen(MenuScreens::kCareerSelect);
    const gamedata::CareerType career = race && race->IsCopEvent ? gamedata::kCareerCop : gamedata::kCareerRacer;
    if (gamedata::ProgressionManager* progression = ui::FrontEnd::Progression())
    {
        progression->SetSelectedCareer(career);
        if (race && race->Tier)
            progression->SetSelectedTierID(race->Tier->ID, career);
    }
    m_EntryPoint = EventMap;
}

// Declining clears the unfinished event and saves, so the offer does not return at the next start.
// The entry point is unchanged, so the first screen is the one the layer was built for.
void MainMenuLayer::ContinueToMenu()
{
    if (gamedata::ProgressionManager* progression = ui::FrontEnd::Progression())
        progression->SetHasUnfinishedEvent(false);
    ui::FrontEnd::Save();
    m_SceneDrawingEnabled = true;
}

// ---- drawing --------------------------------------------------------------------------------

void MainMenuLayer::OnDraw(const boost::intrusive_ptr<::m3g::Renderer>& renderer)
{
    if (!m_Loaded.scene || !m_Loaded.scene->camera)
        return;
    // The clear comes before the test for halting, so depth is fresh for the layers above even
    // when the scene is not drawn.
    renderer->Clear(m_Background.get());
    if (m_Halted || !m_SceneDrawingEnabled || !m_Loaded.cameras)
        return;
    const auto& camera = m_Loaded.scene->camera;
    // The scene's camera supplies only the projection. Its place comes from the cameras' combined
    // transform, and the inverse of that is the view matrix.
    const Vectormath::Aos::Matrix4& world = m_Loaded.cameras->GetCameraWorldTransform();
    renderer->SetCamera(camera, camera->GetProjectionTransform(), world, Vectormath::Aos::inverse(world));
    renderer->Render(m_Loaded.scene);
    // The camera model is not part of the scene and needs its own call. It is left out during free
    // look, when m_DrawCutsceneModel is false.
    if (m_DrawCutsceneModel && m_Loaded.cutscene && m_Loaded.cutscene->GetSceneNode())
        renderer->Render(m_Loaded.cutscene->GetSceneNode().get(), nullptr);
}

void MainMenuLayer::SetOrientation(const std::shared_ptr<zo::Orientation>& orientation)
{
    // The base class goes first, so the width and height read below are those after the change.
    zo::Layer::SetOrientation(orientation);
    // A height of 0 would divide by zero, so the old ratio is kept then. Both sizes become float
    // before dividing: 1920 by 1080 gives about 1.78, where whole numbers would give 1.
    if (m_Loaded.scene && m_Loaded.scene->camera && GetHeight() > 0)
        m_Loaded.scene->camera->GetCamera()->SetAspectRatio(static_cast<float>(GetWidth()) / static_cast<float>(GetHeight()));
}

} // namespace mainmenu
} // namespace velmor
