/*
 * Builds an in-memory database whose root refers to one object holding an array of id and text
 * objects, and returns its saved form for a test to write to disk. Pairs go in unchecked and in
 * the given order, so a caller can plant a duplicate or an empty id.
 */
#pragma once
// Test helper: the bytes of a string table file holding the pairs (id, text).

#include "zo/StringOutputStream.h"
#include "zo/serialization/Database.h"
#include "zo/serialization/Handles.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace zo {
namespace test {

inline std::string TableBytes(const std::vector<std::pair<const char16_t*, const char16_t*>>& pairs)
{
    using namespace serialization;
    Database db;
    Object data = db.CreateObject();
    Array list = db.CreateArray(FieldType{PrimitiveType::ObjectRef}, int(pairs.size()));
    for (size_t i = 0; i < pairs.size(); ++i)
    {
        Object pair = db.CreateObject();
        pair.Set<String>(u"stringid", pairs[i].first);
        pair.Set<String>(u"string", pairs[i].second);
        list.Set<Object>(int(i), pair);
    }
    data.Set<Array>(u"stringpairs", list);
    db.GetRoot().Set<Object>(u"stringdata", data);
    StringOutputStream out;
    // EXPECT and not ASSERT: a failing ASSERT returns without a value, which a function returning
    // a string cannot do.
    EXPECT_TRUE(db.Save(out));
    return out.bytes;
}

} // namespace test
} // namespace zo
