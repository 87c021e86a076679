#include "TesselCommunicationLog.h"

#include <json/json.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace TesselCommunicationLog {

namespace {

const char* const kCredentialNames[] = {
    "aut",         "clientsecret",  "anonusrtok",          "encryptedtoken", "password",   "accesstoken",
    "refreshtoken", "authorization", "proxy-authorization", "cookie",         "set-cookie",
};

std::string lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Deep enough for any answer of the backend; deeper text stays as it came.
constexpr unsigned kMaxJsonDepth = 64;

bool parseJson(const std::string& text, Json::Value& json)
{
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    builder["stackLimit"] = kMaxJsonDepth;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string error;
    return reader->parse(text.data(), text.data() + text.size(), &json, &error) && (json.isObject() || json.isArray());
}

// True when a member was masked.
bool maskMembers(Json::Value& json)
{
    bool masked = false;
    if (json.isObject())
    {
        for (const std::string& name : json.getMemberNames())
        {
            if (isCredentialName(name))
            {
                json[name] = kMask;
                masked = true;
            }
            else
            {
                masked = maskMembers(json[name]) || masked;
            }
        }
    }
    else if (json.isArray())
    {
        for (Json::Value& item : json)
            masked = maskMembers(item) || masked;
    }
    return masked;
}

std::string writeJson(const Json::Value& json, bool pretty)
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = pretty ? "  " : "";
    builder["emitUTF8"] = false;
    std::string text = Json::writeString(builder, json);
    // The writer leaves "/" alone; the log's JSON escapes it, as the platform's writer does.
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text)
    {
        if (c == '/')
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}

// The body as it is logged: masked and, when its type says JSON, pretty-printed.
std::string bodyForLog(const std::string& body, bool countsAsJson)
{
    Json::Value json;
    if (!parseJson(body, json))
        return body;
    const bool masked = maskMembers(json);
    if (countsAsJson)
        return writeJson(json, true);
    return masked ? writeJson(json, false) : body;
}

} // namespace

bool isCredentialName(const std::string& name)
{
    const std::string lower = lowered(name);
    return std::find(std::begin(kCredentialNames), std::end(kCredentialNames), lower) != std::end(kCredentialNames);
}

std::string maskedUrl(const std::string& url)
{
    const size_t question = url.find('?');
    if (question == std::string::npos)
        return url;
    const size_t hash = url.find('#', question);
    const size_t end = hash == std::string::npos ? url.size() : hash;
    std::string result = url.substr(0, question + 1);
    size_t at = question + 1;
    while (at <= end)
    {
        const size_t next = std::min(url.find('&', at), end);
        const std::string pair = url.substr(at, next - at);
        const size_t equals = pair.find('=');
        const std::string name = pair.substr(0, equals);
        if (equals != std::string::npos && isCredentialName(name))
            result += name + "=" + kMask;
        else
            result += pair;
        if (next < end)
            result += '&';
        at = next + 1;
    }
    if (hash != std::string::npos)
        result += url.substr(hash);
    return result;
}

std::string beautifyJSONString(const std::string& text)
{
    Json::Value json;
    return parseJson(text, json) ? writeJson(json, true) : text;
}

std::string generateHttpHeaderAndBodyLogString(const std::string& prefix, const TesselHttpRequest::Headers& headers,
                                               const std::optional<std::string>& body)
{
    std::string text;
    bool countsAsJson = false;
    for (const auto& [name, value] : headers)
    {
        text += prefix + " HEADER: " + name + " VALUE: " + (isCredentialName(name) ? std::string(kMask) : value) + "\n";
        if (name == "Content-Type" &&
            (value.find("application/json") != std::string::npos || value.find("text/json") != std::string::npos))
            countsAsJson = true;
    }
    if (body)
        text += prefix + " BODY: \n" + bodyForLog(*body, countsAsJson) + "\n";
    return text;
}

std::string bodyText(const plat::Value::Bytes& body)
{
    const std::string text(body.begin(), body.end());
    return text.empty() || !plat::Value::isValidUtf8(text) ? kUnreadableBody : text;
}

std::string prepareRequestLog(const TesselHttpRequest& request)
{
    std::optional<std::string> body;
    if (!request.data().empty())
        body = bodyText(request.data());
    else if (request.methodText() == "POST" || request.methodText() == "PUT")
        body = kEmptyBody;
    std::string text;
    text.reserve(request.data().size() + 2048);
    text += "REQUEST: " + request.methodText() + " " + maskedUrl(request.url()) + "\n";
    text += generateHttpHeaderAndBodyLogString("REQ", request.headers(), body);
    return text;
}

} // namespace TesselCommunicationLog
