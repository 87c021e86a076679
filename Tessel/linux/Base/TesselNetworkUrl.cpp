// The class operations of TesselNetwork on URLs and query strings, its settings and status
// names.

#include "TesselNetwork.h"

#include "TesselBaseCore.h"
#include "TesselLog.h"
#include "TesselUtility.h"

#include <plat/Bundle.h>

#include <curl/curl.h>

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {

constexpr const char* kUrlTitle = "Network";

// Splits a URL with curl's own parser. The flags decide what passes: with 0 curl refuses a scheme
// it does not support, CURLU_NON_SUPPORT_SCHEME lets such schemes through, and CURLU_GUESS_SCHEME
// takes a text without a scheme. On failure the parts come back with valid unset.
TesselNetwork::UrlParts urlParts(const std::string& text, unsigned flags)
{
    TesselNetwork::UrlParts parts;
    CURLU* url = curl_url();
    if (!url)
        return parts;
    const auto part = [url](CURLUPart which) {
        char* text = nullptr;
        std::string result;
        // A part the URL does not have is an error code from curl, not an empty text, so it ends
        // up as "". A port is reported only when the URL spells it out, because CURLU_DEFAULT_PORT
        // is not asked for.
        if (curl_url_get(url, which, &text, 0) == CURLUE_OK && text)
            result = text;
        // The text is curl's allocation and must go back through curl_free, which accepts null, so
        // this runs for a missing part as well.
        curl_free(text);
        return result;
    };
    if (curl_url_set(url, CURLUPART_URL, text.c_str(), flags) == CURLUE_OK)
    {
        parts.valid = true;
        parts.scheme = part(CURLUPART_SCHEME);
        parts.host = part(CURLUPART_HOST);
        parts.port = part(CURLUPART_PORT);
        parts.path = part(CURLUPART_PATH);
        parts.query = part(CURLUPART_QUERY);
    }
    curl_url_cleanup(url);
    return parts;
}

// A value as it stands in a query: texts as they are, numbers in decimal.
std::string plainText(const plat::Value& value)
{
    if (value.isString())
        return value.asString();
    if (!value.isNumber())
        return value.description();
    // 64 characters hold the longest results: 20 digits for a 64-bit integer, 24 characters for a
    // double in its shortest exact form. std::to_chars ignores the locale, so the decimal point
    // stays a point, and it writes no terminating zero, which is why the string is built from the
    // end pointer.
    char buffer[64];
    std::to_chars_result written{};
    switch (value.typeCode())
    {
    case 'f':
    case 'd': written = std::to_chars(buffer, buffer + sizeof buffer, value.asDouble()); break;
    // The capital type codes are the unsigned ones. They are read as unsigned 64-bit so that a
    // value above the signed maximum does not come out negative; the remaining integer codes fall
    // to the signed default.
    case 'C':
    case 'S':
    case 'I':
    case 'L':
    case 'Q': written = std::to_chars(buffer, buffer + sizeof buffer, value.asUInt64()); break;
    default: written = std::to_chars(buffer, buffer + sizeof buffer, value.asInt64()); break;
    }
    return std::string(buffer, written.ptr);
}

// The value of one hex digit in either case, -1 for any other character: 'b' gives 98 - 97 + 10 =
// 11.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The text with its "%XX" escapes decoded; the text as it came when the escapes are broken or
// the result is not UTF-8.
std::string unescape(const std::string& text)
{
    std::string result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] != '%')
        {
            result += text[i];
            continue;
        }
        // An escape needs two characters after the '%'. In "%41" (size 3) index 0 + 2 is still
        // inside and the byte is 4 * 16 + 1 = 65, 'A'; in "%4" it is not, both digits become -1
        // and the whole text is returned undecoded.
        const int high = i + 2 < text.size() ? hexDigit(text[i + 1]) : -1;
        const int low = i + 2 < text.size() ? hexDigit(text[i + 2]) : -1;
        if (high < 0 || low < 0)
            return text;
        result += static_cast<char>(high * 16 + low);
        // Skips the two digits; the loop's own step then leaves the last one behind.
        i += 2;
    }
    // Decoding can produce any bytes: "%FF" is a well-formed escape, but its byte never occurs in
    // UTF-8, so the caller gets "%FF" back as text.
    return plat::Value::isValidUtf8(result) ? result : text;
}

