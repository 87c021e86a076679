// The tool's JSON description: a description of every kind of value goes to a database,
// through the file and back to the same description; malformed descriptions are refused.

#include "zo/StringOutputStream.h"
#include "SbinJson.h"
#include "../../JsonTestSupport.h"

#include "zo/IOutputStream.h"
#include "zo/MemoryInputStream.h"
#include "zo/serialization/Database.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <sstream>

namespace {

using tooltest::Parse;

// The result is compared with this text as a whole, so it has to be in the form DatabaseToJson
// emits: a struct object lists each of its fields, in the struct's order. Several numbers sit
// beyond narrower types: -9000000000 needs 64 bits, 18000000000000000000 exceeds the signed 64-bit
// range, and 200 does not fit a signed byte. The fractions, such as 0.125 and 1.5, are exact in
// binary, so they print unchanged. Object 4 points forward to object 5, and no reference leads to
// objects 3 and 4, which must be kept all the same.
const char* const kDescription = R"({
  "structs": [
    {"name": "Vec2", "fields": [{"name": "x", "type": "Float"}, {"name": "y", "type": "Float"}]},
    {"name": "Car", "fields": [
      {"name": "id", "type": "Int64"},
      {"name": "big", "type": "UInt64"},
      {"name": "tiny", "type": "Int8"},
      {"name": "flags", "type": "UInt16B"},
      {"name": "ok", "type": "Bool"},
      {"name": "ratio", "type": "Double"},
      {"name": "name", "type": "String"},
      {"name": "tag", "type": "Symbol"},
      {"name": "key", "type": "Bytes", "length": 3},
      {"name": "pos", "type": "InlineStruct", "struct": "Vec2"},
      {"name": "path", "type": "ArrayRef", "element": {"type": "InlineStruct", "struct": "Vec2"}},
      {"name": "colour", "type": "EnumA", "enum": 0},
      {"name": "next", "type": "ObjectRef"}
    ]}
  ],
  "enums": [{"values": 3, "reserved": 7}],
  "objects": [
    {"kind": "object", "fields": [
      {"name": "car", "type": "ObjectRef", "value": 1},
      {"name": "level", "type": "UInt8", "value": 200},
      {"name": "title", "type": "String", "value": "Caf\u00e9 \ud83d\ude00"}
    ]},
    {"kind": "struct", "struct": "Car", "fields": [
      {"name": "id", "value": -9000000000},
      {"name": "big", "value": 18000000000000000000},
      {"name": "tiny", "value": -5},
      {"name": "flags", "value": 65535},
      {"name": "ok", "value": true},
      {"name": "ratio", "value": 0.125},
      {"name": "name", "value": "Interceptor"},
      {"name": "tag", "value": "police"},
      {"name": "key", "value": "0aff10"},
      {"name": "pos", "value": {"x": 1.5, "y": -2.0}},
      {"name": "path", "value": 2},
      {"name": "colour", "value": 1},
      {"name": "next", "value": null}
    ]},
    {"kind": "array", "element": {"type": "InlineStruct", "struct": "Vec2"}, "values": [{"x": 0.0, "y": 0.0}, {"x": 4.0, "y": 8.0}]},
    {"kind": "array", "element": {"type": "String"}, "values": ["Red", "Blue"]},
    {"kind": "array", "element": {"type": "ArrayRef", "element": {"type": "Int32"}}, "values": [5, null]},
    {"kind": "array", "element": {"type": "Int32"}, "values": [1, 2, 3]}
  ]
})";

// Goes from JSON to a database, to bytes, to a second database and back to JSON, so an error in
// either conversion or in the file form shows up as a difference.
TEST(SbinJson, DescriptionSurvivesTheFileUnchanged)
{
    const Json::Value description = Parse(kDescription);
    zo::serialization::Database db;
    std::string error;
    ASSERT_TRUE(sbintool::JsonToDatabase(description, db, error)) << error;

    zo::StringOutputStream out;
    ASSERT_TRUE(db.Save(out));
    zo::MemoryInputStream in(out.bytes.data(), out.bytes.size());
    zo::serialization::Database loaded(in);
    ASSERT_TRUE(loaded.IsValid());

    // Spot checks through the engine's own typed access.
    const zo::serialization::Object car = loaded.GetRoot().Get<zo::serialization::Object>(u"car");
    // The comparison at the end could miss a mistake that both conversions share, such as two
    // types swapped alike; reading through typed getters would reveal it.
    EXPECT_EQ(car.Get<zo::String>(u"name"), u"Interceptor");
    EXPECT_EQ(car.Get<zo::serialization::Object>(u"pos").Get<float>(u"x"), 1.5f);
    EXPECT_EQ(car.Get<zo::serialization::Array>(u"path").Get<zo::serialization::Object>(1).Get<float>(u"y"), 8.0f);
    EXPECT_EQ(loaded.GetRoot().Get<zo::String>(u"title"), u"Caf\u00e9 \U0001F600");

    // Compared as text: JsonCpp tells signed from unsigned numbers apart, the text does not.
    Json::StreamWriterBuilder writer;
    // JsonCpp keeps object members sorted by name, so their order in the description does not
    // matter, while the order inside arrays does. The enum's 7 shows why text is used: it is
    // parsed as signed but comes back from the database as unsigned.
    EXPECT_EQ(Json::writeString(writer, sbintool::DatabaseToJson(loaded)), Json::writeString(writer, description));
}

TEST(SbinJson, MalformedDescriptionsAreRefused)
{
    // Each case stops at a different check. For instance, the reference 5 fails because only the
    // root exists; "abc" has three digits where two bytes need four; "zz" has the right length and
    // fails only when its digits are parsed; and struct S is refused when its layout meets itself.
    const char* const cases[] = {
        R"([1, 2])",
        R"({"structs": [{"fields": []}]})",
        R"({"structs": [{"name": "S", "fields": [{"name": "a", "type": "Quux"}]}]})",
        R"({"structs": [{"name": "S", "fields": [{"name": "a", "type": "InlineStruct", "struct": "S"}]}]})",
        R"({"objects": [{"kind": "array", "element": {"type": "Int32"}, "values": []}]})",
        R"({"objects": [{"fields": [{"name": "r", "type": "ObjectRef", "value": 5}]}]})",
        R"({"objects": [{"fields": [{"name": "b", "type": "Bytes", "length": 2, "value": "abc"}]}]})",
        R"({"objects": [{"fields": [{"name": "b", "type": "Bytes", "length": 1, "value": "zz"}]}]})",
        R"({"objects": [{}, {"kind": "struct", "struct": "Missing"}]})",
        R"({"objects": [{"fields": [{"name": "n", "type": "Int32", "value": "seven"}]}]})",
    };
    for (const char* text : cases)
    {
        // A refused description can leave part of its content behind, so each case starts with a
        // new database.
        zo::serialization::Database db;
        std::string error;
        EXPECT_FALSE(sbintool::JsonToDatabase(Parse(text), db, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

} // namespace
