/*
 * Builds and takes apart slash-separated paths as plain text, without asking the file system.
 * Normalize and ClimbsAboveRoot walk a path with PathComponentIterator, and Normalize rebuilds it
 * step by step with Join and Parent. ClimbsAboveRoot only counts levels, so a caller can ask it
 * first, before Normalize hides a climb.
 */
#include "zo/Path.h"

namespace zo {

namespace {

constexpr char16_t kSlash = u'/';
constexpr char16_t kDot = u'.';

bool IsDot(const String& component)
{
    return component.size() == 1 && component[0] == kDot;
}

bool IsDoubleDot(const String& component)
{
    return component.size() == 2 && component[0] == kDot && component[1] == kDot;
}

} // namespace

namespace Path {

String Join(const String& a, const String& b)
{
    const bool aEndsWithSlash = !a.empty() && a.back() == kSlash;
    const bool bStartsWithSlash = !b.empty() && b.front() == kSlash;
    String result;
    result.reserve(a.size() + b.size() + 1);
    if (aEndsWithSlash && bStartsWithSlash)
    {
        result.append(a, 0, a.size() - 1);
    }
    else
    {
        result.append(a);
        if (!aEndsWithSlash && !bStartsWithSlash)
            result.push_back(kSlash);
    }
    result.append(b);
    return result;
}

String Parent(const String& p)
{
    if (p.empty())
        return String();
    size_t start = p.size() - 1;
    if (p.back() == kSlash)
    {
        if (p.size() == 1)
            return p;
        // Starts the search before the trailing slash: for "/a/b/" it runs back from index 3,
        // finds the slash at 2 and gives "/a".
        start = p.size() - 2;
    }
    const size_t slash = p.rfind(kSlash, start);
    if (slash == String::npos)
        return String();
    // The slash found is the root itself and must be kept; cutting before it would turn "/a" into
    // an empty path.
    if (slash == 0)
        return String(1, kSlash);
    return p.substr(0, slash);
}

String Filename(const String& p)
{
    const size_t slash = p.rfind(kSlash);
    if (slash == String::npos)
        return String();
    return p.substr(slash + 1);
}

String Basename(const String& p)
{
    // The search also covers folder names, unlike the one in Variant: "/ui.2x/a" gives "/ui".
    const size_t dot = p.rfind(kDot);
    if (dot == String::npos)
        return p;
    return p.substr(0, dot);
}

String Variant(const String& p, const String& v)
{
    const size_t slash = p.rfind(kSlash);
    const size_t nameStart = slash == String::npos ? 0 : slash + 1;
    const size_t dot = p.rfind(kDot);
    String result;
    result.reserve(p.size() + v.size() + 1);
    // In "/ui.2x/a" the last dot is at 3 and the name starts at 7, so the dot belongs to a folder
    // and the variant goes at the end.
    if (dot == String::npos || dot < nameStart)
    {
        result.append(p).append(1, u'~').append(v);
        return result;
    }
    result.append(p, 0, dot).append(1, u'~').append(v).append(p, dot, String::npos);
    return result;
}

String Normalize(const String& p)
{
    String result;
    // The iterator skips the leading slash, so it is put back here; otherwise "/" would give an
    // empty result.
    if (!p.empty() && p.front() == kSlash)
        result.push_back(kSlash);
    PathComponentIterator components(p);
    while (components.HasNext())
    {
        const String component = components.Next();
        if (IsDot(component))
            continue;
        // "a/b/../c" grows to "/a", then "/a/b", drops back to "/a" and ends as "/a/c".
        if (IsDoubleDot(component))
            result = Parent(result);
        else
            result = Join(result, component);
    }
    return result;
}

bool ClimbsAboveRoot(const String& p)
{
    // Empty components ("a//b") add no level: the ".." after them still removes "a".
    int depth = 0;
    PathComponentIterator components(p);
    while (components.HasNext())
    {
        const String component = components.Next();
        if (component.empty() || IsDot(component))
            continue;
        if (IsDoubleDot(component))
        {
            // Names that come later cannot make up for a climb: "../x" is true at its first
            // component, and "/a/../../b" at the second "..", when the depth is back to 0.
            if (depth == 0)
                return true;
            --depth;
        }
        else
        {
            ++depth;
        }
    }
    return false;
}

} // namespace Path

// The iterator refers to the path and does not copy it, so the string must outlive the iterator
// and stay unchanged during the walk.
PathComponentIterator::PathComponentIterator(const String& p)
    : m_Path(p), m_Position(!p.empty() && p.front() == kSlash ? 1 : 0)
{
}

String PathComponentIterator::Next()
{
    const size_t slash = m_Path.find(kSlash, m_Position);
    const size_t end = slash == String::npos ? m_Path.size() : slash;
    String component = m_Path.substr(m_Position, end - m_Position);
    // Steps over the slash, so "a/" gives only "a" with no empty component after it. Without a
    // slash the position goes to the size, which ends HasNext.
    m_Position = slash == String::npos ? m_Path.size() : slash + 1;
    return component;
}

} // namespace zo
