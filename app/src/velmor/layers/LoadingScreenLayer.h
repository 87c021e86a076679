#pragma once
// The screen that runs a loader task: it starts the task's thread when it is inserted, serves
// the task's render hand-offs in its draw, turns a spinner, shows a loading tip during race
// loads (a new one every 6 s while loading), and once the task has completed puts a fade on
// top that swaps it for the task's layer: at once for front-end loads, after a tap on the
// tap-to-continue text for race loads. While loading it takes every event.
//
// A task that fails does not leave the screen up: the screen shows the task's message, stops
// taking events and hands the message to the return-to-front-end action (which the application
// sets; without one the screen removes itself from its stack).
//
// Main thread; the task's Load runs on its own thread.

#include "velmor/event/EventStringDescription.h"
#include "zo/componentsold/ComponentPtr.h"
#include "zo/KorvSTL.h"
#include "zo/ProcessContext.h"
#include "zo/SpriteGraphicsLayer.h"
#include "zo/String.h"

#include <functional>
#include <memory>
#include <random>

namespace zo {
class TexturePack;
}
namespace m3g {
class Renderer;
class RendererAPI;
}

namespace general {
namespace ui {
class LayerLoaderTask;
class TapToContinue;
}
} // namespace general

namespace velmor {
namespace event::description {
class RaceDescriptionComponent;
}
namespace layers {

using general::ui::LayerLoaderTask;

class LoadingScreenLayer : public zo::SpriteGraphicsLayer
{
public:
    // The way back to the front end (SetReturnToFrontEnd) is a part of the process context,
    // which the program makes; main thread.
    static void MakeProcessParts(zo::ProcessContext& context);

    enum State
    {
        Waiting = 0,  // not yet inserted
        Loading = 1,  // task running
        Finished = 2, // the fade to the built layer has started
        Failed = 3,   // the task failed; its message is shown
    };
    // Tips that stand for the power-up tutorial pictures.
    static constexpr const char16_t* COP_POWERUP_TUTORIAL_ID = u"CopPowerupTutorialID";
    static constexpr const char16_t* RACER_POWERUP_TUTORIAL_ID = u"RacerPowerupTutorialID";
    static constexpr const char16_t* kTexturePack = u"/published/texturepacks_ui/loading.m3g";
    static constexpr float kTipSeconds = 6.0f;

    using RaceHandle = zo::componentsold::component_ptr<event::description::RaceDescriptionComponent>;
    using ReturnToFrontEnd = std::function<void(LoadingScreenLayer& screen, const zo::String& message)>;

    LoadingScreenLayer(const std::shared_ptr<LayerLoaderTask>& task, bool frontEnd);
    ~LoadingScreenLayer() override;

    // How a failed load goes back to the front end (the application's menus); empty: the
    // screen leaves its stack.
    static void SetReturnToFrontEnd(ReturnToFrontEnd action);

    bool OnEvent(const zo::Event& event) override;
    bool OnUpdate(const zo::Timestep& step) override;
    void OnDraw(const boost::intrusive_ptr<::m3g::Renderer>& renderer) override;
    void OnDraw(zo::SpriteGraphics& graphics) override;

    // Pushes the fade that replaces this screen by the task's layer; on a stack in state 1 only.
    void LoadFinished();
    // Appends the tips of an event of that type.
    void InitializeLoadingTips(event::EventStringDescription::EventType type, const RaceHandle& race);
    // Shows the tip at the tip index; nothing for an index out of range.
    void UpdateLoadingTip();

    State GetState() const { return m_State; }
    // Loads the front end (no tap to continue; it finishes on its own), not a race.
    bool IsFrontEnd() const { return m_FrontEnd; }
    const korvstl::vector<zo::String>& GetTips() const { return m_Tips; }
    int GetTipIndex() const { return m_TipIndex; }
    // The text shown in the tip's place: the tip, or the failure message.
    const zo::String& GetShownText() const { return m_ShownText; }

private:
    float Progress() const;
    void BuildRaceTips();
    void ShowEventTitle(const RaceHandle& race, int32_t side);
    void PickTip();
    void FailLoad();

    std::shared_ptr<general::ui::TapToContinue> m_TapToContinue; // race loads only
    std::shared_ptr<LayerLoaderTask> m_Task;
    float m_SpinnerAngle = 0.0f;
    std::shared_ptr<zo::TexturePack> m_TexturePack;
    bool m_FrontEnd;
    State m_State = Waiting;
    korvstl::vector<zo::String> m_Tips;
    float m_TipTimer = 0.0f;
    int m_TipIndex = -1;
    float m_IndicatorAlpha = 1.0f;
    zo::String m_ShownText;
    std::minstd_rand m_Random{20261216u}; // fixed seed: the tips of a run repeat
};

// Covers the screen with the front-end loading picture while the renderer restores a lost
// graphics context, stepping the restoration once per update. When the renderer has finished,
// every off-screen image is marked for redrawing, the race layer's minimap is redrawn at its
// next frame, the screen leaves its stack and the stack gets the application-resume event (23).
// It takes no events. Main thread.
class LoadingScreenLayerRestoreGL : public zo::SpriteGraphicsLayer
{
public:
    // The renderer's side of a restoration: whether it is restoring, and one step of it (false
    // once nothing is left to restore).
    struct Restorer
    {
        std::function<bool()> isRestoring;
        std::function<bool()> progress;
    };
    // The renderer back end's own hooks.
    static Restorer FromRenderer(::m3g::RendererAPI& renderer);
    // The screen over a renderer that restores its own context (the OpenGL ES renderer's back
    // end); null for any other renderer, which never shows it.
    static std::shared_ptr<LoadingScreenLayerRestoreGL> ForRenderer(::m3g::Renderer* renderer);

    explicit LoadingScreenLayerRestoreGL(Restorer restorer);
    ~LoadingScreenLayerRestoreGL() override;

    bool OnEvent(const zo::Event&) override { return false; }
    bool OnUpdate(const zo::Timestep& step) override;
    void OnDraw(zo::SpriteGraphics& graphics) override;

    float GetSpinnerAngle() const { return m_SpinnerAngle; }

private:
    float m_SpinnerAngle = 0.0f;
    std::shared_ptr<zo::TexturePack> m_TexturePack;
    Restorer m_Restorer;
};

} // namespace layers
} // namespace velmor
