/*
 * Reads and edits ini text through a stream, either the object's own file or one the caller
 * supplies. Reading and writing entries rests on an index of section offsets: a method loads it
 * when needed, seeks to the section and parses lines from there. FinishOperation then closes the
 * own file and drops the index unless keep-open is set. Text is UTF-16 in memory and is converted
 * from and to the file's encoding. A write is first planned as one byte range with its new text;
 * the own file is then replaced as a whole, a caller's stream edited in place.
 */
#include <KorvIO/IniFile.h>

#include "IniLine.h"
#include <KorvIO/ReplacementFile.h>

#include <KorvIO/IStream.h>
#include <KorvStdC/Sprintf.h>
#include <KorvStdC/Sscanf.h>
#include <KorvStdC/String.h>
#include <KorvThread/ThreadTime.h>

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <sys/stat.h>
#include <vector>

namespace Korv {
namespace IO {

namespace IFLocal {
const char16_t kTextFileNewLineString[] = u"\r\n";
const char16_t kSectionFormat[] = u"[%s]%s";
// Key "w" with value "640" gives "w = 640" and the line break, which is passed as the third
// argument.
const char16_t kKeyFormat[] = u"%ls = %ls%ls";
const char16_t kValueFormat[] = u"%s";
} // namespace IFLocal

namespace {

using WideString = IniFile::WideString;
using String8 = IniFile::String8;

// Bytes read at a time while looking for a line break, by unit size: 64 bytes of UTF-8,
// 128 units of UTF-16, 256 units of UTF-32.
constexpr size_t kChunkBytes[5] = {0, 64, 256, 0, 1024};
// Bytes looked at to detect the encoding.
constexpr size_t kDetectionBytes = 128;
// The wait between attempts to open a file that exists: 40 ms, then 20 ms more each time.
constexpr int kFirstRetryWaitMs = 40;
constexpr int kRetryWaitStepMs = 20;

bool IsLineBreak(uint32_t unit)
{
    return unit == '\r' || unit == '\n';
}

// The unit at p, of U bytes, in the file's byte order.
template <size_t U>
uint32_t UnitAt(const unsigned char* p, bool bigEndian)
{
    if constexpr (U == 1)
        return p[0];
    else if constexpr (U == 2)
        return bigEndian ? uint32_t(p[0]) << 8 | p[1] : uint32_t(p[1]) << 8 | p[0];
    else
        return bigEndian ? uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]
                         : uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

// Reads until count bytes have come or the stream ends; kSizeTypeError only when nothing came
// and the stream failed.
uint64_t ReadFull(IStream* stream, void* buffer, uint64_t count)
{
    // A stream may return fewer bytes than asked for before its end. Collecting them here keeps a
    // short read from splitting a unit or passing for the end of the file.
    uint64_t total = 0;
    while (total < count)
    {
        const uint64_t got = stream->Read(static_cast<char*>(buffer) + total, count - total);
        // Bytes that arrived before the failure are still handed over; the failure shows again on
        // the next call, when nothing precedes it.
        if (got == IStream::kSizeTypeError)
            return total ? total : IStream::kSizeTypeError;
        if (got == 0)
            break;
        total += got;
    }
    return total;
}

// Reads one line of U-byte units: append(units, count) receives the units before the line
// break; the stream is left at the first unit after the run of line breaks. False when the
// stream had no whole unit left.
template <size_t U, typename Append>
bool ReadLineUnits(IStream* stream, bool bigEndian, Append append)
{
    unsigned char buffer[kChunkBytes[U]];
    // Remembers that some text was seen, so a last line without a line break still counts as a
    // line.
    bool any = false;
    for (;;)
    {
        const uint64_t got = ReadFull(stream, buffer, sizeof buffer);
        if (got == IStream::kSizeTypeError || got == 0)
            return any;
        // Only whole units are looked at; up to U - 1 trailing bytes of a stream that ends inside
        // a unit are left out.
        const size_t units = static_cast<size_t>(got) / U;
        if (units == 0) // a cut unit at the end of the stream
            return any;
        any = true;
        for (size_t i = 0; i < units; ++i)
        {
            if (!IsLineBreak(UnitAt<U>(buffer + i * U, bigEndian)))
                continue;
            // A line longer than the buffer reaches append in several pieces, so append must add
            // to what it has and not replace it.
            append(buffer, i);
            size_t next = i + 1;
            // CR LF and blank lines are swallowed as one run. Empty lines therefore never reach
            // the caller, except one at the very start of the reading position.
            while (next < units && IsLineBreak(UnitAt<U>(buffer + next * U, bigEndian)))
                ++next;
            // Gives back the bytes read too far. With 64 bytes read and CR LF at 10 and 11, next
            // is 12 and the stream moves by 12 - 64 = -52, to the first byte of the next line.
            stream->SetPosition(static_cast<int64_t>(next * U) - static_cast<int64_t>(got), kPositionTypeCurrent);
            if (next == units)
            {
                // The run of line breaks may go on past the chunk.
                unsigned char unit[U];
                // Goes on unit by unit, as only one unit then has to be given back when the run
                // ends.
                while (ReadFull(stream, unit, U) == U)
                {
                    if (!IsLineBreak(UnitAt<U>(unit, bigEndian)))
                    {
                        stream->SetPosition(-static_cast<int64_t>(U), kPositionTypeCurrent);
                        break;
                    }
                }
            }
            return true;
        }
        // No line break in this chunk: keep its units and read the next one.
        append(buffer, units);
    }
}

void AppendCodePoint(WideString& line, uint32_t c)
{
    // Surrogate values and values beyond Unicode are not characters.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        c = 0xFFFD;
    if (c < 0x10000)
        line.push_back(static_cast<char16_t>(c));
    else
    {
        // Splits the value into a surrogate pair. U+1F600 leaves 0xF600, whose upper ten bits give
        // 0xD83D and whose lower ten bits give 0xDE00.
        c -= 0x10000;
        line.push_back(static_cast<char16_t>(0xD800 | (c >> 10)));
        line.push_back(static_cast<char16_t>(0xDC00 | (c & 0x3FF)));
    }
}

void AppendUnit(String8& bytes, uint32_t unit, size_t size, bool bigEndian)
{
    // Writes the unit byte by byte, so the result does not depend on the processor's own byte
    // order: 0x20AC in two bytes becomes AC 20 in little-endian and 20 AC in big-endian order.
    for (size_t i = 0; i < size; ++i)
    {
        const size_t shift = bigEndian ? (size - 1 - i) * 8 : i * 8;
        bytes.push_back(static_cast<char>((unit >> shift) & 0xFF));
    }
}

// Receives formatted text piece by piece from Vcprintf, with the target string as context. Calls
// in other states add nothing, and returning count reports the piece as taken.
int AppendWriter(const char16_t* data, size_t count, void* context, StdC::WriteFunctionState state)
{
    if (state == StdC::kWFSIntermediate)
        static_cast<WideString*>(context)->append(data, count);
    return static_cast<int>(count);
}

int AppendWriter8(const char* data, size_t count, void* context, StdC::WriteFunctionState state)
{
    if (state == StdC::kWFSIntermediate)
        static_cast<String8*>(context)->append(data, count);
    return static_cast<int>(count);
}

void FormatV(WideString& out, const char16_t* format, va_list arguments)
{
    StdC::Vcprintf(AppendWriter, &out, format, arguments);
}

void Format(WideString& out, const char16_t* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    FormatV(out, format, arguments);
    va_end(arguments);
}

bool IsConversionError(size_t result)
{
    // Tests bit 31 alone, which is set in size_t(-1) as well as in a 32-bit 0xFFFFFFFF. Lengths
    // from 2 GiB up can look like errors too, far beyond any ini text.
    return (result & 0x80000000u) != 0;
}

// UTF-8 to UTF-16; false for malformed text.
bool ToWide(const char* text, WideString& out)
{
    // The first call has no destination and only measures; the second fills the string. Its
    // capacity of needed + 1 counts the terminator, for which the string already has room.
    const size_t needed = StdC::Strlcpy(static_cast<char16_t*>(nullptr), text, 0);
    if (IsConversionError(needed))
        return false;
    out.resize(needed);
    StdC::Strlcpy(out.data(), text, needed + 1);
    return true;
}

void ToUtf8(const char16_t* text, size_t count, String8& out)
{
    const size_t needed = StdC::Strlcpy(static_cast<char*>(nullptr), text, 0, count);
    out.resize(needed);
    StdC::Strlcpy(out.data(), text, needed + 1, count);
}

// A character that is no hex digit counts as 0, so ReadBinary decodes damaged text instead of
// failing.
int HexDigitValue(char16_t c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return 0;
}

} // namespace

// The text replacing [start, end) of the stream, already in the file's encoding.
struct IniFile::Edit
{
    explicit Edit(const IniFile& owner)
        : bytes(owner.MakeString8()), sectionKey(owner.MakeWideString()), sectionName(owner.MakeWideString())
    {
    }

