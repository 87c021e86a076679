#pragma once
// Collects the services log's lines while it lives ("<level> <title>> <content>", or
// "<level> <content>" without a title) at the threshold given, and puts the log back as it
// was. Lines written before the log is connected to a core are not seen.

#include "TesselLog.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

namespace tesseltest {

class TesselLogCapture
{
public:
    explicit TesselLogCapture(int64_t threshold = TesselLogLevel::kDebug) : m_before(TesselLog::shared().thresholdLevel())
    {
        TesselLog::shared().setThresholdLevel(threshold);
        TesselLog::shared().setLogCallback([this](int64_t level, const std::string& title, const std::string& content) {
            std::lock_guard<std::mutex> guard(m_lock);
            m_lines.push_back(std::to_string(level) + " " + (title.empty() ? "" : title + "> ") + content);
        });
    }
    ~TesselLogCapture()
    {
        TesselLog::shared().setLogCallback(nullptr);
        TesselLog::shared().setThresholdLevel(m_before);
    }

    std::vector<std::string> lines() const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_lines;
    }
    // Lines that contain the text.
    size_t count(const std::string& text) const
    {
        const std::vector<std::string> all = lines();
        return std::count_if(all.begin(), all.end(), [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }
    bool has(const std::string& text) const { return count(text) > 0; }
    void clear()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_lines.clear();
    }

private:
    int64_t m_before;
    mutable std::mutex m_lock; // guards m_lines
    std::vector<std::string> m_lines;
};

} // namespace tesseltest
