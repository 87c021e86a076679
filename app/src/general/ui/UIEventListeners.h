#pragma once
// The process-wide list of the listeners to the UI's events (touches turned into gestures,
// button presses, screen changes) and their dispatch. The screen factory posts the UI's events
// here and keeps its own registration calls as a front for the screens; anything below the
// screens that reacts to a gesture (the player's car controller hears the swipe-down) registers
// here directly.
//
// Listeners are offered an event in registration order until one consumes it; each is held at
// most once and not owned.
//
// The list is a part of the process context (kUIEventListenersSlot), which the program makes
// before the screen factory and destroys after it.
//
// Threads: screens built on loader threads register while the main thread posts; one lock
// guards the list and the observer.

#include "zo/Forward.h"
#include "zo/ProcessContext.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace general {
namespace ui {

class UIEventListeners
{
public:
    // The current process context's list.
    static UIEventListeners& Get();

    UIEventListeners() = default;

    void Add(zo::IEventListener* listener);
    void Remove(zo::IEventListener* listener);
    void Clear();
    size_t GetCount() const;
    // Offers the event to a copy of the list, in order, until one consumes it; a listener
    // removed by an earlier one in this round is skipped.
    void Post(const zo::Event& event);
    // Sees every posted event before the listeners do, consumed or not (any thread: the
    // observer guards itself). Empty: none.
    void SetObserver(std::function<void(const zo::Event&)> observer);

private:
    mutable std::mutex m_Lock;
    std::vector<zo::IEventListener*> m_Listeners;
    std::shared_ptr<const std::function<void(const zo::Event&)>> m_Observer;
};

inline constinit const zo::ProcessSlot<UIEventListeners> kUIEventListenersSlot{
    "UI event listeners", "any thread: loader threads register while the main thread posts (locked)"};

} // namespace ui
} // namespace general
