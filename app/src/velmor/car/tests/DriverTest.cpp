// The driver's listener list: every listener sees every event in registration order, and a
// listener registered again is held once, at the end.

#include "velmor/car/Driver.h"

#include "zo/Event.h"
#include "zo/IEventListener.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class TestDriver : public velmor::car::Driver
{
public:
    float GetSpeed() const override { return 0.0f; }
    float GetScaledSpeed() const override { return 0.0f; }
};

class Listener : public zo::IEventListener
{
public:
    Listener(std::string& log, char name, bool consumes) : m_Log(log), m_Name(name), m_Consumes(consumes) {}
    bool OnEvent(const zo::Event& event) override
    {
        m_Log += m_Name + std::to_string(event.GetId() - 1000);
        return m_Consumes;
    }

private:
    std::string& m_Log;
    char m_Name;
    bool m_Consumes;
};

using Ping = zo::BaseEvent<1001, zo::_BaseEventName>;

TEST(Driver, EveryListenerSeesEveryEventOnce)
{
    std::string log;
    Listener a(log, 'a', true), b(log, 'b', false), c(log, 'c', false);
    TestDriver driver;
    driver.AddEventListener(&a);
    driver.AddEventListener(&b);
    driver.AddEventListener(&c);
    driver.AddEventListener(&a); // moves to the end
    driver.PostEvent(Ping());
    EXPECT_EQ(log, "b1c1a1");

    log.clear();
    driver.RemoveEventListener(&b);
    driver.PostEvent(Ping());
    EXPECT_EQ(log, "c1a1");
}

} // namespace
