// Conversions checked against the C library's own snprintf. A row without an expected text
// must print exactly as the C library prints it; a row with one differs on purpose, and its
// comment names the house rule.

#include <KorvStdC/Sprintf.h>

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace Korv::StdC;

namespace {

enum class Arg
{
    Int,        // int
    IntStar,    // int for '*', then int
    LongLong,   // long long
    Double,     // double
    Pointer,    // void*
    String,     // const char*
    String16,   // const char16_t*
    String32,   // const char32_t*
};

struct Case
{
    const char* format;
    Arg         kind;
    long long   integer;
    double      real;
    const void* pointer;
    int         star;
    const char* expected; // null: as the C library prints it
};

constexpr Case I(const char* f, long long v, const char* e = nullptr) { return {f, Arg::Int, v, 0, nullptr, 0, e}; }
constexpr Case IS(const char* f, int star, long long v, const char* e = nullptr) { return {f, Arg::IntStar, v, 0, nullptr, star, e}; }
constexpr Case L(const char* f, long long v, const char* e = nullptr) { return {f, Arg::LongLong, v, 0, nullptr, 0, e}; }
constexpr Case D(const char* f, double v, const char* e = nullptr) { return {f, Arg::Double, 0, v, nullptr, 0, e}; }
constexpr Case P(const char* f, const void* v, const char* e = nullptr) { return {f, Arg::Pointer, 0, 0, v, 0, e}; }
constexpr Case S(const char* f, const char* v, const char* e = nullptr) { return {f, Arg::String, 0, 0, v, 0, e}; }
constexpr Case S16(const char* f, const char16_t* v, const char* e) { return {f, Arg::String16, 0, 0, v, 0, e}; }
constexpr Case S32(const char* f, const char32_t* v, const char* e) { return {f, Arg::String32, 0, 0, v, 0, e}; }

const double kNan      = std::nan("");
const double kMinusNan = std::copysign(std::nan(""), -1.0);
const double kInf      = HUGE_VAL;

const Case kCases[] = {
    // Integers: flags, width and precision.
    I("%d", 0), I("%d", 42), I("%d", -42), I("%d", INT_MAX), I("%d", INT_MIN), I("%i", -7),
    I("%5d", 42), I("%-5d|", 42), I("%05d", -42), I("%05d", 42), I("%+d", 5), I("% d", 5),
    I("% +d", 5), I("%+ d", -5), I("%+05d", 42), I("% 05d", 42), I("%-05d|", 42),
    I("%.3d", 7), I("%.3d", -7), I("%08.3d", 7), I("%-+8.3d|", 7), I("%.0d", 5),
    I("%.0d", 0), I("%.0u", 0), I("%5.0d|", 0),
    I("%.0d", -3, ""),   // zero or a negative value with precision 0 prints nothing, sign included
    I("%+.0d", 0, ""),   // the same: no sign either
    IS("%*d", 5, 42), IS("%*d", -5, 42), IS("%-*d|", 5, 42), IS("%.*d", 3, 7),
    IS("%.*d", -1, 0, ""), // a negative precision from '*' counts as 0
    IS("%.*d", -1, 7, "7"),
    I("%u", -1), I("%u", 3000000000LL), I("%o", 8), I("%o", -1), I("%x", 255), I("%X", 255),
    I("%x", -1), I("%#x", 255), I("%#X", 255), I("%#o", 8), I("%#o", 0), I("%#.0o", 0),
    I("%#.5o", 8), I("%#08x", 255), I("%#-8x|", 255), I("%08x", 255), I("%.5x", 255),
    I("%#x", 0, "0x0"),        // '#' writes the prefix for 0 too
    I("%#08x", 0, "0x000000"), // the same
    I("%#.0x", 0, "0x0"),      // '#' keeps zero from printing nothing
    I("%b", 5), I("%b", 0), I("%#b", 5), I("%08b", 5), I("%#010b", 5), I("%b", -1),
    I("%#b", 0, "0b0"),        // '#' writes the prefix for 0 too
    // Length modifiers.
    I("%hd", 40000), I("%hu", 70000), I("%hx", -1), I("%hhd", 200), I("%hhu", 300),
    I("%hhx", 0x1FF), I("%hhd", -128), I("%hd", SHRT_MIN),
    L("%ld", LLONG_MIN), L("%lu", -1), L("%lld", LLONG_MAX), L("%lld", LLONG_MIN),
    L("%llu", -1), L("%llx", -1), L("%#llo", -1), L("%qd", LLONG_MIN), L("%20.15lld", -42),
    L("%lx", 0x123456789ABCDEFLL), L("%Ld", LLONG_MIN), L("%Li", -(1LL << 40)),
    I("%Lu", -1, "4294967295"), I("%Lx", -2, "fffffffe"), // L: an int for unsigned conversions
    // Size modifiers take the whole 64-bit value.
    L("%zu", 1LL << 40), L("%zd", -(1LL << 40)), L("%zx", 0x7EDCBA9876543210LL),
    L("%zu", -1), L("%jd", LLONG_MIN), L("%ju", -1), L("%td", -(1LL << 40)), L("%tx", -1),
    L("%I64d", LLONG_MIN, "-9223372036854775808"), L("%I64u", -1, "18446744073709551615"),
    L("%I64x", 0x123456789ABCDEFLL, "123456789abcdef"),
    I("%I32d", -1, "-1"), I("%I32u", -1, "4294967295"), I("%I16d", 40000, "-25536"),
    I("%I16x", -1, "ffff"), I("%I8u", 300, "44"), I("%I8d", 200, "-56"),
    // Grouping: ',' after every third digit, decimal conversions only.
    I("%'d", 1234567, "1,234,567"), I("%'d", -1234567, "-1,234,567"), I("%'d", 123, "123"),
    I("%'u", 1000, "1,000"), L("%'lld", LLONG_MIN, "-9,223,372,036,854,775,808"),
    I("%'x", 0x123456, "123456"), I("%'12d|", 1234567, "   1,234,567|"),
    // %p: the hexadecimal digits of the address, at least two, "0x" only with '#'.
    P("%p", reinterpret_cast<const void*>(0x1234), "1234"),
    P("%p", nullptr, "00"),
    P("%#p", reinterpret_cast<const void*>(0x1234), "0x1234"),
    P("%p", reinterpret_cast<const void*>(0xDEADBEEFCAFEull), "deadbeefcafe"),
    P("%8p|", reinterpret_cast<const void*>(0xAB), "      ab|"),
    // Conversions that cannot be performed print as their own text.
    I("%2000d", 5, "%2000d"), I("%1025d", 5, "%1025d"), I("%1024d", 5),
    I("%.1025d", 5, "%.1025d"), I("%.1024d", 5), I("%y", 5, "%y"), I("%I7d", 5, "%I7d"),
    I("%5%", 5, "%5%"), I("50%%", 0), I("abc%", 0, "abc%"), I("%lly", 0, "%lly"),

    // Floating point.
    D("%f", 0.0), D("%f", 1.0), D("%f", -1.0), D("%f", 3.14159265358979), D("%f", 123.456),
    D("%e", 12345.678), D("%e", 0.0), D("%E", 1e-10), D("%e", 1e100), D("%e", -1e-100),
    D("%.0e", 5.0), D("%#.0e", 5.0), D("%.0f", 5.0), D("%#.0f", 5.0), D("%.3e", 1234.5678),
    D("%.10f", 1.0 / 3), D("%.15f", 2.0 / 3), D("%.2f", 1e-10), D("%.20f", 1.0),
    D("%10.3f", 3.14159), D("%-10.3f|", 3.14159), D("%010.3f", -3.14159),
    D("%08.2f", -1.5), D("%+08.2f", 1.5), D("% 08.2f", 1.5), D("%-08.2f|", 1.5),
    D("%+f", 1.5), D("% f", 1.5), D("%+e", 1.5), D("%F", 1.5),
    // Integer digits are exact, also beyond 2^53 where doubles are spaced by 2 or more.
    D("%.0f", 9007199254740992.0), D("%.0f", 9007199254740994.0, "9007199254740994"),
    D("%.0f", 9007199254740996.0), D("%f", 18446744073709551616.0), D("%f", 1e22),
    D("%f", 1e23), D("%.0f", 123456789012345678901234567890.0), D("%f", DBL_MAX),
    D("%f", -DBL_MAX), D("%e", DBL_MAX), D("%.20e", 1e300), D("%.25e", 9007199254740994.0),
    // Very small values and denormals.
    D("%e", DBL_MIN), D("%.3e", DBL_MIN), D("%e", 5e-324), D("%g", 5e-324), D("%e", 1e-300),
    D("%.14e", 1e-300), D("%.15g", 1e-300), D("%.15g", 0.000123456), D("%.14e", 4.9406564584124654e-324),
    D("%f", 1e-5), D("%.10f", 1.234e-10), D("%f", 0.0000006), D("%.5f", 0.0000006),
    // Rounding: carries, half up on the decimal the value stands for.
    D("%.2f", 9.995), D("%.1f", 9.96), D("%.0f", 9.5), D("%.0f", 0.4), D("%.3f", 0.0005),
    D("%.2e", 9.999), D("%.0f", 1.5), D("%.1f", 0.75),
    D("%.0f", 0.5, "1"),     // an exact half rounds up (the C library rounds to even)
    D("%.0f", 2.5, "3"),     // the same
    D("%.1f", 0.25, "0.3"),  // the same
    D("%.2f", 0.125, "0.13"), D("%.0e", 2.5, "3e+00"), D("%.3e", 12345.0, "1.235e+04"),
    // Rounded once, from the exact value: these lie just below their halves.
    D("%.1f", 0.15), D("%.2f", 2.675), D("%.2f", 1.005), D("%.1f", 0.35), D("%.3e", 1.0005),
    // At most 15 digits after the integer digits (after the leading zeros below 1).
    D("%.17f", 0.1, "0.10000000000000000"),
    D("%.20f", 1.0 / 3, "0.33333333333333300000"),
    D("%.17f", 2.0 / 3, "0.66666666666666700"), // the 15th digit rounded from the 16th
    D("%.20e", 0.1, "1.00000000000000000000e-01"),
    D("%.16e", 1e-300, "1.0000000000000000e-300"),
    D("%.18f", 12345.678, "12345.677999999999884000"),
    D("%.16e", 5e-324, "4.9406564584124700e-324"),
    // A negative value that prints as zero has no sign.
    D("%f", -0.0000001, "0.000000"), D("%f", -0.0, "0.000000"), D("%e", -0.0, "0.000000e+00"),
    D("%g", -0.0, "0"), D("%+f", -0.0, "+0.000000"), D("%.1f", -0.04, "0.0"),
    D("%f", -0.0000006),
    // %g: the point position picks the style; trailing zeros go unless '#'.
    D("%g", 0.0), D("%g", 1.0), D("%g", 100000.0), D("%g", 1e6), D("%g", 123456789.0),
    D("%g", 0.0001), D("%g", 0.00001), D("%g", 0.000123456), D("%g", 3.14159265),
    D("%g", 1.5), D("%g", -2.5e-7), D("%G", 1e-10), D("%G", 1e20), D("%.3g", 1234.0),
    D("%.3g", 999.4), D("%.10g", 3.14159265358979), D("%.15g", 0.1), D("%.15g", 123.456),
    D("%.17g", 0.5), D("%.0g", 0.0), D("%.0g", 7.0), D("%.1g", 0.04), D("%#g", 1.0),
    D("%#g", 0.0), D("%#.3g", 0.0), D("%#g", 123.0), D("%#.3g", 1e-5), D("%g", 1e-4),
    D("%g", 9.9999999), D("%g", 99999.4), D("%g", 999999.4),
    D("%.3g", 999.5, "1e+03"), D("%g", 0.5),
    D("%.0g", 2.5, "3"),         // an exact half rounds up
    D("%#g", 999999.5, "1.00000e+06"), // six significant digits (this C library drops them)
    D("%#.3g", 999.9, "1.00e+03"),     // the same
    // %a and %A print like %g with 'E' as exponent letter: no hexadecimal output.
    D("%a", 1.0, "1"), D("%a", 0.5, "0.5"), D("%A", 1e20, "1E+20"), D("%a", 1e-20, "1E-20"),
    D("%.0a", 5.0, "5"),         // precision 0 counts as one significant digit, as for %g
    D("%a", kInf, "inf"), D("%A", kNan, "NAN"),
    // Grouping of the integer digits of fixed styles.
    D("%'f", 1234567.5, "1,234,567.500000"), D("%'.2f", -1234.5, "-1,234.50"),
    D("%'.0f", 999.0, "999"), D("%'g", 123456.0, "123,456"), D("%'g", 1234567.0, "1.23457e+06"),
    // Infinity and NaN.
    D("%f", kInf), D("%f", -kInf), D("%F", kInf), D("%e", -kInf), D("%g", kInf),
    D("%f", kNan), D("%f", kMinusNan), D("%E", kNan), D("%G", kMinusNan), D("%+f", kInf),
    D("% f", kInf), D("%8f|", kInf), D("%-8f|", -kInf), D("%010f", kInf), D("%010f", -kNan),
    // L takes a double, as every float conversion does.
    D("%Lf", 1.5, "1.500000"), D("%Le", 1e300, "1.000000e+300"), D("%Lg", -0.25, "-0.25"),
    D("%.2Lf", 2.675, "2.67"),
    // Width and precision limits of floating point.
    D("%.1024f", 1.0), D("%.1024f", DBL_MAX), D("%1024f", 1.0), D("%.1024e", DBL_MAX),
    D("%.1024g", DBL_MAX), D("%.1025f", 1.0, "%.1025f"), D("%2000f", 1.0, "%2000f"),

    // Characters and strings (8-bit engine).
    I("%c", 'A'), I("%3c", 'A'), I("%-3c|", 'A'), I("%03c", 'A', "  A"),
    I("%c", 0x141, "A"),      // the low 8 bits
    I("%lc", 0x20AC, "\xAC"), // the low 8 bits, whatever the width
    I("%C", 'x', "x"), I("%.1025c", 'x', "%.1025c"),
    S("%s", "abc"), S("%5s", "abc"), S("%-5s|", "abc"), S("%.2s", "abc"), S("%.0s", "abc"),
    S("%05s", "ab"), S("%hs", "abc", "abc"), S("%I8s", "abc", "abc"), S("%.2000s", "abc"),
    S("%s", nullptr), S("%10s|", nullptr),
    S("%.3s", nullptr, "(null)"), // the null text is not cut
    S("%s", "h\xC3\xA9"),
    S16("%ls", u"h\u00E9\u20AC", "h\xC3\xA9\xE2\x82\xAC"), S16("%S", u"\u20AC", "\xE2\x82\xAC"),
    S16("%I16s", u"abc", "abc"), S16("%5ls|", u"\u00E9", "   \xC3\xA9|"),
    S16("%ls", u"\U0001F600", "\xF0\x9F\x98\x80"), S16("%ls", nullptr, "(null)"),
    S16("%.2ls", u"ab\u20AC", "ab"),
    S16("%.2ls", u"a\U0001F600", "a"), // a precision ending inside a pair keeps the pair out
    S32("%I32s", U"a\u20AC\U0001F600", "a\xE2\x82\xAC\xF0\x9F\x98\x80"),
    S32("%.1I32s", U"xyz", "x"),
};

template <typename T>
int CallFormat(int (*format)(T*, size_t, const T*, ...), T* pBuffer, size_t nCapacity,
               const T* pFormat, const Case& c)
{
    switch (c.kind)
    {
        case Arg::Int: return format(pBuffer, nCapacity, pFormat, static_cast<int>(c.integer));
        case Arg::IntStar:
            return format(pBuffer, nCapacity, pFormat, c.star, static_cast<int>(c.integer));
        case Arg::LongLong: return format(pBuffer, nCapacity, pFormat, c.integer);
        case Arg::Double: return format(pBuffer, nCapacity, pFormat, c.real);
        case Arg::Pointer: return format(pBuffer, nCapacity, pFormat, c.pointer);
        case Arg::String: return format(pBuffer, nCapacity, pFormat, static_cast<const char*>(c.pointer));
        case Arg::String16:
            return format(pBuffer, nCapacity, pFormat, static_cast<const char16_t*>(c.pointer));
        case Arg::String32:
            return format(pBuffer, nCapacity, pFormat, static_cast<const char32_t*>(c.pointer));
    }
    return -2;
}

std::string Expected(const Case& c)
{
    if (c.expected)
        return c.expected;
    static char buffer[4096];
    const int n = CallFormat<char>(std::snprintf, buffer, sizeof buffer, c.format, c);
    EXPECT_GE(n, 0);
    EXPECT_LT(n, static_cast<int>(sizeof buffer));
    return buffer;
}

std::u16string Widen(const char* p)
{
    std::u16string s;
    while (*p)
        s += static_cast<char16_t>(*p++);
    return s;
}

std::u16string Widen(const std::string& s)
{
    return Widen(s.c_str());
}

} // namespace

