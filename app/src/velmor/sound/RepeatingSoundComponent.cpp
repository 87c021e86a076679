/*
 * Counts down by the frame time and, whenever the wait runs out, draws a new random wait and
 * starts the same sound again.
 */
#include "velmor/sound/RepeatingSoundComponent.h"

#include "velmor/sound/Sound.h"
#include "zo/componentsold/ComponentTypeDefinition.h"
#include "zo/serialization/Handles.h"
#include "zo/Timer.h"

namespace velmor {
namespace sound {


RepeatingSoundComponent::RepeatingSoundComponent()
    : m_Random(Korv::StdC::RandomLinearCongruential::kSeedFromClock)
{
}

RepeatingSoundComponent::~RepeatingSoundComponent() = default;

ZO_COMPONENT_TYPE(RepeatingSoundComponent, general::components::UpdateComponent, {.loads = true});

void RepeatingSoundComponent::LoadData(zo::componentsold::ISceneLookup&, const zo::serialization::Object& record)
{
    ReadEventID(record);
    // A missing field gives 0, not the constructor's period: designers set both.
    m_PeriodSeconds = record.Get<float>(u"PeriodSeconds", 0.0f);
    m_DeviationSeconds = record.Get<float>(u"DeviationSeconds", 0.0f);
}

void RepeatingSoundComponent::Update(const zo::Timestep& step)
{
    FollowActor();
    m_TimeToNextPlay -= static_cast<float>(step.m_Milliseconds) * 0.001f;
    if (m_TimeToNextPlay > 0.0f)
        return;
    // Uniform over [period - deviation, period + deviation).
    const double r = m_Random.RandomDoubleUniform();
    // With a period of 10, a deviation of 2 and r = 0.25 the wait is 10 - 2 + 0.25 * 4 = 9
    // seconds. The new wait replaces the old one, so any overshoot below zero is dropped. With
    // both fields 0 the wait is 0 and the sound starts on every update.
    m_TimeToNextPlay = static_cast<float>(m_PeriodSeconds - m_DeviationSeconds + r * 2.0 * m_DeviationSeconds);
    if (const std::shared_ptr<Sound>& sound = GetSound())
        sound->Start();
}

} // namespace sound
} // namespace velmor
