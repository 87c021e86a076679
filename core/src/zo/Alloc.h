#pragma once
// The engine's raw allocation functions. Every engine container and wide string, the physics
// library and (where one exists) the audio engine allocate through these three. The tags name
// the owner of a block for the allocation read-outs; the functions themselves ignore them and
// use the C library heap, so a block from zo::Alloc may be handed to free() and vice versa.
// Objects made with the language's allocation operators do not pass here.
//
// Thread-safe as the C library heap is: loader threads and library worker threads allocate
// here at the same time as the main thread.

#include <cstddef>

namespace zo {

// A block of at least size bytes (the C library's alignment), or null when the heap is
// exhausted. category names the owning module ("vfs"), label the container ("VFS::Node").
void* Alloc(size_t size, const char* category, const char* label, const char* file, int line);

// The C library's realloc: null gives a new block; contents kept up to the smaller size.
void* Realloc(void* block, size_t size);

// Frees a block; null is accepted and ignored.
void Dealloc(void* block);

// Routes the physics library's allocations through zo::Alloc and zo::Dealloc. Called by the
// application's create step before the physics world exists.
void InitBulletAllocator();

} // namespace zo
