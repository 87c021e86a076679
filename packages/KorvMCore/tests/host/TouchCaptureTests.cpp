// The OpenGL ES view's touch capture: touches of the host become raw pointer messages, at
// most five tracked at once.

#include "host/HostFixture.h"

#include <KorvMCore/Message.h>
#include <KorvMCore/MessageIds.h>
#include <KorvMCore/system/ISystem.h>
#include <KorvMessage/IHandler.h>
#include <KorvMessage/Server.h>

#include <string>
#include <vector>

namespace Korv {
namespace Plarn {
namespace HostTest {
namespace {

namespace Ids = MessageIds;

// Turns raw touch messages on the shell's bus into lines of text, so that one list comparison
// checks kind, touch id, position and order together. The test scripts the host's touches by
// heartbeat, runs the whole shell, then reads the lines. The recorder is attached from inside
// update 0, because the dispatcher is reached through the running module; scripted touches
// therefore start at heartbeat 1.
class RawTouchRecorder : public Messaging::IHandler
{
public:
    static constexpr uint32_t kIds[] = {Ids::kRawTouchDown, Ids::kRawTouchMove, Ids::kRawTouchUp,
                                        Ids::kRawTouchCancelAll};

    void Attach(Messaging::Server& bus)
    {
        for (uint32_t id : kIds)
            bus.AddHandler(this, id, false, 0);
    }

    bool HandleMessage(uint32_t id, void* data) override
    {
        auto* record = MessageRC::FromData<MessageRC>(data);
        std::string text = std::to_string(record->GetSourceType()) + " ";
        // A cancel-all is written with its source type alone and returns before the data is read
        // as a pointer message.
        if (id == Ids::kRawTouchCancelAll)
        {
            events.push_back(text + "cancel-all");
            return true;
        }
        auto* pointer = MessageRC::FromData<MessagePointer>(data);
        const char* name = id == Ids::kRawTouchDown ? "down" : id == Ids::kRawTouchMove ? "move" : "up";
        // The casts drop the fraction, so 21.0 is written as 21 and the expected lines need no
        // float formatting.
        text += std::string(name) + " " + std::to_string(pointer->mId) + " at " +
                std::to_string(static_cast<int>(pointer->mX)) + "," + std::to_string(static_cast<int>(pointer->mY));
        events.push_back(text);
        return true;
    }

    std::vector<std::string> events;
};

class TouchCaptureTest : public HostFixture
{
};

TEST_F(TouchCaptureTest, ASixthTouchCancelsAllAndTheNextStartsAfresh)
{
    RawTouchRecorder recorder;
    Module().onUpdate = [&recorder](HostTestModule& module, int update) {
        if (update == 0)
            recorder.Attach(*module.GetSystem()->GetMessageDispatcher());
    };
    // Seven frames are heartbeats 0 to 6, so the end of touch 7 at heartbeat 6 still falls within
    // the run.
    mConfig.frameLimit = 7;
    for (uint64_t id = 1; id <= 5; ++id)
        mConfig.timeline.touchDown(1, id, float(id * 10), 5.0f);
    // Touch 6 exceeds the limit at heartbeat 3; touches 1 and 2 then act at heartbeat 4 when no
    // longer tracked, and touch 7 shows that capture works again.
    mConfig.timeline.touchMove(2, 2, 21.0f, 6.0f)
        .touchDown(3, 6, 60.0f, 5.0f)
        .touchMove(4, 1, 11.0f, 6.0f)
        .touchUp(4, 2, 21.0f, 6.0f)
        .touchDown(5, 7, 30.0f, 20.0f)
        .touchUp(6, 7, 31.0f, 21.0f);

    EXPECT_EQ(Run(), 0);

    const std::vector<std::string> expected = {
        "1000 down 1 at 10,5", "1000 down 2 at 20,5", "1000 down 3 at 30,5", "1000 down 4 at 40,5",
        "1000 down 5 at 50,5", "1000 move 2 at 21,6",
        // The sixth: one cancel-all and no down; the tracked set is empty afterwards, so the
        // move and the end of earlier touches post nothing.
        "1000 cancel-all", "1000 down 7 at 30,20", "1000 up 7 at 31,21",
    };
    EXPECT_EQ(recorder.events, expected);
}

} // namespace
} // namespace HostTest
} // namespace Plarn
} // namespace Korv
