/*
 * Finds a numbered placeholder, turns a value into text as the spec after its colon asks, and puts
 * that text in its place. GetReplacePosition and ReplaceAt handle the format string, while the
 * FormatValue overloads build only the replacement, with the separators and group size of the
 * options passed in. Numbers start as bare digits, to which padding, separators and sign are
 * added. An integer or float type letter that is not known falls back to plain digits instead of
 * failing.
 */
#include "zo/Format.h"

#include <KorvStdC/Sprintf.h>

#include <cmath>

namespace zo {

FormatOptions FormatOptions::Default;

namespace _internal {

namespace {

// A width or digit count from a string table is data: it is held to this, so that a stray
// "{0:d99999999}" costs a line of zeros rather than the memory of the process.
constexpr int kMaxDigits = 255;

// The decimal number at the start of text (from index first); 0 when there is none.
int ReadCount(const String& text, size_t first)
{
    int value = 0;
    for (size_t i = first; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
    {
        // Held inside the loop, not after it, so value never passes 255 * 10 + 9 = 2559 and a long
        // run of digits cannot overflow.
        value = value * 10 + (text[i] - u'0');
        if (value > kMaxDigits)
            value = kMaxDigits;
    }
    return value;
}

void AppendAscii(String& out, const char* text)
{
    for (; *text; ++text)
        out.push_back(static_cast<char16_t>(static_cast<unsigned char>(*text)));
}

// Inserts the separator every groupSize digits, going left from index end, at indexes above
// first.
void Group(String& text, int64_t end, int64_t first, const FormatOptions& options)
{
    if (options.groupSize <= 0)
        return;
    // Going left keeps the indexes still to come valid: 1234567 with groups of 3 gets a separator
    // at 4, then at 1, giving 1,234,567.
    for (int64_t i = end - options.groupSize; i > first; i -= options.groupSize)
        text.insert(text.begin() + i, options.groupSeparator);
}

// Decimal digits of a time part, with a '-' when it is negative.
String IntegerText(int value)
{
    String text;
    AppendAscii(text, std::to_string(value).c_str());
    return text;
}

} // namespace

ReplacePosition GetReplacePosition(const String& text, int n)
{
    ReplacePosition result;
    if (text.empty() || n < 0 || n > 9)
        return result;
    const char16_t digit = static_cast<char16_t>(u'0' + n);
    size_t start = 0;
    for (;;)
    {
        const size_t p = text.find(u'{', start);
        if (p == String::npos || p + 1 >= text.size())
            return result;
        const size_t q = text.find(u'}', p + 1);
        if (q == String::npos)
            return result;
        const size_t length = q - p + 1;
        // The length test comes first so that text[p + 2] lies within the braces. In "HP {1:d3}"
        // placeholder 1 has position 3, length 6 and options "d3".
        if (length >= 3 && text[p + 1] == digit && (text[p + 2] == u'}' || text[p + 2] == u':'))
        {
            result.position = static_cast<int64_t>(p);
            result.length = static_cast<int64_t>(length);
            if (text[p + 2] == u':')
                result.options = text.substr(p + 3, q - (p + 3));
            return result;
        }
        // Resumes just after this brace, not after its closing one, so "{{0}" still yields the
        // placeholder at 1.
        start = p + 1;
    }
}

void ReplaceAt(String& text, const ReplacePosition& where, const String& replacement)
{
    // The -1 of a missing placeholder turns into a huge size_t, so the test below leaves the text
    // alone.
    const size_t position = static_cast<size_t>(where.position);
    if (position > text.size())
        return;
    text.replace(position, static_cast<size_t>(where.length), replacement);
}

String FormatValue(const FormatOptions& options, int value, const String& spec)
{
    const unsigned type = spec.empty() ? 'd' : (spec[0] & 0xFF);
    const int width = spec.empty() ? 0 : ReadCount(spec, 1);

    String text;
    const bool negative = value < 0;
    // The magnitude in 64 bits: the most negative int has no 32-bit magnitude.
    uint64_t magnitude = negative ? uint64_t(0) - uint64_t(int64_t(value)) : uint64_t(value);
    const unsigned radix = type == 'x' ? 16 : 10;
    do
    {
        text.insert(text.begin(), static_cast<char16_t>("0123456789abcdef"[magnitude % radix]));
        magnitude /= radix;
    } while (magnitude);

    if (width > 0)
    {
        // The width counts digits and the sign comes on top: with width 4, 5 becomes 0005, and -5,
        // whose length of 2 includes the sign, gets 4 - 2 + 1 = 3 zeros and ends as -0005.
        const int length = static_cast<int>(text.size()) + (negative ? 1 : 0);
        if (negative && width >= length)
            text.insert(0, static_cast<size_t>(width - length + 1), u'0');
        else if (!negative && length < width)
            text.insert(0, static_cast<size_t>(width - length), u'0');
    }
    if (negative)
        text.insert(text.begin(), u'-');
    // Padding zeros are grouped too, so 1234 with "n6" gives 001,234. The lower bound of 1 keeps a
    // separator from following the minus sign.
    if (type == 'n')
        Group(text, static_cast<int64_t>(text.size()), negative ? 1 : 0, options);
    return text;
}

String FormatValue(const FormatOptions& options, float value, const String& spec)
{
    const unsigned type = spec.empty() ? 'f' : (spec[0] & 0xFF);
    const int precision = spec.size() > 1 ? ReadCount(spec, 1) : 2;

    char digits[Korv::StdC::kFcvtBufferSize];
    int position = 0;
    int sign = 0;
    Korv::StdC::FcvtBuf(static_cast<double>(value), precision, &position, &sign, digits);
    String text;
    if (!std::isfinite(value))
    {
        // Not a number of the game's; shown plainly rather than as "0.INF".
        if (sign)
            text.push_back(u'-');
        AppendAscii(text, digits);
        return text;
    }
    AppendAscii(text, digits);
    // position says where the point falls among the digits. Digits "5" at -1 get one zero and the
    // separator, .05, then the leading 0 below: 0.05.
    if (position < 0)
    {
        text.insert(0, static_cast<size_t>(-position), u'0');
        text.insert(text.begin(), options.decimalSeparator);
    }
    else
    {
        text.insert(text.begin() + position, options.decimalSeparator);
    }
    if (position <= 0)
    {
        text.insert(text.begin(), u'0');
        position = 1;
    }
    // Grouped before the sign goes in, while position still marks the end of the whole digits:
    // 123457 at 4 becomes 1234.57, then 1,234.57.
    if (type == 'n')
        Group(text, position, 0, options);
    if (sign)
        text.insert(text.begin(), u'-');
    return text;
}

String FormatValue(const FormatOptions& options, const Timespan& span, const String& spec)
{
    TimespanFormat format;
    if (!spec.empty())
    {
        size_t i = 0;
        format.leadingZero = spec[0] == u'0';
        if (format.leadingZero)
            ++i;
        // A spec that is not empty starts from no fraction, unlike the defaults: 5.5 seconds give
        // 05.50 with an empty spec but 5 with "s".
        format.largestUnit = TimespanFormat::kSeconds;
        format.fractionDigits = 0;
        if (i < spec.size())
        {
            switch (spec[i])
            {
            case u'h': format.largestUnit = TimespanFormat::kHours; ++i; break;
            case u'm': format.largestUnit = TimespanFormat::kMinutes; ++i; break;
            case u's': format.largestUnit = TimespanFormat::kSeconds; ++i; break;
            default: break;
            }
            if (i < spec.size())
                format.fractionDigits = static_cast<int32_t>(spec[i]) - u'0';
        }
    }
    return FormatValue(options, span, format);
}

String FormatValue(const FormatOptions& options, const Timespan& span, const TimespanFormat& format)
{
    const float s = span.seconds;
    int hours = static_cast<int>(s / 3600.0f);
    int minutes = static_cast<int>(std::fmod(s / 60.0f, 60.0f));
    int seconds = static_cast<int>(std::fmod(s, 60.0f));
    // A unit that is not a digit counts as its distance from '0'; more digits than a float
    // holds only add zeros.
    const int fractionDigits = format.fractionDigits > kMaxDigits ? kMaxDigits : format.fractionDigits;

    char fraction[Korv::StdC::kFcvtBufferSize] = {};
    int fractionPosition = 0;
    if (fractionDigits >= 1)
    {
        int sign = 0;
        Korv::StdC::FcvtBuf(std::fmod(s, 1.0f), fractionDigits, &fractionPosition, &sign, fraction);
        // With two digits, 59.996 has a fraction that rounds to 1.00, digits "100" at position 1.
        // The second carries into the minute and the leading 1 is skipped when the fraction is
        // written, giving 01:00.00 in the default format.
        if (fractionPosition >= 1)
        {
            // The fraction rounded up to a whole second.
            if (++seconds >= 60)
            {
                seconds = 0;
                if (++minutes >= 60)
                {
                    minutes = 0;
                    ++hours;
                }
            }
        }
    }

    String text;
    bool pad = format.leadingZero;
    if (hours != 0 || format.largestUnit == TimespanFormat::kHours)
    {
        if (pad && hours <= 9)
            text.push_back(u'0');
        text += IntegerText(hours);
        text.push_back(options.hourSeparator);
        pad = true;
    }
    // Once hours are shown minutes must be too, even when 0, and the parts after the first are
    // padded: 3605 seconds give 1:00:05 with "h".
    if (minutes != 0 || hours != 0 || format.largestUnit == TimespanFormat::kHours ||
        format.largestUnit == TimespanFormat::kMinutes)
    {
        if (pad && minutes < 10)
            text.push_back(u'0');
        text += IntegerText(minutes);
        text.push_back(options.minuteSeparator);
        pad = true;
    }
    if (pad && seconds <= 9)
        text.push_back(u'0');
    text += IntegerText(seconds);
    if (fractionDigits >= 1)
    {
        text.push_back(options.fractionSeparator);
        // Puts back the zeros the digits leave out: 0.05 arrives as "5" at -1 and needs one.
        for (int i = fractionPosition; i < 0; ++i)
            text.push_back(u'0');
        const int from = fractionPosition > 0 ? fractionPosition : 0;
        for (const char* p = fraction + from; *p; ++p)
            text.push_back(static_cast<char16_t>(*p));
    }
    return text;
}

} // namespace _internal
} // namespace zo
