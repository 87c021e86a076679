/*
 * Checks the value type that holds numbers, texts, data, dates, lists and dictionaries: how each
 * is built, what the readers convert it to, and when two are equal. An absent value stands for
 * "nothing there": bad text turns into it, and so does a lookup that finds nothing. It is
 * different from null, which is a value of its own.
 */
#include <plat/Value.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

using plat::Value;

// Every constructor keeps its own type code, and the readers convert from it; a char holding a
// truth value is a char, not a boolean.
TEST(Value, NumbersKeepTheirTypeCode) {
    // Readers convert without wrapping: UINT64_MAX read as a signed integer stops at INT64_MAX.
    // Fractions are cut toward zero, so 2.5 gives 2 and -12.9 gives -12. As a truth value,
    // whatever is not zero is true, negative numbers included.
    const struct {
        Value value;
        char code;
        int64_t asInt;
        double asDouble;
        bool asBool;
    } cases[] = {
        {Value::fromBool(true), 'B', 1, 1.0, true},
        {Value::fromChar(1), 'c', 1, 1.0, true},
        {Value::fromChar(-3), 'c', -3, -3.0, true},
        {Value::fromShort(-300), 's', -300, -300.0, true},
        {Value::fromInt(0), 'i', 0, 0.0, false},
        {Value::fromLongLong(-5000000000LL), 'q', -5000000000LL, -5e9, true},
        {Value::fromUnsignedChar(200), 'C', 200, 200.0, true},
        {Value::fromUnsignedShort(65535), 'S', 65535, 65535.0, true},
        {Value::fromUnsignedInt(4000000000u), 'I', 4000000000LL, 4e9, true},
        {Value::fromUnsignedLongLong(UINT64_MAX), 'Q', INT64_MAX, 18446744073709551615.0, true},
        {Value::fromFloat(2.5f), 'f', 2, 2.5, true},
        {Value::fromDouble(-12.9), 'd', -12, -12.9, true},
    };
    for (const auto& c : cases) {
        // Names the type code in a failure, as the checks below do not say which row they belong
        // to.
        SCOPED_TRACE(std::string(1, c.code));
        EXPECT_TRUE(c.value.isNumber());
        EXPECT_EQ(c.value.typeCode(), c.code);
        EXPECT_EQ(c.value.asInt64(), c.asInt);
        EXPECT_DOUBLE_EQ(c.value.asDouble(), c.asDouble);
        EXPECT_EQ(c.value.asBool(), c.asBool);
    }
    EXPECT_NE(Value::fromChar(1), Value::fromBool(true));
    EXPECT_EQ(Value::fromUnsignedLongLong(UINT64_MAX).asUInt64(), UINT64_MAX);
    // A text of digits is not a number: code 0 means there is no number type.
    EXPECT_EQ(Value::string("7").typeCode(), 0);
}

TEST(Value, TextsAreValidUtf8OrAbsent) {
    const struct {
        const char* bytes;
        size_t size;
        bool valid;
    } cases[] = {
        {"plain", 5, true},
        {"gr\xC3\xBC\xC3\x9F" "e", 6, true},
        {"\xF0\x9F\x9A\x97", 4, true},   // U+1F697, four bytes
        {"\xC3", 1, false},              // cut short
        {"\xC0\xAF", 2, false},          // overlong '/'
        {"\xED\xA0\x80", 3, false},      // a surrogate
        {"\xF4\x90\x80\x80", 4, false},  // past U+10FFFF
        {"\xFF", 1, false},
        {"a\0b", 3, true},
    };
    for (const auto& c : cases) {
        // The size is passed along because one text has a zero byte in the middle, where a plain C
        // string would end.
        const Value text = Value::string(std::string_view(c.bytes, c.size));
        EXPECT_EQ(text.isString(), c.valid) << c.size;
        // Bad bytes give an absent value, not an empty or repaired text.
        EXPECT_EQ(text.isAbsent(), !c.valid);
    }
}

TEST(Value, ContainersShareAndCompareDeeply) {
    const Value inner = Value::dictionary({{"n", Value::fromInt(1)}, {"list", Value::array({Value::null(), Value::string("x")})}});
    const Value outer = Value::array({inner, Value::data("\x01\x02", 2), Value::dateSince1970(0.0)});
    // Built anew from separate parts, so equality has to come from comparing contents all the way
    // down. The dates are given from different starting points but name the same moment: 0 seconds
    // after 1970 is kSecondsFrom1970To2001 seconds before 2001.
    const Value same = Value::array({Value::dictionary({{"n", Value::fromInt(1)},
                                                        {"list", Value::array({Value::null(), Value::string("x")})}}),
                                     Value::data("\x01\x02", 2), Value::dateSince2001(-Value::kSecondsFrom1970To2001)});
    EXPECT_EQ(outer, same);
    EXPECT_NE(outer, Value::array({inner}));
    EXPECT_EQ(outer.asArray()[0]["list"].asArray()[1].asString(), "x");
    EXPECT_TRUE(outer.asArray()[0]["missing"].isAbsent());
    // Looking up a key in something that is not a dictionary is allowed and gives an absent value,
    // so lookups can be chained without checking each step.
    EXPECT_TRUE(Value::string("x")["key"].isAbsent());
    EXPECT_NE(Value(), Value::null());
    // A value read twice is equal to itself, NaN reals and dates included.
    EXPECT_EQ(Value::dateSince2001(std::nan("")), Value::dateSince2001(std::nan("")));
    // NaN differs from itself in floating-point comparison, so a plain == on the stored numbers
    // would fail here.
    EXPECT_EQ(Value::fromDouble(std::nan("")), Value::fromDouble(std::nan("")));
    // An error answers key lookups from the dictionary it was built with, as a dictionary does.
    EXPECT_EQ(Value::error("D", 3, {{"reason", Value::string("r")}})["reason"].asString(), "r");
    EXPECT_EQ(Value::record("GameInfo", {{"m_sellId", Value::fromInt(4)}}).className(), "GameInfo");
}
