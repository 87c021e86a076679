/*
 * Covers the screen while a loader task prepares the next layer, then fades over to that layer.
 * Insertion into a stack starts the task, and OnUpdate polls it for progress and failure. A race
 * load waits for a tap once it is complete, while a front-end load moves on by itself. The state
 * goes from Waiting to Loading and ends in Finished or Failed. Tip text, visibility and alpha live
 * in shared layouts that outlast the screen, so they have to be set afresh for each load. A
 * second, smaller layer steps the renderer's context restoration and removes itself when that is
 * over.
 */
#include "velmor/layers/LoadingScreenLayer.h"

#include "general/rendering/RenderToImage.h"
#include "general/ui/FadeLayer.h"
#include "general/ui/LayerLoaderTask.h"
#include "general/ui/TapToContinue.h"
#include "general/ui/TexturePackCache.h"
#include "velmor/event/description/RaceDescriptionComponent.h"
#include "velmor/event/RaceServices.h"
#include "velmor/gamedata/GameDescriptionComponent.h"
#include "velmor/gamedata/Options.h"
#include "velmor/gamedata/ProgressionManager.h"
#include "velmor/gamedata/QuickRaceEventsDescriptionComponent.h"
#include "velmor/layers/Log.h"
#include "velmor/layers/RaceLayer.h"
#include "velmor/multiplayer/VLMMultiplayer.h"
#include "velmor/sound/Sound.h"
#include "velmor/sound/SoundManager.h"
#include "zo/Event.h"
#include "zo/LayerStack.h"
#include "zo/layout/Layout.h"
#include "zo/layout/LayoutData.h"
#include "zo/log/LogBuffer.h"
#include "zo/ProcessContext.h"
#include "zo/TextManager.h"
#include "zo/Timer.h"

#include "microedition/render/OpenGLESRenderer.h"
#include "microedition/render/Renderer.h"
#include "microedition/render/RendererAPI.h"

#include <algorithm>
#include <cstdio>