// Lets a path be appended to a setting whether or not it was written with a slash at its end;
// several slashes go at once.
std::string trimTrailingSlashes(std::string url)
{
    while (!url.empty() && url.back() == '/')
        url.pop_back();
    return url;
}

// A URL setting: "" when unset; "" with an error line when it is not an https URL.
std::string urlSetting(const plat::Value& value, const char* key)
{
    if (!TesselUtility::validString(value))
        return {};
    if (!TesselNetwork::isAcceptedUrl(value.asString()))
    {
        TesselLog::shared().writeTitle(TesselLogLevel::kError, kUrlTitle, "Setting %s is not an https URL; ignored.", key);
        return {};
    }
    return trimTrailingSlashes(value.asString());
}

} // namespace

std::shared_ptr<TesselNetwork> TesselNetwork::getComponent()
{
    return TesselBase::getComponentAs<TesselNetwork>(kComponentId);
}

// The default also covers numbers outside the enumeration, since the status arrives as a plain
// integer.
std::string TesselNetwork::stringFromTesselNetworkStatus(int32_t status)
{
    switch (status)
    {
    case kStatusUnknown: return "TESSEL_NETWORK_UNKNOWN";
    case kStatusNone: return "TESSEL_NETWORK_NONE";
    case kStatusDead: return "TESSEL_NETWORK_DEAD";
    case kStatusOk: return "TESSEL_NETWORK_OK";
    default: return "<unknown enum value>";
    }
}

// Percent-encodes byte by byte, leaving only the unreserved characters of RFC 3986. A space
// becomes "%20", not "+", and a character of several UTF-8 bytes becomes several escapes: "é"
// gives "%C3%A9".
std::string TesselNetwork::escape(const std::string& text)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string result;
    result.reserve(text.size());
    for (const char c : text)
    {
        // Plain char may be signed; without the cast a byte such as 0xC3 would be negative and
        // index kHex out of range. As 195 it gives 195 >> 4 = 12, 'C', and 195 & 15 = 3, '3'.
        const auto byte = static_cast<unsigned char>(c);
        const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
                                byte == '-' || byte == '.' || byte == '_' || byte == '~';
        if (unreserved)
        {
            result += c;
            continue;
        }
        result += '%';
        result += kHex[byte >> 4];
        result += kHex[byte & 0x0F];
    }
    return result;
}

// Builds "name=value" pairs joined by "&", with both sides escaped. An array repeats its name for
// each element: "ids" with 1 and 2 gives "ids=1&ids=2", and an empty array adds nothing. Entries
// with an empty key or without a value are skipped with a warning. No dictionary or an empty one
// gives an absent value, which generateURL tells apart from a string.
plat::Value TesselNetwork::generateParameterString(const plat::Value& parameters)
{
    TesselLog& log = TesselLog::shared();
    log.traceSource(TesselLogLevel::kVerbose, {nullptr, &typeid(TesselNetwork)});
    if (!parameters.isDictionary() || parameters.asDictionary().empty())
        return plat::Value();
    std::string query;
    for (const auto& [key, value] : parameters.asDictionary())
    {
        if (key.empty())
        {
            log.writeTitle(TesselLogLevel::kWarn, kUrlTitle, "URL parameters dictionary contains invalid key.");
            continue;
        }
        if (value.isAbsent() || value.isNull())
        {
            log.writeTitle(TesselLogLevel::kWarn, kUrlTitle, "URL parameters dictionary contains invalid value.");
            continue;
        }
        const std::string name = escape(key);
        if (value.isArray())
        {
            for (const plat::Value& element : value.asArray())
                query += name + "=" + escape(plainText(element)) + "&";
        }
        else
        {
            query += name + "=" + escape(plainText(value)) + "&";
        }
    }
    // Each pair was written with a "&" behind it, so the last one is dropped. The check is needed
    // because pop_back on an empty string is undefined.
    if (!query.empty())
        query.pop_back();
    return plat::Value::string(query);
}

