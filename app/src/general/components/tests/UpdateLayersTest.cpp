// Component update layers: the order layers run in, rebinding a name, components added twice
// or without a layer, disabled actors, activation hooks and the events component's fan-out.

#include "general/components/ComponentUpdateManager.h"
#include "general/components/EventsComponent.h"
#include "general/components/UpdateComponent.h"
#include "general/tests/LogCapture.h"
#include "zo/Event.h"
#include "zo/IEventListener.h"
#include "zo/Timer.h"
#include "zo/componentsold/Actor.h"

#include <memory>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using general::components::ComponentUpdateManager;
using general::components::EventsComponent;
using general::components::UpdateComponent;
using zo::componentsold::Actor;
using zo::componentsold::Component;
using zo::componentsold::component_ptr;

using Journal = std::vector<std::string>;

// Writes "<label>" on every update, "<label>+" when activated and "<label>-" when deactivated.
class Probe : public UpdateComponent
{
public:
    Probe(Journal& journal, std::string label, const zo::String& layer)
        : UpdateComponent(layer), m_Journal(journal), m_Label(std::move(label))
    {
    }
    void Update(const zo::Timestep& step) override
    {
        m_Journal.push_back(m_Label);
        // Summed, so a test can tell both which step arrived and that it arrived once.
        steps += step.m_Milliseconds;
        // Calling an empty std::function throws, hence the test. It runs after the label is
        // written, so the journal shows the update before its effects.
        if (onUpdate)
            onUpdate();
    }
    void OnActivated() override { m_Journal.push_back(m_Label + "+"); }
    void OnDeactivated() override { m_Journal.push_back(m_Label + "-"); }

    std::function<void()> onUpdate;
    int steps = 0;

private:
    // Refers to the fixture's journal, which outlives the actors local to a test body.
    Journal& m_Journal;
    std::string m_Label;
};

// The helpers share one journal, probe list and manager. GoogleTest builds a new fixture for each
// test, so nothing carries over between tests.
class UpdateLayers : public ::testing::Test
{
protected:
    // A root actor with one probe per (label, layer), each on a child actor of its own when
    // children is set.
    std::shared_ptr<Actor> MakeActor(const std::vector<std::pair<std::string, zo::String>>& probes,
                                     bool children = false)
    {
        auto root = std::make_shared<Actor>(u"root");
        for (const auto& [label, layer] : probes)
        {
            std::shared_ptr<Actor> holder = root;
            if (children)
            {
                // Widens the label one char at a time, which suits the plain ASCII labels used
                // here.
                holder = std::make_shared<Actor>(zo::String(label.begin(), label.end()));
                root->AddChild(holder);
            }
            auto* probe = new Probe(journal, label, layer);
            holder->AddComponent(component_ptr<Component>(probe));
            // The parameter hides the member of the same name, hence this->. The member collects
            // over several MakeActor calls, in creation order.
            this->probes.push_back(probe);
        }
        return root;
    }

    Journal Frame()
    {
        // Clearing first drops activation entries, so the returned copy holds this one pass only.
        journal.clear();
        manager.FrameUpdate(zo::Timestep{16});
        return journal;
    }

    Journal journal;
    std::vector<Probe*> probes;
    ComponentUpdateManager manager;
};

TEST_F(UpdateLayers, LayersRunInDescendingPriorityTiesInOrderAdded)
{
    // A new manager has exactly the per-frame layer "Default".
    EXPECT_TRUE(manager.GetFixedStepLayers().empty());
    // ASSERT rather than EXPECT, because the next line indexes the first element.
    ASSERT_EQ(manager.GetPerFrameLayers().size(), 1u);
    EXPECT_EQ(manager.GetLayer(u"Default"), manager.GetPerFrameLayers()[0].get());

    // Starting from "Default" at 0: p3 goes before it, p5 before p3, and neg finds nothing lower
    // and goes last. p4a lands before p3; p4b passes its equal p4a and also lands before p3.
    manager.AddLayer(u"p3", 3, ComponentUpdateManager::PerFrame);
    manager.AddLayer(u"p5", 5, ComponentUpdateManager::PerFrame);
    manager.AddLayer(u"neg", -1, ComponentUpdateManager::PerFrame);
    manager.AddLayer(u"p4a", 4, ComponentUpdateManager::PerFrame);
    manager.AddLayer(u"p4b", 4, ComponentUpdateManager::PerFrame);
    manager.AddLayer(u"p2", 2, static_cast<ComponentUpdateManager::UpdateType>(7)); // not 0: per frame
    manager.AddLayer(u"fixed", 100, ComponentUpdateManager::FixedStep);
    // The probes are listed in an order unlike the expected one, so the result can only come from
    // the layers.
    std::shared_ptr<Actor> actor = MakeActor({{"default", u"Default"},
                                              {"neg", u"neg"},
                                              {"p2", u"p2"},
                                              {"p4b", u"p4b"},
                                              {"p4a", u"p4a"},
                                              {"p5", u"p5"},
                                              {"p3", u"p3"},
                                              {"fixed", u"fixed"}});
    manager.AddActor(actor);
    manager.Activate();
    // Activation walks the fixed-step list first, each list in its run order.
    EXPECT_EQ(journal, (Journal{"fixed+", "p5+", "p4a+", "p4b+", "p3+", "p2+", "default+", "neg+"}));

    // "fixed" is absent because Frame runs the per-frame list alone.
    EXPECT_EQ(Frame(), (Journal{"p5", "p4a", "p4b", "p3", "p2", "default", "neg"}));
    journal.clear();
    manager.FixedUpdate(zo::Timestep{33});
    EXPECT_EQ(journal, Journal{"fixed"});
    // The step reaches the components unchanged.
    EXPECT_EQ(probes.back()->steps, 33);
    // The first probe is "default": it got the 16 ms of one frame and nothing from the 33 ms fixed
    // step.
    EXPECT_EQ(probes.front()->steps, 16);
}

