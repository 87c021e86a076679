// The debug HUD overlay over a recording renderer and a box font: where item texts and log
// lines go, their colours, the ring of 15 lines and their ageing, the channel switches, the
// draw-call limit, what the layer leaves behind when it goes, and lines from other threads.

#include "FakeFont.h"
#include "RecordingRenderer.h"

#include "zo/Orientation.h"
#include "zo/SpriteGraphics.h"
#include "zo/Timer.h"
#include "zo/debug/ActionList.h"
#include "zo/debug/ChoiceAction.h"
#include "zo/debug/DebugHUDItem.h"
#include "zo/debug/DebugHUDLayer.h"
#include "zo/log/ConsoleListener.h"
#include "zo/log/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace zo;
using namespace zo::debug;
using test::FakeFont;
using test::RecordingRenderer;

constexpr int kWidth = 480;
constexpr int kHeight = 320;

Timestep Step(int milliseconds)
{
    Timestep step;
    step.m_Milliseconds = milliseconds;
    return step;
}

// The newline completes the channel's pending line; without it the text would wait there and not
// arrive as a line.
void Write(log::LogBuffer& channel, const std::string& text)
{
    channel.stream << text << '\n';
}

// One drawn glyph: its top-left corner and colour.
struct Quad
{
    float x, y;
    Color color;
};

// The registry keeps ownership: the pointer is good until the entry is removed. Null means no
// entry has exactly this path, so callers test it before use.
IAction* Item(const String& path)
{
    for (const NamedAction& entry : ActionList::GetActionList()->GetEntries())
    {
        if (entry.path == path)
            return entry.action.get();
    }
    return nullptr;
}

class HUDLayer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ActionList::Init();
        // Made after Init because the layer puts its own items into the registry, and destroyed
        // before Shutdown so that it can take them out again.
        layer = std::make_unique<DebugHUDLayer>();
        font = std::shared_ptr<FakeFont>(new FakeFont());
        layer->SetFont(font);
        layer->SetOrientation(std::make_shared<Orientation>(kWidth, kHeight, 0));
    }
    void TearDown() override
    {
        layer.reset();
        ActionList::Shutdown();
    }

    // A new renderer for each call keeps earlier draws out of the result. The vertices are read
    // after Unbind, once the graphics has let go of the renderer. Four vertices make one glyph,
    // and the first of them is its top-left corner.
    std::vector<Quad> Draw()
    {
        boost::intrusive_ptr<RecordingRenderer> renderer(new RecordingRenderer());
        SpriteGraphics graphics;
        graphics.Bind(renderer);
        layer->OnDraw(graphics);
        graphics.Unbind();
        std::vector<Quad> quads;
        const auto vertices = renderer->AllVertices();
        for (size_t i = 0; i + 3 < vertices.size(); i += 4)
            quads.push_back({vertices[i].x, vertices[i].y, vertices[i].color});
        return quads;
    }
    // Both switches start off. Turning the log on is what makes the layer the channels' listener,
    // so lines written earlier are not stored.
    void EnableBoth()
    {
        layer->SetHUDEnabled(true);
        layer->SetLogEnabled(true);
    }
    std::vector<std::string> Lines()
    {
        // GetLines sets newest to the slot written last, so the slot after it is the oldest. With
        // newest 2 the loop visits 3 to 14, then 0, 1 and 2. Empty slots, unused or aged out, are
        // skipped, so the result can be shorter than the ring.
        int newest = 0;
        const auto lines = layer->GetLines(newest);
        std::vector<std::string> texts;
        for (int k = 1; k <= DebugHUDLayer::kLineCount; ++k) // oldest first
        {
            const auto& entry = lines[size_t((newest + k) % DebugHUDLayer::kLineCount)];
            if (!entry.text.empty())
                texts.push_back(StringToStdString(entry.text));
        }
        return texts;
    }

    std::unique_ptr<DebugHUDLayer> layer;
    std::shared_ptr<FakeFont> font;
};

// The exact comparison also shows that the console gets each line once and without a prefix.
TEST_F(HUDLayer, AFreshLayerDrawsNothingAndStoresNothingButTheConsoleStillGetsEveryLine)
{
    testing::internal::CaptureStderr();
    for (log::LogBuffer* channel : {&log::info, &log::trace, &log::warn, &log::error})
        Write(*channel, "to the console");
    const std::string console = testing::internal::GetCapturedStderr();
    EXPECT_EQ(console, "to the console\nto the console\nto the console\nto the console\n");
    EXPECT_TRUE(Lines().empty());
    layer->OnUpdate(Step(16));
    EXPECT_TRUE(Draw().empty());
}

