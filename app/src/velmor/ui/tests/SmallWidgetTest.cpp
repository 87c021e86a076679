// The opponent panel's line and lamps, and the countdown disc's turn.

#include "general/ui/DiscBacking.h"
#include "velmor/ui/OpponentInfoBox.h"

#include "zo/layout/FillRect.h"
#include "zo/layout/ImageRegion.h"
#include "zo/layout/Layout.h"
#include "zo/layout/MutableText.h"
#include "zo/layout/SubLayout.h"

#include <gtest/gtest.h>
#include <memory>

#include <cmath>

namespace {

using general::ui::DiscBacking;
using velmor::ui::OpponentInfo;
using velmor::ui::OpponentInfoBox;

// The peer's name is free text, so it must be inserted after the other three fields: a name typed
// as "{2}{3}{0}" then comes out as typed instead of pulling in the car or the name itself. The
// name is also cut to at most 32 UTF-16 units.
TEST(OpponentInfoBoxTest, ThePeersNameGoesInLastAndShort)
{
    const zo::String format(u"{0} | {1} | {2} | {3}");
    const zo::String longName(40, u'n');
    // 31 units plus an emoji that takes two makes 33. A plain cut at 32 would keep only the first
    // half of the pair, so the whole emoji has to go and 31 units remain.
    zo::String surrogateAtTheCut(31, u'a');
    surrogateAtTheCut += u"\U0001F600";
    struct Case
    {
        const char* name;
        zo::String peerName;
        zo::String line;
    };
    const Case cases[] = {
        {"plain", u"Kim", u"Kim | Cop | Rookie | Vane GT"},
        {"placeholders typed into the name", u"{2}{3}{0}", u"{2}{3}{0} | Cop | Rookie | Vane GT"},
        {"40 characters", longName, zo::String(32, u'n') + u" | Cop | Rookie | Vane GT"},
        {"no half surrogate", surrogateAtTheCut, zo::String(31, u'a') + u" | Cop | Rookie | Vane GT"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OpponentInfoBox::FormatLine(format, c.peerName, u"Cop", u"Rookie", u"Vane GT"), c.line);
    }
}

// The lamps come in pairs, good before bad: 0 and 1 show the status, 2 and 3 the connection.
TEST(OpponentInfoBoxTest, LampsFollowReadinessCarAndConnection)
{
    using IconSet = OpponentInfoBox::IconSet;
    auto text = std::make_shared<zo::layout::MutableText>();
    std::shared_ptr<zo::layout::AbstractColoredEntity> lamps[4];
    for (auto& lamp : lamps)
        lamp = std::make_shared<zo::layout::FillRect>();
    const auto box = OpponentInfoBox::Create(text, lamps[0], lamps[1], lamps[2], lamps[3]);
    // Before the first update the line is hidden and the good status lamp is dimmed to alpha 76 of
    // 255, with its bad partner hidden.
    EXPECT_FALSE(text->visible);
    EXPECT_EQ(lamps[0]->color.a, 76);
    EXPECT_FALSE(lamps[1]->visible);

    struct Case
    {
        const char* name;
        bool hasPeer, ready, valid, removed;
        int liveness;
        int32_t status, connection;
    };
    // Status and connection are judged apart: a removed or late peer turns only the connection
    // bad. Having no peer turns both bad, even with ready and valid set.
    const Case cases[] = {
        {"ready with a matching car", true, true, true, false, 0, IconSet::kGood, IconSet::kGood},
        {"a car of the other side", true, true, false, false, 0, IconSet::kBad, IconSet::kGood},
        {"not ready", true, false, true, false, 0, IconSet::kBad, IconSet::kGood},
        {"peer removed", true, true, true, true, 0, IconSet::kGood, IconSet::kBad},
        {"peer late", true, true, true, false, 2, IconSet::kGood, IconSet::kBad},
        {"no peer", false, true, true, false, 0, IconSet::kBad, IconSet::kBad},
    };
    // One box runs through all the cases, so each update must also undo what the case before it
    // left lit.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        OpponentInfo opponent;
        opponent.cop = true;
        opponent.hasPeer = c.hasPeer;
        opponent.peerReady = c.ready;
        opponent.valid = c.valid;
        opponent.peerRemoved = c.removed;
        opponent.peerLiveness = c.liveness;
        box->Update(opponent);
        EXPECT_TRUE(text->visible);
        EXPECT_EQ(box->GetStatusLamps().GetState(), c.status);
        EXPECT_EQ(box->GetConnectionLamps().GetState(), c.connection);
        EXPECT_EQ(lamps[0]->visible, c.status == IconSet::kGood);
        EXPECT_EQ(lamps[1]->visible, c.status == IconSet::kBad);
        EXPECT_EQ(lamps[2]->visible, c.connection == IconSet::kGood);
        EXPECT_EQ(lamps[3]->visible, c.connection == IconSet::kBad);
        if (c.status == IconSet::kGood)
        {
            EXPECT_EQ(lamps[0]->color.a, 255);
        }
    }
    // The last case left both bad lamps lit, so disabling has to swap each pair back to its dimmed
    // good lamp.
    box->Disable();
    EXPECT_FALSE(text->visible);
    for (int i : {0, 2})
    {
        EXPECT_TRUE(lamps[i]->visible);
        EXPECT_EQ(lamps[i]->color.a, 76);
        EXPECT_FALSE(lamps[i + 1]->visible);
    }
}

