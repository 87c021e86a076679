/*
 * Archives values and reads them back, and feeds the unarchiver object tables built by hand, both
 * valid and broken. Frame puts such a table under the archive's top-level keys and ClassEntry
 * makes the class descriptions the table refers to. Objects refer to each other by uid, which is
 * an index into the table; index 0 holds the "$null" text and the root is normally index 1.
 * Failures are expected as a false result together with an error text. The last test trades
 * archives with Python in both directions through one temporary file.
 */
#include <plat/KeyedArchive.h>
#include <plat/PropertyList.h>

#include "PythonCheck.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using plat::KeyedArchiver;
using plat::KeyedUnarchiver;
using plat::PropertyList;
using plat::Value;

namespace {

using Bytes = std::vector<uint8_t>;

// The class chain holds just the given name and NSObject, so a reader must know NSMutableSet by
// its own name; no NSSet follows it in the chain.
Value ClassEntry(const char* name) {
    return Value::dictionary({{"$classname", Value::string(name)},
                              {"$classes", Value::array({Value::string(name), Value::string("NSObject")})}});
}

// A keyed archive frame around an object table, written by the property-list writer, so that
// the graph may be as broken as a test needs.
Bytes Frame(Value::Array objects, uint64_t root = 1) {
    // The root index is written as given, without a look at the table's size, which lets a test
    // point it outside.
    return PropertyList::writeBinary(Value::dictionary({
        {"$archiver", Value::string("NSKeyedArchiver")},
        {"$version", Value::fromLongLong(100000)},
        {"$top", Value::dictionary({{"root", Value::uid(root)}})},
        {"$objects", Value::array(std::move(objects))},
    }));
}

bool Unarchive(const Bytes& bytes, Value& root, std::string& error) {
    return KeyedUnarchiver::unarchiveRoot(bytes.data(), bytes.size(), root, error);
}

} // namespace

TEST(KeyedArchive, ObjectsReadBackAsArchived)
{
    // The same objects, ending in the number given.
    auto objects = [](const Value& number, const Value& laps) {
        // One builder makes both the input and the expected value, so the two can differ only in
        // the numbers passed in: a char and an int go in, long longs are expected back.
        return Value::array({
            Value::dictionary({{"title", Value::string("race")}, {"laps", laps}, {"none", Value::null()}}),
            Value::dateSince1970(1577836805.0),
            Value::data("\x01\x02\x03", 3),
            Value::error("TesselError", 1002, {{"reason", Value::string("offline")}}),
            Value::record("GameInfo", {{"m_sellId", Value::fromLongLong(7)},
                                       {"m_title", Value::string("Velmor")},
                                       {"m_isChallengeable", Value::fromBool(true)}}),
            Value::set({Value::string("coast"), Value::string("desert")}),
            number,
        });
    };
    std::string error;
    const Bytes bytes = KeyedArchiver::archiveRoot(objects(Value::fromChar(1), Value::fromInt(3)), &error);
    // Empty bytes are how archiveRoot reports failure; the reason is in the error text.
    ASSERT_FALSE(bytes.empty()) << error;
    Value read;
    ASSERT_TRUE(Unarchive(bytes, read, error)) << error;
    // Numbers come back with the property list's own type codes: a char holding 1 is an
    // integer, never a boolean.
    EXPECT_EQ(read, objects(Value::fromLongLong(1), Value::fromLongLong(3)));
}

