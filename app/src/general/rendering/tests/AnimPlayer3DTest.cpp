// The 3D animation player: its time tables, channel selection, triggers and windows on the
// frame timeline, cross-faded controller weights and nodes kept out of blending.

#include "AnimatedModels.h"

#include "general/filters/SignalFilter.h"
#include "general/rendering/AnimData3D.h"
#include "general/rendering/AnimPlayer3D.h"

#include <memory>

namespace {

using general::test::LogCapture;
using general::test::MountedFolder;
using general::test::Translation;

// Writes every report as text: "trigger half", "start middle 800 1200", "update middle 0.35".
class Recorder : public AnimPlayer3D::TriggerListener, public AnimPlayer3D::WindowListener
{
public:
    void OnAnimTrigger(const zo::String& trigger, AnimPlayer3D*) override { Note("trigger " + S(trigger)); }
    void OnAnimWindowStart(const zo::String& window, int start, int end, AnimPlayer3D*) override
    {
        Note("start " + S(window) + " " + std::to_string(start) + " " + std::to_string(end));
    }
    void OnAnimWindowUpdate(const zo::String& window, int, int, AnimPlayer3D*, float progress) override
    {
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", progress);
        Note("update " + S(window) + " " + text);
    }
    void OnAnimWindowEnd(const zo::String& window, int start, int end, AnimPlayer3D*) override
    {
        Note("end " + S(window) + " " + std::to_string(start) + " " + std::to_string(end));
    }

    std::vector<std::string> notes;

private:
    static std::string S(const zo::String& text) { return zo::StringToStdString(text); }
    void Note(std::string text) { notes.push_back(std::move(text)); }
};

class AnimPlayer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder.CopyAuthored("prop.bin", "prop.bin");
        folder.CopyAuthored("runner.bin", "runner.bin");
        prop = AnimData3D::GetAnimData3D(folder.Path("prop.bin"));
        runnerData = AnimData3D::GetAnimData3D(folder.Path("runner.bin"));
    }

    MountedFolder folder;
    std::shared_ptr<AnimData3D> prop;
    std::shared_ptr<AnimData3D> runnerData;
    AnimPlayer3D player;
};

TEST_F(AnimPlayer, TimeTables)
{
    midp::ReferenceCountedPointer<m3g::Group> model = general::test::MakeProp();
    player.SetNode(model.get(), prop);
    EXPECT_TRUE(player.channels.empty()); // one timeline: no channels

    // Frames 1 to 100 at 40 ms a frame, whatever the data's 25 fps says.
    player.SetAnim(u"spin", AnimPlayer3D::kRestart | AnimPlayer3D::kSnap);
    EXPECT_EQ(player.startTime, 40);
    EXPECT_EQ(player.endTime, 4000);
    EXPECT_EQ(player.GetAnimDuration(), 3960);
    EXPECT_EQ(player.GetAnimTime(), 0);
    EXPECT_EQ(player.stateFlags, AnimPlayer3D::kPlaying | AnimPlayer3D::kLoop | AnimPlayer3D::kChannelValid);

    const struct
    {
        const char* what;
        uint32_t reverse;
        float from, step, to;
        bool playing;
    } cases[] = {
        {"forward wraps", 0, 3990, 20, 50, true},
        {"forward within", 0, 100, 20, 120, true},
        {"forward onto the end", 0, 3990, 10, 4000, true},
        {"reverse wraps", AnimPlayer3D::kReverse, 50, 20, 3990, true},
        {"step longer than the channel", 0, 100, 5000, 4000, true},
        {"reverse step longer than the channel", AnimPlayer3D::kReverse, 100, 5000, 4000, true},
    };
    for (const auto& c : cases)
    {
        player.stateFlags = (player.stateFlags & ~AnimPlayer3D::kReverse) | c.reverse | AnimPlayer3D::kPlaying;
        player.animTime = c.from;
        player.UpdateAnimTime(c.step);
        EXPECT_FLOAT_EQ(player.animTime, c.to) << c.what;
        EXPECT_EQ((player.stateFlags & AnimPlayer3D::kPlaying) != 0, c.playing) << c.what;
    }
    player.stateFlags &= ~AnimPlayer3D::kReverse;

    // The node follows the frame timeline.
    player.animTime = 1234.0f;
    player.UpdateNode();
    EXPECT_FLOAT_EQ(Translation(model->GetChild(0))[0], 1234.0f);

    // A channel that does not loop stops on its end (frames 10 to 20), also in reverse.
    player.SetAnim(u"once", 0);
    EXPECT_EQ(player.startTime, 400);
    EXPECT_EQ(player.endTime, 800);
    player.UpdateAnim(500);
    EXPECT_FLOAT_EQ(player.animTime, 800.0f);
    EXPECT_EQ(player.stateFlags & AnimPlayer3D::kPlaying, 0u);
    // A stopped channel selected again restarts from its start.
    player.SetAnim(u"once", 0);
    EXPECT_FLOAT_EQ(player.animTime, 400.0f);
    player.stateFlags |= AnimPlayer3D::kReverse;
    player.UpdateAnim(50);
    player.UpdateAnim(100);
    EXPECT_FLOAT_EQ(player.animTime, 400.0f);
    EXPECT_EQ(player.stateFlags & AnimPlayer3D::kPlaying, 0u);
    // Reverse play starts a selection on the channel's end.
    player.SetAnim(u"once", 0);
    EXPECT_FLOAT_EQ(player.animTime, 800.0f);
    player.stateFlags &= ~AnimPlayer3D::kReverse;

    // Speed scales the duration; SetAnimating switches only the playing bit.
    player.speed = 2.0f;
    EXPECT_EQ(player.GetAnimDuration(), 200);
    player.SetAnimating(false);
    EXPECT_EQ(player.stateFlags, AnimPlayer3D::kChannelValid);
}

