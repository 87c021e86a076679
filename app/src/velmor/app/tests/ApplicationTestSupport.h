#pragma once
// The game's application on an offscreen GL surface over the sample data, with its documents in
// a fresh folder, and a video view the tests script.

#include "general/video/IViewVideo.h"
#include "velmor/app/Application.h"
#include "velmor/layers/IntroSplashLayer.h"
#include "zo/BufferedPlatformDelegate.h"
#include "zo/LayerStack.h"
#include "zo/debug/ActionList.h"
#include "zo/debug/DebugHUDLayer.h"
#include "zo/debug/DebugMenuLayer.h"
#include "zo/Orientation.h"
#include "zo/Platform.h"
#include "zo/PlatformHost.h"
#include "zo/Timer.h"
#include "zo/VFS.h"
#include "zo/gles/GLES.h"

#include "microedition/render/Renderer.h"

#include <KorvMGraphics/OpenGLES11.h>
#include <KorvMIO/StorageDirectory.h>
#include <plat/GLProcAddress.h>
#include <plat/GLSurface.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace apptest {

// A video view whose state the test sets.
class ScriptedVideo : public zo::IViewVideo
{
public:
    int GetUntransformedWidth() const override { return 480; }
    int GetUntransformedHeight() const override { return 320; }
    int GetContentScale() const override { return 1; }
    void ClearInput() override {}
    const std::shared_ptr<zo::Orientation>& GetOrientation() const override { return orientation; }
    bool SetOrientation(const std::shared_ptr<zo::Orientation>& o) override
    {
        orientation = o;
        return false;
    }
    zo::IEventListener* GetListener() const override { return nullptr; }
    void InitURL(const zo::String&) override { ++opened; }
    void Play() override { playing = !finished; }
    void Pause() override { playing = false; }
    void Stop() override { playing = false; }
    void EnableControls() override { controls = true; }
    void DisableControls() override { controls = false; }
    bool IsPreloaded() override { return preloaded; }
    bool IsPlaying() override { return playing; }
    bool IsFinished() override { return finished; }
    bool ControlsEnabled() override { return controls; }
    bool IsSkipped() override { return false; }

    std::shared_ptr<zo::Orientation> orientation;
    bool preloaded = true;
    bool playing = false;
    bool finished = false;
    bool controls = false;
    int opened = 0;
};

class GameApplicationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        zo::debug::ActionList::Init();
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        documents = std::filesystem::path(::testing::TempDir()) / ("approot_" + name);
        std::filesystem::remove_all(documents);
        std::filesystem::create_directories(documents / "var");
        setenv("KORV_DOCUMENTS_DIR", documents.c_str(), 1);
        Korv::IO::StorageDirectory::SetResourceDirectory(VELMOR_DATA_DIR);
        zo::PlatformHostFacts facts;
        facts.screenWidth = 480;
        facts.screenHeight = 320;
        zo::SetPlatformHostFacts(facts);
        zo::Platform::GetPlatform()->SetViewOrientation(nullptr);
        zo::VFS::GetVFS()->Clear();
        ASSERT_TRUE(surface.create(plat::GLApi::ES1, 480, 320)) << surface.lastError();
        zo::gles::Init(1, &gl);
        velmor::layers::IntroSplashLayer::SetVideoViewMaker([this] { return video; });
    }

    void TearDown() override
    {
        zo::IApplication::Finish();
        zo::IApplication::SetFactory(nullptr);
        velmor::layers::IntroSplashLayer::SetVideoViewMaker(nullptr);
        zo::Platform::GetPlatform()->Shutdown();
        zo::VFS::GetVFS()->Clear();
        surface.destroy();
        zo::debug::ActionList::Shutdown();
    }

    // Made, created and activated as the game module starts it.
    zo::app::Application& Start()
    {
        zo::app::Application* app = zo::app::Application::GetApplication();
        app->GetPlatformDelegate()->OnCreate();
        app->OnResume();
        app->OnActivate();
        return *app;
    }

    // The application started without its splash, for tests that race: the splash's start-up
    // loader would fill the game data again on its own thread and free the descriptions a race
    // being loaded reads.
    static zo::app::Application& InitWithoutSplash(zo::app::Application& app)
    {
        if (auto* stack = app.GetLayerStack())
            for (const auto& layer : zo::LayerStack::LayerList(stack->GetLayers()))
                if (std::dynamic_pointer_cast<velmor::layers::IntroSplashLayer>(layer))
                    stack->Remove(*layer);
        app.PreInit();
        EXPECT_TRUE(app.Init());
        return app;
    }

    // One frame with a fixed step of ms for the layers, drawn as the tick draws (the draw serves
    // the loaders' main-thread work).
    void Frame(zo::app::Application& app, int ms = 100)
    {
        zo::Timestep step;
        step.m_Milliseconds = ms;
        app.GetLayerStack()->OnUpdate(step);
        Draw(app);
    }

    // One frame of the application's own update (its hand-overs, then the layers) by a fixed
    // step of ms, drawn: the race runs the same on a loaded machine as on a quiet one.
    void Tick(zo::app::Application& app, int ms = 33)
    {
        zo::Timestep step;
        step.m_Milliseconds = ms;
        app.Step(step);
        Draw(app);
    }

    void Draw(zo::app::Application& app)
    {
        const auto& renderer = zo::M3GApplication::GetRenderer();
        renderer->Bind(nullptr);
        renderer->SetOrientation(app.GetView()->GetOrientation());
        app.GetLayerStack()->Draw(renderer);
        renderer->Release();
    }

    // Frames until done says so, for at most a generous real time (the loaders run on threads).
    bool RunUntil(zo::app::Application& app, const std::function<bool()>& done, int ms = 100)
    {
        // Bounded by the wall clock only against a hang: a race drawn on one loaded core runs
        // several times slower than on a quiet machine (a speed trap's takedown took over 60 s).
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(240);
        while (!done())
        {
            if (std::chrono::steady_clock::now() > end)
                return false;
            Frame(app, ms);
        }
        return true;
    }

    // The names of the layers below the debug overlays, bottom first.
    static std::vector<std::string> LayerNames(const zo::app::Application& app)
    {
        std::vector<std::string> names;
        for (const auto& layer : app.GetLayerStack()->GetLayers())
            if (layer.get() != static_cast<zo::Layer*>(app.GetDebugMenu().get()) &&
                layer.get() != static_cast<zo::Layer*>(app.GetDebugHUD().get()))
                names.push_back(layer->GetName());
        return names;
    }

    template <class T>
    static std::shared_ptr<T> Find(const zo::app::Application& app)
    {
        for (const auto& layer : app.GetLayerStack()->GetLayers())
            if (auto found = std::dynamic_pointer_cast<T>(layer))
                return found;
        return nullptr;
    }

    std::filesystem::path documents;
    std::shared_ptr<ScriptedVideo> video = std::make_shared<ScriptedVideo>();
    plat::GLSurface surface;
    Korv::Graphics::OpenGLES11 gl{&plat::getGLProcAddress};
};

} // namespace apptest
