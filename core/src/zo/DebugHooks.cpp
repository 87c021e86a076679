/*
 * Holds one process-wide pointer to the tools' table and forwards menu calls through it when it is
 * set.
 */
#include "zo/DebugHooks.h"

#include <atomic>

namespace zo {

namespace {

// Constant-initialised, so that it is null before any static initialiser runs.
std::atomic<const DebugHooks*> s_DebugHooks{nullptr};

} // namespace

void DebugHooks::Install(const DebugHooks* hooks)
{
    // Pairs with the acquire load in Get: a thread that sees the pointer also sees the table
    // contents written before Install.
    s_DebugHooks.store(hooks, std::memory_order_release);
}

const DebugHooks* DebugHooks::Get()
{
    return s_DebugHooks.load(std::memory_order_acquire);
}

void DebugHooks::AddMenuSwitch(const String& path, bool* value)
{
    // Read once, so the pointer tested is the pointer used.
    if (const DebugHooks* hooks = Get())
        hooks->AddSwitch(path, value);
}

void DebugHooks::AddMenuCommand(const String& path, std::function<void()> command)
{
    if (const DebugHooks* hooks = Get())
        hooks->AddCommand(path, std::move(command));
}

void DebugHooks::RemoveMenuItem(const String& path)
{
    if (const DebugHooks* hooks = Get())
        hooks->Remove(path);
}

} // namespace zo
