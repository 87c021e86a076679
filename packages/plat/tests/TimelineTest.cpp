/*
 * Tests scripted timelines: text lines of a frame number, an event name and its values, parsed
 * into a list of events sorted by frame. Events come from parse, from load, which reads a file, or
 * from builder calls that can be chained, and all end up in the same list. A failing parse or load
 * gives an exact error text and leaves the events already held as they were. The cases are tables,
 * so a new event or error is mostly a new row.
 */
#include <plat/Timeline.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace plat;
using Kind = TimelineEventKind;

TEST(Timeline, ParsesEveryEventKind) {
    // An expected event lists frame, kind, id, x, y, z, key, value, seconds and name, and fields
    // the event does not use stay zero or empty. Key names are folded to lower case ("Left" gives
    // "left"), but the name after tap keeps its case. Left out values have defaults: 0 for the
    // exit code of quit, kStepTimeoutSeconds for wait and tap. Tabs, repeated spaces, a trailing
    // carriage return and a # comment are all accepted.
    const struct {
        const char* line;
        TimelineEvent expected;
    } cases[] = {
        {"12 touch-down 1 100 200", {12, Kind::TouchDown, 1, 100, 200, 0, "", 0, 0, ""}},
        {"13 touch-move 7 110.5 -3", {13, Kind::TouchMove, 7, 110.5f, -3, 0, "", 0, 0, ""}},
        {"14 touch-up 18446744073709551615 0 0", {14, Kind::TouchUp, 18446744073709551615ull, 0, 0, 0, "", 0, 0, ""}},
        {"15 touch-cancel 2", {15, Kind::TouchCancel, 2, 0, 0, 0, "", 0, 0, ""}},
        {"20 tilt 0.1 0.2 -0.97", {20, Kind::Tilt, 0, 0.1f, 0.2f, -0.97f, "", 0, 0, ""}},
        {"30 key-down Left", {30, Kind::KeyDown, 0, 0, 0, 0, "left", 0, 0, ""}},
        {"31 key-up left", {31, Kind::KeyUp, 0, 0, 0, 0, "left", 0, 0, ""}},
        {"32 key escape", {32, Kind::Key, 0, 0, 0, 0, "escape", 0, 0, ""}},
        {"33 key F12", {33, Kind::Key, 0, 0, 0, 0, "f12", 0, 0, ""}},
        {"34 key-down / # caf\xc3\xa9", {34, Kind::KeyDown, 0, 0, 0, 0, "/", 0, 0, ""}},
        {"40 focus-lost", {40, Kind::FocusLost, 0, 0, 0, 0, "", 0, 0, ""}},
        {"41 focus-gained", {41, Kind::FocusGained, 0, 0, 0, 0, "", 0, 0, ""}},
        {"42 background", {42, Kind::Background, 0, 0, 0, 0, "", 0, 0, ""}},
        {"43 foreground", {43, Kind::Foreground, 0, 0, 0, 0, "", 0, 0, ""}},
        {"44 memory-warning", {44, Kind::MemoryWarning, 0, 0, 0, 0, "", 0, 0, ""}},
        {"45 audio-begin", {45, Kind::AudioInterruptionBegin, 0, 0, 0, 0, "", 0, 0, ""}},
        {"46 audio-end", {46, Kind::AudioInterruptionEnd, 0, 0, 0, 0, "", 0, 0, ""}},
        {"50 orientation 1", {50, Kind::Orientation, 0, 0, 0, 0, "", 1, 0, ""}},
        {"60 clock-jump 2.5", {60, Kind::ClockJump, 0, 0, 0, 0, "", 0, 2.5, ""}},
        {"99 quit", {99, Kind::Quit, 0, 0, 0, 0, "", 0, 0, ""}},
        {"99 quit 3", {99, Kind::Quit, 0, 0, 0, 0, "", 3, 0, ""}},
        {"\t0   touch-down\t1  2 3   # a comment\r", {0, Kind::TouchDown, 1, 2, 3, 0, "", 0, 0, ""}},
        {"70 wait screen 17", {70, Kind::WaitScreen, 0, 0, 0, 0, "", 17, Timeline::kStepTimeoutSeconds, ""}},
        {"71 wait screen 51 2.5", {71, Kind::WaitScreen, 0, 0, 0, 0, "", 51, 2.5, ""}},
        {"72 tap BTN_OK", {72, Kind::Tap, 0, 0, 0, 0, "", 0, Timeline::kStepTimeoutSeconds, "BTN_OK"}},
        {"73 tap Btn_Back 0.5", {73, Kind::Tap, 0, 0, 0, 0, "", 0, 0.5, "Btn_Back"}},
    };
    for (const auto& c : cases) {
        Timeline timeline;
        std::string error;
        // A failed parse or a wrong count ends the test here, because reading events()[0] below
        // needs an event to be there.
        ASSERT_TRUE(timeline.parse(c.line, error)) << c.line << ": " << error;
        ASSERT_EQ(timeline.size(), 1u) << c.line;
        const TimelineEvent& e = timeline.events()[0];
        EXPECT_EQ(e.frame, c.expected.frame) << c.line;
        EXPECT_EQ(e.kind, c.expected.kind) << c.line;
        EXPECT_EQ(e.id, c.expected.id) << c.line;
        EXPECT_FLOAT_EQ(e.x, c.expected.x) << c.line;
        EXPECT_FLOAT_EQ(e.y, c.expected.y) << c.line;
        EXPECT_FLOAT_EQ(e.z, c.expected.z) << c.line;
        EXPECT_EQ(e.key, c.expected.key) << c.line;
        EXPECT_EQ(e.value, c.expected.value) << c.line;
        EXPECT_DOUBLE_EQ(e.seconds, c.expected.seconds) << c.line;
        EXPECT_EQ(e.name, c.expected.name) << c.line;
    }
}

