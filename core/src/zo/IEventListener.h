#pragma once

namespace zo {

class Event;

class IEventListener
{
public:
    virtual ~IEventListener() = default;
    // True: consumed; the sender passes it on no further.
    virtual bool OnEvent(const Event& event) = 0;
};

} // namespace zo
