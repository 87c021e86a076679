#pragma once
// One line of the engine's call record, as JSON: {"sample":N,"call":"name","key":value,...},
// where N is the frames mixed when the call was made.

#include <cstdint>
#include <string>

namespace audio {

class CallLine
{
public:
    CallLine(uint64_t sample, const char* call);
    CallLine& Text(const char* key, const std::string& value);
    // Non-finite numbers are written as null.
    CallLine& Number(const char* key, double value);
    CallLine& Integer(const char* key, long long value);
    std::string Done() const { return m_Text + "}"; }

private:
    void Key(const char* key);

    std::string m_Text;
};

} // namespace audio
