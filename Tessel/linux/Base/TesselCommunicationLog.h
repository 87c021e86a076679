#pragma once
// The texts of the HTTP communication log: every exchange's request when it starts and
// request and response together when it ends, written to the services log at the debug
// level, but only built while the log lets verbose lines through.
//
// Credentials never reach these texts: the values of headers, URL query parameters and JSON
// members whose names are credentials (compared without regard to case: "aut",
// "clientSecret", "anonUsrTok", "encryptedToken", "password", "accessToken", "refreshToken",
// "Authorization", "Proxy-Authorization", "Cookie", "Set-Cookie") are replaced by kMask.
// A body that holds JSON is masked member by member even when its type does not say JSON.

#include "TesselHttp.h"

#include <optional>
#include <string>

namespace TesselCommunicationLog {

constexpr const char* kMask = "<-- MASKED -->";
constexpr const char* kEmptyBody = "<-- EMPTY -->";
constexpr const char* kUnreadableBody = "<-- UNREADABLE -->";
constexpr const char* kFileBody = "<-- FILE -->";

bool isCredentialName(const std::string& name);
// The URL with the values of credential query parameters masked.
std::string maskedUrl(const std::string& url);
// A JSON object or array pretty-printed (non-ASCII as \u escapes, "/" escaped); the text as
// it came otherwise.
std::string beautifyJSONString(const std::string& text);
// "<prefix> HEADER: <name> VALUE: <value>\n" for each header, then, with a body,
// "<prefix> BODY: \n<body>\n" (pretty-printed when the "Content-Type" says JSON).
std::string generateHttpHeaderAndBodyLogString(const std::string& prefix, const TesselHttpRequest::Headers& headers,
                                               const std::optional<std::string>& body);
// The body as log text: its UTF-8 text, kUnreadableBody when it is not UTF-8 or empty.
std::string bodyText(const plat::Value::Bytes& body);
// The request part: "REQUEST: <method> <url>\n", the request's header lines and its body
// (kEmptyBody for a POST or PUT without one; no body section for other methods without one).
std::string prepareRequestLog(const TesselHttpRequest& request);

} // namespace TesselCommunicationLog