TEST_F(AnimPlayer, SelectingTheCurrentChannelClampsInsteadOfRestarting)
{
    player.SetNode(nullptr, prop);
    player.SetAnim(u"spin", 0);
    player.UpdateAnim(1000);
    EXPECT_FLOAT_EQ(player.animTime, 1040.0f);

    // Still playing, no restart flag: the position stays, and the loop bit follows the flags.
    player.SetAnim(u"spin", 0);
    EXPECT_FLOAT_EQ(player.animTime, 1040.0f);
    EXPECT_NE(player.stateFlags & AnimPlayer3D::kLoop, 0u); // the channel loops
    player.SetAnim(u"once", AnimPlayer3D::kForceLoop);
    EXPECT_NE(player.stateFlags & AnimPlayer3D::kLoop, 0u);
    player.SetAnim(u"once", 0);
    EXPECT_EQ(player.stateFlags & AnimPlayer3D::kLoop, 0u);
    // A position outside the range is clamped into it.
    player.animTime = 5000.0f;
    player.SetAnim(u"once", 0);
    EXPECT_FLOAT_EQ(player.animTime, 800.0f);
    player.animTime = 0.0f;
    player.SetAnim(u"once", 0);
    EXPECT_FLOAT_EQ(player.animTime, 400.0f);
    // With the restart flag it starts over.
    player.UpdateAnim(100);
    player.SetAnim(u"once", AnimPlayer3D::kRestart);
    EXPECT_FLOAT_EQ(player.animTime, 400.0f);

    // An id the data lacks plays the default channel's range without the valid bit.
    player.SetAnim(u"fly", 0);
    EXPECT_EQ(player.startTime, 40);
    EXPECT_EQ(player.endTime, 4000);
    EXPECT_EQ(player.stateFlags & AnimPlayer3D::kChannelValid, 0u);
}

TEST_F(AnimPlayer, TriggersFireOncePerLoopAtTheirFrame)
{
    Recorder recorder;
    player.triggerListener = &recorder;
    player.SetNode(nullptr, prop);
    player.SetAnim(u"spin", AnimPlayer3D::kRestart);
    // Three loops of 3960 ms in steps of 40 ms, and a little more.
    for (int i = 0; i < 3 * 99 + 10; ++i)
        player.UpdateAnim(40.0f);
    // "half" sits on frame 50; "first" on the channel's first frame, where every loop starts,
    // so no step ever comes from before it.
    EXPECT_EQ(recorder.notes, (std::vector<std::string>{"trigger half", "trigger half", "trigger half"}));
}

