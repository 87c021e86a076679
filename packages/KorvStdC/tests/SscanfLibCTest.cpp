// The engines against the C library's own sscanf: wherever our rules and the C library's
// agree, every result and every stored byte must be the same. Each format scans into up to
// three prefilled buffers; a trailing %n shows how far the scan got.
//
// ASCII cases run through the 16-bit engine as well (its c, s and [ conversions get the 'h'
// modifier, so they store 8-bit text like the C library's).

#include "SscanfTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace ScanfTest;

// Runs each input and format pair through ScanLibC and ScanOurs and requires the same count and
// the same buffer contents. The expected values come from the C library at run time, so the tables
// hold only inputs and formats, and a row fits only where both sides follow the same rule.
// ExpectSameAsLibC does the comparing, with a second pass in 16-bit text for ASCII input. The
// tests just supply tables, and no row depends on another.
struct Case
{
    const char* input;
    // A %n uses up one of the buffers like any other storing conversion, while a suppressed field
    // uses none: "%n%d%n" needs three, "%*d %d%n" two.
    const char* format;
};

// The checks are EXPECT, not ASSERT, so one mismatch does not hide the rows after it. The loop
// trusts count, as the table has no end marker.
void ExpectSameAsLibC(const Case* cases, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        const Case& c = cases[i];
        SCOPED_TRACE("input \"" + Escaped(c.input) + "\" format \"" + Escaped(c.format) + "\"");
        const ScanOutcome libc = ScanLibC(c.input, c.format);
        const ScanOutcome ours = ScanOurs(c.input, c.format);
        EXPECT_EQ(libc.result, ours.result);
        // The comparison covers the whole buffer array, not just the bytes a field should fill, so
        // a store that is too wide or lands in the wrong buffer shows up as well. This relies on
        // both outcomes starting from the same fill.
        EXPECT_EQ(0, std::memcmp(libc.buffers, ours.buffers, sizeof libc.buffers))
            << "C library:" << Hex(libc) << "\nours:" << Hex(ours);

        // Beyond ASCII, bytes and 16-bit units stop matching one to one: \xC3\xA9 is two bytes of
        // UTF-8 but a single UTF-16 unit, so the counts from %n would differ.
        if (!IsAscii(c.input))
            continue;
        const std::u16string input16 = Widen(c.input);
        const std::u16string format16 = Widen16WithNarrowStrings(c.format);
        const ScanOutcome ours16 = ScanOurs(input16.c_str(), format16.c_str());
        // Compared with the C library, not with the 8-bit outcome, so each engine passes or fails
        // by itself.
        EXPECT_EQ(libc.result, ours16.result) << "16-bit engine";
        EXPECT_EQ(0, std::memcmp(libc.buffers, ours16.buffers, sizeof libc.buffers))
            << "16-bit engine\nC library:" << Hex(libc) << "\nours:" << Hex(ours16);
    }
}