plat::Value TesselNetwork::generateURL(const std::string& base, const plat::Value& parameters)
{
    TesselLog& log = TesselLog::shared();
    log.traceSource(TesselLogLevel::kVerbose, {nullptr, &typeid(TesselNetwork)});
    if (base.empty())
    {
        log.writeTitle(TesselLogLevel::kWarn, kUrlTitle, "Base url is blank, return nil");
        return plat::Value();
    }
    const plat::Value query = generateParameterString(parameters);
    std::string text = base;
    if (query.isString())
    {
        text += "?" + query.asString();
        log.writeTitle(TesselLogLevel::kVerbose, kUrlTitle, "Generated URL = %s", TesselUtility::redactedUrl(text).c_str());
    }
    else
    {
        log.writeTitle(TesselLogLevel::kWarn, kUrlTitle, "Generated URL with only base url = %s", TesselUtility::redactedUrl(text).c_str());
    }
    // The parse only decides whether the text is a URL; what is returned is the text as joined,
    // not curl's rewriting of it. Schemes unknown to curl are accepted here, unlike in
    // isAcceptedUrl, but a base without any scheme is refused.
    if (!urlParts(text, CURLU_NON_SUPPORT_SCHEME).valid)
        return plat::Value();
    return plat::Value::string(text);
}

// Reads the query from left to right. Values are unescaped, names are kept as written, and a name
// that comes twice keeps its last value. "a=1&b=%20&c" gives a: "1", b: " " and c: "". Each pass
// consumes at least a name character, a '=' or a '&', so the loop ends.
plat::Value::Dictionary TesselNetwork::parseParameterString(const std::string& query)
{
    TesselLog& log = TesselLog::shared();
    log.traceSource(TesselLogLevel::kVerbose, {nullptr, &typeid(TesselNetwork)});
    log.writeTitle(TesselLogLevel::kVerbose, kUrlTitle, "Query Dictionary:");
    plat::Value::Dictionary result;
    size_t at = 0;
    while (at < query.size())
    {
        // Without a further separator find_first_of returns npos, the largest size_t, and the
        // minimum turns that into the end of the query.
        const size_t nameEnd = std::min(query.find_first_of("=&", at), query.size());
        const std::string name = query.substr(at, nameEnd - at);
        at = nameEnd;
        std::string value;
        if (at < query.size() && query[at] == '=')
        {
            ++at;
            const size_t valueEnd = std::min(query.find_first_of("=&", at), query.size());
            value = unescape(query.substr(at, valueEnd - at));
            at = valueEnd;
        }
        log.writeTitle(TesselLogLevel::kVerbose, kUrlTitle, "[%s] => %s", name.c_str(), value.c_str());
        result[name] = plat::Value::string(value);
        if (at < query.size() && query[at] == '&')
            ++at;
    }
    return result;
}

// Cuts the text at its first '?' and the first '#' after that, without checking that it is a URL.
// A text without a '?' is its own base_url and gets neither "params" nor "anchor". Anything but a
// string gives an absent value.
plat::Value TesselNetwork::parseURL(const plat::Value& url)
{
    TesselLog& log = TesselLog::shared();
    log.traceSource(TesselLogLevel::kVerbose, {nullptr, &typeid(TesselNetwork)});
    if (!url.isString())
        return plat::Value();
    const std::string& text = url.asString();
    log.writeTitle(TesselLogLevel::kVerbose, kUrlTitle, "Parsing URL %s", TesselUtility::redactedUrl(text).c_str());
    plat::Value::Dictionary result{{"url", url}};
    const size_t question = text.find('?');
    if (question == std::string::npos)
    {
        result["base_url"] = url;
        return plat::Value::dictionary(std::move(result));
    }
    result["base_url"] = plat::Value::string(text.substr(0, question));
    const size_t hash = text.find('#', question + 1);
    // In "p?x=1#t" the '?' is at 1 and the '#' at 5, so the query starts at 2 and has 5 - 1 - 1 =
    // 3 characters, "x=1".
    const std::string query = text.substr(question + 1, hash == std::string::npos ? std::string::npos : hash - question - 1);
    if (hash != std::string::npos)
        result["anchor"] = plat::Value::string(text.substr(hash + 1));
    result["params"] = plat::Value::dictionary(parseParameterString(query));
    return plat::Value::dictionary(std::move(result));
}

