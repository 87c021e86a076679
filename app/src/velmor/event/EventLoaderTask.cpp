#include "velmor/event/EventLoaderTask.h"

#include "velmor/car/RaycastDriver.h"
#include "velmor/objects/SpecialObjectManager.h"

namespace velmor {
namespace event {

EventLoaderTask::EventLoaderTask()
{
    // An event starts loading (made on the main thread before the loader runs): the last
    // track's roadblocks and the last race's power-ups are forgotten, so the new track's
    // roadblocks register afresh while its scene is read.
    track::SpecialObjectManager::Get().Clear();
}
EventLoaderTask::~EventLoaderTask() = default;

} // namespace event
} // namespace velmor
