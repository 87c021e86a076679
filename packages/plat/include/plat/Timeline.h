#pragma once
// Scripted input for the headless host: at heartbeat N (0 is the first), touches, tilt, keys,
// life-cycle changes, clock jumps and quitting. Built in code or read from text, one event a
// line:
//
//     # frame  event         arguments
//     12       touch-down    1 100 200     id x y
//     13       touch-move    1 110 200     id x y
//     14       touch-up      1 110 200     id x y
//     15       touch-cancel  1             id
//     20       tilt          0.1 0.2 -0.97 x y z
//     30       key-down      left          (also key-up, and key = down and up at once)
//     40       focus-lost                  (also focus-gained, background, foreground,
//                                           memory-warning, audio-begin, audio-end)
//     50       orientation   1             device orientation
//     60       clock-jump    2.5           seconds of virtual time
//     99       quit          [exit code]
//
// Named steps hold the script until the program answers them; the events after a step keep
// their distance in frames from it, counted from the heartbeat the step was met:
//
//     10       wait screen 17 [seconds]    until screen 17 is shown and takes input
//     11       tap BTN_OK     [seconds]    press and, a heartbeat later, release pointer 1 at
//                                          the centre of the thing named on the top screen
//
// A step not met within its seconds (10 by default, host clock) ends the run with code 1 and
// a line naming the step. What a name means is the program's business: it answers through
// TimelineNames, which the host only calls.
//
// Blank lines and text after '#' are ignored. Events of one heartbeat keep their order.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

enum class TimelineEventKind {
    TouchDown,
    TouchMove,
    TouchUp,
    TouchCancel,
    Tilt,
    KeyDown,
    KeyUp,
    Key,
    FocusLost,
    FocusGained,
    Background,
    Foreground,
    MemoryWarning,
    AudioInterruptionBegin,
    AudioInterruptionEnd,
    Orientation,
    ClockJump,
    Quit,
    WaitScreen, // named steps
    Tap,
};

struct TimelineEvent {
    uint64_t frame = 0;
    TimelineEventKind kind = TimelineEventKind::Quit;
    uint64_t id = 0;                  // touches
    float x = 0.0f, y = 0.0f, z = 0.0f; // touch position, tilt
    std::string key;                  // keys, lower case
    int value = 0;                    // orientation, quit exit code
    double seconds = 0.0;             // clock jump; a named step's timeout
    std::string name;                 // tap
};

// The program's answers to the named steps; the host calls them on the main thread, once a
// heartbeat while a step waits. Either may be empty: its steps then time out.
struct TimelineNames {
    // Whether the screen of the id is the one shown, taking input.
    std::function<bool(int screenId)> screenShown;
    // Where a tap on the named thing of the top screen goes, in view pixels; false while there
    // is no such thing.
    std::function<bool(const std::string& name, float& x, float& y)> locate;
};

class Timeline {
public:
    // Keeps the events ordered by frame; an event joins the end of its frame.
    void add(TimelineEvent event);

    Timeline& touchDown(uint64_t frame, uint64_t id, float x, float y);
    Timeline& touchMove(uint64_t frame, uint64_t id, float x, float y);
    Timeline& touchUp(uint64_t frame, uint64_t id, float x, float y);
    Timeline& touchCancel(uint64_t frame, uint64_t id);
    Timeline& tilt(uint64_t frame, float x, float y, float z);
    Timeline& keyDown(uint64_t frame, std::string key);
    Timeline& keyUp(uint64_t frame, std::string key);
    // Life-cycle and other argument-free events (FocusLost ... AudioInterruptionEnd).
    Timeline& event(uint64_t frame, TimelineEventKind kind);
    Timeline& orientation(uint64_t frame, int orientation);
    Timeline& clockJump(uint64_t frame, double seconds);
    Timeline& quit(uint64_t frame, int exitCode = 0);
    Timeline& waitScreen(uint64_t frame, int screenId, double timeoutSeconds = kStepTimeoutSeconds);
    Timeline& tap(uint64_t frame, std::string name, double timeoutSeconds = kStepTimeoutSeconds);

    static constexpr double kStepTimeoutSeconds = 10.0;
    static bool isNamedStep(TimelineEventKind kind) {
        return kind == TimelineEventKind::WaitScreen || kind == TimelineEventKind::Tap;
    }
    // A named step as written ("wait screen 17", "tap BTN_OK"); other events by their name.
    static std::string describe(const TimelineEvent& event);

    // Adds the events of the text. On a malformed line nothing is added and error says which
    // line and why ("line 3: touch-down takes 3 values (id x y), found 2").
    bool parse(std::string_view text, std::string& error);
    // parse() of a file's text; error also when the file cannot be read, or is no regular
    // file (a folder, a FIFO) or one larger than kMaxFileBytes.
    static constexpr size_t kMaxFileBytes = 16 * 1024 * 1024;
    bool load(const std::string& path, std::string& error);

    const std::vector<TimelineEvent>& events() const { return mEvents; }
    size_t size() const { return mEvents.size(); }
    bool empty() const { return mEvents.empty(); }
    // Index of the first event at or after the frame (size() when none).
    size_t firstAt(uint64_t frame) const;

    // The event's name in the text format.
    static const char* name(TimelineEventKind kind);

private:
    std::vector<TimelineEvent> mEvents;
};

} // namespace plat