namespace velmor {
namespace layers {

namespace {

using powerups::PowerUpID;

constinit const zo::ProcessSlot<LoadingScreenLayer::ReturnToFrontEnd> kReturnToFrontEndSlot{"loading screen's way back",
                                                                                            "main thread"};

// The slot is dereferenced without a check, so MakeProcessParts must have run on the current
// context before anyone sets or reads the action.
LoadingScreenLayer::ReturnToFrontEnd& ReturnAction()
{
    return *zo::ProcessContext::GetCurrent().Get(kReturnToFrontEndSlot);
}

std::shared_ptr<zo::layout::Layout> FindLayout(const char16_t* id)
{
    zo::layout::LayoutData* data = zo::layout::LayoutData::GetInstance();
    return data ? data->GetLayout(id) : nullptr;
}

// Builds a tip id from its number; with the "%.2d" formats used here 7 becomes "07" and 12 stays
// "12". The result has to fit 32 characters including the terminator, or it is cut short.
zo::String Numbered(const char* format, int n)
{
    char text[32];
    std::snprintf(text, sizeof text, format, n);
    return zo::StringFromCString(text);
}

} // namespace

LoadingScreenLayer::LoadingScreenLayer(const std::shared_ptr<LayerLoaderTask>& task, bool frontEnd)
    : zo::SpriteGraphicsLayer("LoadingScreenLayer"), m_Task(task), m_FrontEnd(frontEnd)
{
    m_TexturePack = general::ui::TexturePackCache::Get(kTexturePack);
    if (m_FrontEnd)
    {
        if (const auto sound = sound::SoundManager::GetSoundManager())
            sound->StartMusic(u"music/music/main_menu", false);
        // A front-end screen leaves here without tips or a tap prompt, so m_Tips stays empty and
        // m_TapToContinue null for its whole life. The other methods test for both.
        return;
    }
    const auto layout = FindLayout(u"UI_LOADING");
    if (layout)
    {
        // An earlier race load will have faded these entities out in OnUpdate, and the layout
        // keeps that alpha, so they are made opaque again.
        layout->SetColoredEntityAlpha(u"LOADING_CARS", 255);
        layout->SetColoredEntityAlpha(u"DOT", 255);
        layout->SetColoredEntityAlpha(u"MASK", 0);
    }
    m_TapToContinue = std::make_shared<general::ui::TapToContinue>(
        layout ? layout->GetColoredEntity(u"STRING_TAP_TO_CONTINUE") : nullptr, false);
    BuildRaceTips();
}

LoadingScreenLayer::~LoadingScreenLayer() = default;

void LoadingScreenLayer::SetReturnToFrontEnd(ReturnToFrontEnd action)
{
    ReturnAction() = std::move(action);
}

float LoadingScreenLayer::Progress() const
{
    // Without a task the progress stays 0, so the screen neither starts nor finishes a load.
    return m_Task ? m_Task->GetProgress() : 0.0f;
}

// Finds the race and the side it is driven from, fills the tip list and picks the first tip. The
// sources are tried in order: a multiplayer session with a chosen race, the selected quick race,
// then the career's selected event. The side matters because it decides the event type, the shown
// mode and the power-up set.
void LoadingScreenLayer::BuildRaceTips()
{
    const auto& services = event::RaceServices::Get();
    RaceHandle race;
    gamedata::CareerType side = gamedata::kCareerRacer;
    multiplayer::VLMSessionData* session =
        multiplayer::VLMMultiplayer::GetInstance() ? multiplayer::VLMMultiplayer::GetInstance()->GetSessionData() : nullptr;
    if (session && session->GetChosenRace())
    {
        // A two-player race: the session's race, from the side the local player drives.
        race = session->GetChosenRace();
        side = session->GetLocalOpponentData().isCop ? gamedata::kCareerCop : gamedata::kCareerRacer;
        m_Tips.push_back(u"LOADING_TIP_MP_01");
        m_Tips.push_back(u"LOADING_TIP_MP_02");
        if (event::EventStringDescription::GetEventType(race->RaceTypeFilename, side) == event::EventStringDescription::kInterceptorRacer)
            m_Tips.push_back(u"SPEC_LOADING_TIP_05");
    }
    else if (services.quickRace && services.quickRace->SelectedRace)
    {
        // A quick race is run from the side the player picked, whatever the event's own side.
        race = services.quickRace->SelectedRace;
        if (services.progression)
            side = services.progression->GetSelectedCareer();
    }
    else if (services.progression && services.game)
    {
        race = services.game->GetRaceDescription(services.progression->GetSelectedEventID());
        if (race)
            side = race->IsCopEvent ? gamedata::kCareerCop : gamedata::kCareerRacer;
    }
    const bool tutorial = services.options && services.options->TutorialActive;
    ShowEventTitle(race, side);
    if (race)
        InitializeLoadingTips(event::EventStringDescription::GetEventType(race->RaceTypeFilename, side), race);
    const bool autoAccelerate = services.options && services.options->AutoAccelerate.GetValue();
    // This tip does not depend on a race, so even a load with no known event has something to
    // show.
    m_Tips.push_back(autoAccelerate ? u"SPEC_LOADING_TIP_01" : u"SPEC_LOADING_TIP_02");
    // The tutorial is left out, so it does not use up the first meeting with a power-up: the
    // played flags below stay as they were.
    if (race && !tutorial && services.progression)
    {
        const bool cop = side == gamedata::kCareerCop;
        // The three power-ups belong to the side being driven: EMP, roadblock and spike strip for
        // a cop, jammer, overdrive and oil slick for a racer.
        const PowerUpID ids[3] = {cop ? PowerUpID::EMP : PowerUpID::Jammer, cop ? PowerUpID::Roadblock : PowerUpID::Overdrive,
                                  cop ? PowerUpID::SpikeStrip : PowerUpID::OilSlick};
        bool any = false, anyNew = false;
        for (PowerUpID id : ids)
        {
            if (!race->IsPowerUpEnabled(id))
                continue;
            any = true;
            if (!services.progression->GetPowerupEventPlayed(id))
            {
                // Building the tips changes the player's progression: once the flag is set, the
                // next load treats this power-up as known, and the picture becomes one tip among
                // many.
                services.progression->SetPowerupEventPlayed(id, true);
                anyNew = true;
            }
        }
        // A power-up met for the first time: its picture is the only tip of this load.
        if (anyNew)
            m_Tips.clear();
        // Whenever the list was cleared above, any is true as well, so the picture always refills
        // it and PickTip has an entry to choose.
        if (any)
            m_Tips.push_back(cop ? COP_POWERUP_TUTORIAL_ID : RACER_POWERUP_TUTORIAL_ID);
    }
    PickTip();
}

void LoadingScreenLayer::ShowEventTitle(const RaceHandle& race, int32_t side)
{
    // The event's name and its mode, in the player's language, above the tip; both empty when
    // no event is known (the track preview).
    const auto layout = FindLayout(u"UI_LOADING");
    if (!layout)
        return;
    const zo::TextManager* text = zo::TextManager::GetInstance();
    // An empty id stays empty and is not looked up; without a text manager the id itself is shown.
    const auto localised = [text](const zo::String& id) { return id.empty() || !text ? id : text->GetString(id); };
    const zo::String& mode =
        race ? event::EventStringDescription::GetEventTypeName(race->RaceTypeFilename, side) : zo::String();
    layout->SetMutableText(u"EVENT_NAME", race ? localised(race->RaceName) : zo::String());
    layout->SetMutableText(u"EVENT_MODE", localised(mode));
    layout->SetEntityVisible(u"EVENT_PANEL", bool(race));
}

// Adds the tips that fit the event: one fixed tip in the tutorial, otherwise the general ones,
// then those for the event type and for the enabled power-ups. Duplicates are kept and raise a
// tip's chance. For a single-player cop event of type 1 with only the spike strip enabled and
// already met, the finished list has 49 entries and number 27 is in it twice, so it comes up 2
// times in 49.
void LoadingScreenLayer::InitializeLoadingTips(event::EventStringDescription::EventType type, const RaceHandle& race)
{
    const auto& services = event::RaceServices::Get();
    if (services.options && services.options->TutorialActive)
    {
        m_Tips.push_back(u"FIRST_PLAY_LOADING_TIP");
        return;
    }
    for (int n = 1; n <= 44; ++n)
    {
        // Numbers 34 to 37 are left out, which makes 40 general tips from the 44 numbers.
        if (n < 34 || n > 37)
            m_Tips.push_back(Numbered("GEN_LOADING_TIP_%.2d", n));
    }
    m_Tips.push_back(u"GEN_LOADING_TIP_NITRO");
    const auto enabled = [&](PowerUpID id) { return race && race->IsPowerUpEnabled(id); };
    const auto add = [&](std::initializer_list<int> numbers) {
        for (int n : numbers)
            m_Tips.push_back(Numbered("SPEC_LOADING_TIP_%.2d", n));
    };
    switch (type)
    {
    case 1: add({8, 25, 26, 27, 28}); break;
    case 2: add({10, 25, 26, 27, 28, 39}); break;
    case 3: add({14}); break;
    case 4:
        add({4, 25, 26, 27, 28, 39});
        if (enabled(PowerUpID::Jammer))
            add({33});
        break;
    case 5:
    case 9:
        // Types 5 and 9 share the power-up pairs below and differ only in this first group.
        add(type == 5 ? std::initializer_list<int>{29, 30, 31, 32} : std::initializer_list<int>{12});
        if (enabled(PowerUpID::Jammer) && enabled(PowerUpID::EMP))
            add({34});
        if (enabled(PowerUpID::Overdrive) && enabled(PowerUpID::Roadblock))
            add({40});
        break;
    case 6: add({15, 29, 30, 31, 32}); break;
    case 7: add({16}); break;
    case 8: add({6}); break;
    default: break;
    }
    if (!race)
        return;
    if (race->IsCopEvent)
    {
        if (enabled(PowerUpID::EMP))
            add({26, 37, 38});
        if (enabled(PowerUpID::SpikeStrip))
            add({27});
        if (enabled(PowerUpID::Roadblock))
            add({28});
        if (enabled(PowerUpID::EMP) && enabled(PowerUpID::SpikeStrip) && enabled(PowerUpID::Roadblock))
            add({25});
    }
    else
    {
        if (enabled(PowerUpID::Jammer) && enabled(PowerUpID::OilSlick) && enabled(PowerUpID::Overdrive))
            add({29});
        if (enabled(PowerUpID::OilSlick))
            add({30});
        if (enabled(PowerUpID::Jammer))
            add({31});
        if (enabled(PowerUpID::Overdrive))
            add({32});
    }
}

void LoadingScreenLayer::PickTip()
{
    // The size is unsigned, so on an empty list size() - 1 would wrap to a huge upper bound. A
    // front-end screen gets here with an empty list each time its tip timer runs out.
    if (m_Tips.empty())
        return;
    // Both bounds are included, so 43 tips give an index from 0 to 42. The draw does not look at
    // the previous index, and the same tip can come up twice running.
    m_TipIndex = static_cast<int>(std::uniform_int_distribution<size_t>(0, m_Tips.size() - 1)(m_Random));
    UpdateLoadingTip();
}

void LoadingScreenLayer::UpdateLoadingTip()
{
    if (m_TipIndex < 0 || m_TipIndex >= static_cast<int>(m_Tips.size()))
        return;
    const zo::String& tip = m_Tips[static_cast<size_t>(m_TipIndex)];
    // These two ids stand for pictures, not text: the line is cleared here, and OnDraw recognises
    // the same ids and draws the matching overlay.
    if (tip == COP_POWERUP_TUTORIAL_ID || tip == RACER_POWERUP_TUTORIAL_ID)
        m_ShownText.clear();
    else if (zo::TextManager* text = zo::TextManager::GetInstance())
        m_ShownText = text->GetString(tip);
    else
        m_ShownText = tip;
    if (const auto layout = FindLayout(u"UI_LOADING"))
    {
        layout->SetMutableText(u"LOADING", m_ShownText);
        // A power-up's picture is a tip without a line: no empty panel under it.
        layout->SetEntityVisible(u"TIP_PANEL", !m_ShownText.empty());
    }
}

bool LoadingScreenLayer::OnEvent(const zo::Event& event)
{
    if (m_State == Failed)
        return false;
    if (Progress() >= 1.0f)
    {
        // Only a race screen has the prompt, and the state test lets a tap count once:
        // LoadFinished moves the state on, so later taps neither play the sound nor start another
        // fade.
        if (m_TapToContinue && m_TapToContinue->OnEvent(event) && m_State == Loading)
        {
            sound::Sound::PlayFireAndForget(u"ui/generic/tap");
            LoadFinished();
        }
        return false;
    }
    // Loading starts when the layer is inserted, not when it is constructed. The Waiting test
    // keeps a second insert event from starting the task again.
    if (m_State == Waiting && event.GetId() == zo::LayerInsertEvent::kId && m_Task)
    {
        if (!m_Task->Start())
        {
            // The failure is recorded on the task first, because FailLoad takes its message from
            // there.
            m_Task->Fail(u"LOADING_FAILED");
            FailLoad();
            return false;
        }
        m_State = Loading;
    }
    return true;
}

void LoadingScreenLayer::FailLoad()
{
    m_State = Failed;
    // From here m_ShownText holds a message id, not translated text as it does for a tip. The
    // layout gets the translation, while the log and the return action get the id.
    m_ShownText = m_Task ? m_Task->GetFailureMessage() : zo::String(u"LOADING_FAILED");
    if (m_ShownText.empty())
        m_ShownText = u"LOADING_FAILED";
    const zo::TextManager* texts = zo::TextManager::GetInstance();
    if (const auto layout = FindLayout(u"UI_LOADING"))
    {
        layout->SetMutableText(u"LOADING", texts ? texts->GetString(m_ShownText) : m_ShownText);
        layout->SetEntityVisible(u"TIP_PANEL", true);
    }
    if (warn.enabled)
        warn.stream << "loading screen: the load failed (" << zo::StringToStdString(m_ShownText)
                    << "); back to the front end\n";
    // The action may take this layer off the stack, so it comes last, and both callers return
    // straight afterwards without touching a member. With no action set, the screen just removes
    // itself.
    if (ReturnAction())
        ReturnAction()(*this, m_ShownText);
    else if (zo::LayerStack* stack = GetStack())
        stack->Remove(*this);
}

bool LoadingScreenLayer::OnUpdate(const zo::Timestep& step)
{
    const float dt = static_cast<float>(step.m_Milliseconds) * 0.001f;
    const float progress = Progress();
    // Failure is checked before anything else moves on, so a failed load cannot reach LoadFinished
    // further down. FailLoad changes the state, which means it runs once.
    if (m_State == Loading && m_Task && m_Task->HasFailed())
    {
        FailLoad();
        return false;
    }
    m_TipTimer += dt;
    // The indicator stays fully opaque while loading and then fades out over one second. A first
    // frame of 0.016 s after completion leaves 0.984, which is alpha 250 of 255 after truncation.
    m_IndicatorAlpha = progress < 1.0f ? 1.0f : std::max(0.0f, m_IndicatorAlpha - dt);
    if (const auto layout = FindLayout(u"UI_LOADING"))
    {
        const auto alpha = static_cast<uint8_t>(static_cast<int>(m_IndicatorAlpha * 255.0f));
        layout->SetColoredEntityAlpha(u"DOT", alpha);
        layout->SetColoredEntityAlpha(u"LOADING_CARS", alpha);
        layout->SetColoredEntityAlpha(u"MASK", 0);
    }
    // Tips stop changing once the load is complete, so the last one stays readable while the
    // player is asked to tap.
    if (m_TipTimer >= kTipSeconds && progress < 1.0f)
    {
        m_TipTimer = 0.0f;
        PickTip();
    }
    if (m_TapToContinue)
    {
        m_TapToContinue->Update(step);
        m_TapToContinue->SetVisible(progress >= 1.0f);
    }
    m_SpinnerAngle -= dt;
    // A front-end screen has no tap prompt, so completion itself triggers the fade.
    if (m_FrontEnd && m_State == Loading && progress >= 1.0f)
        LoadFinished();
    return false;
}

void LoadingScreenLayer::LoadFinished()
{
    zo::LayerStack* stack = GetStack();
    // The tap and the automatic path both end here. Loading is entered only with a task that has
    // started, so m_Task needs no null check below, and leaving that state keeps a second fade
    // from being pushed.
    if (!stack || m_State != Loading)
        return;
    auto fade = std::make_shared<general::ui::FadeLayer>();
    stack->Push(fade);
    fade->StartFade(this, m_Task->GetGameLayer(), true);
    m_State = Finished;
}

void LoadingScreenLayer::OnDraw(const boost::intrusive_ptr<::m3g::Renderer>& renderer)
{
    // The base class draws first; only then does the task get the renderer, for work it has to do
    // on this thread.
    zo::SpriteGraphicsLayer::OnDraw(renderer);
    // Only a running task can hand work over; serving a finished one would sleep the main
    // thread a period every frame of the fade that follows.
    if (m_Task && m_State != Failed && m_Task->IsRunning())
        m_Task->UpdateRender(renderer.get());
}

void LoadingScreenLayer::OnDraw(zo::SpriteGraphics& graphics)
{
    const float w = static_cast<float>(GetWidth()), h = static_cast<float>(GetHeight());
    // The layout is looked up again for each draw and may be missing, in which case nothing is
    // drawn.
    const auto layout = FindLayout(m_FrontEnd ? u"UI_LOADING_INTRO" : u"UI_LOADING");
    if (!layout)
        return;
    layout->SetImageRotation(u"LOADING_CARS", m_SpinnerAngle);
    layout->Draw(graphics, m_TexturePack, 0.0f, 0.0f, w, h, 255);
    if (m_FrontEnd || m_TipIndex < 0 || m_TipIndex >= static_cast<int>(m_Tips.size()))
        return;
    const zo::String& tip = m_Tips[static_cast<size_t>(m_TipIndex)];
    const char16_t* picture = tip == RACER_POWERUP_TUTORIAL_ID ? u"UI_LOADING_PU_RACER"
                              : tip == COP_POWERUP_TUTORIAL_ID ? u"UI_LOADING_PU_COP"
                                                               : nullptr;
    if (const auto overlay = picture ? FindLayout(picture) : nullptr)
        overlay->Draw(graphics, m_TexturePack, 0.0f, 0.0f, w, h, 255);
}

// Both functions hold the renderer API by reference and do not keep it alive; the caller has to
// see to that, as ForRenderer does.
LoadingScreenLayerRestoreGL::Restorer LoadingScreenLayerRestoreGL::FromRenderer(::m3g::RendererAPI& renderer)
{
    return {[&renderer] { return renderer.IsRestoring(); }, [&renderer] { return renderer.ProgressRestoringOGLContext(); }};
}

std::shared_ptr<LoadingScreenLayerRestoreGL> LoadingScreenLayerRestoreGL::ForRenderer(::m3g::Renderer* renderer)
{
    // Null for any other kind of renderer and for a null pointer, and the caller then gets no
    // screen.
    auto* gles = dynamic_cast<::m3g::OpenGLESRenderer*>(renderer);
    if (!gles)
        return nullptr;
    // The screen keeps the renderer it steps.
    boost::intrusive_ptr<::m3g::Renderer> held(renderer);
    Restorer restorer = FromRenderer(gles->GetAPI());
    // Only this function carries the reference that keeps the renderer alive. The progress
    // function relies on it by being stored in the same Restorer, so the two must not be
    // separated.
    restorer.isRestoring = [held, step = restorer.isRestoring] { return step(); };
    return std::make_shared<LoadingScreenLayerRestoreGL>(std::move(restorer));
}

LoadingScreenLayerRestoreGL::LoadingScreenLayerRestoreGL(Restorer restorer)
    : zo::SpriteGraphicsLayer("LoadingScreenLayerRestoreGL"), m_Restorer(std::move(restorer))
{
    m_TexturePack = general::ui::TexturePackCache::Get(LoadingScreenLayer::kTexturePack);
}

LoadingScreenLayerRestoreGL::~LoadingScreenLayerRestoreGL() = default;

bool LoadingScreenLayerRestoreGL::OnUpdate(const zo::Timestep& step)
{
    m_SpinnerAngle -= static_cast<float>(step.m_Milliseconds) * 0.001f;
    const auto restoring = [this] { return m_Restorer.isRestoring && m_Restorer.isRestoring(); };
    // Each update runs at most one restoration step, so the spinner can be drawn between steps. A
    // progress function that returns false, or is absent, counts as having nothing left to do. If
    // no restoration is under way at all, this block is skipped and the layer leaves on its first
    // update.
    if (restoring() && (!m_Restorer.progress || !m_Restorer.progress()))
    {
        // Everything is back: what was drawn off screen must be drawn again.
        general::rendering::RenderToImage::SetAllNeedsRestoreContent();
        if (RaceLayer* race = RaceLayer::GetCurrent())
            race->RedrawMinimapNextFrame();
    }
    // Asked again because the step above may just have ended the restoration; the layer can then
    // leave in this same update.
    if (restoring())
        return false;
    zo::LayerStack* stack = GetStack();
    if (!stack)
        return false;
    stack->Remove(*this);
    // Sent after the removal, so the resume goes to the layers that remain and not to this one.
    // The stack pointer was fetched beforehand because the layer is no longer on the stack here.
    stack->OnEvent(zo::AppResumeEvent());
    return true;
}

void LoadingScreenLayerRestoreGL::OnDraw(zo::SpriteGraphics& graphics)
{
    const auto layout = FindLayout(u"UI_LOADING_INTRO");
    if (!layout)
        return;
    layout->SetImageRotation(u"LOADING_CARS", m_SpinnerAngle);
    layout->Draw(graphics, m_TexturePack, 0.0f, 0.0f, static_cast<float>(GetWidth()), static_cast<float>(GetHeight()), 255);
}

void LoadingScreenLayer::MakeProcessParts(zo::ProcessContext& context)
{
    // Makes the slot that ReturnAction reads. Until SetReturnToFrontEnd fills it, a failed load
    // falls back to removing the screen.
    context.Make(kReturnToFrontEndSlot);
}

} // namespace layers
} // namespace velmor