// A width counts the sign and the base prefix but not skipped whitespace. "-12345" under %3d gives
// -12, "0x1A" under %3x gives 1, and "  12" under %1d gives 1 with %n storing 3. Where a field
// fails, as in "- 5", the scan never reaches the trailing %n, so its buffer must keep the fill.
TEST(SscanfLibC, Integers)
{
    // Values too large for the destination keep their low bits: 4294967296 becomes 0 under %d,
    // 70000 becomes 70000-65536 = 4464 under %hd, and -129 becomes 127 under %hhd. The C standard
    // leaves such results undefined, so these rows depend on a C library that truncates in this
    // way. In "08", %i takes the 0 as an octal prefix and stops at the 8, giving 0 with one
    // character consumed.
    static const Case cases[] = {
        {"0", "%d%n"},
        {"42", "%d%n"},
        {"-42", "%d%n"},
        {"+42", "%d%n"},
        {" \t\n\v\f\r42", "%d%n"},
        {"42abc", "%d%n"},
        {"2147483647", "%d%n"},
        {"-2147483648", "%d%n"},
        {"2147483648", "%d%n"},  // beyond int: truncated to 32 bits
        {"4294967296", "%d%n"},
        {"-2147483649", "%d%n"},
        {"99999999999", "%d%n"},
        {"9223372036854775807", "%ld%n"},
        {"-9223372036854775808", "%ld%n"},
        {"9223372036854775807", "%lld%n"},
        {"18446744073709551615", "%lu%n"},
        {"18446744073709551615", "%llu%n"},
        {"-1", "%u%n"},
        {"-5", "%u%n"},
        {"4294967295", "%u%n"},
        {"4294967296", "%u%n"},
        {"-1", "%lu%n"},
        {"300", "%hhd%n"},
        {"-129", "%hhd%n"},
        {"255", "%hhu%n"},
        {"65536", "%hd%n"},
        {"70000", "%hd%n"},
        {"65535", "%hu%n"},
        {"-32768", "%hd%n"},
        {"12345", "%3d%n"},
        {"12345", "%3d%d%n"},
        {"-12345", "%3d%n"},
        {"  12", "%1d%n"},
        {"abc", "%d%n"},
        {"-", "%d%n"},
        {"+", "%d%n"},
        {"- 5", "%d%n"},
        {"--5", "%d%n"},
        {"+-5", "%d%n"},
        {"0x1A", "%i%n"},
        {"0X1a", "%i%n"},
        {"017", "%i%n"},
        {"08", "%i%n"},
        {"0", "%i%n"},
        {"17", "%i%n"},
        {"-0x10", "%i%n"},
        {"+017", "%i%n"},
        {"-017", "%i%n"},
        {"0b101", "%i%n"},  // no binary prefix: 0 and stop at b
        {"1A", "%x%n"},
        {"0x1A", "%x%n"},
        {"0X1a", "%X%n"},
        {"-0x1A", "%x%n"},
        {"ffFFffFF", "%x%n"},
        {"123456789", "%x%n"},
        {"0x1A", "%1x%n"},
        {"0x1A", "%3x%n"},
        {"0xg", "%o%n"},
        {"777", "%o%n"},
        {"-17", "%o%n"},
        {"8", "%o%n"},
        {"0x1234", "%p%n"},
        {"deadBEEF", "%p%n"},
        {"1 2 3", "%d %d %d"},
        {"1 2 3", "%d%d%d"},
        {"1,2", "%d,%d"},
        {"1 ,2", "%d ,%d"},
        {"1 , 2", "%d,%d"},
        {"1;2", "%d,%d%n"},
        {"1 2", "%*d %d%n"},
        {"1 2", "%*d%n"},
        {"5%", "%d%%%n"},
        {"5 %", "%d%%%n"},
        {"5 %x", "%d %%x%n"},
        {"5", "%d%%%n"},
        {"  42", "%n%d%n"},
        {"42", "%d%n%d"},
        {"42 ", "%d %n"},
        {"7", "%hhn%d%n"},
        {"7", "%hn%d%ln"},
        // intmax_t, size_t and ptrdiff_t are 64 bits wide.
        {"-9000000000", "%jd%n"},
        {"9000000000", "%zu%n"},
        {"-9000000000", "%td%n"},
        {"ffffffffff", "%jx%n"},
        {"12", "%zn%d%jn"},
    };
    // std::size takes the row count from the array itself, so a new row is picked up without
    // further changes.
    ExpectSameAsLibC(cases, std::size(cases));
}

