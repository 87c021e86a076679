#pragma once
// Plays the animation channels of one model node. It keeps a position on the model's frame
// timeline (a channel is a frame range of it), advances it by the frame step, loops or stops
// at the channel's ends, tells listeners when the position passes the channel's triggers and
// windows, and animates the node. In a blended model every channel is also an animation
// controller ("AC_" + id) whose weight a signal filter cross-fades when the current channel
// changes; the rest of the model then follows those controllers at the blend clock, while the
// excluded nodes follow the frame timeline.
//
// Frames are 40 ms long (25 frames a second) whatever the data's "fps" says. Times are
// milliseconds. Channels are selected and updated on the main thread; a loader thread may
// bind a player while it builds a scene.

#include "zo/KorvSTL.h"
#include "zo/String.h"
#include "zo/StringTable.h"

#include "microedition/midp/ReferenceCounted.h"

#include <memory>

#include <cstdint>
#include <vector>

class AnimData3D;
class SignalFilter;

namespace m3g {
class AnimationController;
class Node;
} // namespace m3g

class AnimPlayer3D
{
public:
    // stateFlags.
    static constexpr uint32_t kPlaying = 0x02;
    static constexpr uint32_t kReverse = 0x04; // set by owners that play backwards
    static constexpr uint32_t kLoop = 0x08;
    static constexpr uint32_t kChannelValid = 0x40; // the current channel exists in the data

    // SetAnim flags.
    static constexpr int kForceLoop = 0x08; // loop whatever the channel says
    static constexpr int kRestart = 0x10;   // restart even the channel already playing
    static constexpr int kSnap = 0x20;      // switch weights at once whatever the channel says

    class TriggerListener
    {
    public:
        virtual void OnAnimTrigger(const zo::String& trigger, AnimPlayer3D* player) = 0;

    protected:
        ~TriggerListener() = default;
    };

    class WindowListener
    {
    public:
        virtual void OnAnimWindowStart(const zo::String& window, int start, int end, AnimPlayer3D* player) = 0;
        // progress: how far the position is into the window, 0 to 1.
        virtual void OnAnimWindowUpdate(const zo::String& window, int start, int end, AnimPlayer3D* player,
                                        float progress) = 0;
        virtual void OnAnimWindowEnd(const zo::String& window, int start, int end, AnimPlayer3D* player) = 0;

    protected:
        ~WindowListener() = default;
    };

    struct AnimChannel
    {
        midp::ReferenceCountedPointer<m3g::AnimationController> controller; // null: none of that name
        std::shared_ptr<SignalFilter> filter;                               // the channel's weight
    };

    AnimPlayer3D();
    virtual ~AnimPlayer3D();

    AnimPlayer3D(const AnimPlayer3D&) = delete;
    AnimPlayer3D& operator=(const AnimPlayer3D&) = delete;

    // Binds the node and the data, and for blended data one channel per data channel with its
    // controller under the node. The selection, times and flags are kept.
    void SetNode(const midp::ReferenceCountedPointer<m3g::Node>& node, const std::shared_ptr<AnimData3D>& data);
    // Selects a channel (flags: kForceLoop, kRestart, kSnap); the player is playing afterwards.
    void SetAnim(const zo::String& id, int flags);
    // One frame: weights, position, node.
    void UpdateAnim(float step);
    void UpdateWeights(float step);
    void ApplyWeights(float sum);
    void UpdateAnimTime(float step);
    void UpdateNode();
    void SetAnimating(bool on);

    // The position from the channel's start, and the channel's length at the current speed.
    int GetAnimTime() const;
    int GetAnimDuration() const;

    zo::String currentAnim;
    float msPerFrame = 40.0f;
    float animTime = 0.0f;
    int32_t startTime = 0;
    int32_t endTime = 0;
    float speed = 1.0f;
    uint32_t stateFlags = 0;
    midp::ReferenceCountedPointer<m3g::Node> node;
    std::vector<midp::ReferenceCountedPointer<m3g::Node>> excludedNodes;
    // Every speed-scaled step taken while playing: the world time of the blended controllers.
    float blendClock = 0.0f;
    std::shared_ptr<AnimData3D> animData;
    korvstl::hash_map<zo::String, std::shared_ptr<AnimChannel>, zo::StringHashFnv1> channels;
    TriggerListener* triggerListener = nullptr; // not owned
    WindowListener* windowListener = nullptr;   // not owned

private:
    void ReportTriggers(float from, float to);
    void ReportWindows(float from, float to);

    uint32_t m_Selections = 0; // SetAnim calls, so a step notices a listener's choice
};
