// The voice-over queue with lines of known lengths (a small project of its own): which lines
// are heard, in which order, and what is left waiting.

#include "SoundTestSupport.h"

#include "velmor/sound/SoundLoader.h"
#include "velmor/sound/VoiceOverQueue.h"

#include <functional>

namespace {

using velmor::sound::SoundLoader;
using velmor::sound::VoiceOverQueue;
using P = VoiceOverQueue::VOPriority;

constexpr P kUrgent = VoiceOverQueue::kVOPriorityUrgent;
constexpr P kNormal = VoiceOverQueue::kVOPriorityNormal;
constexpr P kBackground = VoiceOverQueue::kVOPriorityBackground;

// The scripts below call Play and Heard through a VoiceOverQueueTest reference from inside classes
// that TEST_F derives from it. C++ refuses protected members on that path, so these helpers are
// public.
class VoiceOverQueueTest : public soundtest::SoundTest
{
public:
    // GoogleTest constructs the fixture before calling SetUp, so the project is on disk by the
    // time the base SetUp sets the resource directory and starts the manager.
    VoiceOverQueueTest()
    {
        // Lines of 0.3 s, and one of 2.5 s: longer than an urgent line may wait.
        m_Folder.WriteTone("published/sounds/vo/short.wav", 441.0, 6615);
        m_Folder.WriteTone("published/sounds/vo/long.wav", 441.0, 110250);
        m_Folder.WriteText("published/sounds/vo/vo.fev", R"({
            "project": "vo",
            "categories": {"sounds/in_game/vo": 1.0},
            "events": {
                "vo/racer/a": {"sample": "short.wav", "category": "sounds/in_game/vo"},
                "vo/racer/b": {"sample": "short.wav", "category": "sounds/in_game/vo"},
                "vo/racer/long": {"sample": "long.wav", "category": "sounds/in_game/vo"},
                "vo/cop/racer_uturn/uturn": {"sample": "short.wav", "category": "sounds/in_game/vo"}
            }})");
    }
    std::string ResourceFolder() const override { return m_Folder.path; }

    void SetUp() override
    {
        // The base goes first, because it sets the resource directory and initialises the manager
        // that the voice-over events are loaded for.
        SoundTest::SetUp();
        SoundLoader::LoadVOEvents();
    }

    // Frames of 16 ms: the car's frame update runs the queue, then the manager updates.
    void Play(VoiceOverQueue& queue, int milliseconds)
    {
        // Time is rounded up to whole frames, unlike Run, which shortens its last one: 100 ms
        // gives seven frames, so 112 ms pass.
        for (int done = 0; done < milliseconds; done += 16)
        {
            zo::Timestep step;
            step.m_Milliseconds = 16;
            queue.UpdateVOs(step);
            Frame(16);
        }
    }

    // The lines started, in order.
    std::vector<std::string> Heard() const
    {
        std::vector<std::string> heard;
        for (const std::string& line : output->calls)
        {
            const size_t at = line.find(R"("call":"start","event":"vo/)");
            if (at == std::string::npos)
                continue;
            // The search text ends in vo/ to pick out voice-over events, but the name is cut from
            // just before it, so a start of vo/racer/a is returned with its full path.
            const size_t from = at + std::string(R"("call":"start","event":")").size();
            heard.push_back(line.substr(from, line.find('"', from) - from));
        }
        return heard;
    }

    audiotest::Folder m_Folder;
};

