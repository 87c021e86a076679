#pragma once
// Helpers shared by the scanf tests: scanning one format into three prefilled buffers with
// our engines and with the C library, so that results compare byte for byte.

#include <KorvStdC/Sscanf.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace ScanfTest {

constexpr unsigned char kFill = 0xAA; // bytes no conversion stored to keep this value

struct ScanOutcome
{
    int result = 0;
    alignas(16) unsigned char buffers[3][64];

    template <typename T>
    T As(int index) const
    {
        T value;
        std::memcpy(&value, buffers[index], sizeof value);
        return value;
    }
    bool Untouched(int index) const
    {
        for (unsigned char b : buffers[index])
            if (b != kFill)
                return false;
        return true;
    }
};

template <typename Scan>
ScanOutcome Run(Scan scan)
{
    ScanOutcome o;
    std::memset(o.buffers, kFill, sizeof o.buffers);
    o.result = scan(o.buffers[0], o.buffers[1], o.buffers[2]);
    return o;
}

inline ScanOutcome ScanOurs(const char* input, const char* format)
{
    return Run([&](void* a, void* b, void* c) { return Korv::StdC::Sscanf(input, format, a, b, c); });
}

inline ScanOutcome ScanOurs(const char16_t* input, const char16_t* format)
{
    return Run([&](void* a, void* b, void* c) { return Korv::StdC::Sscanf(input, format, a, b, c); });
}

inline ScanOutcome ScanLibC(const char* input, const char* format)
{
    return Run([&](void* a, void* b, void* c) { return std::sscanf(input, format, a, b, c); });
}

inline std::u16string Widen(const std::string& s)
{
    std::u16string w;
    for (unsigned char c : s)
        w.push_back(c);
    return w;
}

inline bool IsAscii(const char* s)
{
    for (; *s != 0; ++s)
        if (static_cast<unsigned char>(*s) >= 0x80)
            return false;
    return true;
}

// The 16-bit form of an 8-bit format whose c, s and [ conversions get the 'h' modifier, so
// that they store 8-bit text in both engines.
inline std::u16string Widen16WithNarrowStrings(const char* format)
{
    std::string out;
    for (const char* p = format; *p != 0;)
    {
        out.push_back(*p);
        if (*p++ != '%')
            continue;
        if (*p == '%')
        {
            out.push_back(*p++);
            continue;
        }
        while (*p == '*' || (*p >= '0' && *p <= '9'))
            out.push_back(*p++);
        if (*p == 'c' || *p == 's' || *p == '[')
            out.push_back('h');
    }
    return Widen(out);
}

// Printable form of a test input for failure messages.
inline std::string Escaped(const char* s)
{
    std::string out;
    for (; *s != 0; ++s)
    {
        const unsigned char c = static_cast<unsigned char>(*s);
        if (c >= 0x20 && c < 0x7F)
            out.push_back(static_cast<char>(c));
        else
        {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out;
}

inline std::string Hex(const ScanOutcome& o)
{
    std::string out;
    for (int i = 0; i < 3; ++i)
    {
        out += "\n  [" + std::to_string(i) + "]";
        for (int j = 0; j < 24; ++j)
        {
            char hex[4];
            std::snprintf(hex, sizeof hex, " %02X", o.buffers[i][j]);
            out += hex;
        }
    }
    return out;
}

} // namespace ScanfTest
