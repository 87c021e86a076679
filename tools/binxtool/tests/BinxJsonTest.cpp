// The record-file tool's JSON description: every kind of field written and read back through
// the engine's reader, record references nested, listed and empty, types taken from an
// included file; malformed descriptions are refused with the place of the fault.

#include "BinxJson.h"
#include "../../JsonTestSupport.h"

#include "zo/serialization_old/BinxBuilder.h"
#include "zo/serialization_old/DeserializationEngine.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace {

using zo::serialization_old::BinxBuilder;
using zo::serialization_old::DeserializationEngine;
using zo::serialization_old::Deserializer;

using tooltest::Parse;

// Takes a description through the converter and straight into the engine's reader. The check is
// EXPECT rather than ASSERT because ASSERT's early return carries no value and does not compile in
// a function that returns one; a failed conversion therefore runs on, and callers must check the
// pointer before using it.
std::shared_ptr<DeserializationEngine> Write(const std::string& text, const std::string& includeDirectory = ".")
{
    std::vector<uint8_t> file;
    std::string error;
    EXPECT_TRUE(binxtool::JsonToRecordFile(Parse(text), includeDirectory, file, error)) << error;
    return DeserializationEngine::Create(BinxBuilder::Load(file));
}

const char* const kDescription = R"({
  "types": [
    {"name": "Node", "fields": [
      {"name": "on", "type": "Bool"},
      {"name": "small", "type": "UInt16"},
      {"name": "count", "type": "Int32"},
      {"name": "flags", "type": "UInt32"},
      {"name": "speed", "type": "Float"},
      {"name": "label", "type": "String"},
      {"name": "weights", "type": "Float", "array": true},
      {"name": "ids", "type": "Int32", "array": true},
      {"name": "Children", "type": "Records"}
    ]},
    {"name": "Leaf", "fields": [{"name": "x", "type": "Float"}]}
  ],
  "records": [
    {"type": "Leaf", "fields": {"x": 7}}
  ],
  "roots": [
    {"name": "main", "record": {"type": "Node", "fields": {
      "on": true, "small": 513, "count": -7, "flags": 4000000000, "speed": 2.5, "label": "h\u00e9llo",
      "weights": [0.5, 1.5], "ids": [3, -4],
      "Children": [{"type": "Leaf", "fields": {"x": 1}}, null, 0, {"type": "Node"}]
    }}},
    {"name": "shared", "record": 0}
  ]
})";

TEST(BinxJson, EveryKindOfFieldReadsBack)
{
    std::shared_ptr<DeserializationEngine> engine = Write(kDescription);
    ASSERT_TRUE(engine);
    Deserializer root = engine->GetRoot(u"main");
    ASSERT_TRUE(root.IsValid());
    EXPECT_EQ(root.GetTypeName(), u"Node");
    EXPECT_TRUE(root.GetBoolean(u"on"));
    EXPECT_EQ(root.GetUnsignedShort(u"small"), 513);
    EXPECT_EQ(root.GetInt(u"count"), -7);
    EXPECT_EQ(root.GetUnsignedInt(u"flags"), 4000000000u);
    EXPECT_FLOAT_EQ(root.GetFloat(u"speed"), 2.5f);
    EXPECT_EQ(root.GetString(u"label"), u"h\u00E9llo");

    Deserializer::DeserializedArrayData weights = root.GetArrayData(false, u"weights", 3, 11);
    ASSERT_EQ(weights.count, 2);
    float w[2] = {};
    ASSERT_TRUE(root.ReadArrayData(weights, w, 2));
    EXPECT_FLOAT_EQ(w[0], 0.5f);
    EXPECT_FLOAT_EQ(w[1], 1.5f);
    Deserializer::DeserializedArrayData ids = root.GetArrayData(false, u"ids", 3, 5);
    int32_t i[2] = {};
    ASSERT_TRUE(root.ReadArrayData(ids, i, 2));
    // The buffer starts as zeros, so -4 can only come from the file; being negative, it checks the
    // sign as well.
    EXPECT_EQ(i[1], -4);

    // A nested record, no record, the listed record 0 and a record whose fields are all zero.
    std::vector<Deserializer> children = root.GetStructArray(u"Children");
    // The null entry keeps its slot. If it were dropped, there would be three children and the
    // checks on 2 and 3 below would look at the wrong records.
    ASSERT_EQ(children.size(), 4u);
    EXPECT_FLOAT_EQ(children[0].GetFloat(u"x"), 1.0f);
    EXPECT_FALSE(children[1].IsValid());
    EXPECT_FLOAT_EQ(children[2].GetFloat(u"x"), 7.0f);
    EXPECT_EQ(children[3].GetTypeName(), u"Node");
    // The second argument is true, so a false result cannot be that argument handed back.
    EXPECT_FALSE(children[3].GetBoolean(u"on", true));
    EXPECT_TRUE(children[3].GetStructArray(u"Children").empty());
    // Four children go in and two come out: the nested Leaf and listed record 0. The null entry
    // and the Node do not match the type.
    EXPECT_EQ(root.GetStructArrayWithType(u"Children", u"Leaf").size(), 2u);
    EXPECT_FLOAT_EQ(engine->GetRoot(u"shared").GetFloat(u"x"), 7.0f);
}

