// The layout data file: which keys fill which members with which defaults, the registry's
// lookups, and a language switch over layouts, their sub-layouts and copies.

#include "LayoutTestSupport.h"
#include "StringTableBytes.h"

#include "zo/TextManager.h"
#include "zo/layout/FillRect.h"
#include "zo/layout/HelperPoint.h"
#include "zo/layout/ImageRegion.h"
#include "zo/layout/ImmutableText.h"
#include "zo/layout/Layout.h"
#include "zo/layout/MutableText.h"
#include "zo/layout/StretchingImageRegion.h"
#include "zo/layout/SubLayout.h"

#include "../../tests/TempDirectory.h"

namespace zo {
namespace layout {
namespace {

class LayoutDataTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(test::LoadFixture("keys")); }

    LayoutData& data = *LayoutData::GetInstance();
};

TEST_F(LayoutDataTest, EntityKeysAndTheirDefaults)
{
    const std::shared_ptr<Layout> layout = data.GetLayout(u"KEYS");
    ASSERT_TRUE(layout);

    const auto plain = layout->GetEntity<FillRect>(u"plain");
    EXPECT_TRUE(plain->visible);
    EXPECT_EQ(plain->flags, 0);
    EXPECT_EQ(plain->color, Color::WHITE); // no colour id
    const auto tinted = layout->GetEntity<FillRect>(u"tinted");
    EXPECT_FALSE(tinted->visible);
    EXPECT_FALSE(tinted->initiallyVisible);
    EXPECT_EQ(tinted->flags, 6);
    EXPECT_EQ(tinted->color.GetARGB(), 0xFF808080u); // the later record of the id wins
    EXPECT_EQ(layout->GetEntity<FillRect>(u"transparent")->color.GetARGB(), 0u); // a colour without "argb"
    EXPECT_EQ(layout->GetEntity<FillRect>(u"transparent")->blendMode, 64); // fills never read "blendMode"

    EXPECT_EQ(layout->GetEntity<ImageRegion>(u"added")->blendMode, 69);
    EXPECT_EQ(layout->GetEntity<ImageRegion>(u"alpha_added")->blendMode, 65);
    EXPECT_EQ(layout->GetEntity<StretchingImageRegion>(u"lower")->blendMode, 64);

    struct
    {
        const char16_t* name;
        TextAlignment::HorizontalAlignment horizontal;
        TextAlignment::VerticalAlignment vertical;
        int32_t caseOverride;
        const char16_t* stringId; // null: a mutable text
        bool scrolling;
    } texts[] = {
        {u"both", TextAlignment::HCenter, TextAlignment::Bottom, 2, u"UI_COPANDRACER_COMPLETE_NO_MG", false},
        {u"right_and_centre", TextAlignment::HCenter, TextAlignment::Top, 0, u"UI_COPANDRACER_COMPLETED", true},
        {u"empty_align", TextAlignment::Left, TextAlignment::Top, 3, u"XUI_COPANDRACER_COMPLETE", false},
        {u"lower_words", TextAlignment::Left, TextAlignment::Top, 1, nullptr, false},
        {u"vertical", TextAlignment::Right, TextAlignment::VCenter, 0, nullptr, false},
    };
    for (const auto& t : texts)
    {
        const std::shared_ptr<AbstractText> text = layout->GetTextEntity(t.name);
        ASSERT_TRUE(text) << StringToStdString(t.name);
        EXPECT_EQ(text->horizontalAlignment, t.horizontal) << StringToStdString(t.name);
        EXPECT_EQ(text->verticalAlignment, t.vertical) << StringToStdString(t.name);
        EXPECT_EQ(text->caseTransformOverride, t.caseOverride) << StringToStdString(t.name);
        EXPECT_EQ(text->scrollMode, t.scrolling ? 1 : 0) << StringToStdString(t.name);
        EXPECT_TRUE(text->IsStale());
        const auto immutable = std::dynamic_pointer_cast<ImmutableText>(text);
        EXPECT_EQ(bool(immutable), t.stringId != nullptr) << StringToStdString(t.name);
        if (immutable)
        {
            EXPECT_EQ(immutable->GetStringId(), t.stringId);
        }
    }
}

TEST_F(LayoutDataTest, LayoutsByIdColoursAndCaseKeywords)
{
    // Two records of one id make one layout with the entities of both, earlier first; the
    // sub-layout that names it, earlier in the file, refers to that one object.
    const std::shared_ptr<Layout> later = data.GetLayout(u"LATER");
    ASSERT_EQ(later->GetEntities().size(), 2u);
    EXPECT_EQ(later->GetEntities()[0]->GetId(), u"first");
    EXPECT_EQ(data.GetLayout(u"KEYS")->GetSubLayout(u"later")->referencedLayout, later);
    EXPECT_TRUE(data.GetLayout(u"")); // a record without "layoutId"
    EXPECT_FALSE(data.GetLayout(u"later"));

    EXPECT_EQ(data.GetColorByID(u"TINT").GetARGB(), 0xFF808080u);
    EXPECT_EQ(data.GetColorByID(u"NOT_DEFINED"), Color::WHITE);
    EXPECT_EQ(data.GetColorByID(u""), Color::WHITE);

    struct
    {
        const char16_t* text;
        int transform;
    } keywords[] = {{u"UPPERCASE", 2},         {u"XXUPPERCASEXX", 2}, {u"LOWERCASE UPPERCASE", 2},
                    {u"LOWERCASE", 3},         {u"MIXEDCASE", 1},     {u"NONE", 0},
                    {u"uppercase", 0},         {u"", 0}};
    for (const auto& k : keywords)
        EXPECT_EQ(LayoutData::GetCaseTransformFromString(k.text), k.transform) << StringToStdString(k.text);

    // A missing file leaves everything as it was.
    EXPECT_FALSE(data.Load(u"/fixtures/no_such_file.sb", u"/published/fonts"));
    EXPECT_TRUE(data.GetLayout(u"KEYS"));
}

// A language switch: every text of every stored layout fetches its string anew, a screen's
// private copy keeps what it had, and a copy made of a layout with a sub-layout neither leaves
// the stored layout showing a stale private copy nor lets the screen's edits reach the stored
// sub-layout.
TEST_F(LayoutDataTest, ALanguageSwitchOverStoredAndDuplicatedLayouts)
{
    zo::test::TempDirectory files;
    files.Write("ENG/table.bin", zo::test::TableBytes({{u"UI_COPANDRACER_COMPLETE_NO_MG", u"Done"}}));
    files.Write("FRA/table.bin", zo::test::TableBytes({{u"UI_COPANDRACER_COMPLETE_NO_MG", u"Fini"}}));
    VFS::GetVFS()->Mount(std::make_shared<PosixFileSystem>(), StringFromCString((files / "ENG").c_str()), u"/lang");
    TextManager::GetInstance()->LoadStringTable(u"/lang/table.bin");

    // An outer layout whose sub-layout shows the stored layout with the text.
    const std::shared_ptr<Layout> inner = data.GetLayout(u"KEYS");
    const std::shared_ptr<Layout> outer(new Layout());
    outer->SetId(u"OUTER");
    std::shared_ptr<SubLayout> sub(new SubLayout(inner));
    sub->SetId(u"sub");
    outer->GetEntities().push_back(sub);
    const auto storedText = inner->GetTextEntity(u"both");
    EXPECT_EQ(storedText->GetCaseTransformedString(), u"DONE");

    const std::shared_ptr<Layout> copy = outer->Duplicate();
    EXPECT_EQ(outer->GetSubLayout(u"sub")->referencedLayout, inner); // the stored layout still shows
    const auto copiedText = copy->GetTextEntity(u"both");
    ASSERT_TRUE(copiedText);
    EXPECT_NE(copiedText, storedText);
    EXPECT_EQ(copiedText->GetCaseTransformedString(), u"DONE");
    copy->SetMutableText(u"lower_words", u"edited");
    EXPECT_EQ(inner->GetEntity<MutableText>(u"lower_words")->GetText(), u"");

    VFS::GetVFS()->Mount(std::make_shared<PosixFileSystem>(), StringFromCString((files / "FRA").c_str()), u"/lang");
    data.ClearCachedStrings();
    TextManager::GetInstance()->ReloadStringTables();
    EXPECT_EQ(outer->GetTextEntity(u"both")->GetCaseTransformedString(), u"FINI");
    EXPECT_EQ(copiedText->GetCaseTransformedString(), u"DONE"); // a private copy keeps its text
}

// The game's own layout data loads whole: every font made, every description with a font,
// every record kept, the tints the HUD and the screens ask for.
TEST(SampleLayoutData, LoadsWithoutALineOfComplaint)
{
    test::MountData();
    test::WarningLines warnings;
    LayoutData& data = *LayoutData::GetInstance();
    ASSERT_TRUE(data.Load(u"/published/layoutdata/layouts.xml.sb", u"/published/fonts"));
    EXPECT_EQ(warnings.lines, "");
    for (const auto& font : data.GetFontLibrary().GetFonts())
        EXPECT_TRUE(font);
    for (const char16_t* id : {u"TITLE", u"BUTTON", u"BODY", u"SMALL"})
        EXPECT_TRUE(data.GetFontDescription(id).font) << StringToStdString(id);
    EXPECT_NE(data.GetColorByID(u"COP_BLUE"), Color::WHITE);
    EXPECT_NE(data.GetColorByID(u"RACER_ORANGE"), Color::WHITE);
    ASSERT_TRUE(data.GetLayout(u"LOADING"));
    EXPECT_EQ(data.GetLayout(u"LOADING")->GetEntities().size(), 6u);
}

} // namespace
} // namespace layout
} // namespace zo
