#include "IniLine.h"

namespace Korv {
namespace IO {

namespace {

bool IsBlank(char16_t c)
{
    return c == ' ' || c == '\t';
}

char16_t Lower(char16_t c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char16_t>(c + ('a' - 'A')) : c;
}

// Trims blanks at both ends of [begin, end).
void Trim(const char16_t*& begin, const char16_t*& end)
{
    while (begin < end && IsBlank(*begin))
        ++begin;
    while (end > begin && IsBlank(end[-1]))
        --end;
}

} // namespace

IniLine IniLine::Parse(const char16_t* text, size_t length)
{
    IniLine line;
    const char16_t* p = text;
    const char16_t* end = text + length;
    while (p < end && IsBlank(*p))
        ++p;
    if (p == end || *p == ';')
        return line;

    if (*p == '[')
    {
        line.mKind = kBadSection;
        const char16_t* nameBegin = p + 1;
        const char16_t* nameEnd = nameBegin;
        while (nameEnd < end && *nameEnd != ']')
            ++nameEnd;
        if (nameEnd == end)
            return line;
        Trim(nameBegin, nameEnd);
        if (nameBegin == nameEnd)
            return line;
        line.mKind = kSection;
        line.mName = nameBegin;
        line.mNameLength = static_cast<size_t>(nameEnd - nameBegin);
        return line;
    }

    const char16_t* sign = p;
    while (sign < end && *sign != '=')
        ++sign;
    if (sign == end)
        return line;
    const char16_t* keyEnd = sign;
    while (keyEnd > p && IsBlank(keyEnd[-1]))
        --keyEnd;
    const char16_t* valueBegin = sign + 1;
    const char16_t* valueEnd = end;
    Trim(valueBegin, valueEnd);
    line.mKind = kEntry;
    line.mKey = p;
    line.mKeyLength = static_cast<size_t>(keyEnd - p);
    line.mValue = valueBegin;
    line.mValueLength = static_cast<size_t>(valueEnd - valueBegin);
    return line;
}

void IniLine::AppendLower(IniFile::WideString& out, const char16_t* text, size_t length)
{
    out.reserve(out.size() + length);
    for (size_t i = 0; i < length; ++i)
        out.push_back(Lower(text[i]));
}

bool IniLine::EqualsLower(const char16_t* text, size_t length, const IniFile::WideString& lower)
{
    if (length != lower.size())
        return false;
    for (size_t i = 0; i < length; ++i)
        if (Lower(text[i]) != lower[i])
            return false;
    return true;
}

} // namespace IO
} // namespace Korv
