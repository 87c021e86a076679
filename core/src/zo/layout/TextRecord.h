#pragma once
// A record of the texts a frame draws, for the screen gallery's checks: each text entity's
// name, its text, the box it is laid out in, the size of its glyphs and its colour as drawn,
// and whether the text runs out of its box. Off unless the environment names a file in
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
};

bool IsEnabled();
// Records without a log file as well (a test that reads LastFrame); off again with false.
void SetRecording(bool on);
// The last complete frame's records.
const std::vector<Record>& LastFrame();
void Add(Record record);
// The records drawn since the last call become the frame's.
void EndFrame();
// Writes the last complete frame's records to the file KORV_TEXT_LOG names; true when it
// wrote (or recording is off).
bool WriteLastFrame();

} // namespace textrecord
} // namespace layout
} // namespace zo
