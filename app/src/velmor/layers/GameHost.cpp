#include "velmor/layers/GameHost.h"

#include "zo/M3GApplication.h"

namespace zo {
namespace app {

const char16_t _ResumedGameEventName[] = u"ResumedGameEvent";

} // namespace app
} // namespace zo

namespace velmor {
namespace layers {

GameHost* GameHost::Current()
{
    return dynamic_cast<GameHost*>(zo::IApplication::GetApplication());
}

} // namespace layers
} // namespace velmor
