#pragma once
// The shell's connection to the trace library: set up during launch, shut down at termination.
// Both calls belong to the main thread.

namespace Korv {
namespace Plarn {

// Installs the shell's record formatter on the trace server and on its "AppDebugger" reporter,
// once. Without a trace server (the library's default tracer is none) it only brings up the
// default tracer and helper table and tries again at the next call.
void InitTraceSystem();

// Shuts the trace library down for good.
void ShutdownTraceSystem();

} // namespace Plarn
} // namespace Korv