// A listener that picks another channel at a trigger gets that channel from its start, even
// when it lies earlier on the timeline than the step's end.
TEST_F(AnimPlayer, AChannelChosenAtATriggerStartsFromItsBeginning)
{
    struct Switcher : AnimPlayer3D::TriggerListener
    {
        void OnAnimTrigger(const zo::String& trigger, AnimPlayer3D* player) override
        {
            if (trigger == u"half")
                player->SetAnim(u"once", AnimPlayer3D::kRestart);
        }
    } switcher;
    player.triggerListener = &switcher;
    player.SetNode(nullptr, prop);
    player.SetAnim(u"spin", AnimPlayer3D::kRestart);
    for (int i = 0; i < 49; ++i) // "half" (frame 50) is passed in the 49th step
        player.UpdateAnim(40.0f);
    EXPECT_EQ(player.currentAnim, zo::String(u"once"));
    EXPECT_EQ(player.animTime, 400.0f);
    EXPECT_NE(player.stateFlags & AnimPlayer3D::kPlaying, 0u);
    player.UpdateAnim(40.0f);
    EXPECT_EQ(player.animTime, 440.0f);
}

TEST_F(AnimPlayer, WindowsReportStartUpdatesAndEnd)
{
    Recorder recorder;
    player.windowListener = &recorder;
    player.SetNode(nullptr, prop);
    player.SetAnim(u"spin", AnimPlayer3D::kRestart);
    for (int i = 0; i < 25; ++i)
        player.UpdateAnim(100.0f);
    EXPECT_EQ(recorder.notes, (std::vector<std::string>{
                                  // Starting on the channel's first frame: reported on the first step.
                                  "start opening 40 200", "end opening 40 200",
                                  "start middle 800 1200", "update middle 0.35", "update middle 0.60",
                                  "update middle 0.85", "end middle 800 1200",
                                  // Entered and left within one step: only its start.
                                  "start blink 2400 2400"}));
}

TEST_F(AnimPlayer, CrossFadedWeightsSumToOneAndSettleAsTheFilterSays)
{
    general::test::Runner runner = general::test::MakeRunner();
    player.SetNode(runner.root.get(), runnerData);
    ASSERT_EQ(player.channels.size(), 3u);
    EXPECT_EQ(player.channels[u"idle"]->controller.get(), runner.idle);
    EXPECT_EQ(player.channels[u"run"]->controller.get(), runner.run);
    EXPECT_FALSE(player.channels[u"jump"]->controller); // no "AC_jump" in the model

    // The first selection sets the weights at once, although "run" cross-fades.
    player.SetAnim(u"run", 0);
    EXPECT_FLOAT_EQ(runner.run->m_Weight, 1.0f);
    EXPECT_FLOAT_EQ(runner.idle->m_Weight, 0.0f);
    EXPECT_FLOAT_EQ(Translation(runner.body)[0], 20.0f);
    player.UpdateAnim(40.0f);

    // "idle" fades in over its 200 ms, "run" out over its own 100 ms: each channel's filter
    // has its channel's time, and the weights written are their shares of the sum.
    player.SetAnim(u"idle", 0);
    SignalFilter in(SignalFilter::kExponential, 200.0f, 0.0f), out(SignalFilter::kExponential, 100.0f, 1.0f);
    // The player's filters ran the 40 ms above: 10 ms of it wait for their next step.
    in.Update(40);
    out.Update(40);
    in.SetTargetValue(1.0f);
    out.SetTargetValue(0.0f);
    for (int frame = 0; frame < 40; ++frame)
    {
        player.UpdateAnim(17.0f);
        in.Update(17);
        out.Update(17);
        const float expected = in.GetFilteredValue() / (in.GetFilteredValue() + out.GetFilteredValue());
        EXPECT_NEAR(runner.idle->m_Weight, expected, 1e-5f) << frame;
        EXPECT_NEAR(runner.idle->m_Weight + runner.run->m_Weight, 1.0f, 1e-5f) << frame;
        EXPECT_NEAR(Translation(runner.body)[0], 10.0f * runner.idle->m_Weight + 20.0f * runner.run->m_Weight, 1e-3f);
    }
    EXPECT_GT(runner.idle->m_Weight, 0.99f);

    // Snapping switches at once; so does a channel whose data says so.
    player.SetAnim(u"run", AnimPlayer3D::kRestart | AnimPlayer3D::kSnap);
    EXPECT_FLOAT_EQ(runner.run->m_Weight, 1.0f);
    EXPECT_FLOAT_EQ(runner.idle->m_Weight, 0.0f);
    player.SetAnim(u"jump", 0);
    EXPECT_FLOAT_EQ(runner.run->m_Weight, 0.0f);
    EXPECT_FLOAT_EQ(runner.idle->m_Weight, 0.0f);

    // An id the data lacks: every controller weight is 0.
    player.SetAnim(u"idle", AnimPlayer3D::kSnap);
    player.SetAnim(u"fly", 0);
    EXPECT_FLOAT_EQ(runner.idle->m_Weight, 0.0f);
    EXPECT_FLOAT_EQ(runner.run->m_Weight, 0.0f);
}

