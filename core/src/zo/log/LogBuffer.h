#pragma once
// A named log channel. Code formats text into the channel's stream; the channel collects it
// into lines and hands each line to its one listener: the console (standard error), or
// another channel, which passes it up the tree (module channels chain to the global "trace",
// "info", "warn", "error" and "fatal" channels). A line reaching a channel with the break flag
// stops the program once the line has been handed on.
//
// Writers test `enabled` before each output and write nothing while it is false:
//     if (channel.enabled)
//         channel.stream << "file " << name << " not found\n";
// The channel itself does not test it for its own lines; `enabled` gates only the lines that
// pass through the channel from its children.
//
// A channel's pending line is not locked: one channel is written from one thread at a time.
// Delivery allocates nothing; each complete line reaches standard error in one write.
//
// Every channel is a debug-menu switch "Core/Logs/<name>" bound to `enabled` (from the engine's
// Init on; the destructor removes it), and an item of the shutdown registry (the pass empties
// its name and pending text; it stays usable).

#include "zo/String.h"
#include "zo/SystemShutdownItem.h"
#include "zo/log/ILogListener.h"

#include <atomic>
#include <ostream>
#include <streambuf>

namespace zo {
namespace log {

// Links every live channel, in creation order.
struct LogBufferNode
{
    LogBufferNode* nextBuffer = nullptr;
    LogBufferNode* previousBuffer = nullptr;
};

class LogBuffer : public std::streambuf, public ILogListener, public SystemShutdownItem, private LogBufferNode
{
public:
    // A null listener means the console listener.
    LogBuffer(const String& name, ILogListener* listener, bool enabled, bool breakOnMessage);
    ~LogBuffer() override;

    LogBuffer(const LogBuffer&) = delete;
    LogBuffer& operator=(const LogBuffer&) = delete;

    // As a listener: passes a child's line up when enabled, then honours the break flag.
    void OnMessage(LogBuffer& source, LogBuffer& channel, const char* text, int length) override;
    // The registry pass: the name is emptied and the pending text discarded.
    void Shutdown() override;
    // Ends the program at once with a failure status; does not return.
    [[noreturn]] virtual void BreakExecution();

    // The text not yet delivered (no newline seen yet).
    const char* GetPendingText() const { return m_Line; }
    int GetPendingLength() const { return m_Length; }

    // Called by zo::System::Init and zo::System::Shutdown. DebugInit registers the switch of
    // every existing channel, in creation order; later channels register theirs at once.
    // DebugShutdown stops that; the registry goes right after it.
    static void DebugInit();
    static void DebugShutdown();

    static constexpr const char16_t* kDebugSwitchPrefix = u"Core/Logs/";

    String name;
    bool enabled;
    bool breakOnMessage;

protected:
    int_type overflow(int_type ch) override;

private:
    friend class LogBufferList;

    // The line as it is collected: longer lines go out in pieces of kPieceLength characters,
    // so the pending text never outgrows the buffer.
    static constexpr int kLineCapacity = 128;
    static constexpr int kPieceLength = 126;

    void Deliver();
    String GetDebugSwitchPath() const;

    char m_Line[kLineCapacity];
    int m_Length = 0;

public:
    // Formats into the channel. Declared after the buffer state it writes into.
    std::ostream stream;
    // Receives the lines; a debug read-out may take the slot over and later put the console
    // listener back, from the main thread while other threads write lines.
    std::atomic<ILogListener*> listener;
};

} // namespace log
} // namespace zo
