#pragma once
// The engine base's names that a header only points at or passes by reference (events and
// their listeners, the frame's time step, layers, tasks, the log's buffer), declared once here so
// that a header needs no block of its own.

namespace zo {
// A unit that never names the engine's event may still know the sound engine's audio::Event.
class Event; // NOLINT(bugprone-forward-declaration-namespace)
class IEventListener;
class Layer;
class LayerStack;
class ProcessContext;
class Task;
struct Timestep;
namespace log {
class LogBuffer;
}
} // namespace zo
