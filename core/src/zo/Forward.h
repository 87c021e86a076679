#pragma once
// The engine base's names that a header only points at or passes by reference (events and
// their listeners, the frame's time step, layers, tasks, the log's buffer), declared once here so
// that a header needs no block of its own.

namespace zo {
class Event;
class IEventListener;
class Layer;
class LayerStack;
class Task;
struct Timestep;
namespace log {
class LogBuffer;
}
} // namespace zo