TEST_F(HUDLayer, LinesTakeTheirChannelsColourAndStackUpFromTheBottomLeft)
{
    EnableBoth();
    // Lines written here reach the layer through warn and so take its yellow; the child needs no
    // colour or listener of its own.
    log::LogBuffer child(u"child", &log::warn, true, false); // forwards to warn
    const struct
    {
        log::LogBuffer* channel;
        Color color;
    } cases[] = {
        {&log::trace, Color::WHITE}, {&log::warn, Color::YELLOW}, {&log::info, Color::GRAY},
        {&log::error, Color::RED},   {&child, Color::YELLOW},
    };
    testing::internal::CaptureStderr();
    for (const auto& c : cases)
        Write(*c.channel, "x");
    testing::internal::GetCapturedStderr();
    const auto quads = Draw();
    ASSERT_EQ(quads.size(), 5u);
    // Newest lowest: the glyph box is 10 high, 8 above the baseline; each line 12 higher.
    for (size_t i = 0; i < 5; ++i)
    {
        const Quad& q = quads[i];
        EXPECT_EQ(q.x, 0.0f);
        // Drawn newest first, so quad 0 belongs to the last case, the child. The tops run 310,
        // 298, 286, 274, 262. Each text is one character, which makes quad and line the same
        // index.
        EXPECT_EQ(q.y, float(kHeight - 10 - 12 * int(i)));
        EXPECT_EQ(q.color, cases[4 - i].color) << "line " << i;
    }
}

TEST_F(HUDLayer, TheRingKeepsTheLast15Lines)
{
    EnableBoth();
    testing::internal::CaptureStderr();
    // One line more than the ring has slots: m15 takes the slot of m0, and the oldest left is m1.
    for (int i = 0; i < 16; ++i)
        Write(log::info, "m" + std::to_string(i));
    testing::internal::GetCapturedStderr();
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 15u);
    EXPECT_EQ(lines.front(), "m1");
    EXPECT_EQ(lines.back(), "m15");
}

TEST_F(HUDLayer, LinesAgeOutOneASecondOldestFirst)
{
    EnableBoth();
    testing::internal::CaptureStderr();
    for (const char* text : {"a", "b", "c", "d", "e"})
        Write(log::info, text);
    testing::internal::GetCapturedStderr();
    // The timer counts down from one second and gets one second back for each line dropped, one
    // line at most per update. The 2500 ms frame takes it from 1 to -1.5, drops c and leaves -0.5.
    // The next 16 ms give -0.516, drop d and leave 0.484, so the last update drops nothing.
    const struct
    {
        int milliseconds;
        std::vector<std::string> left;
    } steps[] = {
        {500, {"a", "b", "c", "d", "e"}},
        {500, {"b", "c", "d", "e"}}, // one second after the newest
        {999, {"b", "c", "d", "e"}},
        {1, {"c", "d", "e"}},
        // A long frame leaves the timer below zero: the next update takes one more.
        {2500, {"d", "e"}},
        {16, {"e"}},
        {16, {"e"}},
    };
    for (const auto& s : steps)
    {
        layer->OnUpdate(Step(s.milliseconds));
        EXPECT_EQ(Lines(), s.left) << "after " << s.milliseconds << " ms";
    }
}

TEST_F(HUDLayer, ShownItemsStackDownTheTopRightAndHiddenOnesTakeNoRoom)
{
    // Items are found through the process-wide list, so making them is enough and the layer is not
    // told about them.
    DebugHUDValueInt first(u"a", true);
    DebugHUDValueInt hidden(u"h", false);
    DebugHUDValueInt second(u"b", true);
    first.m_Value = 5;
    hidden.m_Value = 6;
    second.m_Value = 78;
    layer->SetHUDEnabled(true);
    layer->OnUpdate(Step(16));
    EXPECT_TRUE(hidden.GetText().empty()); // not updated
    const auto quads = Draw();
    // "a: 5" and "b: 78" right-aligned at the width (10 per character), one line apart.
    ASSERT_EQ(quads.size(), 4u + 5u);
    // "a: 5" has four characters: 480 - 40 = 440. "b: 78" has five: 480 - 50 = 430. Quad 4 is the
    // first glyph of the second item, since spaces make quads too. Had the hidden item taken a
    // row, the second would be at 24 instead of 12.
    EXPECT_EQ(quads[0].x, float(kWidth - 40));
    EXPECT_EQ(quads[0].y, 0.0f);
    EXPECT_EQ(quads[4].x, float(kWidth - 50));
    EXPECT_EQ(quads[4].y, 12.0f);
}

TEST_F(HUDLayer, TheColourTintsItemsButNotLogLines)
{
    EnableBoth();
    DebugHUDValueInt item(u"a", true);
    // A missing entry gives null, and so does an entry of another type, so the assertion below
    // covers both.
    auto* colour = dynamic_cast<ChoiceActionBase*>(Item(DebugHUDLayer::kColorPath));
    ASSERT_NE(colour, nullptr);
    EXPECT_EQ(StringToStdString(colour->GetAnnotation()), "White");
    for (const auto& choice : colour->GetChoices())
    {
        if (choice.label == u"Red")
            choice.select();
    }
    EXPECT_EQ(layer->GetColor(), Color::RED);
    testing::internal::CaptureStderr();
    Write(log::warn, "w");
    testing::internal::GetCapturedStderr();
    layer->OnUpdate(Step(16));
    const auto quads = Draw();
    ASSERT_FALSE(quads.empty());
    // Items are drawn before log lines, so the first quad is the item's and the last one the
    // line's. Yellow times red would be red, which is how a tinted log line would show up.
    EXPECT_EQ(quads.front().color, Color::RED); // the item, white times red
    EXPECT_EQ(quads.back().color, Color::YELLOW);
}

