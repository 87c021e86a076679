// The 2D node tree: event delivery down and up, visibility, the walks over children, and the
// layer that owns a tree.

#include "zo/SpriteGraphics.h"
#include "zo/Timer.h"
#include "zo/scene2d/Animation.h"
#include "zo/scene2d/Node.h"
#include "zo/scene2d/Scene2DLayer.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace zo {
namespace scene2d {
namespace {

using Log = std::vector<std::string>;

// A node that records what reaches it and consumes events when told to.
template <class Base>
class Probe : public Base
{
public:
    Probe(Log& log, std::string name, bool consumes = false) : m_Log(log), m_Name(std::move(name)), consumes(consumes)
    {
    }

    bool OnEvent(const Event& event) override
    {
        // The entry is written before the answer is given, so a consumer shows up in the log too.
        m_Log.push_back(m_Name + ":" + std::to_string(event.GetId()));
        return consumes;
    }
    void OnDraw(SpriteGraphics& graphics) override
    {
        m_Log.push_back(m_Name + ":draw");
        // Node::OnDraw is pure virtual, so a leaf has no base version to call; a branch needs the
        // call to reach its children.
        if constexpr (std::is_base_of_v<GroupBase, Base>)
            Base::OnDraw(graphics);
    }
    void OnUpdate(const Timestep& step) override
    {
        m_Log.push_back(m_Name + ":update");
        // The hook runs before the base walks the children, so what it changes in this node's own
        // list is seen by that walk.
        if (onUpdate)
            onUpdate();
        Base::OnUpdate(step);
    }

