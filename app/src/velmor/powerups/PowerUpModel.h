#pragma once
// The animated model a power-up shows in the world (the oil-slick canister, the spike strip,
// the radar jam round its user, the EMP's strike on its target). It is loaded hidden with its
// animation player, whose triggers go to the power-up; it joins the race layer's effect world
// the first time it is placed there and leaves it when it goes. The clips are "ACTIVATE",
// "ACTIVE" and "DEACTIVATE"; "EndActivate" and "EndDeactivate" mark their ends.
//
// A model file that does not load leaves an empty model: every operation then does nothing.
// Main thread, except the construction, which the event loader may run.

#include "general/rendering/AnimPlayer3D.h"
#include "zo/String.h"

#include <Vectormath/Aos.h>

#include <memory>

class Model;

namespace velmor {
namespace powerups {

class PowerUpModel
{
public:
    // SetAnim flags: restart at once; the same, looping.
    static constexpr int kRestartSnap = AnimPlayer3D::kRestart | AnimPlayer3D::kSnap;
    static constexpr int kRestartSnapLoop = kRestartSnap | AnimPlayer3D::kForceLoop;

    PowerUpModel(const zo::String& path, AnimPlayer3D::TriggerListener* listener);
    ~PowerUpModel();

    PowerUpModel(const PowerUpModel&) = delete;
    PowerUpModel& operator=(const PowerUpModel&) = delete;

    bool IsLoaded() const;
    bool IsShown() const;
    // Showing also puts the model into the running race layer's effect world (once).
    void Show(bool shown);
    bool IsInWorld() const;
    void Play(const char16_t* clip, int flags = kRestartSnap);
    bool IsPlaying(const char16_t* clip) const;
    // Whether the trigger came from this model's player.
    bool Owns(const AnimPlayer3D* player) const;
    // The usual run of the clips for a trigger of this model's player: the opening clip's end
    // loops "ACTIVE", the closing clip's end hides the model. False for another player's.
    bool FollowClips(const zo::String& trigger, const AnimPlayer3D* player);
    // Moves the animation on by milliseconds.
    void Advance(int milliseconds);
    void Place(const Vectormath::Aos::Matrix4& transform);
    void SetAlpha(float alpha);

    const std::shared_ptr<::Model>& GetModel() const { return m_Model; }

private:
    std::shared_ptr<::Model> m_Model;
};

// A world transform at position whose forward (-z) runs along direction on level ground, y up;
// identity rotation for a direction with no horizontal part.
Vectormath::Aos::Matrix4 LevelTransform(const Vectormath::Aos::Vector3& position, const Vectormath::Aos::Vector3& direction);

} // namespace powerups
} // namespace velmor
