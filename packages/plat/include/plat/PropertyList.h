#pragma once
// Binary property lists ("bplist00"): the file format of the platform's keyed archives. The
// reader checks every length, offset and reference against the input and fails, with a
// reason, on truncated, cyclic or mistyped data instead of reading past it; lists and maps
// that reference each other in a loop are refused, shared ones are read once.
//
// What a property list holds: numbers (integers, reals, booleans), texts, bytes, dates,
// lists, maps with text keys, archive references (uids) and null. Integers read back with the
// type code "q" ("Q" above the signed range), reals as "d" (4-byte reals "f"), booleans as
// "B". Any thread.

#include <plat/Value.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

class PropertyList {
public:
    // Deepest nesting of lists and maps accepted by the reader.
    static constexpr size_t kMaxDepth = 512;

    // False, with the reason, for input that is not a well-formed binary property list.
    static bool readBinary(const uint8_t* bytes, size_t size, Value& root, std::string& error);
    // Empty, with the reason, when the value holds something a property list cannot (an
    // absent value, a record, an error).
    static std::vector<uint8_t> writeBinary(const Value& root, std::string* error = nullptr);
};

} // namespace plat
