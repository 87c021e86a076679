/*
 * Moves a position along a channel's frame range and poses the node from it. SetNode binds the
 * data and builds the blend channels, SetAnim picks a range and sets the filter targets, and
 * UpdateAnim then runs once a frame: weights, position, node. Two clocks advance together:
 * animTime loops or stops within the channel, while blendClock keeps growing and drives the
 * blended controllers. An empty channel table is what marks a player as unblended, and the node
 * then follows animTime alone.
 */
#include "general/rendering/AnimPlayer3D.h"

#include "general/Log.h"
#include "general/filters/SignalFilter.h"
#include "general/rendering/AnimData3D.h"
#include "general/rendering/Model.h"
#include "zo/log/LogBuffer.h"

#include "microedition/m3g/AnimationController.h"
#include "microedition/m3g/Node.h"

#include <memory>

#include <algorithm>

namespace {

int Trunc(float value)
{
    return static_cast<int>(value);
}

} // namespace

AnimPlayer3D::AnimPlayer3D() = default;

AnimPlayer3D::~AnimPlayer3D() = default;

void AnimPlayer3D::SetNode(const midp::ReferenceCountedPointer<m3g::Node>& newNode,
                           const std::shared_ptr<AnimData3D>& data)
{
    node = newNode;
    animData = data;
    // Cleared before the early returns, so rebinding to unblended data leaves no controllers or
    // excluded nodes of the former model behind.
    channels.clear();
    excludedNodes.clear();
    if (!data || !data->blended)
        return;
    if (!node)
    {
        // Nothing to look the controllers and excluded nodes up in: the player stays without
        // channels and plays nothing until it is bound to a node.
        if (general::warn.enabled)
            general::warn.stream << "blended animation data bound without a node; no channels\n";
        return;
    }

    for (const std::shared_ptr<AnimData3D::BlendExclude>& exclude : data->excludes)
    {
        auto* found = dynamic_cast<m3g::Node*>(Model::FindLocatorNode(exclude->id, *node, true));
        if (found)
            excludedNodes.emplace_back(found);
        else if (general::warn.enabled)
            general::warn.stream << "exclude node not found: " << zo::StringToStdString(exclude->id) << "\n";
    }

    // The first channel here is the first in the table's order, not in the file's. A blend time of
    // 0 is raised to 1 ms for the filter.
    for (int i = 0; i < data->GetChannelCount(); ++i)
    {
        const zo::String id = data->GetChannelAnimId(i);
        const AnimData3D::AnimChannel& source = data->GetChannel(id);
        auto channel = std::make_shared<AnimChannel>();
        channel->controller = Model::FindAnimationController(source.animId, *node, true);
        // Each channel fades in and out over its own blend time; the first starts at full
        // weight, so that a model shows one pose before anything is selected.
        channel->filter = std::make_shared<SignalFilter>(
            SignalFilter::kExponential, static_cast<float>(std::max(source.blendTime, 1)), i == 0 ? 1.0f : 0.0f);
        channels[id] = channel;
    }
}

