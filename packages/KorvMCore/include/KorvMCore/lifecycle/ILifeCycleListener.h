#pragma once
// Told of the life cycle's changes, after the standard message of each was sent on the bus.

namespace Korv {
namespace Plarn {

class ILifeCycleListener
{
public:
    virtual ~ILifeCycleListener() = default;

    virtual void OnLifeCycleStart() = 0;
    virtual void OnLifeCycleResume() = 0;
    virtual void OnLifeCycleFocusGained() = 0;
    virtual void OnLifeCycleFocusLost() = 0;
    virtual void OnLifeCyclePause() = 0;
    virtual void OnLifeCycleExit() = 0;
    // Another application's audio began or stopped playing; the state does not change.
    virtual void OnAudioInterruptionBegin() = 0;
    virtual void OnAudioInterruptionEnd() = 0;
};

} // namespace Plarn
} // namespace Korv
