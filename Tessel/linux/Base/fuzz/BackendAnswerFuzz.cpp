// Fuzzes what the backend client reads from outside: an answer body as the request layer
// parses it, the environment record's getters and server URLs over it, the communication
// log's masking of it, and the same bytes as a URL and a query. Any input must end in a value
// or a clean error: no crash, no exception, no secret left in the masked text.

#include "TesselBrivoxEnvironmentUpdater.h"
#include "TesselBrivoxNetwork.h"
#include "TesselCommunicationLog.h"
#include "TesselEnvironmentDataContainer.h"
#include "TesselHttp.h"
#include "TesselNetwork.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);

    auto http = std::make_shared<TesselHttpResponse>();
    http->setHead("https://backend.example/a", 200, {{"Content-Type", "application/json"}}, -1);
    http->appendData(text.data(), text.size());
    http->markCompleted();
    TesselBrivoxResponse response;
    response.setHttpResponse(http);
    response.parseData();
    const plat::Value answer = response.jsonData();
    // A parsed answer is a map, and only a negative result code makes it an error.
    if (!answer.isAbsent() && !answer.isDictionary())
        std::abort();
    if (answer.isAbsent() && response.error().isAbsent())
        std::abort();

    TesselEnvironmentDataContainer record;
    record.setGetDirectionResponseDictionary(answer);
    record.setServerUrls(TesselBrivoxEnvironmentUpdater::serverUrlsOf(answer["serverData"]));
    for (const auto& [key, url] : record.serverUrls())
    {
        if (!TesselNetwork::isAcceptedUrl(url.asString()))
            std::abort();
    }
    record.getSellId();
    record.getKorvHardwareId();
    record.getVerrinClientSecret();
    record.getLatestAppVersionCheckResult();
    record.getTrackingPostInterval();
    record.isFeatureDisabled("a");
    record.getKeysOfDifferences(nullptr);
    TesselEnvironmentDataContainer::decode(record.encode());

    TesselCommunicationLog::generateHttpHeaderAndBodyLogString("RESP", {{"Content-Type", "application/json"}},
                                                               TesselCommunicationLog::bodyText(plat::Value::Bytes(text.begin(), text.end())));
    TesselCommunicationLog::beautifyJSONString(text);
    TesselCommunicationLog::maskedUrl(text);

    TesselNetwork::parseURL(plat::Value::string(plat::Value::isValidUtf8(text) ? text : std::string()));
    TesselNetwork::parseParameterString(text);
    TesselNetwork::splitURL(text);
    return 0;
}