TEST_F(HUDLayer, TheChannelSwitchesGiveAChannelBackAndTakeItAgain)
{
    EnableBoth();
    // The same action serves both flips: it stays registered while the channel goes back to the
    // console and is taken again.
    IAction* warnings = Item(DebugHUDLayer::kShowWarningsPath);
    ASSERT_NE(warnings, nullptr);
    EXPECT_TRUE(layer->IsLogListener(&log::warn));
    warnings->OnAction();
    EXPECT_EQ(log::warn.listener.load(), log::ConsoleListener::GetConsoleListener());
    testing::internal::CaptureStderr();
    Write(log::warn, "to the console only");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "to the console only\n");
    EXPECT_TRUE(Lines().empty());
    warnings->OnAction();
    EXPECT_TRUE(layer->IsLogListener(&log::warn));
}

// Records the draw-call limit each draw sees.
class LimitRecorder : public RecordingRenderer
{
public:
    void Render(const ::m3g::VertexBuffer* vb, const ::m3g::IndexBuffer* ib, const ::m3g::AppearanceBase* appearance,
                float alpha, const ::m3g::MeshExtensions* extensions) override
    {
        // Read before the base class runs, so the value is the one the overlay set for this draw.
        limits.push_back(m_DrawCallBudget);
        RecordingRenderer::Render(vb, ib, appearance, alpha, extensions);
    }
    std::vector<int> limits;
};

TEST_F(HUDLayer, TheDrawCallLimitIsLiftedOnlyWhileTheOverlayDraws)
{
    DebugHUDValueInt item(u"a", true);
    layer->SetHUDEnabled(true);
    layer->OnUpdate(Step(16));
    boost::intrusive_ptr<LimitRecorder> renderer(new LimitRecorder());
    renderer->m_DrawCallBudget = 2;
    layer->OnDraw(boost::intrusive_ptr<::m3g::Renderer>(renderer));
    // Without a draw the loop below would check nothing and still pass.
    ASSERT_FALSE(renderer->limits.empty());
    for (int limit : renderer->limits)
        EXPECT_EQ(limit, -1);
    // -1 stands for no limit during the overlay's draws; afterwards the caller's 2 is back, so
    // later drawing is limited as before.
    EXPECT_EQ(renderer->m_DrawCallBudget, 2);
}

TEST_F(HUDLayer, AGoneLayerLeavesNoItemAndNoChannelPointingAtIt)
{
    // The channels are globals that outlive the layer, so a listener still pointing at it would be
    // used after its destruction. The reset in TearDown then finds nothing to do.
    layer.reset();
    for (const NamedAction& entry : ActionList::GetActionList()->GetEntries())
    {
        // rfind with position 0 returns 0 only for a path that starts with the prefix, so anything
        // else passes. Reading the annotation makes each remaining entry use what it points to.
        EXPECT_NE(StringToStdString(entry.path).rfind("Core/HUD/", 0), 0u) << StringToStdString(entry.path);
        entry.action->GetAnnotation(); // every entry still works
    }
    for (log::LogBuffer* channel : {&log::info, &log::trace, &log::warn, &log::error})
        EXPECT_EQ(channel->listener.load(), log::ConsoleListener::GetConsoleListener());
}

TEST_F(HUDLayer, LinesFromTwoThreadsWhileTheHUDUpdatesAndDraws)
{
    EnableBoth();
    DebugHUDValueInt item(u"a", true);
    const int kLines = 300;
    // Each thread writes to channels of its own that forward to the captured ones (a channel's
    // pending line belongs to one thread).
    log::LogBuffer infoChild(u"thread-info", &log::info, true, false);
    log::LogBuffer warnChild(u"thread-warn", &log::warn, true, false);
    testing::internal::CaptureStderr();
    std::thread first([&] {
        for (int i = 0; i < kLines; ++i)
            Write(infoChild, "info " + std::to_string(i));
    });
    std::thread second([&] {
        for (int i = 0; i < kLines; ++i)
            Write(warnChild, "warn " + std::to_string(i));
    });
    // 50 frames of 16 ms are 0.8 s, less than the second a line needs to age out, so the ring is
    // still full at the end.
    for (int frame = 0; frame < 50; ++frame)
    {
        layer->OnUpdate(Step(16));
        Draw();
    }
    // Both threads must be done before the capture is read and before the child channels they
    // write to are destroyed.
    first.join();
    second.join();
    const std::string console = testing::internal::GetCapturedStderr();
    // 600 newlines for 600 lines: none is lost on the way to the console while the layer is
    // listening.
    EXPECT_EQ(std::count(console.begin(), console.end(), '\n'), 2 * kLines);
    EXPECT_EQ(Lines().size(), 15u);
}

} // namespace