// Comparing bytes is stricter than comparing with ==: "-0" must keep its sign bit, and a result
// one unit off in the last place fails.
TEST(SscanfLibC, FloatingPoint)
{
    // Many rows sit on rounding boundaries. 9007199254740993 is 2^53+1, a tie that goes to the
    // even 2^53, while a distant 1 after the point lifts it to 2^53+2. A started word must be
    // completed: "infx" reads inf and leaves the x, but "infinit" fails. A zero stays zero
    // whatever its exponent, as in the 0e99999999999999999999 row.
    static const Case cases[] = {
        {"0", "%f%n"},
        {"-0", "%lf%n"},
        {"1", "%lf%n"},
        {"-1", "%f%n"},
        {"+1.5", "%lf%n"},
        {"3.14", "%f%n"},
        {"3.14", "%lf%n"},
        {"0.3", "%lf%n"},
        {"0.1", "%lf%n"},
        {"0.1", "%f%n"},
        {"1e10", "%lf%n"},
        {"1E-5", "%lf%n"},
        {"1.5e+3", "%lf%n"},
        {".5", "%lf%n"},
        {"5.", "%lf%n"},
        {"-.5e-2", "%lf%n"},
        {"  \t7.25", "%lf%n"},
        {"0.000001", "%lf%n"},
        {"123456789012.5", "%lf%n"},
        {"1e308", "%lf%n"},
        {"1.7976931348623157e308", "%lf%n"},
        {"1.7976931348623158e308", "%lf%n"},
        {"1.7976931348623159e308", "%lf%n"},
        {"1e309", "%lf%n"},
        {"-1e309", "%lf%n"},
        {"1e-308", "%lf%n"},
        {"1e-320", "%lf%n"},
        {"1e-400", "%lf%n"},
        {"2.2250738585072014e-308", "%lf%n"},
        {"2.2250738585072011e-308", "%lf%n"},
        {"4.9406564584124654e-324", "%lf%n"},
        {"2.4703282292062327e-324", "%lf%n"},
        {"2.4703282292062328e-324", "%lf%n"},
        {"1e23", "%lf%n"},
        {"8.589973e9", "%f%n"},
        {"9007199254740993", "%lf%n"},
        {"9007199254740993.000000000000000000000000000001", "%lf%n"},
        {"1.00000000000000011102230246251565404236316680908203125", "%lf%n"},
        {"1.00000000000000011102230246251565404236316680908203125001", "%lf%n"},
        {"3.4028235e38", "%f%n"},
        {"3.4028236e38", "%f%n"},
        {"3.40282357e38", "%f%n"},
        {"1e39", "%f%n"},
        {"1.4e-45", "%f%n"},
        {"7e-46", "%f%n"},
        {"1.17549435e-38", "%f%n"},
        {"1.000000059604644775390625", "%f%n"},
        {"1.00000005960464477539062500000001", "%f%n"},
        {"123456789e-5", "%e%n"},
        {"1.5", "%g%n"},
        {"1.5", "%E%n"},
        {"1.5", "%G%n"},
        {"1.5", "%a%n"},
        {"1.5", "%F%n"},
        {"inf", "%lf%n"},
        {"INF", "%lf%n"},
        {"-inf", "%lf%n"},
        {"+Inf", "%f%n"},
        {"infinity", "%lf%n"},
        {"InFiNiTy", "%lf%n"},
        {"infx", "%lf%n"},
        {"infinityx", "%lf%n"},
        {"in", "%lf%n"},
        {"infinit", "%lf%n"},
        {"1e5x", "%lf%n"},
        {"1e+5", "%lf%n"},
        {"1E-05", "%lf%n"},
        {"na", "%lf%n"},
        {"1.5e3.2", "%lf%n"},
        {"abc", "%lf%n"},
        {".", "%lf%n"},
        {"-", "%lf%n"},
        {"-.", "%lf%n"},
        {".e1", "%lf%n"},
        {"1.2345", "%3f%n"},
        {"-1e10", "%5lf%n"},
        {"1.5 2.5", "%lf %lf%n"},
        {"1.5,2.5", "%lf,%lf%n"},
        {"1 2.5", "%*f %f%n"},
        {"0.000000000000000000000000000000000000000000001e45", "%lf%n"},
        {"100000000000000000000000000000000000000000000000e-47", "%lf%n"},
        {"000000000000000000000000000000000000000000000001.5", "%lf%n"},
        {"1e99999999999999999999", "%lf%n"},
        {"1e-99999999999999999999", "%lf%n"},
        {"0e99999999999999999999", "%lf%n"},
    };
    ExpectSameAsLibC(cases, std::size(cases));
}

// %s and %[ append a terminator and %c does not, a difference that the buffer comparison checks in
// each row. %s skips leading whitespace, but %c and %[ do not, so "%[ x]" reads all three
// characters of "  x".
TEST(SscanfLibC, CharactersStringsAndSets)
{
    // A ] placed first in a set, or right after ^, is a member: "%[]a]" reads "]a]" from "]a]b",
    // and "%[^]]" fails at once on "]x". A - at either end of a set stands for itself. The literal
    // with \xA0 is split in two because a hex escape would otherwise take in the following b as
    // another digit.
    static const Case cases[] = {
        {"hello world", "%s%n"},
        {"hello world", "%s %s%n"},
        {"  \thello", "%s%n"},
        {"hello", "%3s%s%n"},
        {"hello", "%5s%n"},
        {"a\tb\nc", "%s%s%s"},
        {"42 abc", "%d %s%n"},
        {"10abc", "%d%s%n"},
        {"abc", "%c%n"},
        {"abc", "%3c%n"},
        {"ab", "%3c%n"},
        {"a\xA0" "b", "%s%n"},
        {" abc", "%c%n"},
        {" abc", " %c%n"},
        {"a b", "%c%c%c"},
        {"abcd", "%[a-c]%n"},
        {"x,y", "%[^,]%n"},
        {"x,y", "%[^,],%s%n"},
        {"]a]b", "%[]a]%n"},
        {"]x", "%[^]]%n"},
        {"a-b", "%[a-]%n"},
        {"-ab", "%[-a]%n"},
        {"a-b", "%[-a]%n"},
        {"abc", "%[^a]%n"},
        {"1234567", "%5[0-9]%n"},
        {"  x", "%[ x]%n"},
        {"aAzZ09_", "%[a-zA-Z0-9]%n"},
        {"hello", "%*s%n"},
        {"hello", "%*[a-z]%n"},
        {"hello world", "%*[^ ] %s%n"},
        {"abc", "abc%n"},
        {"abc", "abd%n"},
        {"abc def", "abc def%n"},
        {"abcdef", "abc def%n"},
        {"abc   def", "abc def%n"},
        {"a\xC3\xA9z", "%s%n"},
        {"\xC3\xA9t\xC3\xA9 x", "%s %c%n"},
    };
    // The rows containing \xA0 or \xC3\xA9 get only the 8-bit comparison, since their input is not
    // ASCII.
    ExpectSameAsLibC(cases, std::size(cases));
}

} // namespace
