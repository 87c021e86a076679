#pragma once
// Reads and edits ini text (sections of key = value entries) through any IStream, in UTF-8,
// UTF-16 or UTF-32 of either byte order. Section names and keys match without regard to ASCII
// case; a section index (name to offset of its header line) lets a lookup read one section
// only. Works on a caller's stream or on a file of its own named by path; a file of its own is
// edited by writing the whole new text beside it and renaming it into place, so an edit either
// happens completely or not at all.
//
// An IniFile and its stream belong to one thread; the only waiting is the sleep between
// attempts to open a file that exists but cannot be opened.

#include <KorvIO/FileStream.h>
#include <KorvIO/KorvIOKorvSTLCoreAllocator.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace Korv {
namespace Allocator {
class ICoreAllocator;
}

namespace IO {

class IStream;

namespace IFLocal {
// Every line written ends with CR LF, whatever the line breaks of the file.
extern const char16_t kTextFileNewLineString[];
// The section header as written: "[" name "]" and the line break.
extern const char16_t kSectionFormat[];
// An entry as written: key " = " value and the line break.
extern const char16_t kKeyFormat[];
// A lone line break.
extern const char16_t kValueFormat[];
} // namespace IFLocal

class IniFile
{
public:
    using WideString = std::basic_string<char16_t, std::char_traits<char16_t>,
                                         Allocator::KorvIOKorvSTLCoreAllocator<char16_t>>;
    using String8 = std::basic_string<char, std::char_traits<char>, Allocator::KorvIOKorvSTLCoreAllocator<char>>;

    // Returning false stops an enumeration.
    using EnumCallback = bool (*)(const char16_t* name, const char16_t* value, void* context);

    enum Option : int
    {
        kOptionKeepOpen = 1,         // keep the stream open between operations (default 1)
        kOptionOpenRetryTimeMs = 2,  // milliseconds to keep retrying a failing open (default 0)
    };

    // The text encodings of a file; no other values occur.
    enum Encoding : int
    {
        kEncodingUTF8 = 8,
        kEncodingUTF16 = 16,       // platform byte order (little-endian)
        kEncodingUTF16LE = 1200,
        kEncodingUTF16BE = 1201,
        kEncodingUTF32 = 32,       // platform byte order (little-endian)
        kEncodingUTF32LE = 1202,
        kEncodingUTF32BE = 1203,
    };

    // Units of the path member, terminator included.
    static constexpr size_t kMaxPathLength = 1024;
    static constexpr const char* kAllocationName = "KorvIO/KorvIniFile";

    // A given stream becomes the stream in use; allocator (else the library allocator) serves
    // the section maps.
    explicit IniFile(IStream* stream = nullptr, Allocator::ICoreAllocator* allocator = nullptr);
    virtual ~IniFile();

    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    virtual void SetAllocator(Allocator::ICoreAllocator* allocator);
    virtual int GetOption(int option) const;
    virtual void SetOption(int option, int value);

    virtual const char16_t* GetPath() const;
    // The file of the object's own: opened on demand, read-only for reading, read-write for
    // writing. False for an empty path, or while a loaded index belongs to another stream.
    virtual bool SetPath(const char* path);
    virtual bool SetPath(const char16_t* path);
    virtual IStream* GetStream() const;
    // Uses a caller's stream (never closed or reopened by this object). False while another
    // stream with a loaded index is in use.
    virtual bool SetStream(IStream* stream);

    // Makes sure the stream has the access (1 read, 2 write, which implies read), reopening the
    // own file when needed, and detects the encoding from the stream's position.
    virtual bool Open(int accessFlags);
    // Closes the own file (a caller's stream stays open) and forgets the section index.
    virtual bool Close();

    // The value's length in UTF-16 units, or -1 (bad names, no stream, no such section or key).
    virtual int ReadEntry(const char16_t* section, const char16_t* key, WideString& value);
    // The same with UTF-8 names; the value comes back as UTF-8 and the result is its bytes.
    virtual int ReadEntry(const char* section, const char* key, String8& value);
    // Scans the value with format; the number of fields stored, 0 when the entry is missing.
    virtual int ReadEntryFormatted(const char16_t* section, const char16_t* key, const char16_t* format, ...);
    virtual int ReadEntryFormatted(const char* section, const char* key, const char* format, ...);

