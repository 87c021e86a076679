#pragma once
// What the shell told whom, in order: standard messages sent on the bus ("0x20106") and
// listener calls ("FocusGained"), so that tests compare one sequence.

#include <KorvMCore/lifecycle/ILifeCycleListener.h>
#include <KorvMessage/IHandler.h>
#include <KorvMessage/Server.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace Korv {
namespace Plarn {
namespace ShellTest {

using EventLog = std::vector<std::string>;

inline std::string MessageEvent(uint32_t id)
{
    char text[16];
    std::snprintf(text, sizeof(text), "0x%X", id);
    return text;
}

// Logs every standard message (bit 8 set) sent or dispatched on the bus it is added to.
class StandardMessageRecorder : public Messaging::IHandler
{
public:
    explicit StandardMessageRecorder(EventLog& log)
        : mLog(log)
    {
    }

    void Attach(Messaging::Server* bus)
    {
        mBus = bus;
        mBus->AddHandler(this, Messaging::Server::kMessageIdAll, false, 0);
    }

    // Stops recording; call it before the bus goes.
    void Detach()
    {
        if (mBus)
            mBus->RemoveHandler(this, Messaging::Server::kMessageIdAll, Messaging::Server::kPriorityAny);
        mBus = nullptr;
    }

    ~StandardMessageRecorder() override { Detach(); }

    bool HandleMessage(uint32_t id, void* data) override
    {
        if (id != Messaging::Server::kMessageIdAll && (id & 0x100u))
            mLog.push_back(MessageEvent(id));
        return true;
    }

private:
    EventLog& mLog;
    Messaging::Server* mBus = nullptr;
};

// Logs its calls by name; an optional action runs after a call is logged.
class RecordingLifeCycleListener : public ILifeCycleListener
{
public:
    using Action = std::function<void(const char* call)>;

    explicit RecordingLifeCycleListener(EventLog& log, std::string prefix = "")
        : mLog(log)
        , mPrefix(std::move(prefix))
    {
    }

    void SetAction(Action action) { mAction = std::move(action); }

    void OnLifeCycleStart() override { Record("Start"); }
    void OnLifeCycleResume() override { Record("Resume"); }
    void OnLifeCycleFocusGained() override { Record("FocusGained"); }
    void OnLifeCycleFocusLost() override { Record("FocusLost"); }
    void OnLifeCyclePause() override { Record("Pause"); }
    void OnLifeCycleExit() override { Record("Exit"); }
    void OnAudioInterruptionBegin() override { Record("AudioBegin"); }
    void OnAudioInterruptionEnd() override { Record("AudioEnd"); }

private:
    void Record(const char* call)
    {
        mLog.push_back(mPrefix + call);
        if (mAction)
            mAction(call);
    }

    EventLog& mLog;
    std::string mPrefix;
    Action mAction;
};

} // namespace ShellTest
} // namespace Plarn
} // namespace Korv
