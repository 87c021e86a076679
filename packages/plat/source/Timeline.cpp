/*
 * Keeps a list of scripted events sorted by frame, built either by chained calls or from a text
 * script. load reads a file and passes it to parse, which checks each line as text, cuts comments,
 * splits the words and has parseLine fill an event according to the kSyntax table. Both routes end
 * in add, which keeps the order that firstAt's binary search relies on. The script route checks
 * its values; the chained calls store what they are given.
 */
#include <plat/Timeline.h>
#include <plat/PlayerFiles.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string_view>

namespace plat {

namespace {

// The text form of each event: its name and the values after it.
enum class Arguments {
    None,
    Touch,      // id x y
    TouchId,    // id
    Vector,     // x y z
    KeyName,    // name
    Integer,    // value
    Seconds,    // seconds
    OptionalInt, // [value]
    Screen,      // screen id [seconds]
    Name,        // name [seconds]
};

// One row ties a kind to its script name, the shape of its values and the wording used when their
// count is wrong. The usage text completes the sentence "<name> takes <usage>, found <count>".
struct Syntax {
    TimelineEventKind kind;
    const char* name;
    Arguments arguments;
    const char* usage;
};

// Read in both directions: findSyntax goes from name to kind, Timeline::name from kind to name. A
// kind without a row cannot be written in a script and is named "?".
constexpr Syntax kSyntax[] = {
    {TimelineEventKind::TouchDown, "touch-down", Arguments::Touch, "3 values (id x y)"},
    {TimelineEventKind::TouchMove, "touch-move", Arguments::Touch, "3 values (id x y)"},
    {TimelineEventKind::TouchUp, "touch-up", Arguments::Touch, "3 values (id x y)"},
    {TimelineEventKind::TouchCancel, "touch-cancel", Arguments::TouchId, "1 value (id)"},
    {TimelineEventKind::Tilt, "tilt", Arguments::Vector, "3 values (x y z)"},
    {TimelineEventKind::KeyDown, "key-down", Arguments::KeyName, "1 value (key name)"},
    {TimelineEventKind::KeyUp, "key-up", Arguments::KeyName, "1 value (key name)"},
    {TimelineEventKind::Key, "key", Arguments::KeyName, "1 value (key name)"},
    {TimelineEventKind::FocusLost, "focus-lost", Arguments::None, "no values"},
    {TimelineEventKind::FocusGained, "focus-gained", Arguments::None, "no values"},
    {TimelineEventKind::Background, "background", Arguments::None, "no values"},
    {TimelineEventKind::Foreground, "foreground", Arguments::None, "no values"},
    {TimelineEventKind::MemoryWarning, "memory-warning", Arguments::None, "no values"},
    {TimelineEventKind::AudioInterruptionBegin, "audio-begin", Arguments::None, "no values"},
    {TimelineEventKind::AudioInterruptionEnd, "audio-end", Arguments::None, "no values"},
    {TimelineEventKind::Orientation, "orientation", Arguments::Integer, "1 value (orientation)"},
    {TimelineEventKind::ClockJump, "clock-jump", Arguments::Seconds, "1 value (seconds)"},
    {TimelineEventKind::Quit, "quit", Arguments::OptionalInt, "at most 1 value (exit code)"},
    {TimelineEventKind::WaitScreen, "wait", Arguments::Screen, "'screen', an id and at most 1 value (seconds)"},
    {TimelineEventKind::Tap, "tap", Arguments::Name, "a name and at most 1 value (seconds)"},
};


// The match is exact and case-sensitive, unlike that of key names. Null means no such event.
const Syntax* findSyntax(std::string_view name) {
    for (const Syntax& syntax : kSyntax)
        if (name == syntax.name)
            return &syntax;
    return nullptr;
}

// The words are views into the line, so the text behind it must outlive them. Runs of blanks yield
// no empty words, and a carriage return counts as a blank, so lines ending in CRLF read the same
// as those ending in LF.
std::vector<std::string_view> splitWords(std::string_view line) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
            ++i;
        const size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
            ++i;
        if (i > start)
            words.push_back(line.substr(start, i - start));
    }
    return words;
}

