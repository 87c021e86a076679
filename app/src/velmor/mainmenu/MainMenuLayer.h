#pragma once
// The 3D backdrop behind every front-end screen: the scrolling road, the player's cop and
// racer cars driving on the spot with a gentle wobble, and a camera that follows the clips of
// the camera model. It picks and pushes the first screen (by its entry point), offers once per
// process to continue an unfinished career event, moves the camera as the screens change,
// swaps a car when the player steps through the car-select screens, and gives those screens a
// free-look camera round the chosen car.
//
// The screens reach it through the screen factory's UI events: it is the factory's first
// listener and its UI camera (the screens wait for its one-shot clips). It answers every car
// change that started a load with exactly one arrival event (1107 cop, 1108 racer).
//
// Built by the main-menu loader on its worker thread; it takes its place with the factory on
// the main thread, when it is first put on a layer stack. Main thread after construction.

#include "velmor/mainmenu/MainMenuCarSwap.h"
#include "velmor/mainmenu/MainMenuScene.h"
#include "velmor/ui/Interpolator.h"
#include "zo/Layer.h"
#include "zo/String.h"

#include <Vectormath/Aos.h>

#include <memory>

namespace m3g {
class Background;
}

namespace general {
namespace ui {
class FadeLayer;
}
} // namespace general

namespace velmor {
namespace car {
class CarLoaderTask;
}
namespace mainmenu {

class MainMenuLoaderTask;
struct CameraStep;

class MainMenuLayer : public zo::Layer
{
public:
    enum TransitionToScreen : int32_t
    {
        MainMenu = 1,
        CareerChoice = 2, // after the tutorial
        EventMap = 3,     // the event map of the selected tier
        CopCarSelect = 4,
        RacerCarSelect = 5,
        Multiplayer = 6,
        QuickRace = 7,
    };
    static constexpr int kDoubleTapMilliseconds = 349;
    static constexpr int kTapResetMilliseconds = 1001;
    static constexpr float kRoadPieceLength = 256.0f;

    // Worker thread: takes over what the task loaded.
    MainMenuLayer(const MainMenuLoaderTask& task, int32_t entryPoint);
    ~MainMenuLayer() override;

    // The screen id of the event map of a tier index and a career (racer 2: 12 + index, cop 1:
    // 8 + index, for indexes 0 to 3; anything else 8).
    static int32_t GetEventSelectScreen(int32_t tierIndex, int32_t career);

    // Whether a main menu has run its first update in this process (the first main menu after
    // start-up shows its first screen one update later and may offer to continue an event). The
    // game's application owns the flag; without one, the menu keeps it itself.
    static bool IsMainMenuShown();
    static void SetMainMenuShown(bool shown);
    // A notice (a text id) that the next menu layer shows over its first screen, once; main
    // thread. A failed event load leaves its reason here.
    static void SetNoticeForFirstScreen(const zo::String& textId);

    bool OnEvent(const zo::Event& event) override;
    bool OnUpdate(const zo::Timestep& step) override;
    void OnDraw(const boost::intrusive_ptr<::m3g::Renderer>& renderer) override;
    void SetOrientation(const std::shared_ptr<zo::Orientation>& orientation) override;

    // Camera events.
    bool OnScreenTransitionEvent(int32_t from, int32_t to);
    bool OnTransitionToFreelookEvent();
    bool OnTransitionFromFreelookEvent();
    // Car events.
    bool OnPlayerCopCarChangedEvent(const zo::String& carName, bool back);
    bool OnPlayerRacerCarChangedEvent(const zo::String& carName, bool back);
    void UpdateCarState(const zo::Timestep& step);
    void SwapCarActor(const MainMenuScene::ActorPtr& oldCar, const MainMenuScene::ActorPtr& newCar);
    void UpdateCarActor(const zo::Timestep& step, const MainMenuScene::ActorPtr& car, const MainMenuScene::BodyPtr& body,
                        const midp::ReferenceCountedPointer<m3g::Node>& locator, const Vectormath::Aos::Vector3& wobble);

    // The continue dialog's answers.
    void ContinuePreviousEvent();
    void ContinueToMenu();

    const MainMenuScene& GetLoaded() const { return m_Loaded; }
    const MainMenuCarSwap& GetCarSwap() const { return m_CarSwap; }
    int32_t GetEntryPoint() const { return m_EntryPoint; }
    const zo::String& GetPendingCameraClip() const { return m_PendingCameraClip; }
    bool IsCarLoadPending() const { return m_CopLoadPending || m_RacerLoadPending; }

    // Wobble sets: speed, across, along.
    enum class WobbleSet
    {
        Normal,
        CarSelect,
        Freelook,
    };
    void RetargetWobble(WobbleSet set);

private:
    bool OnCarChanged(int32_t career, const zo::String& carName, bool back);
    bool HandleActiveEvent(const zo::Event& event);
    void Register();
    void PlayCameraStep(const CameraStep& step);
    void StartLoop(const zo::String& clip);
    void ShowFirstScreen();
    void OfferToContinue();
    void ScrollRoad(float seconds);
    void PlaceCars(const zo::Timestep& step);

    MainMenuScene m_Loaded;
    float m_RoadSpeed = 0.0f; // m/s
    std::shared_ptr<general::ui::FadeLayer> m_Fade;
    int32_t m_EntryPoint;
    bool m_Registered = false;  // with the screen factory
    bool m_FirstScreenShown = false;

    // Car swap.
    std::shared_ptr<car::CarLoaderTask> m_PendingCarLoad;
    bool m_CopLoadPending = false;
    bool m_RacerLoadPending = false;
    MainMenuCarSwap m_CarSwap;

    // Cutscene skip by three quick taps, once in the layer's life.
    int m_TapCount = 1;
    int m_TimeSinceTap = 10000; // milliseconds
    bool m_CutsceneSkipped = false;

    bool m_Halted = false; // the continue dialog is up: no update, no scene
    bool m_DrawCutsceneModel = true;
    midp::ReferenceCountedPointer<m3g::Background> m_Background; // depth only
    int32_t m_LastTransitionFrom = 0;
    int32_t m_LastTransitionTo = 0;
    bool m_SceneDrawingEnabled = true;

    MainMenuScene::ActorPtr m_FreelookCar; // the car the free-look camera turns round

    float m_WobbleTime = 0.0f; // seconds
    Interpolator<float> m_WobbleSpeed;
    Interpolator<float> m_WobbleLateral;
    Interpolator<float> m_WobbleLongitudinal;
    zo::String m_PendingCameraClip;
};

} // namespace mainmenu
} // namespace velmor
