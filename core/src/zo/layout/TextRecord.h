#pragma once
// A record of the texts a frame draws, for the screen gallery's checks: each text entity's
// name, its text, the box it is laid out in, the size of its glyphs and its colour as drawn,
// whether the text runs out of its box, the extent its glyphs cover as drawn, and the picture
// or fill it is drawn on (the last drawn before it in the frame under the middle of its
// glyphs: a button's disc, a panel). Off unless the environment names a file in
// KORV_TEXT_LOG; a program then writes the last complete frame's records there as JSON lines
// when it ends.
//
// For a test that watches a game being played, KORV_TEXT_CHANGES names a file that gets, as the
// frames are drawn, a JSON line for every text that comes on screen, moves or goes:
//
//   {"frame":812,"shown":true,"entity":"TXT_TUTORIAL","text":"Press to brake (Z)","box":[..]}
//
// ("frame" counts the frames drawn with the record on; "shown" is false for a text gone, with
// the box it had). Main thread only.

#include "zo/String.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zo {

class SpriteGraphics;

namespace layout {
namespace textrecord {

struct Record
{
    String entity;
    String text;
    // The box in screen pixels; for a text at a point, the line it takes.
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool inBox = false;      // laid out in a box of two vertices (else at a point)
    float glyphHeight = 0;   // the font's ascent as drawn, pixels
    uint32_t argb = 0;       // the text's colour with its alpha as drawn
    bool overflows = false;  // wrapped lines taller, or a word wider, than the box
    // The glyphs' boxes as drawn, joined, in screen pixels; none for a text drawn in part
    // (scrolling, clipped) or without glyphs.
    bool hasInk = false;
    float inkX0 = 0, inkY0 = 0, inkX1 = 0, inkY1 = 0;
    // What the text is drawn on (filled in by Add).
    bool hasUnder = false;
    String under;      // its entity's name
    String underImage; // its picture's name; empty for a fill
    float underX0 = 0, underY0 = 0, underX1 = 0, underY1 = 0;
};

// The least alpha of a picture or fill that a text is read on; one fainter shows what lies
// under it.
constexpr uint8_t kShapeAlpha = 100;

// A picture or fill drawn in the frame, its box in screen pixels.
struct Shape
{
    String entity;
    String image; // empty for a fill
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

bool IsEnabled();
// Records without a log file as well (a test that reads LastFrame); off again with false.
void SetRecording(bool on);
// The last complete frame's records.
const std::vector<Record>& LastFrame();
void Add(Record record);
// A picture or fill drawn now over the corners given in the drawing's current coordinates,
// that a text drawn after it in the frame may lie on.
void AddShape(const SpriteGraphics& graphics, const String& entity, const String& image, float x0, float y0, float x1,
              float y1);
// The box, given in the drawing's current coordinates, on the screen: the box round its
// corners as the context's transform places them.
void ToScreen(const SpriteGraphics& graphics, float& x0, float& y0, float& x1, float& y1);
// The records drawn since the last call become the frame's.
void EndFrame();
// Writes the last complete frame's records to the file KORV_TEXT_LOG names; true when it
// wrote (or recording is off).
bool WriteLastFrame();

} // namespace textrecord
} // namespace layout
} // namespace zo
