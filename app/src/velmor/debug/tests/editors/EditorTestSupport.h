#pragma once
// The editor tests' views of the debug-menu registry: item paths as text, number items by path,
// and a walk that reads every entry.

#include "MenuTestSupport.h"

#include "zo/debug/Actions.h"

#include <string>
#include <vector>

namespace velmortest {

inline std::string Text(const zo::String& s)
{
    return zo::StringToStdString(s);
}

// The items below a root, in list order.
inline std::vector<std::string> Items(const std::string& root)
{
    std::vector<std::string> paths;
    for (const zo::debug::NamedAction& entry : ItemsBelow(zo::StringFromCString(root.c_str())))
        paths.push_back(Text(entry.path));
    return paths;
}

inline zo::debug::FloatAction* Number(const std::string& path)
{
    return Item<zo::debug::FloatAction>(zo::StringFromCString(path.c_str()));
}

// Reads and annotates every entry: an item left over an object that is gone shows up here
// under the address sanitizer.
inline void WalkEveryEntry()
{
    for (const zo::debug::NamedAction& entry : zo::debug::ActionList::GetActionList()->GetEntries())
        (void)entry.action->GetAnnotation();
}

} // namespace velmortest
