/*
 * Keeps a selected position within a tree that exists only as a flat list of paths, and applies
 * choices, steps and typed values to the items. Refresh rebuilds the rows of the open branch from
 * the registry; moving, entering and going back change the branch or the selected path, and the
 * path, not the index, carries the selection over a rebuild. The static functions need no
 * navigator state: RunCommand finds an item by its path and passes it to the same ChooseAction
 * that the walk uses, or to SetAction. Registry reads hold the lock, and items are acted on after
 * it is released.
 */
#include "zo/debug/DebugMenuNavigator.h"

#include "zo/debug/ActionList.h"
#include "zo/debug/Actions.h"
#include "zo/debug/AllocationMetrics.h"
#include "zo/debug/ChoiceAction.h"
#include "zo/debug/MenuPresentation.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <unordered_set>

namespace zo {
namespace debug {

namespace {

// Hashes the string's code units through a view, so that String can be a key in an unordered set.
struct StringHash
{
    size_t operator()(const String& s) const { return std::hash<std::u16string_view>()(std::u16string_view(s.data(), s.size())); }
};

// The entry at path, under the registry's lock; empty when there is none.
std::shared_ptr<IAction> FindAction(const String& path, bool& isBranch)
{
    // Held until the return; the shared reference handed back keeps the item alive after that.
    AllocationMetricsLock lock;
    isBranch = false;
    ActionList* list = ActionList::GetActionList();
    if (list == nullptr)
        return nullptr;
    std::shared_ptr<IAction> found;
    String leaf, parent;
    // The scan does not stop at a match, because a later entry may still show that the path is a
    // branch. For "Core", the entry "Core" gives the item and "Core/HUD" sets isBranch.
    for (const NamedAction& entry : list->GetEntries())
    {
        if (entry.path == path)
            found = entry.action;
        else if (ActionList::SplitPath(entry.path, leaf, parent) && parent == path)
            isBranch = true;
    }
    return found;
}

// The index of the choice the item shows now; -1 when it shows none of them.
int CurrentChoice(ChoiceActionBase& choice)
{
    // An item's current choice is known only by its text, so the annotation has to equal a label
    // exactly.
    const String shown = choice.GetAnnotation();
    const auto& choices = choice.GetChoices();
    for (size_t i = 0; i < choices.size(); ++i)
    {
        if (choices[i].label == shown)
            return static_cast<int>(i);
    }
    return -1;
}

void SelectChoice(ChoiceActionBase& choice, int direction)
{
    const auto& choices = choice.GetChoices();
    if (choices.empty())
        return;
    const int count = static_cast<int>(choices.size());
    // The remainder of a negative number is negative in C++, hence the second addition: with 4
    // choices, stepping back from 0 gives (-1 % 4 + 4) % 4 = 3.
    const int current = CurrentChoice(choice);
    // From no known choice, forward starts at the first and back at the last.
    const int next = current < 0 ? (direction > 0 ? 0 : count - 1) : ((current + direction) % count + count) % count;
    choices[static_cast<size_t>(next)].select();
}

bool ParseBool(const std::string& text, bool& value)
{
    // Words match exactly, including case; for anything else the result is false and value stays
    // as it was.
    static const char* const kTrue[] = {"1", "on", "true", "yes"};
    static const char* const kFalse[] = {"0", "off", "false", "no"};
    for (const char* word : kTrue)
    {
        if (text == word)
            return (value = true);
    }
    for (const char* word : kFalse)
    {
        if (text == word)
        {
            value = false;
            return true;
        }
    }
    return false;
}

// A finite decimal number and nothing else.
bool ParseFloat(const std::string& text, float& value)
{
    const char* begin = text.data();
    const char* end = begin + text.size();
    // std::from_chars does not accept a leading plus, so it is skipped here.
    if (begin != end && *begin == '+')
        ++begin;
    const auto [stop, error] = std::from_chars(begin, end, value);
    // Each test refuses something different: an empty text or a lone "+", a failed or out-of-range
    // conversion, trailing characters as in "10x", and "inf" or "nan", which from_chars itself
    // accepts.
    return begin != end && error == std::errc() && stop == end && std::isfinite(value);
}

// "-1..250": the range as a person types it.
std::string RangeText(float minimum, float maximum)
{
    // %g prints a float in at most 12 characters, such as -3.40282e+38, so two of them and the
    // dots fit easily.
    char text[64];
    std::snprintf(text, sizeof text, "%g..%g", double(minimum), double(maximum));
    return text;
}

// Reads the state from the shown text, which works through IAction for both boolean classes that
// SetAction handles.
bool IsOn(IAction& action)
{
    return action.GetAnnotation() == BooleanAction::trueAnnotation;
}

} // namespace

void DebugMenuNavigator::Refresh()
{
    m_Rows.clear();
    bool branchFound = m_AtRoot;
    {
        // This block ends before Enter is called below, as that runs Refresh again and takes the
        // lock anew.
        AllocationMetricsLock lock;
        ActionList* list = ActionList::GetActionList();
        if (list != nullptr)
        {
            // Parents are collected in a pass of their own, so a row's branch flag does not depend
            // on whether its children come before or after it in the list.
            std::unordered_set<String, StringHash> parents;
            String leaf, parent;
            for (const NamedAction& entry : list->GetEntries())
            {
                if (ActionList::SplitPath(entry.path, leaf, parent))
                    parents.insert(parent);
            }
            for (const NamedAction& entry : list->GetEntries())
            {
                const bool split = ActionList::SplitPath(entry.path, leaf, parent);
                // The branch counts as present only if an entry has exactly its path; entries
                // below it are not enough.
                if (!m_AtRoot && entry.path == m_Branch)
                    branchFound = true;
                // Direct children only: with "Core" open, "Core/HUD" is listed but
                // "Core/HUD/Enable HUD" is not, its parent being "Core/HUD". At the root, the
                // children are the paths that do not split.
                const bool child = m_AtRoot ? !split : (split && parent == m_Branch);
                if (child)
                    m_Rows.push_back(Row{entry.path, leaf, entry.action, parents.count(entry.path) != 0});
            }
        }
    }
    if (!branchFound)
    {
        // Recurses once at most, because at the root branchFound starts out true.
        Enter(String(), true);
        return;
    }
    // Branches first, then by name (code units).
    const BasicMenuSorter& sorter = sorters::SortByNameWithFoldersBeforeActions;
    // Stable, so rows that compare equal keep the registry's order.
    std::stable_sort(m_Rows.begin(), m_Rows.end(), [&sorter](const Row& a, const Row& b) {
        if (sorter.foldersBeforeActions && a.branch != b.branch)
            return a.branch;
        return sorter.sortByName && a.name < b.name;
    });
    // Falls back to the first row when the selected path is gone, and that row's path then
    // replaces it. With no rows the old path is kept, so the item is selected again if it
    // reappears.
    m_Selection = 0;
    for (size_t i = 0; i < m_Rows.size(); ++i)
    {
        if (m_Rows[i].path == m_SelectedPath)
            m_Selection = static_cast<int>(i);
    }
    if (!m_Rows.empty())
        m_SelectedPath = m_Rows[static_cast<size_t>(m_Selection)].path;
}

const DebugMenuNavigator::Row* DebugMenuNavigator::GetSelectedRow() const
{
    // The pointer leads into m_Rows and is invalid after the next Refresh.
    return m_Rows.empty() ? nullptr : &m_Rows[static_cast<size_t>(m_Selection)];
}

void DebugMenuNavigator::Enter(const String& branch, bool root)
{
    m_Branch = branch;
    m_AtRoot = root;
    // Cleared before the rebuild so that the new branch starts at its first row.
    m_SelectedPath.clear();
    Refresh();
}

void DebugMenuNavigator::MoveUp()
{
    if (m_Rows.empty())
        return;
    // Adding the size first keeps the sum from going negative: with 5 rows, row 0 goes to (0 + 5 -
    // 1) % 5 = 4.
    m_Selection = (m_Selection + static_cast<int>(m_Rows.size()) - 1) % static_cast<int>(m_Rows.size());
    m_SelectedPath = m_Rows[static_cast<size_t>(m_Selection)].path;
}

void DebugMenuNavigator::MoveDown()
{
    if (m_Rows.empty())
        return;
    m_Selection = (m_Selection + 1) % static_cast<int>(m_Rows.size());
    // The path must follow the index, or the next Refresh would put the selection back.
    m_SelectedPath = m_Rows[static_cast<size_t>(m_Selection)].path;
}

void DebugMenuNavigator::Choose()
{
    const Row* row = GetSelectedRow();
    if (row == nullptr)
        return;
    if (row->branch)
    {
        Enter(String(row->path), false);
        return;
    }
    // The row keeps the item alive while it runs, whatever the command does to the registry.
    const std::shared_ptr<IAction> action = row->action;
    ChooseAction(*action);
    // The command may have added or removed entries; from here on the row pointer is no longer
    // valid.
    Refresh();
}

void DebugMenuNavigator::Back()
{
    if (m_AtRoot)
        return;
    // Copied because m_Branch is overwritten below. Going back from "Core/HUD" opens "Core" with
    // "Core/HUD" selected; a path that does not split leads to the root.
    const String left = m_Branch;
    String leaf, parent;
    m_AtRoot = !ActionList::SplitPath(left, leaf, parent);
    m_Branch = m_AtRoot ? String() : parent;
    m_SelectedPath = left; // the branch just left stays selected
    Refresh();
}

void DebugMenuNavigator::Step(int direction)
{
    const Row* row = GetSelectedRow();
    if (row == nullptr || row->branch)
        return;
    const std::shared_ptr<IAction> action = row->action;
    StepAction(*action, direction);
}

void DebugMenuNavigator::ChooseAction(IAction& action)
{
    // Choosing a choice item moves it one choice forward, wrapping at the end.
    if (auto* choice = dynamic_cast<ChoiceActionBase*>(&action))
        SelectChoice(*choice, 1);
    else
        action.OnAction();
}

void DebugMenuNavigator::StepAction(IAction& action, int direction)
{
    if (auto* number = dynamic_cast<FloatAction*>(&action))
    {
        const float low = number->GetMinimum();
        const float high = number->GetMaximum();
        // For a range of 0 to 50, a step right from 10 gives 15, and from 48 gives 53, held to 50.
        // The clamp is skipped unless high exceeds low, since std::clamp is undefined for reversed
        // bounds.
        const float value = number->GetValue() + static_cast<float>(direction) * (high - low) * 0.1f;
        number->SetValue(high > low ? std::clamp(value, low, high) : value);
    }
    else if (auto* choice = dynamic_cast<ChoiceActionBase*>(&action))
        SelectChoice(*choice, direction < 0 ? -1 : 1);
}

// The item's class decides how the text is read. On success error is left untouched; on failure
// the item has not been changed.
bool DebugMenuNavigator::SetAction(IAction& action, const String& value, std::string& error)
{
    const std::string text = StringToStdString(value);
    if (auto* number = dynamic_cast<FloatAction*>(&action))
    {
        float parsed = 0.0f;
        if (!ParseFloat(text, parsed))
        {
            error = "\"" + text + "\" is not a number";
            return false;
        }
        // A value outside the item's range is refused, not clamped: the run would otherwise go
        // on with a value nobody asked for.
        if (parsed < number->GetMinimum() || parsed > number->GetMaximum())
        {
            error = "\"" + text + "\" is outside the item's range " +
                    RangeText(number->GetMinimum(), number->GetMaximum());
            return false;
        }
        number->SetValue(parsed);
        return true;
    }
    if (dynamic_cast<BooleanAction*>(&action) || dynamic_cast<BooleanValueAction*>(&action))
    {
        bool wanted = false;
        if (!ParseBool(text, wanted))
        {
            error = "\"" + text + "\" is not on or off";
            return false;
        }
        // Choosing flips the item, so it is done only when the state differs; "on" for an item
        // already on changes nothing.
        if (IsOn(action) != wanted)
            action.OnAction();
        return true;
    }
    if (auto* choice = dynamic_cast<ChoiceActionBase*>(&action))
    {
        for (const ChoiceActionBase::Choice& option : choice->GetChoices())
        {
            // Labels must match exactly, and the first match wins.
            if (option.label == value)
            {
                option.select();
                return true;
            }
        }
        error = "\"" + text + "\" is not one of";
        for (const ChoiceActionBase::Choice& option : choice->GetChoices())
            error += " \"" + StringToStdString(option.label) + "\"";
        return false;
    }
    error = "the item takes no value";
    return false;
}

bool DebugMenuNavigator::RunCommand(const std::string& command, std::string& error)
{
    // "Core/Draw Calls=10" splits into "Core/Draw Calls" and "10". Splitting at the last sign lets
    // a path contain one itself: "A=B=3" sets "A=B" to "3".
    const size_t equals = command.rfind('=');
    const String path = StringFromCString((equals == std::string::npos ? command : command.substr(0, equals)).c_str());
    bool isBranch = false;
    const std::shared_ptr<IAction> action = FindAction(path, isBranch);
    const std::string shownPath = StringToStdString(path);
    if (!action)
    {
        error = "no debug-menu item \"" + shownPath + "\"";
        return false;
    }
    // The class test also catches a node that has no entries below it.
    if (isBranch || dynamic_cast<NodeAction*>(action.get()))
    {
        error = "\"" + shownPath + "\" is a branch of the debug menu";
        return false;
    }
    // Tests for the sign, not for an empty value: "Core/Draw Calls=" is an attempt to set an empty
    // text, not to choose the item.
    if (equals == std::string::npos)
    {
        ChooseAction(*action);
        return true;
    }
    std::string why;
    if (!SetAction(*action, StringFromCString(command.substr(equals + 1).c_str()), why))
    {
        error = "\"" + shownPath + "\": " + why;
        return false;
    }
    return true;
}

std::string DebugMenuNavigator::Dump()
{
    // Held while the text is built, so the entries cannot change halfway through.
    AllocationMetricsLock lock;
    const ActionList* list = ActionList::GetActionList();
    return list ? list->Dump() : std::string();
}

} // namespace debug
} // namespace zo
