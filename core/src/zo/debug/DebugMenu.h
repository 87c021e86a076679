#pragma once
// The debug menu's facade: the one way engine and game code put items into the debug-menu
// registry. Each call makes one item and registers it under a slash path, replacing the item
// there and everything below it:
//     zo::debug::DebugMenu::Add(u"Core/Renderer/Merge Draw Calls", &m_MergeDrawCalls);
//     zo::debug::DebugMenu::Add(u"Core/Draw Calls", &m_DrawCallLimit, -1, 250);
//     zo::debug::DebugMenu::Add(u"Core/Shutdown", [] { ... });
// A bound variable, and whatever a bound function reaches, must outlive its item: owners
// remove their items (Remove) before they go, or live for the whole run.
//
// Items are registered while the registry exists (the engine's Init to its Shutdown), from
// the main thread and the start-up loader thread at once. A registration outside that time
// finds no registry and is dropped with a line on the "DebugMenu" channel; Remove outside it
// does nothing, so destructors may run after the registry is gone.

#include "zo/String.h"

#include <functional>
#include <memory>
#include <vector>

namespace zo {
namespace debug {

class IAction;
template <class T>
class ChoiceAction;
template <class T>
using ChoiceActionRef = std::shared_ptr<ChoiceAction<T>>;

class DebugMenu
{
public:
    // On/off over a variable, or over a getter and a setter.
    static void Add(const String& path, bool* value);
    static void Add(const String& path, std::function<bool()> getter, std::function<void(bool)> setter);
    // A number over a getter and a setter, with its slider range.
    static void Add(const String& path, std::function<float()> getter, std::function<void(float)> setter, float minimum,
                    float maximum);
    static void Add(const String& path, float* value, float minimum, float maximum);
    // The range is half to twice the variable's value now (4 gives 2 to 8, -4 gives -2 to -8);
    // it does not follow later changes.
    static void Add(const String& path, float* value);
    // Shown and set as a float; a value set is truncated toward zero (3.9 stores 3).
    static void Add(const String& path, int* value, int minimum, int maximum);
    // A command run when the item is chosen.
    static void Add(const String& path, std::function<void()> command);
    // A choice item; its choices are added through the result (defined in ChoiceAction.h).
    template <class T>
    static ChoiceActionRef<T> AddChoice(const String& path, std::function<T()> getter,
                                        std::function<void(const T&)> setter);
    // Registers an item made elsewhere.
    static void Register(const String& path, const std::shared_ptr<IAction>& action);

    // The item at path and everything below it; nothing without a registry.
    static void Remove(const String& path);
    // Asks the registry for stored values under path (none are stored in this game).
    static void Load(const String& path);

    // The root paths whose values are saved when the application ends: "Core" at first, then
    // what the game adds. Appended to during the game's initialisation and walked at the
    // application's end, which never overlap: the list is not locked.
    using AutosaveList = std::vector<String, KorvSTLAllocator<String>>;
    static void AddAutosaveItem(const String& path);
    static AutosaveList& GetAutosaveItems();
    // Calls function with each path, first to last; the list's end is read before each step.
    static void ForEachAutosaveItem(const std::function<void(const String&)>& function);
    static void SaveAllAutosaveItems();
};

} // namespace debug
} // namespace zo
