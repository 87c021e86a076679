#include "velmor/event/EventLoaderTask.h"

#include "velmor/car/RaycastDriver.h"
#include "velmor/layers/RaceLayer.h"
#include "velmor/objects/SpecialObjectManager.h"

namespace velmor {
namespace event {

EventLoaderTask::EventLoaderTask() : layers::LayerLoaderTask(kPeriodSeconds)
{
    // An event starts loading (made on the main thread before the loader runs): the last
    // track's roadblocks and the last race's power-ups are forgotten, so the new track's
    // roadblocks register afresh while its scene is read.
    track::SpecialObjectManager::Get().Clear();
}

EventLoaderTask::EventLoaderTask(const zo::componentsold::component_ptr<description::RaceDescriptionComponent>& race)
    : EventLoaderTask()
{
    m_RaceDescription = race;
}

EventLoaderTask::~EventLoaderTask() = default;

std::shared_ptr<zo::Layer> EventLoaderTask::GetGameLayer() const
{
    return m_GameLayer;
}

bool EventLoaderTask::Load()
{
    Fail(u"The event cannot be loaded yet.");
    return false;
}

} // namespace event
} // namespace velmor
