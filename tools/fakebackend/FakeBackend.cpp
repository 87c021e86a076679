/*
 * Answers HTTPS requests on the loopback address with scripted or built-in replies, and keeps a
 * record of the requests it receives. start() opens the listener and an accept thread, and each
 * accepted connection gets a thread running serve(), which reads requests one after another, lets
 * answerFor() record them and pick the reply, then applies its gate, delay, drop, chunking or
 * dripping. One mutex guards the recorded requests, scripts, open gates, connections and id
 * counter. Waiting threads sleep on a condition variable tied to that mutex, so that openGate()
 * and stop() can wake them.
 */
#include "FakeBackend.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl/ssl_stream.hpp>
#include <json/json.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>

namespace fakebackend {

namespace asio = boost::asio;
namespace http = boost::beast::http;
using tcp = asio::ip::tcp;

namespace {

// A larger body makes the read in serve() throw, which ends the connection without an answer and
// without recording the request.
constexpr size_t kMaxRequestBody = 16 * 1024 * 1024;
constexpr size_t kChunkSize = 64 * 1024;

// The value of one hex digit in either case, so 'b' and 'B' both give 11. Anything else gives -1,
// which percentDecoded() uses to tell a real escape from a stray percent sign.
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

// Turns %XX into the byte it stands for: "%41b" gives 4 * 16 + 1 = 65, so "Ab". A percent sign
// without two hex digits behind it is copied as it is, so "100%" and "%zz" come out unchanged. A
// plus sign is not turned into a space.
std::string percentDecoded(const std::string& text)
{
    std::string result;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '%' && i + 2 < text.size() && hexDigit(text[i + 1]) >= 0 && hexDigit(text[i + 2]) >= 0)
        {
            result += static_cast<char>(hexDigit(text[i + 1]) * 16 + hexDigit(text[i + 2]));
            i += 2;
        }
        else
        {
            result += text[i];
        }
    }
    return result;
}

// Splits first and decodes afterwards, so an escaped %26 or %3D inside a value does not act as a
// separator. "a=1&b" gives a = "1" and b = "". Empty pairs are skipped, and a repeated name keeps
// its last value.
std::map<std::string, std::string> decodedQuery(const std::string& query)
{
    std::map<std::string, std::string> result;
    size_t at = 0;
    while (at < query.size())
    {
        // With no further '&', find() returns npos and the minimum becomes the end of the text.
        // The step to end + 1 then passes the size and ends the loop.
        const size_t end = std::min(query.find('&', at), query.size());
        const std::string pair = query.substr(at, end - at);
        const size_t equals = pair.find('=');
        if (!pair.empty())
            result[percentDecoded(pair.substr(0, equals))] = equals == std::string::npos ? "" : percentDecoded(pair.substr(equals + 1));
        at = end + 1;
    }
    return result;
}

// An empty indentation puts the whole value on one line, and line breaks inside strings are
// escaped. The request log relies on this for its one line per request.
std::string compactJson(const Json::Value& json)
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    return Json::writeString(builder, json);
}

