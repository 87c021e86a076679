// Entities on their own: the vertex rule, rectangles and the hit test of each class, colours,
// reset and copying, and what an entity with too few vertices does.

#include "LayoutTestSupport.h"

#include "zo/ClipRegion.h"
#include "zo/layout/FillRect.h"
#include "zo/layout/HelperPoint.h"
#include "zo/layout/HelperRect.h"
#include "zo/layout/ImageRegion.h"
#include "zo/layout/Layout.h"
#include "zo/layout/MutableText.h"
#include "zo/layout/StretchingImageRegion.h"
#include "zo/layout/SubLayout.h"

namespace zo {
namespace layout {
namespace {

using test::Make;

// Places entities by literal vertices and checks what they answer when a caller passes in the area
// they are laid out in. A vertex lands at the area's origin plus its own offset plus its anchor's
// share of the area's size, and the expected numbers follow from that sum. The tests share no
// state, since they make their own entities; the last one also draws into a recorder and puts its
// entities into a layout.
TEST(LayoutEntity, VerticesLandOnWholePixelsTruncatedTowardZero)
{
    auto e = Make<HelperPoint>({{-0.6f, 10.9f}, {0.0f, 0.0f, 0.5f, 1.0f}});
    EXPECT_EQ(e->GetVertexPosition(0, 0, 0, 100, 50).x, 0.0f); // -0.6 lands on 0, not -1
    EXPECT_EQ(e->GetVertexPosition(0, 0, 0, 100, 50).y, 10.0f);
    // The second vertex is all anchor: x is 7 + 0.5 * 100 = 57 and y is 3 + 1.0 * 50 = 53.
    EXPECT_EQ(e->GetVertexPosition(1, 7, 3, 100, 50).x, 57.0f);
    EXPECT_EQ(e->GetVertexPosition(1, 7, 3, 100, 50).y, 53.0f);

    // The offset adds to the vertex's own anchor, so x becomes 7 + (0.5 + 0.5) * 100 = 107. Reset
    // drops the offset, which brings 57 back.
    e->SetAnchorOffset(0.5f, 0.0f);
    EXPECT_EQ(e->GetVertexPosition(1, 7, 3, 100, 50).x, 107.0f);
    EXPECT_EQ(e->GetAnchorOffsetX(), 0.5f);
    e->Reset();
    EXPECT_EQ(e->GetVertexPosition(1, 7, 3, 100, 50).x, 57.0f);
}

TEST(LayoutEntity, RectanglesAndHitTestsPerClass)
{
    // Two vertices given bottom-right first still make a normalised rectangle.
    auto reversed = Make<FillRect>({{30, 40}, {10, 20}});
    // An empty area will do because these vertices carry no anchors.
    const BaseRectangle<float> rect = reversed->GetRect(0, 0, 0, 0);
    EXPECT_EQ((std::array<float, 4>{rect.x, rect.y, rect.width, rect.height}), (std::array<float, 4>{10, 20, 20, 20}));

    auto fill = Make<FillRect>({{10, 20}, {30, 40}});                       // right and bottom edges outside
    auto stretch = Make<StretchingImageRegion>({{30, 20}, {10, 40}}, u"x"); // mirrored, closed
    auto sub = Make<SubLayout>({{10, 20}, {30, 40}}, nullptr);              // closed
    auto image = Make<ImageRegion>({{10, 20}}, u"x");                       // closed box at vertex 0
    // The vertex gives the image its corner and these two members its extent, so the box runs from
    // 10 to 110 across and from 20 to 40 down.
    image->width = 100;
    image->height = 20;
    auto point = Make<FillRect>({{10, 20}});

    struct Case
    {
        // Borrowed from the shared pointers above, which outlive the table.
        Entity* entity;
        float px, py;
        bool inside;
    } cases[] = {
        {fill.get(), 29.9f, 39.9f, true}, {fill.get(), 10, 20, true},      {fill.get(), 30, 25, false},
        {fill.get(), 15, 40, false},      {stretch.get(), 30, 40, true},   {stretch.get(), 10, 20, true},
        {stretch.get(), 30.5f, 30, false}, {sub.get(), 30, 40, true},      {sub.get(), 9.9f, 30, false},
        {image.get(), 110, 30, true},     {image.get(), 110.5f, 30, false}, {image.get(), 9.9f, 30, false},
        {point.get(), 10, 20, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.entity->ContainsPoint(0, 0, 480, 320, c.px, c.py), c.inside) << c.px << "," << c.py;

    // A zero-sized image is hit only at its corner.
    image->width = image->height = 0;
    EXPECT_TRUE(image->ContainsPoint(0, 0, 480, 320, 10, 20));
    EXPECT_FALSE(image->ContainsPoint(0, 0, 480, 320, 10.1f, 20));
    // One vertex gives a fill no extent, and the table shows that it is not hit even at that
    // vertex, unlike the zero-sized image.
    EXPECT_EQ(point->GetRect(0, 0, 0, 0).width, 0.0f);
}

TEST(LayoutEntity, HelperShapesAndSignedSpans)
{
    auto rect = Make<HelperRect>({{10.7f, 0}, {20.2f, 0}});
    // Subtracting first would give 20.2 - 10.7 = 9.5, which truncates to 9.
    EXPECT_EQ(rect->GetWidth(0, 480), 10.0f); // 20 - 10, truncated before the subtraction
    // A helper's kind follows from its class, not from its number of vertices.
    auto oneVertex = Make<HelperRect>({{0, 0}});
    EXPECT_TRUE(oneVertex->IsRectangle());
    EXPECT_EQ(oneVertex->GetWidth(0, 480), 0.0f);
    auto twoVertices = Make<HelperPoint>({{0, 0}, {1, 1}});
    EXPECT_TRUE(twoVertices->IsPoint());
    auto mirrored = Make<StretchingImageRegion>({{30, 40}, {10, 20}}, u"x");
    // The span is the second vertex minus the first, 10 - 30 = -20, so its sign tells that the
    // image is mirrored.
    EXPECT_EQ(mirrored->GetWidth(0, 480), -20.0f);
    EXPECT_EQ(mirrored->GetHeight(0, 320), -20.0f);
}

TEST(LayoutEntity, ColourFadeAndTint)
{
    FillRect fill;
    fill.SetColor(Color(0xFFC86432u)); // alpha 255, red 200, green 100, blue 50
    // Alpha is 255 * 0.5 = 127.5, cut to 127; the tint's own alpha of 16 plays no part. Red is 200
    // * 128 / 255, about 100.4, cut to 100.
    fill.modulationColor = Color(0x1080FF00u);
    fill.alphaFactor = 0.5f;
    EXPECT_EQ(fill.GetColor().GetARGB(), 0x7F646400u); // alpha 127, red 100, green 100, blue 0
    // Both setters write the stored colour and leave the other's channels alone. The fade and tint
    // set above do not show in it.
    fill.SetAlpha(0x40);
    fill.SetRGB(1, 2, 3);
    EXPECT_EQ(fill.color.GetARGB(), 0x40010203u);
    fill.alphaFactor = 3.0f; // a careless factor saturates instead of wrapping
    EXPECT_EQ(fill.GetColor().a, 192);
}

TEST(LayoutEntity, ResetAndDuplicateKeepWhatTheyShould)
{
    auto image = Make<ImageRegion>({{5, 6}}, u"panel");
    image->width = 40;
    image->SetClip(0, 0.5f, 0, 1);
    image->SetClipRegion(std::make_shared<ClipRectangle>(BaseRectangle<float>{0, 0, 1, 1}));
    image->rotation = 1.0f;
    image->rotationCenterX = 0.0f;
    image->rotationCenterY = 0.0f;
    image->transformed = true;
    image->modulationColor = Color::RED;
    image->initiallyVisible = false;
    image->onTap = [] {};
    image->pressedPointerId = 3;
    image->SetAnchorOffset(0.25f, 0.0f);

    // The copy has to come before Reset, which clears the tap callback and the anchor offset that
    // the checks on the copy are about.
    const auto copy = std::dynamic_pointer_cast<ImageRegion>(image->Duplicate());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->imageName, u"panel");
    EXPECT_EQ(copy->width, 40.0f);
    EXPECT_EQ(copy->clipRegion, image->clipRegion); // shared, not copied
    EXPECT_TRUE(copy->clipEnabled);
    EXPECT_EQ(copy->clipRight, 0.5f);
    EXPECT_FALSE(copy->onTap);
    EXPECT_EQ(copy->pressedPointerId, -1);
    EXPECT_EQ(copy->modulationColor, Color::WHITE);
    EXPECT_EQ(copy->GetAnchorOffsetX(), 0.25f);

    image->Reset();
    EXPECT_EQ(image->rotation, 1.0f); // rotation and scale stay in force
    EXPECT_TRUE(image->transformed);
    EXPECT_EQ(image->rotationCenterX, 0.5f); // the centre goes back to the middle
    EXPECT_FALSE(image->onTap);
    // Reset takes visible from initiallyVisible, which was set to false above.
    EXPECT_FALSE(image->visible);
    EXPECT_EQ(image->GetAnchorOffsetX(), 0.0f);
    EXPECT_EQ(image->pressedPointerId, 3);
}

TEST(LayoutEntity, TooFewVerticesAreAnsweredWithoutReadingPastTheList)
{
    test::Recorder recorder;
    std::shared_ptr<TexturePack> noPack;
    // Each entry has fewer vertices than its class needs: none for the image, the helper point and
    // the text, one for the classes that span two. Entries 0 and 5 are picked by index below, so
    // the order matters.
    const Layout::EntityList bare = {std::shared_ptr<Entity>(new ImageRegion(u"x")),
                                     Make<StretchingImageRegion>({{1, 1}}, u"x"),
                                     Make<FillRect>({{1, 1}}),
                                     Make<HelperRect>({{1, 1}}),
                                     Make<SubLayout>({{1, 1}}, std::shared_ptr<Layout>(new Layout())),
                                     std::shared_ptr<Entity>(new HelperPoint()),
                                     std::shared_ptr<Entity>(new MutableText())};
    for (const auto& entity : bare)
    {
        entity->Draw(recorder.graphics, noPack, 0, 0, 480, 320, 255);
        // The probe (1, 1) lies exactly on the vertex of the one-vertex entries and still misses.
        EXPECT_FALSE(entity->ContainsPoint(0, 0, 480, 320, 1, 1));
        EXPECT_EQ(entity->GetWidth(0, 480), 0.0f);
        EXPECT_EQ(entity->GetHeight(0, 320), 0.0f);
        EXPECT_EQ(entity->GetVertex(1), nullptr);
    }
    // Quads flushes the sprite context first, so a quad still waiting in a batch would be counted
    // too.
    EXPECT_TRUE(recorder.Quads().empty());
    EXPECT_EQ(bare[0]->GetRect(0, 0, 480, 320).width, 0.0f);
    EXPECT_EQ(bare[5]->GetAnchorOffsetX(), 0.0f);

    Layout layout;
    // The layout gets copies of the shared pointers, so the id set on entry 5 afterwards is seen
    // by its lookup.
    layout.GetEntities() = bare;
    bare[5]->SetId(u"point");
    EXPECT_EQ(layout.GetHelperPointPosition(u"point", 0, 0, 480, 320).x, 0.0f);
}

} // namespace
} // namespace layout
} // namespace zo
