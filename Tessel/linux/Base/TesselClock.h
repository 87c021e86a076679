#pragma once
// The services SDK's wall clock: seconds since 1970. Tests may set their own (a fixed moment,
// a moment in 2040); null goes back to the system's. Any thread.

#include <functional>

class TesselClock
{
public:
    static double now();
    static void set(std::function<double()> clock);
};