    // Replaces the first entry of key in section, else adds it at the end of the section, else
    // adds the section at the end of the file; creates a missing file (as UTF-8). True only when
    // the whole edit reached the stream (for a file of its own: the file was replaced).
    virtual bool WriteEntry(const char16_t* section, const char16_t* key, const char16_t* value);
    virtual bool WriteEntry(const char* section, const char* key, const char* value);
    virtual bool WriteEntryFormatted(const char16_t* section, const char16_t* key, const char16_t* format, ...);
    virtual bool WriteEntryFormatted(const char* section, const char* key, const char* format, ...);

    // Hexadecimal text, two digits per byte, high half first. ReadBinary stores at most
    // capacity bytes and returns the number stored, or -1 when the entry is missing.
    virtual int ReadBinary(const char16_t* section, const char16_t* key, void* buffer, size_t capacity);
    virtual bool WriteBinary(const char16_t* section, const char16_t* key, const void* data, size_t count);

    // Calls back with each section name (as first written) in the order of the lower-cased
    // names; returns the number of sections, or -1 when the file cannot be read.
    virtual int EnumSections(EnumCallback callback, void* context);
    // Calls back with each entry of the section in file order; returns the number of entries,
    // 0 for a missing section, -1 when the file cannot be read.
    virtual int EnumEntries(const char16_t* section, EnumCallback callback, void* context);
    virtual bool SectionExists(const char16_t* section);

    // Detects the encoding of the stream in use from its position, which it restores.
    virtual int GetEncoding();
    // Rebuilds the section index, opening the stream with the access when it lacks it.
    virtual bool LoadSectionNames(int accessFlags);

    // The next line of the stream, without its line break; false at the end of the stream.
    virtual bool GetFileLine8To8(String8& line);
    virtual bool GetFileLine16ToW(WideString& line);
    virtual bool GetFileLine32ToW(WideString& line);
    virtual bool GetFileLine(WideString& line);

    // Writes count UTF-16 units in the file's encoding at the stream's position.
    virtual bool ConvertAndWriteStream(const char16_t* text, size_t count);

    // ReadEntry into a buffer: cut to capacity - 1 units and terminated; returns the whole
    // value's length. The buffer is untouched on -1.
    virtual int ReadEntry(const char16_t* section, const char16_t* key, char16_t* buffer, size_t capacity);

    // The encoding that reading and writing use now.
    int GetCurrentEncoding() const { return mnEncoding; }
    // The error of the last failed file operation: the own file stream's state after a failed
    // open (an errno, or -2 for a path it refuses, such as a folder), the errno of a failed
    // replacement of the file, or a caller's stream's state (-1 when it has none to give)
    // after a refused write; 0 when there was none.
    int GetLastError() const { return mnLastError; }

private:
    using SectionIndex = std::map<WideString, int64_t, std::less<WideString>,
                                  Allocator::KorvIOKorvSTLCoreAllocator<std::pair<const WideString, int64_t>>>;
    using SectionNames = std::map<WideString, WideString, std::less<WideString>,
                                  Allocator::KorvIOKorvSTLCoreAllocator<std::pair<const WideString, WideString>>>;
    struct Edit;

    bool EnsureIndex(int accessFlags);
    bool PathNamesExistingFile() const;
    bool FindEntry(int64_t sectionOffset, const WideString& lowerKey, WideString* value);
    bool PlanEdit(const char16_t* section, const char16_t* key, const WideString& entryText, Edit& edit);
    bool ApplyEdit(const Edit& edit);
    bool ReplaceOwnFile(const Edit& edit, bool create);
    bool LastUnitIsLineBreak(uint64_t size);
    bool EncodeText(const char16_t* text, size_t count, String8& bytes) const;
    int UnitSize() const;
    bool ReadBytes(uint64_t offset, uint64_t count, String8& bytes);
    WideString MakeWideString() const;
    String8 MakeString8() const;
    void FinishOperation();

    char16_t mPath[kMaxPathLength] = {};
    FileStream mFileStream;
    IStream* mpStream = nullptr;
    int mnEncoding = kEncodingUTF8;
    bool mbWritable = false;
    bool mbKeepOpen = true;
    bool mbIndexLoaded = false;
    int mnOpenRetryTimeMs = 0;
    int mnLastError = 0;
    Allocator::ICoreAllocator* mpAllocator;
    SectionIndex mSectionIndex;
    SectionNames mSectionNames;
    // Reused for every line read, so ordinary lines cause no allocation.
    WideString mLine;
    String8 mLine8;
};

} // namespace IO
} // namespace Korv
