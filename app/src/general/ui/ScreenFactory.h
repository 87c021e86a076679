#pragma once
// The screens' factory as the game's libraries below the screens reach it: a screen by its id,
// ready to push onto the layer stack, the front end's navigation told of a screen opened from
// below, and what a race's load asks of the front end (its preloaded event-select screen let
// go). The screen framework's
// one factory implements it and is reached through Get from its first use on; before that
// there is no screen to make and nothing to let go, and Get answers null.
//
// Threads: as the factory's own methods (main thread, ReleaseEventSelect also loader threads).
// The factory is a view in the process context (kScreenFactorySlot), attached as it is made
// (before any loader thread runs) and detached as it goes (after every one has stopped).

#include "zo/Forward.h"
#include "zo/ProcessContext.h"

#include <cstdint>
#include <memory>

namespace general {
namespace ui {

class ScreenFactory
{
public:
    // The screen framework's factory once it exists; null before.
    static ScreenFactory* Get();

    // The screen of that id, constructed and entering; empty when the id has no screen.
    virtual std::shared_ptr<zo::Layer> MakeScreen(int32_t screenId) = 0;
    // The event-select screen built ahead of use goes.
    virtual void ReleaseEventSelect() = 0;
    // The front end's navigation now stands at that screen (opened without a screen's own
    // transition, as the start-up's main menu is).
    virtual void ChangedToScreen(int32_t screenId) = 0;

protected:
    // The one factory registers itself as it is made, and goes with it.
    ScreenFactory();
    ~ScreenFactory();
};

// A screen that ends on its own (the results after a race): the state that pushed it waits for
// IsFinished.
class FinishingScreen
{
public:
    virtual bool IsFinished() const = 0;

protected:
    ~FinishingScreen() = default;
};

inline constinit const zo::ProcessViewSlot<ScreenFactory> kScreenFactorySlot{
    "screen factory, as the libraries below the screens reach it", "main thread, loader threads read it"};

} // namespace ui
} // namespace general
