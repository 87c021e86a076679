/*
 * Drives the engine's application base through its run loop ticks and life cycle handlers, on a
 * real OpenGL ES 1 surface. The fixture sets the host facts and the surface before an application
 * exists, since creation reads the one and draws on the other. Most tests then make a
 * TestApplication, tick it and compare its log, which the probe layer fills with the events it
 * hears, along with counters and orientations. The application, the platform and the host facts
 * are process-wide, so each test has to leave them ready for the next.
 */
#include "TestApplication.h"

#include "zo/BufferedPlatformDelegate.h"
#include "zo/IAccelerometer.h"
#include "zo/Platform.h"
#include "zo/PlatformHost.h"

#include "zo/IView.h"
#include "zo/Orientation.h"
#include "zo/ViewGLES.h"
#include "zo/LayerStack.h"
#include "zo/debug/ActionList.h"
#include "zo/debug/DebugHUDLayer.h"
#include "zo/debug/DebugMenuLayer.h"
#include "zo/debug/Actions.h"
#include "zo/gles/GLES.h"
#include "zo/m3g/FrameBufferGLES.h"

#include "microedition/render/OpenGLESRenderer.h"

#include <KorvMGraphics/OpenGLES11.h>
#include <plat/GLProcAddress.h>
#include <plat/GLSurface.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>

namespace {

using zotest::Log;
using zotest::TestApplication;

// Every test owns the process-wide application while it runs.
class ApplicationFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setenv("KORV_DOCUMENTS_DIR", ::testing::TempDir().c_str(), 1);
        zo::PlatformHostFacts facts;
        facts.screenWidth = 480;
        facts.screenHeight = 320;
        zo::SetPlatformHostFacts(facts);
        // The platform object outlives a single test, so an orientation left by the previous one
        // is cleared here.
        zo::Platform::GetPlatform()->SetViewOrientation(nullptr);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without a
        // surface.
        ASSERT_TRUE(surface.create(plat::GLApi::ES1, 480, 320)) << surface.lastError();
        zo::gles::Init(1, &gl);
    }
    void TearDown() override
    {
        // The application and the platform go while the surface still exists, so that GL objects
        // released on the way still have a context.
        zo::IApplication::Finish();
        zo::Platform::GetPlatform()->Shutdown();
        surface.destroy();
    }

    TestApplication& Make()
    {
        zo::IApplication::SetFactory([] { return new TestApplication(); });
        // The cast holds because the factory set just above makes nothing but TestApplication. It
        // relies on TearDown having finished the previous test's application. The reference is
        // valid until IApplication::Finish.
        return *static_cast<TestApplication*>(zo::IApplication::GetApplication());
    }

    plat::GLSurface surface;
    // zo::gles::Init gets a pointer to this member, which therefore has to outlive the
    // application; it does, as it is destroyed with the fixture, after TearDown.
    Korv::Graphics::OpenGLES11 gl{&plat::getGLProcAddress};
};

TEST_F(ApplicationFixture, TheFirstTickCreatesAndActivatesOnceThenUpdatesAndDraws)
{
    TestApplication& app = Make();
    EXPECT_EQ(zo::IApplication::GetApplication(), &app);
    app.OnRunLoopTick();
    ASSERT_TRUE(app.probe);
    app.OnRunLoopTick();
    // The first tick creates, activates, updates and draws; the second only updates and draws. Two
    // ticks therefore give one creation but two steps and two draws.
    EXPECT_EQ(app.creates, 1);
    // The debug overlays lie above the application's layers from the creation on, so the
    // probe is never the stack's back and hears no cover notices.
    EXPECT_EQ(app.log, (Log{"LayerResizeEvent", "LayerInsertEvent", "AppActivateEvent"}));
    ASSERT_TRUE(app.GetDebugHUD());
    EXPECT_EQ(app.GetLayerStack()->GetOverlay(), app.GetDebugHUD());
    EXPECT_EQ(app.GetLayerStack()->GetLayers().back(), app.GetDebugMenu());
    EXPECT_EQ(app.probe->steps.size(), 2u);
    EXPECT_EQ(app.probe->draws, 2);
    EXPECT_EQ(app.GetFramesDrawn(), 2u);
    EXPECT_TRUE(app.HasRendered());
    EXPECT_EQ(zo::Platform::GetPlatform()->GetView(), app.GetView());
}

