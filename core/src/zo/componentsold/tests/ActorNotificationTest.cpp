// The order in which components hear of their actors' changes, operation by operation.

#include "RecordingComponent.h"

#include "zo/componentsold/Scene.h"

#include <gtest/gtest.h>
#include <memory>

#include <functional>

namespace zo {
namespace componentsold {
namespace {

using testing::Journal;
using testing::MakeRecordedActor;

// Actors p (parent), c (child), g (grandchild), o (other), each with a recording component
// labelled by its name; setup builds the situation, act is what is journalled.
struct World
{
    // Declared first and so destroyed last: components still write to the journal while the scenes
    // and actors below are torn down.
    Journal journal;
    Scene scene;
    Scene other;
    std::shared_ptr<Actor> p, c, g, o;
};

struct Case
{
    const char* name;
    // Brings the actors into the starting situation; what it journals is cleared before act runs.
    std::function<void(World&)> setup;
    std::function<void(World&)> act;
    // Compared as a whole, so a missing, extra or reordered notice fails the case. Each line is
    // the component's label, a colon and the event.
    Journal expected;
};

// For cases that start from four unconnected actors. An empty std::function would throw when
// called, so a real function is needed.
void Nothing(World&) {}

// An empty expected list asserts silence. The "parent" event is heard on detaching as well as on
// attaching, and "x" labels a component that is added by the act itself.
const Case kCases[] = {
    {"add component", Nothing,
     [](World& w) {
         // The new component hears that it was added before it is asked for its required
         // components; the internal variant in the next case leaves out the second step.
         w.p->AddComponent(component_ptr<Component>(new testing::RecordingComponent(w.journal, "x")));
     },
     {"x:added", "x:required"}},
    {"internal add component skips required", Nothing,
     [](World& w) {
         w.p->InternalAddComponent(component_ptr<Component>(new testing::RecordingComponent(w.journal, "x")));
     },
     {"x:added"}},
    {"add child", Nothing, [](World& w) { w.p->AddChild(w.c); }, {"c:parent"}},
    {"internal add child tells nothing", Nothing, [](World& w) { w.p->InternalAddChild(w.c); }, {}},
    {"add child under a disabled parent", [](World& w) { w.p->SetEnabled(false); },
     [](World& w) { w.p->AddChild(w.c); }, {"c:disabled", "c:parent"}},
    {"add disabled child under a disabled parent",
     [](World& w) {
         // Since c is already off by its own switch, attaching it changes nothing in effect and it
         // hears just the new parent. In the case before, an enabled c hears "disabled" first.
         w.p->SetEnabled(false);
         w.c->SetEnabled(false);
     },
     [](World& w) { w.p->AddChild(w.c); }, {"c:parent"}},
    {"re-parent runs the old parent's removal first",
     [](World& w) {
         // Leaving o gives c:parent, c:destroyed and g:destroyed; joining p gives the second
         // c:parent. The grandchild hears no parent change, as it stays under c throughout.
         w.o->AddChild(w.c);
         w.c->AddChild(w.g);
     },
     [](World& w) { w.p->AddChild(w.c); }, {"c:parent", "c:destroyed", "g:destroyed", "c:parent"}},
    {"remove child", [](World& w) { w.p->AddChild(w.c); }, [](World& w) { w.p->RemoveChild(w.c); },
     {"c:parent", "c:destroyed"}},
    {"remove child in a scene",
     [](World& w) {
         // The whole subtree leaves the scene, top down, before c is detached. "destroyed" here
         // marks removal from the tree: the World still holds c and g, so the objects live on.
         w.p->AddChild(w.c);
         w.c->AddChild(w.g);
         w.scene.AddRootActor(w.p);
     },
     [](World& w) { w.p->RemoveChild(w.c); },
     {"c:scene-", "g:scene-", "c:parent", "c:destroyed", "g:destroyed"}},
    {"remove a non-child tells nothing", Nothing, [](World& w) { w.p->RemoveChild(w.o); }, {}},
    {"disable walks down", [](World& w) {
         w.p->AddChild(w.c);
         w.c->AddChild(w.g);
     },
     [](World& w) { w.p->SetEnabled(false); }, {"p:disabled", "c:disabled", "g:disabled"}},
    {"enable walks down",
     [](World& w) {
         w.p->AddChild(w.c);
         w.c->AddChild(w.g);
         // Without this the act would change nothing and stay silent.
         w.p->SetEnabled(false);
     },
     [](World& w) { w.p->SetEnabled(true); }, {"p:enabled", "c:enabled", "g:enabled"}},
    {"disabled child stays silent while its parent comes and goes",
     [](World& w) {
         // An actor is in effect enabled when both its own switch and its parent's state are on.
         // With c switched off, p going off and on leaves c's result at off.
         w.p->AddChild(w.c);
         w.c->SetEnabled(false);
     },
     [](World& w) {
         w.p->SetEnabled(false);
         w.p->SetEnabled(true);
     },
     {"p:disabled", "p:enabled"}},
    {"enabling a child under an enabled parent",
     [](World& w) {
         w.p->AddChild(w.c);
         w.c->SetEnabled(false);
     },
     [](World& w) { w.c->SetEnabled(true); }, {"c:enabled"}},
    {"enabling a child under a disabled parent",
     [](World& w) {
         w.p->AddChild(w.c);
         w.c->SetEnabled(false);
         // With p off, turning on c's own switch does not change its effective state, so nothing
         // is heard.
         w.p->SetEnabled(false);
     },
     [](World& w) { w.c->SetEnabled(true); }, {}},
    {"repeated switches are silent", Nothing,
     [](World& w) {
         // Both flags start out true, so neither call is a change.
         w.p->SetEnabled(true);
         w.p->SetParentEnabled(true);
     },
     {}},
    {"root enters a scene", [](World& w) { w.p->AddChild(w.c); }, [](World& w) { w.scene.AddRootActor(w.p); },
     {"p:scene+", "c:scene+"}},
    {"root added twice hears once", Nothing,
     [](World& w) {
         w.scene.AddRootActor(w.p);
         // The actor is already in this scene, so the second call brings no second "scene+".
         w.scene.AddRootActor(w.p);
     },
     {"p:scene+"}},
    {"child attached under an actor in a scene", [](World& w) { w.scene.AddRootActor(w.p); },
     [](World& w) { w.p->AddChild(w.c); }, {"c:scene+", "c:parent"}},
    {"root leaves a scene",
     [](World& w) {
         // The scene is left by all of the subtree before the first "destroyed": p, c, then p, c
         // again.
         w.p->AddChild(w.c);
         w.scene.AddRootActor(w.p);
     },
     [](World& w) { w.scene.RemoveRootActor(w.p); }, {"p:scene-", "c:scene-", "p:destroyed", "c:destroyed"}},
    {"removing a child as a root does nothing",
     [](World& w) {
         // Here c is in the scene as p's child, not as a root, so there is no root entry to
         // remove.
         w.p->AddChild(w.c);
         w.scene.AddRootActor(w.p);
     },
     [](World& w) { w.scene.RemoveRootActor(w.c); }, {}},
    {"root of another scene is appended silently",
     [](World& w) { w.other.AddRootActor(w.o); },
     [](World& w) { w.scene.AddRootActor(w.o); }, {}},
    {"component removed in a scene", [](World& w) { w.scene.AddRootActor(w.p); },
     [](World& w) {
         // The front component is the recorder itself; it hears that it leaves the scene before it
         // hears of its removal.
         w.p->RemoveComponent(w.p->GetComponentList().front().get());
     },
     {"p:scene-", "p:removed"}},
    {"component removed outside a scene", Nothing,
     [](World& w) { w.p->RemoveComponent(w.p->GetComponentList().front().get()); }, {"p:removed"}},
    {"reset walks the subtree",
     [](World& w) {
         // The walk is depth first with children in the order they were added, so g, below c,
         // comes before o.
         w.p->AddChild(w.c);
         w.p->AddChild(w.o);
         w.c->AddChild(w.g);
     },
     [](World& w) { w.p->OnReset(); }, {"p:reset", "c:reset", "g:reset", "o:reset"}},
    {"destroying an actor detaches its children in order",
     [](World& w) {
         // Neither a scene nor a parent holds p, so the reset in the act drops its last reference.
         // Child c is fully detached before o is touched, and both survive through the World's own
         // pointers.
         w.p->AddChild(w.c);
         w.p->AddChild(w.o);
     },
     [](World& w) { w.p.reset(); }, {"c:parent", "c:destroyed", "o:parent", "o:destroyed"}},
};

TEST(ActorNotifications, FollowTheOrderOfEachOperation)
{
    for (const Case& c : kCases)
    {
        // Adds the case's name to any failure message, as all cases share the one comparison
        // below.
        SCOPED_TRACE(c.name);
        // A new World for each case keeps actors, scenes and flags from carrying over.
        World w;
        w.p = MakeRecordedActor(w.journal, "p");
        w.c = MakeRecordedActor(w.journal, "c");
        w.g = MakeRecordedActor(w.journal, "g");
        w.o = MakeRecordedActor(w.journal, "o");
        c.setup(w);
        // Drops the setup's notices so that the comparison sees the act alone.
        w.journal.clear();
        c.act(w);
        EXPECT_EQ(w.journal, c.expected);
        // The scene goes before the actors it holds; later lines are not part of the case.
        w.journal.clear();
    }
}

// Detaching sets the child's parent-enabled flag back to true. Its effective state thus goes from
// off to on, yet the journal holds no "c:enabled" line.
TEST(ActorNotifications, RemovedChildIsEnabledAgainWithoutNotice)
{
    World w;
    w.p = MakeRecordedActor(w.journal, "p");
    w.c = MakeRecordedActor(w.journal, "c");
    w.p->AddChild(w.c);
    w.p->SetEnabled(false);
    EXPECT_FALSE(w.c->IsParentEnabled());
    w.journal.clear();
    w.p->RemoveChild(w.c);
    EXPECT_TRUE(w.c->IsParentEnabled());
    EXPECT_TRUE(w.c->IsEffectivelyEnabled());
    EXPECT_EQ(w.journal, (Journal{"c:parent", "c:destroyed"}));
}

TEST(ActorNotifications, SceneDestructionTakesEveryRootOut)
{
    Journal journal;
    auto a = MakeRecordedActor(journal, "a");
    auto b = MakeRecordedActor(journal, "b");
    {
        // The inner block destroys the scene while a and b are still alive to be checked.
        Scene scene;
        scene.AddRootActor(a);
        scene.AddRootActor(b);
        scene.AddRootActor(a); // listed twice, taken out once
        journal.clear();
    }
    // Each root is finished, "scene-" then "destroyed", before the next begins. The repeated entry
    // for a adds no lines.
    EXPECT_EQ(journal, (Journal{"a:scene-", "a:destroyed", "b:scene-", "b:destroyed"}));
    // The actor outlives the scene, so its back pointer must be cleared or it would dangle.
    EXPECT_EQ(a->GetScene(), nullptr);
}

} // namespace
} // namespace componentsold
} // namespace zo
