// The debug menu in a real window under Xvfb: F1 and the arrow, Return keys that SDL reports
// travel through the host, the shell's keyboard and the game module to the menu overlay, and
// reach the same item the command line's --debug "Core/HUD/Enable HUD" does.

#include "TestApplication.h"
#include "XvfbServer.h"

#include "zo/Platform.h"
#include "zo/debug/DebugHUDLayer.h"
#include "zo/debug/DebugMenuLayer.h"

#include <KorvMCore/host/AppDelegate.h>
#include <KorvMIO/StorageDirectory.h>
#include <plat/AppHost.h>
#include <plat/HostConfig.h>

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct Outcome
{
    bool menuOpened = false;
    bool hudEnabled = false;
    std::vector<std::string> keys; // the keys sent, in order
};

// Each frame sends the next key towards "Core/HUD/Enable HUD", deciding from what the menu
// shows; once the item is chosen, closes the window.
class KeyScriptApplication : public zotest::TestApplication
{
public:
    explicit KeyScriptApplication(Outcome& outcome) : m_Outcome(outcome) {}

    void OnUpdate() override
    {
        TestApplication::OnUpdate();
        zo::debug::DebugMenuLayer* menu = GetDebugMenu().get();
        if (!menu || ++m_Frames < 3)
            return;
        if (m_Chosen)
        {
            m_Outcome.hudEnabled = GetDebugHUD()->IsHUDEnabled();
            SDL_Event quit = {};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
            return;
        }
        if (!menu->IsOpen())
        {
            Send(SDLK_F1, "f1");
            return;
        }
        m_Outcome.menuOpened = true;
        const zo::debug::DebugMenuNavigator::Row* row = menu->GetNavigator().GetSelectedRow();
        const std::string path = row ? zo::StringToStdString(row->path) : std::string();
        const std::string target = "Core/HUD/Enable HUD";
        // On the way: the selected row is the target or a branch above it.
        if (!path.empty() && (path == target || target.rfind(path + "/", 0) == 0))
        {
            Send(SDLK_RETURN, "return");
            m_Chosen = path == target;
        }
        else
            Send(SDLK_DOWN, "down");
    }

private:
    void Send(SDL_Keycode key, const char* name)
    {
        m_Outcome.keys.push_back(name);
        SDL_Event event = {};
        event.type = SDL_KEYDOWN;
        event.key.windowID = SDL_GetWindowID(SDL_GetKeyboardFocus());
        event.key.keysym.sym = key;
        SDL_PushEvent(&event);
        event.type = SDL_KEYUP;
        SDL_PushEvent(&event);
    }

    Outcome& m_Outcome;
    int m_Frames = 0;
    bool m_Chosen = false;
};

TEST(DebugMenuWindow, KeysInTheWindowReachTheItemTheCommandLineSets)
{
    plat::test::XvfbServer server;
    std::string why;
    if (!server.start(why))
        GTEST_SKIP() << why;
    std::string folder = (std::filesystem::temp_directory_path() / "velmor-menu-XXXXXX").string();
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    Korv::IO::StorageDirectory::SetResourceDirectory(folder.c_str());
    setenv("KORV_DOCUMENTS_DIR", folder.c_str(), 1);
    zo::Platform::GetPlatform()->SetViewOrientation(nullptr);

    Outcome outcome;
    zo::IApplication::SetFactory([&outcome] { return new KeyScriptApplication(outcome); });
    plat::HostConfig config;
    config.backend = plat::Backend::Window;
    config.x11Display = server.display();
    config.width = 320;
    config.height = 240;
    config.frameLimit = 600; // a safety stop; the script closes the window well before
    config.handleSignals = false;
    {
        Korv::Plarn::AppDelegate delegate;
        plat::AppHost host(delegate);
        EXPECT_EQ(host.run(config), 0);
    }
    zo::IApplication::SetFactory(nullptr);
    Korv::IO::StorageDirectory::SetResourceDirectory(nullptr);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);

    EXPECT_TRUE(outcome.menuOpened);
    EXPECT_TRUE(outcome.hudEnabled);
    ASSERT_FALSE(outcome.keys.empty());
    EXPECT_EQ(outcome.keys.front(), "f1");
    EXPECT_EQ(outcome.keys.back(), "return");
}

} // namespace
