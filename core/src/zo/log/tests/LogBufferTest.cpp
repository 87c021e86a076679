// Log channels: line collection, chaining to the global channels, standard error, the break
// flag, the debug-menu switches and the shutdown pass.

#include "zo/System.h"
#include "zo/debug/ActionList.h"
#include "zo/log/Log.h"
#include "zo/log/LogBuffer.h"
#include "zo/tests/ChildProcess.h"
#include "zo/tests/StderrCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using zo::log::LogBuffer;

struct Delivery
{
    LogBuffer* source;
    LogBuffer* channel;
    std::string text;
};

class RecordingListener : public zo::log::ILogListener
{
public:
    void OnMessage(LogBuffer& source, LogBuffer& channel, const char* text, int length) override
    {
        EXPECT_EQ(text[length], '\0');
        deliveries.push_back({&source, &channel, std::string(text, static_cast<size_t>(length))});
    }
    std::vector<Delivery> deliveries;
};

TEST(LogBuffer, LineGoesUnchangedToStandardError)
{
    zo::test::StderrCapture capture;
    zo::log::trace.stream << "abc\n";
    EXPECT_EQ(capture.Finish(), "abc\n");
}

TEST(LogBuffer, LongLinesArriveInPiecesOf126)
{
    RecordingListener listener;
    LogBuffer channel(u"test/trace", &listener, true, false);
    channel.stream << std::string(300, 'x') << '\n';
    ASSERT_EQ(listener.deliveries.size(), 3u);
    EXPECT_EQ(listener.deliveries[0].text, std::string(126, 'x'));
    EXPECT_EQ(listener.deliveries[1].text, std::string(126, 'x'));
    EXPECT_EQ(listener.deliveries[2].text, std::string(48, 'x') + "\n");

    // 126 characters and the newline still arrive in one call.
    listener.deliveries.clear();
    channel.stream << std::string(126, 'y') << '\n';
    ASSERT_EQ(listener.deliveries.size(), 1u);
    EXPECT_EQ(listener.deliveries[0].text.size(), 127u);

    // Text without a newline waits.
    listener.deliveries.clear();
    channel.stream << "pending " << 42;
    EXPECT_TRUE(listener.deliveries.empty());
    EXPECT_EQ(std::string(channel.GetPendingText(), channel.GetPendingLength()), "pending 42");
}

TEST(LogBuffer, ChainingPassesSourceAndGatesOnEnabled)
{
    RecordingListener top;
    LogBuffer global(u"global", &top, true, false);
    // A disabled module channel still delivers its own lines ...
    LogBuffer module(u"module/trace", &global, false, false);
    // ... but stops the lines of its children.
    LogBuffer child(u"module/child/trace", &module, true, false);

    module.stream << "own\n";
    child.stream << "from child\n";
    ASSERT_EQ(top.deliveries.size(), 1u);
    EXPECT_EQ(top.deliveries[0].text, "own\n");
    EXPECT_EQ(top.deliveries[0].source, &module);
    EXPECT_EQ(top.deliveries[0].channel, &global);

    module.enabled = true;
    child.stream << "from child\n";
    ASSERT_EQ(top.deliveries.size(), 2u);
    EXPECT_EQ(top.deliveries[1].source, &child);
    EXPECT_EQ(top.deliveries[1].channel, &global);
}

TEST(LogBuffer, DisablingTraceSilencesItsChildrenOnly)
{
    LogBuffer module(u"module/trace", &zo::log::trace, true, false);
    zo::test::StderrCapture capture;
    zo::log::trace.enabled = false;
    module.stream << "hidden\n";
    zo::log::trace.stream << "direct\n";
    zo::log::trace.enabled = true;
    module.stream << "shown\n";
    EXPECT_EQ(capture.Finish(), "direct\nshown\n");
}

TEST(LogBufferDeathTest, FatalStopsTheProgramAfterTheLine)
{
    EXPECT_EXIT(
        {
            LogBuffer module(u"module/fatal", &zo::log::fatal, true, false);
            module.stream << "engine stopped: out of wheels\n";
            std::exit(0); // never reached
        },
        ::testing::ExitedWithCode(EXIT_FAILURE), "engine stopped: out of wheels\n");
    EXPECT_EXIT(
        {
            zo::log::fatal.stream << "direct fatal\n";
            std::exit(0);
        },
        ::testing::ExitedWithCode(EXIT_FAILURE), "direct fatal\n");
    // A channel's own break flag acts on its own lines, after the listener got them.
    EXPECT_EXIT(
        {
            LogBuffer breaking(u"breaking", nullptr, true, true);
            breaking.stream << "first" << '\n' << "second\n";
            std::exit(0);
        },
        ::testing::ExitedWithCode(EXIT_FAILURE), "^first\n$");
}

// Index of the registry entry at path; -1 when there is none.
int FindSwitch(const char16_t* path)
{
    const auto& entries = zo::debug::ActionList::GetActionList()->GetEntries();
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].path == path)
            return static_cast<int>(i);
    return -1;
}

TEST(LogBuffer, DebugMenuSwitches)
{
    LogBuffer before(u"before", nullptr, true, false);
    zo::System::Init(); // the registry, then every existing channel's switch, in creation order
    const int traceIndex = FindSwitch(u"Core/Logs/trace");
    const int beforeIndex = FindSwitch(u"Core/Logs/before");
    ASSERT_GE(traceIndex, 0);
    ASSERT_GE(beforeIndex, 0);
    EXPECT_LT(traceIndex, beforeIndex);
    // The switch is the channel's own flag.
    zo::debug::ActionList::GetActionList()->GetEntries()[beforeIndex].action->OnAction();
    EXPECT_FALSE(before.enabled);

    {
        LogBuffer after(u"after", nullptr, true, false); // registers at once
        EXPECT_GE(FindSwitch(u"Core/Logs/after"), 0);
    }
    // A channel that goes takes its switch with it.
    EXPECT_EQ(FindSwitch(u"Core/Logs/after"), -1);

    zo::log::LogBuffer::DebugShutdown();
    LogBuffer late(u"late", nullptr, true, false);
    EXPECT_EQ(FindSwitch(u"Core/Logs/late"), -1);
    zo::debug::ActionList::Shutdown();
}

TEST(LogBufferDeathTest, ShutdownPassEmptiesNameAndPendingText)
{
    zo::test::RunInChildProcess([] {
        RecordingListener listener;
        LogBuffer channel(u"serialization/trace", &listener, true, false);
        channel.stream << "half a line";
        zo::System::Shutdown();
        EXPECT_TRUE(channel.name.empty());
        EXPECT_EQ(channel.GetPendingLength(), 0);
        // The channel stays usable.
        channel.stream << "after\n";
        ASSERT_EQ(listener.deliveries.size(), 1u);
        EXPECT_EQ(listener.deliveries[0].text, "after\n");
    });
}

} // namespace
