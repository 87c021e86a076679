/*
 * Turns world time into a sequence position along a straight line through one reference point,
 * with the speed as its slope. SetPosition moves that point, SetSpeed re-bases it before changing
 * the slope, and GetPosition only reads it.
 */
#include "microedition/m3g/AnimationController.h"

#include "microedition/m3g/Constants.h"

#include <cstdint>

namespace m3g {

namespace {

// worldTime - reference as a 32-bit integer, wrapping instead of overflowing.
int32_t WorldTimeDifference(int worldTime, int reference)
{
    // The subtraction is done unsigned because signed overflow is undefined. From 2147483647 to
    // -2147483648 the result is 1.
    return static_cast<int32_t>(static_cast<uint32_t>(worldTime) - static_cast<uint32_t>(reference));
}

} // namespace

AnimationController::AnimationController() = default;

AnimationController::~AnimationController() = default;

Object3D* AnimationController::NewInstance() const
{
    return new AnimationController();
}

int AnimationController::GetM3GUniqueClassID() const
{
    return classid::ANIMATION_CONTROLLER;
}

void AnimationController::UpdateAnimationProperty(int property, const float* values) {}

void AnimationController::UpdateAnimationProperty(int property, const midp::array<int>& values) {}

void AnimationController::SetActiveInterval(int start, int end)
{
    m_ActiveIntervalStart = start;
    m_ActiveIntervalEnd = end;
}

void AnimationController::SetPosition(float sequenceTime, int worldTime)
{
    m_ReferenceSequenceTime = sequenceTime;
    m_ReferenceWorldTime = worldTime;
}

void AnimationController::SetSpeed(float speed, int worldTime)
{
    // Has to run before the two assignments below, as it needs the old speed and old reference
    // time. From 0 at time 0 with speed 1, SetSpeed(2, 1000) stores 1000, and time 1500 then gives
    // 2000.
    m_ReferenceSequenceTime += m_Speed * static_cast<float>(WorldTimeDifference(worldTime, m_ReferenceWorldTime));
    m_ReferenceWorldTime = worldTime;
    m_Speed = speed;
}

float AnimationController::GetPosition(int worldTime) const
{
    return m_ReferenceSequenceTime + m_Speed * static_cast<float>(WorldTimeDifference(worldTime, m_ReferenceWorldTime));
}

AnimationController* AnimationController::Duplicate(DuplicateContext* context) const
{
    auto* copy = new AnimationController();
    // Stands in when the caller passes no context, and lives only for this call.
    DuplicateContext temporary;
    DuplicateTo(copy, context ? *context : temporary);
    copy->m_ActiveIntervalStart = m_ActiveIntervalStart;
    copy->m_ActiveIntervalEnd = m_ActiveIntervalEnd;
    copy->m_Weight = m_Weight;
    copy->m_Speed = m_Speed;
    copy->m_ReferenceSequenceTime = m_ReferenceSequenceTime;
    copy->m_ReferenceWorldTime = m_ReferenceWorldTime;
    return copy;
}

} // namespace m3g
