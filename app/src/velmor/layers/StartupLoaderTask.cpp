/*
 * Runs the application's start-up steps in a fixed order between BeginStartup and EndStartup. Both
 * outcomes of Init reach EndStartup; only a missing host returns earlier, with the failure flag
 * set.
 */
#include "velmor/layers/StartupLoaderTask.h"

#include "velmor/layers/GameHost.h"
#include "zo/m3g/ObjectCache.h"

namespace velmor {
namespace layers {

void StartupLoaderTask::Run()
{
    GameHost* application = GameHost::Current();
    if (application == nullptr)
    {
        m_Failed = true;
        return;
    }
    application->BeginStartup(std::dynamic_pointer_cast<zo::Task>(shared_from_this()));
    // Every model loaded during start-up hands its texture uploads to the main thread here.
    application->GetObjectCache().uploadTask = this;
    const GameHost::MainThreadRunner mainThread = [this](const std::function<void()>& work) {
        return RunWithRenderer([&work](::m3g::Renderer*) { work(); });
    };
    application->PreInit();
    application->InitLoadingLayout(mainThread);
    SetProgress(ProgressLoadingLayout);
    const bool initialised = application->Init(mainThread);
    // Cleared whether or not Init succeeded, so the cache keeps no raw pointer to a task that may
    // be destroyed afterwards.
    application->GetObjectCache().uploadTask = nullptr;
    if (initialised)
        SetProgress(ProgressComplete);
    else
        m_Failed = true;
    application->EndStartup();
}

} // namespace layers
} // namespace velmor