// Adds a 100 by 100 entity to the layout under the given id and returns it, so that the test can
// read what the disc code changes on it.
template <class T>
std::shared_ptr<T> Named(zo::layout::Layout& layout, const char16_t* name)
{
    auto entity = std::make_shared<T>();
    entity->SetId(name);
    entity->vertices = {zo::layout::Vertex{0, 0}, zo::layout::Vertex{100, 100}};
    layout.GetEntities().push_back(entity);
    return entity;
}

TEST(DiscBackingTest, TheRacerDiscTurnsItsBackAndNumbersAndKeepsTheLogoUpright)
{
    auto disc = std::make_shared<zo::layout::Layout>();
    const auto back = Named<zo::layout::ImageRegion>(*disc, u"DISC_BG");
    const auto logo = Named<zo::layout::ImageRegion>(*disc, u"DISC_LOGO");
    const auto numbers = Named<zo::layout::FillRect>(*disc, u"DISC_NUMBERS");
    // Starts tilted, so the zero expected later shows that the logo's rotation is written and not
    // merely left alone.
    logo->rotation = 0.3f;
    zo::layout::Layout hud;
    const auto racer = std::make_shared<zo::layout::SubLayout>(disc);
    racer->SetId(u"DISC_RACER");
    hud.GetEntities().push_back(racer);

    DiscBacking backing;
    backing.SetCountdownRotation(1.0f); // no layout yet: nothing
    EXPECT_EQ(back->rotation, 0.0f);
    // The layout lives on the stack, hence the deleter that does nothing. It is declared before
    // the backing and so outlives it.
    backing.SetLayout(std::shared_ptr<zo::layout::Layout>(&hud, [](zo::layout::Layout*) {}));
    EXPECT_FALSE(backing.IsCop());
    const float quarter = float(M_PI / 2);
    backing.SetCountdownRotation(quarter);
    EXPECT_FLOAT_EQ(back->rotation, quarter);
    EXPECT_FLOAT_EQ(numbers->rotation, quarter);
    EXPECT_FLOAT_EQ(numbers->rotationCenterY, 0.568f);
    EXPECT_EQ(logo->rotation, 0.0f);
    // The offset has to reach the entities inside the disc's own layout; one axis is checked on
    // each of two.
    backing.SetLayoutOffset(0.1f, -0.2f);
    EXPECT_FLOAT_EQ(numbers->GetAnchorOffsetX(), 0.1f);
    EXPECT_FLOAT_EQ(logo->GetAnchorOffsetY(), -0.2f);
}

} // namespace
