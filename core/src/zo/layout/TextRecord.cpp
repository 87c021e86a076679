#include "zo/layout/TextRecord.h"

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
};

Frames& State()
{
    static Frames frames;
    return frames;
}

const char* LogPath()
{
    static const char* path = [] {
        const char* value = std::getenv("KORV_TEXT_LOG");
        return value && *value ? value : nullptr;
    }();
    return path;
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

} // namespace

bool IsEnabled()
{
    return gRecording || LogPath() != nullptr;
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
