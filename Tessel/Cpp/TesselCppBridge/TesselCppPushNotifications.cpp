/*
 * Logs each answer of the push connection, turns the body into text and passes it with the status
 * to the matching callback, for the two callback types instantiated at the end.
 */
#include "TesselCppPushNotifications.h"

#include <cinttypes>
#include <cstdio>
#include <string>

namespace Korv {
namespace Tessel {
namespace Base {

namespace {

std::string bodyText(const plat::Value::Bytes& data)
{
    std::string text(data.begin(), data.end());
    return plat::Value::isValidUtf8(text) ? text : std::string();
}

} // namespace

template <class Callback>
void PNDelegate<Callback>::answer(const char* line, const plat::Value::Bytes& data, int statusCode, const Callback& callback)
{
    std::fprintf(stderr, "%s: (%zu bytes, not logged)\n", line, data.size());
    // The text is a temporary that dies after this call, so a callback must copy what it keeps.
    if (callback)
        callback(statusCode, bodyText(data).c_str());
}

template <class Callback>
void PNDelegate<Callback>::connectionError(const plat::Value& error)
{
    std::fprintf(stderr, "Push Notification Connection Error: %s(%" PRId64 ")\n", error.errorDomain().c_str(),
                 error.errorCode());
    const plat::Value& body = error["responseBody"];
    // The response may be bytes or a string; an error without one gives "".
    const std::string text = body.isData() ? bodyText(body.asData()) : body.asString();
    if (m_error)
        m_error(0, text.c_str());
}

template class PNDelegate<fastdelegate::FastDelegate<void(int, char const*)>>;
template class PNDelegate<std::function<void(int, char const*)>>;

} // namespace Base
} // namespace Tessel
} // namespace Korv
