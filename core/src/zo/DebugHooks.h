#pragma once
// The engine base's way to the debug tools (zo::debug: the debug-menu registry and the
// allocation metrics), which build above it on the object database. The base offers its own
// items (the layer stack's dump command, the log channels' switches) and runs the tools' start
// and end steps through this table; the tools install it during static initialisation when
// their registry is part of the program. A program without them runs the steps as nothing and
// drops the items.

#include "zo/String.h"

#include <functional>

namespace zo {

struct DebugHooks
{
    // System::Init: Start before the log channels' switches are added, StartItems after them.
    void (*Start)();
    void (*StartItems)();
    // System::Shutdown: StopItems before the channels' debug state goes, Stop last of all.
    void (*StopItems)();
    void (*Stop)();
    // System::StaticShutdown, at process exit.
    void (*StaticStop)();
    // The debug menu's items (zo::debug::DebugMenu's Add and Remove).
    void (*AddSwitch)(const String& path, bool* value);
    void (*AddCommand)(const String& path, std::function<void()> command);
    void (*Remove)(const String& path);

    // The tools' table, which must live for the whole process; null until installed.
    static void Install(const DebugHooks* hooks);
    static const DebugHooks* Get();

    // The menu's calls, which do nothing without the tools.
    static void AddMenuSwitch(const String& path, bool* value);
    static void AddMenuCommand(const String& path, std::function<void()> command);
    static void RemoveMenuItem(const String& path);
};

} // namespace zo
