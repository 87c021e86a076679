#pragma once
// What the front end's benchmarks share: the game data on a fresh save in a folder of its own,
// the layouts and English strings at the benchmark's screen size, the menu screens registered
// and attached to the game, a headless GL surface on Mesa with the renderer over it, and a
// layer stack whose frames are the factory's and the stack's update and the stack drawn,
// finished (glFinish).

#include "velmor/debug/DebugOptions.h"
#include "velmor/gamedata/GameData.h"
#include "velmor/gamedata/Options.h"
#include "velmor/ui/LayoutLayerFactory.h"
#include "general/ui/LocaleUtilities.h"
#include "velmor/ui/ScreenContext.h"
#include "velmor/ui/menus/FrontEnd.h"
#include "velmor/ui/menus/MenuScreens.h"

#include "microedition/m3g/Background.h"
#include "microedition/render/OpenGLESRenderer.h"
#include "zo/FreeTypeFont.h"
#include "zo/LayerStack.h"
#include "zo/Orientation.h"
#include "zo/PosixFileSystem.h"
#include "zo/TextManager.h"
#include "zo/Timer.h"
#include "zo/VFS.h"
#include "zo/gles/GLES.h"
#include "zo/m3g/ObjectCache.h"

#include <KorvMGraphics/OpenGLES11.h>
#include <plat/GLProcAddress.h>
#include <plat/GLSurface.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace velmor::ui::bench {

class FrontEndBenchWorld
{
public:
    // varFolder: the name of the save's folder below the temporary folder (emptied first).
    // beforeData runs once the files are mounted, before the game data starts.
    FrontEndBenchWorld(const std::string& varFolder, int width, int height,
                       const std::function<void()>& beforeData = {})
    {
        const std::filesystem::path var = std::filesystem::temp_directory_path() / varFolder;
        std::filesystem::remove_all(var);
        std::filesystem::create_directories(var);
        zo::VFS* vfs = zo::VFS::GetVFS();
        const auto posix = std::make_shared<zo::PosixFileSystem>();
        vfs->Mount(posix, zo::StringFromCString(var.c_str()), u"/var");
        vfs->Mount(posix, zo::StringFromCString(VELMOR_DATA_DIR "/published"), u"/published");
        vfs->Mount(posix, zo::StringFromCString(VELMOR_DATA_DIR "/published/stringdata/ENG_US"),
                   general::ui::LocaleUtilities::kStringDataFolder);
        if (beforeData)
            beforeData();
        zo::InitFreeType();
        zo::TextManager::GetInstance()->LoadStringTable(general::ui::LocaleUtilities::kStringTableIPhone);
        ScreenContext::SetScreenSize(width, height);
        if (!LayoutLayerFactory::GetInstance()->LoadLayoutData(u"/published/layoutdata/layouts.xml.sb"))
            std::abort();
        data.PreInit();
        if (!data.Init(cache))
            std::abort();
        data.GetOptionsObject()->CareerChoicePending = false;
        velmor::debug::DebugOptions::GetInstance()->TutorialShowTips = false;
        FrontEnd::Attach(data);
        RegisterMenuScreens();
        if (!surface.create(plat::GLApi::ES1, width, height))
            std::abort();
        gl = std::make_unique<Korv::Graphics::OpenGLES11>(&plat::getGLProcAddress);
        zo::gles::Init(1, gl.get());
        renderer = new m3g::OpenGLESRenderer();
        renderer->SetDefaultTarget(surface.defaultFramebuffer(), width, height);
        clear = new m3g::Background();
        clear->SetColor(int(0xFF203040u));
        stack.SetOrientation(std::make_shared<zo::Orientation>(width, height, 0));
    }

    // A frame's start (bound and cleared) and end (released and finished).
    void Begin()
    {
        renderer->Bind(nullptr);
        renderer->Clear(clear.get());
    }
    void End()
    {
        renderer->Release();
        gl->glFinish();
    }
    void Draw()
    {
        Begin();
        stack.Draw(renderer);
        End();
    }
    void Frame()
    {
        zo::Timestep step;
        step.m_Milliseconds = 16;
        LayoutLayerFactory::GetInstance()->OnUpdate(step);
        stack.OnUpdate(step);
        Draw();
    }

    zo::m3g::ObjectCache cache;
    velmor::gamedata::GameData data;
    plat::GLSurface surface;
    std::unique_ptr<Korv::Graphics::OpenGLES11> gl;
    boost::intrusive_ptr<m3g::OpenGLESRenderer> renderer;
    boost::intrusive_ptr<m3g::Background> clear;
    zo::LayerStack stack;
};

} // namespace velmor::ui::bench
