#pragma once
// Which camera clips of the main menu's camera model go with a screen transition: the clips
// that leave the main menu, then those that arrive at the new screen. A clip is started once,
// snapped to its end (the car-select screens open on their last frame) or stored to follow
// when the running one ends. The layer carries the steps out in order.

#include "zo/String.h"

#include <cstdint>
#include <vector>

namespace velmor {
namespace mainmenu {

namespace CameraClips {
constexpr const char16_t* kMainMenuLoop = u"CAMERA_MAINMENU_LOOP";
constexpr const char16_t* kCareerSelectLoop = u"CAMERA_MAINMENU_CAREERSELECT_LOOP";
constexpr const char16_t* kMainMenuToCareerSelect = u"CAMERA_MAINMENU_TRANSITION_MAINMENU_TO_CAREERSELECT";
constexpr const char16_t* kMainMenuToCareerSelectZoom = u"CAMERA_MAINMENU_TRANSITION_MAINMENU_TO_CAREERSELECT_ZOOM";
constexpr const char16_t* kCareerSelectToCop = u"CAMERA_MAINMENU_TRANSITION_CAREERSELECT_TO_COP";
constexpr const char16_t* kCarSelectToCop = u"CAMERA_MAINMENU_TRANSITION_CARSELECT_TO_COP";
constexpr const char16_t* kCareerSelectToRacer = u"CAMERA_MAINMENU_TRANSITION_CAREERSELECT_TO_RACER";
constexpr const char16_t* kCarSelectToRacer = u"CAMERA_MAINMENU_TRANSITION_CARSELECT_TO_RACER";
constexpr const char16_t* kCopToCareerSelect = u"CAMERA_MAINMENU_TRANSITION_COP_TO_CAREERSELECT";
constexpr const char16_t* kCareerSelectToMainMenu = u"CAMERA_MAINMENU_TRANSITION_CAREERSELECT_TO_MAINMENU";
constexpr const char16_t* kCareerSelectToMainMenuZoom = u"CAMERA_MAINMENU_TRANSITION_CAREERSELECT_TO_MAINMENU_ZOOM";
constexpr const char16_t* kRacerToCareerSelect = u"CAMERA_MAINMENU_TRANSITION_RACER_TO_CAREERSELECT";
constexpr const char16_t* kCopToCarSelect = u"CAMERA_MAINMENU_TRANSITION_COP_TO_CARSELECT";
constexpr const char16_t* kRacerToCarSelect = u"CAMERA_MAINMENU_TRANSITION_RACER_TO_CARSELECT";
} // namespace CameraClips

// Front-end screen ids the camera follows.
namespace MenuScreens {
constexpr int32_t kCopEventSelectFirst = 8; // 8 to 11, tiers 1 to 4
constexpr int32_t kCopEventSelectLast = 11;
constexpr int32_t kRacerEventSelectFirst = 12; // 12 to 15
constexpr int32_t kRacerEventSelectLast = 15;
constexpr int32_t kMainMenu = 16;
constexpr int32_t kCareerSelect = 17;
constexpr int32_t kCopCareerSelect = 18;
constexpr int32_t kCopCarSelect = 25;
constexpr int32_t kRacerCarSelect = 26;
constexpr int32_t kQuickRace = 35;
constexpr int32_t kCarSelectFreelook = 36;
constexpr int32_t kCarSelectPaint = 37;
constexpr int32_t kMultiplayerHostOrJoin = 38;
constexpr int32_t kMultiplayerLobby = 40;
} // namespace MenuScreens

struct CameraStep
{
    enum Kind
    {
        Start,      // play once
        Snap,       // start and jump to the last frame
        Store,      // the pending clip, started when the running one ends
        ModelShown, // only show the camera model
    };
    Kind kind;
    zo::String clip;

    bool operator==(const CameraStep& other) const { return kind == other.kind && clip == other.clip; }
};

// The steps of a transition from one screen id to another; empty for pairs the camera ignores.
std::vector<CameraStep> CameraStepsForTransition(int32_t from, int32_t to);

} // namespace mainmenu
} // namespace velmor
