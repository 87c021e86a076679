#pragma once
// Path functions on the engine's wide strings: "/"-separated, compared unit by unit. Each
// returns a new string.

#include "zo/String.h"

namespace zo {
namespace Path {

// a, exactly one "/", b. An empty a counts as not ending with "/": Join("", "x") is "/x",
// Join("a", "") is "a/".
String Join(const String& a, const String& b);

// Everything before the last "/" (a trailing "/" ignored): "/a/b" -> "/a", "/a" -> "/",
// "/a/b/" -> "/a", "/" -> "/", "a" -> "".
String Parent(const String& p);

// The units after the last "/"; empty when p holds no "/" or ends with one.
String Filename(const String& p);

// The units before the last "." anywhere in p (directories kept); p when it holds no ".".
String Basename(const String& p);

// The resolution variant of a file name: "~" and v before the extension of the file name
// ("/ui/a.png", "2x" -> "/ui/a~2x.png"), or appended when the file name has no extension.
// Dots in folder names are not extensions: "/ui.2x/a" -> "/ui.2x/a~2x".
String Variant(const String& p, const String& v);

// Resolves "." and ".." and drops a trailing "/": every non-empty result is absolute
// ("a/b" -> "/a/b"), ".." stops at the root ("/.." -> "/"), "" and "." give "".
String Normalize(const String& p);

// True when a ".." of p would climb above the root ("../x", "/a/../../b"): Normalize would
// quietly stop at the root and name another file than the caller meant.
bool ClimbsAboveRoot(const String& p);

} // namespace Path

// The components of a path, in order: a leading "/" is skipped, "a//b" gives "a", "", "b".
class PathComponentIterator
{
public:
    explicit PathComponentIterator(const String& p);

    bool HasNext() const { return m_Position < m_Path.size(); }
    String Next();

private:
    const String& m_Path;
    size_t m_Position;
};

} // namespace zo
