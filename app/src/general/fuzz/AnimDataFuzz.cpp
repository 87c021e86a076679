// Fuzzes the 3D animation data loader and the player that plays what it reads: any record
// file must give data or none, and every channel of the data must play, blended or not,
// forwards and backwards, with its triggers and windows reported, without a crash or a
// division by zero. The first byte's low bit asks the harness to write the right checksums
// into the master chunk, so that mutations reach the records behind the checksum test. The
// seeds are the test files (rendering/tests/data), written by binxtool with that byte in
// front.

#include "general/Log.h"
#include "general/rendering/AnimData3D.h"
#include "general/rendering/AnimPlayer3D.h"
#include "zo/log/Log.h"
#include "zo/log/LogBuffer.h"
#include "zo/serialization_old/BinxBuilder.h"
#include "zo/serialization_old/DeserializationEngine.h"

#include "microedition/m3g/AnimationController.h"
#include "microedition/m3g/AnimationTrack.h"
#include "microedition/m3g/Group.h"


#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

// Reports nothing; being called is what is tested.
class Listener : public AnimPlayer3D::TriggerListener, public AnimPlayer3D::WindowListener
{
public:
    void OnAnimTrigger(const zo::String&, AnimPlayer3D*) override {}
    void OnAnimWindowStart(const zo::String&, int, int, AnimPlayer3D*) override {}
    void OnAnimWindowUpdate(const zo::String&, int, int, AnimPlayer3D*, float) override {}
    void OnAnimWindowEnd(const zo::String&, int, int, AnimPlayer3D*) override {}
};

// A node with a controller for every channel of the data, and a child for every exclude.
midp::ReferenceCountedPointer<m3g::Group> ModelFor(const AnimData3D& data)
{
    midp::ReferenceCountedPointer<m3g::Group> root(new m3g::Group());
    for (int i = 0; i < data.GetChannelCount() && i < 8; ++i)
    {
        auto* controller = new m3g::AnimationController();
        controller->m_Name = data.GetChannel(data.GetChannelAnimId(i)).animId;
        auto* track = new m3g::AnimationTrack();
        track->SetController(controller);
        root->AddAnimationTrack(track);
    }
    for (size_t i = 0; i < data.excludes.size() && i < 8; ++i)
    {
        auto* child = new m3g::Group();
        child->m_Name = data.excludes[i]->id;
        root->AddChild(child);
    }
    return root;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size)
{
    // Corrupt input is the normal case here: keep the error lines off the console.
    zo::log::error.enabled = false;
    general::error.enabled = false;
    general::warn.enabled = false;
    std::shared_ptr<zo::serialization_old::DeserializationEngine> engine =
        zo::serialization_old::BinxBuilder::OpenFuzzInput(input, size);
    if (!engine)
        return 0;
    auto data = std::make_shared<AnimData3D>();
    if (!data->Load(engine->GetRoot(), u"fuzz"))
        return 0;

    Listener listener;
    midp::ReferenceCountedPointer<m3g::Group> model = ModelFor(*data);
    for (bool reverse : {false, true})
    {
        AnimPlayer3D player;
        player.triggerListener = &listener;
        player.windowListener = &listener;
        player.SetNode(model.get(), data);
        if (reverse)
            player.stateFlags |= AnimPlayer3D::kReverse;
        for (int i = 0; i <= data->GetChannelCount() && i < 8; ++i)
        {
            player.SetAnim(data->GetChannelAnimId(i), i % 2 ? AnimPlayer3D::kRestart | AnimPlayer3D::kForceLoop : 0);
            for (float step : {0.0f, 16.0f, 40.0f, 1000.0f, 70000.0f, 33.0f})
                player.UpdateAnim(step);
            player.GetAnimTime();
            player.GetAnimDuration();
        }
    }
    return 0;
}