TEST(SprintfTable, EightBitEngineMatchesTheTable)
{
    char buffer[4096];
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.format);
        const std::string expected = Expected(c);
        const int n = CallFormat<char>(Snprintf, buffer, sizeof buffer, c.format, c);
        EXPECT_EQ(expected, buffer);
        EXPECT_EQ(static_cast<int>(expected.size()), n);
    }
}

// The numeric rows through the 16-bit engine: the same text in 16-bit units.
TEST(SprintfTable, SixteenBitEngineMatchesTheNumericRows)
{
    char16_t buffer[4096];
    for (const Case& c : kCases)
    {
        if (c.kind == Arg::String || c.kind == Arg::String16 || c.kind == Arg::String32)
            continue;
        const std::string format = c.format;
        if (format.find('c') != std::string::npos || format.find('C') != std::string::npos)
            continue; // character widths differ between the engines
        SCOPED_TRACE(c.format);
        const std::u16string expected = Widen(Expected(c));
        const std::u16string format16 = Widen(c.format);
        const int n = CallFormat<char16_t>(Snprintf, buffer, 4096, format16.c_str(), c);
        EXPECT_TRUE(expected == buffer);
        EXPECT_EQ(static_cast<int>(expected.size()), n);
    }
}

// Every combination of flags, width and precision for the integer conversions. The only
// house differences are a zero or negative value with precision 0 (nothing printed unless
// '#') and the '#' prefix of a zero.
TEST(SprintfTable, IntegerFlagCombinationsMatchTheCLibrary)
{
    const char* const kFlags[]      = {"", "-", "+", " ", "#", "0", "-0", "+0", " 0", "#0", "-#", "+ "};
    const char* const kWidths[]     = {"", "1", "6", "12"};
    const char* const kPrecisions[] = {"", ".", ".0", ".1", ".4", ".10"};
    const char        kTypes[]      = {'d', 'i', 'u', 'o', 'x', 'X', 'b'};
    const int         kValues[]     = {0, 1, -1, 7, -7, 255, 4096, INT_MAX, INT_MIN};

    char format[32], expected[128], actual[128];
    for (const char* flags : kFlags)
        for (const char* width : kWidths)
            for (const char* precision : kPrecisions)
                for (const char type : kTypes)
                    for (const int value : kValues)
                    {
                        std::snprintf(format, sizeof format, "%%%s%s%s%c", flags, width, precision, type);
                        const bool bPrecisionZero = precision == std::string(".") || precision == std::string(".0");
                        const bool bSigned = (type == 'd' || type == 'i');
                        const bool bAlternative = std::string(flags).find('#') != std::string::npos;
                        if (bPrecisionZero && value == 0 && type != 'o')
                            continue;
                        if (bPrecisionZero && !bAlternative && bSigned && value < 0)
                            continue;
                        if (bAlternative && value == 0 && (type == 'x' || type == 'X' || type == 'b'))
                            continue;
                        const int n = std::snprintf(expected, sizeof expected, format, value);
                        EXPECT_EQ(n, Snprintf(actual, sizeof actual, format, value)) << format << ' ' << value;
                        EXPECT_STREQ(expected, actual) << format << ' ' << value;
                    }
}

