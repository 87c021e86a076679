#include "ProgramApplication.h"

#include "velmor/debug/CareerEditor.h"
#include "velmor/debug/DebugMenuManager.h"
#include "velmor/ui/LayoutLayer.h"
#include "velmor/ui/LayoutLayerFactory.h"
#include "velmor/ui/ScreenTimelineNames.h"
#include "zo/BackgroundLayer.h"
#include "zo/LayerStack.h"
#include "zo/debug/DebugMenuNavigator.h"

#include <plat/AppHost.h>

#include <cstdio>

namespace Korv {
namespace VELMOR {

namespace {

ProgramApplication::Options gOptions;
uint64_t gFramesDrawn = 0;

constexpr int kCommandFailureExitCode = 2;

} // namespace

void ProgramApplication::SetOptions(Options options)
{
    gOptions = std::move(options);
}

uint64_t ProgramApplication::GetFramesDrawn()
{
    return gFramesDrawn;
}

ProgramApplication::~ProgramApplication()
{
    // The answers read this application's layer stack.
    if (plat::AppHost* host = plat::AppHost::running())
        host->setTimelineNames({});
    if (velmor::debug::DebugMenuManager* editors = velmor::debug::DebugMenuManager::GetDebugMenuManager())
        editors->Clear();
}

void ProgramApplication::OnCreate()
{
    zo::app::Application::OnCreate();
    // The background the game pushed takes the program's colour.
    if (gOptions.colour != 0 && !GetLayerStack()->GetLayers().empty())
        GetLayerStack()->Replace(GetLayerStack()->GetLayers().front(),
                                 std::make_shared<zo::BackgroundLayer>(0xFF000000u | gOptions.colour, kBackgroundLayerName));
    if (velmor::debug::DebugMenuManager* editors = velmor::debug::DebugMenuManager::GetDebugMenuManager())
        editors->Add(velmor::debug::CareerEditor::kMenuPath, std::make_shared<velmor::debug::CareerEditor>());
    plat::AppHost* host = plat::AppHost::running();
    if (host)
        host->setTimelineNames(velmor::ui::MakeScreenTimelineNames(*GetLayerStack()));
    // A command that does not fit ends the run before its first frame.
    if (!RunDebugCommands() && host)
        host->quit(kCommandFailureExitCode);
}

void ProgramApplication::OnActivate()
{
    const bool first = !m_StartScreenTried;
    zo::app::Application::OnActivate();
    // The start screen goes above the splash the first activation pushes; one that cannot be
    // built ends the run before its first frame.
    if (!first)
        return;
    m_StartScreenTried = true;
    if (!ShowStartScreen())
        if (plat::AppHost* host = plat::AppHost::running())
            host->quit(kCommandFailureExitCode);
}

bool ProgramApplication::ShowStartScreen()
{
    if (gOptions.screen <= 0)
        return true;
    velmor::ui::LayoutLayerFactory* factory = velmor::ui::LayoutLayerFactory::GetInstance();
    if (!factory->IsLayoutDataLoaded())
        factory->LoadLayoutData(kDefaultLayoutData);
    const std::shared_ptr<velmor::ui::LayoutLayer> screen = factory->CreateLayoutLayer(gOptions.screen);
    if (!screen)
    {
        std::fprintf(stderr, "velmor: --screen %d: no such screen in the layout data\n", int(gOptions.screen));
        return false;
    }
    GetLayerStack()->Push(screen);
    return true;
}

bool ProgramApplication::RunDebugCommands()
{
    for (const std::string& command : gOptions.debugCommands)
    {
        std::string error;
        if (!zo::debug::DebugMenuNavigator::RunCommand(command, error))
        {
            std::fprintf(stderr, "velmor: --debug %s: %s\n", command.c_str(), error.c_str());
            return false;
        }
    }
    if (gOptions.debugDump)
    {
        const std::string dump = zo::debug::DebugMenuNavigator::Dump();
        std::fwrite(dump.data(), 1, dump.size(), stdout);
        std::fflush(stdout);
    }
    return true;
}

void ProgramApplication::OnPostRender()
{
    zo::app::Application::OnPostRender();
    ++gFramesDrawn;
}

} // namespace VELMOR
} // namespace Korv
