#include "zo/IInputStream.h"

namespace zo {

void IInputStream::Read(ByteVector& bytes)
{
    const int size = GetSize();
    const int position = GetPosition();
    if (size >= 0 && position >= 0)
    {
        const int remaining = size > position ? size - position : 0;
        bytes.assign(static_cast<size_t>(remaining), 0);
        // A stream that delivers less than it announced (a file cut short meanwhile) leaves
        // only the bytes it delivered, never a zero-filled tail posing as data.
        const int got = remaining > 0 ? Read(bytes.data(), remaining) : 0;
        bytes.resize(static_cast<size_t>(got > 0 ? got : 0));
        return;
    }
    constexpr int kStep = 4096;
    for (;;)
    {
        const size_t start = bytes.size();
        bytes.resize(start + kStep, 0);
        const int got = Read(bytes.data() + start, kStep);
        const int kept = got > 0 ? got : 0;
        bytes.resize(start + static_cast<size_t>(kept));
        if (kept < kStep)
            return;
    }
}

} // namespace zo
