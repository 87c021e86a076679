#pragma once
// The trace library's entry points: the process-wide tracer and helper table, their creation
// and the one-way shutdown. The platform shell sets the library up at launch and shuts it down
// at termination; trace output goes to standard output.

namespace Korv {
namespace Allocator {
class ICoreAllocator;
}

namespace Trace {

class ITracer;
class Tracer;
class TraceHelperTable;

// The library allocator: every block of the library that is not given an allocator comes from
// it. Taken from the process default allocator on first need and kept; may be set before.
extern Allocator::ICoreAllocator* gpCoreAllocator;

// Shows a trace text to the user; returns the user's answer (true to go on).
typedef bool (*DisplayDialogFunction)(const char* title, const char* text, void* context);

// The process-wide tracer as a trace server, made on first need with the helper table. Null
// after Shutdown, and null while the tracer is not a server (the default tracer is not).
ITracer* GetServer();

// Makes tracer (null: none) the process-wide tracer and hands it to every registered helper;
// after Shutdown only the slot changes.
void SetTracer(ITracer* tracer);

// One-way: destroys the helper table, releases the tracer and leaves every later helper
// inactive and every later trace silent.
void Shutdown();

// New objects with no reference taken yet; null allocator: the library allocator. Null
// without memory.
TraceHelperTable* CreateDefaultTraceHelperTable(Allocator::ICoreAllocator* allocator);
Tracer* CreateDefaultTracer(Allocator::ICoreAllocator* allocator);

// The default display-dialog function: shows nothing and answers true at once.
bool DisplayTraceDialog(const char* title, const char* text, void* context);

} // namespace Trace
} // namespace Korv
