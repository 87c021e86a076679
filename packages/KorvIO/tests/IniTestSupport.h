/*
 * Builds the same text as bytes in UTF-8, UTF-16 or UTF-32, so tests can compare what the library
 * reads and writes with bytes it had no part in making. Encode takes UTF-32 text and a row of
 * AllEncodings, converts the text to units of the row's size and, for the wider units, lays out
 * their bytes through PutUnit in the row's byte order. Str and Collected go the other way and turn
 * the library's strings and enumeration callbacks into standard strings that can be compared.
 */
#pragma once
// Ini text in every encoding the reader knows, built independently of the library.

#include <KorvIO/IniFile.h>

#include <ostream>
#include <string>
#include <vector>

namespace KorvIOTest {

struct TextEncoding
{
    const char* name;
    // Selects the branch in Encode. With a size of 1 the byte order has no effect.
    int unitSize;   // 1, 2 or 4 bytes
    bool bigEndian;
    bool bom;
    int expected;   // the IniFile encoding it must be detected as
};

// googletest finds this function by its name and the type's namespace, and prints the row's name
// in messages in place of its raw bytes.
inline void PrintTo(const TextEncoding& encoding, std::ostream* out)
{
    *out << encoding.name;
}

// The five encodings, each with and without a byte-order mark.
inline const std::vector<TextEncoding>& AllEncodings()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<TextEncoding> encodings = {
        {"UTF8", 1, false, false, Korv::IO::IniFile::kEncodingUTF8},
        {"UTF8_BOM", 1, false, true, Korv::IO::IniFile::kEncodingUTF8},
        {"UTF16LE", 2, false, false, Korv::IO::IniFile::kEncodingUTF16LE},
        {"UTF16LE_BOM", 2, false, true, Korv::IO::IniFile::kEncodingUTF16LE},
        {"UTF16BE", 2, true, false, Korv::IO::IniFile::kEncodingUTF16BE},
        {"UTF16BE_BOM", 2, true, true, Korv::IO::IniFile::kEncodingUTF16BE},
        {"UTF32LE", 4, false, false, Korv::IO::IniFile::kEncodingUTF32LE},
        {"UTF32LE_BOM", 4, false, true, Korv::IO::IniFile::kEncodingUTF32LE},
        {"UTF32BE", 4, true, false, Korv::IO::IniFile::kEncodingUTF32BE},
        {"UTF32BE_BOM", 4, true, true, Korv::IO::IniFile::kEncodingUTF32BE},
    };
    return encodings;
}

// Appends the low size bytes of the unit. 0xD834 with size 2 becomes D8 34 in big-endian order and
// 34 D8 in little-endian order.
inline void PutUnit(std::string& out, uint32_t unit, int size, bool bigEndian)
{
    for (int i = 0; i < size; ++i)
    {
        const int shift = bigEndian ? (size - 1 - i) * 8 : i * 8;
        out.push_back(static_cast<char>((unit >> shift) & 0xFF));
    }
}

// Characters from 0x10000 up become a surrogate pair. For U+1F600 the rest is 0xF600: its upper
// bits give 0xD800 + 0x3D = 0xD83D, its low ten bits 0xDC00 + 0x200 = 0xDE00.
inline std::u16string ToUtf16(const std::u32string& text)
{
    std::u16string out;
    for (char32_t c : text)
    {
        if (c < 0x10000)
            out.push_back(static_cast<char16_t>(c));
        else
        {
            out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        }
    }
    return out;
}

// Expects valid code points. The lead byte takes the top bits and each further byte six more:
// U+00E9 gives C3 A9, and U+1F600 gives F0 9F 98 80.
inline std::string ToUtf8(const std::u32string& text)
{
    std::string out;
    for (char32_t c : text)
    {
        if (c < 0x80)
            out.push_back(static_cast<char>(c));
        else if (c < 0x800)
        {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
        else if (c < 0x10000)
        {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
        else
        {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// The bytes of text in the encoding, with its mark first when asked.
inline std::string Encode(const std::u32string& text, const TextEncoding& encoding)
{
    std::string out;
    // The mark is encoded like any other character, so it comes out in the right size and byte
    // order without a table of marks.
    const std::u32string marked = encoding.bom ? U"\uFEFF" + text : text;
    switch (encoding.unitSize)
    {
    case 1: return ToUtf8(marked);
    case 2:
        for (char16_t unit : ToUtf16(marked))
            PutUnit(out, unit, 2, encoding.bigEndian);
        return out;
    default:
        for (char32_t c : marked)
            PutUnit(out, c, 4, encoding.bigEndian);
        return out;
    }
}

inline std::u16string Str(const Korv::IO::IniFile::WideString& s)
{
    // Copies by length and not up to the first null, so a null inside the string would show in a
    // comparison.
    return std::u16string(s.data(), s.size());
}

// Collects what an enumeration reports.
struct Collected
{
    std::vector<std::u16string> names;
    std::vector<std::u16string> values;
    // The entry is stored before the count is compared, so 0 stops after the first entry just as 1
    // does.
    int stopAfter = -1; // return false after this many, when not negative

    // Static, so that it can be passed as a plain function pointer; the object travels in context.
    // The text is copied, so the entries outlive the call.
    static bool Callback(const char16_t* name, const char16_t* value, void* context)
    {
        auto* self = static_cast<Collected*>(context);
        self->names.emplace_back(name);
        self->values.emplace_back(value);
        return self->stopAfter < 0 || static_cast<int>(self->names.size()) < self->stopAfter;
    }
};

} // namespace KorvIOTest
