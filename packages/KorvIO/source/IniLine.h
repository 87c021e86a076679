#pragma once
// One line of ini text, classified: leading spaces and tabs are ignored; ";" starts a comment;
// "[" starts a header whose name runs to the first "]" (outer blanks trimmed, at least one
// character, else the header names no section); a line holding "=" is an entry whose key
// (trailing blanks trimmed) comes before the first "=" and whose value (trimmed) after it;
// everything else is ignored.

#include <KorvIO/IniFile.h>

#include <cstddef>

namespace Korv {
namespace IO {

struct IniLine
{
    enum Kind
    {
        kOther,      // blank, comment or text without "="
        kSection,    // a header naming a section
        kBadSection, // starts with "[" but names no section; still ends the section above
        kEntry,
    };

    static IniLine Parse(const char16_t* text, size_t length);

    // Names match without regard to case: units up to U+00FF are lowered (ASCII letters);
    // other units compare exactly.
    static void AppendLower(IniFile::WideString& out, const char16_t* text, size_t length);
    static bool EqualsLower(const char16_t* text, size_t length, const IniFile::WideString& lower);

    Kind mKind = kOther;
    const char16_t* mName = nullptr;
    size_t mNameLength = 0;
    const char16_t* mKey = nullptr;
    size_t mKeyLength = 0;
    const char16_t* mValue = nullptr;
    size_t mValueLength = 0;
};

} // namespace IO
} // namespace Korv