    // Byte offsets in the stream, not units. With start equal to end nothing is removed and the
    // text is inserted there.
    uint64_t start = 0;
    uint64_t end = 0;
    String8 bytes;
    // Offsets after the edited place move: the index no longer reflects the file.
    bool movesOffsets = false;
    // A new section's header starts at sectionOffset.
    bool newSection = false;
    // The three fields below are filled only with newSection; ApplyEdit uses them to add the
    // section to the index without reading the file again.
    int64_t sectionOffset = 0;
    WideString sectionKey;
    WideString sectionName;
};

// The maps and line buffers are built from mpAllocator, so it has to be set before them. A given
// stream is used at once and is writable only if its access flags say so.
IniFile::IniFile(IStream* stream, Allocator::ICoreAllocator* allocator)
    : mpStream(stream)
    , mpAllocator(allocator ? allocator : GetCoreAllocator())
    , mSectionIndex(Allocator::KorvIOKorvSTLCoreAllocator<SectionIndex::value_type>(mpAllocator, kAllocationName))
    , mSectionNames(Allocator::KorvIOKorvSTLCoreAllocator<SectionNames::value_type>(mpAllocator, kAllocationName))
    , mLine(MakeWideString())
    , mLine8(MakeString8())
{
    if (stream)
        mbWritable = (stream->GetAccessFlags() & IStream::kAccessFlagWrite) != 0;
}

// Closes the own file only; a caller's stream is neither closed nor released here.
IniFile::~IniFile()
{
    mSectionIndex.clear();
    mSectionNames.clear();
    mFileStream.Close();
}

IniFile::WideString IniFile::MakeWideString() const
{
    return WideString(Allocator::KorvIOKorvSTLCoreAllocator<char16_t>(GetCoreAllocator(), kAllocationName));
}

IniFile::String8 IniFile::MakeString8() const
{
    return String8(Allocator::KorvIOKorvSTLCoreAllocator<char>(GetCoreAllocator(), kAllocationName));
}

// Rebuilds both maps under the new allocator. mLine and mLine8 keep the one they were built with,
// so the earlier allocator has to outlive this object.
void IniFile::SetAllocator(Allocator::ICoreAllocator* allocator)
{
    mpAllocator = allocator ? allocator : GetCoreAllocator();
    // The maps move to the new allocator; nodes made by the old one go back to it.
    const Allocator::KorvIOKorvSTLCoreAllocator<char16_t> text(mpAllocator, kAllocationName);
    SectionIndex index(Allocator::KorvIOKorvSTLCoreAllocator<SectionIndex::value_type>(mpAllocator, kAllocationName));
    // The allocator is named for each copied string, as the text of a key has its own block
    // besides the map node.
    for (const auto& [name, offset] : mSectionIndex)
        index.emplace(WideString(name, text), offset);
    SectionNames names(Allocator::KorvIOKorvSTLCoreAllocator<SectionNames::value_type>(mpAllocator, kAllocationName));
    for (const auto& [lower, name] : mSectionNames)
        names.emplace(WideString(lower, text), WideString(name, text));
    // Move assignment takes the new allocator along with the content, see
    // propagate_on_container_move_assignment; the old nodes are freed through the old one.
    mSectionIndex = std::move(index);
    mSectionNames = std::move(names);
}

int IniFile::GetOption(int option) const
{
    return option == kOptionKeepOpen ? (mbKeepOpen ? 1 : 0) : 0;
}

void IniFile::SetOption(int option, int value)
{
    if (option == kOptionKeepOpen)
    {
        const bool wasOn = mbKeepOpen;
        mbKeepOpen = value != 0;
        // Only the change from on to off closes. While the option was on, FinishOperation left the
        // file open and the index loaded, and nothing else would drop them now.
        if (wasOn && !mbKeepOpen)
            Close();
    }
    else if (option == kOptionOpenRetryTimeMs)
        mnOpenRetryTimeMs = value;
}

const char16_t* IniFile::GetPath() const
{
    return mPath;
}

// Converts to UTF-16 and leaves the remaining checks to the other overload. An error result from
// Strlcpy is a huge number, so the length test catches it as well.
bool IniFile::SetPath(const char* path)
{
    if (!path || !*path)
        return false;
    char16_t wide[kMaxPathLength];
    const size_t length = StdC::Strlcpy(wide, path, kMaxPathLength);
    // Malformed UTF-8 or a path too long to keep would name another file.
    if (length >= kMaxPathLength)
        return false;
    return SetPath(wide);
}

bool IniFile::SetPath(const char16_t* path)
{
    if (!path || !*path)
        return false;
    // A cut path would name another file.
    if (StdC::Strlen(path) >= kMaxPathLength ||
        StdC::Strlcpy(static_cast<char*>(nullptr), path, 0) >= FileStream::kMaxPathLength)
        return false;
    // While an index is loaded its offsets belong to the current stream, so that stream can't be
    // exchanged; Close makes it possible again.
    if (!mbIndexLoaded)
    {
        // The own file is closed so that the new path takes effect; a caller's stream is only
        // dropped.
        if (mpStream == &mFileStream)
            mFileStream.Close();
        mpStream = nullptr;
    }
    else if (mpStream)
        return false;
    StdC::Strlcpy(mPath, path, kMaxPathLength);
    // The stream ignores a new path while it is open, hence the close above.
    mFileStream.SetPath(path);
    mpStream = &mFileStream;
    // The file is not open yet; Open sets this from the access it gets.
    mbWritable = false;
    return true;
}

IStream* IniFile::GetStream() const
{
    return mpStream;
}

// Takes the place of the current stream only when no index is loaded. A null stream detaches
// nothing: it is refused while a stream is set.
bool IniFile::SetStream(IStream* stream)
{
    if (stream && !mbIndexLoaded && mpStream)
    {
        // The own file is closed; a caller's stream is only dropped, its data left alone.
        if (mpStream == &mFileStream)
            mFileStream.Close();
        mpStream = nullptr;
    }
    if (mpStream)
        return false;
    mpStream = stream;
    // A caller's stream has no path, and an empty one makes PathNamesExistingFile answer false.
    mPath[0] = 0;
    mbWritable = stream && (stream->GetAccessFlags() & IStream::kAccessFlagWrite) != 0;
    return true;
}

// Asks about the path and not the open descriptor, so a file deleted while open no longer counts.
// Open uses the answer to decide whether waiting can help, WriteEntry whether to create the file.
bool IniFile::PathNamesExistingFile() const
{
    if (!mPath[0])
        return false;
    char path8[FileStream::kMaxPathLength];
    if (StdC::Strlcpy(path8, mPath, sizeof path8) >= sizeof path8)
        return false;
    struct stat info;
    if (::stat(path8, &info) != 0)
        return false;
    const unsigned type = info.st_mode & S_IFMT;
    return type == S_IFREG || type == 0xE000;
}

// Gives the stream at least the asked access and detects the encoding. A stream that already has
// the access is kept as it is, with its position; a caller's stream that lacks it is refused.
bool IniFile::Open(int accessFlags)
{
    if (!mpStream)
        return false;
    // Writing an entry needs the present lines, and an edit carries over the text around it, so
    // write access includes reading.
    if (accessFlags & IStream::kAccessFlagWrite)
        accessFlags |= IStream::kAccessFlagRead;

    if ((mpStream->GetAccessFlags() & accessFlags) == accessFlags)
        mbWritable = (mpStream->GetAccessFlags() & IStream::kAccessFlagWrite) != 0;
    else
    {
        if (mpStream != &mFileStream)
            return false;
        const bool writing = (accessFlags & IStream::kAccessFlagWrite) != 0;
        unsigned sleptMs = 0;
        int waitMs = kFirstRetryWaitMs;
        for (;;)
        {
            // An open stream would not be reopened with the new access.
            mFileStream.Close();
            if (mFileStream.Open(accessFlags, writing ? FileStream::kCDOpenAlways : FileStream::kCDOpenExisting,
                                 writing ? FileStream::kShareNone : FileStream::kShareRead))
                break;
            mnLastError = mFileStream.GetState();
            // Retrying is meant for a file that is there but can't be opened just now; a missing
            // one is reported at once.
            if (!PathNamesExistingFile())
                return false;
            Thread::ThreadSleep(Thread::ThreadTime::FromMilliseconds(waitMs));
            sleptMs += static_cast<unsigned>(waitMs);
            waitMs += kRetryWaitStepMs;
            // With a limit of 100 ms the waits are 40 and 60 ms, which reach the limit and end the
            // attempts. The limit counts time slept, not time spent in open.
            if (sleptMs >= static_cast<unsigned>(mnOpenRetryTimeMs))
                return false;
        }
        mbWritable = writing;
    }
    // Done at each opening, since the file may have been saved in another encoding while it was
    // closed.
    mnEncoding = GetEncoding();
    return true;
}

// Drops the index along with the own file, as its offsets hold only for the content just read. A
// caller's stream stays open. mSectionNames is kept, but EnumSections looks up only names that are
// in the index.
bool IniFile::Close()
{
    if (mpStream == &mFileStream)
        mFileStream.Close();
    mSectionIndex.clear();
    mbIndexLoaded = false;
    return true;
}

// Ends an operation. With keep-open off, the next operation opens the path again and sees changes
// made by others; with it on, file and index stay until Close or an edit drops them. Results must
// be copied out of the stream before this call.
void IniFile::FinishOperation()
{
    if (!mbKeepOpen)
        Close();
}

int IniFile::GetEncoding()
{
    if (!mpStream)
        return kEncodingUTF8;
    const int64_t position = mpStream->GetPosition();
    unsigned char b[kDetectionBytes];
    const uint64_t got = ReadFull(mpStream, b, sizeof b);
    // Detection leaves the position as it found it, so it can run on a caller's stream in the
    // middle of use.
    mpStream->SetPosition(position);
    // Fewer than two bytes can hold neither a mark nor a 16-bit unit; this also covers an empty
    // file.
    if (got == IStream::kSizeTypeError || got < 2)
        return kEncodingUTF8;
    const size_t n = static_cast<size_t>(got);

    // Byte-order marks. The UTF-32 marks come first: FF FE 00 00 also begins with the UTF-16
    // little-endian mark.
    if (n >= 4 && b[0] == 0xFF && b[1] == 0xFE && b[2] == 0 && b[3] == 0)
        return kEncodingUTF32LE;
    if (n >= 4 && b[0] == 0 && b[1] == 0 && b[2] == 0xFE && b[3] == 0xFF)
        return kEncodingUTF32BE;
    if (b[0] == 0xFF && b[1] == 0xFE)
        return kEncodingUTF16LE;
    if (b[0] == 0xFE && b[1] == 0xFF)
        return kEncodingUTF16BE;
    if (n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF)
        return kEncodingUTF8;

    // Without a mark, the zero bytes tell the width: ini text is mostly ASCII.
    size_t zeros = 0, evenZeros = 0, oddZeros = 0, ascii = 0, leadBytes = 0;
    for (size_t i = 0; i < n; ++i)
    {
        if (b[i] == 0)
        {
            ++zeros;
            ++((i & 1) ? oddZeros : evenZeros);
        }
        else if (b[i] <= 0x7F)
            ++ascii;
        else if (b[i] >= 0xC2 && b[i] <= 0xEF)
            ++leadBytes;
    }
    if (ascii == n)
        return kEncodingUTF8;
    if (zeros > n / 4)
    {
        // ASCII text in UTF-32 has zeros at even and odd places. 128 bytes of it in little-endian
        // order hold 32 even and 64 odd zeros, both above 16; in big-endian order the first byte
        // is zero.
        if (oddZeros > n / 8 && evenZeros > n / 8)
            return b[0] == 0 ? kEncodingUTF32BE : kEncodingUTF32LE;
        // In UTF-16 the zero is the upper half of an ASCII character: "a" is 61 00 in
        // little-endian order, a zero at an odd place, and 00 61 in big-endian order.
        return evenZeros > oddZeros ? kEncodingUTF16BE : kEncodingUTF16LE;
    }
    // Fewer zeros than a quarter can still be UTF-16 text with many characters beyond Latin,
    // provided few bytes look like UTF-8 lead bytes.
    if (leadBytes < n / 4 && zeros > 20)
        return kEncodingUTF16LE;
    return kEncodingUTF8;
}

int IniFile::UnitSize() const
{
    // Readers and EncodeText take the encodings that name no byte order as little-endian, because
    // they test only for the big-endian values.
    switch (mnEncoding)
    {
    case kEncodingUTF16:
    case kEncodingUTF16LE:
    case kEncodingUTF16BE: return 2;
    case kEncodingUTF32:
    case kEncodingUTF32LE:
    case kEncodingUTF32BE: return 4;
    default: return 1;
    }
}

// Collects raw bytes without converting them: a 64-byte chunk may end inside a UTF-8 sequence, so
// GetFileLine converts the line once it is whole.
bool IniFile::GetFileLine8To8(String8& line)
{
    line.clear();
    if (!mpStream)
        return false;
    return ReadLineUnits<1>(mpStream, false, [&line](const unsigned char* units, size_t count) {
        line.append(reinterpret_cast<const char*>(units), count);
    });
}

bool IniFile::GetFileLine16ToW(WideString& line)
{
    line.clear();
    if (!mpStream)
        return false;
    const bool bigEndian = mnEncoding == kEncodingUTF16BE;
    return ReadLineUnits<2>(mpStream, bigEndian, [&line, bigEndian](const unsigned char* units, size_t count) {
        // Units pass unchanged, so a surrogate pair cut by the end of a chunk joins up again in
        // the line.
        for (size_t i = 0; i < count; ++i)
            line.push_back(static_cast<char16_t>(UnitAt<2>(units + 2 * i, bigEndian)));
    });
}

bool IniFile::GetFileLine32ToW(WideString& line)
{
    line.clear();
    if (!mpStream)
        return false;
    const bool bigEndian = mnEncoding == kEncodingUTF32BE;
    return ReadLineUnits<4>(mpStream, bigEndian, [&line, bigEndian](const unsigned char* units, size_t count) {
        for (size_t i = 0; i < count; ++i)
            AppendCodePoint(line, UnitAt<4>(units + 4 * i, bigEndian));
    });
}

// Reads the next line in the current encoding as UTF-16 and leaves the stream at the start of the
// following non-empty line. False means that no text was left.
bool IniFile::GetFileLine(WideString& line)
{
    switch (UnitSize())
    {
    case 2: return GetFileLine16ToW(line);
    case 4: return GetFileLine32ToW(line);
    default: break;
    }
    line.clear();
    if (!GetFileLine8To8(mLine8))
        return false;
    // UTF-16 never needs more units than UTF-8 has bytes. Malformed text keeps what came
    // before the fault.
    line.resize(mLine8.size());
    const size_t converted = StdC::Strlcpy(line.data(), mLine8.c_str(), line.size() + 1, mLine8.size());
    // Cuts the string to what the conversion made: a two-byte "é" reserved two units and needs
    // one.
    line.resize(IsConversionError(converted) ? StdC::Strlen(line.c_str()) : converted);
    return true;
}

// Turns UTF-16 text into file bytes and adds no byte-order mark. An encoding outside these cases
// returns false with bytes empty.
bool IniFile::EncodeText(const char16_t* text, size_t count, String8& bytes) const
{
    bytes.clear();
    switch (mnEncoding)
    {
    case kEncodingUTF8:
        ToUtf8(text, count, bytes);
        return true;
    case kEncodingUTF16:
    case kEncodingUTF16LE:
    case kEncodingUTF16BE:
        for (size_t i = 0; i < count; ++i)
            AppendUnit(bytes, text[i], 2, mnEncoding == kEncodingUTF16BE);
        return true;
    case kEncodingUTF32:
    case kEncodingUTF32LE:
    case kEncodingUTF32BE:
        for (size_t i = 0; i < count;)
        {
            // A surrogate pair is one character; a lone surrogate is none.
            uint32_t c = text[i++];
            if (c >= 0xD800 && c <= 0xDBFF && i < count && text[i] >= 0xDC00 && text[i] <= 0xDFFF)
                c = 0x10000 + ((c - 0xD800) << 10) + (text[i++] - 0xDC00u);
            else if (c >= 0xD800 && c <= 0xDFFF)
                c = 0xFFFD;
            AppendUnit(bytes, c, 4, mnEncoding == kEncodingUTF32BE);
        }
        return true;
    default:
        return false;
    }
}

// Writes at the stream's current position. The text is encoded in full first, so an encoding
// failure writes nothing.
bool IniFile::ConvertAndWriteStream(const char16_t* text, size_t count)
{
    if (!text || !mpStream)
        return false;
    String8 bytes = MakeString8();
    if (!EncodeText(text, count, bytes))
        return false;
    return mpStream->Write(bytes.data(), bytes.size());
}

bool IniFile::LoadSectionNames(int accessFlags)
{
    // Dropped before anything can fail, so a failed load never leaves offsets of earlier content
    // behind.
    mSectionIndex.clear();
    mbIndexLoaded = false;
    if (!mpStream)
        return false;
    if ((mpStream->GetAccessFlags() & accessFlags) != accessFlags && !Open(accessFlags))
        return false;
    if (!mpStream->SetPosition(0))
        return false;

    const Allocator::KorvIOKorvSTLCoreAllocator<char16_t> text(mpAllocator, kAllocationName);
    bool firstLine = true;
    for (;;)
    {
        // Taken before the line is read, so the offset points at the header itself; users of the
        // index read that line again and skip it.
        const int64_t lineStart = mpStream->GetPosition();
        if (lineStart < 0 || !GetFileLine(mLine))
            break;
        size_t from = 0;
        // A byte-order mark arrives as the first unit of the first line. Left in, it would keep a
        // header on that line from being recognised. 0xFFFE is the mark read in the opposite byte
        // order.
        if (firstLine && !mLine.empty() && (mLine[0] == 0xFEFF || mLine[0] == 0xFFFE))
            from = 1;
        firstLine = false;
        const IniLine line = IniLine::Parse(mLine.data() + from, mLine.size() - from);
        if (line.mKind != IniLine::kSection)
            continue;
        WideString lower(text);
        // Sections are matched without regard to case through this lowered key, while
        // mSectionNames keeps the spelling for listing.
        IniLine::AppendLower(lower, line.mName, line.mNameLength);
        // The first section of a name wins: with "[Video]" and later "[VIDEO]", the index holds
        // only the first offset and entries under the second are not found.
        if (mSectionIndex.find(lower) == mSectionIndex.end())
            mSectionIndex.emplace(lower, lineStart);
        if (mSectionNames.find(lower) == mSectionNames.end())
            mSectionNames.emplace(lower, WideString(line.mName, line.mNameLength, text));
    }
    // Also set for a file without sections: an empty index is a valid result and is not loaded
    // again.
    mbIndexLoaded = true;
    return true;
}

// A loaded index is accepted whatever access it was loaded with, so success does not prove write
// access; WriteEntry checks mbWritable on its own.
bool IniFile::EnsureIndex(int accessFlags)
{
    return mbIndexLoaded || LoadSectionNames(accessFlags);
}

bool IniFile::FindEntry(int64_t sectionOffset, const WideString& lowerKey, WideString* value)
{
    // The offset names the header line, which is read here only to step past it.
    if (!mpStream->SetPosition(sectionOffset) || !GetFileLine(mLine))
        return false;
    while (GetFileLine(mLine))
    {
        const IniLine line = IniLine::Parse(mLine.data(), mLine.size());
        // A malformed header ends the section too, so entries below it are not credited to the
        // section above.
        if (line.mKind == IniLine::kSection || line.mKind == IniLine::kBadSection)
            return false;
        // The first of several equal keys is the one returned. PlanEdit replaces that same one, so
        // a written value is the value read back.
        if (line.mKind == IniLine::kEntry && IniLine::EqualsLower(line.mKey, line.mKeyLength, lowerKey))
        {
            if (value)
                value->assign(line.mValue, line.mValueLength);
            return true;
        }
    }
    return false;
}

// Returns the length of the value in UTF-16 units, or -1 when the section or key is not found or
// the file can't be read. An empty value gives 0, and value is left untouched on failure.
int IniFile::ReadEntry(const char16_t* section, const char16_t* key, WideString& value)
{
    if (!section || !*section || !key || !*key || !mpStream)
        return -1;
    int result = -1;
    if (EnsureIndex(IStream::kAccessFlagRead))
    {
        WideString lower = MakeWideString();
        IniLine::AppendLower(lower, section, StdC::Strlen(section));
        const auto found = mSectionIndex.find(lower);
        if (found != mSectionIndex.end())
        {
            WideString lowerKey = MakeWideString();
            IniLine::AppendLower(lowerKey, key, StdC::Strlen(key));
            WideString text = MakeWideString();
            if (FindEntry(found->second, lowerKey, &text))
            {
                value.assign(text.data(), text.size());
                result = static_cast<int>(value.size());
            }
        }
    }
    FinishOperation();
    return result;
}

// Malformed UTF-8 in either name gives -1 before the file is touched. The result counts UTF-8
// bytes, not UTF-16 units.
int IniFile::ReadEntry(const char* section, const char* key, String8& value)
{
    if (!section || !key)
        return -1;
    WideString wideSection = MakeWideString();
    WideString wideKey = MakeWideString();
    if (!ToWide(section, wideSection) || !ToWide(key, wideKey))
        return -1;
    WideString wideValue = MakeWideString();
    if (ReadEntry(wideSection.c_str(), wideKey.c_str(), wideValue) < 0)
        return -1;
    ToUtf8(wideValue.data(), wideValue.size(), value);
    return static_cast<int>(value.size());
}

int IniFile::ReadEntry(const char16_t* section, const char16_t* key, char16_t* buffer, size_t capacity)
{
    WideString value = MakeWideString();
    // The result is the full length even when the buffer is smaller, so a result of capacity or
    // more tells that the text was cut. A null buffer only asks for the length.
    const int result = ReadEntry(section, key, value);
    if (result >= 0 && buffer)
        StdC::Strlcpy(buffer, value.c_str(), capacity);
    return result;
}

int IniFile::ReadEntryFormatted(const char16_t* section, const char16_t* key, const char16_t* format, ...)
{
    WideString value = MakeWideString();
    // A missing entry counts as no converted fields, the same result as text that does not match
    // the format.
    if (ReadEntry(section, key, value) < 0 || !format)
        return 0;
    va_list arguments;
    va_start(arguments, format);
    const int result = StdC::Vsscanf(value.c_str(), format, arguments);
    va_end(arguments);
    return result;
}

int IniFile::ReadEntryFormatted(const char* section, const char* key, const char* format, ...)
{
    String8 value = MakeString8();
    if (ReadEntry(section, key, value) < 0 || !format)
        return 0;
    va_list arguments;
    va_start(arguments, format);
    const int result = StdC::Vsscanf(value.c_str(), format, arguments);
    va_end(arguments);
    return result;
}

int IniFile::ReadBinary(const char16_t* section, const char16_t* key, void* buffer, size_t capacity)
{
    WideString value = MakeWideString();
    if (ReadEntry(section, key, value) < 0)
        return -1;
    if (!buffer)
        return 0;
    auto* bytes = static_cast<unsigned char*>(buffer);
    size_t stored = 0;
    // Two digits make one byte: "0FA0" gives 0F A0. A missing last digit counts as 0, so "ABC"
    // gives AB C0. Decoding stops when the buffer is full.
    for (size_t i = 0; i < value.size() && stored < capacity; i += 2)
    {
        const int high = HexDigitValue(value[i]);
        const int low = i + 1 < value.size() ? HexDigitValue(value[i + 1]) : 0;
        bytes[stored++] = static_cast<unsigned char>(high << 4 | low);
    }
    return static_cast<int>(stored);
}

bool IniFile::WriteBinary(const char16_t* section, const char16_t* key, const void* data, size_t count)
{
    static const char16_t kDigits[] = u"0123456789ABCDEF";
    // Null data is accepted with a count of 0, which writes an empty value.
    if (!data && count)
        return false;
    WideString text = MakeWideString();
    text.reserve(2 * count);
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < count; ++i)
    {
        text.push_back(kDigits[bytes[i] >> 4]);
        text.push_back(kDigits[bytes[i] & 0xF]);
    }
    return WriteEntry(section, key, text.c_str());
}

// Calls back with each section's name and an empty second text until the callback returns false.
// The result is the number of sections, however early that was, or -1 when the index can't be
// loaded.
int IniFile::EnumSections(EnumCallback callback, void* context)
{
    if (!EnsureIndex(IStream::kAccessFlagRead))
    {
        FinishOperation();
        return -1;
    }
    // The names are copied first: the callback may use this object.
    std::vector<WideString, Allocator::KorvIOKorvSTLCoreAllocator<WideString>> names(
        Allocator::KorvIOKorvSTLCoreAllocator<WideString>(GetCoreAllocator(), kAllocationName));
    names.reserve(mSectionIndex.size());
    for (const auto& entry : mSectionIndex)
    {
        const auto name = mSectionNames.find(entry.first);
        // Falls back to the lowered key if no original spelling is on record.
        names.push_back(name != mSectionNames.end() ? name->second : entry.first);
    }
    const int count = static_cast<int>(mSectionIndex.size());
    // Comes before the callbacks, since it may close the file and drop the index; the loop below
    // uses only the copies.
    FinishOperation();
    if (callback)
        for (const WideString& name : names)
            if (!callback(name.c_str(), u"", context))
                break;
    return count;
}

// Copies the section's entries first and calls back afterwards, so the callback may use this
// object. An unknown section gives 0, an unreadable file -1. A key that occurs twice is listed
// twice, though ReadEntry finds only the first.
int IniFile::EnumEntries(const char16_t* section, EnumCallback callback, void* context)
{
    if (!section || !*section)
        return -1;
    if (!EnsureIndex(IStream::kAccessFlagRead))
    {
        FinishOperation();
        return -1;
    }
    using Pair = std::pair<WideString, WideString>;
    const Allocator::KorvIOKorvSTLCoreAllocator<char16_t> text(GetCoreAllocator(), kAllocationName);
    std::vector<Pair, Allocator::KorvIOKorvSTLCoreAllocator<Pair>> entries(
        Allocator::KorvIOKorvSTLCoreAllocator<Pair>(GetCoreAllocator(), kAllocationName));
    WideString lower = MakeWideString();
    IniLine::AppendLower(lower, section, StdC::Strlen(section));
    const auto found = mSectionIndex.find(lower);
    if (found != mSectionIndex.end() && mpStream->SetPosition(found->second) && GetFileLine(mLine))
    {
        while (GetFileLine(mLine))
        {
            const IniLine line = IniLine::Parse(mLine.data(), mLine.size());
            if (line.mKind == IniLine::kSection || line.mKind == IniLine::kBadSection)
                break;
            // An entry with nothing before its separator is left out, as it could not be asked for
            // by key.
            if (line.mKind == IniLine::kEntry && line.mKeyLength > 0)
                entries.emplace_back(WideString(line.mKey, line.mKeyLength, text),
                                     WideString(line.mValue, line.mValueLength, text));
        }
    }
    FinishOperation();
    if (callback)
        for (const Pair& entry : entries)
            if (!callback(entry.first.c_str(), entry.second.c_str(), context))
                break;
    return static_cast<int>(entries.size());
}

bool IniFile::SectionExists(const char16_t* section)
{
    if (!section || !*section || !EnsureIndex(IStream::kAccessFlagRead))
        return false;
    WideString lower = MakeWideString();
    IniLine::AppendLower(lower, section, StdC::Strlen(section));
    const bool found = mSectionIndex.find(lower) != mSectionIndex.end();
    FinishOperation();
    return found;
}

// All or nothing: fewer bytes than count is a failure. A count of 0 succeeds without moving the
// stream, which an edit at the end of the file relies on.
bool IniFile::ReadBytes(uint64_t offset, uint64_t count, String8& bytes)
{
    bytes.clear();
    if (count == 0)
        return true;
    bytes.resize(static_cast<size_t>(count));
    if (!mpStream->SetPosition(static_cast<int64_t>(offset)))
        return false;
    return ReadFull(mpStream, bytes.data(), count) == count;
}

bool IniFile::LastUnitIsLineBreak(uint64_t size)
{
    const size_t unit = static_cast<size_t>(UnitSize());
    unsigned char bytes[4];
    // The size is tested first, as size - unit would wrap around in a file shorter than one unit.
    if (size < unit || !mpStream->SetPosition(static_cast<int64_t>(size - unit)) ||
        ReadFull(mpStream, bytes, unit) != unit)
        return false;
    const bool bigEndian = mnEncoding == kEncodingUTF16BE || mnEncoding == kEncodingUTF32BE;
    const uint32_t last = unit == 1 ? UnitAt<1>(bytes, false)
                        : unit == 2 ? UnitAt<2>(bytes, bigEndian)
                                    : UnitAt<4>(bytes, bigEndian);
    return IsLineBreak(last);
}

// Works out which bytes of the stream give way to which text and changes nothing itself. Needs a
// loaded index and leaves the stream position anywhere.
bool IniFile::PlanEdit(const char16_t* section, const char16_t* key, const WideString& entryText, Edit& edit)
{
    const uint64_t size = mpStream->GetSize();
    if (size == IStream::kSizeTypeError)
        return false;
    // A file that ends inside a unit is not text of its encoding: appending to it would put
    // every later unit out of step.
    if (size % static_cast<uint64_t>(UnitSize()) != 0)
    {
        mnLastError = EILSEQ;
        return false;
    }

    WideString lower = MakeWideString();
    IniLine::AppendLower(lower, section, StdC::Strlen(section));
    WideString text = MakeWideString();
    const auto found = mSectionIndex.find(lower);
    if (found != mSectionIndex.end())
    {
        // An offset at or past the end means that the file has shrunk since it was indexed.
        if (found->second < 0 || static_cast<uint64_t>(found->second) >= size)
            return false;
        if (!mpStream->SetPosition(found->second) || !GetFileLine(mLine))
            return false;
        WideString lowerKey = MakeWideString();
        IniLine::AppendLower(lowerKey, key, StdC::Strlen(key));
        // mark is the start of the line about to be read. It is what an insertion before that
        // line, or a replacement of it, needs once the line is parsed.
        int64_t mark = mpStream->GetPosition();
        for (;;)
        {
            if (mark < 0)
                return false;
            if (!GetFileLine(mLine))
            {
                // The end of the file closes the section: the entry goes last.
                edit.start = edit.end = size;
                // Without this break the entry would run on in the last line of the file.
                if (!LastUnitIsLineBreak(size))
                    text = IFLocal::kTextFileNewLineString;
                text += entryText;
                break;
            }
            const IniLine line = IniLine::Parse(mLine.data(), mLine.size());
            if (line.mKind == IniLine::kSection || line.mKind == IniLine::kBadSection)
            {
                // Directly before the next header, after any comments that close the section.
                edit.start = edit.end = static_cast<uint64_t>(mark);
                text = entryText;
                edit.movesOffsets = true;
                break;
            }
            if (line.mKind == IniLine::kEntry && IniLine::EqualsLower(line.mKey, line.mKeyLength, lowerKey))
            {
                // The line and the run of line breaks after it give way to the entry and one
                // empty line.
                const int64_t after = mpStream->GetPosition();
                if (after < mark)
                    return false;
                // In "[a]" CR LF "k = 1" CR LF, setting k to 2 replaces bytes 5 to 12.
                edit.start = static_cast<uint64_t>(mark);
                edit.end = static_cast<uint64_t>(after);
                text = entryText;
                // entryText already ends in a line break, so this second one makes the empty line.
                // A later write of the key takes in both breaks and puts back the same two, so
                // repeated writes do not grow the file.
                Format(text, IFLocal::kValueFormat, IFLocal::kTextFileNewLineString);
                edit.movesOffsets = true;
                break;
            }
            mark = mpStream->GetPosition();
        }
    }
    else
    {
        edit.start = edit.end = size;
        if (size > 0 && !LastUnitIsLineBreak(size))
            text = IFLocal::kTextFileNewLineString;
        edit.newSection = true;
        // text holds just the optional line break at this point, so this is where the header will
        // start: 10 bytes of UTF-8 without a final break give 10 + 2 = 12. The line must come
        // before the header is added to text.
        edit.sectionOffset = static_cast<int64_t>(size) + static_cast<int64_t>(text.size()) * UnitSize();
        edit.sectionKey = lower;
        edit.sectionName = section;
        Format(text, IFLocal::kSectionFormat, section, IFLocal::kTextFileNewLineString);
        text += entryText;
    }
    // The range is in bytes of the file, so the text must be in the file's encoding before it is
    // applied.
    return EncodeText(text.data(), text.size(), edit.bytes);
}

// Builds the complete new content and puts it in place through ReplacementFile. With create there
// is no old content, start and end are 0, and the commit fails if the file has appeared meanwhile.
bool IniFile::ReplaceOwnFile(const Edit& edit, bool create)
{
    char path8[FileStream::kMaxPathLength];
    bool ok = mFileStream.GetPath(path8, sizeof path8) < sizeof path8 && path8[0];
    String8 content = MakeString8();
    if (ok && !create)
    {
        const uint64_t size = mpStream->GetSize();
        // The range is checked against the size before it is used as pointer offsets into content
        // below. The whole file is held in memory for the replacement.
        ok = size != IStream::kSizeTypeError && edit.start <= edit.end && edit.end <= size &&
             ReadBytes(0, size, content);
        // A short read leaves no errno in the stream, so EIO stands in for it.
        if (!ok)
            mnLastError = mFileStream.GetState() > 0 ? mFileStream.GetState() : EIO;
    }
    if (ok)
    {
        ReplacementFile file;
        // Old text before the range, the new text, old text after it. In the example of PlanEdit
        // that is 5 + 9 + 0 bytes, a file of 14.
        ok = file.Begin(path8, create) && file.Write(content.data(), static_cast<size_t>(edit.start)) &&
             file.Write(edit.bytes.data(), edit.bytes.size()) &&
             file.Write(content.data() + edit.end, content.size() - static_cast<size_t>(edit.end)) &&
             file.Commit();
        // Read before file leaves the block, where its destructor removes a temporary file that
        // was not committed.
        if (!ok)
            mnLastError = file.GetError();
    }
    // The open descriptor belongs to the file as it was; the next operation reopens the path.
    Close();
    return ok;
}

bool IniFile::ApplyEdit(const Edit& edit)
{
    if (mpStream == &mFileStream)
        return ReplaceOwnFile(edit, false);

    // A caller's stream is edited in place: the new text and the old tail (already read) go
    // out in one write. The stream takes its new size first, so a stream that cannot change
    // size refuses before anything is written and keeps its old text.
    const uint64_t size = mpStream->GetSize();
    String8 out = MakeString8();
    // The bounds test comes before size - edit.end, which would otherwise wrap. Only the text
    // after the range is read; what lies before it stays in place.
    bool ok = size != IStream::kSizeTypeError && edit.end <= size && ReadBytes(edit.end, size - edit.end, out);
    if (ok)
    {
        out.insert(0, edit.bytes);
        // With start 5, end 12, size 20 and 9 new bytes, the tail is 8 bytes, out holds 17 and the
        // stream ends at 22.
        const uint64_t newEnd = edit.start + out.size();
        // An edit that keeps the length skips SetSize, so it also works on a stream of fixed size.
        ok = (newEnd == size || mpStream->SetSize(newEnd)) &&
             mpStream->SetPosition(static_cast<int64_t>(edit.start)) && mpStream->Write(out.data(), out.size());
        if (!ok)
            mnLastError = mpStream->GetState() != IStream::kStateSuccess ? mpStream->GetState() : IStream::kStateError;
    }
    // After a failure the content is uncertain, so the index is dropped as well and the next
    // operation reads the file again.
    if (!ok || edit.movesOffsets)
    {
        mSectionIndex.clear();
        mbIndexLoaded = false;
    }
    else if (edit.newSection)
    {
        const Allocator::KorvIOKorvSTLCoreAllocator<char16_t> text(mpAllocator, kAllocationName);
        mSectionIndex.emplace(WideString(edit.sectionKey, text), edit.sectionOffset);
        if (mSectionNames.find(edit.sectionKey) == mSectionNames.end())
            mSectionNames.emplace(WideString(edit.sectionKey, text), WideString(edit.sectionName, text));
    }
    return ok;
}

// Sets one entry, adding the key, the section or the file when missing. False means a missing
// argument or stream, or a failed step.
bool IniFile::WriteEntry(const char16_t* section, const char16_t* key, const char16_t* value)
{
    if (!section || !*section || !key || !*key || !value || !mpStream)
        return false;

    WideString entryText = MakeWideString();
    // The value is passed as an argument and not as a format, so percent signs in it are written
    // as they are.
    Format(entryText, IFLocal::kKeyFormat, key, value, IFLocal::kTextFileNewLineString);

    bool ok = false;
    Edit edit(*this);
    // Only the own file can be created here, and only when it is not already open for writing and
    // its path names no existing file.
    if (mpStream == &mFileStream && !(mpStream->GetAccessFlags() & IStream::kAccessFlagWrite) &&
        !PathNamesExistingFile())
    {
        // A new file: UTF-8 with the section and the entry.
        Close();
        mnEncoding = kEncodingUTF8;
        WideString text = MakeWideString();
        Format(text, IFLocal::kSectionFormat, section, IFLocal::kTextFileNewLineString);
        text += entryText;
        ok = EncodeText(text.data(), text.size(), edit.bytes) && ReplaceOwnFile(edit, true);
    }
    else
    {
        ok = EnsureIndex(IStream::kAccessFlagReadWrite);
        // An index loaded by an earlier read with keep-open lets EnsureIndex succeed while the
        // file is open only for reading.
        if (ok && !mbWritable)
        {
            // Read-only so far: the own file is reopened for writing; a caller's stream is never
            // reopened.
            ok = mpStream == &mFileStream && Open(IStream::kAccessFlagReadWrite) &&
                 EnsureIndex(IStream::kAccessFlagReadWrite);
            if (!ok && mpStream != &mFileStream)
                mnLastError = EBADF;
        }
        // Each step runs only if the one before succeeded; a plan that fails leaves the stream's
        // content alone.
        ok = ok && PlanEdit(section, key, entryText, edit) && ApplyEdit(edit);
    }
    FinishOperation();
    return ok;
}

bool IniFile::WriteEntry(const char* section, const char* key, const char* value)
{
    if (!section || !key || !value)
        return false;
    WideString wideSection = MakeWideString();
    WideString wideKey = MakeWideString();
    WideString wideValue = MakeWideString();
    // One malformed text refuses the whole write, before the file is opened.
    if (!ToWide(section, wideSection) || !ToWide(key, wideKey) || !ToWide(value, wideValue))
        return false;
    return WriteEntry(wideSection.c_str(), wideKey.c_str(), wideValue.c_str());
}

bool IniFile::WriteEntryFormatted(const char16_t* section, const char16_t* key, const char16_t* format, ...)
{
    if (!format)
        return false;
    WideString value = MakeWideString();
    value.reserve(32);
    va_list arguments;
    va_start(arguments, format);
    // The value is formatted completely before the file is touched; WriteEntry then takes it as
    // plain text.
    FormatV(value, format, arguments);
    va_end(arguments);
    return WriteEntry(section, key, value.c_str());
}

bool IniFile::WriteEntryFormatted(const char* section, const char* key, const char* format, ...)
{
    if (!format)
        return false;
    String8 value = MakeString8();
    value.reserve(32);
    va_list arguments;
    va_start(arguments, format);
    // Formats in UTF-8, so the arguments are narrow strings; the conversion to UTF-16 follows in
    // WriteEntry, which refuses a malformed result.
    StdC::Vcprintf(AppendWriter8, &value, format, arguments);
    va_end(arguments);
    return WriteEntry(section, key, value.c_str());
}

} // namespace IO
} // namespace Korv
