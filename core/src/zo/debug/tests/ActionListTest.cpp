// The debug-menu registry: branch creation, replacement, removal, path splitting, growth and
// its life between Init and Shutdown.

#include "zo/debug/ActionList.h"
#include "zo/debug/DebugMenu.h"
#include "zo/tests/StderrCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using zo::debug::ActionList;
using zo::debug::DebugMenu;

// Gives each test a registry created just before it and shut down after it, so entries never leak
// from one test to the next. The tests change the list through DebugMenu and read it back with
// Paths(), Dump() or GetEntries().
class Registry : public ::testing::Test
{
protected:
    void SetUp() override { ActionList::Init(); }
    void TearDown() override { ActionList::Shutdown(); }

    // Joins the paths in list order, each followed by a space, and marks entries that are not
    // actionable with a '/'. An item whose own path ends in '/' therefore prints just like a
    // branch: in "Debug Options/Career/ Debug Options/Career/ " the first is the item, the second
    // its branch.
    static std::string Paths()
    {
        std::string text;
        for (const zo::debug::NamedAction& entry : ActionList::GetActionList()->GetEntries())
            text += zo::StringToStdString(entry.path) + (entry.action->Actionable() ? "" : "/") + " ";
        return text;
    }
};

struct RegistryCase
{
    const char* name;
    std::function<void()> steps;
    // The text ends in a space because Paths() puts one after each entry, the last included.
    const char* expected; // paths in list order; branches end in '/'
};

// Each case starts from an empty registry; items are flags, commands or numbers.
TEST_F(Registry, EntryOrderAfterChanges)
{
    // Static, so the lambdas below can use both variables without capturing them.
    static bool flag = false;
    static float value = 1.0f;
    const std::vector<RegistryCase> cases = {
        {"an item brings its missing branches, nearest first", [] { DebugMenu::Add(u"A/B/C", &flag); },
         "A/B/C A/B/ A/ "},
        {"existing branches are not repeated",
         [] {
             DebugMenu::Add(u"A/B/C", &flag);
             DebugMenu::Add(u"A/B/D", &flag);
         },
         "A/B/C A/B/ A/ A/B/D "},
        {"registering again moves the item to the end",
         [] {
             DebugMenu::Add(u"A/B/C", &flag);
             DebugMenu::Add(u"A/B/D", &flag);
             // The old A/B/C is taken out before the new one is appended. Its branches were found,
             // so they keep their places at the front, and the item may change its kind from flag
             // to number.
             DebugMenu::Add(u"A/B/C", &value, 0.0f, 2.0f);
         },
         "A/B/ A/ A/B/D A/B/C "},
        {"registering at a branch drops its subtree",
         [] {
             DebugMenu::Add(u"A/B/C", &flag);
             DebugMenu::Add(u"A/B/D", &flag);
             // Takes out A/B/C, the branch A/B and A/B/D, so only the branch A is left in front of
             // the new command.
             DebugMenu::Add(u"A/B", [] {});
         },
         "A/ A/B "},
        {"a branch held by an item stays that item",
         [] {
             DebugMenu::Add(u"A", [] {});
             // The parent lookup goes by path alone: "A" is already taken by a command, so no
             // second entry is made for a branch.
             DebugMenu::Add(u"A/B", &flag);
         },
         "A A/B "},
        {"removing a path removes what is below it, not its namesakes",
         [] {
             DebugMenu::Add(u"Core/HUD", &flag);
             DebugMenu::Add(u"Core/HUD/Color", &flag);
             DebugMenu::Add(u"Core/HUDX", &flag);
             // A path counts as below "Core/HUD" only if a '/' follows that text, which spares
             // Core/HUDX.
             DebugMenu::Remove(u"Core/HUD");
         },
         "Core/ Core/HUDX "},
        {"removing with a trailing '/' takes only that exact path and what follows 'A//'",
         [] {
             DebugMenu::Add(u"A/x", &flag);
             DebugMenu::Add(u"A/", &flag);
             DebugMenu::Add(u"A//y", &flag);
             // Four entries exist here: A/x, the branch A, the item "A/" and "A//y". The last two
             // go; the "A/" still expected is the branch A with the mark from Paths().
             DebugMenu::Remove(u"A/");
         },
         "A/x A/ "},
        {"a trailing '/' makes an item with an empty name",
         [] { DebugMenu::Add(u"Debug Options/Career/", &flag); },
         "Debug Options/Career/ Debug Options/Career/ Debug Options/ "},
        {"a leading '/' makes a branch with the empty path", [] { DebugMenu::Add(u"/x", &flag); }, "/x / "},
        {"branches left empty stay", [] {
             DebugMenu::Add(u"A/B", &flag);
             DebugMenu::Remove(u"A/B");
         },
         "A/ "},
    };
    for (const RegistryCase& c : cases)
    {
        // The fixture's Init runs once for the whole test, so each case needs its own to start
        // empty.
        ActionList::Init();
        c.steps();
        EXPECT_EQ(Paths(), c.expected) << c.name;
    }
}