// Succeeds only when the number fills the whole word: "12" passes, while "12a", an empty word, a
// leading "+" or a value too large for T fails. An unsigned T also refuses "-1". After a failure
// value may already have been written, as "12a" stores 12, so callers must go by the result.
template <typename T>
bool parseWhole(std::string_view word, T& value) {
    const char* end = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(word.data(), end, value);
    return ec == std::errc() && ptr == end;
}

bool parseFloat(std::string_view word, float& value) {
    double wide = 0.0;
    // Read as a double first, so the range can be checked before narrowing: the limit lies just
    // under the largest float, about 3.4e38, and converting a double beyond float's range is
    // undefined. from_chars accepts "inf" and "nan", hence the finite check.
    if (!parseWhole(word, wide) || !std::isfinite(wide) || std::fabs(wide) > 3.0e38)
        return false;
    value = float(wide);
    return true;
}

// A word of the script in a message (quoted: in quotes), cut short when long: a line of any
// length may come in, and a message need not carry all of it.
std::string shortened(std::string_view word) {
    // A 50-character word becomes its first 40 characters followed by "... (50 characters)".
    constexpr size_t kLongest = 40;
    if (word.size() <= kLongest)
        return std::string(word);
    return std::string(word.substr(0, kLongest)) + "... (" + std::to_string(word.size()) + " characters)";
}

std::string quoted(std::string_view word) {
    return "'" + shortened(word) + "'";
}

// A named step's optional timeout.
bool parseTimeout(std::string_view word, double& seconds, std::string& reason) {
    // Zero is refused here, though clock-jump accepts it. On failure seconds may hold the refused
    // value, and the event with it is dropped by parse.
    if (!parseWhole(word, seconds) || !std::isfinite(seconds) || seconds <= 0.0) {
        reason = quoted(word) + " is not a timeout in seconds (more than 0)";
        return false;
    }
    return true;
}

// Changes ASCII letters only, independent of the locale; other bytes pass through unchanged.
std::string lowerCase(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return lower;
}

// The key names the game answers: a printable character, the named keys and f1 to f12 (the
// names the window gives its keys, lower case).
bool isKeyName(const std::string& key) {
    // The space character is left out, since it separates words in a script; that key is written
    // "space". Expects a key already in lower case.
    if (key.size() == 1)
        return key[0] > ' ' && key[0] < 0x7F;
    static constexpr std::string_view kNamed[] = {"backspace", "return", "escape", "space",
                                                  "up",        "down",   "left",   "right"};
    if (std::find(std::begin(kNamed), std::end(kNamed), key) != std::end(kNamed))
        return true;
    int number = 0;
    // The check on key[1] refuses forms such as "f01", so each function key has one spelling.
    // "f12" parses 12 and passes; "f13" and "f-1" parse but fail the range below.
    if (key.size() < 2 || key.size() > 3 || key[0] != 'f' || key[1] == '0' || !parseWhole(std::string_view(key).substr(1), number))
        return false;
    return number >= 1 && number <= 12;
}

// The length of the UTF-8 sequence at the start of text, 0 when it is not one.
size_t utf8Length(std::string_view text) {
    // The text must not be empty, as its first byte is read unchecked. Leads 0xC0 and 0xC1 could
    // only start overlong forms and those above 0xF4 only codes past 0x10FFFF, so both fall to the
    // 0 case, as do stray continuation bytes.
    const unsigned char lead = static_cast<unsigned char>(text[0]);
    size_t length = 0;
    uint32_t lowest = 0;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2, lowest = 0x80;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3, lowest = 0x800;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4, lowest = 0x10000;
    else
        return 0;
    if (text.size() < length)
        return 0;
    // The shift leaves the lead's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for four.
    // For E2 82 AC the code goes 0x2, 0x82, 0x20AC.
    uint32_t code = lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        const unsigned char next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (next & 0x3F);
    }
    // Refuses overlong forms, such as E0 80 80 giving 0 where three bytes need at least 0x800, and
    // the surrogate range, which UTF-8 may not encode.
    return code >= lowest && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF) ? length : 0;
}

