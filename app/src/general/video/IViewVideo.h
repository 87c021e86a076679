#pragma once
// The full-screen video view: one movie file played over the game's view. The owner loads a
// movie, plays it, pushes the view on the platform's view stack, polls its state every frame
// and, once it allows that, lets the player skip the movie by touch; the view pops itself from
// the view stack when the movie ends or is skipped. The intro splash and the promotional
// video page use it.
//
// Commands (InitURL to DisableControls) are queued to the main thread and return at once, so
// they run after the current frame, in the order given; queries read the view's flags
// directly.

#include "zo/IView.h"
#include "zo/String.h"

#include <memory>

namespace zo {

// What a video view tells the sound manager: a movie starts (it stops the music), a movie
// view goes away.
class IVideoSound
{
public:
    virtual void StartVideo() = 0;
    virtual void KillMusic() = 0;
    virtual void StopVideo() = 0;

protected:
    ~IVideoSound() = default;
};

class IViewVideo : public IView
{
public:
    // A view over the platform's movie player, the size of the screen, with no movie yet.
    static std::shared_ptr<IViewVideo> CreateViewVideo();
    // The sound manager, once it exists; null: nobody to tell. Not owned.
    static void SetSound(IVideoSound* sound);

    // Loads the movie at the full path, shown paused with the controls off. A second movie
    // ends the first without leaving the view stack.
    virtual void InitURL(const String& path) = 0;
    virtual void Play() = 0;
    virtual void Pause() = 0;
    virtual void Stop() = 0;
    // "Controls" means that a touch skips the movie. Queued only while the movie is not
    // finished and the controls are not in that state already.
    virtual void EnableControls() = 0;
    virtual void DisableControls() = 0;

    // True even before InitURL.
    virtual bool IsPreloaded() = 0;
    virtual bool IsPlaying() = 0;
    virtual bool IsFinished() = 0;
    virtual bool ControlsEnabled() = 0;
    virtual bool IsSkipped() = 0;
};

} // namespace zo
