// The engine application hosted as the shell's application module on the headless host:
// the shell's life cycle, touches, keys and tilt reach the layers, and the frame the engine
// draws is the one the host shows.

#include "velmor/PlarnApplication.h"
#include "velmor/layers/DeviceInputLayer.h"

#include "TestApplication.h"

#include "microedition/m3g/renderer/ShaderRendererAPI.h"
#include "microedition/render/OpenGLESRenderer.h"
#include "zo/IAccelerometer.h"
#include "zo/gles/GLES.h"
#include "zo/Platform.h"

#include <KorvMCore/host/AppDelegate.h>
#include <KorvMCore/system/Bootstrap.h>
#include <KorvMIO/StorageDirectory.h>
#include <plat/AppHost.h>
#include <plat/FrameClock.h>
#include <plat/MotionSource.h>
#include <plat/HostConfig.h>
#include <plat/Timeline.h>

#include "PngTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

#include <chrono>
#include <functional>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>

namespace Korv {
namespace Plarn {

// The program's registration hook: the game module, as the game registers it.
void Init()
{
    VELMOR::PlarnApplication::Register(ModuleRegistryEntry::kInstantiationModeOnInit);
}

} // namespace Plarn
} // namespace Korv

namespace {

using zotest::Log;
using zotest::TestApplication;
using Kind = plat::TimelineEventKind;

// What the hosted application saw, kept when the shell's end destroys it.
struct Seen
{
    Log log;
    float tiltX = 0.0f;
    float tiltY = 0.0f;
    int ticks = 0;
    bool destroyed = false;
};

// Records the tilt the engine accelerometer delivers, frame by frame.
class TiltApplication : public TestApplication
{
public:
    explicit TiltApplication(Seen& seen) : m_Seen(seen) {}
    ~TiltApplication() override
    {
        m_Seen.log = log;
        m_Seen.destroyed = true;
    }

    static constexpr uint64_t kTiltFrame = 3;