// A malformed line is refused with its number and the reason, and nothing of the text is
// added, not even the good lines before it.
TEST(Timeline, RejectsMalformedLinesWithAClearError) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"1 touch-down 1 2", "line 1: touch-down takes 3 values (id x y), found 2"},
        {"1 touch-down 1 2 3 4", "line 1: touch-down takes 3 values (id x y), found 4"},
        {"# header\n\n1 jump", "line 3: unknown event 'jump'"},
        {"x touch-down 1 2 3", "line 1: 'x' is not a frame number"},
        {"-1 quit", "line 1: '-1' is not a frame number"},
        {"99999999999999999999 quit", "line 1: '99999999999999999999' is not a frame number"},
        {"5", "line 1: an event name must follow the frame number"},
        {"1 touch-down one 2 3", "line 1: 'one' is not a number"},
        {"1 touch-down -1 2 3", "line 1: '-1' is not a number"},
        {"1 touch-move 1 2x 3", "line 1: '2x' is not a number"},
        {"1 tilt nan 0 0", "line 1: 'nan' is not a number"},
        {"1 tilt 0 inf 0", "line 1: 'inf' is not a number"},
        {"1 tilt 0 0 1e39", "line 1: '1e39' is not a number"},
        {"1 focus-lost now", "line 1: focus-lost takes no values, found 1"},
        {"1 key-down", "line 1: key-down takes 1 value (key name), found 0"},
        {"1 orientation 1.5", "line 1: '1.5' is not a number"},
        {"1 clock-jump -2", "line 1: '-2' is not a number of seconds (0 or more)"},
        {"1 quit 1 2", "line 1: quit takes at most 1 value (exit code), found 2"},
        {"1 quit 99999999999", "line 1: '99999999999' is not a number"},
        {"1 touch-down 1 2 3\n2 touch-up 1 2", "line 2: touch-up takes 3 values (id x y), found 2"},
        {"1 wait 17", "line 1: wait takes 'screen', an id and at most 1 value (seconds), found 1"},
        {"1 wait menu 17", "line 1: wait takes 'screen', an id and at most 1 value (seconds), found 2"},
        {"1 wait screen main", "line 1: 'main' is not a number"},
        {"1 wait screen 17 0", "line 1: '0' is not a timeout in seconds (more than 0)"},
        {"1 tap", "line 1: tap takes a name and at most 1 value (seconds), found 0"},
        {"1 tap BTN_OK soon", "line 1: 'soon' is not a timeout in seconds (more than 0)"},
        {"1 tap BTN_OK 1 2", "line 1: tap takes a name and at most 1 value (seconds), found 3"},
        {"1 key-down banana", "line 1: 'banana' is not a key name (a character, backspace, return, escape, space, up, "
                              "down, left, right, f1 to f12)"},
        {"1 key f13", "line 1: 'f13' is not a key name (a character, backspace, return, escape, space, up, down, left, "
                      "right, f1 to f12)"},
        {"1 key-up f01", "line 1: 'f01' is not a key name (a character, backspace, return, escape, space, up, down, "
                         "left, right, f1 to f12)"},
        {"1 quit\n2 tap BTN\x01OK", "line 2: byte 0x01 at column 10 is not text (a timeline is a text file in UTF-8)"},
        {"\xff\xfe\x31 quit", "line 1: byte 0xFF at column 1 is not text (a timeline is a text file in UTF-8)"},
        {"1 quit # caf\xc3", "line 1: byte 0xC3 at column 13 is not text (a timeline is a text file in UTF-8)"},
    };
    for (const auto& c : cases) {
        Timeline timeline;
        // One event is there beforehand, so the size check below catches both a partly added text
        // and a timeline emptied by the failure. The text with a good first line and a bad second
        // one would otherwise leave 2.
        timeline.quit(1000);
        std::string error;
        EXPECT_FALSE(timeline.parse(c.text, error)) << c.text;
        // The whole message is compared, so a change of wording in the parser has to be made here
        // as well.
        EXPECT_EQ(error, c.error) << c.text;
        EXPECT_EQ(timeline.size(), 1u) << c.text;
    }
}

