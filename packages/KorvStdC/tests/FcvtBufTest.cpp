// The fixed-point digit generator behind value formatting: integer digits, exactly the
// requested fraction digits, the carry into a new digit and the sign of zeros.

#include <KorvStdC/Sprintf.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

TEST(FcvtBuf, DigitsPositionAndSign)
{
    struct Case
    {
        double value;
        int digits;
        const char* text;
        int position;
        int sign;
    };
    const Case cases[] = {
        {1234.567, 2, "123457", 4, 0}, {0.05, 2, "05", 0, 0},    {0.999, 2, "100", 1, 0},
        {0.0001, 2, "00", 0, 0},       {-2.5, 1, "25", 1, 1},     {-0.001, 2, "00", 0, 0},
        {3.0, 0, "3", 1, 0},           {0.0, 3, "000", 0, 0},     {9.996, 2, "1000", 2, 0},
        {0.5, 20, "50000000000000000000", 0, 0},
        {1e20, 1, "1000000000000000000000", 21, 0},
    };
    char buffer[Korv::StdC::kFcvtBufferSize];
    for (const Case& c : cases)
    {
        int position = -99;
        int sign = -99;
        EXPECT_EQ(std::string(Korv::StdC::FcvtBuf(c.value, c.digits, &position, &sign, buffer)), c.text) << c.value;
        EXPECT_EQ(position, c.position) << c.value;
        EXPECT_EQ(sign, c.sign) << c.value;
    }
}

TEST(FcvtBuf, NonFiniteAndOversizedRequests)
{
    char buffer[Korv::StdC::kFcvtBufferSize];
    int position = 0;
    int sign = 0;
    EXPECT_EQ(std::string(Korv::StdC::FcvtBuf(INFINITY, 2, &position, &sign, buffer)), "INF");
    EXPECT_EQ(std::string(Korv::StdC::FcvtBuf(-NAN, 2, &position, &sign, buffer)), "NAN");
    // More digits than the buffer holds are cut to fit it.
    const std::string text = Korv::StdC::FcvtBuf(1e300, 1000, &position, &sign, buffer);
    EXPECT_EQ(position, 301);
    EXPECT_EQ(text.size(), size_t(Korv::StdC::kFcvtBufferSize - 1));
}

} // namespace