// The same for floating point, on values whose digits hold no exact halves, no more than 15
// significant digits and no sign of zero.
TEST(SprintfTable, FloatFlagCombinationsMatchTheCLibrary)
{
    const char* const kFlags[]      = {"", "-", "+", " ", "#", "0", "-0", "+0", " 0", "#0", "-#", "+ "};
    const char* const kWidths[]     = {"", "1", "9", "16"};
    const char* const kPrecisions[] = {"", ".", ".0", ".1", ".3", ".8"};
    const char        kTypes[]      = {'e', 'E', 'f', 'F', 'g', 'G'};
    const double      kValues[]     = {0.0, 1.0, -7.0, 42.0, 0.1, 123.456, -2.71828, 0.000321, 1e-5,
                                       6.02e23, 1.8e-300, 314159.26, HUGE_VAL, -HUGE_VAL};

    char format[32], expected[512], actual[512];
    for (const char* flags : kFlags)
        for (const char* width : kWidths)
            for (const char* precision : kPrecisions)
                for (const char type : kTypes)
                    for (const double value : kValues)
                    {
                        std::snprintf(format, sizeof format, "%%%s%s%s%c", flags, width, precision, type);
                        const int n = std::snprintf(expected, sizeof expected, format, value);
                        EXPECT_EQ(n, Snprintf(actual, sizeof actual, format, value)) << format << ' ' << value;
                        EXPECT_STREQ(expected, actual) << format << ' ' << value;
                    }
}

