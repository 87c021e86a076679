// The display module inside a running shell: view and context creation, the raw display
// messages and their announcements, size and orientation of the landscape host.

#include "host/HostFixture.h"

#include <KorvMCore/Message.h>
#include <KorvMCore/MessageIds.h>
#include <KorvMCore/display/IDisplayListener.h>
#include <KorvMCore/system/CoreAllocation.h>
#include <KorvMCore/system/ISystem.h>
#include <KorvMCore/system/IModuleManager.h>
#include <KorvMCore/host/EAGLView.h>
#include <KorvMCore/input/DisplayFacts.h>
#include <KorvMCore/system/CoreConfiguration.h>
#include <KorvMCore/view/IView.h>
#include <KorvMCore/view/NativeView.h>
#include <KorvMessage/IHandler.h>
#include <KorvMGraphics/IOpenGLES11.h>
#include <KorvMGraphics/IOpenGLES20.h>
#include <KorvMessage/Server.h>
#include <plat/MainQueue.h>

#include <EGL/egl.h>
#include <GLES/gl.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace Korv {
namespace Plarn {
namespace HostTest {
namespace {

namespace Ids = MessageIds;

// Logs the standard display messages on the bus and the listener calls, in one sequence.
class DisplayLog : public Messaging::IHandler, public IDisplayListener
{
public:
    void Attach(Messaging::Server& bus)
    {
        bus.AddHandler(this, Ids::kDisplaySizeChanged, false, 0);
        bus.AddHandler(this, Ids::kDisplayOrientationChanged, false, 0);
    }
    bool HandleMessage(uint32_t id, void* data) override
    {
        if (id == Ids::kDisplaySizeChanged)
        {
            auto* size = MessageRC::FromData<MessageCoord2i>(data);
            events.push_back("0x105 " + std::to_string(size->mX) + "x" + std::to_string(size->mY) + " index " +
                             std::to_string(size->GetSourceIndex()));
        }
        else
        {
            events.push_back("0x20105 " + std::to_string(MessageRC::FromData<MessageOrientation>(data)->mOrientation));
        }
        return true;
    }
    void OnDisplayResize(void*, unsigned width, unsigned height) override
    {
        events.push_back("resize " + std::to_string(width) + "x" + std::to_string(height));
        if (removeSelfOnResize && display)
            display->RemoveDisplayListener(this);
    }
    void OnDisplayOrientationChange(void*, Orientation orientation) override
    {
        events.push_back("orientation " + std::to_string(orientation));
    }