// Clients go by the number, so a scripted status that is not listed still works: 429 is sent as
// "429 Status".
const char* reasonOf(int status)
{
    switch (status)
    {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 206: return "Partial Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 415: return "Unsupported Media Type";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

} // namespace

std::string Request::jsonLine() const
{
    Json::Value line(Json::objectValue);
    line["method"] = method;
    line["path"] = path;
    // Set to an object up front so that a request without a query is written as {} and not as
    // null. The headers get the same treatment.
    line["query"] = Json::Value(Json::objectValue);
    for (const auto& [name, value] : query)
        line["query"][name] = value;
    line["headers"] = Json::Value(Json::objectValue);
    for (const auto& [name, value] : headers)
        line["headers"][name] = value;
    line["body"] = body;
    return compactJson(line);
}

struct FakeBackend::Impl
{
    // Only gives the sockets an executor to be built on. Reads and writes in serve() are blocking
    // calls on the connection's own thread, so nothing here has to run this context.
    asio::io_context io;
    asio::ssl::context tls{asio::ssl::context::tls_server};
};

struct FakeBackend::Connection
{
    // The stream in serve() takes over the descriptor and closes it. The number is kept here so
    // that stop() can shut the socket down from another thread while open is still true.
    int fd = -1;
    bool open = true; // guarded by the backend's lock: false once the thread lets go of fd
    std::thread thread;
};

FakeBackend::FakeBackend(Options options) : m_options(std::move(options)), m_impl(std::make_unique<Impl>()) {}

FakeBackend::~FakeBackend() { stop(); }

// Holds the real port only after start() has succeeded, because the port is read back from the
// bound socket.
std::string FakeBackend::baseUrl() const { return "https://127.0.0.1:" + std::to_string(m_port.load()); }

// Loads the certificate and key before opening a socket, so a failure there leaves nothing to
// undo. On a later failure the listener is closed and set back to -1, the value by which stop()
// knows there is nothing to stop.
bool FakeBackend::start(std::string& error)
{
    boost::system::error_code code;
    m_impl->tls.use_certificate_chain_file(m_options.certFile, code);
    if (!code)
        m_impl->tls.use_private_key_file(m_options.keyFile, asio::ssl::context::pem, code);
    if (code)
    {
        error = "cannot load the certificate or key: " + code.message();
        return false;
    }
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int yes = 1;
    ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(m_options.port);
    // Bound to loopback only, so other machines cannot connect.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The steps run in order and stop at the first failure. getsockname() overwrites the address
    // with the one actually bound, which is how a requested port of 0 turns into the number the
    // system picked.
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listener, 64) != 0 || ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    {
        error = std::string("cannot listen on 127.0.0.1: ") + std::strerror(errno);
        if (m_listener >= 0)
            ::close(m_listener);
        m_listener = -1;
        return false;
    }
    m_port = ntohs(address.sin_port);
    // Started last, when the listener and port are in place, since the threads it leads to read
    // both.
    m_acceptThread = std::thread([this] { acceptLoop(); });
    return true;
}

// Ends the threads in a fixed order: raise the flag, wake the waiters, end the accept thread, then
// shut down and join the connections. A second call finds the listener at -1 and returns, so the
// destructor may follow an explicit stop().
void FakeBackend::stop()
{
    if (m_listener < 0)
        return;
    {
        // The flag is atomic but is still set under the lock. Otherwise a thread in pause() or
        // passGate() could test it, find it false, and go to sleep just after the notification had
        // passed.
        std::lock_guard<std::mutex> guard(m_lock);
        m_stopping = true;
    }
    m_stopped.notify_all();
    // Wakes the blocked accept.
    ::shutdown(m_listener, SHUT_RDWR);
    // Joined before the listener is closed, so accept4() never runs on a number that has been
    // closed and reused. From here on no connection can be added, which makes the copy taken below
    // complete.
    if (m_acceptThread.joinable())
        m_acceptThread.join();
    ::close(m_listener);
    m_listener = -1;
    std::vector<std::shared_ptr<Connection>> connections;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        connections = m_connections;
        for (const auto& connection : connections)
        {
            // Shutting the socket down makes a blocked read or write in serve() fail, and the
            // thread unwinds. The descriptor itself stays for the stream to close.
            if (connection->open)
                ::shutdown(connection->fd, SHUT_RDWR);
        }
    }
    // Joined with the lock released: each thread takes it on the way out to clear its open flag,
    // so holding it here would deadlock.
    for (const auto& connection : connections)
    {
        if (connection->thread.joinable())
            connection->thread.join();
    }
}

void FakeBackend::acceptLoop()
{
    for (;;)
    {
        const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        // Tested before the result, because the shutdown in stop() makes accept4() fail and that
        // failure must end the loop instead of being retried. A client accepted at that very
        // moment is closed unserved.
        if (m_stopping)
        {
            if (fd >= 0)
                ::close(fd);
            return;
        }
        if (fd < 0)
        {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            // Other failures, such as running out of descriptors, may last a while. The short
            // sleep keeps the loop from spinning until they pass.
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        auto connection = std::make_shared<Connection>();
        connection->fd = fd;
        // Held to the end of the iteration, so the connection is listed and its thread member
        // assigned as one step. The new thread waits at its first use of the lock until then. It
        // also holds its own shared pointer to the connection.
        std::lock_guard<std::mutex> guard(m_lock);
        m_connections.push_back(connection);
        connection->thread = std::thread([this, connection] { serve(connection); });
    }
}

// Waits for the given time and returns true if it ran out, false if the backend is stopping.
// wait_for() returns the predicate's value, hence the negation. Callers must drop the connection
// on false.
bool FakeBackend::pause(double seconds)
{
    std::unique_lock<std::mutex> lock(m_lock);
    return !m_stopped.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return m_stopping.load(); });
}