TEST_F(VoiceOverQueueTest, LinesArePlayedByPriorityAndExpireUnheard)
{
    struct Case
    {
        const char* what;
        bool player = true;
        bool cop = false;
        bool hold = false;
        std::function<void(VoiceOverQueueTest&, VoiceOverQueue&)> script;
        std::vector<std::string> heard;
        size_t waiting = 0; // lines left in the three queues
    };
    const auto ask = [](VoiceOverQueue& q, const char16_t* path, P priority) { q.PlayVOCanonical(path, priority); };
    // Every row leaves out waiting, so each script must end with all three queues empty.
    const Case cases[] = {
        {"an urgent line stops a background one and follows it", true, false, false,
         [&](VoiceOverQueueTest& t, VoiceOverQueue& q) {
             ask(q, u"vo/racer/long", kBackground);
             t.Play(q, 100);
             ask(q, u"vo/racer/a", kUrgent);
             // Too short for the long line to end by itself, so the second start can only come
             // from stopping it.
             t.Play(q, 200);
         },
         {"vo/racer/long", "vo/racer/a"}},
        {"an urgent line waits for an urgent one and expires after 2 s", true, false, false,
         [&](VoiceOverQueueTest& t, VoiceOverQueue& q) {
             ask(q, u"vo/racer/long", kUrgent);
             t.Play(q, 100);
             ask(q, u"vo/racer/a", kUrgent);
             // Runs past the end of the long line, which shows that the waiting line was dropped
             // and not merely still pending.
             t.Play(q, 3000);
         },
         {"vo/racer/long"}},
        {"a normal line does not stop a background one", true, false, false,
         [&](VoiceOverQueueTest& t, VoiceOverQueue& q) {
             ask(q, u"vo/racer/long", kBackground);
             t.Play(q, 100);
             ask(q, u"vo/racer/a", kNormal);
             t.Play(q, 2000);
             // After 2112 ms the background line still plays, so a second start here would mean
             // the normal line had interrupted it.
             EXPECT_EQ(t.Heard().size(), 1u);
             t.Play(q, 1000);
         },
         {"vo/racer/long", "vo/racer/a"}},
        {"a background line is queued once, an urgent one twice", true, false, false,
         [&](VoiceOverQueueTest& t, VoiceOverQueue& q) {
             ask(q, u"vo/racer/b", kBackground);
             ask(q, u"vo/racer/b", kBackground);
             ask(q, u"vo/racer/a", kUrgent);
             ask(q, u"vo/racer/a", kUrgent);
             // No frame has run yet, so all the requests are pending together and the urgent pair
             // overtakes the background line asked for earlier.
             t.Play(q, 2000);
         },
         {"vo/racer/a", "vo/racer/a", "vo/racer/b"}},
        {"a second U-turn call cancels the first, a third is queued", true, true, false,
         [&](VoiceOverQueueTest& t, VoiceOverQueue& q) {
             ask(q, u"vo/cop/racer_uturn/uturn", kNormal);
             ask(q, u"vo/cop/racer_uturn/uturn", kNormal);
             // Checked before any frame runs: the second request itself empties the queue. If it
             // were merely ignored as a duplicate, one line would remain.
             EXPECT_TRUE(q.GetQueue(kNormal).empty());
             ask(q, u"vo/cop/racer_uturn/uturn", kNormal);
             t.Play(q, 500);
         },
         {"vo/cop/racer_uturn/uturn"}},
        {"a normal line waits up to 5 s for an urgent one", true, false, false,
         [&](VoiceOverQueueTest& t, VoiceOverQueue& q) {
             ask(q, u"vo/racer/long", kUrgent);
             t.Play(q, 100);
             // Same timing as the urgent case that expires, so only the longer wait of this
             // priority lets the line be heard.
             ask(q, u"vo/racer/b", kNormal); // 5 s to wait: heard
             t.Play(q, 3000);
         },
         {"vo/racer/long", "vo/racer/b"}},
        {"a purge leaves the line playing and nothing after it", true, false, false,
         [&](VoiceOverQueueTest& t, VoiceOverQueue& q) {
             ask(q, u"vo/racer/long", kBackground);
             t.Play(q, 100);
             ask(q, u"vo/racer/a", kNormal);
             ask(q, u"vo/racer/b", kBackground);
             q.PurgeVOQueue();
             t.Play(q, 3000);
         },
         {"vo/racer/long"}},
        {"another car's requests are dropped", false, false, false,
         [&](VoiceOverQueueTest&, VoiceOverQueue& q) { ask(q, u"vo/racer/a", kUrgent); }, {}},
        {"requests during the hold are dropped", true, false, true,
         [&](VoiceOverQueueTest&, VoiceOverQueue& q) { ask(q, u"vo/racer/a", kUrgent); }, {}},
        {"career lines go below the career's folder", true, false, false,
         [&](VoiceOverQueueTest& t, VoiceOverQueue& q) {
             // Only the short name is passed; for this queue, built with cop false, it must start
             // as vo/racer/b.
             q.PlayVOCareer(u"b", kNormal);
             t.Play(q, 100);
         },
         {"vo/racer/b"}},
    };
    for (const Case& c : cases)
    {
        // One output serves all the cases and Heard reads its whole record, so earlier starts must
        // go first.
        output->calls.clear();
        {
            VoiceOverQueue queue(c.player, c.cop);
            queue.m_VOHold = c.hold;
            c.script(*this, queue);
            EXPECT_EQ(Heard(), c.heard) << c.what;
            size_t waiting = 0;
            for (const P p : {kUrgent, kNormal, kBackground})
                waiting += queue.GetQueue(p).size();
            // This is the check that counts for the dropped requests: their scripts run no frame,
            // so a line accepted by mistake would show up only as waiting.
            EXPECT_EQ(waiting, c.waiting) << c.what;
        }
        Run(3000, 100); // whatever still plays ends
        // The queue is already destroyed here; a sound left over would carry into the next case.
        EXPECT_EQ(manager->GetFireAndForgetCount(), 0u) << c.what;
    }
}

TEST_F(VoiceOverQueueTest, ALinePlayingWhenTheQueueGoesIsStoppedAndTellsNoOne)
{
    {
        VoiceOverQueue queue(true, false);
        queue.m_VOHold = false;
        queue.PlayVOCanonical(u"vo/racer/long", kUrgent);
        Play(queue, 100);
        // The line must be playing when the scope ends, or the stop counted below would prove
        // nothing.
        ASSERT_NE(queue.GetCurrentVO(), nullptr);
    }
    EXPECT_EQ(Calls({"\"call\":\"stop\"", "vo/racer/long"}), 1u);
    // The line ends and is deleted without reaching the queue (AddressSanitizer would see it).
    Run(500, 16);
    // Only about 0.6 s have passed, far less than the long line lasts, so it is gone because it
    // was stopped.
    EXPECT_EQ(manager->GetFireAndForgetCount(), 0u);
}

} // namespace
