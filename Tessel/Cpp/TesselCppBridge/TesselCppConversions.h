#pragma once
// The bridge between the services SDK's platform objects and the game's side: 8-bit UTF-8
// strings, string maps and JSON values (JsonCpp's, used here as Korv::Tessel::Json::Value).
// Numbers become JSON by their type code: "c" (a char, even one holding a truth value) is an
// int; only "B" is a boolean. Objects JSON cannot hold (dates, records) and unknown type codes
// write a line on standard error and become null. Pure functions; any thread.

#include <plat/Value.h>

#include <json/value.h>

#include <cstddef>
#include <map>
#include <string>

namespace Korv {
namespace Tessel {

namespace Json = ::Json;

// A read-only view of bytes.
struct TesselCppData
{
    const void* bytes = nullptr;
    size_t length = 0;
};

namespace Base {
class TesselCppError;
}

// A platform string's UTF-8 text up to its first zero byte; "" for anything else.
std::string convert(const plat::Value& string);
// A map of platform strings; an entry whose key or value is not UTF-8 is left out (with a
// line on standard error).
plat::Value convert(const std::map<std::string, std::string>& map);
// The object by its kind: text, list, map, number, error, bytes (Base64 text), null.
template <class T>
T convert(const plat::Value& object);
template <>
Json::Value convert<Json::Value>(const plat::Value& object);
// A map (an empty object for anything else), a list (an empty array for anything else), a
// number (null for anything else).
Json::Value convertDictionary(const plat::Value& dictionary);
Json::Value convertArray(const plat::Value& array);
Json::Value convertNumber(const plat::Value& number);
// {"domain", "code", "cause" (nested), "reason"}; null for anything but an error.
Json::Value convertJson(const plat::Value& error);
Base::TesselCppError convertError(const plat::Value& error);
// Standard Base64 with "=" padding and no line breaks.
std::string base64StringFromData(const TesselCppData& data);

} // namespace Tessel
} // namespace Korv
