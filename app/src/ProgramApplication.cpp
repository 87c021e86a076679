#include "ProgramApplication.h"

#include "velmor/debug/CareerEditor.h"
#include "velmor/debug/DebugMenuManager.h"
#include "velmor/ui/LayoutLayer.h"
#include "velmor/ui/LayoutLayerFactory.h"
#include "velmor/ui/ScreenTimelineNames.h"
#include "zo/BackgroundLayer.h"
#include "zo/LayerStack.h"
#include "zo/debug/DebugMenuNavigator.h"
#include "zo/m3g/Loader.h"
#include "zo/m3g/ObjectCache.h"

#include <plat/AppHost.h>

#include <cstdio>

namespace Korv {
namespace VELMOR {

namespace {

ProgramApplication::Options gOptions;
uint64_t gFramesDrawn = 0;

constexpr int kCommandFailureExitCode = 2;
constexpr const char16_t* kLayoutData = u"/published/layoutdata/layouts.xml.sb";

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
    zo::M3GApplication::OnCreate();
    GetLayerStack()->Push(std::make_shared<zo::BackgroundLayer>(0xFF000000u | gOptions.colour, "BackgroundLayer"));
    if (velmor::debug::DebugMenuManager* editors = velmor::debug::DebugMenuManager::GetDebugMenuManager())
        editors->Add(velmor::debug::CareerEditor::kMenuPath, std::make_shared<velmor::debug::CareerEditor>());
    plat::AppHost* host = plat::AppHost::running();
    if (host)
        host->setTimelineNames(velmor::ui::MakeScreenTimelineNames(*GetLayerStack()));
    // A command that does not fit, or a start screen that cannot be built, ends the run before
    // its first frame.
    if (!RunDebugCommands() || !ShowStartScreen())
    {
        if (host)
            host->quit(kCommandFailureExitCode);
    }
}

bool ProgramApplication::ShowStartScreen()
{
    if (gOptions.screen <= 0)
        return true;
    // The screens' texture packs are read through the application's object cache.
    static zo::m3g::ObjectCache cache;
    zo::m3g::Loader::SetDefaultObjectCache(cache);
    velmor::ui::LayoutLayerFactory* factory = velmor::ui::LayoutLayerFactory::GetInstance();
    if (!factory->IsLayoutDataLoaded())
        factory->LoadLayoutData(kLayoutData);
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
    ++gFramesDrawn;
}

} // namespace VELMOR
} // namespace Korv
