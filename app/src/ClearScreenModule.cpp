#include "ClearScreenModule.h"

#include <KorvMCore/display/Display.h>
#include <KorvMCore/lifecycle/ILifeCycle.h>
#include <KorvMCore/system/CoreAllocation.h>
#include <KorvMCore/system/IModuleManager.h>
#include <KorvMCore/system/ModuleRegistry.h>
#include <KorvMCore/system/ModuleTypeIds.h>

#include <KorvMGraphics/IOpenGLES11.h>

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

float Channel(uint32_t rgb, int shift)
{
    return static_cast<float>((rgb >> shift) & 0xFF) / 255.0f;
}

} // namespace

void ClearScreenModule::Register()
{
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
    if (!mDisplay || !mDisplay->IsNativeViewTypeSupported(Plarn::kNativeViewTypeGLES) ||
        !mDisplay->CreateView(Plarn::kNativeViewTypeGLES))
    {
        std::fprintf(stderr, "velmor: display 0 has no OpenGL ES view\n");
        return false;
    }
    // Every GL call goes through the display's OpenGL ES 1.1 interface.
    if (mDisplay->CreateGraphicsContext(Plarn::kGraphicsImplementationTypeOpenGLES11, nullptr))
        mGL = static_cast<Graphics::IOpenGLES11*>(mDisplay->GetGraphicsInterface("Korv::Graphics::IOpenGLES11"));
    if (!mGL)
    {
        std::fprintf(stderr, "velmor: display 0 has no OpenGL ES 1.1 interface\n");
        return false;
    }
    mFocused = GetLifeCycle() && GetLifeCycle()->GetState() == Plarn::ILifeCycle::kStateFocused;
    AddLifeCycleListener(this);
    AddUpdateListener(this);
    return initialised;
}

void ClearScreenModule::Shutdown()
{
    RemoveUpdateListener(this);
    RemoveLifeCycleListener(this);
    mGL = nullptr;
    if (mDisplay && mModuleManager)
        mModuleManager->ReleaseModule(mDisplay);
    mDisplay = nullptr;
    Plarn::Application::Shutdown();
}

void ClearScreenModule::OnUpdate(void*)
{
    // Like the game, it draws only while it has focus.
    if (!mFocused || !mDisplay || !mGL)
        return;
    mDisplay->MakeCurrent();
    mGL->glClearColor(Channel(gColour, 16), Channel(gColour, 8), Channel(gColour, 0), 1.0f);
    mGL->glClear(GL_COLOR_BUFFER_BIT);
    mDisplay->SwapBuffers();
    ++gFramesDrawn;
}

} // namespace VELMOR
} // namespace Korv
