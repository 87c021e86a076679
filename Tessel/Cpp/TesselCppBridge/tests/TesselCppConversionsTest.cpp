// The bridge's conversions: platform objects to JSON, maps to platform maps, errors, Base64.

#include "TesselCppConversions.h"
#include "TesselCppError.h"
#include "TesselError.h"

#include <gtest/gtest.h>
#include <json/writer.h>

#include <cstdint>
#include <string>

namespace {

using Korv::Tessel::base64StringFromData;
using Korv::Tessel::convert;
using Korv::Tessel::convertJson;
using Korv::Tessel::TesselCppData;
using plat::Value;
namespace Json = Korv::Tessel::Json;

// Each type code gives its JSON type; a char holding a truth value is an int, only "B" a
// boolean; 64-bit values keep their range.
TEST(TesselCppConversions, NumbersByTypeCode)
{
    // Values beyond 32 bits check that nothing is cut: -5000000000 stays an int and UINT64_MAX a
    // uint. Unsigned char 200 and unsigned short 60000 come out as ints, while 4000000000 from an
    // unsigned int is a uint. 2.5 and 0.25 are exact in binary, so their text is too.
    const struct
    {
        Value number;
        Json::ValueType type;
        const char* text;
    } cases[] = {
        {Value::fromInt(-7), Json::intValue, "-7"},
        {Value::fromDouble(2.5), Json::realValue, "2.5"},
        {Value::fromUnsignedInt(4000000000u), Json::uintValue, "4000000000"},
        {Value::fromLongLong(-5000000000LL), Json::intValue, "-5000000000"},
        {Value::fromFloat(0.25f), Json::realValue, "0.25"},
        {Value::fromBool(true), Json::booleanValue, "true"},
        {Value::fromChar(1), Json::intValue, "1"},
        {Value::fromShort(-2), Json::intValue, "-2"},
        {Value::fromUnsignedChar(200), Json::intValue, "200"},
        {Value::fromUnsignedShort(60000), Json::intValue, "60000"},
        {Value::fromUnsignedLongLong(UINT64_MAX), Json::uintValue, "18446744073709551615"},
    };
    Json::StreamWriterBuilder builder;
    // An empty indentation puts the whole value on one line, which the exact comparison needs.
    builder["indentation"] = "";
    for (const auto& c : cases)
    {
        const Json::Value json = convert<Json::Value>(c.number);
        EXPECT_EQ(json.type(), c.type) << c.text;
        EXPECT_EQ(Json::writeString(builder, json), c.text);
    }
    testing::internal::CaptureStderr();
    EXPECT_TRUE(convert<Json::Value>(Value::number('x', 1, 0, 0.0)).isNull());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Invalid number type: x\n");
}

TEST(TesselCppConversions, ContainersErrorsAndData)
{
    // JsonCpp writes members sorted by key, so the expected text starts with bytes although list
    // is given first. The null keeps its place in the list, and the cause, made without a reason,
    // has no such member.
    const Value nested = Value::dictionary({
        {"list", Value::array({Value::dictionary({{"a", Value::fromInt(1)}}), Value::null(), Value::string("x")})},
        {"bytes", Value::data("\x01\x02\x03", 3)},
        {"error", TesselError::errorWithErrorCause(Value::error("HttpError", 404), 1006, "bad")},
    });
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    EXPECT_EQ(Json::writeString(builder, convert<Json::Value>(nested)),
              R"({"bytes":"AQID","error":{"cause":{"code":404,"domain":"HttpError"},"code":1006,"domain":"TesselError","reason":"bad"},"list":[{"a":1},null,"x"]})");
    EXPECT_TRUE(Korv::Tessel::convertDictionary(Value()).isObject());
    EXPECT_TRUE(Korv::Tessel::convertArray(Value()).isArray());
    EXPECT_TRUE(convertJson(Value()).isNull());

    testing::internal::CaptureStderr();
    EXPECT_TRUE(convert<Json::Value>(Value::dateSince1970(0)).isNull());
    EXPECT_TRUE(convert<Json::Value>(Value::record("GameInfo", {})).isNull());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Conversion from NSDate to Json::Value not supported.\nConversion from GameInfo to Json::Value not supported.\n");

    EXPECT_TRUE(Korv::Tessel::convertError(Value()).isNull());
    // "% o" is a valid printf conversion, so this reason would be garbled if it were used as the
    // format itself.
    const Korv::Tessel::Base::TesselCppError made(1002, "100% offline");
    EXPECT_FALSE(made.isNull());
    EXPECT_EQ(made.error()["reason"].asString(), "100% offline");
    const Korv::Tessel::Base::TesselCppError copy = made;
    EXPECT_EQ(copy.error(), made.error());
}

TEST(TesselCppConversions, TextsMapsAndBase64)
{
    // The explicit length keeps the zero byte and what follows in the source; conversion stops
    // there, leaving two of the five bytes.
    EXPECT_EQ(convert(Value::string(std::string("ab\0cd", 5))), "ab");
    EXPECT_EQ(convert(Value()), "");
    // Captured to keep the line about the dropped entry off the test's output; its text is not
    // compared.
    testing::internal::CaptureStderr();
    const Value map = convert(std::map<std::string, std::string>{{"eventType", "1"}, {"bad", "\xFF"}, {"k", "v"}});
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(map, Value::dictionary({{"eventType", Value::string("1")}, {"k", Value::string("v")}}));

    // Three bytes fill four characters; a rest of two bytes takes one "=" and a rest of one takes
    // two. The last row has bytes above 0x7F, which would go wrong if read as negative chars: 0xFC
    // left over gives "/A==".
    const struct
    {
        const char* bytes;
        size_t size;
        const char* text;
    } cases[] = {{"Man", 3, "TWFu"}, {"Ma", 2, "TWE="}, {"M", 1, "TQ=="}, {"", 0, ""}, {"\xFF\xFE\xFD\xFC", 4, "//79/A=="}};
    for (const auto& c : cases)
        EXPECT_EQ(base64StringFromData(TesselCppData{c.bytes, c.size}), c.text);
}

} // namespace
