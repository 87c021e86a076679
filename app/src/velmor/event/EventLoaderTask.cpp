#include "velmor/event/EventLoaderTask.h"

#include "velmor/car/RaycastDriver.h"

namespace velmor {
namespace event {

EventLoaderTask::EventLoaderTask() = default;
EventLoaderTask::~EventLoaderTask() = default;

} // namespace event
} // namespace velmor
