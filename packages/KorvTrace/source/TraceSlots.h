#pragma once
// What the library's classes need of the process-wide slots.

namespace Korv {
namespace Allocator {
class ICoreAllocator;
}

namespace Trace {

class ITraceHelperTable;

// True after Shutdown, and once the slots are gone at exit.
bool IsShutDown();

// The helper table of its slot, made when missing, with a reference for the caller; null when
// none can be made.
ITraceHelperTable* AcquireHelperTable();

// gpCoreAllocator, taken from the process default on first need.
Allocator::ICoreAllocator* GetLibraryAllocator();

} // namespace Trace
} // namespace Korv