// Empty when the line is text (UTF-8 without control characters other than tabs and a carriage
// return); else why not, naming the first byte that is not, so the message stays readable.
std::string notText(std::string_view line) {
    // Advances by whole sequences, so continuation bytes are not judged on their own. The column
    // reported counts bytes from 1, not characters: after one two-byte letter the next column is
    // 3.
    for (size_t i = 0; i < line.size();) {
        const unsigned char c = static_cast<unsigned char>(line[i]);
        if (c >= 0x80) {
            const size_t length = utf8Length(line.substr(i));
            if (length != 0) {
                i += length;
                continue;
            }
        } else if (c >= 0x20 && c != 0x7F) {
            ++i;
            continue;
        } else if (c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%02X", c);
        return "byte " + std::string(hex) + " at column " + std::to_string(i + 1) +
               " is not text (a timeline is a text file in UTF-8)";
    }
    return {};
}

// One line's event; false with the reason (without the line number) when malformed.
bool parseLine(const std::vector<std::string_view>& words, TimelineEvent& event, std::string& reason) {
    // The caller skips lines without words, so words[0] exists.
    if (!parseWhole(words[0], event.frame)) {
        reason = quoted(words[0]) + " is not a frame number";
        return false;
    }
    if (words.size() < 2) {
        reason = "an event name must follow the frame number";
        return false;
    }
    const Syntax* syntax = findSyntax(words[1]);
    if (!syntax) {
        reason = "unknown event " + quoted(words[1]);
        return false;
    }
    event.kind = syntax->kind;
    // Values only, without the frame and the event name: "120 touch-down 1 40 60" has five words
    // and a count of 3, with the values in words[2] to words[4].
    const size_t count = words.size() - 2;
    // Both helpers return false, so a case can set the reason and leave in one statement.
    auto wrongCount = [&] {
        reason = std::string(syntax->name) + " takes " + syntax->usage + ", found " + std::to_string(count);
        return false;
    };
    auto notNumber = [&](std::string_view word) {
        reason = quoted(word) + " is not a number";
        return false;
    };
    // Each case checks the count before indexing words. Fields a case does not set keep the
    // defaults of TimelineEvent.
    switch (syntax->arguments) {
    case Arguments::None:
        if (count != 0)
            return wrongCount();
        return true;
    case Arguments::Touch:
        if (count != 3)
            return wrongCount();
        if (!parseWhole(words[2], event.id))
            return notNumber(words[2]);
        if (!parseFloat(words[3], event.x))
            return notNumber(words[3]);
        if (!parseFloat(words[4], event.y))
            return notNumber(words[4]);
        return true;
    case Arguments::TouchId:
        if (count != 1)
            return wrongCount();
        if (!parseWhole(words[2], event.id))
            return notNumber(words[2]);
        return true;
    case Arguments::Vector:
        if (count != 3)
            return wrongCount();
        if (!parseFloat(words[2], event.x))
            return notNumber(words[2]);
        if (!parseFloat(words[3], event.y))
            return notNumber(words[3]);
        if (!parseFloat(words[4], event.z))
            return notNumber(words[4]);
        return true;
    case Arguments::KeyName:
        if (count != 1)
            return wrongCount();
        // Lowered before the check, so "Return" and "F1" are accepted and stored as "return" and
        // "f1"; the message below quotes the word as written.
        event.key = lowerCase(words[2]);
        if (!isKeyName(event.key)) {
            reason =
                quoted(words[2]) +
                " is not a key name (a character, backspace, return, escape, space, up, down, left, right, f1 to f12)";
            return false;
        }
        return true;
    case Arguments::Integer:
        if (count != 1)
            return wrongCount();
        if (!parseWhole(words[2], event.value))
            return notNumber(words[2]);
        return true;
    case Arguments::Seconds:
        if (count != 1)
            return wrongCount();
        // The comparison alone would let infinity and NaN through, as both compare false with "<
        // 0.0". A jump back in time is refused.
        if (!parseWhole(words[2], event.seconds) || !std::isfinite(event.seconds) || event.seconds < 0.0) {
            reason = quoted(words[2]) + " is not a number of seconds (0 or more)";
            return false;
        }
        return true;
    case Arguments::OptionalInt:
        if (count > 1)
            return wrongCount();
        // With no value given, event.value keeps its default.
        if (count == 1 && !parseWhole(words[2], event.value))
            return notNumber(words[2]);
        return true;
    case Arguments::Screen:
        // The count is tested first, so words[2] is read only when present. A word other than
        // "screen" also gets the usage message, which names the word expected.
        if (count < 2 || count > 3 || words[2] != "screen")
            return wrongCount();
        if (!parseWhole(words[3], event.value))
            return notNumber(words[3]);
        // The default goes in first and parseTimeout overwrites it when a third value is given:
        // "120 wait screen 7 2.5" waits for screen 7 with 2.5 seconds, and without the last word
        // the default stands.
        event.seconds = Timeline::kStepTimeoutSeconds;
        return count == 2 || parseTimeout(words[4], event.seconds, reason);
    case Arguments::Name:
        if (count < 1 || count > 2)
            return wrongCount();
        // Names are kept as written: the program's entity names are case-sensitive.
        event.name = std::string(words[2]);
        event.seconds = Timeline::kStepTimeoutSeconds;
        return count == 1 || parseTimeout(words[3], event.seconds, reason);
    }
    return false;
}

} // namespace

