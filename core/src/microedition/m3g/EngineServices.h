#pragma once
// The engine types that scene-graph interfaces carry: wide text, symbols and user-data blobs.
// They are named here once, so that every scene-graph header agrees on them.

#include "zo/MemoryBuffer.h"
#include "zo/String.h"
#include "zo/Symbol.h"

namespace m3g {

// Engine wide text: 16-bit units (UTF-16), compared unit by unit.
using String = zo::String;

// The key of named animations: an interned engine symbol.
using Symbol = zo::Symbol;

// A user-data blob: a byte buffer whose copies share the same bytes; the last copy frees
// them. Copies are made and dropped on one thread.
using MemoryBuffer = zo::MemoryBuffer;

} // namespace m3g