    // One log shared by reference among the probes of a test, which makes the order between nodes
    // visible; it must outlive them.
    Log& m_Log;
    std::string m_Name;
    bool consumes;
    std::function<void()> onUpdate;
};

using Leaf = Probe<Node>;
using Branch = Probe<Group>;

TEST(Scene2DNode, EventsGoDownDepthFirstAndStopAtTheFirstConsumer)
{
    Log log;
    auto root = std::shared_ptr<Branch>(new Branch(log, "root"));
    auto group = std::shared_ptr<Branch>(new Branch(log, "group"));
    auto first = std::shared_ptr<Leaf>(new Leaf(log, "first"));
    auto second = std::shared_ptr<Leaf>(new Leaf(log, "second", true));
    auto third = std::shared_ptr<Leaf>(new Leaf(log, "third", true));
    root->AppendChild(group);
    group->AppendChild(first);
    group->AppendChild(second);
    root->AppendChild(third);
    // 17 is the id of NodeAddEvent. AppendChild calls the group's own OnEvent, so adding to group
    // leaves no entry from root, and the new child hears nothing.
    EXPECT_EQ(log, (Log{"root:17", "group:17", "group:17", "root:17"})); // each group hears its own adds
    log.clear();

    EXPECT_TRUE(root->SendEvent(AppActivateEvent()));
    EXPECT_EQ(log, (Log{"root:20", "group:20", "first:20", "second:20"})); // third never sees it
    log.clear();

    group->consumes = true; // a group that consumes hides the event from its children
    EXPECT_TRUE(root->SendEvent(AppActivateEvent()));
    EXPECT_EQ(log, (Log{"root:20", "group:20"}));
    log.clear();

    group->visible = false; // a hidden group: not even its own OnEvent
    // The result is still true, but now it comes from third, which the hidden group no longer
    // shields.
    EXPECT_TRUE(root->SendEvent(AppActivateEvent()));
    EXPECT_EQ(log, (Log{"root:20", "third:20"}));
    log.clear();

    // Upwards: the node, then each ancestor, visibility not consulted.
    EXPECT_TRUE(first->PostEvent(AppActivateEvent()));
    // The hidden group still consumes the event on its way up, so root is not reached.
    EXPECT_EQ(log, (Log{"first:20", "group:20"}));
    log.clear();
    // A node without a parent: the climb ends after its own OnEvent.
    Leaf orphan(log, "orphan", true);
    EXPECT_TRUE(orphan.PostEvent(AppActivateEvent()));
}

TEST(Scene2DNode, HiddenGroupsAreNotDrawnButStillUpdate)
{
    Log log;
    auto root = std::shared_ptr<Branch>(new Branch(log, "root"));
    auto child = std::shared_ptr<Leaf>(new Leaf(log, "child"));
    root->AppendChild(child);
    log.clear();
    root->visible = false;
    SpriteGraphics graphics;
    root->OnDraw(graphics);
    root->OnPrepare(graphics);
    root->OnUpdate(Timestep{16});
    // The probe logs its draw before the base looks at visibility, so root:draw appears while
    // child:draw does not. Probes do not record OnPrepare, so that call leaves no entry.
    EXPECT_EQ(log, (Log{"root:draw", "root:update", "child:update"}));
}

TEST(Scene2DNode, WalksFindsAndAppendsDuringAnUpdate)
{
    Log log;
    auto root = std::shared_ptr<Branch>(new Branch(log, "root"));
    auto a = std::shared_ptr<Branch>(new Branch(log, "a"));
    auto aa = std::shared_ptr<Leaf>(new Leaf(log, "aa"));
    auto b = std::shared_ptr<Leaf>(new Leaf(log, "b"));
    root->AppendChild(a);
    a->AppendChild(aa);
    root->AppendChild(b);

    // Matches by pointer identity, holding its own reference to the wanted node.
    const auto is = [](std::shared_ptr<Node> wanted) {
        return [wanted](const std::shared_ptr<Node>& n) { return n == wanted; };
    };
    EXPECT_EQ(root->Find(is(aa)), aa);
    EXPECT_EQ(root->Find(is(b)), b);
    // The search begins with the children, so a node does not find itself; a leaf finds nothing at
    // all.
    EXPECT_FALSE(root->Find(is(root)));
    EXPECT_FALSE(b->Find(is(b)));

    // A child appended during the update is not updated in the same pass.
    auto late = std::shared_ptr<Leaf>(new Leaf(log, "late"));
    b->onUpdate = [&] { root->AppendChild(late); };
    log.clear();
    root->OnUpdate(Timestep{16});
    // The append happens inside b's update, which puts root:17 last. There is no late:update
    // because the walk runs over the copy made before b was reached.
    EXPECT_EQ(log, (Log{"root:update", "a:update", "aa:update", "b:update", "root:17"}));

    // Appending to another group re-points the parent; the old group keeps it in its list.
    a->AppendChild(b);
    EXPECT_EQ(b->GetParent(), a.get());
    // The three are a, b and late.
    EXPECT_EQ(root->GetChildren().size(), 3u);

    int visits = 0;
    root->ForEachNoCopy([&](const std::shared_ptr<Node>&) { ++visits; });
    EXPECT_EQ(visits, 3);
    // An empty visitor throws when it is called for the first child; a group without children
    // would not call it.
    EXPECT_THROW(root->ForEach(Node::Visitor()), std::bad_function_call);
}

// A keyframe of one second that records every fraction applied.
std::shared_ptr<Keyframe> Second(std::vector<float>& applied, float duration = 1.0f)
{
    // Stores what Apply receives. With the linear easing below, that is time divided by duration,
    // or 1 from Finish.
    struct Recording : AbstractKeyframeValue
    {
        explicit Recording(std::vector<float>& list) : applied(list) {}
        void Apply(float fraction) override { applied.push_back(fraction); }
        void Begin() override {}
        std::vector<float>& applied;
    };
    std::shared_ptr<Keyframe> keyframe(new Keyframe());
    keyframe->duration = duration;
    keyframe->easing = [](float t) { return t; };
    keyframe->values.emplace_back(new Recording(applied));
    return keyframe;
}

TEST(Scene2DAnimation, StepsCarryOverKeyframeEnds)
{
    std::vector<float> applied;
    int finished = 0;
    Animation once;
    once.keyframes.push_back(Second(applied));
    once.keyframes.front()->onFinish = [&] { ++finished; };
    for (float step : {0.4f, 0.4f, 0.4f, 0.4f})
        once.Update(step);
    // The steps reach 0.4 and 0.8, then 1.2 passes the end and applies exactly 1. The list is now
    // empty, so the 0.2 left over and the whole fourth step are dropped.
    EXPECT_EQ(applied.size(), 3u);
    EXPECT_NEAR(applied[1], 0.8f, 1e-6);
    EXPECT_EQ(applied[2], 1.0f);
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(once.keyframes.empty());

    Animation looping;
    looping.loop = true;
    looping.keyframes.push_back(Second(applied));
    looping.Update(0.4f);
    looping.Update(0.4f);
    looping.Update(0.4f); // finishes, comes back and stands at 0.2 at once
    // The third step brings the time to 1.2; Begin sets it back to 0 before the remaining 0.2 is
    // applied.
    EXPECT_NEAR(looping.keyframes.front()->currentTime, 0.2f, 1e-6);

    Animation two;
    two.keyframes.push_back(Second(applied, 0.5f));
    two.keyframes.push_back(Second(applied, 0.5f));
    two.Update(0.7f);
    ASSERT_EQ(two.keyframes.size(), 1u);
    // 0.7 finishes the first half-second keyframe, and the remaining 0.2 goes to the second within
    // the same call.
    EXPECT_NEAR(two.keyframes.front()->currentTime, 0.2f, 1e-6);

    // One keyframe is still waiting in the list, so it is the zero, negative and paused steps
    // themselves that must apply nothing.
    const size_t before = applied.size();
    two.Update(0.0f);
    two.Update(-1.0f);
    two.paused = true;
    two.Update(1.0f);
    EXPECT_EQ(applied.size(), before);
}

TEST(Scene2DAnimation, KeyframesWithoutLengthFinishWithoutUsingUpTheStep)
{
    std::vector<float> applied;
    Animation timeless;
    timeless.loop = true;
    timeless.keyframes.push_back(Second(applied, 0.0f));
    timeless.keyframes.push_back(Second(applied, 0.0f));
    timeless.Update(0.016f); // each finishes once, and the step ends
    // Looping keeps the list at two keyframes. After two timeless finishes in a row the count
    // equals that size, and the third round returns.
    EXPECT_EQ(applied, (std::vector<float>{1.0f, 1.0f}));

    Animation mixed;
    mixed.loop = true;
    mixed.keyframes.push_back(Second(applied, 0.0f));
    mixed.keyframes.push_back(Second(applied, 1.0f));
    applied.clear();
    // Each pass finishes the timeless keyframe for free and takes one second for the timed one:
    // 2.5, 1.5, then 0.5, which is too short to finish it. The timed keyframe resets the timeless
    // count each time, so the guard does not cut the step short.
    mixed.Update(2.5f);
    EXPECT_NEAR(mixed.keyframes.front()->currentTime, 0.5f, 1e-6); // the whole step went to the timed one
}

TEST(Scene2DAnimation, RectanglesTweenFieldByFieldTruncated)
{
    BaseRectangle<int> bounds{0, 0, 10, 10};
    // The start is copied into the value, so writing to bounds does not shift the tween's own
    // start.
    KeyframeValue<BaseRectangle<int>> value(&bounds, bounds, BaseRectangle<int>{10, 20, 30, 40});
    value.Apply(0.5f);
    // Width runs from 10 to 30, so half way is 10 + 20 * 0.5 = 20; height is 10 + 30 * 0.5 = 25.
    EXPECT_EQ((std::array<int, 4>{bounds.x, bounds.y, bounds.width, bounds.height}), (std::array<int, 4>{5, 10, 20, 25}));
    KeyframeValue<BaseRectangle<int>> grow(&bounds, BaseRectangle<int>{0, 0, 0, 0}, BaseRectangle<int>{0, 0, 1, 0});
    grow.Apply(0.99f);
    // 0.99 is truncated to 0, not rounded to 1.
    EXPECT_EQ(bounds.width, 0);
    grow.Begin();
    // Begin reads the start back from bounds, where the truncated 0 now stands.
    EXPECT_EQ(grow.start.width, 0);
}

TEST(Scene2DLayer, TheRootHearsTheLayerSizeAndItsEvents)
{
    Log log;
    auto root = std::shared_ptr<Branch>(new Branch(log, "root", true));
    Scene2DLayer layer(root, "scene");
    EXPECT_TRUE(log.empty()); // the constructor sends nothing
    layer.SetRoot(root);
    layer.SetRoot(root);
    // 11 is the id of LayerResizeEvent; setting the same root again sends it again.
    EXPECT_EQ(log, (Log{"root:11", "root:11"}));
    EXPECT_TRUE(layer.OnEvent(AppActivateEvent()));
    // False although the root was updated: the layer does not claim the step.
    EXPECT_FALSE(layer.OnUpdate(Timestep{16}));

    // Without a root, both calls must return false instead of following the null pointer.
    Scene2DLayer empty(nullptr, "empty");
    EXPECT_FALSE(empty.OnEvent(AppActivateEvent()));
    EXPECT_FALSE(empty.OnUpdate(Timestep{16}));
}

} // namespace
} // namespace scene2d
} // namespace zo
