// Floating-point fields are read correctly rounded (to nearest, ties to even), as the C
// library's strtod and strtof read them: hard cases, exact halfway points, digit strings
// longer than any kept buffer, and a seeded sweep against strtod/strtof.

#include <KorvStdC/Sscanf.h>

#include <gtest/gtest.h>

#include <bit>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using Korv::StdC::Sscanf;

double ScanDouble(const std::string& text, int* consumed = nullptr)
{
    double value = -12345.0;
    int n = -1;
    EXPECT_EQ(1, Sscanf(text.c_str(), "%lf%n", &value, &n)) << text;
    if (consumed != nullptr)
        *consumed = n;
    return value;
}

float ScanFloat(const std::string& text)
{
    float value = -12345.0f;
    EXPECT_EQ(1, Sscanf(text.c_str(), "%f", &value)) << text;
    return value;
}

// Exact decimal digits of base^exponent.
std::string PowerDigits(int base, int exponent)
{
    std::vector<int> digits{1}; // least significant first
    for (int i = 0; i < exponent; ++i)
    {
        int carry = 0;
        for (int& d : digits)
        {
            const int v = d * base + carry;
            d = v % 10;
            carry = v / 10;
        }
        for (; carry != 0; carry /= 10)
            digits.push_back(carry % 10);
    }
    std::string text;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it)
        text.push_back(static_cast<char>('0' + *it));
    return text;
}

// Exact decimal digits of the product of a number (digits) and a small factor.
std::string MultiplyDigits(const std::string& number, int factor)
{
    std::string out(number.size(), '0');
    int carry = 0;
    for (size_t i = number.size(); i-- > 0;)
    {
        const int v = (number[i] - '0') * factor + carry;
        out[i] = static_cast<char>('0' + v % 10);
        carry = v / 10;
    }
    return carry != 0 ? std::to_string(carry) + out : out;
}

TEST(SscanfFloat, HardDecimalCases)
{
    const struct
    {
        const char* text;
        double expected;
    } cases[] = {
        {"0.3", 0.3},
        {"0.1", 0.1},
        {"0.7", 0.7},
        {"0.1e1", 1.0},
        {"0.1e-5", 1e-6},
        {"0.1e23", 1e22},
        {"0.1e24", 1e23},
        {"1e23", 1e23},
        {"8.5e-7", 8.5e-7},
        {"123456.789e3", 123456789.0},
        {"1e-308", 1e-308},
        {"2.2250738585072014e-308", DBL_MIN},
        {"2.2250738585072011e-308", 2.2250738585072011e-308},
        {"4.9406564584124654e-324", 4.9406564584124654e-324},
        {"1e-320", 1e-320},
        {"2.4703282292062328e-324", 4.9406564584124654e-324},
        {"2.4703282292062327e-324", 0.0},
        {"9007199254740993", 9007199254740992.0}, // halfway: to even
        {"9007199254740995", 9007199254740996.0}, // halfway: to even
        {"1.7976931348623157e308", DBL_MAX},
        {"1.7976931348623158e308", DBL_MAX},
        {"1.797693134862315808e308", HUGE_VAL},
        {"1e309", HUGE_VAL},
        {"1e-400", 0.0},
        {"123456789012345678901234567890", 123456789012345678901234567890.0},
        {"0.000000000000000000000000000000123456789012345678901234567890",
         0.000000000000000000000000000000123456789012345678901234567890},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.expected, ScanDouble(c.text));
    }
}

TEST(SscanfFloat, HalfwayPointsDecidedByFarDigits)
{
    // 1 + 2^-53 lies exactly halfway between 1 and the next double: ties go to even (1), and
    // any non-zero digit after it, however far, rounds up.
    const std::string half = "1.00000000000000011102230246251565404236316680908203125";
    const double up = std::nextafter(1.0, 2.0);
    EXPECT_EQ(1.0, ScanDouble(half));
    EXPECT_EQ(up, ScanDouble(half + "0000000001"));
    EXPECT_EQ(up, ScanDouble(half + std::string(2000, '0') + "1"));
    EXPECT_EQ(1.0, ScanDouble(half + std::string(2000, '0')));

    // Half the smallest subnormal, 2^-1075, written out in full (752 digits): ties go to 0;
    // a 1 in the 2000th digit after it makes the smallest subnormal.
    const std::string halfMin = PowerDigits(5, 1075); // 2^-1075 = 5^1075 x 10^-1075
    ASSERT_EQ(752u, halfMin.size());
    EXPECT_EQ(0.0, ScanDouble(halfMin + "e-1075"));
    const std::string farOne = halfMin + std::string(2000, '0') + "1e-3076";
    EXPECT_EQ(std::numeric_limits<double>::denorm_min(), ScanDouble(farOne));

    // Halfway between DBL_MAX and 2^1024: ties to even overflow to infinity; one unit less
    // in the last digit stays DBL_MAX.
    // (2^54 - 1) x 2^970, with 2^54 - 1 = (2^27 - 1)(2^27 + 1).
    const std::string exactHalfMax =
        MultiplyDigits(MultiplyDigits(PowerDigits(2, 970), (1 << 27) - 1), (1 << 27) + 1);
    std::string below = exactHalfMax;
    below.back() = static_cast<char>(below.back() - 1); // ends in 2, 4, 6 or 8: no borrow
    EXPECT_EQ(HUGE_VAL, ScanDouble(exactHalfMax));
    EXPECT_EQ(DBL_MAX, ScanDouble(below));
}

