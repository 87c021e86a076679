#pragma once
// Test helper: the debug-menu registry's items below one root.

#include "zo/debug/ActionList.h"

#include <string>
#include <vector>

namespace velmortest {

// The items (branches left out) whose path begins with prefix, in list order.
inline std::vector<zo::debug::NamedAction> ItemsBelow(const zo::String& prefix)
{
    std::vector<zo::debug::NamedAction> items;
    for (const zo::debug::NamedAction& entry : zo::debug::ActionList::GetActionList()->GetEntries())
    {
        if (entry.path.compare(0, prefix.size(), prefix) == 0 && entry.action->Actionable())
            items.push_back(entry);
    }
    return items;
}

template <class T>
T* Item(const zo::String& path)
{
    for (const zo::debug::NamedAction& entry : zo::debug::ActionList::GetActionList()->GetEntries())
    {
        if (entry.path == path)
            return dynamic_cast<T*>(entry.action.get());
    }
    return nullptr;
}

} // namespace velmortest
