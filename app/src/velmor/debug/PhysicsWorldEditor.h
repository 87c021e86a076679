#pragma once
// The race's physics world in the debug menu (the race layer and the track preview register
// one under "Physics"):
//     <path>/Gravity          the y of the world's gravity, -20 to 20
//     <path>/Timestep (ms)    the fixed step as steps per second, 0 to 150
// The step item is labelled in milliseconds but shows and takes a rate: 30 for the default
// 0.033 s, and 60 sets 1/60 s. A rate of 0 stops the world's stepping (a step of 0), and a
// later rate starts it again; a world that something else stopped stays stopped whatever is
// entered.
//
// The items reach the world and the editor by plain reference: the world must outlive the
// editor, and the editor takes its items out when it leaves the menu or goes.

#include "velmor/debug/TypeEditor.h"
#include "velmor/physics/PhysicsForward.h"

#include <memory>

namespace velmor {

namespace debug {

class PhysicsWorldEditor : public TypeEditor
{
public:
    static constexpr const char16_t* kGravitySuffix = u"/Gravity";
    static constexpr const char16_t* kTimestepSuffix = u"/Timestep (ms)";

    explicit PhysicsWorldEditor(physics::PhysicsWorld& world) : m_World(world) {}
    ~PhysicsWorldEditor() override;

    // An editor of the world: the race layers' maker (layers::RaceLayer::SetPhysicsEditorMaker).
    static std::shared_ptr<TypeEditor> Make(physics::PhysicsWorld& world);

    // Steps per second, truncated; 0 while the world is stopped.
    int GetPhysicsFPS() const;
    // Rates of 0 and below stop the world; see above for a world stopped elsewhere.
    void SetPhysicsFPS(int rate);

protected:
    void OnAddedToDebugMenu(const zo::String& path) override;
    void OnRemovedFromDebugMenu(const zo::String& path) override;

private:
    physics::PhysicsWorld& m_World;
    bool m_StoppedHere = false; // the world's step is 0 because a rate of 0 was entered here
};

} // namespace debug
} // namespace velmor
