#pragma once
// An output stream that collects what is written in memory: databases saved for a check, a
// conversion or a measurement without touching the file system. Appends only; SetPosition
// does nothing, so the position is always the number of bytes written.

#include "zo/IOutputStream.h"

#include <cstddef>
#include <string>

namespace zo {

class StringOutputStream : public IOutputStream
{
public:
    int Write(const void* data, int count) override
    {
        bytes.append(static_cast<const char*>(data), size_t(count));
        return count;
    }
    void Flush() override {}
    int GetPosition() override { return int(bytes.size()); }
    void SetPosition(int, SeekOffset) override {}

    std::string bytes;
};

} // namespace zo