// Blocks until openGate() is called with this name, or returns false when stopping. A gate opened
// beforehand lets the request straight through, and openGate() only adds names, so it stays open
// for later requests too.
bool FakeBackend::passGate(const std::string& gate)
{
    std::unique_lock<std::mutex> lock(m_lock);
    m_stopped.wait(lock, [this, &gate] { return m_stopping.load() || m_openGates.count(gate) != 0; });
    return !m_stopping;
}

void FakeBackend::openGate(const std::string& gate)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_openGates.insert(gate);
    }
    // Wakes every waiter, since threads may be waiting for different gates or for a delay. Those
    // whose condition does not hold go back to sleep.
    m_stopped.notify_all();
}

// Runs one connection on its own thread until the client closes, asks not to keep it alive, an
// answer drops it, or the backend stops. Blocking calls report failure by throwing, and the
// handler at the bottom turns that into a quiet end of this connection alone.
void FakeBackend::serve(const std::shared_ptr<Connection>& connection)
{
    boost::beast::ssl_stream<tcp::socket> stream(m_impl->io, m_impl->tls);
    boost::system::error_code code;
    stream.next_layer().assign(tcp::v4(), connection->fd, code);
    if (code)
    {
        ::close(connection->fd);
        std::lock_guard<std::mutex> guard(m_lock);
        connection->open = false;
        return;
    }
    // Destroyed before the stream: the descriptor is let go of before it is closed, so stop()
    // never shuts a number that has meanwhile been given to somebody else.
    struct LetGo
    {
        FakeBackend* backend;
        Connection* connection;
        ~LetGo()
        {
            std::lock_guard<std::mutex> guard(backend->m_lock);
            connection->open = false;
        }
    } letGo{this, connection.get()};

    try
    {
        stream.handshake(asio::ssl::stream_base::server);
        // Lives outside the loop because a read may take in bytes of the next request, and they
        // must still be there for the following round. The parser is made anew each time, as it
        // handles a single message.
        boost::beast::flat_buffer buffer;
        for (;;)
        {
            http::request_parser<http::string_body> parser;
            parser.body_limit(kMaxRequestBody);
            http::read(stream, buffer, parser);
            const http::request<http::string_body>& message = parser.get();

            Request request;
            request.method = std::string(message.method_string());
            const std::string target(message.target());
            const size_t question = target.find('?');
            // The path stays as the client sent it, without percent-decoding. Script keys and
            // count() must use the same spelling; only the query is decoded.
            request.path = target.substr(0, question);
            if (question != std::string::npos)
                request.query = decodedQuery(target.substr(question + 1));
            for (const auto& field : message)
                request.headers[std::string(field.name_string())] = std::string(field.value());
            request.body = message.body();
            const Answer answer = answerFor(request);

            // The request has already been recorded at this point, so a test can see it arrive
            // while its answer is held. The gate comes first, and the delay starts counting only
            // once it is open.
            if (!answer.gate.empty() && !passGate(answer.gate))
                return;
            if (answer.delay > 0.0 && !pause(answer.delay))
                return;
            // Closes the connection without sending a byte of the answer. Being after the gate and
            // delay, the drop can be timed with either.
            if (answer.drop)
                return;
            const bool head = message.method() == http::verb::head;
            std::string text = "HTTP/1.1 " + std::to_string(answer.status) + " " + reasonOf(answer.status) + "\r\n";
            if (!answer.contentType.empty())
                text += "Content-Type: " + answer.contentType + "\r\n";
            for (const auto& [name, value] : answer.headers)
                text += name + ": " + value + "\r\n";
            if (answer.chunked)
            {
                text += "Transfer-Encoding: chunked\r\n\r\n";
                asio::write(stream, asio::buffer(text));
                for (size_t at = 0; at < answer.body.size() && !m_stopping; at += kChunkSize)
                {
                    const size_t size = std::min(kChunkSize, answer.body.size() - at);
                    char header[32];
                    // Chunk sizes are written in hex, as HTTP requires. A body of 100000 bytes
                    // goes out as 65536 ("10000") and 34464 ("86a0"), followed by the zero-length
                    // chunk that marks the end.
                    std::snprintf(header, sizeof header, "%zx\r\n", size);
                    asio::write(stream, asio::buffer(std::string(header) + answer.body.substr(at, size) + "\r\n"));
                }
                asio::write(stream, asio::buffer(std::string("0\r\n\r\n")));
            }
            else
            {
                text += "Content-Length: " + std::to_string(answer.body.size()) + "\r\n\r\n";
                // An answer to HEAD states the length the body would have but sends none of it.
                // Extra bytes would be taken for the start of the next answer.
                if (head)
                {
                    asio::write(stream, asio::buffer(text));
                }
                else if (answer.dripBytes > 0)
                {
                    asio::write(stream, asio::buffer(text));
                    // Pauses before each piece, the first included, so the headers arrive alone.
                    // Ten bytes with dripBytes = 4 go out as 4, 4 and 2, since substr() cuts the
                    // last piece to what is left.
                    for (size_t at = 0; at < answer.body.size(); at += answer.dripBytes)
                    {
                        if (!pause(answer.dripInterval))
                            return;
                        asio::write(stream, asio::buffer(answer.body.substr(at, answer.dripBytes)));
                    }
                }
                else
                {
                    asio::write(stream, asio::buffer(text + answer.body));
                }
            }
            if (!message.keep_alive())
                return;
        }
    }
    catch (const std::exception&)
    {
        // The client went away, or the handshake failed (a client that does not trust us).
    }
}

