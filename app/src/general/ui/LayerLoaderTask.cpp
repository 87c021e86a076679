/*
 * Turns the result of a subclass's Load into either full progress or a recorded failure, with a
 * mutex guarding the failure state between threads.
 */
#include "general/ui/LayerLoaderTask.h"

#include "general/Log.h"
#include "zo/log/LogBuffer.h"

#include <algorithm>

namespace general {
namespace ui {

void LayerLoaderTask::Run()
{
    // A loader that called Fail but still returned true counts as failed.
    if (Load() && !HasFailed())
    {
        SetProgress(1.0f);
        return;
    }
    // Changes nothing when Load has already recorded its own message.
    Fail(u"LOADING_FAILED");
}

bool LayerLoaderTask::HasFailed() const
{
    std::lock_guard<std::mutex> guard(m_FailureLock);
    return m_Failed;
}

zo::String LayerLoaderTask::GetFailureMessage() const
{
    std::lock_guard<std::mutex> guard(m_FailureLock);
    return m_FailureMessage;
}

void LayerLoaderTask::ReportProgress(float fraction)
{
    // A fraction of 0.995 is reported as 0.99.
    SetProgress(std::min(fraction, 0.99f));
}

void LayerLoaderTask::Fail(const zo::String& message)
{
    std::lock_guard<std::mutex> guard(m_FailureLock);
    if (m_Failed)
        return;
    m_Failed = true;
    m_FailureMessage = message;
    // A load the program's end cut short (IThread::IsStopping) is not news to anyone.
    if (warn.enabled && !IsStopping())
        warn.stream << "loading failed: " << zo::StringToStdString(message) << "\n";
}

} // namespace ui
} // namespace general