TEST(SscanfFloat, SinglePrecisionRoundsOnce)
{
    const struct
    {
        const char* text;
        float expected;
    } cases[] = {
        {"0.3", 0.3f},
        {"0.1", 0.1f},
        {"16777217", 16777216.0f},                    // halfway: to even
        {"1.000000059604644775390625", 1.0f},         // 1 + 2^-24, halfway: to even
        // Rounded to double first this becomes exactly 1 + 2^-24, and then 1.0f: wrong.
        {"1.00000005960464477539062500000001", std::nextafter(1.0f, 2.0f)},
        {"3.4028235e38", FLT_MAX},
        {"3.4028236e38", HUGE_VALF},
        {"1e39", HUGE_VALF},
        {"1.17549435e-38", FLT_MIN},
        {"1.4e-45", std::numeric_limits<float>::denorm_min()},
        {"7.1e-46", std::numeric_limits<float>::denorm_min()},
        {"7e-46", 0.0f}, // just below half the smallest subnormal
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.expected, ScanFloat(c.text));
    }
}

TEST(SscanfFloat, LongDigitStringsAndExponentShifts)
{
    // Digits far beyond any kept buffer still scale the value.
    EXPECT_EQ(1.0, ScanDouble("1" + std::string(1000, '0') + "e-1000"));
    EXPECT_EQ(1.0, ScanDouble("0." + std::string(400, '0') + "1e401"));
    EXPECT_EQ(1e300, ScanDouble("1" + std::string(300, '0')));
    // A point followed by 400 zeros and a 1 is 1e-401: zero.
    EXPECT_EQ(0.0, ScanDouble("." + std::string(400, '0') + "1"));

    std::string repeated;
    for (int i = 0; i < 100; ++i)
        repeated += "123456789";
    for (const char* exponent : {"e-800", "e-1200", "e-600", "e-591", "e-899", "e-1224"})
    {
        const std::string text = repeated + exponent;
        SCOPED_TRACE(text.substr(0, 20) + "..." + exponent);
        int consumed = 0;
        EXPECT_EQ(std::strtod(text.c_str(), nullptr), ScanDouble(text, &consumed));
        EXPECT_EQ(static_cast<int>(text.size()), consumed);
    }

    // Exponents that no int could hold neither overflow nor wrap.
    EXPECT_EQ(HUGE_VAL, ScanDouble("1e99999999999999999999999999"));
    EXPECT_EQ(0.0, ScanDouble("1e-99999999999999999999999999"));
    EXPECT_EQ(1.0, ScanDouble("0." + std::string(3000, '0') + "1e3001"));
}

TEST(SscanfFloat, WidthLimitsTheText)
{
    double value = 0;
    int consumed = 0;
    EXPECT_EQ(1, Sscanf("12345678901234567890", "%10lf%n", &value, &consumed));
    EXPECT_EQ(1234567890.0, value);
    EXPECT_EQ(10, consumed);
    EXPECT_EQ(1, Sscanf("1.5e+10", "%6lf%n", &value, &consumed));
    EXPECT_EQ(15.0, value); // "1.5e+1"
    EXPECT_EQ(6, consumed);
    EXPECT_EQ(0, Sscanf("1.5e+10", "%5lf", &value)); // "1.5e+" has no exponent digit
    EXPECT_EQ(1, Sscanf("infinity", "%3lf%n", &value, &consumed));
    EXPECT_EQ(HUGE_VAL, value);
    EXPECT_EQ(3, consumed);
    EXPECT_EQ(0, Sscanf("infinity", "%5lf", &value)); // "infin" is a partial word
}

TEST(SscanfFloat, CallerErrnoIsKept)
{
    double value = 0;
    errno = 0;
    EXPECT_EQ(1, Sscanf("1e400", "%lf", &value));
    EXPECT_EQ(0, errno);
    EXPECT_EQ(1, Sscanf("1e-400", "%lf", &value));
    EXPECT_EQ(0, errno);
    errno = EINVAL;
    EXPECT_EQ(1, Sscanf("1e-310", "%lf", &value));
    EXPECT_EQ(EINVAL, errno);
}

// Seeded sweep: random digit strings with random points and exponents, against strtod and
// strtof in the "C" locale (which the tests run in).
TEST(SscanfFloat, SweepAgainstStrtod)
{
    std::mt19937 random(20240611u);
    std::uniform_int_distribution<int> digitCount(1, 40);
    std::uniform_int_distribution<int> digit(0, 9);
    std::uniform_int_distribution<int> exponent(-360, 330);
    for (int i = 0; i < 20000; ++i)
    {
        std::string text;
        const int n = digitCount(random);
        const int point = std::uniform_int_distribution<int>(0, n)(random);
        for (int j = 0; j < n; ++j)
        {
            if (j == point)
                text.push_back('.');
            text.push_back(static_cast<char>('0' + digit(random)));
        }
        text += "e" + std::to_string(exponent(random));
        SCOPED_TRACE(text);

        double d = 0;
        float f = 0;
        ASSERT_EQ(1, Sscanf(text.c_str(), "%lf", &d));
        ASSERT_EQ(1, Sscanf(text.c_str(), "%f", &f));
        const double expectedDouble = std::strtod(text.c_str(), nullptr);
        const float expectedFloat = std::strtof(text.c_str(), nullptr);
        ASSERT_EQ(std::bit_cast<uint64_t>(expectedDouble), std::bit_cast<uint64_t>(d));
        ASSERT_EQ(std::bit_cast<uint32_t>(expectedFloat), std::bit_cast<uint32_t>(f));
    }
}

} // namespace