// The doubles on either side of a decimal halfway point, and the nearest one when it is not
// the half itself, print as the C library prints them: the digits are rounded once, where the
// precision ends, from the exact value (never first to fewer digits and then again).
TEST(SprintfTable, ValuesBesideHalfwayPointsRoundOnce)
{
    const struct
    {
        const char* halfway;
        const char* format;
        bool exact; // the half itself is a double; it rounds up, unlike the C library's
    } cases[] = {
        {"1.005", "%.2f", false},    {"2.675", "%.2f", false},    {"0.15", "%.1f", false},
        {"0.35", "%.1f", false},     {"1.0005", "%.3f", false},   {"9.995", "%.2f", false},
        {"0.045", "%.2f", false},    {"123.4565", "%.3f", false}, {"0.125", "%.2f", true},
        {"12345.5", "%.0f", true},   {"1.005", "%.2e", false},    {"2.675e-7", "%.2e", false},
        {"8.5e-5", "%.0e", false},   {"1.00000000000005", "%.13f", false},
        {"0.0000125", "%.6f", false}, {"2.5", "%.1g", true},      {"0.0012345", "%.4g", false},
    };
    char expected[128], actual[128];
    for (const auto& c : cases)
    {
        const double nearest = std::strtod(c.halfway, nullptr);
        const double values[] = {std::nextafter(nearest, -HUGE_VAL), nearest, std::nextafter(nearest, HUGE_VAL)};
        for (const double value : values)
        {
            if (c.exact && value == nearest)
                continue;
            for (const double signedValue : {value, -value})
            {
                std::snprintf(expected, sizeof expected, c.format, signedValue);
                Snprintf(actual, sizeof actual, c.format, signedValue);
                EXPECT_STREQ(expected, actual) << c.format << " of " << c.halfway << " side " << signedValue;
            }
        }
    }
}
