#pragma once
// The vibrator module's interface (type id 1200).

#include <KorvMCore/system/IModule.h>

#include <cstdint>

namespace Korv {
namespace Plarn {

class IVibrator : public IModule
{
public:
    // Optional abilities of a vibrator; this platform has none of them.
    enum Feature : int32_t
    {
        // Vibrations of the length asked for.
        kFeatureDuration = 0,
        // Vibrations of a chosen strength.
        kFeatureIntensity = 1,
    };

    virtual bool IsSupported(Feature feature) = 0;
    // Vibrates for about that long; ignored while the application has no focus.
    virtual void Start(uint32_t milliseconds) = 0;
    virtual void Stop() = 0;
    virtual bool IsVibrating() = 0;
};

} // namespace Plarn
} // namespace Korv
