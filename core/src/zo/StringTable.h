#pragma once
// One string table: the text ids and texts of one object database file of the current
// language. The file's root holds "stringdata" with the array "stringpairs" of objects with
// "stringid" and "string". Immutable once read.

#include "zo/KorvSTL.h"
#include "zo/String.h"

#include <cstddef>

namespace zo {

namespace serialization {
class Database;
}

// The engine's FNV-1 hash of wide text (the low byte of each unit), for text-keyed maps.
struct StringHashFnv1
{
    size_t operator()(const String& text) const;
};

class StringTable
{
public:
    StringTable() = default;
    // Reads the database at the virtual path; a missing or unreadable file gives an empty
    // table.
    explicit StringTable(const String& path);

    // Adds (or replaces) the pairs of a read database; nothing for one that did not load or
    // lacks the "stringdata" object. A later pair of the same id wins.
    void AddDatabase(serialization::Database& database);

    // True, with the text copied out, when the id is present; false and text untouched
    // otherwise.
    bool GetStringIfExists(const String& id, String& text) const;

    size_t GetSize() const { return m_Strings.size(); }

private:
    korvstl::hash_map<String, String, StringHashFnv1> m_Strings;
};

} // namespace zo