// AddLayer overwrites only the name's map entry. The first "effects" layer keeps its place at
// priority 5, while actors added later go to the one at -5.
TEST_F(UpdateLayers, ReboundNameKeepsTheOldLayerRunning)
{
    manager.AddLayer(u"effects", 5, ComponentUpdateManager::PerFrame);
    std::shared_ptr<Actor> early = MakeActor({{"old", u"effects"}});
    manager.AddActor(early);
    ComponentUpdateManager::ComponentLayer* old = manager.GetLayer(u"effects");
    manager.AddLayer(u"effects", -5, ComponentUpdateManager::PerFrame);
    EXPECT_NE(manager.GetLayer(u"effects"), old);
    std::shared_ptr<Actor> late = MakeActor({{"new", u"effects"}});
    manager.AddActor(late);
    manager.Activate();
    EXPECT_EQ(Frame(), (Journal{"old", "new"}));
    // "Default" and both "effects" layers.
    EXPECT_EQ(manager.GetPerFrameLayers().size(), 3u);
}

TEST_F(UpdateLayers, ActorAddedTwiceRunsTwiceAndOneRemovalTakesBoth)
{
    std::shared_ptr<Actor> actor = MakeActor({{"a", u"Default"}, {"b", u"Default"}}, true);
    manager.AddActor(actor);
    // The layer now lists a, b, a, b: two components, each with two entries, so each ticks twice
    // per pass.
    manager.AddActor(actor);
    manager.Activate();
    EXPECT_EQ(Frame(), (Journal{"a", "b", "a", "b"}));
    // The tree yields a and b once each, and RemoveComponent erases both entries of each.
    manager.RemoveActor(actor);
    EXPECT_TRUE(Frame().empty());
    // Removing what is not there changes nothing.
    manager.RemoveActor(actor);
    manager.RemoveActor(std::shared_ptr<Actor>());
    EXPECT_TRUE(manager.GetLayer(u"Default")->components.empty());
}

TEST_F(UpdateLayers, DisabledActorsStayInactiveUntilEnabled)
{
    std::shared_ptr<Actor> root = MakeActor({{"on", u"Default"}, {"off", u"Default"}}, true);
    // MakeActor adds children in probe order, so index 1 holds "off".
    std::shared_ptr<Actor> off = root->GetChildren()[1];
    manager.AddActor(root);
    // Nothing runs before anything activates the components.
    EXPECT_TRUE(Frame().empty());

    off->SetEnabled(false);
    journal.clear();
    // Activate checks the owner, so "off" is passed over but stays listed in its layer.
    manager.Activate();
    EXPECT_EQ(journal, Journal{"on+"});
    EXPECT_EQ(Frame(), Journal{"on"});

    journal.clear();
    // The enable hook activates the component without the manager. As it is already listed, the
    // next frame ticks it with no further AddActor.
    off->SetEnabled(true);
    EXPECT_EQ(journal, Journal{"off+"});
    EXPECT_EQ(Frame(), (Journal{"on", "off"}));

    // Disabling the parent deactivates once; enabling it activates once.
    journal.clear();
    // Disabling the root reaches the components of its children, though their own actors were not
    // touched.
    root->SetEnabled(false);
    EXPECT_EQ(journal, (Journal{"on-", "off-"}));
    EXPECT_TRUE(Frame().empty());
    journal.clear();
    root->SetEnabled(true);
    EXPECT_EQ(journal, (Journal{"on+", "off+"}));

    // Activate on active components runs the hook again (the main menu's car swap does so).
    journal.clear();
    // Unlike the enable hook, which returns early on an active component,
    // UpdateComponent::Activate has no such check.
    manager.Activate();
    EXPECT_EQ(journal, (Journal{"on+", "off+"}));
}

