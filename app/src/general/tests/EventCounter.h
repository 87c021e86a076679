#pragma once
// Test helper: how many events of each id have reached it, as a driver's or a scene's listener
// (it never consumes one).

#include "zo/Event.h"
#include "zo/IEventListener.h"

#include <map>

namespace general::test {

class EventCounter : public zo::IEventListener
{
public:
    bool OnEvent(const zo::Event& event) override
    {
        ++counts[event.GetId()];
        return false;
    }
    // 0 for an id that never came.
    int operator[](int id) const
    {
        const auto it = counts.find(id);
        return it == counts.end() ? 0 : it->second;
    }
    std::map<int, int> counts;
};

} // namespace general::test
