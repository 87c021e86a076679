/*
 * Collects the texts and pictures of the frame being drawn and, at its end, turns them into the
 * last complete frame. Drawing code calls AddShape and Add in drawing order, which matters because
 * Add looks for a text's ground among the shapes reported so far. EndFrame writes the differences
 * from the previous frame and swaps the lists; LastFrame and WriteLastFrame then read the finished
 * one. All of this shares one static state without a lock, and Add, AddShape and EndFrame do
 * nothing while recording is off.
 */
#include "zo/layout/TextRecord.h"

#include "zo/SpriteGraphics.h"

#include <algorithm>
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
    // The frame in progress; it becomes `last` at EndFrame.
    std::vector<Record> drawing;
    std::vector<Shape> shapes; // drawn so far in the frame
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
    // A variable set to nothing counts as unset.
    return value && *value ? value : nullptr;
}

const char* LogPath()
{
    // Read once, at the first call; a later change of the environment has no effect.
    static const char* path = PathFrom("KORV_TEXT_LOG");
    return path;
}

// The changes' file, opened on first use; null without the variable or when it cannot be made.
std::FILE* ChangesFile()
{
    // The result is kept either way: a failed open is not tried again, and a successful one
    // empties the file once and leaves it open for the frames that follow.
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
    // Half a pixel or more counts as a move: an edge going from 10.0 to 10.4 is the same box, from
    // 10.0 to 10.5 a moved one.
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
            // The cast matters where char is signed: bytes of 0x80 and up, as in UTF-8 letters,
            // would be negative there and be escaped as control characters.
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
        // Box and text both have to match, so a text that only moved is written again as shown.
        for (const Record& b : before)
            unchanged = unchanged || (SameText(r, b) && SameBox(r, b));
        if (!unchanged)
            WriteChange(file, frame, true, r);
    }
    for (const Record& b : before)
    {
        bool stays = false;
        // The box is left out on purpose of this test: a text that moved from x 10 to x 30 gets
        // one shown line above and no line saying it went.
        for (const Record& r : now)
            stays = stays || SameText(r, b);
        if (!stays)
            WriteChange(file, frame, false, b);
    }
    // Flushed each frame so that a test reading the file meanwhile sees the frame's lines at once.
    std::fflush(file);
}

} // namespace

bool IsEnabled()
{
    // May itself create the changes' file, since ChangesFile opens it at the first call that
    // reaches it.
    return gRecording || LogPath() != nullptr || ChangesFile() != nullptr;
}

void SetRecording(bool on)
{
    gRecording = on;
    // With a file still asking for records the state is kept; otherwise the frames and their count
    // start afresh at the next recording.
    if (!IsEnabled())
        State() = Frames();
}

const std::vector<Record>& LastFrame()
{
    return State().last;
}

void Add(Record record)
{
    if (!IsEnabled())
        return;
    Frames& frames = State();
    if (record.hasInk)
    {
        // The last of the pictures and fills drawn under the glyphs' middle is the one the
        // text is read on (a disc inside its ring, a button's face inside its frame, a
        // dialog's panel over the page below it); a line or a mark thinner than the glyphs runs
        // under the text without being its ground.
        const float cx = 0.5f * (record.inkX0 + record.inkX1);
        const float cy = 0.5f * (record.inkY0 + record.inkY1);
        // The glyphs' height is the least width and height of a ground. Ink from (100, 20) to
        // (140, 40) has its middle at (120, 30) and is 20 tall, so a bar of 200 by 4 under it is
        // passed over.
        const float tall = record.inkY1 - record.inkY0;
        const Shape* under = nullptr;
        for (const Shape& shape : frames.shapes)
        {
            if (cx < shape.x0 || cx > shape.x1 || cy < shape.y0 || cy > shape.y1)
                continue;
            if (shape.x1 - shape.x0 < tall || shape.y1 - shape.y0 < tall)
                continue;
            under = &shape;
        }
        if (under)
        {
            // Copied out of the shape, not pointed to, because EndFrame clears the shapes while
            // the record lives on in `last`.
            record.hasUnder = true;
            record.under = under->entity;
            record.underImage = under->image;
            record.underX0 = under->x0;
            record.underY0 = under->y0;
            record.underX1 = under->x1;
            record.underY1 = under->y1;
        }
    }
    frames.drawing.push_back(std::move(record));
}

