#pragma once
// Interned 8-bit names. A symbol holds a pointer to the one pooled copy of its text, so two
// symbols are equal exactly when their pointers are, and hashing a symbol hashes the pointer.
// The pool lives from the engine's static start to its static stop; symbols held past the
// stop dangle. Any thread may create symbols: model files and object databases load on loader
// threads while the main thread makes its own.

#include <cstddef>
#include <functional>

namespace zo {

class Symbol
{
public:
    Symbol() noexcept : m_Name(s_EmptyName) {}
    // The symbol of text; null counts as the empty text.
    Symbol(const char* text) : m_Name(Lookup(text)) {}

    const char* c_str() const noexcept { return m_Name; }
    bool empty() const noexcept { return m_Name == s_EmptyName; }

    friend bool operator==(Symbol a, Symbol b) noexcept { return a.m_Name == b.m_Name; }
    friend bool operator!=(Symbol a, Symbol b) noexcept { return a.m_Name != b.m_Name; }

    // The pooled copy of text, made on first use. Null and "" give s_EmptyName.
    static const char* Lookup(const char* text);

    // Called by the engine's static start and stop. Shutdown frees every pooled text except
    // s_EmptyName; the pool starts again empty if anything looks a name up afterwards.
    static void Init();
    static void Shutdown();

    // Texts currently pooled, the empty one not counted (for tests and read-outs).
    static size_t GetPoolSize();

    static const char s_EmptyName[1];

private:
    const char* m_Name;
};

} // namespace zo

template <>
struct std::hash<zo::Symbol>
{
    size_t operator()(zo::Symbol symbol) const noexcept
    {
        return std::hash<const void*>()(symbol.c_str());
    }
};
