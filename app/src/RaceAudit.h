#pragma once
// What a race run looks like to a player, measured while it runs (the option --audit N): every
// Nth frame of the race, once the frame is drawn, the world is drawn twice more, once without
// the player's car and once without any particle effect, and the share of the screen's pixels
// that each leaves changed is written with the frame's facts as one line of JSON to
// "audit.jsonl" in the output folder:
//
//   {"frame":812,"race_ms":12016,"chase":true,"racing":true,"car":0.071,"effects":0.002,
//    "lowest_car":1.2,"cars_below":0}
//
// "car" is the share of pixels the player's car accounts for (0 when it is not drawn at all),
// "effects" the share the smoke, sparks and fire account for, "chase" whether the view is the
// in-game chase camera alone, "racing" whether the race is on (not yet finished),
// "lowest_car" the lowest height of any race car (in play or waiting out of it) and
// "cars_below" how many of them lie more than a metre below the track's lowest ground
// ("track_low", in the first line). The
// frame the program then shows is drawn last, as it was.
//
// Main thread, inside the application's render.

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace velmor::layers {
class RaceLayer;
}

namespace Korv::VELMOR {

class RaceAudit
{
public:
    static constexpr const char* kFile = "audit.jsonl";

    // Every `every`th frame drawn with the race on screen, into `folder`.
    RaceAudit(unsigned every, std::string folder);

    // After the frame's draw, before it is shown: measures every Nth race frame.
    void OnFrameDrawn(uint64_t frame, velmor::layers::RaceLayer& layer);

    // The share of pixels (0 to 1) in which two RGBA frames of equal size differ by more than
    // a rounding step in any channel.
    static double ChangedShare(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b);

private:
    // The screen as drawn now, RGBA; empty when it cannot be read.
    std::vector<uint8_t> ReadFrame() const;
    // The layer stack drawn again, as the application draws a frame.
    static void DrawAgain();

    unsigned m_Every;
    std::string m_Folder;
    std::ofstream m_File;
    bool m_Started = false;
    unsigned m_Sampled = 0; // race frames seen
};

} // namespace Korv::VELMOR
