/*
 * Registration hands the module registry a factory; the module it makes fetches the display and a
 * GL interface in Init, then starts listening for focus changes and updates. Focus events flip a
 * flag that each update checks before it draws. Shutdown undoes Init's steps. The colour and the
 * frame count belong to the process, so they can be used without a module instance.
 */
#include "ClearScreenModule.h"

#include <KorvMCore/display/Display.h>
#include <KorvMCore/display/OpenGLESView.h>
#include <KorvMCore/lifecycle/ILifeCycle.h>
#include <KorvMCore/system/CoreAllocation.h>
#include <KorvMCore/system/IModuleManager.h>
#include <KorvMCore/system/ModuleRegistry.h>
#include <KorvMCore/system/ModuleTypeIds.h>

#include <KorvMGraphics/IOpenGLES11.h>
#include <KorvMGraphics/IOpenGLES20.h>

#include <cstdio>

namespace Korv {
namespace VELMOR {

namespace {

uint32_t gColour = 0x1E6FD9;
uint64_t gFramesDrawn = 0;

Plarn::Module* AllocClearScreenModule(Allocator::ICoreAllocator* allocator, Plarn::ISystem*)
{
    return Plarn::NewObject<ClearScreenModule>(allocator, "VELMOR::ClearScreenModule");
}

// Picks one byte and scales it to 0..1: for 0x1E6FD9, shift 16 gives 0x1E = 30, so about 0.118,
// and shift 0 gives 217, about 0.851.
float Channel(uint32_t rgb, int shift)
{
    return static_cast<float>((rgb >> shift) & 0xFF) / 255.0f;
}

} // namespace

void ClearScreenModule::Register()
{
    // The index must match the one Init passes to GetModule.
    Plarn::RegisterDisplayModule(0);
    Plarn::ModuleRegistry::AddEntry(
        kModuleName, Plarn::ModuleRegistryEntry(&AllocClearScreenModule, Plarn::kModuleTypeIdApplication, kModuleName,
                                                "the clear-screen application",
                                                Plarn::ModuleRegistryEntry::kInstantiationModeOnInit));
}

void ClearScreenModule::SetColour(uint32_t rgb)
{
    gColour = rgb;
}

uint64_t ClearScreenModule::GetFramesDrawn()
{
    return gFramesDrawn;
}

bool ClearScreenModule::Init(Plarn::ISystem* system, const Plarn::ModuleInfo* info,
                             Allocator::ICoreAllocator* allocator)
{
    const bool initialised = Plarn::Application::Init(system, info, allocator);
    mDisplay = mModuleManager ? static_cast<Plarn::IDisplay*>(mModuleManager->GetModule(Plarn::kModuleTypeIdDisplay, 0))
                              : nullptr;
    // Every GL call goes through the display's interface of the view's generation.
    const Plarn::OpenGLESInterfaces gl = Plarn::CreateOpenGLESView(mDisplay);
    mGL = gl.gl11;
    mGL2 = gl.gl20;
    if (!mGL && !mGL2)
    {
        std::fprintf(stderr, "velmor: display 0 has no OpenGL ES view with an interface\n");
        return false;
    }
    // Focus may have been gained before the listener is added below; without reading the state
    // here, the module would draw nothing until the next gain.
    mFocused = GetLifeCycle() && GetLifeCycle()->GetState() == Plarn::ILifeCycle::kStateFocused;
    AddLifeCycleListener(this);
    AddUpdateListener(this);
    return initialised;
}

void ClearScreenModule::Shutdown()
{
    // Listeners go first, so no update or focus event reaches a module being taken apart. The GL
    // pointers belong to the display's context and are dropped before the display is released.
    RemoveUpdateListener(this);
    RemoveLifeCycleListener(this);
    mGL = nullptr;
    mGL2 = nullptr;
    if (mDisplay && mModuleManager)
        mModuleManager->ReleaseModule(mDisplay);
    mDisplay = nullptr;
    Plarn::Application::Shutdown();
}

void ClearScreenModule::OnUpdate(void*)
{
    // Like the game, it draws only while it has focus.
    if (!mFocused || !mDisplay || (!mGL && !mGL2))
        return;
    // GL calls act on the thread's current context, so this has to come before the clear.
    mDisplay->MakeCurrent();
    const float red = Channel(gColour, 16), green = Channel(gColour, 8), blue = Channel(gColour, 0);
    if (mGL)
    {
        mGL->glClearColor(red, green, blue, 1.0f);
        mGL->glClear(GL_COLOR_BUFFER_BIT);
    }
    else
    {
        mGL2->glClearColor(red, green, blue, 1.0f);
        mGL2->glClear(GL_COLOR_BUFFER_BIT);
    }
    // Counted only after the swap; updates that return early above add nothing.
    mDisplay->SwapBuffers();
    ++gFramesDrawn;
}

} // namespace VELMOR
} // namespace Korv