TEST_F(ApplicationFixture, CreateThroughTheDelegateIsNotRepeatedByTheTick)
{
    TestApplication& app = Make();
    app.GetPlatformDelegate()->OnCreate(); // not buffering: runs at once
    EXPECT_EQ(app.creates, 1);
    // A tick unaware of the earlier creation would call OnCreate again and raise the count to 2.
    app.OnRunLoopTick();
    EXPECT_EQ(app.creates, 1);
}

TEST_F(ApplicationFixture, LifeCycleHandlersSendTheirEvents)
{
    TestApplication& app = Make();
    app.OnRunLoopTick();
    // Drops the events of the creation, so the comparison below covers exactly the four handlers.
    app.log.clear();
    app.OnDeactivate();
    app.OnSuspend();
    app.OnResume();
    app.OnActivate();
    EXPECT_EQ(app.log, (Log{"AppDeactivateEvent", "AppSuspendEvent", "AppResumeEvent", "AppActivateEvent"}));

    app.log.clear();
    app.GetPlatformDelegate()->OnDestroy(); // straight to the application
    // TestApplication logs "OnDestroy" before it calls its base, which then takes the layers down.
    // The probe still hears its removal although app.probe was reset first, because the layer
    // stack holds its own reference.
    EXPECT_EQ(app.log, (Log{"OnDestroy", "LayerRemoveEvent"}));
    EXPECT_EQ(app.GetLayerStack(), nullptr);
    EXPECT_FALSE(zo::M3GApplication::GetRenderer());
    app.OnSuspend(); // nothing left: no crash
    app.OnRunLoopTick();
}

TEST_F(ApplicationFixture, InitialOrientationIsLandscape)
{
    zo::PlatformHostFacts facts;
    facts.screenWidth = 320; // a portrait screen
    facts.screenHeight = 480;
    // Replaces the fixture's 480 by 320 before the application is made; the view has to turn 320
    // by 480 around.
    zo::SetPlatformHostFacts(facts);
    TestApplication& app = Make();
    app.OnRunLoopTick();
    const auto& orientation = app.GetView()->GetOrientation();
    ASSERT_TRUE(orientation);
    EXPECT_EQ(orientation->GetWidth(), 480);
    EXPECT_EQ(orientation->GetHeight(), 320);
    EXPECT_EQ(app.probe->GetWidth(), 480);
    // Compares the pointers: the view, the platform and the accelerometer share one orientation
    // object, not equal copies.
    EXPECT_EQ(zo::Platform::GetPlatform()->GetViewOrientation(), orientation);
    EXPECT_EQ(zo::IAccelerometer::GetAccelerometer()->GetOrientation(), orientation);
}

TEST_F(ApplicationFixture, OrientationChangesTakeOnlyNewLandscapeReports)
{
    TestApplication& app = Make();
    app.OnRunLoopTick();
    // A copy of the pointer, which keeps the old object alive, so a later equal pointer proves
    // that the orientation was not replaced.
    const auto before = app.GetView()->GetOrientation();
    app.log.clear();

    app.OnOrientationChange(); // the same screen: nothing
    EXPECT_EQ(app.GetView()->GetOrientation(), before);

    zo::PlatformHostFacts facts;
    facts.screenWidth = 320; // portrait: ignored
    facts.screenHeight = 480;
    // The handler takes no argument and reads the screen from the host facts, so these have to be
    // set before each call.
    zo::SetPlatformHostFacts(facts);
    app.OnOrientationChange();
    EXPECT_EQ(app.GetView()->GetOrientation(), before);
    EXPECT_TRUE(app.log.empty());

    facts.screenWidth = 640; // a new landscape size
    facts.screenHeight = 360;
    zo::SetPlatformHostFacts(facts);
    app.OnOrientationChange();
    EXPECT_EQ(app.GetView()->GetOrientation()->GetWidth(), 640);
    EXPECT_EQ(app.probe->GetWidth(), 640);
    // One resize event for the three calls: only the last one brought a new landscape size.
    EXPECT_EQ(app.log, (Log{"LayerResizeEvent"}));
    EXPECT_EQ(zo::IAccelerometer::GetAccelerometer()->GetOrientation()->GetWidth(), 640);
}

