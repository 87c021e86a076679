/*
 * Drives a layer stack with probe layers that write each call they receive to one shared log, so a
 * single comparison checks which layers were reached and in what order. A test pushes layers,
 * clears the log to drop the notices of the setup, acts, and compares. Two tables cover the frame
 * passes and the notices sent when the stack changes. The remaining tests cover the cached range
 * of active layers, layout at a minimum size with pointer events converted both ways, the overlay,
 * destruction, and a layer that removes itself during an event.
 */
#include "zo/Event.h"
#include "zo/Layer.h"
#include "zo/LayerStack.h"
#include "zo/Orientation.h"
#include "zo/Timer.h"

#include "microedition/render/Renderer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// Names the ids 7 to 11, the notices a stack sends to its layers. ProbeLayer asks for no other id,
// so the default is not reached from there.
const char* ShortName(int id)
{
    switch (id)
    {
    case 7: return "Expose";
    case 8: return "Unexpose";
    case 9: return "Insert";
    case 10: return "Remove";
    case 11: return "Resize";
    default: return "Event";
    }
}

// A layer that writes what it receives to a shared log as "<name>:<what>".
class ProbeLayer : public zo::Layer
{
public:
    // The defaults describe a visible, transparent layer that takes part in every pass and stops
    // none. A test names just the traits in which its layer differs.
    struct Traits
    {
        bool opaque = false;
        bool visible = true;
        bool receivesEvents = true; // only while visible
        bool consumes = false;      // answers input events with true
        bool handlesUpdate = false; // answers updates with true
        bool offscreen = false;     // draws into a target of its own before the frame
    };

    // Keeps a reference to the log, which therefore has to outlive the layer.
    ProbeLayer(const char* name, Log& log, Traits traits) : zo::Layer(name), m_Log(log), m_Traits(traits)
    {
        // Visibility lives in the base class, so the trait merely sets its starting value; later
        // changes go through SetVisible.
        SetVisible(traits.visible);
    }

    bool OnEvent(const zo::Event& event) override
    {
        const int id = event.GetId();
        // Notices are logged under their own names and answered with false, so the consumes trait
        // affects input events alone.
        if (id >= 7 && id <= 11)
        {
            m_Log.push_back(std::string(GetName()) + ":" + ShortName(id));
            return false;
        }
        m_Log.push_back(std::string(GetName()) + ":event");
        return m_Traits.consumes;
    }
    void OnDraw(const boost::intrusive_ptr<m3g::Renderer>&) override { m_Log.push_back(std::string(GetName()) + ":draw"); }
    void OnDrawOffscreen(const boost::intrusive_ptr<m3g::Renderer>&) override
    {
        // Silent unless the trait asks for it, so tests that are not about offscreen targets need
        // no entries for that pass.
        if (m_Traits.offscreen)
            m_Log.push_back(std::string(GetName()) + ":offscreen");
    }
    bool OnUpdate(const zo::Timestep& step) override
    {
        m_Log.push_back(std::string(GetName()) + ":update" + std::to_string(step.m_Milliseconds));
        return m_Traits.handlesUpdate;
    }
    bool IsOpaque() const override { return m_Traits.opaque; }
    // Changes the answer of IsOpaque without telling the stack, which the test of the cached range
    // relies on.
    void SetOpaque(bool opaque) { m_Traits.opaque = opaque; }
    bool ReceivesEvents() const override { return IsVisible() && m_Traits.receivesEvents; }

private:
    Log& m_Log;
    Traits m_Traits;
};

struct Fixture
{
    // Declared before the stack so that it is destroyed after it: the stack's destructor still
    // sends notices, and the layers write them here.
    Log log;
    zo::LayerStack stack;
    std::map<std::string, std::shared_ptr<ProbeLayer>> layers;