void AnimPlayer3D::SetAnim(const zo::String& id, int flags)
{
    if (!animData)
        return;
    // Counted even when the same channel is chosen again, since UpdateAnimTime compares this
    // number, not the id, to notice a call made by a listener.
    ++m_Selections;
    const AnimData3D::AnimChannel& channel = animData->GetChannel(id);
    const bool snap = (flags & kSnap) != 0 || channel.blendSnap;
    uint32_t loopBits = kPlaying;
    if ((flags & kForceLoop) != 0 || channel.loop)
        loopBits |= kLoop;
    const bool valid = animData->GetChannelIsValid(id);
    // Choosing the channel that is already playing leaves its position alone. A one-shot channel
    // that has run out has lost kPlaying, so choosing it again starts it over.
    const bool restart = (flags & kRestart) != 0 || id != currentAnim || (stateFlags & kPlaying) == 0;

    if (restart)
    {
        // Read before currentAnim is overwritten: the first selection has nothing to fade from, so
        // its weights are set at once.
        const bool first = currentAnim.empty();
        currentAnim = id;
        // Frames become milliseconds on the model's timeline: at 40 ms a frame, a channel of
        // frames 25 to 50 runs from 1000 to 2000.
        startTime = Trunc(msPerFrame * static_cast<float>(channel.startFrame));
        endTime = Trunc(msPerFrame * static_cast<float>(channel.endFrame));
        animTime = static_cast<float>((stateFlags & kReverse) != 0 ? endTime : startTime);
        for (auto& [key, entry] : channels)
        {
            const float target = key == id ? 1.0f : 0.0f;
            // Ties the controller's sequence time 0 to the present blend clock, so the new channel
            // plays from its beginning although that clock never goes back to zero.
            if (key == id && entry->controller)
                entry->controller->SetPosition(0.0f, Trunc(blendClock));
            if (snap || first)
                entry->filter->SetSteadyState(target);
            else
                entry->filter->SetTargetValue(target);
        }
    }
    else if (animTime > static_cast<float>(endTime))
    {
        animTime = static_cast<float>(endTime);
    }
    else if (animTime < static_cast<float>(startTime))
    {
        animTime = static_cast<float>(startTime);
    }

    // Of the old flags only the direction survives. Without kChannelValid, ApplyWeights gives the
    // controllers zero weight.
    stateFlags = (stateFlags & kReverse) | loopBits | (valid ? kChannelValid : 0u);
    // A zero step brings the weights and the pose up to date now, without waiting for the next
    // frame.
    UpdateWeights(0.0f);
    UpdateNode();
}

// The node comes last so that it shows this step's weights and position, including a channel that
// a listener chose during the step.
void AnimPlayer3D::UpdateAnim(float step)
{
    UpdateWeights(step);
    UpdateAnimTime(step);
    UpdateNode();
}

void AnimPlayer3D::UpdateWeights(float step)
{
    if (channels.empty())
        return;
    float sum = 0.0f;
    for (auto& [key, entry] : channels)
    {
        entry->filter->Update(Trunc(step));
        sum += entry->filter->GetFilteredValue();
    }
    ApplyWeights(sum);
}

// Scales the weights to add up to 1 during a fade: filter values 0.75 and 0.5 sum to 1.25 and
// become 0.6 and 0.4. A channel without a controller still counts in the sum.
void AnimPlayer3D::ApplyWeights(float sum)
{
    const bool allZero = sum == 0.0f || (stateFlags & kChannelValid) == 0;
    const float scale = sum != 0.0f ? 1.0f / sum : 0.0f;
    for (auto& [key, entry] : channels)
        if (entry->controller)
            entry->controller->m_Weight = allZero ? 0.0f : scale * entry->filter->GetFilteredValue();
}

void AnimPlayer3D::UpdateAnimTime(float step)
{
    if ((stateFlags & kPlaying) == 0)
        return;
    const float d = step * speed;
    // Grows in reverse play too, as only animTime changes direction.
    blendClock += d;
    const float old = animTime;
    const float length = static_cast<float>(endTime - startTime);
    const bool loop = (stateFlags & kLoop) != 0;

    // Reverse play returns from this branch, so triggers and windows are reported only when
    // playing forwards.
    if ((stateFlags & kReverse) != 0)
    {
        animTime = old - d;
        if (animTime >= static_cast<float>(startTime))
            return;
        // With a range of 1000 to 2000, stepping back 30 from 1010 gives 980, which wraps to 1980.
        if (loop)
            animTime = d < length ? animTime + length : static_cast<float>(endTime);
        else
        {
            animTime = static_cast<float>(startTime);
            stateFlags &= ~kPlaying;
        }
        return;
    }

    const float now = old + d;
    animTime = now;
    // A listener that chooses a channel gets it where SetAnim put it, not where this step ends.
    const uint32_t selection = m_Selections;
    ReportTriggers(old, now);
    if (m_Selections != selection)
        return;
    ReportWindows(old, now);
    if (m_Selections != selection)
        return;
    // Landing exactly on the end is not yet past it, so the wrap or stop waits for the next step.
    if (now <= static_cast<float>(endTime))
        return;
    // In a range of 1000 to 2000, a step from 1990 to 2030 wraps to 1030, so the overshoot is kept
    // and the loop does not drift.
    if (loop)
    {
        // A step longer than the whole channel lands on its end instead of wrapping twice.
        animTime = d < length ? now - static_cast<float>(endTime) + static_cast<float>(startTime)
                              : static_cast<float>(endTime);
    }
    else
    {
        animTime = static_cast<float>(endTime);
        stateFlags &= ~kPlaying;
    }
}