// Events are kept by frame; within a frame they keep the order they were given in.
TEST(Timeline, OrdersByFrameAndKeepsTheOrderWithinAFrame) {
    Timeline timeline;
    std::string error;
    ASSERT_TRUE(timeline.parse("5 touch-down 1 0 0\n2 focus-lost\n5 touch-up 1 0 0\n", error)) << error;
    // Added out of order on purpose. The parsed events stand at frames 2, 5, 5. The move goes
    // behind both others at 5, quit lands at 3, and focus-gained follows focus-lost at 2, giving
    // frames 2, 2, 3, 5, 5, 5.
    timeline.touchMove(5, 1, 1, 1).quit(3).event(2, Kind::FocusGained);
    ASSERT_EQ(timeline.size(), 6u);
    const Kind expected[] = {Kind::FocusLost, Kind::FocusGained, Kind::Quit,
                             Kind::TouchDown, Kind::TouchUp,     Kind::TouchMove};
    for (size_t i = 0; i < timeline.size(); ++i)
        EXPECT_EQ(timeline.events()[i].kind, expected[i]) << i;
    // firstAt answers the index of the first event at or after a frame. Nothing is at frame 4, so
    // it gives 3, the first event of frame 5. Past the last event it gives the size, which ends a
    // loop over the events naturally.
    EXPECT_EQ(timeline.firstAt(0), 0u);
    EXPECT_EQ(timeline.firstAt(3), 2u);
    EXPECT_EQ(timeline.firstAt(4), 3u);
    EXPECT_EQ(timeline.firstAt(6), 6u);
}

TEST(Timeline, LoadsAFileAndReportsAMissingOne) {
    // The process id keeps test runs going on at the same time from sharing the file.
    const std::string path = "/tmp/plat-timeline-" + std::to_string(getpid()) + ".txt";
    {
        // The block closes the stream, and so writes the text out, before load reads the file.
        std::ofstream file(path);
        file << "# scripted tap\n3 touch-down 1 10 20\n4 touch-up 1 10 20\n10 quit 0\n";
    }
    Timeline timeline;
    std::string error;
    EXPECT_TRUE(timeline.load(path, error)) << error;
    EXPECT_EQ(timeline.size(), 3u);
    {
        // Opening the stream again truncates the file, so the bad line is its first.
        std::ofstream file(path);
        file << "3 touch-down 1 10\n";
    }
    EXPECT_FALSE(timeline.load(path, error));
    // A parse error from a file carries the path in front of the line number, whereas parse alone
    // gives just the line.
    EXPECT_EQ(error, path + ": line 1: touch-down takes 3 values (id x y), found 2");
    // The path has to be free for two steps: the load of a missing file right below, and mkfifo
    // further down, which fails if the name exists.
    std::remove(path.c_str());
    EXPECT_FALSE(timeline.load(path, error));
    EXPECT_EQ(error, "cannot read the timeline " + path + ": it does not exist");
    // Still the three events of the first load, after two failed ones.
    EXPECT_EQ(timeline.size(), 3u);

    // A folder opens and reads as nothing: it must not pass for an empty script.
    EXPECT_FALSE(timeline.load("/tmp", error));
    EXPECT_EQ(error, "cannot read the timeline /tmp: it is a folder");
    EXPECT_EQ(timeline.size(), 3u);
    // A FIFO would block the start until somebody wrote to it.
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    // Opening a FIFO for reading waits for a writer, and none comes here, so load has to look at
    // the kind of file before it opens it. If it did not, this test would hang and not fail.
    EXPECT_FALSE(timeline.load(path, error));
    EXPECT_EQ(error, "cannot read the timeline " + path + ": it is a FIFO");
    std::remove(path.c_str());
}
