#include "zo/layout/TextRecord.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace zo {
namespace layout {
namespace textrecord {

namespace {

struct Frames
{
    std::vector<Record> drawing;
    std::vector<Record> last;
    uint64_t ended = 0; // frames ended with the record on
};

Frames& State()
{
    static Frames frames;
    return frames;
}

const char* PathFrom(const char* variable)
{
    const char* value = std::getenv(variable);
    return value && *value ? value : nullptr;
}

const char* LogPath()
{
    static const char* path = PathFrom("KORV_TEXT_LOG");
    return path;
}

// The changes' file, opened on first use; null without the variable or when it cannot be made.
std::FILE* ChangesFile()
{
    static std::FILE* file = [] {
        const char* path = PathFrom("KORV_TEXT_CHANGES");
        return path ? std::fopen(path, "w") : nullptr;
    }();
    return file;
}

bool SameText(const Record& a, const Record& b)
{
    return a.entity == b.entity && a.text == b.text;
}

bool SameBox(const Record& a, const Record& b)
{
    const auto near = [](float p, float q) { return p - q < 0.5f && q - p < 0.5f; };
    return near(a.x0, b.x0) && near(a.y0, b.y0) && near(a.x1, b.x1) && near(a.y1, b.y1);
}

std::string Json(const String& text)
{
    std::string out = "\"";
    for (const char c : StringToStdString(text))
    {
        switch (c)
        {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20)
            {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                out += escaped;
            }
            else
                out += c;
        }
    }
    return out + "\"";
}

bool gRecording = false; // main thread

void WriteChange(std::FILE* file, uint64_t frame, bool shown, const Record& r)
{
    std::fprintf(file, "{\"frame\":%llu,\"shown\":%s,\"entity\":%s,\"text\":%s,\"box\":[%.1f,%.1f,%.1f,%.1f]}\n",
                 static_cast<unsigned long long>(frame), shown ? "true" : "false", Json(r.entity).c_str(),
                 Json(r.text).c_str(), r.x0, r.y0, r.x1, r.y1);
}

// The texts of the frame just ended against the frame before: those that came or moved, then
// those that went.
void WriteChanges(const std::vector<Record>& before, const std::vector<Record>& now, uint64_t frame)
{
    std::FILE* file = ChangesFile();
    if (!file)
        return;
    for (const Record& r : now)
    {
        bool unchanged = false;
        for (const Record& b : before)
            unchanged = unchanged || (SameText(r, b) && SameBox(r, b));
        if (!unchanged)
            WriteChange(file, frame, true, r);
    }
    for (const Record& b : before)
    {
        bool stays = false;
        for (const Record& r : now)
            stays = stays || SameText(r, b);
        if (!stays)
            WriteChange(file, frame, false, b);
    }
    std::fflush(file);
}

} // namespace

bool IsEnabled()
{
    return gRecording || LogPath() != nullptr || ChangesFile() != nullptr;
}

void SetRecording(bool on)
{
    gRecording = on;
    if (!IsEnabled())
        State() = Frames();
}

const std::vector<Record>& LastFrame()
{
    return State().last;
}

void Add(Record record)
{
    if (IsEnabled())
        State().drawing.push_back(std::move(record));
}

void EndFrame()
{
    if (!IsEnabled())
        return;
    Frames& frames = State();
    WriteChanges(frames.last, frames.drawing, ++frames.ended);
    frames.last.swap(frames.drawing);
    frames.drawing.clear();
}

bool WriteLastFrame()
{
    const char* path = LogPath();
    if (!path)
        return true;
    std::FILE* file = std::fopen(path, "w");
    if (!file)
        return false;
    for (const Record& r : State().last)
        std::fprintf(file,
                     "{\"entity\":%s,\"text\":%s,\"box\":[%.1f,%.1f,%.1f,%.1f],\"inBox\":%s,\"glyph\":%.1f,"
                     "\"argb\":%u,\"overflows\":%s}\n",
                     Json(r.entity).c_str(), Json(r.text).c_str(), r.x0, r.y0, r.x1, r.y1, r.inBox ? "true" : "false",
                     r.glyphHeight, unsigned(r.argb), r.overflows ? "true" : "false");
    return std::fclose(file) == 0;
}

} // namespace textrecord
} // namespace layout
} // namespace zo
