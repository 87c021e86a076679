// Layout data records that cannot work: entities with fewer vertices than their kind reads,
// sub-layouts that would contain themselves or name no layout, and font descriptions whose
// fallback would loop or names no font. Each is reported and left harmless.

#include "LayoutTestSupport.h"

#include "zo/IFont.h"
#include "zo/layout/FillRect.h"
#include "zo/layout/Layout.h"
#include "zo/layout/Log.h"
#include "zo/layout/SubLayout.h"
#include "zo/log/ILogListener.h"

#include <atomic>
#include <string>
#include <thread>

namespace zo {
namespace layout {
namespace {

class BadRecordsTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(test::LoadFixture("bad_records")); }

    LayoutData& data = *LayoutData::GetInstance();
};

TEST_F(BadRecordsTest, ShortEntitiesAndUnknownKindsAreLeftOut)
{
    test::WarningLines warnings;
    ASSERT_TRUE(test::LoadFixture("bad_records"));
    const std::shared_ptr<Layout> layout = data.GetLayout(u"SHORT");
    ASSERT_TRUE(layout);
    std::vector<String> kept;
    for (const auto& entity : layout->GetEntities())
        kept.push_back(entity->GetId());
    // Images need one vertex, stretched images, fills, helper rectangles and sub-layouts two;
    // points and texts without vertices are kept (they answer as empty).
    EXPECT_EQ(kept, (std::vector<String>{u"point", u"text", u"kept"}));
    for (const char* name : {"IMAGE image has 0", "STRETCH stretch has 1", "FILLRECT fill has 1",
                             "HELPERRECT helper has 1", "SUBLAYOUT sub has 1"})
        EXPECT_NE(warnings.lines.find(name), std::string::npos) << name << "\n" << warnings.lines;
    EXPECT_EQ(warnings.lines.find("lowercase"), std::string::npos); // unknown kinds are skipped quietly
}

TEST_F(BadRecordsTest, SubLayoutsThatWouldContainThemselvesShowNothing)
{
    const auto me = data.GetLayout(u"SELF")->GetSubLayout(u"me");
    EXPECT_FALSE(me->referencedLayout);
    // A -> B -> C -> A: the reference that closes the loop is cut, the others stand.
    EXPECT_TRUE(data.GetLayout(u"LOOP_A")->GetSubLayout(u"to_b")->referencedLayout);
    EXPECT_TRUE(data.GetLayout(u"LOOP_B")->GetSubLayout(u"to_c")->referencedLayout);
    EXPECT_FALSE(data.GetLayout(u"LOOP_C")->GetSubLayout(u"back_to_a")->referencedLayout);
    EXPECT_FALSE(data.GetLayout(u"LOOP_C")->GetSubLayout(u"nowhere")->referencedLayout);

    // Every walk of the trees ends: lookups, setters, hit tests, drawing, copying.
    test::Recorder recorder;
    std::shared_ptr<TexturePack> noPack;
    for (const char16_t* id : {u"SELF", u"LOOP_A", u"LOOP_B", u"LOOP_C"})
    {
        const std::shared_ptr<Layout> layout = data.GetLayout(id);
        EXPECT_FALSE(layout->GetEntity(u"absent"));
        EXPECT_EQ(layout->GetEntity<FillRect>(u"absent"), nullptr);
        layout->SetAlphaFactor(0.5f);
        layout->SetColoredEntityColors(Color::RED, 1);
        layout->ResetPointerState(0);
        layout->Update(0.1f, true);
        layout->Draw(recorder.graphics, noPack, 0, 0, 480, 320, 255);
        EXPECT_FALSE(layout->Hit(0, 0, 480, 320, 5, 5));
        EXPECT_TRUE(layout->Duplicate());
        me->CloneReferencedLayout();
    }
    // The fills that drew: SELF's own, and LOOP_B's from LOOP_A and on its own.
    EXPECT_EQ(recorder.Quads().size(), 3u);
}

TEST_F(BadRecordsTest, FallbacksThatWouldLoopOrNameNoFontAreNotSet)
{
    const auto& fonts = data.GetFontLibrary().GetFonts();
    ASSERT_EQ(fonts.size(), 3u);
    ASSERT_TRUE(fonts[0] && fonts[1]);
    EXPECT_FALSE(fonts[2]); // the missing file keeps its index
    // SELF asked font 0 to fall back to itself; FORWARD set 0 -> 1; BACK would close 1 -> 0.
    EXPECT_EQ(fonts[0]->GetFallback(), fonts[1]);
    EXPECT_FALSE(fonts[1]->GetFallback());
    EXPECT_FALSE(data.GetFontDescription(u"NO_FONT").font);
    EXPECT_FALSE(data.GetFontDescription(u"MISSING_FILE").font);
    EXPECT_EQ(data.GetFontDescription(u"OUTSIDE").font, fonts[1]);
}

TEST_F(BadRecordsTest, UnknownDescriptionsAreStoredOnceWhileOtherThreadsRead)
{
    // The main-menu loader thread builds a screen while the main thread draws: lookups of ids
    // the file lacks insert, and must not meet another thread's lookup unguarded.
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            while (!go)
                std::this_thread::yield();
            for (int i = 0; i < 2000; ++i)
            {
                data.GetFontDescription(u"MISSING_" + StringFromCString(std::to_string((i * 7 + t) % 500).c_str()));
                EXPECT_TRUE(data.GetFontDescription(u"FORWARD").font);
            }
        });
    go = true;
    for (std::thread& thread : threads)
        thread.join();
    FontDescription& first = data.GetFontDescription(u"MISSING_1");
    EXPECT_EQ(&first, &data.GetFontDescription(u"MISSING_1"));
    EXPECT_FALSE(first.font);
    EXPECT_EQ(first.color, Color::WHITE);
}

} // namespace
} // namespace layout
} // namespace zo
