#pragma once
// The application module the shell hosts until the game's own takes its place: it asks
// display 0 for its OpenGL ES view (OpenGL ES 1.1, or 2.0 when the host was started with it)
// and, on every frame it has focus, clears the screen to one colour and shows it.

#include <KorvMCore/lifecycle/ILifeCycleListener.h>
#include <KorvMCore/lifecycle/IUpdateListener.h>
#include <KorvMCore/system/Application.h>

#include <cstdint>

namespace Korv {
namespace Graphics {
class IOpenGLES11;
class IOpenGLES20;
}
namespace Plarn {
class IDisplay;
}

namespace VELMOR {

class ClearScreenModule : public Plarn::Application, public Plarn::ILifeCycleListener, public Plarn::IUpdateListener
{
public:
    static constexpr const char* kModuleName = "Korv::VELMOR::ClearScreenModule";

    // Registers display 0 and this module for start-up.
    static void Register();
    // The colour of the screen, 0xRRGGBB; set before the shell starts.
    static void SetColour(uint32_t rgb);
    // Frames drawn by the module of this process.
    static uint64_t GetFramesDrawn();

    bool Init(Plarn::ISystem* system, const Plarn::ModuleInfo* info, Allocator::ICoreAllocator* allocator) override;
    void Shutdown() override;

    void OnLifeCycleStart() override {}
    void OnLifeCycleResume() override {}
    void OnLifeCycleFocusGained() override { mFocused = true; }
    void OnLifeCycleFocusLost() override { mFocused = false; }
    void OnLifeCyclePause() override {}
    void OnLifeCycleExit() override {}
    void OnAudioInterruptionBegin() override {}
    void OnAudioInterruptionEnd() override {}
    void OnUpdate(void* application) override;

private:
    Plarn::IDisplay* mDisplay = nullptr;
    // The display's context, valid while it lives: one of the two, by the view's generation.
    Graphics::IOpenGLES11* mGL = nullptr;
    Graphics::IOpenGLES20* mGL2 = nullptr;
    bool mFocused = false;
};

} // namespace VELMOR
} // namespace Korv
