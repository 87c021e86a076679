#pragma once
// The game's sound engine: an event system over a small software mixer. Projects (JSON
// manifests, see Manifest.h) name events; the game asks for an instance of an event by its
// path, starts, stops and shapes it (volume, parameters, 3D place), and groups events into
// categories whose volume, mute and pitch apply to everything below them. The mixer runs
// inside update(), on the caller's thread: each update mixes exactly the time it is given
// (44.1 kHz stereo, the fraction of a frame carried to the next update), limits the sum so that
// it never clips and writes it to the output; events that finished during the mix have their callbacks called afterwards, on
// the same thread, outside the engine's lock.
//
// Handles: EventSystem, Project, Bank and Event are released by their holder; Category and
// Parameter belong to the engine (a Parameter to its event). An Event stays a safe handle
// after its project is unloaded or the engine released: it then answers InvalidHandle until
// its holder releases it.
//
// Threads: every call takes the engine's one lock, so loading on a worker thread while the
// main thread updates is safe; callbacks come only from update().

#include "audio/Output.h"
#include "audio/Result.h"
#include "audio/Vector.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace audio {

class Event;

// Called with type Finished once an event has played out or been stopped.
using EventCallback = Result (*)(Event* event, CallbackType type, void* parameter1, void* parameter2, void* userData);
// Reads a whole file; Ok, FileNotFound, or BadFile (too large, unreadable).
using FileReader = std::function<Result(const std::string& path, std::vector<uint8_t>& bytes)>;
// One line of the engine's complaints (bad files, unknown names), each said once.
using Logger = std::function<void(const std::string& line)>;

class Category
{
public:
    // Volume 0 to 1 (clamped; NaN is refused); it multiplies down the tree.
    Result setVolume(float volume);
    Result getVolume(float* volume) const;
    Result setMute(bool mute);
    Result getMute(bool* mute) const;
    // Octaves (0 is normal pitch), added down the tree; clamped to -4 to 4.
    Result setPitch(float octaves);
    Result getPitch(float* octaves) const;
    // Every playing event in the category or below it stops at once.
    Result stopAllEvents();

protected:
    Category() = default;
    ~Category() = default;
};

class Parameter
{
public:
    // Clamped into the parameter's range when it has one; NaN is refused.
    Result setValue(float value);
    Result getValue(float* value) const;
    // Ends the event's loop when this is the event's key-off parameter.
    Result keyOff();

protected:
    Parameter() = default;
    ~Parameter() = default;
};

class Event
{
public:
    // From the start of the sample, at the next mix.
    Result start();
    // Immediately: silent from now; otherwise faded out over the event's fade-out time.
    Result stop(bool immediate = false);
    // kStateReady, plus kStatePlaying while it plays (a fade-out included).
    Result getState(unsigned* state) const;
    // Engine volume, 0 up (NaN refused, negatives become 0, clamped at 16).
    Result setVolume(float volume);
    Result getVolume(float* volume) const;
    // Any pointer may be null: that value stays.
    Result set3DAttributes(const Vector* position, const Vector* velocity, const Vector* orientation);
    Result getParameter(const std::string& name, Parameter** parameter);
    // A null callback removes it.
    Result setCallback(EventCallback callback, void* userData);
    // Gives the handle back: silent at once, no callback follows.
    Result release();

protected:
    Event() = default;
    ~Event() = default;
};

class Project
{
public:
    // Unloads it: its events' instances go silent and answer InvalidHandle (a playing one
    // reports Finished once), and its paths are no longer found.
    Result release();

protected:
    Project() = default;
    ~Project() = default;
};

class Bank
{
public:
    Result release();

protected:
    Bank() = default;
    ~Bank() = default;
};

// Objects of the engine alive in the process, for leak checks and read-outs.
struct LiveCounts
{
    int systems = 0;
    int projects = 0;
    int events = 0;     // instances not yet released
    int banks = 0;      // bank handles
    int preloads = 0;   // banks preloaded
    int samples = 0;    // decoded WAVs in memory
};
LiveCounts GetLiveCounts();

class EventSystem
{
public:
    static constexpr int kSampleRate = 44100;
    static constexpr int kChannels = 2;
    // Longest span one update mixes: a longer one (a window that was away) is cut to it.
    static constexpr int kMaxMixMilliseconds = 1000;

    static Result create(EventSystem** system);

    // Before init: where files come from (default: the local file system), where complaints
    // go (default: standard error) and where the mix goes (default: nowhere).
    void setFileReader(FileReader reader);
    void setLogger(Logger logger);
    void setOutput(std::shared_ptr<Output> output);

    // Opens the output; until then every other call answers NotInitialised. maxVoices: at
    // most this many events are heard at once (the loudest); the rest play on silently.
    Result init(int maxVoices);

    // Loads a project from its manifest and every sample it names. A path loaded already
    // answers the project it gave then. A missing manifest is FileNotFound, a bad one
    // BadFile; both leave project null.
    Result load(const std::string& path, Project** project);
    // A new instance of the event; NotFound when no loaded project has the path.
    Result getEvent(const std::string& path, Event** event);
    Result getCategory(const std::string& path, Category** category);

    // Reads a bank: a WAV that events of the projects may play. FileNotFound for a missing
    // file (no bank made), BadFile for a bad one.
    Result createBank(const std::string& path, Bank** bank);
    // Keeps the bank's sample in memory under the path and stream instance, whoever releases
    // the handle; unloadBank lets it go (FileNotFound when nothing is kept under them).
    Result preloadBank(const std::string& path, unsigned streamInstance, Bank* bank);
    Result unloadBank(const std::string& path, unsigned streamInstance);

    // Listener 0 only; null vectors keep their value, a NaN in any is refused. 3D events
    // fade with their distance from the position and are panned by their place across the
    // listener's view: right is up x forward (see Vector.h).
    Result set3DListenerAttributes(int listener, const Vector* position, const Vector* velocity,
                                   const Vector* forward, const Vector* up);

    // Mixes milliseconds of sound (0 applies changes only) and calls the callbacks of the
    // events that finished.
    Result update(int milliseconds);
    // Frames mixed since init.
    uint64_t getMixedFrames() const;

    // Every project released.
    Result unload();
    // The engine goes; instances still held stay safe handles (see above).
    Result release();

private:
    EventSystem();
    ~EventSystem();
    struct Impl;
    std::unique_ptr<Impl> m_Impl;
};

} // namespace audio