// Sets written by another coder (either class name) come back as sets, not as unknown records.
TEST(KeyedArchive, SetsOfEitherClassReadAsSets) {
    const Value null = Value::string("$null");
    for (const char* name : {"NSSet", "NSMutableSet"}) {
        // The table by index: 0 null, 1 the set, 2 and 3 its members, 4 its class. Adding an entry
        // in between shifts the uids after it.
        const Bytes bytes = Frame({null, Value::dictionary({{"NS.objects", Value::array({Value::uid(2), Value::uid(3)})}, {"$class", Value::uid(4)}}),
                                   Value::string("a"), Value::string("b"), ClassEntry(name)});
        Value root;
        std::string error;
        ASSERT_TRUE(Unarchive(bytes, root, error)) << name << ": " << error;
        EXPECT_TRUE(root.isSet()) << name;
        EXPECT_EQ(root, Value::set({Value::string("a"), Value::string("b")})) << name;
        // The mutable class is not remembered: both names read back as NSSet.
        EXPECT_EQ(root.frameworkClassName(), "NSSet");
    }
}

TEST(KeyedArchive, TopLevelKeysCodeInPlaceAndByReference) {
    KeyedArchiver archiver;
    archiver.encodeInt("version", 101);
    archiver.encodeBool("ecryption", true);
    archiver.encodeObject("content", Value::dictionary({{"k", Value::data("v", 1)}}));
    // An empty Value writes no key at all, which containsKey confirms below.
    archiver.encodeObject("skipped", Value());
    const Bytes bytes = archiver.finish();
    KeyedUnarchiver unarchiver;
    std::string error;
    ASSERT_TRUE(unarchiver.open(bytes.data(), bytes.size(), error)) << error;
    EXPECT_EQ(unarchiver.decodeInt("version"), 101);
    EXPECT_TRUE(unarchiver.decodeBool("ecryption"));
    EXPECT_FALSE(unarchiver.containsKey("skipped"));
    Value content;
    ASSERT_TRUE(unarchiver.decodeObject("content", content, error)) << error;
    EXPECT_EQ(content["k"].asData(), Value::Bytes{'v'});
}

