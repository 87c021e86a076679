#pragma once
// A stand-in of the backend's servers on the loopback address, over HTTPS: the network probe,
// the director, the three identity calls and the two tracking uploads, each with a plausible
// answer, and any answer a test scripts per path (status, headers, body, delay, a gate the test opens, a dropped
// connection, a chunked or dripping body). Every request is kept, and written as one JSON
// line to the log file when there is one.
//
// Default answers ("<base>" is the server's own https base URL):
//   HEAD/GET "/probe"                                   200, empty
//   GET "/director/api/iphone/getDirectionByBundle"     the director's map, every server key
//                                                       on <base>
//   GET "/user/api/iphone/getDeviceID"                  {"resultCode": 0, "deviceId": "D<n>"}
//   GET "/user/api/iphone/validateDeviceID"             the "korvdeviceid" asked about
//   GET "/user/api/iphone/getAnonUid"                   {"resultCode": 0, "uid": 1000<n>, ...}
//   POST "/tracking/api/core/logEvent", "/s2s/api/core/postEvents"   {"resultCode": 0}
//   anything else                                       404
//
// Threads: one thread accepts, one per connection serves; the rest may be called from any
// thread.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace fakebackend {

// One scripted answer.
struct Answer
{
    int status = 200;
    std::map<std::string, std::string> headers;
    std::string contentType = "application/json";
    std::string body;
    double delay = 0.0;        // seconds before the answer
    bool drop = false;         // close the connection without answering
    bool chunked = false;      // no length: the body in chunks of 64 KiB
    size_t dripBytes = 0;      // when set: the body a few bytes at a time...
    double dripInterval = 0.0; // ...this many seconds apart
    bool always = false;       // never used up: answers every later request of the path
    std::string gate{};        // when set: held until the test opens the gate of that name
};

struct Request
{
    std::string method;
    std::string path;
    std::map<std::string, std::string> query; // decoded
    std::map<std::string, std::string> headers;
    std::string body;

    // The log line: {"method", "path", "query", "headers", "body"}.
    std::string jsonLine() const;
};

class FakeBackend
{
public:
    struct Options
    {
        std::string certFile;
        std::string keyFile;
        uint16_t port = 0; // 0: the system picks one
        std::string logFile;
    };

    explicit FakeBackend(Options options);
    ~FakeBackend();
    FakeBackend(const FakeBackend&) = delete;
    FakeBackend& operator=(const FakeBackend&) = delete;

    bool start(std::string& error);
    void stop();
    uint16_t port() const { return m_port; }
    // "https://127.0.0.1:<port>"
    std::string baseUrl() const;

    // Answers for the path, used in turn before the default answer; they replace what was
    // left of the path's earlier script. An answer marked "always" stays and answers every
    // later request, however many a client sends (a transfer library may resend on its own).
    void script(const std::string& path, std::vector<Answer> answers);
    // {"<path>": [answer, ...]}; an answer is {"status", "headers", "contentType", "body" (text,
    // or any JSON, sent as JSON text), "bodySize" (that many "x"), "delay", "drop", "chunked",
    // "dripBytes", "dripInterval", "always", "repeat" (that many copies)}.
    bool loadScript(const std::string& json, std::string& error);

    // Lets every answer held at the gate go, now and later (a test's way to order the answer
    // after its own steps without guessing a delay). Stopping the server lets them go too.
    void openGate(const std::string& gate);

    std::vector<Request> requests() const;
    // Requests for the path so far.
    size_t count(const std::string& path) const;
    void clearRequests();

private:
    struct Connection;
    void acceptLoop();
    void serve(const std::shared_ptr<Connection>& connection);
    Answer answerFor(const Request& request);
    Answer defaultAnswer(const Request& request);
    bool pause(double seconds);
    bool passGate(const std::string& gate);

    Options m_options;
    std::atomic<uint16_t> m_port{0};
    std::atomic<bool> m_stopping{false};
    int m_listener = -1;
    std::thread m_acceptThread;
    struct Impl;
    std::unique_ptr<Impl> m_impl;

    mutable std::mutex m_lock; // guards everything below
    std::condition_variable m_stopped; // also told when a gate opens
    std::set<std::string> m_openGates;
    std::vector<std::shared_ptr<Connection>> m_connections;
    std::map<std::string, std::deque<Answer>> m_scripts;
    std::vector<Request> m_requests;
    uint64_t m_deviceCount = 0;
};

} // namespace fakebackend