TEST_F(AnimPlayer, ExcludedNodeFollowsTheFrameTimeline)
{
    LogCapture log;
    general::test::Runner runner = general::test::MakeRunner();
    player.SetNode(runner.root.get(), runnerData);
    ASSERT_EQ(player.excludedNodes.size(), 1u);
    EXPECT_EQ(player.excludedNodes[0].get(), runner.head);
    EXPECT_TRUE(log.Has("exclude node not found: Tail"));

    player.SetAnim(u"run", 0);
    for (int i = 0; i < 10; ++i)
        player.UpdateAnim(30.0f);
    // "idle" restarts its controller at the blend clock: its sequence time starts at 0 there.
    player.SetAnim(u"idle", AnimPlayer3D::kSnap);
    EXPECT_FLOAT_EQ(player.blendClock, 300.0f);
    EXPECT_FLOAT_EQ(runner.idle->GetPosition(300), 0.0f);
    for (int i = 0; i < 5; ++i)
        player.UpdateAnim(30.0f);

    // The body follows the idle controller at the blend clock (150 ms since its restart); the
    // head, kept out of the blend, follows the frame timeline: idle's start (40 ms) + 150.
    EXPECT_FLOAT_EQ(player.blendClock, 450.0f);
    EXPECT_FLOAT_EQ(player.animTime, 190.0f);
    EXPECT_FLOAT_EQ(Translation(runner.body)[1], 150.0f);
    EXPECT_FLOAT_EQ(Translation(runner.head)[1], 190.0f);
    EXPECT_TRUE(runner.head->m_AnimationEnabled);
}

TEST_F(AnimPlayer, BindingKeepsTheSelectionAndNeedsANodeForBlendedData)
{
    // Unbound: selecting does nothing.
    player.SetAnim(u"idle", 0);
    EXPECT_TRUE(player.currentAnim.empty());

    // Blended data without a node: no channels to look up, a warning, and updates that do
    // nothing harmful.
    LogCapture log;
    player.SetNode(nullptr, runnerData);
    EXPECT_TRUE(player.channels.empty());
    EXPECT_TRUE(log.Has("blended animation data bound without a node"));
    player.SetAnim(u"idle", 0);
    player.UpdateAnim(40.0f);
    EXPECT_EQ(player.currentAnim, u"idle");

    // Binding again keeps the selection: the next selection of another channel cross-fades,
    // since this is not the first one.
    general::test::Runner runner = general::test::MakeRunner();
    player.SetNode(runner.root.get(), runnerData);
    EXPECT_EQ(player.currentAnim, u"idle");
    player.SetAnim(u"run", 0);
    EXPECT_LT(runner.run->m_Weight, 1.0f);
}

} // namespace