TEST_F(ApplicationFixture, DrawCallLimitSetsTheRenderersBudgetOnlyWhenSet)
{
    TestApplication& app = Make();
    app.OnRunLoopTick();
    // An arbitrary value that a tick would overwrite if it applied a limit nobody has set.
    zo::M3GApplication::GetRenderer()->m_DrawCallBudget = 17;
    app.OnRunLoopTick();
    EXPECT_EQ(zo::M3GApplication::GetRenderer()->m_DrawCallBudget, 17);
    // Zero counts as a limit that is set, unlike the initial -1, and reaches the renderer with the
    // next tick.
    app.SetDrawCallLimit(0);
    app.OnRunLoopTick();
    EXPECT_EQ(zo::M3GApplication::GetRenderer()->m_DrawCallBudget, 0);
}

// The engine's items live exactly as long as their owners: the application, its layer stack
// and its renderer.
TEST_F(ApplicationFixture, EngineDebugItemsComeAndGoWithTheirOwners)
{
    using zo::debug::ActionList;
    // The list has to exist before the application is made, as the owners enter their items while
    // they are created.
    ActionList::Init();
    // The returned pointer belongs to the list's entry and dies with it, so each check looks the
    // item up again.
    auto find = [](const char16_t* path) -> zo::debug::IAction* {
        for (const zo::debug::NamedAction& entry : ActionList::GetActionList()->GetEntries())
            if (entry.path == path)
                return entry.action.get();
        return nullptr;
    };
    // The order matters: the first two items belong to the application, while those at index 2 to
    // 5 belong to the layer stack and the renderer and are picked by index below.
    const char16_t* const items[] = {u"Core/Shutdown", u"Core/Draw Calls", u"Core/Dump LayerStack",
                                     u"Core/Renderer/Merge Draw Calls", u"Core/Renderer/Merge Mesh Primitive Limit",
                                     u"Core/Renderer/Dump Texture Names"};
    TestApplication& app = Make();
    app.OnRunLoopTick();
    for (const char16_t* path : items)
        EXPECT_NE(find(path), nullptr) << zo::StringToStdString(path);

    auto* drawCalls = dynamic_cast<zo::debug::FloatAction*>(find(u"Core/Draw Calls"));
    ASSERT_NE(drawCalls, nullptr);
    EXPECT_EQ(drawCalls->GetMinimum(), -1.0f);
    EXPECT_EQ(drawCalls->GetMaximum(), 250.0f);
    // The minimum of -1 stands for no limit and is the initial value.
    EXPECT_EQ(drawCalls->GetValue(), -1.0f);
    drawCalls->SetValue(12.0f);
    EXPECT_EQ(app.GetDrawCallLimit(), 12);
    find(u"Core/Renderer/Merge Draw Calls")->OnAction();
    EXPECT_TRUE(zo::M3GApplication::GetRenderer()->GetMergeDrawCalls());
    find(u"Core/Shutdown")->OnAction(); // the system decides when the program ends
    find(u"Core/Dump LayerStack")->OnAction();
    find(u"Core/Renderer/Dump Texture Names")->OnAction();

    app.OnDestroy(); // the layer stack and the renderer go
    // The application still exists after OnDestroy, and so do its own two items until Finish
    // deletes it.
    EXPECT_NE(find(u"Core/Shutdown"), nullptr);
    for (const char16_t* path : {items[2], items[3], items[4], items[5]})
        EXPECT_EQ(find(path), nullptr) << zo::StringToStdString(path);
    zo::IApplication::Finish();
    EXPECT_EQ(find(u"Core/Shutdown"), nullptr);
    EXPECT_EQ(find(u"Core/Draw Calls"), nullptr);
    // Comes last, so that the owners can still take their items out of the list.
    ActionList::Shutdown();
}

