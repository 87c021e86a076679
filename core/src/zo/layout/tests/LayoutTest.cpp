// A layout's own behaviour: lookup order through sub-layouts, taps, whole-tree setters, the
// draw passes and copies.

#include "LayoutTestSupport.h"

#include "zo/TexturePack.h"
#include "zo/layout/FillRect.h"
#include "zo/layout/HelperPoint.h"
#include "zo/layout/ImageRegion.h"
#include "zo/layout/Layout.h"
#include "zo/layout/MutableText.h"
#include "zo/layout/SubLayout.h"

namespace zo {
namespace layout {
namespace {

using test::Make;

// Puts small entity trees together by hand and checks what a layout does when it is searched,
// tapped, recoloured, drawn or copied. Named hands back the pointer it was given, so it can wrap a
// Make call inside the list for MakeLayout. The tests keep pointers to entities the layout also
// holds, and so read the effect of a layout call straight from the entity. A tap takes two calls
// in order, a press and then a release with the same pointer id.
template <class T>
std::shared_ptr<T> Named(std::shared_ptr<T> entity, const char16_t* name, int flags = 0)
{
    entity->SetId(name);
    entity->flags = flags;
    return entity;
}

// The entities keep the order of the list, which the tests rely on: it decides which of two
// overlapping entities gets a tap.
std::shared_ptr<Layout> MakeLayout(std::initializer_list<std::shared_ptr<Entity>> entities)
{
    std::shared_ptr<Layout> layout(new Layout());
    for (const auto& e : entities)
        layout->GetEntities().push_back(e);
    return layout;
}

TEST(Layout, LookupPrefersOwnEntitiesThenTheFirstSubLayoutThatHasOne)
{
    auto inner = MakeLayout({Named(Make<FillRect>({{0, 0}, {1, 1}}), u"shared"),
                             Named(Make<HelperPoint>({{7, 8}}), u"deep")});
    // Shares its name with the fill inside the sub-layout and stands after that sub-layout in the
    // outer list, so a plain depth-first search would find the fill first.
    auto text = Named(Make<MutableText>({{1, 2}}), u"shared");
    auto outer = MakeLayout({Named(Make<SubLayout>({{0, 0}, {10, 10}}, inner), u"sub"),
                             Named(Make<ImageRegion>({{0, 0}}, u"img"), u"label"), text,
                             Named(Make<MutableText>({{0, 0}}), u"label")});

    EXPECT_EQ(outer->GetEntity(u"shared"), text);          // own entity after the sub-layout still wins
    EXPECT_EQ(outer->GetEntity(u"deep")->GetId(), u"deep"); // found inside the sub-layout
    EXPECT_FALSE(outer->GetImageRegion(u"shared"));         // a text is not an image
    EXPECT_TRUE(outer->GetTextEntity(u"label"));            // passes over the image of that name
    EXPECT_FALSE(outer->GetEntity(u"SHARED"));              // case matters
    // The sub-layout starts at (0, 0), so the point's x of 7 comes through unshifted.
    EXPECT_EQ(outer->GetHelperPointPosition(u"deep", 0, 0, 10, 10).x, 7.0f);
    EXPECT_EQ(outer->GetEntityRect(u"missing", 0, 0, 1, 1).width, 0.0f);

    // The image of that name stands earlier in the list but cannot take a text, so the string goes
    // to the later entity.
    outer->SetMutableText(u"label", u"hello");
    EXPECT_EQ(outer->GetEntity<MutableText>(u"label")->GetText(), u"hello");
    outer->SetEntityVisible(u"nobody", false); // nothing to change, nothing happens
}

TEST(Layout, APressAndReleaseOfOnePointerOverOneEntityIsATap)
{
    int tapsB = 0, tapsC = 0, tapsHidden = 0, tapsInner = 0;
    auto b = Named(Make<FillRect>({{0, 0}, {50, 50}}), u"B");
    auto c = Named(Make<FillRect>({{100, 0}, {150, 50}}), u"C");
    auto under = Named(Make<FillRect>({{25, 25}, {75, 75}}), u"under"); // overlaps B, later in the list
    auto hidden = Named(Make<FillRect>({{200, 0}, {250, 50}}), u"hidden");
    hidden->visible = false;
    auto innerButton = Named(Make<FillRect>({{0, 0}, {10, 10}}), u"inner");
    // The button's vertices count from the sub-layout's corner, so it covers 300 to 310 across on
    // the outer layout, and a press at 305 falls inside it.
    auto sub = Named(Make<SubLayout>({{300, 0}, {350, 50}}, MakeLayout({innerButton})), u"sub");
    std::shared_ptr<Layout> layout = MakeLayout({b, c, under, hidden, sub});
    ASSERT_TRUE(layout->RegisterOnTapCallback(u"B", [&] { ++tapsB; }));
    ASSERT_TRUE(layout->RegisterOnTapCallback(u"C", [&] { ++tapsC; }));
    // Counts nothing, so if the overlap went to this entity the release would still return true
    // but the total would not move, and the step would fail.
    ASSERT_TRUE(layout->RegisterOnTapCallback(u"under", [] {}));
    ASSERT_TRUE(layout->RegisterOnTapCallback(u"hidden", [&] { ++tapsHidden; }));
    // Registration reaches into sub-layouts, so the outer layout can set the inner button's
    // callback.
    ASSERT_TRUE(layout->RegisterOnTapCallback(u"inner", [&] { ++tapsInner; }));
    EXPECT_FALSE(layout->RegisterOnTapCallback(u"nobody", [] {}));

    struct Step
    {
        float pressX, pressY;
        int pressPointer;
        float releaseX, releaseY;
        int releasePointer;
        bool pressed, tapped;
    } steps[] = {
        {10, 10, 1, 10, 10, 1, true, true},     // B, once
        {10, 10, 1, 120, 10, 1, true, false},   // press on B, release on C: nothing
        {10, 10, 1, 10, 10, 2, true, false},    // another pointer's release
        {30, 30, 1, 30, 30, 1, true, true},     // the overlap goes to B, earlier in the list
        {210, 10, 1, 210, 10, 1, true, true},   // a hidden entity still takes taps
        {305, 5, 4, 305, 5, 4, true, true},     // inside the sub-layout's area
        {400, 10, 1, 400, 10, 1, false, false}, // empty space
    };
    // The steps run in order on one layout with no Reset between them, so whatever an unfinished
    // tap leaves pressed must not disturb the next step.
    for (const Step& s : steps)
    {
        const int before = tapsB + tapsC + tapsHidden + tapsInner;
        EXPECT_EQ(layout->OnPointerPressed(0, 0, 480, 320, s.pressX, s.pressY, s.pressPointer), s.pressed);
        EXPECT_EQ(layout->OnPointerReleased(0, 0, 480, 320, s.releaseX, s.releaseY, s.releasePointer), s.tapped);
        EXPECT_EQ(tapsB + tapsC + tapsHidden + tapsInner - before, s.tapped ? 1 : 0) << s.pressX;
    }
    // B is tapped by the first step and by the overlap step. C has a release over it but no press,
    // so it stays at 0.
    EXPECT_EQ(tapsB, 2);
    EXPECT_EQ(tapsC, 0);
    EXPECT_EQ(tapsHidden, 1);
    EXPECT_EQ(tapsInner, 1);

    // A tap on B, then a new press of that pointer on empty space clears B's pressed state.
    layout->OnPointerPressed(0, 0, 480, 320, 10, 10, 1);
    layout->OnPointerReleased(0, 0, 480, 320, 10, 10, 1);
    layout->OnPointerPressed(0, 0, 480, 320, 400, 10, 1);
    EXPECT_FALSE(layout->OnPointerReleased(0, 0, 480, 320, 10, 10, 1));
}

TEST(Layout, ACallbackMayReplaceItselfAndReleaseTheLayout)
{
    std::shared_ptr<Layout> layout = MakeLayout({Named(Make<FillRect>({{0, 0}, {50, 50}}), u"B")});
    int taps = 0;
    // The body overwrites the stored callback while it is running and then still uses a captured
    // reference. The release therefore has to call through a function object that this overwrite
    // does not destroy.
    layout->RegisterOnTapCallback(u"B", [&] {
        ++taps;
        layout->RegisterOnTapCallback(u"B", [] {});
        layout.reset();
    });
    // The callback captures the variable by reference and empties it, so this second pointer keeps
    // the layout alive until the release has returned.
    std::shared_ptr<Layout> held = layout;
    held->OnPointerPressed(0, 0, 480, 320, 5, 5, 0);
    EXPECT_TRUE(held->OnPointerReleased(0, 0, 480, 320, 5, 5, 0));
    EXPECT_EQ(taps, 1);
}

TEST(Layout, ColourGroupsFadesAndTintsReachEverySubLayout)
{
    std::vector<std::shared_ptr<FillRect>> fills;
    // The group is a bit in the flags: 5, 6, 7 and 12 contain the 4, while 3 is 2 + 1 and does
    // not.
    for (int flags : {0, 3, 4, 5, 6, 7, 12})
        fills.push_back(Named(Make<FillRect>({{0, 0}, {1, 1}}), u"f", flags));
    // The fills with flags 4 and 12 sit in the sub-layout, so they turn red only if the setter
    // descends into it.
    auto inner = MakeLayout({fills[2], fills[6]});
    auto outer = MakeLayout({fills[0], fills[1], fills[3], fills[4], fills[5],
                             Named(Make<SubLayout>({{0, 0}, {1, 1}}, inner), u"sub")});

    outer->SetColoredEntityColors(Color::RED, 4);
    const bool expectRed[] = {false, false, true, true, true, true, true};
    for (size_t i = 0; i < fills.size(); ++i)
        EXPECT_EQ(fills[i]->color == Color::RED, expectRed[i]) << "flags " << fills[i]->flags;

    outer->SetAlphaFactor(0.5f);
    outer->SetModulationColor(Color::GREEN);
    EXPECT_EQ(inner->GetAlphaFactor(), 0.5f);
    EXPECT_EQ(fills[6]->alphaFactor, 0.5f);
    EXPECT_EQ(fills[6]->modulationColor, Color::GREEN);
    // Reset puts the layout's own factor back to 1 but does not pass it on, so the fills keep 0.5
    // until a factor is set again.
    outer->Reset();
    EXPECT_EQ(outer->GetAlphaFactor(), 1.0f);
    EXPECT_EQ(fills[0]->alphaFactor, 0.5f); // still faded on screen

    outer->OverrideColoredEntityColors(Color::BLUE);
    // Replaces the alpha alone: the blue set just before keeps its channels and gets alpha 9.
    outer->SetColoredEntityAlphas(9);
    EXPECT_EQ(fills[6]->color.GetARGB(), 0x090000FFu);
}

TEST(Layout, DrawPassesAndVisibility)
{
    // The description goes into the process-wide layout data and stays there after the test, so
    // its id should not clash with another test's.
    test::InstallFakeFont(u"PASS_FONT");
    auto fill = Named(Make<FillRect>({{0, 0}, {10, 10}}), u"fill");
    auto hidden = Named(Make<FillRect>({{20, 0}, {30, 10}}), u"hidden");
    hidden->visible = false;
    auto text = Named(Make<MutableText>({{40, 20}}), u"text");
    text->SetFontDescriptionId(u"PASS_FONT");
    text->SetText(u"ab");
    auto layout = MakeLayout({fill, hidden, text});

    std::shared_ptr<TexturePack> noPack;
    // The text gives one quad per letter, two in all. Mask 1 draws the fill alone, 2 the text
    // alone, 255 both for 1 + 2 = 3, and 0 nothing; the hidden fill adds to none of them.
    for (auto [mask, quads] : {std::pair{1, 1}, std::pair{2, 2}, std::pair{255, 3}, std::pair{0, 0}})
    {
        // A recorder returns all quads drawn so far, so a shared one would add up the counts of
        // earlier masks.
        test::Recorder recorder;
        layout->Draw(recorder.graphics, noPack, 0, 0, 480, 320, mask);
        EXPECT_EQ(recorder.Quads().size(), size_t(quads)) << "mask " << mask;
    }
}

TEST(Layout, DuplicateMakesPrivateEntities)
{
    auto fill = Named(Make<FillRect>({{0, 0}, {10, 10}}), u"fill");
    fill->onTap = [] {};
    auto layout = MakeLayout({fill});
    layout->SetId(u"L");
    layout->SetAlphaFactor(0.25f);
    const std::shared_ptr<Layout> copy = layout->Duplicate();
    EXPECT_EQ(copy->GetId(), u"L");
    EXPECT_EQ(copy->GetAlphaFactor(), 0.25f);
    // Stops the test here on a wrong count, because the lines below index the first entity.
    ASSERT_EQ(copy->GetEntities().size(), 1u);
    EXPECT_NE(copy->GetEntities()[0], fill);
    EXPECT_FALSE(copy->GetEntities()[0]->onTap);
    // The name is looked up in the copy's own list, so the stored fill has to stay visible.
    copy->SetEntityVisible(u"fill", false);
    EXPECT_TRUE(fill->visible);
}

} // namespace
} // namespace layout
} // namespace zo