// Broken graphs fail with a reason: loops, missing objects, and classes whose parts have the
// wrong type.
TEST(KeyedArchive, BrokenGraphsFailCleanly) {
    const Value null = Value::string("$null");
    // Each case breaks one thing, with the root at index 1 unless stated. The list's only member
    // is uid 1, itself. The record cycle runs 1, 2, 1, so comparing an object with its direct
    // parent would not catch it. Root 9 points into a table of one entry. The unequal counts are
    // one key and no value. The last case shows that uid 0, allowed as a filler at the front of
    // the table, is refused as a list member.
    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"list holding itself", Frame({null, Value::dictionary({{"NS.objects", Value::array({Value::uid(1)})}, {"$class", Value::uid(2)}}),
                                       ClassEntry("NSArray")})},
        {"record cycle", Frame({null, Value::dictionary({{"next", Value::uid(2)}, {"$class", Value::uid(3)}}),
                                Value::dictionary({{"next", Value::uid(1)}, {"$class", Value::uid(3)}}), ClassEntry("Node")})},
        {"root outside the table", Frame({null}, 9)},
        {"key and value counts differ",
         Frame({null, Value::dictionary({{"NS.keys", Value::array({Value::uid(2)})}, {"NS.objects", Value::array({})}, {"$class", Value::uid(3)}}),
                Value::string("k"), ClassEntry("NSDictionary")})},
        {"key that is not a text",
         Frame({null, Value::dictionary({{"NS.keys", Value::array({Value::uid(2)})}, {"NS.objects", Value::array({Value::uid(2)})}, {"$class", Value::uid(3)}}),
                Value::fromLongLong(4), ClassEntry("NSDictionary")})},
        {"date without a time", Frame({null, Value::dictionary({{"NS.time", Value::string("noon")}, {"$class", Value::uid(2)}}), ClassEntry("NSDate")})},
        {"object without a class", Frame({null, Value::dictionary({{"x", Value::fromLongLong(1)}})})},
        {"class without a name", Frame({null, Value::dictionary({{"$class", Value::uid(2)}}), Value::dictionary({})})},
        {"list entry in the table", Frame({null, Value::array({})})},
        {"nil inside a list", Frame({null, Value::dictionary({{"NS.objects", Value::array({Value::uid(0)})}, {"$class", Value::uid(2)}}), ClassEntry("NSArray")})},
    };
    for (const auto& c : cases) {
        // Root and error are made anew for each case, so an earlier message can't satisfy the
        // check for a text.
        Value root;
        std::string error;
        // Without this, a frame the writer failed to produce would be refused as empty input and
        // the case would pass for the wrong reason.
        ASSERT_FALSE(c.bytes.empty()) << c.name;
        EXPECT_FALSE(Unarchive(c.bytes, root, error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }

    Value root;
    std::string error;
    // A well-formed property list that lacks the archive's keys; here the exact message is part of
    // the contract.
    const Bytes plainPlist = PropertyList::writeBinary(Value::dictionary({{"root", Value::fromLongLong(1)}}));
    EXPECT_FALSE(Unarchive(plainPlist, root, error));
    EXPECT_EQ(error, "not a keyed archive");
}

// An archive that Python's plistlib writes in the platform's layout reads here, and ours reads
// there.
TEST(KeyedArchive, PythonAgrees) {
    if (!plattest::HavePython())
        GTEST_SKIP() << "no python3";
    const std::string path = "/tmp/plat-archive-" + std::to_string(getpid());
    std::string output;
    // The script gets the path as sys.argv[1]. In its table the root dictionary at 1 takes its
    // keys from 2 and 3 and its values from 4 and 5; 5 is the list of 7 and 8; 6 and 9 are the
    // classes. The number 12345678901 does not fit in 32 bits, so a narrowing reader would fail.
    ASSERT_TRUE(plattest::RunPython(
        "import plistlib,sys\nU=plistlib.UID\n"
        "objs=['$null',{'NS.keys':[U(2),U(3)],'NS.objects':[U(4),U(5)],'$class':U(6)},'name','laps','Velmor',"
        "{'NS.objects':[U(7),U(8)],'$class':U(9)},"
        "{'$classname':'NSDictionary','$classes':['NSDictionary','NSObject']},12345678901,True,"
        "{'$classname':'NSArray','$classes':['NSArray','NSObject']}]\n"
        "a={'$archiver':'NSKeyedArchiver','$version':100000,'$top':{'root':U(1)},'$objects':objs}\n"
        "open(sys.argv[1],'wb').write(plistlib.dumps(a,fmt=plistlib.FMT_BINARY))\n",
        path, output));
    std::ifstream file(path, std::ios::binary);
    // The extra parentheses around the first iterator keep the line from being parsed as a
    // function declaration.
    const Bytes theirs((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    Value root;
    std::string error;
    ASSERT_TRUE(Unarchive(theirs, root, error)) << error;
    // True stays a boolean, the counterpart of the char holding 1 that must read back as an
    // integer.
    EXPECT_EQ(root, Value::dictionary({{"name", Value::string("Velmor")},
                                       {"laps", Value::array({Value::fromLongLong(12345678901LL), Value::fromBool(true)})}}));

    const Bytes ours = KeyedArchiver::archiveRoot(
        Value::dictionary({{"n", Value::fromInt(3)}, {"l", Value::array({Value::string("x"), Value::null()})}}));
    // The stream is a temporary, closed at the end of this statement, so the bytes are in the file
    // before Python opens it. It replaces what Python wrote there earlier.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(ours.data()), ours.size());
    ASSERT_TRUE(plattest::RunPython(std::string(plattest::kPythonUnarchive) +
                                        "a,r=unarchive(open(sys.argv[1],'rb').read())\n"
                                        "print(a['$archiver'], r(a['$top']['root']))\n",
                                    path, output));
    // A comparison of printed text, so it also depends on key order: "l" is expected first
    // although "n" was given first.
    EXPECT_EQ(output, "NSKeyedArchiver {'l': ['x', None], 'n': 3}");
    std::remove(path.c_str());
}