TEST_F(ApplicationFixture, ATickWaitsForAnotherThreadHoldingTheRenderLockAsIfDeactivated)
{
    // The render lock belongs to the thread that made the application; here a worker makes
    // it, and the main thread's tick has to wait for the worker to hand the lock over.
    class LockingApplication : public TestApplication
    {
    public:
        // Opens the base's lock and monitor to the worker below.
        zo::ThreadLock& Lock() { return m_Lock; }
        zo::ThreadMonitor& SuspendMonitor() { return m_SuspendMonitor; }
    };
    std::atomic<LockingApplication*> made{nullptr};
    std::thread holder([&] {
        // Made directly and not through the factory, so Finish does not know it and the test
        // deletes it itself.
        auto* app = new LockingApplication();
        app->OnCreate();
        app->log.clear();
        // Published only after the creation and the clearing of the log; the atomic store makes
        // all of that visible to the main thread.
        made = app;
        // The worker keeps the render lock until the tick reports that it is waiting. Unlocking
        // earlier could let the tick find the lock free, and the log would lack the deactivation
        // and the resume.
        app->SuspendMonitor().Wait(zo::M3GApplication::kSuspendWaiting, zo::M3GApplication::kSuspendResumeRequested);
        app->Lock().Unlock();
    });
    while (made == nullptr)
        std::this_thread::yield();
    LockingApplication* app = made;
    app->OnRunLoopTick(); // deactivates, waits for the worker, resumes and activates again
    // The worker still uses the application's monitor and lock, so it has to end before the
    // application is deleted.
    holder.join();
    EXPECT_EQ(app->log, (Log{"AppDeactivateEvent", "AppResumeEvent", "AppActivateEvent"}));
    EXPECT_EQ(app->GetFramesDrawn(), 1u);
    delete app;
}

TEST_F(ApplicationFixture, TheViewOwnsOneRenderBufferAndMakesMoreOnRequest)
{
    // No application is made here, so the test supplies the orientation from which the view takes
    // its size.
    zo::Platform::GetPlatform()->SetViewOrientation(std::make_shared<zo::Orientation>(480, 320, 0));
    auto view = zo::IViewGLES::CreateViewGLES(nullptr, zo::GLESConfig{});
    const auto& first = view->GetRenderBuffer();
    EXPECT_EQ(view->GetRenderBuffer(), first);
    auto extra1 = view->CreateRenderBuffer();
    auto extra2 = view->CreateRenderBuffer();
    EXPECT_NE(extra1, extra2);
    EXPECT_NE(extra1, first);
    auto* buffer = static_cast<zo::m3g::RenderBufferGLES*>(first.get());
    // Zero is never the name of a generated GL object.
    EXPECT_NE(buffer->GetName(), 0u);
    EXPECT_EQ(buffer->GetWidth(), 480);
    EXPECT_EQ(buffer->GetHeight(), 320);
    EXPECT_EQ(view->GetContentScale(), 1);
    EXPECT_EQ(view->GetUntransformedWidth(), 480);
    view->Present(first); // the frame driver swaps: nothing happens
}

TEST_F(ApplicationFixture, ColourFormatFollowsTheRequestedChannels)
{
    struct Case
    {
        int r, g, b, a;
        unsigned format;
    };
    // RGB565 serves requests of up to 5, 6, 5 and 0 bits. One channel above its limit is enough
    // for RGBA8: red 6, green 7 or alpha 1.
    const Case cases[] = {
        {0, 0, 0, 0, GL_RGB565_OES}, {5, 6, 5, 0, GL_RGB565_OES}, {8, 8, 8, 8, GL_RGBA8_OES},
        {6, 0, 0, 0, GL_RGBA8_OES},  {0, 7, 0, 0, GL_RGBA8_OES},  {0, 0, 0, 1, GL_RGBA8_OES},
    };
    for (const Case& c : cases)
    {
        zo::GLESConfig config;
        config.m_RedSize = c.r;
        config.m_GreenSize = c.g;
        config.m_BlueSize = c.b;
        config.m_AlphaSize = c.a;
        zo::ViewGLES view(config, nullptr);
        EXPECT_EQ(view.GetColorFormat(), c.format) << c.r << c.g << c.b << c.a;
    }
}

} // namespace
