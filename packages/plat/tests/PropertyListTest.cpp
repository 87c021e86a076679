/*
 * Checks the binary property list reader and writer three ways: against each other in a round
 * trip, against bytes assembled by hand, and against Python's plistlib. The hand-made lists reach
 * what the writer would not produce, such as cycles and lying lengths. Readers report through a
 * bool, a value and an error text, while the writer signals refusal by returning no bytes. The
 * Python test passes one temporary file back and forth, so its steps depend on their order.
 */
#include <plat/PropertyList.h>

#include "PythonCheck.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using plat::PropertyList;
using plat::Value;

namespace {

using Bytes = std::vector<uint8_t>;

// A binary property list assembled by hand: the objects' bytes in order, an offset table of
// one byte an entry, references of one byte, the given top object.
Bytes Assemble(const std::vector<Bytes>& objects, uint8_t top = 0, uint8_t offsetSize = 1) {
    Bytes out = {'b', 'p', 'l', 'i', 's', 't', '0', '0'};
    std::vector<uint8_t> offsets;
    for (const Bytes& object : objects) {
        // An offset counts from the start of the file, header included, so it is noted before the
        // object's bytes go in. Objects of 3, 2 and 2 bytes start at 8, 11 and 13, and the table
        // follows at 15.
        offsets.push_back(static_cast<uint8_t>(out.size()));
        out.insert(out.end(), object.begin(), object.end());
    }
    // Offsets are cut to one byte, so the header and all objects together must stay below 256
    // bytes.
    const auto tableOffset = static_cast<uint8_t>(out.size());
    out.insert(out.end(), offsets.begin(), offsets.end());
    // The last three trailer fields are big-endian 64-bit numbers at bytes 8, 16 and 24. Setting
    // bytes 15, 23 and 31 fills their lowest byte, which is enough for lists this small.
    Bytes trailer(32, 0);
    trailer[6] = offsetSize;
    trailer[7] = 1;
    trailer[15] = static_cast<uint8_t>(objects.size());
    trailer[23] = top;
    trailer[31] = tableOffset;
    out.insert(out.end(), trailer.begin(), trailer.end());
    return out;
}

Value EveryKind() {
    // The values sit on different sides of the format's size steps: 200 fits one byte, 70000 needs
    // four, 5000000000 needs eight, and UINT64_MAX is too big for a signed 64-bit integer. The
    // 20-character text is too long for a marker's four length bits, and the last character of the
    // utf16 text needs a surrogate pair. That literal is split before the "e" because a hex escape
    // would swallow it.
    return Value::dictionary({
        {"bool", Value::fromBool(false)},
        {"small", Value::fromLongLong(200)},
        {"wide", Value::fromLongLong(70000)},
        {"huge", Value::fromLongLong(5000000000LL)},
        {"negative", Value::fromLongLong(-1)},
        {"unsigned", Value::fromUnsignedLongLong(UINT64_MAX)},
        {"real", Value::fromDouble(2.5)},
        {"float", Value::fromFloat(0.25f)},
        {"ascii", Value::string("Velmor")},
        {"utf16", Value::string("gr\xC3\xBC\xC3\x9F" "e \xF0\x9F\x9A\x97")},
        {"data", Value::data("\x00\xFF", 2)},
        {"date", Value::dateSince2001(86400.5)},
        {"null", Value::null()},
        {"uid", Value::uid(300)},
        {"list", Value::array({Value::string(std::string(20, 'x')), Value::array({})})},
    });
}

} // namespace

TEST(PropertyList, EveryKindReadsBackAsWritten) {
    const Bytes bytes = PropertyList::writeBinary(EveryKind());
    ASSERT_FALSE(bytes.empty());
    Value read;
    std::string error;
    ASSERT_TRUE(PropertyList::readBinary(bytes.data(), bytes.size(), read, error)) << error;
    EXPECT_EQ(read, EveryKind());
    // The type codes are asked for by themselves: a float must come back as 'f', not widened to
    // 'd', and 200 as 'q' however few bytes it took.
    EXPECT_EQ(read["float"].typeCode(), 'f');
    EXPECT_EQ(read["small"].typeCode(), 'q');
}

TEST(PropertyList, WhatCannotBeWrittenIsRefused) {
    std::string error;
    EXPECT_TRUE(PropertyList::writeBinary(Value(), &error).empty());
    // The record is inside a list, so a refusal deep down must empty the whole result and not
    // leave a partial list.
    EXPECT_TRUE(PropertyList::writeBinary(Value::array({Value::record("R", {})}), &error).empty());
    EXPECT_FALSE(error.empty());
}

