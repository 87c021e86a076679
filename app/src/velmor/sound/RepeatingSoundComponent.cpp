#include "velmor/sound/RepeatingSoundComponent.h"

#include "velmor/sound/Sound.h"
#include "zo/Timer.h"
#include "zo/serialization/Handles.h"

namespace velmor {
namespace sound {

using zo::componentsold::Component;
using zo::componentsold::ComponentType;
using zo::componentsold::component_ptr;

RepeatingSoundComponent::RepeatingSoundComponent()
    : m_Random(Korv::StdC::RandomLinearCongruential::kSeedFromClock)
{
}

RepeatingSoundComponent::~RepeatingSoundComponent() = default;

const ComponentType& RepeatingSoundComponent::Type()
{
    // Lives to the process's end, like every type the registry may hold.
    static const ComponentType type(u"RepeatingSoundComponent", &general::components::UpdateComponent::Type(),
                                    &RepeatingSoundComponent::Create, &RepeatingSoundComponent::Deserialize, false);
    return type;
}

component_ptr<Component> RepeatingSoundComponent::Create()
{
    return component_ptr<Component>(new RepeatingSoundComponent());
}

void RepeatingSoundComponent::Deserialize(const component_ptr<Component>& component,
                                          const zo::serialization::Object& record,
                                          zo::componentsold::SceneDeserializer&)
{
    component_ptr<RepeatingSoundComponent> repeating(component);
    if (!repeating)
        return;
    repeating->ReadEventID(record);
    // A missing field gives 0, not the constructor's period: designers set both.
    repeating->m_PeriodSeconds = record.Get<float>(u"PeriodSeconds", 0.0f);
    repeating->m_DeviationSeconds = record.Get<float>(u"DeviationSeconds", 0.0f);
}

const ComponentType& RepeatingSoundComponent::GetType() const
{
    return Type();
}

void RepeatingSoundComponent::Update(const zo::Timestep& step)
{
    FollowActor();
    m_TimeToNextPlay -= static_cast<float>(step.m_Milliseconds) * 0.001f;
    if (m_TimeToNextPlay > 0.0f)
        return;
    // Uniform over [period - deviation, period + deviation).
    const double r = m_Random.RandomDoubleUniform();
    m_TimeToNextPlay = static_cast<float>(m_PeriodSeconds - m_DeviationSeconds + r * 2.0 * m_DeviationSeconds);
    if (const std::shared_ptr<Sound>& sound = GetSound())
        sound->Start();
}

} // namespace sound
} // namespace velmor
