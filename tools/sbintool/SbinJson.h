#pragma once
// Object databases as readable JSON and back (the shape is described in README.md). Object
// indexes are kept: objects[i] becomes object i, so references read the same both ways.

#include <json/value.h>

#include <string>

namespace zo {
namespace serialization {
class Database;
}
} // namespace zo

namespace sbintool {

// Fills a new database (one holding only its empty root) from a description. False, with a
// message in error, when the description is malformed or names something that is not there.
bool JsonToDatabase(const Json::Value& json, zo::serialization::Database& db, std::string& error);

// Describes every struct, enum and object of a database.
Json::Value DatabaseToJson(zo::serialization::Database& db);

} // namespace sbintool
