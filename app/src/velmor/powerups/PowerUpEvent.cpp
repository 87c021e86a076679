/*
 * Gives storage to the event names that the aliases pass to PowerUpEvent as template arguments.
 * The header must come first: its extern declarations give these const arrays external linkage,
 * which a const array at namespace scope would otherwise lack.
 */
#include "velmor/powerups/PowerUpEvent.h"

namespace velmor {
namespace powerups {

const char16_t _ActivatedPowerUpEvent[] = u"_ActivatedPowerUpEvent";
const char16_t _DeactivatedPowerUpEvent[] = u"_DeactivatedPowerUpEvent";
const char16_t _BecamePowerupTargetEvent[] = u"_BecamePowerupTargetEvent";
const char16_t _EvadedPowerupEvent[] = u"_EvadedPowerupEvent";
const char16_t _HitByPowerupEvent[] = u"_HitByPowerupEvent";
const char16_t _PowerupSuccessEvent[] = u"_PowerupSuccessEvent";
const char16_t _PowerupFailureEvent[] = u"_PowerupFailureEvent";
const char16_t _StoppedBeingPowerUpTargetEvent[] = u"_StoppedBeingPowerUpTargetEvent";
const char16_t _PowerUpDisablePowerUpsEvent[] = u"_PowerUpDisablePowerUpsEvent";
const char16_t _PowerUpDisableMiniMapEvent[] = u"_PowerUpDisableMiniMapEvent";

} // namespace powerups
} // namespace velmor
