/*
 * Turns lifecycle callbacks into text: the overrides append one entry each through Write to a
 * journal owned by the test, so entries from several components stand in call order. Resetting an
 * actor p with a child c, for example, gives p:reset and then c:reset. MakeRecordedActor builds an
 * actor with such a component and then empties the journal, so recorded actors are best made
 * before the sequence under test begins.
 */
#pragma once
// A component that writes every notification it receives into a shared journal, as
// "<label>:<event>", so that tests can compare whole sequences.

#include "zo/componentsold/Actor.h"
#include "zo/componentsold/Component.h"

#include <memory>

#include <string>
#include <vector>

namespace zo {
namespace componentsold {
namespace testing {

using Journal = std::vector<std::string>;

class RecordingComponent : public Component
{
public:
    // The journal is held by reference and must outlive the component.
    RecordingComponent(Journal& journal, std::string label) : m_Journal(journal), m_Label(std::move(label)) {}

    static const ComponentType& Type()
    {
        static const ComponentType type(u"RecordingComponent", &Component::Type(), nullptr, nullptr, false);
        return type;
    }
    const ComponentType& GetType() const override { return Type(); }

    void AddRequiredComponents(Actor&) override { Write("required"); }
    void OnAddedToActor(Actor& actor) override
    {
        // The one override that calls its base, and it does so before writing its entry.
        Component::OnAddedToActor(actor);
        Write("added");
    }
    void OnActorAddedToScene(Scene&) override { Write("scene+"); }
    void OnActorParentChanged() override { Write("parent"); }
    void OnActorReset() override { Write("reset"); }
    void OnActorEnabled() override { Write("enabled"); }
    void OnActorDisabled() override { Write("disabled"); }
    void OnActorDestroyed() override { Write("destroyed"); }
    void OnRemovedFromScene(Scene&) override { Write("scene-"); }
    void OnRemovedFromActor() override { Write("removed"); }

    const std::string& GetLabel() const { return m_Label; }

private:
    void Write(const char* event) { m_Journal.push_back(m_Label + ":" + event); }

    Journal& m_Journal;
    std::string m_Label;
};

// An actor named name with one recording component labelled name.
inline std::shared_ptr<Actor> MakeRecordedActor(Journal& journal, const std::string& name)
{
    // Widens the name one char at a time, so it suits plain ASCII names only.
    auto actor = std::make_shared<Actor>(String(name.begin(), name.end()));
    actor->AddComponent(component_ptr<Component>(new RecordingComponent(journal, name)));
    // Drops the entries caused by adding the component, along with anything else already in the
    // shared journal.
    journal.clear();
    return actor;
}

} // namespace testing
} // namespace componentsold
} // namespace zo