TEST_F(UpdateLayers, ComponentWithoutALayerRunsInDefaultWithAWarning)
{
    // Must exist before AddActor, which is where the warnings are written.
    general::test::LogCapture warnings;
    manager.AddLayer(u"late", -10, ComponentUpdateManager::PerFrame);
    // The empty name is what data without "LayerName" gives.
    std::shared_ptr<Actor> actor = MakeActor({{"late", u"late"}, {"unnamed", u""}, {"typo", u"Efects"}}, true);
    manager.AddActor(actor);
    // Two, not three: "late" finds its layer and gives no warning. The lines below index both
    // entries, hence ASSERT.
    ASSERT_EQ(warnings.lines.size(), 2u);
    EXPECT_NE(warnings.lines[0].find("</root/unnamed:UpdateComponent>: no update layer \"\""), std::string::npos)
        << warnings.lines[0];
    EXPECT_NE(warnings.lines[1].find("\"Efects\"; placed in \"Default\""), std::string::npos) << warnings.lines[1];
    EXPECT_EQ(manager.GetLayer(u"Default")->components.size(), 2u);

    manager.Activate();
    // "late" was added first but runs last, since its layer's -10 lies below the 0 of "Default".
    EXPECT_EQ(Frame(), (Journal{"unnamed", "typo", "late"}));
    // Removal falls back to "Default" just as adding did, so the two misplaced components are
    // found there.
    manager.RemoveActor(actor);
    EXPECT_TRUE(Frame().empty());
}

TEST_F(UpdateLayers, UpdateMayAddAndRemoveActorsDuringThePass)
{
    std::shared_ptr<Actor> root = MakeActor({{"a", u"Default"}, {"b", u"Default"}, {"c", u"Default"}}, true);
    manager.AddActor(root);
    manager.Activate();
    std::shared_ptr<Actor> extra = MakeActor({{"extra", u"Default"}});
    // The manager does not list this probe yet, so its Activate could not reach it. Without this
    // call Run would skip the probe as inactive.
    probes[3]->Activate();
    // "a" removes itself: "b" moves into the position already walked and is skipped this
    // pass; "c" adds an actor, which is reached in the same pass.
    probes[0]->onUpdate = [&] { manager.RemoveActor(root->GetChildren()[0]); };
    probes[2]->onUpdate = [&] { manager.AddActor(extra); };
    // The layer starts as a, b, c. At index 0 "a" leaves, giving b, c; index 1 is then "c", which
    // appends "extra"; the re-read length of 3 lets index 2 reach it. "a" stays alive during its
    // own update because the root still holds its actor.
    EXPECT_EQ(Frame(), (Journal{"a", "c", "extra"}));
}

TEST_F(UpdateLayers, DataCreatesUpdateComponentsInDefault)
{
    component_ptr<Component> created = UpdateComponent::Create();
    ASSERT_TRUE(created);
    // Compares addresses: the type is one shared object, not a value to be copied.
    EXPECT_EQ(&created->GetType(), &UpdateComponent::Type());
    EXPECT_EQ(component_ptr<UpdateComponent>(created)->GetLayerName(), u"Default");
    EXPECT_FALSE(component_ptr<UpdateComponent>(created)->IsActive());
    // No actor was given this component, so the test deletes it itself.
    delete created.get();
}

// Listeners that answer as told and note that they were asked.
class Listener : public zo::IEventListener
{
public:
    Listener(Journal& journal, std::string name, bool answer) : m_Journal(journal), m_Name(std::move(name)), m_Answer(answer)
    {
    }
    bool OnEvent(const zo::Event&) override
    {
        m_Journal.push_back(m_Name);
        return m_Answer;
    }

private:
    Journal& m_Journal;
    std::string m_Name;
    bool m_Answer;
};

TEST(EventsComponent, FansOutToEveryListenerInOrder)
{
    Journal journal;
    // "yes" is registered first, to show that a true answer does not keep "no" from being asked.
    Listener yes(journal, "yes", true), no(journal, "no", false);
    EventsComponent events;
    zo::Event event(1);
    // With no listeners the loop does not run and the result stays false.
    EXPECT_FALSE(events.OnEvent(event));

    events.RegisterEvent(&yes);
    events.RegisterEvent(&no);
    events.RegisterEvent(&yes); // once only
    events.RegisterEvent(nullptr);
    // The true from "yes" must survive the later false from "no".
    EXPECT_TRUE(events.OnEvent(event));
    EXPECT_EQ(journal, (Journal{"yes", "no"}));

    journal.clear();
    events.UnregisterEvent(&yes);
    events.UnregisterEvent(&yes); // not registered: nothing
    events.UnregisterEvent(nullptr);
    // Only "no" is left, so nothing handles the event.
    EXPECT_FALSE(events.OnEvent(event));
    EXPECT_EQ(journal, Journal{"no"});
}

TEST(EventsComponent, RequiredOnAnActorWithoutRecordingIt)
{
    auto actor = std::make_shared<Actor>(u"car");
    component_ptr<EventsComponent> events = actor->AddRequiredComponent<EventsComponent>();
    ASSERT_TRUE(events);
    // A second request gives back the component already there instead of adding another.
    EXPECT_EQ(actor->AddRequiredComponent<EventsComponent>().get(), events.get());
    // OnAddedToActor is overridden with an empty body, so no owner is recorded although the actor
    // holds the component.
    EXPECT_EQ(events->GetOwner(), nullptr);
    EXPECT_EQ(component_ptr<EventsComponent>(actor->GetComponent(EventsComponent::Type())).get(), events.get());
    // Scene data cannot make one.
    EXPECT_FALSE(EventsComponent::Type().Create());
}

} // namespace