    std::shared_ptr<ProbeLayer> Make(const char* name, ProbeLayer::Traits traits = {})
    {
        auto layer = std::make_shared<ProbeLayer>(name, log, traits);
        // Keeps a second owner, so a test can still reach a layer that the stack has let go.
        layers[name] = layer;
        return layer;
    }
    // Throws for a name that was not made, where the map's own operator would quietly add a null
    // layer.
    const std::shared_ptr<ProbeLayer>& operator[](const std::string& name) { return layers.at(name); }
};

// Which layers take part in a frame.
TEST(LayerStackTest, PassesCoverTheActiveRangeInTheirDirections)
{
    using T = ProbeLayer::Traits;
    struct Case
    {
        const char* name;
        T a, b, c; // bottom to top
        Log draw;
        Log update;
        Log event;
        bool consumed;
    };
    const T plain{};
    const T opaque{.opaque = true};
    // Drawing runs from bottom to top, updates and events from top to bottom. All three start from
    // the same range, which begins at the topmost layer that is both visible and opaque. With a
    // and b opaque and c plain, the range is b and c: a gets nothing, although it is opaque
    // itself. A true answer ends an update or event pass early, so when c consumes, the event log
    // is just "c:event" while all three layers are still drawn and updated.
    const Case cases[] = {
        {"all transparent", plain, plain, plain,
         {"a:draw", "b:draw", "c:draw"}, {"c:update5", "b:update5", "a:update5"}, {"c:event", "b:event", "a:event"}, false},
        {"a visible opaque layer hides those below", plain, opaque, plain,
         {"b:draw", "c:draw"}, {"c:update5", "b:update5"}, {"c:event", "b:event"}, false},
        {"an invisible opaque layer hides nothing", plain, T{.opaque = true, .visible = false}, plain,
         {"a:draw", "c:draw"}, {"c:update5", "a:update5"}, {"c:event", "a:event"}, false},
        {"the topmost visible opaque layer starts the range", opaque, opaque, plain,
         {"b:draw", "c:draw"}, {"c:update5", "b:update5"}, {"c:event", "b:event"}, false},
        {"a consumed event goes no further", plain, plain, T{.consumes = true},
         {"a:draw", "b:draw", "c:draw"}, {"c:update5", "b:update5", "a:update5"}, {"c:event"}, true},
        {"a handled step goes no further", plain, T{.handlesUpdate = true}, plain,
         {"a:draw", "b:draw", "c:draw"}, {"c:update5", "b:update5"}, {"c:event", "b:event", "a:event"}, false},
        {"an opaque layer that takes no events does not stop them", opaque, T{.opaque = true, .receivesEvents = false}, plain,
         {"b:draw", "c:draw"}, {"c:update5", "b:update5"}, {"c:event"}, false},
        {"an opaque layer on top hides everything below", plain, plain, opaque,
         {"c:draw"}, {"c:update5"}, {"c:event"}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.stack.Push(f.Make("a", c.a));
        f.stack.Push(f.Make("b", c.b));
        f.stack.Push(f.Make("c", c.c));

        // Drops the notices that the three pushes produced.
        f.log.clear();
        // The probes ignore the renderer, so null will do.
        f.stack.Draw(nullptr);
        EXPECT_EQ(f.log, c.draw);

        f.log.clear();
        f.stack.OnUpdate(zo::Timestep{5});
        EXPECT_EQ(f.log, c.update);

        f.log.clear();
        EXPECT_EQ(f.stack.OnEvent(zo::PointerPressEvent(1, 2, 0)), c.consumed);
        EXPECT_EQ(f.log, c.event);
    }
}

// A layer's own render target is drawn before any layer draws into the frame, so the frame is
// not split by a switch of target; only the layers that take part in the frame do so.
TEST(LayerStackTest, OffscreenTargetsAreDrawnBeforeTheFrame)
{
    using T = ProbeLayer::Traits;
    Fixture f;
    // Lies below the opaque layer a and so outside the range: neither its target nor the layer is
    // drawn.
    f.stack.Push(f.Make("hidden", T{.opaque = false, .offscreen = true}));
    f.stack.Push(f.Make("a", T{.opaque = true, .offscreen = true}));
    f.stack.Push(f.Make("b"));
    // Inside the range but not visible, so it is left out of both passes too.
    f.stack.Push(f.Make("invisible", T{.visible = false, .offscreen = true}));
    f.stack.Push(f.Make("c", T{.offscreen = true}));
    f.log.clear();
    f.stack.Draw(nullptr);
    EXPECT_EQ(f.log, (Log{"a:offscreen", "c:offscreen", "a:draw", "b:draw", "c:draw"}));
}

TEST(LayerStackTest, VisibilityChangesRecomputeTheRange)
{
    Fixture f;
    f.stack.Push(f.Make("a"));
    f.stack.Push(f.Make("b", {.opaque = true}));
    f.stack.Draw(nullptr);
    EXPECT_EQ(f.stack.GetActiveLayers().size(), 1u);

    // The layer is changed directly, not through the stack, so the change has to reach the stack.
    // With a stale range starting at b, the layer a would not be drawn.
    f["b"]->SetVisible(false);
    f.log.clear();
    f.stack.Draw(nullptr);
    EXPECT_EQ(f.log, (Log{"a:draw"}));

    f["b"]->SetVisible(true);
    f.log.clear();
    f.stack.Draw(nullptr);
    EXPECT_EQ(f.log, (Log{"b:draw"}));
}

TEST(LayerStackTest, EmptyStackPassesDoNothing)
{
    zo::LayerStack stack;
    stack.Draw(nullptr);
    stack.OnUpdate(zo::Timestep{16});
    EXPECT_FALSE(stack.OnEvent(zo::KeyPressEvent(1)));
    EXPECT_TRUE(stack.GetActiveLayers().empty());
}

// What each change of the stack tells the layers. Every case starts from the layers its setup
// pushes; "o" is pushed as the overlay.
TEST(LayerStackTest, ChangesNotifyTheLayersConcerned)
{
    enum Op { Push, PushOverlay, Remove, Replace, InsertAbove, InsertBelow, Clear };
    struct Step
    {
        Op op;
        const char* layer = nullptr;
        // Clear uses neither name, so both default to null.
        const char* ref = nullptr; // Replace: the old layer; Insert: the reference
    };
    struct Case
    {
        const char* name;
        std::vector<Step> setup;
        std::vector<Step> action;
        Log notices;
        std::vector<std::string> order; // bottom first, after the action
    };
    // The usual order is Unexpose to the layer losing the top, then Remove or Insert, then Expose
    // to the layer gaining it; a change lower down sends just Remove or Insert. An overlay hears
    // cover notices although it stays on top: pushing b under o gives "o:Unexpose", "b:Insert",
    // "o:Expose". Layers that are not in the stack differ by operation: Remove still notifies the
    // layer it is given, Replace and InsertAbove do nothing when the reference is absent, and
    // InsertBelow appends.
    const Case cases[] = {
        {"push onto an empty stack", {}, {{Push, "a"}}, {"a:Insert", "a:Expose"}, {"a"}},
        {"push covers the old top", {{Push, "a"}}, {{Push, "b"}},
         {"a:Unexpose", "b:Insert", "b:Expose"}, {"a", "b"}},
        {"push goes below the overlay, which hears the cover notices", {{Push, "a"}, {PushOverlay, "o"}}, {{Push, "b"}},
         {"o:Unexpose", "b:Insert", "o:Expose"}, {"a", "b", "o"}},
        {"overlay pushed on a stack", {{Push, "a"}}, {{PushOverlay, "o"}},
         {"a:Unexpose", "o:Insert", "o:Expose"}, {"a", "o"}},
        {"remove of the top uncovers the layer below", {{Push, "a"}, {Push, "b"}}, {{Remove, "b"}},
         {"b:Unexpose", "b:Remove", "a:Expose"}, {"a"}},
        {"remove of the top under an overlay uncovers the overlay", {{Push, "a"}, {Push, "b"}, {PushOverlay, "o"}},
         {{Remove, "b"}}, {"b:Unexpose", "b:Remove", "o:Expose"}, {"a", "o"}},
        {"remove below the top sends only the removal", {{Push, "a"}, {Push, "b"}}, {{Remove, "a"}},
         {"a:Remove"}, {"b"}},
        {"remove of the last layer", {{Push, "a"}}, {{Remove, "a"}}, {"a:Unexpose", "a:Remove"}, {}},
        {"remove of a layer not in the stack", {{Push, "a"}}, {{Remove, "x"}}, {"x:Remove"}, {"a"}},
        {"replace of the top", {{Push, "a"}, {Push, "b"}}, {{Replace, "c", "b"}},
         {"b:Unexpose", "b:Remove", "c:Insert", "c:Expose"}, {"a", "c"}},
        {"replace of the top under an overlay exposes the replacement", {{Push, "a"}, {PushOverlay, "o"}},
         {{Replace, "c", "a"}}, {"a:Unexpose", "a:Remove", "c:Insert", "c:Expose"}, {"c", "o"}},
        {"replace below the top", {{Push, "a"}, {Push, "b"}}, {{Replace, "c", "a"}},
         {"a:Remove", "c:Insert"}, {"c", "b"}},
        {"replace of a layer not in the stack does nothing", {{Push, "a"}}, {{Replace, "c", "x"}}, {}, {"a"}},
        {"insert above the top", {{Push, "a"}}, {{InsertAbove, "b", "a"}},
         {"a:Unexpose", "b:Insert", "b:Expose"}, {"a", "b"}},
        {"insert above a lower layer", {{Push, "a"}, {Push, "b"}}, {{InsertAbove, "c", "a"}},
         {"c:Insert"}, {"a", "c", "b"}},
        {"insert above a layer not in the stack does nothing", {{Push, "a"}}, {{InsertAbove, "c", "x"}}, {}, {"a"}},
        {"insert below", {{Push, "a"}, {Push, "b"}}, {{InsertBelow, "c", "b"}}, {"c:Insert"}, {"a", "c", "b"}},
        {"insert below a layer not in the stack appends", {{Push, "a"}}, {{InsertBelow, "c", "x"}}, {"c:Insert"}, {"a", "c"}},
        {"clear keeps the overlay", {{Push, "a"}, {Push, "b"}, {PushOverlay, "o"}}, {{Clear}},
         {"o:Unexpose", "a:Remove", "b:Remove"}, {"o"}},
        {"clear without overlay", {{Push, "a"}}, {{Clear}}, {"a:Unexpose", "a:Remove"}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Fixture f;
        // Makes all five layers for each case, pushed or not, so that x can stand for a layer the
        // stack does not hold.
        for (const char* name : {"a", "b", "c", "o", "x"})
            f.Make(name);
        auto run = [&](const std::vector<Step>& steps) {
            for (const Step& s : steps)
            {
                auto layer = s.layer ? f[s.layer] : nullptr;
                auto ref = s.ref ? f[s.ref] : nullptr;
                switch (s.op)
                {
                case Push: f.stack.Push(layer); break;
                case PushOverlay: f.stack.PushOverlay(layer); break;
                case Remove: f.stack.Remove(layer); break;
                // The old layer goes first and its replacement second, while in a Step the
                // replacement is the layer and the old one the ref.
                case Replace: f.stack.Replace(ref, layer); break;
                case InsertAbove: f.stack.InsertAbove(ref, layer); break;
                case InsertBelow: f.stack.InsertBelow(ref, layer); break;
                case Clear: f.stack.Clear(); break;
                }
            }
        };
        run(c.setup);
        f.log.clear();
        run(c.action);
        EXPECT_EQ(f.log, c.notices);

        std::vector<std::string> order;
        for (const auto& layer : f.stack.GetLayers())
            order.push_back(layer->GetName());
        EXPECT_EQ(order, c.order);
        // Covers the layers outside the stack too: one that was removed or never pushed must not
        // be contained and must no longer point back to this stack.
        for (const auto& [name, layer] : f.layers)
        {
            const bool listed = std::find(order.begin(), order.end(), name) != order.end();
            EXPECT_EQ(f.stack.Contains(layer), listed) << name;
            EXPECT_EQ(layer->GetStack() == &f.stack, listed) << name;
        }
    }
}

TEST(LayerStackTest, OrientationReachesEveryLayerAsAResize)
{
    Fixture f;
    f.stack.Push(f.Make("a"));
    f.log.clear();
    f.stack.SetOrientation(std::make_shared<zo::Orientation>(320, 480, 90));
    EXPECT_EQ(f.log, (Log{"a:Resize"}));
    // A quarter turn swaps the sides, so 320 by 480 is laid out as 480 by 320.
    EXPECT_EQ(f["a"]->GetWidth(), 480);
    EXPECT_EQ(f["a"]->GetHeight(), 320);

    f.log.clear();
    f.stack.Push(f.Make("b"));
    // A layer pushed after the orientation was set gets its size before its Insert, so it can
    // already use its width and height there.
    EXPECT_EQ(f.log, (Log{"a:Unexpose", "b:Resize", "b:Insert", "b:Expose"}));
    EXPECT_EQ(f["b"]->GetWidth(), 480);
}

// A screen below the minimum layout size: the layers are laid out at the smallest size of the
// device's shape that covers the minimum, and every pointer event reaches them in its pixels;
// the way back takes a layout point to where the device's touch lands. At and above the
// minimum the device's own orientation passes through.
TEST(LayerStackTest, BelowTheMinimumLayoutSizeLayersAreLaidOutLargerAndTouchedInTheirPixels)
{
    // Writes down the kind and position of pointer events. Other events leave no entry, which is
    // why the key press at the end of the test does not show up.
    class PointerProbe : public zo::Layer
    {
    public:
        PointerProbe() : zo::Layer("pointer") {}
        bool OnEvent(const zo::Event& event) override
        {
            if (const auto* press = dynamic_cast<const zo::PointerPressEvent*>(&event))
                seen.push_back("press " + std::to_string(press->GetX()) + " " + std::to_string(press->GetY()));
            if (const auto* move = dynamic_cast<const zo::PointerMoveEvent*>(&event))
                seen.push_back("move " + std::to_string(move->GetX()) + " " + std::to_string(move->GetY()));
            if (const auto* release = dynamic_cast<const zo::PointerReleaseEvent*>(&event))
                seen.push_back("release " + std::to_string(release->GetX()) + " " + std::to_string(release->GetY()));
            if (const auto* cancel = dynamic_cast<const zo::PointerCancelEvent*>(&event))
                seen.push_back("cancel " + std::to_string(cancel->GetX()) + " " + std::to_string(cancel->GetY()));
            return false;
        }
        void OnDraw(const boost::intrusive_ptr<m3g::Renderer>&) override {}
        Log seen;
    };
    // Each side asks for a factor, minimum divided by device, and the larger one is used for both
    // so that the shape is kept. For 480x300 the width asks for 960 / 480 = 2 and the height for
    // 640 / 300 = 2.133, so the layout is 1024x640. The scale is device over layout, 300 / 640 =
    // 0.46875, and a touch is divided by it: 15 becomes 32 and 150 becomes 320. A factor of one or
    // less, or no minimum, leaves the size alone.
    struct Case
    {
        int width, height, rotation; // the device's orientation as given
        int minWidth, minHeight;     // the minimum layout size
        int layoutWidth, layoutHeight;
        float scale;
        int touchX, touchY; // a device touch
        const char* seen;   // the press as the layer sees it
    } cases[] = {
        {480, 320, 0, 960, 640, 960, 640, 0.5f, 240, 317, "press 480 634"},     // half each way
        {568, 320, 0, 960, 640, 1136, 640, 0.5f, 567, 0, "press 1134 0"},       // wider: its height decides
        {480, 300, 0, 960, 640, 1024, 640, 0.46875f, 15, 150, "press 32 320"}, // lower still
        {800, 600, 0, 960, 640, 960, 720, 800.0f / 960.0f, 400, 300, "press 480 360"},
        {320, 480, 90, 960, 640, 960, 640, 0.5f, 10, 20, "press 20 40"},       // a portrait device turned
        {960, 640, 0, 960, 640, 960, 640, 1.0f, 7, 9, "press 7 9"},            // laid out: as it is
        {1136, 640, 0, 960, 640, 1136, 640, 1.0f, 7, 9, "press 7 9"},
        {480, 320, 0, 0, 0, 480, 320, 1.0f, 7, 9, "press 7 9"},                // no minimum
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " turned " + std::to_string(c.rotation) +
                     ", minimum " + std::to_string(c.minWidth) + "x" + std::to_string(c.minHeight));
        zo::LayerStack stack;
        stack.SetMinimumLayoutSize(c.minWidth, c.minHeight);
        auto probe = std::make_shared<PointerProbe>();
        stack.Push(probe);
        // Held in a variable because the test later checks that the stack hands back this very
        // object.
        const auto device = std::make_shared<zo::Orientation>(c.width, c.height, c.rotation);
        stack.SetOrientation(device);
        EXPECT_EQ(probe->GetWidth(), c.layoutWidth);
        EXPECT_EQ(probe->GetHeight(), c.layoutHeight);
        EXPECT_EQ(stack.GetOrientation()->GetWidth(), c.layoutWidth);
        EXPECT_EQ(stack.GetOrientation()->GetRotation(), c.rotation);
        EXPECT_EQ(stack.GetDeviceOrientation(), device);
        EXPECT_FLOAT_EQ(stack.GetLayoutScale(), c.scale);
        if (c.scale == 1.0f)
        {
            EXPECT_EQ(stack.GetOrientation(), device) << "the device's own orientation, untouched";
        }

        stack.OnEvent(zo::PointerPressEvent(c.touchX, c.touchY, 0));
        ASSERT_EQ(probe->seen.size(), 1u);
        EXPECT_EQ(probe->seen[0], c.seen);
        float x = 0.0f, y = 0.0f;
        // Reads the expected layer position back out of the text, to use it as the start of the
        // way back.
        ASSERT_EQ(std::sscanf(c.seen, "press %f %f", &x, &y), 2);
        // Converts x and y in place: with a scale of 0.5 the point 480, 634 returns to 240, 317.
        // The checks allow half a pixel for rounding.
        stack.LayoutToDevice(x, y);
        EXPECT_NEAR(x, float(c.touchX), 0.5f) << "back where the device's touch was";
        EXPECT_NEAR(y, float(c.touchY), 0.5f);
    }

    // Every kind of pointer event is taken over; other events pass as they are.
    zo::LayerStack stack;
    stack.SetOrientation(std::make_shared<zo::Orientation>(480, 320, 0));
    auto probe = std::make_shared<PointerProbe>();
    stack.Push(probe);
    EXPECT_EQ(probe->GetWidth(), 480);
    // A minimum given after the orientation lays the layers out again.
    stack.SetMinimumLayoutSize(960, 640);
    // The width doubles without a new SetOrientation call, so the stack must keep the device's
    // orientation to work from.
    EXPECT_EQ(probe->GetWidth(), 960);
    stack.OnEvent(zo::PointerPressEvent(1, 2, 3));
    stack.OnEvent(zo::PointerMoveEvent(4, 5, 3));
    stack.OnEvent(zo::PointerReleaseEvent(6, 7, 3));
    stack.OnEvent(zo::PointerCancelEvent(8, 9, 3));
    stack.OnEvent(zo::KeyPressEvent(10));
    // The factor is 2 here, so 1, 2 arrives as 2, 4 and 8, 9 as 16, 18.
    EXPECT_EQ(probe->seen, (Log{"press 2 4", "move 8 10", "release 12 14", "cancel 16 18"}));
}

TEST(LayerStackTest, SecondOverlayIsAppendedButTheFirstStaysTheOverlay)
{
    Fixture f;
    f.stack.PushOverlay(f.Make("o"));
    f.stack.PushOverlay(f.Make("p"));
    // Pushing p does not replace o, so later pushes still take their place relative to o.
    EXPECT_EQ(f.stack.GetOverlay(), f["o"]);
    f.stack.Push(f.Make("a"));
    ASSERT_EQ(f.stack.GetLayers().size(), 3u);
    EXPECT_EQ(f.stack.GetLayers()[0], f["a"]); // below the overlay
}

TEST(LayerStackTest, DestructionTellsTheLayersBelowTheOverlay)
{
    // Log and layers are declared outside the inner block, so they outlive the stack and can be
    // examined after its destructor has run.
    Log log;
    auto a = std::make_shared<ProbeLayer>("a", log, ProbeLayer::Traits{});
    auto o = std::make_shared<ProbeLayer>("o", log, ProbeLayer::Traits{});
    {
        zo::LayerStack stack;
        stack.Push(a);
        stack.PushOverlay(o);
        log.clear();
    }
    // The same notices as Clear sends: the overlay is told it is no longer exposed but gets no
    // Remove.
    EXPECT_EQ(log, (Log{"o:Unexpose", "a:Remove"}));
    // The back pointer has to be reset, or a layer that outlives its stack would point to a
    // destroyed object.
    EXPECT_EQ(a->GetStack(), nullptr);
}

TEST(LayerStackTest, SetVisibleWithTheSameValueLeavesTheRangeCached)
{
    // Opacity is read only when the range is recomputed, so a change of it shows whether the
    // stack recomputed.
    Fixture f;
    f.stack.Push(f.Make("a"));
    f.stack.Push(f.Make("b"));
    // This draw computes the range, with both layers transparent, and leaves it cached for the
    // steps below.
    f.stack.Draw(nullptr);
    f["b"]->SetOpaque(true);
    // The layer is visible already, so nothing is recomputed and the new opacity goes unnoticed: a
    // is still drawn.
    f["b"]->SetVisible(true);
    f.log.clear();
    f.stack.Draw(nullptr);
    EXPECT_EQ(f.log, (Log{"a:draw", "b:draw"}));

    // Two real changes. The range is worked out afresh at the next draw, b now counts as opaque,
    // and a drops out.
    f["b"]->SetVisible(false);
    f["b"]->SetVisible(true);
    f.log.clear();
    f.stack.Draw(nullptr);
    EXPECT_EQ(f.log, (Log{"b:draw"}));
}

// The stack is the sole owner of this layer, and Remove takes it out while its OnEvent is still
// running. The call goes on to use the layer's name and log, so the stack has to hold a reference
// of its own until the call returns.
TEST(LayerStackTest, ALayerMayRemoveItselfWhileTheStackNotifiesIt)
{
    Log log;
    zo::LayerStack stack;
    class SelfRemoving : public ProbeLayer
    {
    public:
        using ProbeLayer::ProbeLayer;
        bool OnEvent(const zo::Event& event) override
        {
            // Reacts to id 1, the pointer press. The notices that Remove sends come back through
            // this same method with other ids and so do not start a second removal.
            if (event.GetId() == 1 && GetStack())
                GetStack()->Remove(*this);
            // Logs after the removal, which is why "s:event" stands behind the two notices in the
            // expected log.
            return ProbeLayer::OnEvent(event);
        }
    };
    stack.Push(std::make_shared<SelfRemoving>("s", log, ProbeLayer::Traits{}));
    log.clear();
    stack.OnEvent(zo::PointerPressEvent(0, 0, 0));
    EXPECT_EQ(log, (Log{"s:Unexpose", "s:Remove", "s:event"}));
    EXPECT_TRUE(stack.GetLayers().empty());
}

} // namespace