    std::vector<std::string> events;
    bool removeSelfOnResize = false;
    IDisplay* display = nullptr;
};

// Sends a raw resize meant for a display index, as the platform posts it.
void SendRawResize(ISystem& system, uint32_t index, int width, int height)
{
    MessageCoord2i record(system.GetMemoryAllocator());
    record.AddRef();
    record.SetSource(kModuleTypeIdDisplay, index);
    record.mX = width;
    record.mY = height;
    system.GetMessageDispatcher()->MessageSend(Ids::kRawDisplaySizeChanged,
                                               static_cast<Messaging::IMessageRC*>(&record));
}

class DisplayModuleTest : public HostFixture
{
protected:
    // Runs two frames and calls the check at the first update.
    void RunWith(std::function<void(HostTestModule&)> check)
    {
        mConfig.frameLimit = 2;
        Module().onUpdate = [check](HostTestModule& module, int update) {
            if (update == 0)
                check(module);
        };
        EXPECT_EQ(Run(), 0);
    }
};

TEST_F(DisplayModuleTest, MakesOneOpenGLESViewAndNoOtherKind)
{
    Module().createView = false;
    bool checked = false;
    RunWith([&](HostTestModule& module) {
        IDisplay* display = module.GetDisplay();
        ASSERT_NE(display, nullptr);
        EXPECT_TRUE(display->IsConnected());
        EXPECT_TRUE(display->IsNativeViewTypeSupported(kNativeViewTypeGLES));
        EXPECT_FALSE(display->IsNativeViewTypeSupported(kNativeViewTypeGLES2));
        EXPECT_EQ(display->GetMainView(), nullptr);

        EXPECT_TRUE(display->CreateView(kNativeViewTypeGLES));
        IView* view = display->GetMainView();
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(display->CreateView(kNativeViewTypeGLES));
        EXPECT_EQ(display->GetMainView(), view) << "a second call makes no second view";
        EXPECT_FALSE(display->CreateView(kNativeViewTypeGLES2));
        EXPECT_EQ(display->GetNativeViewType(), kNativeViewTypeGLES);
        // The main view covers the landscape drawable.
        EXPECT_EQ(view->GetWidth(), 64u);
        EXPECT_EQ(view->GetHeight(), 32u);
        checked = true;
    });
    EXPECT_TRUE(checked);
}

TEST_F(DisplayModuleTest, AWorkerThreadsViewIsMadeOnTheMainThreadAndTheWorkerGetsAContext)
{
    Module().createView = false;
    std::thread worker;
    std::atomic<int> created{-1};
    std::atomic<bool> workerHadContext{false};
    size_t waitingBefore = 0;
    mConfig.frameLimit = 6;
    Module().onUpdate = [&](HostTestModule& module, int update) {
        IDisplay* display = module.GetDisplay();
        ASSERT_NE(display, nullptr);
        if (update == 0)
        {
            waitingBefore = plat::AppHost::running()->mainQueue().pending();
            // The worker waits for the main thread, which makes the view at its next drain.
            worker = std::thread([&, display] {
                created = display->CreateView(kNativeViewTypeGLES) ? 1 : 0;
                workerHadContext = eglGetCurrentContext() != EGL_NO_CONTEXT && glGetString(GL_VERSION) != nullptr;
                // A loader thread lets its context go before it ends.
                eglReleaseThread();
            });
        }
        if (update == 1)
        {
            // Virtual frames do not wait: hold this one until the worker's request is queued (or
            // already answered), so that a heartbeat's drain before the join runs it.
            plat::MainQueue& queue = plat::AppHost::running()->mainQueue();
            for (int i = 0; i < 10000 && created == -1 && queue.pending() == waitingBefore; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (update == 4)
        {
            worker.join();
            EXPECT_NE(display->GetMainView(), nullptr);
        }
    };

    EXPECT_EQ(Run(), 0);

    if (worker.joinable())
        worker.join();
    EXPECT_EQ(created.load(), 1);
    EXPECT_TRUE(workerHadContext.load());
    // Made on the main thread after the worker asked, the view is drawn in from then on.
    EXPECT_GE(Module().drawn, 3);
}

TEST_F(DisplayModuleTest, GraphicsContextNeedsTheViewAndIsMadeOnce)
{
    Module().createView = false;
    bool checked = false;
    RunWith([&](HostTestModule& module) {
        IDisplay* display = module.GetDisplay();
        ASSERT_NE(display, nullptr);
        EXPECT_EQ(display->GetGraphicsInterface("Korv::Graphics::IOpenGLES11"), nullptr);
        EXPECT_FALSE(display->CreateGraphicsContext(kGraphicsImplementationTypeOpenGLES11, nullptr));

        ASSERT_TRUE(display->CreateView(kNativeViewTypeGLES));
        EXPECT_FALSE(display->CreateGraphicsContext(kGraphicsImplementationTypeDSA, nullptr));
        EXPECT_TRUE(display->CreateGraphicsContext(kGraphicsImplementationTypeOpenGLES11, nullptr));
        EXPECT_EQ(display->GetGraphicsContextImplementationType(), kGraphicsImplementationTypeOpenGLES11);
        auto* gl = static_cast<Graphics::IOpenGLES11*>(display->GetGraphicsInterface("Korv::Graphics::IOpenGLES11"));
        ASSERT_NE(gl, nullptr);
        EXPECT_EQ(display->GetGraphicsInterface("Korv::Graphics::IOpenGLES20"), nullptr);
        EXPECT_FALSE(display->CreateGraphicsContext(kGraphicsImplementationTypeOpenGLES11, nullptr));
        // The interface draws on the view's context.
        gl->glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
        gl->glClear(GL_COLOR_BUFFER_BIT);
        GLubyte pixel[4] = {};
        gl->glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        EXPECT_EQ(pixel[0], 255);
        EXPECT_EQ(pixel[1], 0);

        display->DestroyGraphicsContext();
        EXPECT_EQ(display->GetGraphicsContextImplementationType(), kGraphicsImplementationTypeNone);
        EXPECT_TRUE(display->CreateGraphicsContext(kGraphicsImplementationTypeOpenGLES11, nullptr));
        checked = true;
    });
    EXPECT_TRUE(checked);
}

// A host started with OpenGL ES 2.0 offers the OpenGL ES 2.0 view, whose context hands out the
// OpenGL ES 2.0 interface; the OpenGL ES 1.1 ones are refused there.
TEST_F(DisplayModuleTest, OpenGLES20HostMakesTheOpenGLES20ViewAndContext)
{
    Module().createView = false;
    mConfig.api = plat::GLApi::ES2;
    bool checked = false;
    RunWith([&](HostTestModule& module) {
        IDisplay* display = module.GetDisplay();
        ASSERT_NE(display, nullptr);
        EXPECT_FALSE(display->IsNativeViewTypeSupported(kNativeViewTypeGLES));
        EXPECT_TRUE(display->IsNativeViewTypeSupported(kNativeViewTypeGLES2));
        EXPECT_FALSE(display->CreateView(kNativeViewTypeGLES));
        ASSERT_TRUE(display->CreateView(kNativeViewTypeGLES2));
        EXPECT_FALSE(display->CreateGraphicsContext(kGraphicsImplementationTypeOpenGLES11, nullptr));
        ASSERT_TRUE(display->CreateGraphicsContext(kGraphicsImplementationTypeOpenGLES20, nullptr));
        EXPECT_EQ(display->GetGraphicsInterface("Korv::Graphics::IOpenGLES11"), nullptr);
        auto* gl = static_cast<Graphics::IOpenGLES20*>(display->GetGraphicsInterface("Korv::Graphics::IOpenGLES20"));
        ASSERT_NE(gl, nullptr);
        gl->glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
        gl->glClear(GL_COLOR_BUFFER_BIT);
        GLubyte pixel[4] = {};
        gl->glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        EXPECT_EQ(pixel[0], 0);
        EXPECT_EQ(pixel[1], 255);
        // A shader compiles on it: the context really is OpenGL ES 2.0.
        const GLuint shader = gl->glCreateShader(GL_VERTEX_SHADER);
        EXPECT_NE(shader, 0u);
        gl->glDeleteShader(shader);
        EXPECT_EQ(gl->glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        checked = true;
    });
    EXPECT_TRUE(checked);
}

TEST_F(DisplayModuleTest, RawResizeIsAnnouncedOnTheBusBeforeTheListeners)
{
    DisplayLog log;
    DisplayLog selfRemoving;
    selfRemoving.removeSelfOnResize = true;
    RunWith([&](HostTestModule& module) {
        IDisplay* display = module.GetDisplay();
        ASSERT_NE(display, nullptr);
        ISystem& system = *module.GetSystem();
        log.Attach(*system.GetMessageDispatcher());
        selfRemoving.display = display;
        display->AddDisplayListener(&selfRemoving);
        display->AddDisplayListener(&log);

        SendRawResize(system, 1, 100, 50);  // another display's
        SendRawResize(system, 0, 64, 32);   // the size it has
        SendRawResize(system, 0, 100, 50);
        SendRawResize(system, 0, 100, 60);
        display->RemoveDisplayListener(&log);
    });
    // Another display's size and the size it has change nothing.
    const std::vector<std::string> expected = {
        "0x105 100x50 index 0", "resize 100x50", "0x105 100x60 index 0", "resize 100x60",
    };
    EXPECT_EQ(log.events, expected);
    // The listener that removed itself during the first pass heard that one only.
    EXPECT_EQ(selfRemoving.events, (std::vector<std::string>{"resize 100x50"}));
}

TEST_F(DisplayModuleTest, LandscapeHostGivesLandscapeSizesAndAllOrientationBits)
{
    bool checked = false;
    RunWith([&](HostTestModule& module) {
        IDisplay* display = module.GetDisplay();
        ASSERT_NE(display, nullptr);
        EXPECT_TRUE(display->IsAutoOrientationEnabled());
        EXPECT_EQ(display->GetOrientation(), kOrientationLandscapeRight);
        EXPECT_EQ(display->GetWidth(), 64u);
        EXPECT_EQ(display->GetHeight(), 32u);
        EXPECT_EQ(display->GetScreenWidth(), 64u);
        // The platform turns the view itself: setting an orientation is refused.
        EXPECT_FALSE(display->SetOrientation(kOrientationPortrait));
        EXPECT_TRUE(display->IsSupportedOrientation(kOrientationNone));
        EXPECT_TRUE(display->IsSupportedOrientation(Orientation(kOrientationLandscapeLeft | kOrientationLandscapeRight)));
        EXPECT_FALSE(display->IsSupportedOrientation(kOrientationFaceUp));
        EXPECT_TRUE(display->IsFullScreen());
        EXPECT_TRUE(display->ToggleFullScreen(true));
        EXPECT_FALSE(display->ToggleFullScreen(false));
        checked = true;
    });
    EXPECT_TRUE(checked);
}

TEST_F(DisplayModuleTest, WithoutAutorotationTheApplicationTurnsTheView)
{
    IOSCoreConfiguration* configuration = GetCoreConfiguration();
    const bool autorotate = configuration->IsAutorotateEnabled();
    configuration->SetAutorotateEnabled(false);
    DisplayLog log;
    std::vector<unsigned> sizeAtStart;
    std::vector<unsigned> sizeAfterTurn;
    Orientation orientationAfterTurn = kOrientationNone;
    float rotation = 0.0f;
    mConfig.frameLimit = 3;
    Module().onUpdate = [&](HostTestModule& module, int update) {
        IDisplay* display = module.GetDisplay();
        ASSERT_NE(display, nullptr);
        if (update == 0)
        {
            log.Attach(*module.GetSystem()->GetMessageDispatcher());
            display->AddDisplayListener(&log);
            // Upright at the screen's default size: the smaller side across.
            sizeAtStart = {display->GetWidth(), display->GetHeight()};
            EXPECT_EQ(display->GetOrientation(), kOrientationPortrait);
            // The input modules read the display's own answers, not the screen's.
            DisplayFacts facts;
            ASSERT_TRUE(ReadDisplayFacts(module.GetSystem(), 0, facts));
            EXPECT_EQ(facts.mWidth, 32u);
            EXPECT_EQ(facts.mHeight, 64u);
            EXPECT_EQ(facts.mOrientation, kOrientationPortrait);
            EXPECT_FALSE(ReadDisplayFacts(module.GetSystem(), 1, facts));
            EXPECT_FALSE(display->SetOrientation(kOrientationFaceUp));
            EXPECT_TRUE(display->SetOrientation(kOrientationLandscapeLeft));
            rotation = AppDelegate::GetInstance()->GetGLView()->GetNativeView().mRotation;
        }
        if (update == 1)
        {
            sizeAfterTurn = {display->GetWidth(), display->GetHeight()};
            orientationAfterTurn = display->GetOrientation();
            display->RemoveDisplayListener(&log);
        }
    };

    EXPECT_EQ(Run(), 0);
    configuration->SetAutorotateEnabled(autorotate);

    EXPECT_EQ(sizeAtStart, (std::vector<unsigned>{32, 64}));
    EXPECT_EQ(sizeAfterTurn, (std::vector<unsigned>{64, 32}));
    EXPECT_EQ(orientationAfterTurn, kOrientationLandscapeLeft);
    EXPECT_FLOAT_EQ(rotation, -1.57079632679489661923f);
    // The orientation is announced when set; the turned size when the platform's raw resize
    // comes back through the bus; the raw orientation then changes nothing.
    const std::vector<std::string> expected = {"0x20105 8", "orientation 8", "0x105 64x32 index 0", "resize 64x32"};
    EXPECT_EQ(log.events, expected);
}

TEST_F(DisplayModuleTest, DisplayCountZeroMakesNoDisplay)
{
    mResources.Write("KorvMCore.ini", "[default]\nsys.displayCount=0\n");
    bool checked = false;
    RunWith([&](HostTestModule& module) {
        EXPECT_EQ(module.GetDisplay(), nullptr);
        checked = true;
    });
    EXPECT_TRUE(checked);
    EXPECT_FALSE(Module().viewCreated);
    EXPECT_EQ(Module().drawn, 0);
}

} // namespace
} // namespace HostTest
} // namespace Plarn
} // namespace Korv