const char* Timeline::name(TimelineEventKind kind) {
    for (const Syntax& syntax : kSyntax)
        if (syntax.kind == kind)
            return syntax.name;
    return "?";
}

// upper_bound places the event after those of the same frame, so events of one frame keep the
// order they were added in. With frames 10, 20, 20, 30 a new 20 goes in at index 3.
void Timeline::add(TimelineEvent event) {
    const auto position = std::upper_bound(mEvents.begin(), mEvents.end(), event.frame,
                                           [](uint64_t frame, const TimelineEvent& e) { return frame < e.frame; });
    mEvents.insert(position, std::move(event));
}

// The index of the first event at or after the frame, or the number of events when there is none.
// With frames 10, 20, 20, 30, frame 20 gives 1, frame 25 gives 3 and frame 31 gives 4.
size_t Timeline::firstAt(uint64_t frame) const {
    const auto position = std::lower_bound(mEvents.begin(), mEvents.end(), frame,
                                           [](const TimelineEvent& e, uint64_t f) { return e.frame < f; });
    return size_t(position - mEvents.begin());
}

// Like the other building calls, returns the timeline itself so calls can be chained, and they may
// come in any frame order because add sorts them in.
Timeline& Timeline::touchDown(uint64_t frame, uint64_t id, float x, float y) {
    TimelineEvent e;
    e.frame = frame, e.kind = TimelineEventKind::TouchDown, e.id = id, e.x = x, e.y = y;
    add(std::move(e));
    return *this;
}

Timeline& Timeline::touchMove(uint64_t frame, uint64_t id, float x, float y) {
    TimelineEvent e;
    e.frame = frame, e.kind = TimelineEventKind::TouchMove, e.id = id, e.x = x, e.y = y;
    add(std::move(e));
    return *this;
}

Timeline& Timeline::touchUp(uint64_t frame, uint64_t id, float x, float y) {
    TimelineEvent e;
    e.frame = frame, e.kind = TimelineEventKind::TouchUp, e.id = id, e.x = x, e.y = y;
    add(std::move(e));
    return *this;
}

Timeline& Timeline::touchCancel(uint64_t frame, uint64_t id) {
    TimelineEvent e;
    e.frame = frame, e.kind = TimelineEventKind::TouchCancel, e.id = id;
    add(std::move(e));
    return *this;
}

Timeline& Timeline::tilt(uint64_t frame, float x, float y, float z) {
    TimelineEvent e;
    e.frame = frame, e.kind = TimelineEventKind::Tilt, e.x = x, e.y = y, e.z = z;
    add(std::move(e));
    return *this;
}

// The key is lowered as in a script, but not checked against the known key names.
Timeline& Timeline::keyDown(uint64_t frame, std::string key) {
    TimelineEvent e;
    e.frame = frame, e.kind = TimelineEventKind::KeyDown, e.key = lowerCase(key);
    add(std::move(e));
    return *this;
}