// Records and logs the request, then takes the next scripted answer for its path. Doing this under
// one lock keeps log lines whole and in the order of the recorded list, and gives two connections
// asking for the same path different entries of the script.
Answer FakeBackend::answerFor(const Request& request)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_requests.push_back(request);
        if (!m_options.logFile.empty())
        {
            if (FILE* log = std::fopen(m_options.logFile.c_str(), "a"))
            {
                std::fprintf(log, "%s\n", request.jsonLine().c_str());
                std::fclose(log);
            }
        }
        auto scripted = m_scripts.find(request.path);
        if (scripted != m_scripts.end() && !scripted->second.empty())
        {
            Answer answer = scripted->second.front();
            // An answer marked always stays at the front and is given every time, so entries
            // listed after it are not reached. Once the others are used up, the path falls back to
            // its built-in answer.
            if (!answer.always)
                scripted->second.pop_front();
            return answer;
        }
    }
    // Called after the lock is released, because defaultAnswer() takes the same non-recursive
    // mutex for its counter.
    return defaultAnswer(request);
}

Answer FakeBackend::defaultAnswer(const Request& request)
{
    Answer answer;
    const std::string base = baseUrl();
    Json::Value body(Json::objectValue);
    body["resultCode"] = 0;
    if (request.path == "/probe")
    {
        answer.contentType.clear();
        return answer;
    }
    if (request.path == "/director/api/iphone/getDirectionByBundle")
    {
        body["sellId"] = 1234;
        body["productId"] = 5678;
        body["hwId"] = 42;
        body["clientId"] = "velmor-client";
        body["clientSecret"] = "director-client-secret";
        body["appUpgrade"] = 0;
        body["telemetryFreq"] = 300;
        body["disabledFeatures"] = Json::Value(Json::arrayValue);
        Json::Value servers(Json::arrayValue);
        // Each service key gets this backend's own address, so a client that follows the
        // directions sends its later calls here as well.
        for (const char* key : {"brivox.director", "brivox.user", "brivox.tracking", "brivox.s2s"})
        {
            Json::Value server(Json::objectValue);
            server["key"] = key;
            server["value"] = base;
            servers.append(server);
        }
        body["serverData"] = servers;
    }
    else if (request.path == "/user/api/iphone/getDeviceID")
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // The counter is shared with getAnonUid below, so numbers do not repeat between the two: a
        // first call here gives "D1", and an anonymous uid asked for next is 1000002.
        body["deviceId"] = "D" + std::to_string(++m_deviceCount);
    }
    else if (request.path == "/user/api/iphone/validateDeviceID")
    {
        auto asked = request.query.find("korvdeviceid");
        // Hands back the id it was asked about, or an empty one if the parameter is missing; no
        // list of issued ids is consulted.
        body["deviceId"] = asked == request.query.end() ? "" : asked->second;
    }
    else if (request.path == "/user/api/iphone/getAnonUid")
    {
        std::lock_guard<std::mutex> guard(m_lock);
        body["uid"] = Json::Int64(1000000 + static_cast<int64_t>(++m_deviceCount));
        // The two event paths are let through the next test and get just the result code 0; any
        // other path becomes a 404.
        body["anonUsrTok"] = "anonymous-user-token";
    }
    else if (request.path != "/tracking/api/core/logEvent" && request.path != "/s2s/api/core/postEvents")
    {
        answer.status = 404;
        body["resultCode"] = -1;
        body["message"] = "not found";
    }
    answer.body = compactJson(body);
    return answer;
}

