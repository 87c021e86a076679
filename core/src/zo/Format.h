#pragma once
// Filling localised format strings: "{n}" or "{n:options}" placeholders (n from 0 to 9) are
// replaced, argument by argument, with the argument formatted by its type and options:
//   integers  d (default), x (hexadecimal), n (digit groups), then a width: "{0:x4}" 00ff;
//   floats    f (default), n, then the fraction digits (2 when absent): "{0:n}" 1,234.57;
//   Timespan  [0][h|m|s][digit]: leading zero, largest unit shown, fraction digits:
//             "{0:m2}" 1:15.46;
//   text      inserted as it is.
// Each argument replaces only the first placeholder of its number; text inserted for an
// earlier argument is searched for later placeholders like the rest.
//
// Pure functions; any thread. FormatOptions::Default is written only by the locale set-up,
// before the screens that format with it exist.

#include "zo/String.h"

#include <cstdint>
#include <type_traits>

namespace zo {

struct FormatOptions
{
    char16_t decimalSeparator = u'.';
    char16_t groupSeparator = u',';
    int32_t groupSize = 3; // 0 (or less) switches grouping off
    char16_t hourSeparator = u':';
    char16_t minuteSeparator = u':';
    char16_t fractionSeparator = u'.';

    // The options of the current language; the default-constructed values until the locale
    // set-up writes its own.
    static FormatOptions Default;
};

// A span of time in seconds.
struct Timespan
{
    Timespan() = default;
    explicit Timespan(float s) : seconds(s) {}
    float seconds = 0.0f;
};

struct TimespanFormat
{
    static constexpr int32_t kHours = 0;
    static constexpr int32_t kMinutes = 1;
    static constexpr int32_t kSeconds = 2;

    bool leadingZero = true;          // pad the first part shown to two digits
    int32_t largestUnit = kSeconds;   // the largest part always shown
    int32_t fractionDigits = 2;       // digits after the seconds; 0 for none
};

namespace _internal {

// Where placeholder n lies: position of its "{" (-1 when there is none), its length up to and
// with the "}", and the text between ":" and "}".
struct ReplacePosition
{
    int64_t position = -1;
    int64_t length = 0;
    String options;
};

ReplacePosition GetReplacePosition(const String& text, int n);

String FormatValue(const FormatOptions& options, int value, const String& spec);
String FormatValue(const FormatOptions& options, float value, const String& spec);
String FormatValue(const FormatOptions& options, const Timespan& span, const String& spec);
String FormatValue(const FormatOptions& options, const Timespan& span, const TimespanFormat& format);
// Text goes in unchanged; 8-bit text is UTF-8.
inline String FormatValue(const FormatOptions&, const String& text, const String&) { return text; }
inline String FormatValue(const FormatOptions&, const char16_t* text, const String&) { return text ? String(text) : String(); }
inline String FormatValue(const FormatOptions&, const char* text, const String&) { return StringFromCString(text); }
inline String FormatValue(const FormatOptions&, const std::string& text, const String&) { return StringFromKorvSTLString(text); }

// Replaces placeholder n of text with the formatted value; no placeholder, no change.
void ReplaceAt(String& text, const ReplacePosition& where, const String& replacement);

template <class T>
void Replace(const FormatOptions& options, String& text, int n, const T& value)
{
    const ReplacePosition where = GetReplacePosition(text, n);
    if (where.position < 0)
        return;
    if constexpr (std::is_same_v<T, bool>)
        ReplaceAt(text, where, FormatValue(options, int(value), where.options));
    else if constexpr (std::is_integral_v<T> && !std::is_same_v<T, char> && !std::is_same_v<T, char16_t>)
        ReplaceAt(text, where, FormatValue(options, static_cast<int>(value), where.options));
    else if constexpr (std::is_floating_point_v<T>)
        ReplaceAt(text, where, FormatValue(options, static_cast<float>(value), where.options));
    else
        ReplaceAt(text, where, FormatValue(options, value, where.options));
}

} // namespace _internal

// The format with its placeholders 0, 1, ... filled by the arguments in order.
template <class... Args>
String Format(const FormatOptions& options, const String& format, const Args&... args)
{
    String result = format;
    int n = 0;
    (_internal::Replace(options, result, n++, args), ...);
    return result;
}

} // namespace zo
