// Walking the registry as the menu overlay does, and the command line's act and set forms.

#include "zo/debug/ActionList.h"
#include "zo/debug/ChoiceAction.h"
#include "zo/debug/DebugMenu.h"
#include "zo/debug/DebugMenuNavigator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace zo::debug;

// Flattens the rows to strings, a trailing slash marking a branch, so that one comparison checks
// names, kinds and order.
std::vector<std::string> Rows(const DebugMenuNavigator& walk)
{
    std::vector<std::string> rows;
    for (const DebugMenuNavigator::Row& row : walk.GetRows())
        rows.push_back(zo::StringToStdString(row.name) + (row.branch ? "/" : ""));
    return rows;
}

class Navigator : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The actions added below point at the fixture's members or capture this. TearDown drops
        // the registry before those members are destroyed.
        ActionList::Init();
        DebugMenu::Add(u"Core/HUD/Enable HUD", &hud);
        DebugMenu::Add(u"Core/Draw Calls", &drawCalls, -1, 250);
        DebugMenu::Add(u"Core/Shutdown", [this] { ++shutdowns; });
        // AddChoice hands back a pointer and Add a reference, hence the arrow first and the dot
        // after it. Racer stands for 0 and is the current choice, as side starts at 0.
        DebugMenu::AddChoice<int>(u"Debug Options/Side", [this] { return side; }, [this](const int& v) { side = v; })
            ->Add(u"Racer", 0)
            .Add(u"Cop", 1);
        DebugMenu::Add(u"About", [] {});
    }
    void TearDown() override { ActionList::Shutdown(); }

    bool hud = false;
    int drawCalls = -1;
    int shutdowns = 0;
    int side = 0;
};

// The expected order differs from the order of adding: in Core, Draw Calls was added before
// Shutdown but HUD comes first as a branch, and at the root About comes last although its name
// sorts first.
TEST_F(Navigator, BranchesComeFirstThenNamesAndTheWalkGoesDownAndBack)
{
    DebugMenuNavigator walk;
    walk.Refresh();
    EXPECT_TRUE(walk.AtRoot());
    EXPECT_EQ(Rows(walk), (std::vector<std::string>{"Core/", "Debug Options/", "About"}));
    walk.Choose(); // opens Core
    EXPECT_EQ(zo::StringToStdString(walk.GetBranch()), "Core");
    EXPECT_EQ(Rows(walk), (std::vector<std::string>{"HUD/", "Draw Calls", "Shutdown"}));
    walk.Choose(); // opens Core/HUD
    walk.Choose(); // flips Enable HUD
    EXPECT_TRUE(hud);
    walk.Back();
    EXPECT_EQ(zo::StringToStdString(walk.GetSelectedRow()->path), "Core/HUD"); // the branch left stays selected
    // Back at the root with Core selected, which is row 0; the second Back changes neither the
    // branch nor the selection.
    walk.Back();
    walk.Back(); // nothing above the root
    EXPECT_TRUE(walk.AtRoot());
    EXPECT_EQ(walk.GetSelection(), 0);
}

TEST_F(Navigator, SelectionWrapsAndStepsHoldNumbersToTheirRange)
{
    DebugMenuNavigator walk;
    walk.Refresh();
    walk.MoveUp(); // wraps to the last row
    EXPECT_EQ(zo::StringToStdString(walk.GetSelectedRow()->name), "About");
    walk.MoveDown();
    walk.Choose();           // Core
    walk.MoveDown();         // Draw Calls
    // One step is a tenth of the range, (250 + 1) / 10 = 25.1, and the result is truncated to an
    // int.
    walk.Step(1);            // -1 + 25.1
    EXPECT_EQ(drawCalls, 24);
    // Climbs 49, 74 and so on to 249 in nine steps; the tenth would pass the end and is held at
    // 250, where the rest stay.
    for (int i = 0; i < 20; ++i)
        walk.Step(1);
    EXPECT_EQ(drawCalls, 250);
    // Going down, truncation makes each step 26: 250 - 25.1 = 224.9 gives 224, then 198, and so on
    // to 16. The tenth step would reach -9.1 and is held at -1.
    for (int i = 0; i < 20; ++i)
        walk.Step(-1);
    EXPECT_EQ(drawCalls, -1);
    walk.MoveDown();
    walk.Choose(); // the command
    EXPECT_EQ(shutdowns, 1);
}

