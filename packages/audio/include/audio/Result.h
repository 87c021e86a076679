#pragma once
// What every call of the sound engine answers. The numbers are part of the interface: callers
// test for FileNotFound (23), and treat 0, 11, 35, 36 and 92 as harmless for volume calls.

namespace audio {

enum class Result : int
{
    Ok = 0,
    VoiceStolen = 11,     // the event plays, but a louder one took its voice this update
    FileNotFound = 23,    // no such file, or no bank preloaded under that name
    BadFile = 24,         // a file that is not what it claims (a manifest, a WAV)
    InvalidHandle = 35,   // the event's project was unloaded, or the engine released
    InvalidArgument = 36, // a value that cannot be used (NaN); nothing changed
    NotFound = 37,        // no such event, category or parameter
    NotInitialised = 44,  // the engine was created but never initialised
    Virtual = 92,         // the event plays silently (no voice, or nothing to hear)
};

// What an event callback is told.
enum class CallbackType : int
{
    Started = 3,
    Finished = 4, // once, after the event played out or was stopped
};

// Bits of Event::getState.
constexpr unsigned kStateReady = 0x1;
constexpr unsigned kStatePlaying = 0x8;

} // namespace audio
