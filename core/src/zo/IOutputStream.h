#pragma once
// The engine's byte output (save games, written databases). Positions are signed 32-bit; -1
// means the stream cannot tell. A stream belongs to one thread at a time.

namespace zo {

class IOutputStream
{
public:
    // The C library's SEEK_SET, SEEK_CUR and SEEK_END, as in IInputStream.
    enum SeekOffset
    {
        SeekStart = 0,
        SeekCurrent = 1,
        SeekEnd = 2,
    };

    virtual ~IOutputStream() = default;
    // Returns the number of bytes written.
    virtual int Write(const void* data, int count) = 0;
    virtual void Flush() = 0;
    // Ends the stream: everything written reaches its destination or the result is false.
    // Nothing may be written afterwards. Streams without a destination of their own only flush.
    virtual bool Close()
    {
        Flush();
        return true;
    }
    virtual int GetPosition() = 0;
    virtual void SetPosition(int offset, SeekOffset whence) = 0;
};

} // namespace zo
