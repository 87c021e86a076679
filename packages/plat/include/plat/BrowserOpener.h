#pragma once
// Opens a web page in the desktop's browser. Only http and https addresses are accepted, and
// the desktop opener is started with an argument vector, never through a shell, so no text of
// the address is ever interpreted as a command.

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

class BrowserOpener {
public:
    enum class Mode {
        Spawn,  // start the opener program
        Record, // only record the argument vector (tests)
    };

    static constexpr const char* kDefaultOpener = "xdg-open";
    // Longest address accepted, in bytes.
    static constexpr size_t kMaxUrlLength = 4096;

    explicit BrowserOpener(Mode mode = Mode::Spawn, std::string opener = kDefaultOpener);

    // "http://" or "https://" (scheme in any case) followed by a host, and nothing but
    // printable ASCII without spaces, at most kMaxUrlLength bytes.
    static bool isAllowedUrl(std::string_view url);
    // { opener, url } for an allowed address; false and nothing for any other.
    static bool buildArguments(std::string_view url, const std::string& opener,
                               std::vector<std::string>& arguments);

    // True when the opener was started (or, recording, recorded); false for a refused address
    // or a failed start. The child is reaped in the background.
    bool open(std::string_view url);

    Mode mode() const { return mMode; }
    // Every argument vector that open built, in order.
    std::vector<std::vector<std::string>> recorded() const;

private:
    Mode mMode;
    std::string mOpener;
    mutable std::mutex mLock; // guards mRecorded
    std::vector<std::vector<std::string>> mRecorded;
};

} // namespace plat