// Damaged input fails with a reason and reads nothing outside the bytes given.
TEST(PropertyList, BadInputFailsCleanly) {
    // In a marker the high four bits give the kind and the low four the count: 0xA1 0x00 is a list
    // of one whose item is object 0, itself. A count of 15 means an integer object with the real
    // length follows, so 0x4F 0x13 claims INT64_MAX bytes of data and 0xAF 0x10 0xFF a list of
    // 255. The 16-byte integer holds 2^64, one more than UINT64_MAX.
    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"cyclic list", Assemble({{0xA1, 0x00}})},
        {"cycle through a map", Assemble({{0xD1, 0x01, 0x02}, {0x51, 'k'}, {0xA1, 0x00}})},
        {"key that is not a text", Assemble({{0xD1, 0x01, 0x02}, {0x10, 0x05}, {0x51, 'x'}})},
        {"reference to a missing object", Assemble({{0xA1, 0x05}})},
        {"top object outside the table", Assemble({{0x09}}, 3)},
        {"offset size 0", Assemble({{0x09}}, 0, 0)},
        {"unpaired surrogate", Assemble({{0x61, 0xD8, 0x00}})},
        {"integer past 64 bits", Assemble({{0x14, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0}})},
        {"set", Assemble({{0xC0}})},
        {"non-ASCII byte in an ASCII text", Assemble({{0x51, 0xE9}})},
        {"length past the end", Assemble({{0x4F, 0x13, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}})},
        {"list longer than its bytes", Assemble({{0xAF, 0x10, 0xFF}})},
        {"not a property list", Bytes(64, 'x')},
    };
    for (const auto& c : cases) {
        Value read;
        std::string error;
        EXPECT_FALSE(PropertyList::readBinary(c.bytes.data(), c.bytes.size(), read, error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
        // A failed read must not hand out the part it had already built.
        EXPECT_TRUE(read.isAbsent()) << c.name;
    }

    const Bytes good = PropertyList::writeBinary(EveryKind());
    // The trailer is found from the end of the data, so every shorter prefix of a good list has to
    // be refused, the empty one included.
    for (size_t size = 0; size < good.size(); ++size) {
        Value read;
        std::string error;
        EXPECT_FALSE(PropertyList::readBinary(good.data(), size, read, error)) << "cut at " << size;
    }
}

TEST(PropertyList, SharedObjectsAreReadOnce) {
    // A list holding the same inner list twice is a shared object, not a loop.
    const Bytes bytes = Assemble({{0xA2, 0x01, 0x01}, {0xA1, 0x02}, {0x51, 'z'}});
    Value read;
    std::string error;
    ASSERT_TRUE(PropertyList::readBinary(bytes.data(), bytes.size(), read, error)) << error;
    EXPECT_EQ(read, Value::array({Value::array({Value::string("z")}), Value::array({Value::string("z")})}));
}

// Python's plistlib reads what we write, and we read what it writes.
TEST(PropertyList, PythonAgrees) {
    if (!plattest::HavePython())
        GTEST_SKIP() << "no python3";
    const std::string path = "/tmp/plat-plist-" + std::to_string(getpid());
    const Value value = Value::dictionary({{"n", Value::fromLongLong(-7)},
                                           {"t", Value::string("gr\xC3\xBC\xC3\x9F" "e")},
                                           {"l", Value::array({Value::fromBool(true), Value::fromDouble(0.5)})},
                                           {"u", Value::fromUnsignedLongLong(UINT64_MAX)}});
    const Bytes ours = PropertyList::writeBinary(value);
    // The temporary stream is closed at the end of this statement, so the bytes are on disk before
    // Python opens the file.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(ours.data()), ours.size());
    std::string output;
    ASSERT_TRUE(plattest::RunPython("import plistlib,sys\nprint(plistlib.load(open(sys.argv[1],'rb')))\n", path, output));
    // Python prints a dictionary in the order it was filled, so this also fixes the order of keys
    // in our file: l, n, t, u, though they were given as n, t, l, u.
    EXPECT_EQ(output, "{'l': [True, 0.5], 'n': -7, 't': 'gr\xC3\xBC\xC3\x9F" "e', 'u': 18446744073709551615}");

    ASSERT_TRUE(plattest::RunPython("import plistlib,sys\n"
                                    "open(sys.argv[1],'wb').write(plistlib.dumps({'k': [1, 'x', b'\\x01', 2**64-1, -3],"
                                    " 'u': plistlib.UID(5)}, fmt=plistlib.FMT_BINARY))\n",
                                    path, output));
    std::ifstream file(path, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    const Bytes theirs((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    Value read;
    std::string error;
    ASSERT_TRUE(PropertyList::readBinary(theirs.data(), theirs.size(), read, error)) << error;
    EXPECT_EQ(read, Value::dictionary({{"k", Value::array({Value::fromLongLong(1), Value::string("x"), Value::data("\x01", 1),
                                                            Value::fromUnsignedLongLong(UINT64_MAX), Value::fromLongLong(-3)})},
                                       {"u", Value::uid(5)}}));
    std::remove(path.c_str());
}