void ToScreen(const SpriteGraphics& graphics, float& x0, float& y0, float& x1, float& y1)
{
    const Vectormath::Aos::Matrix4& transform = graphics.GetTransform();
    // All four corners are needed, as a turn can make any of them the outermost. A quarter turn
    // taking (x, y) to (-y, x) moves the box 0..40 by 0..10 to -10..0 by 0..40.
    const float xs[4] = {x0, x1, x1, x0};
    const float ys[4] = {y0, y0, y1, y1};
    float left = 0, top = 0, right = 0, bottom = 0;
    for (int i = 0; i < 4; ++i)
    {
        const Vectormath::Aos::Vector4 corner = transform * Vectormath::Aos::Vector4(xs[i], ys[i], 0.0f, 1.0f);
        const float cx = corner.getX();
        const float cy = corner.getY();
        // The first corner seeds the box; starting from the zeros would wrongly stretch it to the
        // origin.
        left = i == 0 ? cx : std::min(left, cx);
        right = i == 0 ? cx : std::max(right, cx);
        top = i == 0 ? cy : std::min(top, cy);
        bottom = i == 0 ? cy : std::max(bottom, cy);
    }
    x0 = left;
    y0 = top;
    x1 = right;
    y1 = bottom;
}

void AddShape(const SpriteGraphics& graphics, const String& entity, const String& image, float x0, float y0, float x1,
              float y1)
{
    if (!IsEnabled())
        return;
    Shape shape{entity, image, std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
    ToScreen(graphics, shape.x0, shape.y0, shape.x1, shape.y1);
    // Checked after the transform, so a picture scaled to nothing is dropped too.
    if (shape.x1 > shape.x0 && shape.y1 > shape.y0)
        State().shapes.push_back(std::move(shape));
}

void EndFrame()
{
    if (!IsEnabled())
        return;
    Frames& frames = State();
    // Compared before the swap, while `last` still holds the previous frame. The count goes up
    // first, so the first frame is number 1.
    WriteChanges(frames.last, frames.drawing, ++frames.ended);
    frames.last.swap(frames.drawing);
    // After the swap this holds the older frame's records, which must go before the next frame
    // adds its own. Clearing the shapes keeps a new text from being matched to an old picture.
    frames.drawing.clear();
    frames.shapes.clear();
}

bool WriteLastFrame()
{
    const char* path = LogPath();
    // Only the log file matters here: recording for a test or for the changes' file alone also
    // returns true, with nothing written.
    if (!path)
        return true;
    std::FILE* file = std::fopen(path, "w");
    if (!file)
        return false;
    // Texts added since the last EndFrame belong to an unfinished frame and are not written.
    for (const Record& r : State().last)
    {
        std::fprintf(file,
                     "{\"entity\":%s,\"text\":%s,\"box\":[%.1f,%.1f,%.1f,%.1f],\"inBox\":%s,\"glyph\":%.1f,"
                     "\"argb\":%u,\"overflows\":%s",
                     Json(r.entity).c_str(), Json(r.text).c_str(), r.x0, r.y0, r.x1, r.y1, r.inBox ? "true" : "false",
                     r.glyphHeight, unsigned(r.argb), r.overflows ? "true" : "false");
        if (r.hasInk)
            std::fprintf(file, ",\"ink\":[%.1f,%.1f,%.1f,%.1f]", r.inkX0, r.inkY0, r.inkX1, r.inkY1);
        if (r.hasUnder)
            std::fprintf(file, ",\"under\":{\"entity\":%s,\"image\":%s,\"box\":[%.1f,%.1f,%.1f,%.1f]}",
                         Json(r.under).c_str(), Json(r.underImage).c_str(), r.underX0, r.underY0, r.underX1, r.underY1);
        std::fputs("}\n", file);
    }
    // Buffered output may reach the disk only here, so a failed close means the file may be
    // incomplete.
    return std::fclose(file) == 0;
}

} // namespace textrecord
} // namespace layout
} // namespace zo