// Takes the first usable variable in the order listed. One that is unset, empty or does not parse
// to a host does not end the search; the next is tried.
plat::Value TesselNetwork::getHttpProxy()
{
    TesselLog::shared().traceSource(TesselLogLevel::kVerbose, {nullptr, &typeid(TesselNetwork)});
    for (const char* variable : {"https_proxy", "HTTPS_PROXY", "http_proxy", "HTTP_PROXY"})
    {
        const char* setting = std::getenv(variable);
        if (!setting || !*setting)
            continue;
        // Proxy settings are often written as a bare host and port, so the scheme may be guessed,
        // and schemes curl's URL parser does not support pass too. The result keeps only host and
        // port; scheme, user and password are left out.
        const UrlParts parts = urlParts(setting, CURLU_GUESS_SCHEME | CURLU_NON_SUPPORT_SCHEME);
        if (!parts.valid || parts.host.empty())
            continue;
        return plat::Value::string(parts.port.empty() ? parts.host : parts.host + ":" + parts.port);
    }
    return plat::Value();
}

TesselNetwork::UrlParts TesselNetwork::splitURL(const std::string& url)
{
    return urlParts(url, CURLU_NON_SUPPORT_SCHEME);
}

// Nothing is guessed here: a text without a scheme does not parse and is refused, as is any scheme
// but https.
bool TesselNetwork::isAcceptedUrl(const std::string& url)
{
    const UrlParts parts = urlParts(url, 0);
    return parts.valid && parts.scheme == "https" && !parts.host.empty();
}

std::shared_ptr<TesselNetworkConnectionHandle> TesselNetwork::sendGetRequest(const std::string& url, Completion completion)
{
    // No method is set here; the request keeps the one requestWithURL gives it.
    return sendRequest(TesselHttpRequest::requestWithURL(url), std::move(completion));
}

std::shared_ptr<TesselNetworkConnectionHandle> TesselNetwork::sendPostRequest(const std::string& url, plat::Value::Bytes data,
                                                                              Completion completion)
{
    auto request = TesselHttpRequest::requestWithURL(url);
    request->setMethod(TesselHttpRequest::kPost);
    request->setData(std::move(data));
    return sendRequest(request, std::move(completion));
}

std::shared_ptr<TesselNetworkConnectionHandle> TesselNetwork::sendDeleteRequest(const std::string& url, Completion completion)
{
    auto request = TesselHttpRequest::requestWithURL(url);
    request->setMethod(TesselHttpRequest::kDelete);
    return sendRequest(request, std::move(completion));
}

// Settings

std::string TesselNetworkSettings::directorUrl(const std::string& environmentName)
{
    // The setting is either one URL for all environments or a dictionary with a URL for each
    // environment name.
    const plat::Value setting = plat::Bundle::infoValue(kDirectorUrlKey);
    if (setting.isDictionary())
    {
        // Any name other than "int" and "stage", an empty one included, reads the "live" entry.
        const std::string name = environmentName == "int" || environmentName == "stage" ? environmentName : "live";
        return urlSetting(setting[name], kDirectorUrlKey);
    }
    return urlSetting(setting, kDirectorUrlKey);
}

TesselNetworkSettings TesselNetworkSettings::load(int configuration)
{
    TesselNetworkSettings settings;
    const plat::Value info = plat::Bundle::infoDictionary();
    settings.probeUrl = urlSetting(info[kProbeUrlKey], kProbeUrlKey);
    // An explicit probe URL wins. One that urlSetting rejects counts as unset, so the director URL
    // with the probe path takes its place; without either, probeUrl stays empty.
    if (settings.probeUrl.empty())
    {
        const std::string director = directorUrl(TesselBase::configurationToName(configuration));
        if (!director.empty())
            settings.probeUrl = director + kProbePath;
    }
    settings.fallbackProbeUrl = urlSetting(info[kFallbackProbeUrlKey], kFallbackProbeUrlKey);
    if (TesselUtility::validString(info[kCAFileKey]))
        settings.caFile = info[kCAFileKey].asString();
    const plat::Value& timeout = info[kTimeoutKey];
    // Zero, negative, infinite and NaN timeouts are ignored and leave the default of the settings
    // object in place.
    if (timeout.isNumber() && std::isfinite(timeout.asDouble()) && timeout.asDouble() > 0.0)
        settings.timeout = timeout.asDouble();
    return settings;
}