    void OnUpdate() override
    {
        TestApplication::OnUpdate();
        // Right after the tilt, the frame waits for the real-time sensor to take two samples
        // of it, so that the virtual clock's fast frames do not outrun it.
        plat::AppHost* host = plat::AppHost::running();
        const uint64_t frame = host ? host->frameClock().currentHeartbeat() : 0;
        if (host && (frame == kTiltFrame || frame == kTiltFrame + 1))
        {
            const uint64_t taken = host->motionSource().samplesDelivered();
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (host->motionSource().samplesDelivered() < taken + 2 && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        m_Poller.Update();
        const float x = m_Poller.GetAcceleration().getX();
        const float y = m_Poller.GetAcceleration().getY();
        if (x != 0.0f || y != 0.0f)
        {
            m_Seen.tiltX = x;
            m_Seen.tiltY = y;
        }
        ++m_Seen.ticks;
        if (onUpdate)
            onUpdate();
    }

    std::function<void()> onUpdate;

private:
    Seen& m_Seen;
    zo::Accelerometer m_Poller;
};

class PlarnApplicationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "velmor-root-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_Folder = pattern;
        Korv::IO::StorageDirectory::SetResourceDirectory(m_Folder.c_str());
        setenv("KORV_DOCUMENTS_DIR", m_Folder.c_str(), 1);
        zo::Platform::GetPlatform()->SetViewOrientation(nullptr);
        zo::IApplication::SetFactory([this] { return new TiltApplication(m_Seen); });
        m_Config.width = 320;
        m_Config.height = 240;
        m_Config.handleSignals = false;
        m_Config.outputDir = m_Folder;
        m_Config.pngLastFrame = true;
    }
    void TearDown() override
    {
        Korv::IO::StorageDirectory::SetResourceDirectory(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(m_Folder, ignored);
    }

    int Run()
    {
        Korv::Plarn::AppDelegate delegate;
        plat::AppHost host(delegate);
        return host.run(m_Config);
    }

    plat::HostConfig m_Config;
    std::string m_Folder;
    Seen m_Seen;
};

TEST_F(PlarnApplicationTest, InputAndFocusReachTheLayersAndTheClearColourIsShown)
{
    m_Config.frameLimit = 16;
    m_Config.timeline.touchDown(2, 1, 100, 50)
        .touchMove(2, 1, 110, 60)
        .touchUp(3, 1, 110, 60)
        .tilt(TiltApplication::kTiltFrame, 0.25f, -0.5f, -0.8f)
        .keyDown(5, "x")
        .keyUp(5, "x")
        .event(9, Kind::FocusLost)
        .event(11, Kind::FocusGained);

    EXPECT_EQ(Run(), 0);

    ASSERT_TRUE(m_Seen.destroyed); // the module's end finished the engine application
    // The debug overlays above the probe take the cover notices.
    EXPECT_EQ(m_Seen.log, (Log{
                              "LayerResizeEvent",
                              "LayerInsertEvent",
                              "AppResumeEvent",
                              "AppActivateEvent",
                              "PointerPressEvent(x=100, y=50, pointer=0)",
                              "PointerMoveEvent(x=110, y=60, pointer=0)",
                              "PointerReleaseEvent(x=110, y=60, pointer=0)",
                              "KeyPressEvent(key=120)",
                              "KeyReleaseEvent(key=120)",
                              "AppDeactivateEvent",
                              "AppActivateEvent",
                              "AppDeactivateEvent", // the end of the run goes through the background
                          }));
    // Two frames without focus run no engine tick.
    EXPECT_EQ(m_Seen.ticks, 14);
    // The shell turns the device's sample into the landscape display's frame (x = -y, y = x);
    // the engine's own orientation has no turn of its own.
    EXPECT_FLOAT_EQ(m_Seen.tiltX, 0.5f);
    EXPECT_FLOAT_EQ(m_Seen.tiltY, 0.25f);

    plat::test::PngImage image;
    ASSERT_TRUE(plat::test::readPng(m_Folder + "/last-frame.png", image));
    ASSERT_EQ(image.width, 320);
    ASSERT_EQ(image.height, 240);
    const uint8_t* centre = image.pixel(160, 120);
    EXPECT_NEAR(centre[0], 0x33, 1);
    EXPECT_NEAR(centre[1], 0x66, 1);
    EXPECT_NEAR(centre[2], 0x99, 1);
}

// A host started with OpenGL ES 2.0: the game module hands the engine that context's interface
// with version 2, the renderer draws through the shader back end, and the frame shows.
TEST_F(PlarnApplicationTest, OpenGLES20HostDrawsThroughTheShaderBackEnd)
{
    m_Config.api = plat::GLApi::ES2;
    m_Config.frameLimit = 4;
    int version = 0;
    bool shaderBackEnd = false;
    zo::IApplication::SetFactory([&] {
        auto* application = new TiltApplication(m_Seen);
        application->onUpdate = [&] {
            version = zo::gles::GetVersion();
            auto* renderer = dynamic_cast<m3g::OpenGLESRenderer*>(zo::M3GApplication::GetRenderer().get());
            shaderBackEnd = renderer && dynamic_cast<m3g::ShaderRendererAPI*>(&renderer->GetAPI());
        };
        return application;
    });

    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(version, 2);
    EXPECT_TRUE(shaderBackEnd);
    plat::test::PngImage image;
    ASSERT_TRUE(plat::test::readPng(m_Folder + "/last-frame.png", image));
    const uint8_t* centre = image.pixel(160, 120);
    EXPECT_NEAR(centre[0], 0x33, 1);
    EXPECT_NEAR(centre[1], 0x66, 1);
    EXPECT_NEAR(centre[2], 0x99, 1);
}

// A context without framebuffer objects (Mesa told to leave the extension out): the game could
// not draw into textures, so the game module refuses to start the engine, with a line, instead
// of a race failing later. Mesa reads its override once per process, so the run happens in a
// fresh one.
TEST_F(PlarnApplicationTest, EngineDoesNotStartWithoutFramebufferObjects)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            m_Config.frameLimit = 4;
            bool created = false;
            zo::IApplication::SetFactory([&] {
                created = true;
                return new TiltApplication(m_Seen);
            });
            setenv("MESA_EXTENSION_OVERRIDE", "-GL_OES_framebuffer_object", 1);
            Run();
            std::exit(created || zo::gles::HasInterface() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "velmor: the OpenGL ES context lacks GL_OES_framebuffer_object");
}

TEST(PlarnApplicationRules, ShellKeysBecomeEngineKeys)
{
    const std::pair<uint32_t, int32_t> cases[] = {
        {22, 1004}, {23, 1005}, {24, 1002}, {25, 1003}, {31, 1001}, {32, 32}, {27, 27}, {16, 16}, {120, 120},
    };
    for (const auto& [shell, engine] : cases)
        EXPECT_EQ(Korv::VELMOR::PlarnApplication::EngineKeyCode(shell), engine) << shell;
}

// The keyboard's driving letters reach the engine as the codes the in-race input layer reads;
// every other key keeps its code.
TEST(PlarnApplicationRules, DrivingLettersTravelAsTheInputLayersCodes)
{
    using Korv::VELMOR::PlarnApplication;
    using velmor::layers::DeviceInputLayer;
    const std::pair<uint32_t, int32_t> cases[] = {
        {'a', DeviceInputLayer::kKeyAccelerate}, {'z', DeviceInputLayer::kKeyBrake},
        {'s', DeviceInputLayer::kKeyHandBrake},  {'n', DeviceInputLayer::kKeyNitro},
        {'b', DeviceInputLayer::kKeyBackCamera}, {'q', 'q'},
        {13, 13},                                {27, 27},
        {0x113, 0x113},
    };
    for (const auto& [keyboard, engine] : cases)
        EXPECT_EQ(PlarnApplication::EngineKeyCode(PlarnApplication::ShellKeyOf(keyboard)), engine) << keyboard;
}

TEST(PlarnApplicationRules, PointerPositionsTravelAsOneWord)
{
    using Korv::VELMOR::PlarnApplication;
    EXPECT_EQ(PlarnApplication::PositionWord(100.7f, 20.2f), 0x640014);
    EXPECT_EQ(PlarnApplication::PositionWord(0.9f, 0.9f), 0);
    // A word with the top bit set stays negative, as the view unpacks it.
    EXPECT_EQ(PlarnApplication::PositionWord(40000.0f, 1.0f), static_cast<int32_t>(0x9C400001u));
}

// Held inside the view first: a drag past an edge never spills one coordinate into the other.
TEST(PlarnApplicationRules, PointerPositionsAreHeldInsideTheViewBeforePacking)
{
    using Korv::VELMOR::PlarnApplication;
    const struct
    {
        float x, y;
        int64_t word;
    } cases[] = {
        {100.7f, 20.2f, 0x640014},  {100.0f, -3.0f, 0x640000},   {-50.0f, 20.0f, 0x14},
        {2000.0f, 20.0f, 0x46F0014}, {100.0f, 900.0f, 0x64027F}, {1135.9f, 639.9f, 0x46F027F},
        {std::nanf(""), 5.0f, 0x5},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        EXPECT_EQ(PlarnApplication::PositionWord(c.x, c.y, 1136, 640), c.word);
        const int64_t word = PlarnApplication::PositionWord(c.x, c.y, 1136, 640);
        EXPECT_GE(word, 0) << "no held position sets the sign";
    }
    // Unclamped, a negative y used to reach the x half; the mask keeps it out.
    EXPECT_EQ(PlarnApplication::PositionWord(100.0f, -1.0f) >> 16, 100);
}

} // namespace
