/*
 * Defines the name strings that the event templates take as their second argument, beside the id.
 * A const array at namespace scope has internal linkage unless it was declared extern first, so
 * the header has to be included here. One definition per name also keeps each event a single type
 * across all source files.
 */
#include "velmor/ui/UIEvents.h"

namespace velmor {
namespace ui {

const char16_t _TransitionToMainMenuEvent[] = u"_TransitionToMainMenuEvent";
const char16_t _TransitionToCareerEvent[] = u"_TransitionToCareerEvent";
const char16_t _ScreenTransitionEvent[] = u"_ScreenTransitionEvent";
const char16_t _ScreenStateEvent[] = u"_ScreenStateEvent";
const char16_t _TransitionToFreelookEventName[] = u"_TransitionToFreelookEventName";
const char16_t _TransitionFromFreelookEventName[] = u"_TransitionFromFreelookEventName";
const char16_t _TransitionToCarSelectEventName[] = u"_TransitionToCarSelectEventName";
const char16_t _TransitionFromCarSelectEventName[] = u"_TransitionFromCarSelectEventName";
const char16_t _DialogOpenedEvent[] = u"_DialogOpenedEvent";
const char16_t _DialogClosedEvent[] = u"_DialogClosedEvent";
const char16_t _PlayerCopCarChanged[] = u"_PlayerCopCarChanged";
const char16_t _PlayerRacerCarChanged[] = u"_PlayerRacerCarChanged";
const char16_t _PlayerCopCarLoaded[] = u"_PlayerCopCarLoaded";
const char16_t _PlayerRacerCarLoaded[] = u"_PlayerRacerCarLoaded";
const char16_t _RacerCarColourChanged[] = u"_RacerCarColourChanged";

} // namespace ui
} // namespace velmor
