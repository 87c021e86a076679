#include "zo/log/LogBuffer.h"

#include "zo/DebugHooks.h"
#include "zo/log/ConsoleListener.h"

#include <KorvThread/Futex.h>

#include <cstdlib>

namespace zo {
namespace log {

// The list of live channels and the debug-menu state. Channels are made during static
// initialisation and, like the VFS's channel, by singletons first used on loader threads;
// the lock keeps the list whole while DebugInit walks it. The debug menu is called outside it
// where it can be: a channel may go while the menu's own lock is held (with an item released
// there), so the two locks should not be taken in both orders.
class LogBufferList
{
public:
    static LogBufferList& Get()
    {
        // Never destroyed: channels unlink from static destructors in any order.
        static LogBufferList* list = new LogBufferList();
        return *list;
    }

    void Lock() { m_Lock.Lock(); }
    void Unlock() { m_Lock.Unlock(); }

    LogBufferNode anchor;
    bool debugMenuReady = false;

private:
    LogBufferList() { anchor.nextBuffer = anchor.previousBuffer = &anchor; }

    Korv::Thread::Futex m_Lock;
};

namespace {

class ListLock
{
public:
    ListLock() : m_List(LogBufferList::Get()) { m_List.Lock(); }
    ~ListLock() { Release(); }
    LogBufferList& list() { return m_List; }
    void Release()
    {
        if (m_Held)
            m_List.Unlock();
        m_Held = false;
    }

private:
    LogBufferList& m_List;
    bool m_Held = true;
};

} // namespace

LogBuffer::LogBuffer(const String& name_, ILogListener* listener_, bool enabled_, bool breakOnMessage_)
    : name(name_)
    , enabled(enabled_)
    , breakOnMessage(breakOnMessage_)
    , m_Line{}
    , stream(this)
    , listener(listener_ != nullptr ? listener_ : ConsoleListener::GetConsoleListener())
{
    // No put area: every character reaches overflow(), which collects the line.
    setp(nullptr, nullptr);
    ListLock lock;
    LogBufferNode& anchor = lock.list().anchor;
    nextBuffer = &anchor;
    previousBuffer = anchor.previousBuffer;
    anchor.previousBuffer->nextBuffer = this;
    anchor.previousBuffer = this;
    const bool menuReady = lock.list().debugMenuReady;
    lock.Release();
    if (menuReady)
        DebugHooks::AddMenuSwitch(GetDebugSwitchPath(), &enabled);
}

LogBuffer::~LogBuffer()
{
    {
        ListLock lock;
        previousBuffer->nextBuffer = nextBuffer;
        nextBuffer->previousBuffer = previousBuffer;
    }
    // The switch points into this channel.
    DebugHooks::RemoveMenuItem(GetDebugSwitchPath());
}

LogBuffer::int_type LogBuffer::overflow(int_type ch)
{
    if (traits_type::eq_int_type(ch, traits_type::eof()))
        return ch;
    const char c = traits_type::to_char_type(ch);
    if (c == '\n')
    {
        m_Line[m_Length++] = c;
        Deliver();
        return ch;
    }
    if (m_Length >= kPieceLength)
        Deliver();
    m_Line[m_Length++] = c;
    return ch;
}

void LogBuffer::Deliver()
{
    m_Line[m_Length] = '\0';
    listener.load()->OnMessage(*this, *this, m_Line, m_Length);
    if (breakOnMessage)
        BreakExecution();
    m_Length = 0;
}

void LogBuffer::OnMessage(LogBuffer& source, LogBuffer& /*channel*/, const char* text, int length)
{
    if (!enabled)
        return;
    listener.load()->OnMessage(source, *this, text, length);
    if (breakOnMessage)
        BreakExecution();
}

void LogBuffer::Shutdown()
{
    String().swap(name);
    m_Length = 0;
    m_Line[0] = '\0';
}

void LogBuffer::BreakExecution()
{
    // The engine's fatal stop: no destructors, no handlers; the line is already written.
    std::_Exit(EXIT_FAILURE);
}

String LogBuffer::GetDebugSwitchPath() const
{
    String path(kDebugSwitchPrefix);
    path += name;
    return path;
}

void LogBuffer::DebugInit()
{
    // Under the list's lock, so that no channel goes while its switch is being added: this
    // runs on the main thread at the engine's start, before any loader thread.
    ListLock lock;
    LogBufferNode& anchor = lock.list().anchor;
    for (LogBufferNode* node = anchor.nextBuffer; node != &anchor; node = node->nextBuffer)
    {
        LogBuffer* channel = static_cast<LogBuffer*>(node);
        DebugHooks::AddMenuSwitch(channel->GetDebugSwitchPath(), &channel->enabled);
    }
    lock.list().debugMenuReady = true;
}

void LogBuffer::DebugShutdown()
{
    ListLock lock;
    lock.list().debugMenuReady = false;
}

} // namespace log
} // namespace zo
