// The three developer menus and the autosave list the game's initialisation leaves.

#include "velmor/debug/DeveloperMenus.h"

#include "MenuTestSupport.h"
#include "zo/debug/DebugMenu.h"

#include <gtest/gtest.h>

namespace {

// One call has to build all three menus in a newly initialised action list, with Cheats registered
// first.
TEST(DeveloperMenus, ThreeRootsInOrderAndAutosaved)
{
    zo::debug::ActionList::Init();
    velmor::debug::AddDeveloperMenus();
    // The comparison covers order as well as content, and Core is expected although its items are
    // not counted below.
    EXPECT_EQ(zo::debug::DebugMenu::GetAutosaveItems(),
              (zo::debug::DebugMenu::AutosaveList{u"Core", u"Cheats", u"Debug Options", u"Tweaks"}));
    // These counts leave out branches.
    EXPECT_EQ(velmortest::ItemsBelow(u"Cheats/").size(), 15u);
    EXPECT_EQ(velmortest::ItemsBelow(u"Debug Options/").size(), 34u);
    EXPECT_EQ(velmortest::ItemsBelow(u"Tweaks/").size(), 439u);
    const auto& entries = zo::debug::ActionList::GetActionList()->GetEntries();
    EXPECT_EQ(entries.front().path, u"Cheats/reset");
    zo::debug::ActionList::Shutdown();
}

} // namespace
