#pragma once
// The race framework's names that a header only points at or passes by reference (the race and
// its scene and display, the event loader, start positions, the timer, the cinematic and result
// states), declared once here so that a header needs no block of its own.

namespace velmor {
namespace event {
class EventLoaderTask;
class RaceComponent;
class RaceDisplay;
class RaceScene;
class StartPositionComponent;
class TimerComponent;
namespace state {
class CinematicStateComponent;
class ResultStateComponent;
} // namespace state
} // namespace event
} // namespace velmor
