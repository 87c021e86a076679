#pragma once
// Shared by the tools' tests: a JSON description from text, failing the test when it does not
// parse.

#include <gtest/gtest.h>
#include <json/json.h>

#include <sstream>
#include <string>

namespace tooltest {

inline Json::Value Parse(const std::string& text)
{
    Json::Value json;
    Json::CharReaderBuilder reader;
    std::string error;
    std::istringstream in(text);
    EXPECT_TRUE(Json::parseFromStream(reader, in, &json, &error)) << error;
    return json;
}

} // namespace tooltest
