#pragma once
// Record files ("BINX") from a readable JSON description (the shape is described in
// README.md): types with named, typed fields, records with values by field name, nested or
// listed, and named roots. Field offsets, array placement, string and record ids are worked
// out here; the bytes, checksums and chunk framing come from the engine's record-file builder.

#include <json/value.h>

#include <cstdint>
#include <string>
#include <vector>

namespace binxtool {

// The file bytes of a description. includeDirectory is where "include" paths start (the
// description's own folder). False, with a message naming the place in the description,
// when it is malformed or names something that is not there.
bool JsonToRecordFile(const Json::Value& json, const std::string& includeDirectory, std::vector<uint8_t>& file,
                      std::string& error);

} // namespace binxtool
