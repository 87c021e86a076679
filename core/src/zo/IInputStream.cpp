#include "zo/IInputStream.h"

namespace zo {

void IInputStream::Read(ByteVector& bytes)
{
    const int size = GetSize();
    const int position = GetPosition();
    if (size >= 0 && position >= 0)
    {
        const int remaining = size > position ? size - position : 0;
        bytes.clear();
        bytes.reserve(static_cast<size_t>(remaining));
        // Piece by piece, each grown without being zeroed and then written by the read. A
        // stream that delivers less than it announced (a file cut short meanwhile) leaves only
        // the bytes it delivered.
        constexpr int kPiece = 16384;
        for (int left = remaining; left > 0;)
        {
            const size_t start = bytes.size();
            const int want = left < kPiece ? left : kPiece;
            bytes.resize(start + static_cast<size_t>(want));
            const int got = Read(bytes.data() + start, want);
            const int kept = got > 0 ? got : 0;
            bytes.resize(start + static_cast<size_t>(kept));
            if (kept < want)
                break;
            left -= kept;
        }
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