// Each run parses the text afresh, so the output must depend on the description alone and not on
// leftover state, addresses or uninitialised padding.
TEST(BinxJson, SameDescriptionGivesTheSameBytes)
{
    std::vector<uint8_t> a, b;
    std::string error;
    ASSERT_TRUE(binxtool::JsonToRecordFile(Parse(kDescription), ".", a, error)) << error;
    ASSERT_TRUE(binxtool::JsonToRecordFile(Parse(kDescription), ".", b, error)) << error;
    EXPECT_EQ(a, b);
}

TEST(BinxJson, TypesComeFromIncludedFiles)
{
    // The process id keeps test processes that run at the same time out of each other's folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("binxtool-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // The stream is a temporary, destroyed at the end of this statement. That flushes and closes
    // the file before the converter opens it.
    std::ofstream(folder / "types.json") << R"({"types": [{"name": "Leaf", "fields": [{"name": "x", "type": "Float"}]}]})";
    std::shared_ptr<DeserializationEngine> engine = Write(R"({
      "include": ["types.json"],
      "types": [{"name": "Leaf", "fields": [{"name": "y", "type": "Float"}]}],
      "roots": [{"name": "a", "record": {"type": "Leaf", "fields": {"x": 3}}},
                {"name": "b", "record": {"type": 1, "fields": {"y": 4}}}]
    })",
                                                          folder.string());
    // Removed before the ASSERT, which would leave the test early and the folder behind.
    std::filesystem::remove_all(folder);
    ASSERT_TRUE(engine);
    // The included type comes first, so the name finds it; the second is reached by index.
    EXPECT_FLOAT_EQ(engine->GetRoot(u"a").GetFloat(u"x"), 3.0f);
    // Included types are numbered before the description's own, so the included Leaf is 0 and the
    // local one is 1. Their field names differ, x against y, which tells which of the two was
    // used.
    EXPECT_FLOAT_EQ(engine->GetRoot(u"b").GetFloat(u"y"), 4.0f);
}

// Messages are compared whole, so rewording one in the converter, or changing how it spells a
// place, means changing the table here.
TEST(BinxJson, MalformedDescriptionsAreRefusedWithTheirPlace)
{
    // Holds only the "types" member, without the outer braces. Each case that uses it adds "{" in
    // front and its own roots and closing brace behind.
    const std::string types = R"("types": [{"name": "T", "fields": [{"name": "n", "type": "UInt16"},
                                            {"name": "c", "type": "Records"}]}])";
    struct Case
    {
        std::string json;
        const char* message;
    };
    // Each case has a single fault, so the expected message does not depend on which check runs
    // first. In the "c" case the valid record at 0 shows that the index in the message is counted,
    // and 5 is out of range because there is no "records" list.
    const Case cases[] = {
        {R"([])", "description: expected an object"},
        {R"({"types": [{"name": "T", "fields": [{"name": "a", "type": "Double"}]}]})",
         "types[0].fields[0]: unknown type \"Double\""},
        {R"({"types": [{"name": "T", "fields": [{"name": "a", "type": "Float"}, {"name": "a", "type": "Bool"}]}]})",
         "types[0].fields[1]: a second field \"a\""},
        {R"({"roots": [{"name": "r", "record": {"type": "Nope"}}]})", "roots[0].record.type: no type \"Nope\""},
        {"{" + types + R"(, "roots": [{"name": "r", "record": {"type": "T", "fields": {"m": 1}}}]})",
         "roots[0].record.fields: type \"T\" has no field \"m\""},
        {"{" + types + R"(, "roots": [{"name": "r", "record": {"type": "T", "fields": {"n": 70000}}}]})",
         "roots[0].record.fields.n: expected an integer from 0 to 65535"},
        {"{" + types + R"(, "roots": [{"name": "r", "record": {"type": "T", "fields": {"c": [{"type": "T"}, 5]}}}]})",
         "roots[0].record.fields.c[1]: expected a record, an index into \"records\" or null"},
        {R"({"include": ["missing.json"]})", "cannot read include ./missing.json"},
        {R"({"roots": [{"record": null}]})", "roots[0]: missing \"name\""},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> file;
        std::string error;
        // EXPECT lets the loop go on to the remaining cases, and the streamed JSON tells which one
        // failed.
        EXPECT_FALSE(binxtool::JsonToRecordFile(Parse(c.json), ".", file, error)) << c.json;
        EXPECT_EQ(error, c.message) << c.json;
    }
}

} // namespace
