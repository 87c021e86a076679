#include "ProgramApplication.h"

#include "velmor/debug/CareerEditor.h"
#include "velmor/debug/DebugMenuManager.h"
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
    if (velmor::debug::DebugMenuManager* editors = velmor::debug::DebugMenuManager::GetDebugMenuManager())
        editors->Clear();
}

void ProgramApplication::OnCreate()
{
    zo::M3GApplication::OnCreate();
    GetLayerStack()->Push(std::make_shared<zo::BackgroundLayer>(0xFF000000u | gOptions.colour, "BackgroundLayer"));
    if (velmor::debug::DebugMenuManager* editors = velmor::debug::DebugMenuManager::GetDebugMenuManager())
        editors->Add(velmor::debug::CareerEditor::kMenuPath, std::make_shared<velmor::debug::CareerEditor>());
    // A command that does not fit ends the run before its first frame.
    if (!RunDebugCommands())
    {
        if (plat::AppHost* host = plat::AppHost::running())
            host->quit(kCommandFailureExitCode);
    }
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
