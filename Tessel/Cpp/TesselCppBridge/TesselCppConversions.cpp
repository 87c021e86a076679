#include "TesselCppConversions.h"

#include "TesselCppError.h"
#include "TesselError.h"

#include <cstdio>
#include <cstring>

namespace Korv {
namespace Tessel {

namespace {

// The platform's system console of this platform.
void console(const char* format, const char* argument)
{
    std::fprintf(stderr, format, argument);
    std::fputc('\n', stderr);
}

} // namespace

std::string convert(const plat::Value& string)
{
    const std::string& text = string.asString();
    return text.substr(0, std::strlen(text.c_str()));
}

plat::Value convert(const std::map<std::string, std::string>& map)
{
    plat::Value::Dictionary entries;
    for (const auto& [key, value] : map)
    {
        const plat::Value platformKey = plat::Value::string(key);
        const plat::Value platformValue = plat::Value::string(value);
        if (platformKey.isAbsent() || platformValue.isAbsent())
        {
            console("Conversion of %s skipped: not UTF-8 text.", "a map entry");
            continue;
        }
        entries[key] = platformValue;
    }
    return plat::Value::dictionary(std::move(entries));
}

Json::Value convertNumber(const plat::Value& number)
{
    if (!number.isNumber())
        return Json::Value();
    const char code = number.typeCode();
    switch (code)
    {
    case 'i':
    case 'c':
    case 's':
    case 'C':
    case 'S': return Json::Value(static_cast<Json::Int>(number.asInt64()));
    case 'd':
    case 'f': return Json::Value(number.asDouble());
    case 'I': return Json::Value(static_cast<Json::UInt>(number.asUInt64()));
    case 'q': return Json::Value(static_cast<Json::Int64>(number.asInt64()));
    case 'B': return Json::Value(number.asBool());
    case 'Q': return Json::Value(static_cast<Json::UInt64>(number.asUInt64()));
    default: {
        const char text[2] = {code, 0};
        console("Invalid number type: %s", text);
        return Json::Value();
    }
    }
}

Json::Value convertDictionary(const plat::Value& dictionary)
{
    Json::Value result(Json::objectValue);
    for (const auto& [key, value] : dictionary.asDictionary())
        result[key] = convert<Json::Value>(value);
    return result;
}

Json::Value convertArray(const plat::Value& array)
{
    Json::Value result(Json::arrayValue);
    const plat::Value::Array& items = array.asArray();
    result.resize(static_cast<Json::ArrayIndex>(items.size()));
    for (size_t i = 0; i < items.size(); ++i)
        result[static_cast<Json::ArrayIndex>(i)] = convert<Json::Value>(items[i]);
    return result;
}

Json::Value convertJson(const plat::Value& error)
{
    if (!error.isError())
        return Json::Value();
    Json::Value result(Json::objectValue);
    result["domain"] = error.errorDomain();
    result["code"] = static_cast<Json::Int>(error.errorCode());
    const plat::Value& cause = error[::TesselError::kCauseKey];
    if (!cause.isAbsent())
        result["cause"] = convertJson(cause);
    const plat::Value& reason = error[::TesselError::kReasonKey];
    if (!reason.isAbsent())
        result["reason"] = reason.asString();
    return result;
}

template <>
Json::Value convert<Json::Value>(const plat::Value& object)
{
    switch (object.kind())
    {
    case plat::Value::Kind::Absent:
    case plat::Value::Kind::Null: return Json::Value();
    case plat::Value::Kind::String: return Json::Value(object.asString());
    case plat::Value::Kind::Array: return convertArray(object);
    case plat::Value::Kind::Dictionary: return convertDictionary(object);
    case plat::Value::Kind::Number: return convertNumber(object);
    case plat::Value::Kind::Error: return convertJson(object);
    case plat::Value::Kind::Data:
        return Json::Value(base64StringFromData({object.asData().data(), object.asData().size()}));
    default:
        console("Conversion from %s to Json::Value not supported.", object.frameworkClassName().c_str());
        return Json::Value();
    }
}

Base::TesselCppError convertError(const plat::Value& error)
{
    if (!error.isError())
        return Base::TesselCppError();
    return Base::TesselCppError(std::make_shared<Base::TesselCppErrorBridge>(Base::TesselCppErrorBridge{error}));
}

std::string base64StringFromData(const TesselCppData& data)
{
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const auto* bytes = static_cast<const uint8_t*>(data.bytes);
    std::string text;
    if (!bytes)
        return text;
    text.reserve((data.length + 2) / 3 * 4);
    for (size_t i = 0; i < data.length; i += 3)
    {
        const size_t left = data.length - i;
        const uint32_t group = (uint32_t(bytes[i]) << 16) | (left > 1 ? uint32_t(bytes[i + 1]) << 8 : 0) |
                               (left > 2 ? uint32_t(bytes[i + 2]) : 0);
        text += kAlphabet[(group >> 18) & 0x3F];
        text += kAlphabet[(group >> 12) & 0x3F];
        text += left > 1 ? kAlphabet[(group >> 6) & 0x3F] : '=';
        text += left > 2 ? kAlphabet[group & 0x3F] : '=';
    }
    return text;
}

} // namespace Tessel
} // namespace Korv