TEST_F(Registry, BranchesShowDotsAndDoNothing)
{
    bool flag = true;
    DebugMenu::Add(u"A/B/C", &flag);
    // The dump follows list order, not the alphabet: the item comes first, then its branches from
    // the nearest outwards.
    EXPECT_EQ(ActionList::GetActionList()->Dump(), "A/B/C = \u2714\nA/B = ...\nA = ...\n");
    // Removing the top branch takes the branch below it and the item as well, so nothing remains.
    DebugMenu::Remove(u"A");
    EXPECT_TRUE(ActionList::GetActionList()->GetEntries().empty());
}

TEST(SplitPath, LastSeparatorSplits)
{
    struct Case
    {
        const char16_t* path;
        bool found;
        const char16_t* leaf;
        const char16_t* parent; // "unchanged" stays when nothing is found
    };
    const Case cases[] = {
        {u"a/b/c", true, u"c", u"a/b"}, {u"a/", true, u"", u"a"},         {u"/a", true, u"a", u""},
        {u"abc", false, u"abc", u"unchanged"}, {u"", false, u"", u"unchanged"},
    };
    for (const Case& c : cases)
    {
        // The parent starts with a marker text, which shows whether SplitPath wrote to it. Without
        // a '/' it stays as it was, while the leaf still receives the whole path.
        zo::String leaf, parent(u"unchanged");
        EXPECT_EQ(ActionList::SplitPath(c.path, leaf, parent), c.found);
        EXPECT_EQ(leaf, c.leaf);
        EXPECT_EQ(parent, c.parent);
    }
}

TEST_F(Registry, The65thEntryMovesToTheHeapInOrder)
{
    bool flag = false;
    // A reference to the live list, so data() and capacity() below show the storage as it is after
    // each change.
    const ActionList::EntryList& entries = ActionList::GetActionList()->GetEntries();
    const void* inlineStorage = entries.data();
    // The names hold no '/', so no branches are added and 64 calls make exactly 64 entries.
    for (int i = 0; i < 64; ++i)
        DebugMenu::Add(zo::StringFromCString(std::to_string(i).c_str()), &flag);
    EXPECT_EQ(entries.data(), inlineStorage);
    EXPECT_EQ(entries.capacity(), 64u);
    // One entry more than the inline storage holds: the list moves to a new block of twice the
    // capacity, 128.
    DebugMenu::Add(u"64", &flag);
    EXPECT_NE(entries.data(), inlineStorage);
    EXPECT_EQ(entries.capacity(), 128u);
    for (int i = 0; i < 65; ++i)
        EXPECT_EQ(entries[i].path, zo::StringFromCString(std::to_string(i).c_str()));
}

// Uses no fixture, because the test itself decides when the registry exists.
TEST(RegistryLife, InitShutdownAndLateCalls)
{
    ActionList::Shutdown();
    ActionList::Shutdown(); // nothing to shut down
    EXPECT_TRUE(ActionList::isNULL());

    bool flag = false;
    // Catches what the two calls without a registry print; the expected text has one line, so
    // Remove is silent where Add reports the path it dropped.
    zo::test::StderrCapture capture;
    DebugMenu::Add(u"Early/Flag", &flag); // dropped, logged
    DebugMenu::Remove(u"Early/Flag");     // nothing
    EXPECT_EQ(capture.Finish(), "DebugMenu: no registry, \"Early/Flag\" not added\n");
    ActionList::Init();
    EXPECT_TRUE(ActionList::GetActionList()->GetEntries().empty());
    DebugMenu::Add(u"Kept", &flag);
    ActionList::Init(); // a second Init leaves one empty registry
    EXPECT_TRUE(ActionList::GetActionList()->GetEntries().empty());
    ActionList::Shutdown();
    EXPECT_EQ(ActionList::GetActionList(), nullptr);
    // An Add after Shutdown must not bring the registry back into being.
    DebugMenu::Add(u"Late/Flag", &flag);
    EXPECT_TRUE(ActionList::isNULL());
}

} // namespace