// Replaces whatever was still queued for the path instead of adding to it. An empty list brings
// back the built-in answer.
void FakeBackend::script(const std::string& path, std::vector<Answer> answers)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_scripts[path] = std::deque<Answer>(std::make_move_iterator(answers.begin()), std::make_move_iterator(answers.end()));
}

// Reads an object that maps each path to a list of answers. Each path is installed as soon as its
// list has been read, so when a later one is refused, those before it are already in effect.
bool FakeBackend::loadScript(const std::string& text, std::string& error)
{
    Json::CharReaderBuilder builder;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value json;
    if (!reader->parse(text.data(), text.data() + text.size(), &json, &error) || !json.isObject())
    {
        // Text that parses but is not an object leaves the parser's message empty, so one is
        // supplied here.
        if (error.empty())
            error = "the script is not a JSON object";
        return false;
    }
    for (const std::string& path : json.getMemberNames())
    {
        const Json::Value& list = json[path];
        if (!list.isArray())
        {
            error = "answers of " + path + " are not a list";
            return false;
        }
        std::vector<Answer> answers;
        for (const Json::Value& item : list)
        {
            if (!item.isObject())
            {
                error = "an answer of " + path + " is not an object";
                return false;
            }
            Answer answer;
            answer.status = item.get("status", 200).asInt();
            answer.contentType = item.get("contentType", answer.contentType).asString();
            const Json::Value& body = item["body"];
            // A string is sent as it is, a missing or null body is empty, and any other value is
            // sent as compact JSON.
            answer.body = body.isString() ? body.asString() : body.isNull() ? "" : compactJson(body);
            // Takes precedence over "body" and fills the answer with that many 'x' characters, so
            // large downloads need no large script.
            if (item.isMember("bodySize"))
                answer.body.assign(item["bodySize"].asUInt64(), 'x');
            answer.delay = item.get("delay", 0.0).asDouble();
            answer.drop = item.get("drop", false).asBool();
            answer.chunked = item.get("chunked", false).asBool();
            answer.dripBytes = item.get("dripBytes", 0).asUInt64();
            answer.dripInterval = item.get("dripInterval", 0.0).asDouble();
            answer.always = item.get("always", false).asBool();
            for (const std::string& name : item["headers"].getMemberNames())
                answer.headers[name] = item["headers"][name].asString();
            // Zero and negative counts become 1, so a listed answer is given at least once. For
            // one that never runs out there is "always".
            const int repeat = std::max(1, item.get("repeat", 1).asInt());
            for (int i = 0; i < repeat; ++i)
                answers.push_back(answer);
        }
        script(path, std::move(answers));
    }
    return true;
}

// Returns a copy made under the lock, which the caller can go through while connections keep
// adding requests.
std::vector<Request> FakeBackend::requests() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_requests;
}

// Compares with the path alone, so calls that differ only in their query are counted together.
size_t FakeBackend::count(const std::string& path) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    size_t count = 0;
    for (const Request& request : m_requests)
        count += request.path == path ? 1 : 0;
    return count;
}

// Forgets the recorded requests only; scripts, open gates, the id counter and the log file stay as
// they are.
void FakeBackend::clearRequests()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_requests.clear();
}

} // namespace fakebackend