Timeline& Timeline::keyUp(uint64_t frame, std::string key) {
    TimelineEvent e;
    e.frame = frame, e.kind = TimelineEventKind::KeyUp, e.key = lowerCase(key);
    add(std::move(e));
    return *this;
}

// Sets nothing but frame and kind, which suits the kinds that carry no values; for others the
// fields stay at their defaults.
Timeline& Timeline::event(uint64_t frame, TimelineEventKind kind) {
    TimelineEvent e;
    e.frame = frame, e.kind = kind;
    add(std::move(e));
    return *this;
}

Timeline& Timeline::orientation(uint64_t frame, int orientation) {
    TimelineEvent e;
    e.frame = frame, e.kind = TimelineEventKind::Orientation, e.value = orientation;
    add(std::move(e));
    return *this;
}

Timeline& Timeline::clockJump(uint64_t frame, double seconds) {
    TimelineEvent e;
    e.frame = frame, e.kind = TimelineEventKind::ClockJump, e.seconds = seconds;
    add(std::move(e));
    return *this;
}

Timeline& Timeline::quit(uint64_t frame, int exitCode) {
    TimelineEvent e;
    e.frame = frame, e.kind = TimelineEventKind::Quit, e.value = exitCode;
    add(std::move(e));
    return *this;
}

// The timeout is stored unchecked, whereas a script's must be finite and above 0.
Timeline& Timeline::waitScreen(uint64_t frame, int screenId, double timeoutSeconds) {
    TimelineEvent e;
    e.frame = frame, e.kind = TimelineEventKind::WaitScreen, e.value = screenId, e.seconds = timeoutSeconds;
    add(std::move(e));
    return *this;
}

Timeline& Timeline::tap(uint64_t frame, std::string name, double timeoutSeconds) {
    TimelineEvent e;
    e.frame = frame, e.kind = TimelineEventKind::Tap, e.name = std::move(name), e.seconds = timeoutSeconds;
    add(std::move(e));
    return *this;
}

// Adds the screen id or the tapped name, without the timeout; other kinds give just their script
// name.
std::string Timeline::describe(const TimelineEvent& event) {
    switch (event.kind) {
    case TimelineEventKind::WaitScreen: return "wait screen " + std::to_string(event.value);
    case TimelineEventKind::Tap: return "tap " + shortened(event.name);
    default: return name(event.kind);
    }
}

// Adds to the events already present rather than replacing them. On failure the timeline is
// unchanged and error names the line, counted from 1.
bool Timeline::parse(std::string_view text, std::string& error) {
    std::vector<TimelineEvent> parsed;
    size_t lineNumber = 0;
    size_t start = 0;
    // start ends one past the text's size after the last line, which stops the loop. Text ending
    // in a newline therefore yields one more, empty line, which is skipped; empty text succeeds
    // with no events.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        ++lineNumber;
        start = end + 1;

        // Runs before the comment is cut, so comments must be valid text too.
        if (const std::string why = notText(line); !why.empty()) {
            error = "line " + std::to_string(lineNumber) + ": " + why;
            return false;
        }
        // A '#' starts a comment anywhere in a line, even inside a word, so no name or key in a
        // script can contain one.
        const size_t comment = line.find('#');
        if (comment != std::string_view::npos)
            line = line.substr(0, comment);
        const std::vector<std::string_view> words = splitWords(line);
        if (words.empty())
            continue;
        TimelineEvent event;
        std::string reason;
        if (!parseLine(words, event, reason)) {
            error = "line " + std::to_string(lineNumber) + ": " + reason;
            return false;
        }
        parsed.push_back(std::move(event));
    }
    // All or nothing: a script with a bad line is not half applied.
    for (TimelineEvent& event : parsed)
        add(std::move(event));
    return true;
}

bool Timeline::load(const std::string& path, std::string& error) {
    // Read only as a regular file of a script's size: a folder would read as a script with no
    // events, a FIFO would block the start.
    std::string text;
    const PlayerFiles::Result read = PlayerFiles::read(path, kMaxFileBytes, text);
    if (!read.ok()) {
        error = "cannot read the timeline " + path + ": it " + read.reason;
        return false;
    }
    if (!parse(text, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

} // namespace plat
