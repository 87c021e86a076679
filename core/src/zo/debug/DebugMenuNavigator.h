#pragma once
// Walks the debug-menu registry the way a menu front end does: one branch at a time, its
// children ordered branches first and then by name, one of them selected. The window's menu
// overlay drives it with keys; the program's command line uses the same item handling to act
// on an item or set its value before the first frame:
//     zo::debug::DebugMenuNavigator::RunCommand("Core/HUD/Enable HUD", error);   // acts
//     zo::debug::DebugMenuNavigator::RunCommand("Core/Draw Calls=10", error);    // sets
//
// What choosing does: a branch opens; an on/off item flips; a command runs; a choice steps to
// its next choice. Stepping (left and right) moves a number by a tenth of its range, held to
// the range, and a choice to its previous or next choice; other items ignore it.
//
// The registry is read under its lock (items register from loader threads too) and actions
// run outside it. Main thread.

#include "zo/String.h"

#include <memory>
#include <string>
#include <vector>

namespace zo {
namespace debug {

class IAction;

class DebugMenuNavigator
{
public:
    struct Row
    {
        String path;
        String name; // the last level of the path
        std::shared_ptr<IAction> action;
        bool branch = false; // has entries below it
    };

    // Re-reads the current branch's children from the registry, keeping the selected path
    // selected where it still exists. A branch that has gone leaves the walk at the root.
    void Refresh();
    const std::vector<Row>& GetRows() const { return m_Rows; }
    // -1 when the branch is empty.
    int GetSelection() const { return m_Rows.empty() ? -1 : m_Selection; }
    const Row* GetSelectedRow() const;
    // The open branch's path; empty at the root (which is not the branch with the empty path).
    const String& GetBranch() const { return m_Branch; }
    bool AtRoot() const { return m_AtRoot; }

    // Up and down wrap around.
    void MoveUp();
    void MoveDown();
    void Choose();
    // The parent branch; nothing at the root.
    void Back();
    // -1 left, +1 right.
    void Step(int direction);

    // The command line: "<path>" chooses the item, "<path>=<value>" sets it (the last '='
    // splits; numbers, "on"/"off", "true"/"false", "yes"/"no", "1"/"0", choice labels).
    // False with the reason when no item is there, the path is a branch, the value does not
    // fit the item, or the item takes no value.
    static bool RunCommand(const std::string& command, std::string& error);
    // Every entry, one a line: path, " = ", annotation.
    static std::string Dump();

    // The item handling the walk and the command line share.
    static void ChooseAction(IAction& action);
    static void StepAction(IAction& action, int direction);
    static bool SetAction(IAction& action, const String& value, std::string& error);

private:
    void Enter(const String& branch, bool root);

    std::vector<Row> m_Rows;
    String m_Branch;
    bool m_AtRoot = true;
    int m_Selection = 0;
    String m_SelectedPath;
};

} // namespace debug
} // namespace zo