// Unlike numbers, which stop at their ends, choices wrap both ways. With two of them, a step in
// either direction lands on the other one.
TEST_F(Navigator, ChoicesStepToTheirNeighbours)
{
    DebugMenuNavigator walk;
    walk.Refresh();
    walk.MoveDown();
    walk.Choose(); // Debug Options
    walk.Choose(); // Side: the next choice
    EXPECT_EQ(side, 1);
    walk.Step(1); // wraps
    EXPECT_EQ(side, 0);
    walk.Step(-1);
    EXPECT_EQ(side, 1);
}

TEST_F(Navigator, ABranchThatGoesLeavesTheWalkAtTheRoot)
{
    DebugMenuNavigator walk;
    walk.Refresh();
    walk.MoveDown();
    walk.Choose(); // Debug Options
    // Removing the branch takes Side beneath it along. The walk is still inside that branch until
    // the Refresh finds it gone.
    DebugMenu::Remove(u"Debug Options");
    walk.Refresh();
    EXPECT_TRUE(walk.AtRoot());
    EXPECT_EQ(Rows(walk), (std::vector<std::string>{"Core/", "About"}));
}

TEST_F(Navigator, CommandsActOnAndSetItems)
{
    struct Case
    {
        const char* command;
        bool ok;
        const char* error; // a part of the reason
    };
    // The cases share one fixture and run in order, so the checks after the loop see their
    // combined effect. The range is tested before truncation: 250.5 is refused although it would
    // become 250, while +12.9 is inside and is stored as 12.
    const Case cases[] = {
        {"Core/HUD/Enable HUD", true, ""},
        {"Core/HUD/Enable HUD=off", true, ""},
        {"Core/HUD/Enable HUD=on", true, ""},
        {"Core/HUD/Enable HUD=yes", true, ""},
        {"Core/HUD/Enable HUD=maybe", false, "is not on or off"},
        {"Core/Draw Calls=-1", true, ""},
        {"Core/Draw Calls=10", true, ""},
        {"Core/Draw Calls=+12.9", true, ""},
        {"Core/Draw Calls=ten", false, "is not a number"},
        {"Core/Draw Calls=nan", false, "is not a number"},
        {"Core/Draw Calls=1e99", false, "is not a number"},
        {"Core/Draw Calls=", false, "is not a number"},
        {"Core/Draw Calls=-5", false, "\"-5\" is outside the item's range -1..250"},
        {"Core/Draw Calls=1e9", false, "outside the item's range"},
        {"Core/Draw Calls=250.5", false, "outside the item's range"},
        {"Debug Options/Side=Cop", true, ""},
        {"Debug Options/Side=Thief", false, "is not one of \"Racer\" \"Cop\""},
        {"Core/Shutdown", true, ""},
        {"Core/Shutdown=1", false, "takes no value"},
        {"Core/HUD", false, "is a branch"},
        {"Core/Nothing", false, "no debug-menu item \"Core/Nothing\""},
        {"core/hud/enable hud", false, "no debug-menu item"},
    };
    for (const Case& c : cases)
    {
        std::string error;
        EXPECT_EQ(DebugMenuNavigator::RunCommand(c.command, error), c.ok) << c.command;
        // An empty expected reason is found in any string, so the rows that succeed make no demand
        // on the error text.
        EXPECT_NE(error.find(c.error), std::string::npos) << c.command << ": " << error;
    }
    // Refused commands change nothing: hud keeps the value from "yes", drawCalls the 12 from
    // +12.9, side the 1 from Cop, and "Core/Shutdown=1" does not run the command.
    EXPECT_TRUE(hud);
    EXPECT_EQ(drawCalls, 12);
    EXPECT_EQ(side, 1);
    EXPECT_EQ(shutdowns, 1);
}

TEST_F(Navigator, DumpListsEveryEntryWithItsValue)
{
    // The searched strings end in a newline, so each value must be the last thing on its line.
    // Numbers get two decimals even for an int, and a branch shows dots in place of a value.
    const std::string dump = DebugMenuNavigator::Dump();
    EXPECT_NE(dump.find("Core/HUD/Enable HUD = \u2718\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("Core/Draw Calls = -1.00\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("Debug Options/Side = Racer\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("Core = ...\n"), std::string::npos) << dump;
}

} // namespace