void AnimPlayer3D::ReportTriggers(float from, float to)
{
    if (!triggerListener || !animData)
        return;
    const AnimData3D::AnimChannel& channel = animData->GetChannel(currentAnim);
    for (const std::shared_ptr<AnimData3D::AnimTrigger>& trigger : channel.triggers)
    {
        const float t = msPerFrame * static_cast<float>(trigger->atFrame);
        // The start of the step is excluded and its end included, so a trigger at 1040 fires for
        // the step 1000 to 1040 and not again for 1040 to 1080.
        if (from < t && t <= to)
            triggerListener->OnAnimTrigger(trigger->id, this);
    }
}

void AnimPlayer3D::ReportWindows(float from, float to)
{
    if (!windowListener || !animData)
        return;
    const AnimData3D::AnimChannel& channel = animData->GetChannel(currentAnim);
    for (const std::shared_ptr<AnimData3D::AnimWindow>& window : channel.windows)
    {
        const float s = msPerFrame * static_cast<float>(window->startFrame);
        const float e = msPerFrame * static_cast<float>(window->endFrame);
        // A window entered and left within one step reports only its start.
        if ((from < s || from == static_cast<float>(startTime)) && to >= s)
        {
            windowListener->OnAnimWindowStart(window->id, Trunc(s), Trunc(e), this);
        }
        else if (s < from && from < e)
        {
            if (to >= e)
            {
                windowListener->OnAnimWindowEnd(window->id, Trunc(s), Trunc(e), this);
            }
            else
            {
                const int span = Trunc(e - s);
                // For a window from 1000 to 1400, a step that reaches 1100 reports 0.25.
                const float progress = span != 0 ? (to - s) / static_cast<float>(span) : 0.0f;
                windowListener->OnAnimWindowUpdate(window->id, Trunc(s), Trunc(e), this, progress);
            }
        }
    }
}

void AnimPlayer3D::UpdateNode()
{
    if (!node)
        return;
    if (channels.empty())
    {
        node->Animate(Trunc(animTime));
        return;
    }
    if (excludedNodes.empty())
    {
        node->Animate(Trunc(blendClock));
        return;
    }
    // The excluded nodes are switched off for the blend clock pass and on again before their own
    // pass; otherwise the blend would pose them as well.
    for (const midp::ReferenceCountedPointer<m3g::Node>& excluded : excludedNodes)
        excluded->m_AnimationEnabled = false;
    node->Animate(Trunc(blendClock));
    for (const midp::ReferenceCountedPointer<m3g::Node>& excluded : excludedNodes)
    {
        excluded->m_AnimationEnabled = true;
        excluded->Animate(Trunc(animTime));
    }
}

void AnimPlayer3D::SetAnimating(bool on)
{
    if (on)
        stateFlags |= kPlaying;
    else
        stateFlags &= ~kPlaying;
}

int AnimPlayer3D::GetAnimTime() const
{
    return Trunc(animTime - static_cast<float>(startTime));
}

// The range divided by the speed: 1000 ms of frames at speed 2 last 500 ms.
int AnimPlayer3D::GetAnimDuration() const
{
    return Trunc(static_cast<float>(endTime - startTime) / speed);
}
